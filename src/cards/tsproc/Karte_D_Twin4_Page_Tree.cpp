// The MTP filter page of types 118, 244, 247: the service and PID drop lists
// of the useful channel, the pass and remap lists of the barker, the CA
// system ids of the CAT and the CA descriptor to edit; programming, the
// printed report, MTP files, and the live dialog once per switch to the page.
#include <QPrinter>
#include <algorithm>
#include <optional>

#include "bus/BusTransact.h"
#include "bus/BusTypes.h"
#include "bus/CardFunctions.h"
#include "cards/receivers/CatOptionControls.h"
#include "cards/routers/IdListHelpers.h"
#include "cards/tsproc/Karte_D_Twin4_SI.h"
#include "cards/tsproc/Karte_D_Twin4_Sheet.h"
#include "cards/tsproc/MtpFile.h"
#include "cards/tsproc/MtpLists.h"
#include "model/CardTypeSettings.h"
#include "model/Store.h"
#include "model/TypedIds.h"
#include "model/ValueText.h"
#include "planning/MtpPassword.h"
#include "planning/TimerId.h"
#include "platform/sys/LocalTime.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/PagePainter.h"
#include "shell/PrintDialog.h"
#include "shell/PrinterPagePainter.h"
#include "shell/controls/TexteingabeDlg.h"

using namespace cards;

// Ties a combo box to the shape of its list and to the words used in messages, so Add and Delete
// can serve several lists. The shape is held by reference and must outlive this struct.
struct Karte_D_Twin4_Page_Tree::ListButtons {
    int list;
    const mtp::ListSpec& listShape;
    const char* kind;
    const char* prompt;
};

