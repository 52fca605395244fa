/*
 * Runs the offline routing editor for one card slot: a sheet of output tabs, each showing the
 * filter, remap and secondary PID lists of one input at a time. Show loads the lists from the
 * current card's stream record into combo boxes, where they are edited as text, and Store writes
 * them back. shownInput names the input whose lists are in the boxes, so edits must be stored
 * before it changes. A click on an input radio merely sets a flag, and the sheet's timer does the
 * switch. Leaving the sheet stores its tabs and then runs the conflict check.
 */
#include "cards/routers/OfflineRoutingPages.h"

#include <QRegularExpression>

#include "cards/common/OutputTab.h"
#include "cards/routers/IdListHelpers.h"
#include "cards/routers/OutputSubSheet.h"
#include "cards/routers/RouterPageFactories.h"
#include "model/StreamBlocks.h"
#include "model/typerules/Routers.h"
#include "planning/TimerId.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace routers {

namespace {

using ui::Kind;
namespace tr = cardtypes::routers;

// The index is the input number, 0 for A up to 3 for D. The control IDs run the other way, from
// 1826 for D to 1829 for A, so a radio range over them starts at D.
constexpr int kRadios[4] = {IDC_OFF_INPUT_A, IDC_OFF_INPUT_B, IDC_OFF_INPUT_C, IDC_OFF_INPUT_D};
constexpr int kLists[] = {IDC_OFF_SERVICES, IDC_OFF_PIDS, IDC_OFF_SERVICE_REMAPS, IDC_OFF_PID_REMAPS};
constexpr int kListButtons[] = {IDC_OFF_SERVICE_ADD,       IDC_OFF_SERVICE_DELETE,      IDC_OFF_PID_ADD,
                                IDC_OFF_PID_DELETE,        IDC_OFF_SERVICE_REMAP_ADD,   IDC_OFF_SERVICE_REMAP_DELETE,
                                IDC_OFF_PID_REMAP_ADD,     IDC_OFF_PID_REMAP_DELETE};
constexpr int kSecondaryControls[] = {IDC_OFF_RATE_GROUP, IDC_OFF_SECONDARY_LABEL, IDC_OFF_SECONDARY_HEX,
                                      IDC_OFF_SECONDARY, IDC_OFF_SECONDARY_ADD, IDC_OFF_SECONDARY_DELETE};
// 0x1FFF is the null packet PID of an MPEG transport stream, so the highest usable PID is one
// below it.
constexpr uint16_t kMaxPid = 0x1FFE;
// Needed twice: as the caption in the template, and by Show to put the normal caption back after a
// bypass text has replaced it.
const QString kInputText = QStringLiteral("SID/PID-Einstellungen des selektierten Eingangs");

ui::DialogTemplate OutputTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_OFFLINE_OUTPUT;
    t.caption = QStringLiteral("Ausgang");
    t.cx = 440;
    t.cy = 230;
    const unsigned list = ui::S_DROPLIST | ui::S_SORT;
    t.controls = {
        {IDC_OFF_INPUT_A, Kind::Radio, QStringLiteral("Eingang A"), 10, 8, 60, 10, ui::S_GROUP, 0},
        {IDC_OFF_INPUT_B, Kind::Radio, QStringLiteral("Eingang B"), 80, 8, 60, 10, 0, 0},
        {IDC_OFF_INPUT_C, Kind::Radio, QStringLiteral("Eingang C"), 150, 8, 60, 10, 0, 0},
        {IDC_OFF_INPUT_D, Kind::Radio, QStringLiteral("Eingang D"), 220, 8, 60, 10, 0, 0},
        {IDC_OFF_INPUT_GROUP, Kind::GroupBox, kInputText, 5, 24, 430, 200, 0, 0},
        {IDC_OFF_DROP, Kind::Radio, QStringLiteral("Drop-Filter"), 12, 38, 60, 10, ui::S_GROUP, 0},
        {IDC_OFF_PASS, Kind::Radio, QStringLiteral("Pass-Filter"), 80, 38, 60, 10, 0, 0},
        {IDC_OFF_FILTER_GROUP, Kind::GroupBox, QStringLiteral("SID/PID-Filter"), 12, 52, 193, 70, 0, 0},
        {-1, Kind::Label, QStringLiteral("Service-IDs:"), 18, 66, 45, 9, 0, 0},
        {IDC_OFF_SERVICES, Kind::Combo, QString(), 65, 64, 46, 80, list, 0},
        {IDC_OFF_SERVICE_ADD, Kind::Button, QStringLiteral("&Hinzufügen"), 113, 63, 46, 14, 0, 0},
        {IDC_OFF_SERVICE_DELETE, Kind::Button, QStringLiteral("&Löschen"), 161, 63, 34, 14, 0, 0},
        {-1, Kind::Label, QStringLiteral("PIDs:"), 18, 92, 45, 9, 0, 0},
        {IDC_OFF_PIDS, Kind::Combo, QString(), 65, 90, 46, 80, list, 0},
        {IDC_OFF_PID_ADD, Kind::Button, QStringLiteral("&Hinzufügen"), 113, 89, 46, 14, 0, 0},
        {IDC_OFF_PID_DELETE, Kind::Button, QStringLiteral("&Löschen"), 161, 89, 34, 14, 0, 0},
        {-1, Kind::GroupBox, QStringLiteral("SID/PID-Remapping"), 210, 52, 222, 70, 0, 0},
        {-1, Kind::Label, QStringLiteral("Service-IDs:"), 216, 66, 46, 9, 0, 0},
        {IDC_OFF_SERVICE_REMAPS, Kind::Combo, QString(), 264, 64, 80, 80, list, 0},
        {IDC_OFF_SERVICE_REMAP_ADD, Kind::Button, QStringLiteral("&Hinzufügen"), 346, 63, 46, 14, 0, 0},
        {IDC_OFF_SERVICE_REMAP_DELETE, Kind::Button, QStringLiteral("&Löschen"), 394, 63, 32, 14, 0, 0},
        {-1, Kind::Label, QStringLiteral("PIDs:"), 216, 92, 46, 9, 0, 0},
        {IDC_OFF_PID_REMAPS, Kind::Combo, QString(), 264, 90, 80, 80, list, 0},
        {IDC_OFF_PID_REMAP_ADD, Kind::Button, QStringLiteral("&Hinzufügen"), 346, 89, 46, 14, 0, 0},
        {IDC_OFF_PID_REMAP_DELETE, Kind::Button, QStringLiteral("&Löschen"), 394, 89, 32, 14, 0, 0},
        {IDC_OFF_RATE_GROUP, Kind::GroupBox, QStringLiteral("Datenratenbegrenzung"), 12, 130, 193, 40, 0, 0},
        {IDC_OFF_SECONDARY_LABEL, Kind::Label, QStringLiteral("Sekundäre PID:"), 18, 146, 54, 9, 0, 0},
        {IDC_OFF_SECONDARY, Kind::Combo, QString(), 73, 144, 40, 80, list, 0},
        {IDC_OFF_SECONDARY_HEX, Kind::Label, QStringLiteral("hex"), 114, 146, 14, 9, 0, 0},
        {IDC_OFF_SECONDARY_ADD, Kind::Button, QStringLiteral("&Hinzufügen"), 130, 143, 41, 14, 0, 0},
        {IDC_OFF_SECONDARY_DELETE, Kind::Button, QStringLiteral("&Löschen"), 173, 143, 30, 14, 0, 0},
    };
    return t;
}

