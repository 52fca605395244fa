// The barker page of type 117: the PID drop list of the useful channel and
// the PID pass list of the barker (10 entries each, bit 15 marks an entry in
// use), programmed at once or copied into every other card of the type, and
// the FIFO measurement once a second.
#include <algorithm>

#include "bus/BusTypes.h"
#include "bus/CardFunctions.h"
#include "cards/common/CardConversions.h"
#include "cards/routers/IdListHelpers.h"
#include "cards/tsproc/Karte_D_Twin4_Sheet.h"
#include "cards/tsproc/MtpLists.h"
#include "cards/tsproc/TwinQamTypes.h"
#include "model/Store.h"
#include "model/TypedIds.h"
#include "model/typerules/TsProcessing.h"
#include "planning/MtpPassword.h"
#include "planning/TimerId.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/controls/TexteingabeDlg.h"

using cards::twin4::AnswerDataIndex;
using cardtypes::tsproc::kTakesCopiedBarkerLists;

namespace {

using ui::Kind;
// Sizes both lists: 10 words of two bytes, 20 bytes from the offset ListAt gives. The limit
// message in Add spells the number out and has to change with it.
constexpr int kEntries = 10;
// The mark tells PID 0000, stored as 8000, from a free word, which is 0000.
constexpr uint16_t kInUse = 0x8000;

ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_D_TWIN4_PAGE_OPT;
    t.caption = QStringLiteral("Barker-Funktion");
    t.cx = 312;
    t.cy = 226;
    // Both lists are sorted by text. Because Fill writes four upper-case hex digits with leading
    // zeros, text order is also numeric order.
    const unsigned list = ui::S_DROPLIST | ui::S_SORT;
    auto label = [](const char* text, int x, int y, int cx) {
        return ui::ControlTemplate{-1, Kind::Label, QString::fromUtf8(text), x, y, cx, 9, 0, 0};
    };
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Drop-Filter für Kanal A"), 5, 4, 150, 60, 0, 0},
        label("PIDs:", 10, 20, 25),
        {IDC_BK_DROP_LIST, Kind::Combo, QString(), 38, 18, 50, 120, list, 0},
        label("hex", 92, 20, 20),
        {IDC_BK_DROP_ADD, Kind::Button, QStringLiteral("&Hinzufügen"), 10, 40, 60, 14, 0, 0},
        {IDC_BK_DROP_DELETE, Kind::Button, QStringLiteral("&Löschen"), 75, 40, 60, 14, 0, 0},
        {-1, Kind::GroupBox, QStringLiteral("Pass-Filter für Kanal B"), 160, 4, 147, 60, 0, 0},
        label("PIDs:", 165, 20, 25),
        {IDC_BK_PASS_LIST, Kind::Combo, QString(), 193, 18, 50, 120, list, 0},
        label("hex", 247, 20, 20),
        {IDC_BK_PASS_ADD, Kind::Button, QStringLiteral("H&inzufügen"), 165, 40, 60, 14, 0, 0},
        {IDC_BK_PASS_DELETE, Kind::Button, QStringLiteral("&L&öschen"), 230, 40, 60, 14, 0, 0},
        {IDC_BK_SET_FILTERS, Kind::Button, QStringLiteral("PID-Filter &setzen"), 10, 72, 90, 14, 0, 0},
        {IDC_BK_COPY_ALL, Kind::Button, QStringLiteral("Filter in alle Karten übernehmen"), 110, 72, 130, 14, 0, 0},
        {-1, Kind::GroupBox, QStringLiteral("TS-FIFO"), 5, 96, 302, 80, 0, 0},
        label("akt. Füllstand:", 10, 112, 70),
        {IDC_BK_FIFO_NOW, Kind::Edit, QString(), 85, 110, 50, 12, ui::S_DISABLED, 0},
        label("Pakete", 140, 112, 30),
        label("max. Füllstand:", 10, 128, 70),
        {IDC_BK_FIFO_MAX, Kind::Edit, QString(), 85, 126, 50, 12, ui::S_DISABLED, 0},
        label("Pakete", 140, 128, 30),
        label("verlorene Pakete:", 10, 144, 70),
        {IDC_BK_FIFO_LOST, Kind::Edit, QString(), 85, 142, 50, 12, ui::S_DISABLED, 0},
        {IDC_BK_MEASURE, Kind::Button, QStringLiteral("&Messung starten"), 200, 126, 80, 14, 0, 0},
    };
    return t;
}