namespace {

using ui::Kind;

ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_D_TWIN4_PAGE_TREE;
    t.caption = QStringLiteral("MTP-Funktion");
    t.cx = 312;
    t.cy = 226;
    // Sorting works on the entry texts, which begin with four hex digits, so ids and remap pairs
    // appear in ascending order.
    const unsigned list = ui::S_DROPLIST | ui::S_SORT;
    auto label = [](int id, const char* text, int x, int y, int cx) {
        return ui::ControlTemplate{id, Kind::Label, QString::fromUtf8(text), x, y, cx, 9, 0, 0};
    };
    // A list of pairs ("0200 ==> 0000") needs a wider box than a list of ids.
    auto row = [&](int x, int y, const char* text, int listId, int add, int del, const char* addText, const char* delText,
                   int listWidth = 60) {
        // One call places a label, the list, the "hex" unit and two buttons 16 units lower. The
        // unit follows the list width: it stands at x + 111 for the usual 60 and at x + 127 for
        // 76.
        t.controls.push_back(label(-1, text, x + 5, y + 2, 42));
        t.controls.push_back({listId, Kind::Combo, QString(), x + 48, y, listWidth, 120, list, 0});
        t.controls.push_back(label(-1, "hex", x + 51 + listWidth, y + 2, 15));
        t.controls.push_back({add, Kind::Button, QString::fromUtf8(addText), x + 5, y + 16, 55, 13, 0, 0});
        t.controls.push_back({del, Kind::Button, QString::fromUtf8(delText), x + 65, y + 16, 55, 13, 0, 0});
    };
    t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("Drop Service/PID-Filter Nutzkanal"), 5, 4, 150, 80, 0, 0});
    row(5, 16, "Service-IDs:", IDC_MTP_SID_LIST, IDC_MTP_SID_ADD, IDC_MTP_SID_DELETE, "&Hinzufügen", "&Löschen");
    row(5, 50, "PIDs:", IDC_MTP_DROP_LIST, IDC_MTP_DROP_ADD, IDC_MTP_DROP_DELETE, "&Hinzufügen", "&Löschen");
    t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("Pass-Filter Barker"), 160, 4, 147, 40, 0, 0});
    row(160, 14, "PIDs:", IDC_MTP_PASS_LIST, IDC_MTP_PASS_ADD, IDC_MTP_PASS_DELETE, "H&inzufügen", "&L&öschen");
    t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("PID-Remapping Barker"), 160, 46, 147, 40, 0, 0});
    // With the width of 76 the "hex" label runs from 287 to 302, still inside the group box that
    // ends at 307.
    row(160, 56, "PIDs:", IDC_MTP_REMAP_LIST, IDC_MTP_REMAP_ADD, IDC_MTP_REMAP_DELETE, "&Hinzufügen", "&Löschen", 76);
    t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("Pass-Filter CA_system_ID (CAT)"), 5, 88, 150, 40, 0, 0});
    row(5, 98, "CA IDs:", IDC_MTP_CA_LIST, IDC_MTP_CA_ADD, IDC_MTP_CA_DELETE, "&Hinzufügen", "&Löschen");
    t.controls.push_back({IDC_OPT_CAT_GROUP, Kind::GroupBox, QStringLiteral("Parameter des zu bearbeitenden CA_descriptors()"),
                          160, 88, 147, 56, 0, 0});
    t.controls.push_back({IDC_OPT_CAT_CHECK, Kind::CheckBox, QStringLiteral("CAT bearbeiten"), 165, 99, 80, 10, 0, 0});
    t.controls.push_back(label(IDC_OPT_CA_SYSTEM_LABEL, "CA_system_ID:", 165, 114, 55));
    t.controls.push_back({IDC_OPT_CA_SYSTEM_ID, Kind::Edit, QString(), 222, 112, 30, 12, 0, 4});
    t.controls.push_back(label(IDC_OPT_CA_SYSTEM_HEX, "hex", 255, 114, 15));
    t.controls.push_back(label(IDC_OPT_OPERATOR_LABEL, "Operator_ID:", 165, 128, 55));
    t.controls.push_back({IDC_OPT_OPERATOR_ID, Kind::Edit, QString(), 222, 126, 30, 12, 0, 4});
    t.controls.push_back(label(IDC_OPT_OPERATOR_HEX, "hex", 255, 128, 15));
    t.controls.push_back({IDC_MTP_SET_FILTERS, Kind::Button, QStringLiteral("&Setze Service-/PID-Filter"), 5, 150, 145, 14, 0, 0});
    t.controls.push_back({IDC_MTP_PRINT, Kind::Button, QStringLiteral("&Drucke Service-/PID-Filter"), 160, 150, 145, 14, 0, 0});
    t.controls.push_back({IDC_MTP_LOAD, Kind::Button, QStringLiteral("MTP-Konfiguration laden"), 5, 168, 145, 14, 0, 0});
    t.controls.push_back({IDC_MTP_SAVE, Kind::Button, QStringLiteral("MTP-Konfiguration speichern"), 160, 168, 145, 14, 0, 0});
    t.controls.push_back({IDC_MTP_COPY_ALL, Kind::Button, QStringLiteral("Filter in alle MTP-Karten übernehmen"), 5, 186, 145,
                          14, ui::S_HIDDEN, 0});
    return t;
}

int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_D_TWIN4_PAGE_TREE, &BuildTemplate);
    return IDD_KARTE_D_TWIN4_PAGE_TREE;
}

CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }

// Fill and StoreLists both walk this table. A list that is missing here would be neither shown nor
// stored, even if its buttons worked.
constexpr std::pair<int, const mtp::ListSpec*> kListControls[] = {
    {IDC_MTP_SID_LIST, &mtp::kSidDrop}, {IDC_MTP_DROP_LIST, &mtp::kPidDrop}, {IDC_MTP_PASS_LIST, &mtp::kPidPass},
    {IDC_MTP_REMAP_LIST, &mtp::kRemap}, {IDC_MTP_CA_LIST, &mtp::kCaIds},
};

}  // namespace