int OutputResource() {
    ui::RegisterTemplateOnce(IDD_OFFLINE_OUTPUT, &OutputTemplate);
    return IDD_OFFLINE_OUTPUT;
}

CardStreamRecord& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
bool FourChannelCard() {
    return tr::kOfflineSecondaryPids.Has(Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType));
}

QString PairText(const IdPair& p) { return QStringLiteral("%1 ==> %2").arg(Hex4(p.first), Hex4(p.second)); }

// Reverses PairText: an entry "0100 ==> 0200" gives the pair 0x0100, 0x0200. The match is anchored
// at the start only, so text after the second number is ignored, and an entry without the arrow
// form yields no pair instead of a zero one.
std::vector<IdPair> ReadPairs(const ui::ComboBox& list) {
    static const QRegularExpression kPair(QStringLiteral("^\\s*([0-9A-Fa-f]+)\\s*==>\\s*([0-9A-Fa-f]+)"));
    std::vector<IdPair> out;
    for (const QString& t : ListEntries(list)) {
        const auto m = kPair.match(t);
        if (m.hasMatch()) out.emplace_back(ReadHexId(m.captured(1)), ReadHexId(m.captured(2)));
    }
    return out;
}
std::vector<uint16_t> ReadIds(const ui::ComboBox& list) {
    std::vector<uint16_t> out;
    for (const QString& t : ListEntries(list)) out.push_back(ReadHexId(t));
    return out;
}