int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_D_TWIN4_PAGE_OPT, &BuildTemplate);
    return IDD_KARTE_D_TWIN4_PAGE_OPT;
}

// Looks the card up on each call and returns a reference into the store, so edits on this page
// change the record at once; there is no separate step that commits them.
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
// The drop and the pass list have the same layout and differ in their start offset, which lets the
// methods below serve both through one flag.
size_t ListAt(bool pass) { return pass ? CardRecord::kParamWordsB : CardRecord::kParamWords; }
int ListId(bool pass) { return pass ? IDC_BK_PASS_LIST : IDC_BK_DROP_LIST; }

// Returns the PIDs of a list without their mark, so a stored 8100 comes back as 0100.
std::vector<uint16_t> InUse(const CardRecord& r, bool pass) {
    std::vector<uint16_t> out;
    for (int k = 0; k < kEntries; ++k) {
        const uint16_t v = r.U16(ListAt(pass) + 2 * size_t(k));
        // The first unmarked word ends the list, so entries must stand without gaps: 8100, 0000,
        // 8200 yields just 0100. Delete keeps to this by rewriting the whole list.
        if (!(v & kInUse)) break;
        out.push_back(v & 0x7FFF);
    }
    return out;
}

// Packets of 188 bytes from a FIFO level in bytes, less the one in transit.
QString Packets(uint32_t bytes) { return QString::number(std::max<long>(0, long(bytes / 188) - 1)); }

}  // namespace

// The flag in the handlers selects the list: false is the drop list, true the pass list.
Karte_D_Twin4_Page_Opt::Karte_D_Twin4_Page_Opt() : cards::CardEditorPage(Resource()) {
    On(IDC_BK_DROP_ADD, ui::Notify::Clicked, [this] { Add(false); });
    On(IDC_BK_PASS_ADD, ui::Notify::Clicked, [this] { Add(true); });
    On(IDC_BK_DROP_DELETE, ui::Notify::Clicked, [this] { Delete(false); });
    On(IDC_BK_PASS_DELETE, ui::Notify::Clicked, [this] { Delete(true); });
    On(IDC_BK_SET_FILTERS, ui::Notify::Clicked, [this] { SetFilters(); });
    On(IDC_BK_COPY_ALL, ui::Notify::Clicked, [this] { CopyToAllCards(); });
    On(IDC_BK_MEASURE, ui::Notify::Clicked, [this] { ToggleMeasurement(); });
}

// A freshly opened page is not measuring, and no timer is started until the user asks for a
// measurement.
bool Karte_D_Twin4_Page_Opt::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    measuring_ = false;
    Fill();
    return true;
}

// Brings the record to the screen. It also blanks the FIFO fields, so after adding or deleting a
// PID they stay empty until the next measurement.
void Karte_D_Twin4_Page_Opt::Fill() {
    for (bool pass : {false, true}) {
        ui::ComboBox& c = Combo(ListId(pass));
        c.ResetContent();
        for (uint16_t v : InUse(Rec(), pass)) c.AddString(sys::QFormatC("%.4X", v));
        // The placeholder keeps the box from being empty, so selecting entry 0 below finds
        // something. Add and RebuildFromList recognise it by this exact text.
        if (c.GetCount() == 0) c.AddString(QStringLiteral("keine"));
        c.SetCurSel(0);
    }
    for (int id : {IDC_BK_FIFO_NOW, IDC_BK_FIFO_MAX, IDC_BK_FIFO_LOST}) SetItemText(id, QString());
}