// The add buttons with their list, kind word and prompt.
namespace {
const Karte_D_Twin4_Page_Tree::ListButtons kSid{IDC_MTP_SID_LIST, mtp::kSidDrop, "IDs", "Service-ID (hex):"};
const Karte_D_Twin4_Page_Tree::ListButtons kDrop{IDC_MTP_DROP_LIST, mtp::kPidDrop, "PIDs", "Drop-PID (hex):"};
const Karte_D_Twin4_Page_Tree::ListButtons kPass{IDC_MTP_PASS_LIST, mtp::kPidPass, "PIDs", "Pass-PID (hex):"};
// The prompt is empty because AddRemap asks twice with texts of its own; from this entry the kind
// word serves the limit message and the rest serves Delete.
const Karte_D_Twin4_Page_Tree::ListButtons kRemapButtons{IDC_MTP_REMAP_LIST, mtp::kRemap, "PID-Remappings", ""};
const Karte_D_Twin4_Page_Tree::ListButtons kCa{IDC_MTP_CA_LIST, mtp::kCaIds, "IDs", "CA_System_ID (hex):"};
}  // namespace

// The add and delete handlers differ in the list description they pass; remapping has its own add
// method because an entry needs two PIDs.
Karte_D_Twin4_Page_Tree::Karte_D_Twin4_Page_Tree() : cards::CardEditorPage(Resource()) {
    On(IDC_MTP_SID_ADD, ui::Notify::Clicked, [this] { Add(kSid); });
    On(IDC_MTP_DROP_ADD, ui::Notify::Clicked, [this] { Add(kDrop); });
    On(IDC_MTP_PASS_ADD, ui::Notify::Clicked, [this] { Add(kPass); });
    On(IDC_MTP_REMAP_ADD, ui::Notify::Clicked, [this] { AddRemap(); });
    On(IDC_MTP_CA_ADD, ui::Notify::Clicked, [this] { Add(kCa); });
    On(IDC_MTP_SID_DELETE, ui::Notify::Clicked, [this] { Delete(kSid); });
    On(IDC_MTP_DROP_DELETE, ui::Notify::Clicked, [this] { Delete(kDrop); });
    On(IDC_MTP_PASS_DELETE, ui::Notify::Clicked, [this] { Delete(kPass); });
    On(IDC_MTP_REMAP_DELETE, ui::Notify::Clicked, [this] { Delete(kRemapButtons); });
    On(IDC_MTP_CA_DELETE, ui::Notify::Clicked, [this] { Delete(kCa); });
    On(IDC_OPT_CAT_CHECK, ui::Notify::Clicked, [this] { OnCatCheck(); });
    On(IDC_MTP_SET_FILTERS, ui::Notify::Clicked, [this] { SetFilters(); });
    On(IDC_MTP_PRINT, ui::Notify::Clicked, [this] { Print(); });
    // The file is written from the record, so the screen is stored first. If an id is refused, no
    // file is saved.
    On(IDC_MTP_SAVE, ui::Notify::Clicked, [this] {
        UpdateData(true);
        if (StoreLists()) mtp::SaveMtpFile(this, Rec());
    });
    // Loading writes into the record, after which Fill brings the new content to the screen. When
    // loading reports failure, the display is left as it was.
    On(IDC_MTP_LOAD, ui::Notify::Clicked, [this] {
        if (!mtp::LoadMtpFile(this, Rec())) return;
        Fill();
        UpdateData(false);
    });
    // Kept as a callable member, so OnTimer needs no knowledge of the dialog beyond its owner and
    // the answer whether filters changed. How the dialog was closed does not enter into that
    // answer.
    runLiveDialog = [](ui::Window* owner) {
        Karte_D_Twin4_SI live(owner);
        live.DoModal();
        return live.FiltersChanged();
    };
}

bool Karte_D_Twin4_Page_Tree::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    ui::SetInputRules(*this, {{IDC_OPT_CA_SYSTEM_ID, ui::IR_HEX}, {IDC_OPT_OPERATOR_ID, ui::IR_HEX}});
    // The flags are reset before the timer starts, since OnTimer tests busy on its first tick.
    changed = busy = false;
    Fill();
    // The live dialog is not opened from here: the timer ticks every 50 ms, and OnTimer waits
    // until the page has been activated.
    SetTimer(TiTreeRefresh, 50);
    return true;
}