bool PidValid(uint16_t v) { return v != 0 && v <= kMaxPid; }

// Returns true when the PID was refused, so callers stop on true. 0x1FFE passes silently, while 0
// and 0x1FFF bring up the warning.
bool RefusePid(ui::Window* owner, uint16_t v) {
    if (PidValid(v)) return false;
    ui::MessageBox(owner,
                   QStringLiteral("Die eingegebene PID (0x%1) ist ungültig!\n\nZulässige PID-Werte: 0x0001 bis 0x1FFE")
                       .arg(Hex4(v)),
                   QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    return true;
}

}  // namespace

// --- Output page --------------------------------------------------------------------------

OfflineOutputPage::OfflineOutputPage(OfflineRoutingSheet& sheet, int output)
    : ui::PropertyPage(OutputResource()), sheet_(sheet), output_(output) {
    // The click only leaves a note here. OfflineRoutingSheet::OnTimer picks it up, stores the
    // lists of the old input and then loads those of the new one.
    for (int id : kRadios) On(id, ui::Notify::Clicked, [this] { inputClicked = true; });
    for (int id : {IDC_OFF_DROP, IDC_OFF_PASS}) On(id, ui::Notify::Clicked, [this] { FilterModeChanged(); });
    On(IDC_OFF_SERVICE_ADD, ui::Notify::Clicked, [this] { Add(ListKind::Services); });
    On(IDC_OFF_PID_ADD, ui::Notify::Clicked, [this] { Add(ListKind::Pids); });
    On(IDC_OFF_PID_REMAP_ADD, ui::Notify::Clicked, [this] { Add(ListKind::PidRemaps); });
    On(IDC_OFF_SERVICE_REMAP_ADD, ui::Notify::Clicked, [this] { Add(ListKind::ServiceRemaps); });
    On(IDC_OFF_SECONDARY_ADD, ui::Notify::Clicked, [this] { Add(ListKind::Secondary); });
    const std::pair<int, int> deletes[] = {{IDC_OFF_SERVICE_DELETE, IDC_OFF_SERVICES},
                                           {IDC_OFF_PID_DELETE, IDC_OFF_PIDS},
                                           {IDC_OFF_SERVICE_REMAP_DELETE, IDC_OFF_SERVICE_REMAPS},
                                           {IDC_OFF_PID_REMAP_DELETE, IDC_OFF_PID_REMAPS},
                                           {IDC_OFF_SECONDARY_DELETE, IDC_OFF_SECONDARY}};
    for (const auto& [button, list] : deletes) {
        // A structured binding cannot be captured by a lambda before C++20, and the loop variables
        // are gone when the button is clicked, so each handler keeps its own copy of the list ID.
        const int listId = list;
        On(button, ui::Notify::Clicked, [this, listId] { DeleteSelectedListEntry(Combo(listId), false); });
    }
}

bool OfflineOutputPage::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    for (int id : kSecondaryControls) ShowItem(id, FourChannelCard());
    Show();
    return true;
}

bool OfflineOutputPage::Bypassed() const { return sheet_.IsRouter() && BypassCode(output_) != 0; }

int OfflineOutputPage::RadioInput() const {
    for (int k = 0; k < 4; ++k)
        if (IsButtonChecked(kRadios[k])) return k;
    return 4;
}