// Writes the new PID straight into the record and then rebuilds the display from it. The combo box
// is used to find the count, not to hold the new value.
void Karte_D_Twin4_Page_Opt::Add(bool pass) {
    ui::ComboBox& c = Combo(ListId(pass));
    // An empty list shows one placeholder entry, which stays well under the limit and so does not
    // block the first PID.
    if (c.GetCount() >= kEntries) {
        ui::MessageBox(this, QStringLiteral("Max. 10 PIDs möglich!"), QStringLiteral("Information"),
                       ui::MB_OK | ui::MB_ICONINFORMATION);
        c.ShowDropDown(true);
        return;
    }
    TexteingabeDlg prompt(this);
    prompt.prompt = pass ? QStringLiteral("Neue Pass-PID (hex):") : QStringLiteral("Neue Drop-PID (hex):");
    prompt.SetInputRule(ui::IR_HEX, routers::kPromptHexDigits);
    if (prompt.DoModal() != ui::IDOK) return;
    const uint16_t value = ReadPromptId(prompt.input);
    // Bit 15 marks an entry in use: a PID cannot reach it.
    if (!CheckPid(this, value)) return;
    // The placeholder counts as an entry in the box but not in the record. With it n is 0; with
    // three PIDs shown n is 3 and the new word goes to byte offset 6, directly behind the last
    // one.
    const bool empty = c.GetCount() > 0 && c.GetLBText(0) == QLatin1String("keine");
    const int n = empty ? 0 : c.GetCount();
    Rec().SetU16(ListAt(pass) + 2 * size_t(n), uint16_t(value | kInUse));
    Fill();
    Combo(ListId(pass)).ShowDropDown(true);
}

// Takes the list as shown and rewrites all ten words. Entries 0100 and 0200 become 8100, 8200 and
// eight zeros, so a removed PID leaves no marked word behind. The record also takes over the
// sorted order of the box.
void Karte_D_Twin4_Page_Opt::RebuildFromList(bool pass) {
    const ui::ComboBox& c = Combo(ListId(pass));
    const bool empty = c.GetCount() > 0 && c.GetLBText(0) == QLatin1String("keine");
    for (int k = 0; k < kEntries; ++k) {
        uint16_t v = 0;
        if (!empty && k < c.GetCount()) v = uint16_t(mtp::ParseHex(c.GetLBText(k)) | kInUse);
        Rec().SetU16(ListAt(pass) + 2 * size_t(k), v);
    }
}

// The entry goes from the box first, and the rebuild then closes the gap in the record. Deleting
// the placeholder is harmless: the box is empty, ten zeros are written and Fill puts the
// placeholder back.
void Karte_D_Twin4_Page_Opt::Delete(bool pass) {
    ui::ComboBox& c = Combo(ListId(pass));
    if (const int sel = c.GetCurSel(); sel >= 0) c.DeleteString(sel);
    RebuildFromList(pass);
    Fill();
    Combo(ListId(pass)).ShowDropDown(true);
}