// Brings the record to the screen; StoreLists is the way back. Edits in the lists that have not
// been stored are lost when this runs.
void Karte_D_Twin4_Page_Tree::Fill() {
    const CardRecord& r = Rec();
    for (const auto& [id, listShape] : kListControls) {
        ui::ComboBox& c = Combo(id);
        c.ResetContent();
        for (const QString& t : mtp::Texts(r, *listShape)) c.AddString(t);
        c.SetCurSel(0);
    }
    ArrangeCatOptionControls(*this, 0);
    // On this page the record's lock fields carry the CA descriptor: the TS id field holds the CA
    // system id, the ON id field the operator id, and bit 7 of the lock mode tells whether the CAT
    // is edited.
    SetItemText(IDC_OPT_CA_SYSTEM_ID, FormatHex4(r.U16(CardRecord::kLockTsId)));
    SetItemText(IDC_OPT_OPERATOR_ID, FormatHex4(r.U16(CardRecord::kLockOnId)));
    const bool cat = (r.U8(CardRecord::kLockMode) & 0x80) != 0;
    CheckButton(IDC_OPT_CAT_CHECK, cat ? 1 : 0);
    // The same coupling as in OnCatCheck, repeated here because setting the check mark from code
    // should not depend on a click notification.
    EnableItem(IDC_OPT_CA_SYSTEM_ID, cat);
    EnableItem(IDC_OPT_OPERATOR_ID, cat);
}

// Takes the screen over into the record. Both ids are read before the first write, so a refused id
// returns false with the record untouched.
bool Karte_D_Twin4_Page_Tree::StoreLists() {
    CardRecord& r = Rec();
    // The CAT ids are taken as they show; disabled, one the reader refuses
    // keeps what is stored.
    const std::optional<uint16_t> caSystem = TakeIdField(*this, IDC_OPT_CA_SYSTEM_ID, true, r.U16(CardRecord::kLockTsId));
    if (!caSystem) return false;
    const std::optional<uint16_t> operatorId = TakeIdField(*this, IDC_OPT_OPERATOR_ID, true, r.U16(CardRecord::kLockOnId));
    if (!operatorId) return false;
    // The lists live in the boxes as text while they are edited. Here the texts are parsed back to
    // values by the shape of their list, so the entry format is part of the data and not just
    // display.
    for (const auto& [id, listShape] : kListControls)
        mtp::SetValues(r, *listShape, mtp::ParseTexts(*listShape, routers::ListEntries(Combo(id))));
    // The mode byte is built anew and not merged, so its other bits become 0. Bit 7 needs both the
    // extended function and the check mark; without the function it is cleared even if the box is
    // checked.
    uint8_t options = 0;
    if ((g_extendedFunctions & kExtOpIdProcessing) && IsButtonChecked(IDC_OPT_CAT_CHECK)) options = 0x80;
    r.SetU8(CardRecord::kLockMode, options);
    r.SetU16(CardRecord::kLockTsId, *caSystem);
    r.SetU16(CardRecord::kLockOnId, *operatorId);
    return true;
}

namespace {
// The limit message of a full list; true when the list is full.
bool Full(ui::Window* owner, ui::ComboBox& c, int capacity, const char* kind) {
    // With a capacity of 32, a box with 31 entries still has room and one with 32 is full. The
    // test comes before the prompt, so the user does not type a value that cannot be added.
    if (c.GetCount() < capacity) return false;
    ui::MessageBox(owner, sys::QFormatC("Max. %d %s möglich!", capacity, kind), QStringLiteral("Information"),
                   ui::MB_OK | ui::MB_ICONINFORMATION);
    // Opening the list lets the user pick an entry to delete straight away.
    c.ShowDropDown(true);
    return true;
}
}  // namespace

// Changes the combo box and leaves the record alone until StoreLists runs. The changed flag notes
// that the lists have been edited.
void Karte_D_Twin4_Page_Tree::Add(const ListButtons& b) {
    ui::ComboBox& c = Combo(b.list);
    if (Full(this, c, b.listShape.capacity, b.kind)) return;
    uint16_t v = 0;
    // The PID lists' words keep bit 15 as a mark: a PID above 1FFF is refused.
    const QString prompt = QStringLiteral("Neue ") + QString::fromUtf8(b.prompt);
    // A shape with pidBits goes through the PID prompt, the others through the general id prompt.
    // Either way v is used just when the prompt returns true; otherwise list and flag stay as they
    // are.
    if (!(b.listShape.pidBits ? routers::PromptPid(this, prompt, v) : routers::PromptHexId(this, prompt, v))) return;
    routers::AddListEntry(c, sys::QFormatC("%.4X", v));
    changed = true;
}