// Does nothing for a page not created yet, because the sheet calls this for its tabs without
// checking whether they have controls to fill.
void OfflineOutputPage::Show() {
    if (!IsPageCreated()) return;
    const CardStreamRecord& r = Stream();
    int input = RadioInput() < 4 ? RadioInput() : shownInput;
    if (!InputPresent(r, input)) {
        input = 0;
        // Counting down leaves the lowest present input: with B and D present, k = 3 sets 3 and k
        // = 1 then sets 1, so B is shown. With no input present the choice stays 0.
        for (int k = 3; k >= 0; --k)
            if (InputPresent(r, k)) input = k;
    }
    shownInput = input;
    for (int k = 0; k < 4; ++k) EnableItem(kRadios[k], InputPresent(r, k));

    // A bypassed output offers nothing to edit, so radios and lists are cleared and disabled.
    // shownInput was set before this and survives, which lets the page return to that input when
    // the bypass ends.
    if (Bypassed()) {
        CheckRadioButton(IDC_OFF_DROP, IDC_OFF_PASS, 0);
        for (int id : kRadios) {
            EnableItem(id, false);
            CheckButton(id, 0);
        }
        for (int id : kLists) {
            Combo(id).ResetContent();
            EnableItem(id, false);
        }
        for (int id : kListButtons) EnableItem(id, false);
        EnableItem(IDC_OFF_DROP, false);
        EnableItem(IDC_OFF_PASS, false);
        SetItemText(IDC_OFF_INPUT_GROUP, QStringLiteral("Bypass: Eingang %1 !").arg(QChar('A' + BypassCode(output_) - 1)));
        return;
    }
    SetItemText(IDC_OFF_INPUT_GROUP, kInputText);
    EnableItem(IDC_OFF_DROP, true);
    EnableItem(IDC_OFF_PASS, true);
    for (int id : kLists) EnableItem(id, true);
    for (int id : kListButtons) EnableItem(id, true);
    CheckRadioButton(IDC_OFF_INPUT_D, IDC_OFF_INPUT_A, kRadios[input]);

    const bool fourChannel = FourChannelCard();
    const OfflineLists l = OfflineListsOf(r, output_, input, fourChannel);
    // Records the mode now in the radios, so that FilterModeChanged can tell a real change from a
    // click on the choice already made.
    confirmedFilter = l.drop ? 0 : 1;
    CheckRadioButton(IDC_OFF_DROP, IDC_OFF_PASS, l.drop ? IDC_OFF_DROP : IDC_OFF_PASS);
    QStringList services, pids, serviceRemaps, pidRemaps, secondary;
    for (uint16_t v : l.services) services << Hex4(v);
    for (uint16_t v : l.pids) pids << Hex4(v);
    for (const IdPair& p : l.serviceRemaps) serviceRemaps << PairText(p);
    for (const IdPair& p : l.pidRemaps) pidRemaps << PairText(p);
    for (uint16_t v : l.secondaryPids) secondary << Hex4(v);
    FillList(Combo(IDC_OFF_SERVICES), services);
    FillList(Combo(IDC_OFF_PIDS), pids);
    FillList(Combo(IDC_OFF_SERVICE_REMAPS), serviceRemaps);
    FillList(Combo(IDC_OFF_PID_REMAPS), pidRemaps);
    FillList(Combo(IDC_OFF_SECONDARY), secondary);
}