// Returns false when the user declines the warning. The lists are already in the record by then;
// declining stops what the caller would do next.
bool Karte_D_Twin4_Page_Opt::StoreLists() {
    UpdateData(true);
    RebuildFromList(false);
    RebuildFromList(true);
    const std::vector<uint16_t> dropped = InUse(Rec(), false);
    // The first pass PID missing from the drop list brings up the question, and its answer ends
    // the check, so it is asked once however many are missing. An empty pass list asks nothing.
    for (uint16_t pid : InUse(Rec(), true))
        if (std::find(dropped.begin(), dropped.end(), pid) == dropped.end())
            return ui::MessageBox(this, QStringLiteral("Nicht alle Pass-Filter werden gedroppt!\n\nFortfahren?"),
                                  QStringLiteral("PID-Filter Warnung!"), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
    return true;
}

// The password comes before anything is stored. The success message needs both transfers; if the
// second fails, the first has already gone out.
void Karte_D_Twin4_Page_Opt::SetFilters() {
    if (!CheckMtpPassword(this)) return;
    if (!StoreLists()) return;
    if (!TransferCardParameters(this, CfWriteBarkerPidList, g_currentUnit, g_currentSlot, 0)) return;
    if (!TransferCardParameters(this, CfWriteBarkerPidList, g_currentUnit, g_currentSlot, 0x80)) return;
    ui::MessageBox(this, QStringLiteral("PID-Filter erfolgreich programmiert!"), QStringLiteral("Information"), ui::MB_OK);
}

// Copies between records in the store and sends nothing to the cards. The source is the record,
// which Add and Delete keep in step with the boxes.
void Karte_D_Twin4_Page_Opt::CopyToAllCards() {
    if (ui::MessageBox(this,
                       QStringLiteral("Sollen die Drop- und Pass-Filter in alle Karten dieses Typs übernommen werden?"),
                       QStringLiteral("PID-Filter!"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    const CardRecord& self = Rec();
    for (int u = 0; u < kMaxUnits; ++u)
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            CardRecord& other = Card(u, s);
            // The card itself is recognised by its address in the store, so copying onto itself is
            // skipped. Slots with a card type outside the set are left alone.
            if (&other == &self || !kTakesCopiedBarkerLists.Has(other.U8(CardRecord::kCardType))) continue;
            for (size_t at : {CardRecord::kParamWords, CardRecord::kParamWordsB})
                for (int k = 0; k < kEntries; ++k) other.SetU16(at + 2 * size_t(k), self.U16(at + 2 * size_t(k)));
        }
}

void Karte_D_Twin4_Page_Opt::ToggleMeasurement() {
    if (!measuring_) {
        // Set before the first reading, because MeasureOnce relies on it: when the transfer fails
        // there, it calls back here, and the flag leads to the stopping branch that restores the
        // button text.
        measuring_ = true;
        SetItemText(IDC_BK_MEASURE, QStringLiteral("Messung stoppen!"));
        MeasureOnce();
        return;
    }
    measuring_ = false;
    SetItemText(IDC_BK_MEASURE, QStringLiteral("Messung starten"));
    KillTimer(TiPeriodicRead);
}

void Karte_D_Twin4_Page_Opt::MeasureOnce() {
    // The timer is stopped during the transfer and started again after a good reading, so ticks
    // cannot pile up behind a slow bus and the second counts from the end of a reading.
    KillTimer(TiPeriodicRead);
    if (!TransferCardParameters(this, CfReadFifoInfo, g_currentUnit, g_currentSlot, 0)) {
        if (measuring_) ToggleMeasurement();
        return;
    }
    // Joins three answer bytes with the highest first: 01 02 03 gives 0x010203, which is 66051.
    // The three values follow one another at data positions 0, 3 and 6.
    auto value24 = [](int n) {
        const int i = AnswerDataIndex(n);
        return uint32_t(AnswerByte(i) << 16 | AnswerByte(i + 1) << 8 | AnswerByte(i + 2));
    };
    // The levels arrive in bytes and are shown in packets: 1880 bytes are 10 packets, less one
    // gives 9, and level 0 stays at 0 instead of turning negative. The lost packets are shown as
    // they come.
    SetItemText(IDC_BK_FIFO_MAX, Packets(value24(0)));
    SetItemText(IDC_BK_FIFO_LOST, QString::number(value24(3)));
    SetItemText(IDC_BK_FIFO_NOW, Packets(value24(6)));
    SetTimer(TiPeriodicRead, 1000);
}

void Karte_D_Twin4_Page_Opt::OnTimer(int timerId) {
    // Checking the flag as well keeps a tick that arrives after stopping from starting another
    // reading.
    if (timerId == TiPeriodicRead && measuring_) {
        MeasureOnce();
        return;
    }
    cards::CardEditorPage::OnTimer(timerId);
}

bool Karte_D_Twin4_Page_Opt::OnKillActive() {
    // Leaving the page ends the measurement, so the bus is not polled for fields nobody sees. This
    // happens before the base class decides whether the page may be left.
    if (measuring_) ToggleMeasurement();
    return cards::CardEditorPage::OnKillActive();
}