// Adds a remapping and, where needed, its source PID to the pass list. Both PIDs are asked for
// before a list is touched, so cancelling the second prompt leaves nothing half done.
void Karte_D_Twin4_Page_Tree::AddRemap() {
    ui::ComboBox& c = Combo(IDC_MTP_REMAP_LIST);
    if (Full(this, c, mtp::kRemap.capacity, kRemapButtons.kind)) return;
    uint16_t v = 0, w = 0;
    if (!routers::PromptPid(this, QStringLiteral("PID-Remapping für PID (hex):"), v)) return;
    if (!routers::PromptPid(this, sys::QFormatC("Neue PID-Wert für PID (0x%.4X):", v), w)) return;
    // The remapped PID must pass the barker filter.
    ui::ComboBox& pass = Combo(IDC_MTP_PASS_LIST);
    // The placeholder has to go first, or it would count towards the limit and stay in the list
    // beside a real PID.
    if (routers::IsPlaceholderList(pass)) pass.ResetContent();
    const QString pid = sys::QFormatC("%.4X", v);
    // The PID is compared in the same four-digit form as the entries, so 200 is looked up as
    // "0200". If it is already there, the pass list stays as it is and its limit does not matter.
    if (pass.FindStringExact(pid) < 0) {
        // With 31 entries the PID still fits as number 32; with 32 the whole remapping is given
        // up, because its source would not get through the barker filter. The remap list has not
        // been changed at this point.
        if (pass.GetCount() > 31) {
            ui::MessageBox(this,
                           QStringLiteral("Der Pass-Filter für das Remapping kann nicht gesetzt werden!\n\n"
                                          "Bitte löschen Sie einen Pass-Filter und wiederholen die Eingabe."),
                           QStringLiteral("Max. 32 Pass-Filter möglich!"), ui::MB_OK | ui::MB_ICONWARNING);
            if (pass.GetCount() == 0) pass.AddString(QStringLiteral("keine"));
            pass.SetCurSel(0);
            return;
        }
        pass.AddString(pid);
    }
    pass.SetCurSel(0);
    // StoreLists later parses this text, so the arrow and the four-digit form must suit
    // mtp::ParseTexts. PID 0200 remapped to 0100 reads "0200 ==> 0100".
    routers::AddListEntry(c, sys::QFormatC("%.4X ==> %.4X", v, w));
    changed = true;
}

// The flag tells the helper which placeholder belongs to the list, "alle" or another. The
// string_view makes this a comparison of the characters and not of two pointers.
void Karte_D_Twin4_Page_Tree::Delete(const ListButtons& b) {
    routers::DeleteSelectedListEntry(Combo(b.list), b.listShape.placeholder == std::string_view("alle"));
    changed = true;
}

// Locks or frees the two id fields without clearing them, so their values return when the box is
// checked again. The record follows when StoreLists runs.
void Karte_D_Twin4_Page_Tree::OnCatCheck() {
    const bool on = IsButtonChecked(IDC_OPT_CAT_CHECK) != 0;
    EnableItem(IDC_OPT_CA_SYSTEM_ID, on);
    EnableItem(IDC_OPT_OPERATOR_ID, on);
}