// Writes the controls back under shownInput, not under the checked radio, because the lists on
// screen belong to the old input until the timer has handled a click. Two cases must not write: a
// tab never created has no controls to read, and a bypassed one was emptied by Show, so storing it
// would replace saved lists with empty ones.
void OfflineOutputPage::Store() {
    if (!IsPageCreated() || Bypassed()) return;
    CardStreamRecord& r = Stream();
    OfflineLists l;
    l.drop = IsButtonChecked(IDC_OFF_DROP) != 0;
    l.services = ReadIds(Combo(IDC_OFF_SERVICES));
    l.pids = ReadIds(Combo(IDC_OFF_PIDS));
    l.serviceRemaps = ReadPairs(Combo(IDC_OFF_SERVICE_REMAPS));
    l.pidRemaps = ReadPairs(Combo(IDC_OFF_PID_REMAPS));
    const bool fourChannel = FourChannelCard();
    if (fourChannel) l.secondaryPids = ReadIds(Combo(IDC_OFF_SECONDARY));
    const int dropped = StoreOfflineLists(r, output_, shownInput, l, fourChannel);
    ClearAbsentInputs(r, output_);
    if (dropped > 0)
        ui::MessageBox(this,
                       QStringLiteral("Der Service-Filter von Eingang %1 (Ausgang %2) ist voll!\n\n"
                                      "%3 Online-Auswahl(en) wurden nicht übernommen!")
                           .arg(QChar('A' + shownInput))
                           .arg(QChar('A' + output_))
                           .arg(dropped),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
}

// Runs after the radio has already switched, so a refusal has to check the old button again. With
// confirmedFilter 0, a click on Pass gives value 1 and asks; Yes makes 1 the confirmed mode, any
// other answer goes back to Drop. The list entries are not touched.
void OfflineOutputPage::FilterModeChanged() {
    const int value = IsButtonChecked(IDC_OFF_DROP) ? 0 : 1;
    if (value == confirmedFilter) return;
    const QChar letter('A' + shownInput);
    const QString text =
        value == 0
            ? QStringLiteral("Achtung, der Pass-Filter von Eingang %1 wird in einen Drop-Filter geändert!\n\n"
                             "Änderung durchführen?")
                  .arg(letter)
            : QStringLiteral("Achtung, der Drop-Filter von Eingang %1 wird in einen Pass-Filter geändert!\n\n"
                             "Änderung durchführen?")
                  .arg(letter);
    if (ui::MessageBox(this, text, QStringLiteral("SIP/PID-Filterkonfiguration!"), ui::MB_YESNO | ui::MB_ICONQUESTION) ==
        ui::IDYES) {
        confirmedFilter = value;
        return;
    }
    CheckRadioButton(IDC_OFF_DROP, IDC_OFF_PASS, confirmedFilter == 0 ? IDC_OFF_DROP : IDC_OFF_PASS);
}

// Puts a new entry into the combo box only; the stream record changes with the next Store. A full
// list, a cancelled prompt or a refused PID leaves the list unchanged.
void OfflineOutputPage::Add(ListKind kind) {
    struct Kind {
        int list, max;
        const char* unit;
        const char* prompt;
        bool pid;
    };
    // Indexed by ListKind, so the rows must stay in the order of that enum, where PidRemaps comes
    // before ServiceRemaps.
    const Kind kinds[] = {
        {IDC_OFF_SERVICES, 128, "IDs", "Neue Service-ID (hex):", false},
        {IDC_OFF_PIDS, 255, "PIDs", "Neue PID (hex):", true},
        {IDC_OFF_PID_REMAPS, 255, "ID-Remappings", "PID-Remapping für PID (hex):", true},
        {IDC_OFF_SERVICE_REMAPS, 128, "ID-Remappings", "SID-Remapping für Service-ID (hex):", false},
        {IDC_OFF_SECONDARY, 1, "PID", "Neue PID (hex):", true},
    };
    const Kind& k = kinds[static_cast<int>(kind)];
    ui::ComboBox& list = Combo(k.list);
    // A list limited to one entry may hold a placeholder that counts as an item, so it is full
    // only when its entry is a real one. The longer lists go by the item count alone: the service
    // list refuses the 129th entry.
    const bool full = k.max == 1 ? !IsPlaceholderList(list) && list.GetCount() >= 1 : list.GetCount() >= k.max;
    if (full) {
        ui::MessageBox(this, QStringLiteral("Max. %1 %2 möglich!").arg(k.max).arg(QString::fromUtf8(k.unit)),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        if (kind != ListKind::Secondary) list.ShowDropDown(true);
        return;
    }
    uint16_t first = 0;
    if (!PromptHexId(this, QString::fromUtf8(k.prompt), first)) return;
    if (k.pid && RefusePid(this, first)) return;
    QString text = Hex4(first);
    // A remap needs a second prompt for the target value. Source 0x0100 and target 0x0200 become
    // one entry holding both, in the form ReadPairs expects.
    if (kind == ListKind::PidRemaps || kind == ListKind::ServiceRemaps) {
        const QString second = kind == ListKind::ServiceRemaps ? QStringLiteral("Neue Service-ID für SID (0x%1):")
                               : sheet_.IsRouter()            ? QStringLiteral("Neue PID-Wert für PID (0x%1):")
                                                              : QStringLiteral("Neuen PID-Wert für PID (0x%1):");
        uint16_t value = 0;
        if (!PromptHexId(this, second.arg(Hex4(first)), value)) return;
        if (kind == ListKind::PidRemaps && RefusePid(this, value)) return;
        text = PairText({first, value});
    }
    AddListEntry(list, text);
}

// --- Sheet --------------------------------------------------------------------------------

namespace {

ui::DialogTemplate SheetTemplate() {
    return OuterPageTemplate(IDD_ROUTER_OFFLINE, QStringLiteral("Offline-Routing"), 450, 280);
}

}  // namespace

// All four pages are created whatever the card has, so the other methods can index pages_ by
// output number and select with InSheet. The sheet owns them; SetOutputPages receives plain
// pointers.
OfflineRoutingSheet::OfflineRoutingSheet(bool router)
    : PerOutputSheet(ui::RegisterTemplateOnce(IDD_ROUTER_OFFLINE, &SheetTemplate), router) {
    for (int o = 0; o < 4; ++o) pages_[size_t(o)] = std::make_unique<OfflineOutputPage>(*this, o);
    SetOutputPages({pages_[0].get(), pages_[1].get(), pages_[2].get(), pages_[3].get()});
}

OfflineRoutingSheet::~OfflineRoutingSheet() = default;

bool OfflineRoutingSheet::OnInitDialog() {
    CreateInner(200);
    return cards::CardEditorPage::OnInitDialog();
}

void OfflineRoutingSheet::ShowPages() {
    for (int o = 0; o < 4; ++o)
        if (InSheet(o)) pages_[size_t(o)]->Show();
}

void OfflineRoutingSheet::StorePages() {
    for (int o = 0; o < 4; ++o)
        if (InSheet(o)) pages_[size_t(o)]->Store();
}

void OfflineRoutingSheet::Refresh() { ShowPages(); }

bool OfflineRoutingSheet::OnSetActive() {
    ReconcileOutputs();
    ShowPages();
    ActivateOutputTab();
    return ui::PropertyPage::OnSetActive();
}

// Builds a bit mask of outputs to leave out, bit o for output o. Only outputs 2 and 3 can be
// skipped: on a router when absent or bypassed, otherwise both, giving 0xC together with an output
// count of 2.
int OfflineRoutingSheet::ConflictCheck() {
    unsigned skip = 0;
    for (int o = 2; o < 4; ++o)
        if (!IsRouter() || !OutputPresent(o) || BypassCode(o) != 0) skip |= 1u << o;
    return RunRoutingConflictCheck(this, Stream(), IsRouter() ? 4 : 2, skip);
}

bool OfflineRoutingSheet::OnKillActive() {
    // Storing comes first, because the check works on the stream record and would miss edits still
    // in the combo boxes.
    StorePages();
    if (ConflictCheck() && IsRouter()) g_outputTab = ActiveOutput();
    return true;   // the check never keeps the user here
}

// Saving takes the same path as leaving the page, so it runs the conflict check too.
bool OfflineRoutingSheet::Store() { return OnKillActive(); }

// Carries out an input switch that a radio click has announced. Only the active tab is looked at,
// since its radios are the ones the user can reach.
void OfflineRoutingSheet::OnTimer(int timerId) {
    if (timerId != TiCardRefresh || !Inner().IsCreated()) return;
    TrackOutputTab();
    OfflineOutputPage& page = *pages_[size_t(ActiveOutput())];
    if (!page.inputClicked) return;
    // Cleared before the work, so a click arriving during Store, which may show a message box, is
    // kept for the next tick.
    page.inputClicked = false;
    const int radio = page.RadioInput();
    if (radio < 4 && radio != page.shownInput) {
        // Store files the boxes under the old shownInput, so that must not change until it is
        // done. Going from A to C, the lists go to input 0, shownInput becomes 2 and Show fills
        // the boxes from input 2.
        page.Store();
        page.shownInput = radio;
        page.Show();
    }
}

std::unique_ptr<cards::CardEditorPage> MakeOfflineRoutingSheet() {
    if (tr::kRouterOfflineSheet.Has(Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType)))
        return std::make_unique<Karte_Router_Offline_Sheet>();
    return std::make_unique<Karte_Quad_R_Offline_Sheet>();
}

}  // namespace routers