// Programs the card from the record in a fixed order: password, storing the screen, checking the
// PID filters, then the bus. A stop before the bus access leaves the card as it was.
void Karte_D_Twin4_Page_Tree::SetFilters() {
    if (!CheckMtpPassword(this)) return;
    UpdateData(true);
    if (!StoreLists()) return;
    // Unit and slot are taken once, so the whole sequence addresses one card even if the current
    // selection were to change while messages or transfers run.
    const int u = g_currentUnit, s = g_currentSlot;
    if (!CheckPidFilters(this, u, s, nullptr, 0)) return;
    // The card's identity is read straight into its entry in the hardware table, so that entry is
    // renewed before the first filter is written.
    uint8_t* identity = g_hardwareInfo[u].At(HardwareInfo::CardEntry(s));
    bool ok = BusTransact(this, CmdReadCardIdentity, u, s, identity, g_project.BusAddress(u),
                          int(HardwareInfo::kCardEntrySize)) == ResOk;
    // The chain stops at the first step that fails, and what was written before it stays on the
    // card. The failure message therefore does not mean that the old filters are still complete.
    ok = ok && WriteSidFilters(this, u, s, 0) && WritePidFilters(this, u, s, 0) && WritePidFilters(this, u, s, 1) &&
         WritePidRemaps(this, u, s, 1) && WriteCatSystemIds(this, u, s, 0) && WriteBarkerFlags(this, u, s) &&
         TransferCardParameters(this, CfWriteCaDescriptor, u, s, 0);
    if (!ok) {
        ui::MessageBox(this, QStringLiteral("Service-/PID-Filter nicht gesetzt!"), QStringLiteral("Information"),
                       ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    ui::MessageBox(this, QStringLiteral("Service-/PID-Filter erfolgreich programmiert!"), QStringLiteral("Information"),
                   ui::MB_OK);
    // Reached just after full success; a failed run keeps the flag, so the edits still count as
    // not programmed.
    changed = false;
}

void Karte_D_Twin4_Page_Tree::OnTimer(int timerId) {
    if (timerId != TiTreeRefresh) {
        cards::CardEditorPage::OnTimer(timerId);
        return;
    }
    // Returning here leaves the timer running, so the page is tested again on the next tick until
    // it is activated. Once acknowledged is set, the ticks pass without effect.
    if (!activated || acknowledged || busy) return;
    // Stopped before StoreLists, which may put up a message about an id; further ticks during that
    // message would otherwise come back into this code.
    KillTimer(TiTreeRefresh);
    // A refused CAT id stays on the page for the user to mend; the live
    // dialog waits for the next activation.
    if (!StoreLists()) return;
    // A modal dialog keeps handling messages, so timer ticks can arrive while it is open. The flag
    // turns them away and prevents a second dialog.
    busy = true;
    changed = runLiveDialog(this);
    busy = false;
    // Set before the timer starts again, so the next tick does not open the dialog a second time.
    acknowledged = true;
    // The dialog may have altered the record, so the boxes are filled again from it.
    Fill();
    SetTimer(TiTreeRefresh, 100);
}

// --- Print ----------------------------------------------------------------------------

void Karte_D_Twin4_Page_Tree::Print() {
    // The report reads the record, not the boxes, so the screen is stored first. A refused id ends
    // the printing before the print dialog appears.
    UpdateData(true);
    if (!StoreLists()) return;
    const QDate today = sys::LocalNow().date();
    PrintReport(this, [&](QPrinter& printer) {
        // A factory set in newDocument takes the place of the printer painter, so the same report
        // can be drawn on another kind of page.
        std::unique_ptr<PagePainter> document =
            newDocument ? newDocument(printer, this) : std::make_unique<PrinterPagePainter>(printer, this);
        if (!document->StartPage()) return false;
        PrintMtpFilters(*document, g_currentUnit, g_currentSlot, today);
        document->EndPage();
        return true;
    });
}

// Draws one page from the stored record and reads no controls; the date comes in as an argument.
// The y values fall from the top edge, so a more negative y lies further down the page.
void PrintMtpFilters(PagePainter& p, int unit, int slot, const QDate& today) {
    const CardRecord& r = Card(unit, slot);
    p.SetFont(PrintFont::Title);
    p.Text(1000, -100, TextAlign::Centre, QStringLiteral("Service-/PID-Filter"));
    p.SetFont(PrintFont::Heading);
    p.Text(1000, -200, TextAlign::Centre, sys::QFormatC("%d. Grundeinheit / %d. Einsteckkarte", unit + 1, slot + 1));
    p.Text(1000, -275, TextAlign::Centre,
           r.Text(CardRecord::kName) + QStringLiteral(" / Ausgangskanal: ") + r.Text(CardRecord::kOutputChannel));
    // Bit 0 works in reverse: set means that SI processing is switched off.
    p.Text(250, -400, TextAlign::Left,
           QStringLiteral("SI-Processing: ") +
               ((r.U8(CardRecord::kBarkerFlags) & 1) ? QStringLiteral("ausgeschaltet") : QStringLiteral("eingeschaltet")));

    // The y is the highest place a section may take, and the text in empty stands behind the
    // heading when the list has no values.
    struct Section {
        int y;
        const char* heading;
        const char* empty;
        const mtp::ListSpec& list;
    };
    const Section sections[] = {
        {-500, "Service-Filter im Nutzkanal: ", "keine", mtp::kSidDrop},
        {-850, "Drop-Filter im Nutzkanal: ", "keine", mtp::kPidDrop},
        {-1200, "Pass-Filter im Barker: ", "keine", mtp::kPidPass},
        {-1550, "PID-Remapping im Barker: ", "nein", mtp::kRemap},
        {-1900, "Pass-Filter CA_System_ID (CAT): ", "alle", mtp::kCaIds},
    };
    constexpr int kBoxHeight = 50;
    // Starting at 0 leaves the first section in place: the smaller of -500 and -50 is -500. Later,
    // six rows under it reach down to -850, so the next heading moves from -850 to -900; five rows
    // do not move it.
    int reached = 0;   // bottom of the grid above
    for (const Section& s : sections) {
        // A long grid above pushes the section down; otherwise it keeps its place.
        const int y = std::min(s.y, reached - kBoxHeight);
        const std::vector<uint16_t> v = mtp::Values(r, s.list);
        p.SetFont(PrintFont::Heading);
        p.Text(250, y, TextAlign::Left, QString::fromUtf8(s.heading) + (v.empty() ? QString::fromLatin1(s.empty) : QString()));
        // Both layouts fill the same width: 5 pairs of 320 or 10 ids of 160 make 1600, from x 250
        // to 1850.
        const int perRow = s.list.pairs ? 5 : 10;
        const int width = s.list.pairs ? 320 : 160;
        const int step = s.list.pairs ? 2 : 1;
        const int top = y - 50;
        p.SetFont(PrintFont::Body);
        // Pairs lie in the vector as two neighbouring values, so four values make two boxes. The
        // division also keeps the loop from reading past the end if a lone value were left over.
        const int entries = int(v.size()) / step;
        for (int k = 0; k < entries; ++k) {
            // Boxes run from left to right and then down. Id number 12, counted from 0, lands in
            // column 2 of row 1, at x 570 and 50 below the first row.
            const int left = 250 + (k % perRow) * width;
            const int boxTop = top - (k / perRow) * kBoxHeight;
            p.Outline(left, boxTop, left + width, boxTop - kBoxHeight);
            const QString text = s.list.pairs ? sys::QFormatC("0x%.4X=>0x%.4X", v[size_t(2 * k)], v[size_t(2 * k + 1)])
                                              : sys::QFormatC("0x%.4X", v[size_t(k)]);
            p.Text(left + 20, boxTop - 8, TextAlign::Left, text);
        }
        // Rounds up to whole rows: 11 ids give (11 + 9) / 10 = 2 rows and 100 units of height. An
        // empty list gives 0 rows, so the bottom equals the top.
        reached = top - ((entries + perRow - 1) / perRow) * kBoxHeight;
    }
    p.SetFont(PrintFont::Body);
    const QString place = g_project.Text(ProjectBlock::kSitePlace);
    // The footer has a fixed height on the page. Without a stored place the left part is left out,
    // label included, and the print date on the right stands alone.
    if (!place.isEmpty()) p.Text(150, -2800, TextAlign::Left, QStringLiteral("Kopfstelle: ") + place);
    p.Text(1880, -2800, TextAlign::Right,
           sys::QFormatC("Ausdruck vom %02d.%02d.%04d", today.day(), today.month(), today.year()));
}
