/*
 * Runs the online routing pages of a card: one tab for each output, with a tickable tree of what
 * an input offers and a second tree of the stream the output will carry. Handlers on a tab only
 * set request flags; OnTimer finds the shown tab, notes the item under the pointer and lets
 * ServeRequests do the work. There, ticks become pass, blocked and remap marks in the per-output
 * input tables, from which both trees, the measured lists and the output stream are worked out.
 * The marks are loaded from the card record when the page becomes active and written back when it
 * is left or stored.
 */
#include "cards/routers/OnlineRoutingPages.h"

#include <QWidget>
#include <algorithm>

#include "cards/common/OutputTab.h"
#include "cards/common/TreeCursor.h"
#include "cards/routers/IdListHelpers.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "model/TypedIds.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/controls/CLabel.h"
#include "shell/controls/CTreeCtrlColor.h"
#include "shell/controls/TexteingabeDlg.h"

namespace routers {

namespace {

using S = CardStreamRecord;

ui::TreeItem ItemUnderMouse(CTreeCtrlColor& tree) { return cards::TreeItemUnderPointer(tree); }

// Works through hexadecimal digits: input 0 gives 10, hence "A", and input 3 gives 13, hence "D".
// It takes a zero-based index, so callers with a 1-based input subtract one first.
QString Letter(int i) { return QString::number(i + 10, 16).toUpper(); }
QString Mbps(uint32_t bits) { return QString::asprintf("%.3f", bits / 1000000.0); }
QString NameOf(const InputServiceEntry& e) { return sys::FromCp1252(e.name, sizeof e.name); }

// What an item of the pass list stands for.
enum ItemKind : intptr_t { kRootItem = 1, kServiceItem = 2, kStreamItem = 3, kPidItem = 4 };
// Packs the kind from bit 28 up, the first index into bits 10 to 27 and the second into bits 0 to
// 9. Stream 5 of service 2 becomes 0x30000805, from which FirstOf reads 2 and SecondOf 5. A second
// index of 1024 or more would run into the first. Data 0 decodes to kind 0, which is no ItemKind;
// RemapSelectedItem uses that for "no item".
intptr_t ItemData(ItemKind kind, int a, int b = 0) { return (intptr_t(kind) << 28) | (intptr_t(a) << 10) | b; }
ItemKind KindOf(intptr_t d) { return ItemKind(d >> 28); }
int FirstOf(intptr_t d) { return int((d >> 10) & 0x3FFFF); }
int SecondOf(intptr_t d) { return int(d & 0x3FF); }

// The tables keep tree items as void pointers. This and Handle convert between the two forms; a
// null pointer means that the entry has no item at present.
ui::TreeItem TreeItemOf(void* p) { return reinterpret_cast<ui::TreeItem>(p); }
void* Handle(ui::TreeItem item) { return reinterpret_cast<void*>(item); }

// The count is clamped to the size of the stream array, so that a count outside it cannot lead the
// loops below past the array.
int StreamCount(const InputServiceEntry& e) { return std::clamp(e.streamCount, 0, InputServiceEntry::kMaxStreams); }

// Output o has its identity in stream id block 4 + o, so output A uses block 4 and output D block
// 7. While the flag is set, ApplyPassListClick leaves the TS-ID and ON-ID alone instead of taking
// them from a ticked input.
bool ManualIdentity(int o) { return CardStream(g_currentUnit, g_currentSlot).U32(S::StreamId(4 + o) + S::kIdFlag) != 0; }
uint16_t OutTsId(int o) { return CardStream(g_currentUnit, g_currentSlot).U16(S::StreamId(4 + o) + S::kIdTsId); }
uint16_t OutOnId(int o) { return CardStream(g_currentUnit, g_currentSlot).U16(S::StreamId(4 + o) + S::kIdOnId); }
// Writes into the card record at once and does not wait for StoreAllOutputSelections.
void SetOutIds(int o, uint16_t ts, uint16_t on) {
    CardStreamRecord& r = CardStream(g_currentUnit, g_currentSlot);
    r.SetU16(S::StreamId(4 + o) + S::kIdTsId, ts);
    r.SetU16(S::StreamId(4 + o) + S::kIdOnId, on);
}
bool InputPresent(int i) {
    return CardStream(g_currentUnit, g_currentSlot).U16(S::InputOptionWord(i)) & kInputFrontendActive;
}

int Info(ui::Window* w, const QString& text, unsigned flags = ui::MB_OK) {
    return ui::MessageBox(w, text, QStringLiteral("Information"), flags);
}

// --- Templates ------------------------------------------------------------------------------

ui::DialogTemplate OnlineTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_ROUTER_ONLINE;
    t.caption = QStringLiteral("Online-Routing");
    t.cx = 470;
    t.cy = 300;
    t.controls = {
        {IDC_ONLINE_READ, ui::Kind::Button, QStringLiteral("Lese Streaminformationen"), 4, 8, 100, 16, 0, 0},
        {IDC_ONLINE_STATUS, ui::Kind::Label, QString(), 110, 12, 150, 10, 0, 0},
        {IDC_ONLINE_NEWS, ui::Kind::Label, QString(), 270, 12, 190, 10, 0, 0},
    };
    return t;
}

ui::DialogTemplate OutputTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_ROUTER_ONLINE_OUTPUT;
    t.caption = QStringLiteral("Ausgang");
    t.cx = 460;
    t.cy = 250;
    // The radio buttons of the inputs and of the two views each form a group that begins at its
    // S_GROUP entry. The four inputs must keep consecutive ids from IDC_OUT_INPUT_A, because the
    // page converts between id and input by adding and subtracting. The conflict, rate and
    // overflow controls start hidden and are shown only when there is something to report.
    t.controls = {
        {-1, ui::Kind::Label, QStringLiteral("Eingang:"), 4, 6, 30, 10, 0, 0},
        {IDC_OUT_INPUT_A, ui::Kind::Radio, QStringLiteral("A"), 36, 4, 22, 12, ui::S_GROUP, 0},
        {IDC_OUT_INPUT_A + 1, ui::Kind::Radio, QStringLiteral("B"), 60, 4, 22, 12, 0, 0},
        {IDC_OUT_INPUT_A + 2, ui::Kind::Radio, QStringLiteral("C"), 84, 4, 22, 12, 0, 0},
        {IDC_OUT_INPUT_A + 3, ui::Kind::Radio, QStringLiteral("D"), 108, 4, 22, 12, 0, 0},
        {-1, ui::Kind::GroupBox, QStringLiteral("Pass-List des selektierten Eingangs"), 4, 18, 220, 190, 0, 0},
        {IDC_OUT_PASS_TREE, ui::Kind::Tree, QString(), 8, 28, 212, 176, ui::S_CHECKBOXES, 0},
        {-1, ui::Kind::GroupBox, QStringLiteral("Ausgangsstrom"), 230, 18, 146, 190, 0, 0},
        {IDC_OUT_STREAM_TREE, ui::Kind::Tree, QString(), 234, 28, 138, 176, 0, 0},
        {IDC_OUT_SERVICE_VIEW, ui::Kind::Radio, QStringLiteral("Serviceansicht"), 8, 212, 70, 12, ui::S_GROUP, 0},
        {IDC_OUT_PID_VIEW, ui::Kind::Radio, QStringLiteral("PID-Ansicht"), 80, 212, 60, 12, 0, 0},
        {IDC_OUT_REMAP, ui::Kind::Button, QStringLiteral("Remapping"), 150, 211, 70, 14, 0, 0},
        {IDC_OUT_MEASURE, ui::Kind::CheckBox, QStringLiteral("Datenratenmessung"), 234, 212, 90, 12, 0, 0},
        {IDC_OUT_CONFLICT, ui::Kind::Label, QStringLiteral(">>> PID-Konflikt! <<<"), 380, 24, 78, 33, ui::S_HIDDEN, 0},
        {IDC_OUT_RESOLVE, ui::Kind::Button, QStringLiteral("SID/PID-Konflikt auflösen!"), 380, 60, 78, 14, ui::S_HIDDEN, 0},
        {IDC_OUT_PERMITTED, ui::Kind::Label, QStringLiteral("Zulässig:"), 380, 78, 78, 24, ui::S_HIDDEN, 0},
        {IDC_OUT_RESERVE, ui::Kind::Label, QStringLiteral("Reserve: < *.* MBps"), 380, 106, 78, 22, ui::S_HIDDEN, 0},
        {IDC_OUT_OVERFLOW, ui::Kind::Label, QStringLiteral(">>> Overflow! <<<"), 380, 132, 78, 12, ui::S_HIDDEN, 0},
    };
    return t;
}

// Returns the id after registering the template, so that the call can stand in a constructor's
// initializer list and the template is known before the base class receives the id.
int OnlineResource() {
    ui::RegisterTemplateOnce(IDD_ROUTER_ONLINE, &OnlineTemplate);
    return IDD_ROUTER_ONLINE;
}
int OutputResource() {
    ui::RegisterTemplateOnce(IDD_ROUTER_ONLINE_OUTPUT, &OutputTemplate);
    return IDD_ROUTER_ONLINE_OUTPUT;
}

}  // namespace

// --- Output tab -----------------------------------------------------------------------------

OutputRoutingPage::OutputRoutingPage(int output) : ui::PropertyPage(OutputResource()), output_(output) {
    // The handlers only note the choice and raise a flag. Trees are rebuilt later from
    // ServeRequests, outside the control's own notification, and several clicks before the next
    // tick cost one rebuild.
    for (int k = 0; k < 4; ++k)
        On(IDC_OUT_INPUT_A + k, ui::Notify::Clicked, [this, k] {
            selectedInput = k;
            rebuildRequest = 1;
        });
    On(IDC_OUT_SERVICE_VIEW, ui::Notify::Clicked, [this] {
        serviceView = 1;
        viewRadio = 0;
        rebuildRequest = 1;
    });
    On(IDC_OUT_PID_VIEW, ui::Notify::Clicked, [this] {
        // Must be tested before serviceView is overwritten. Only a real change from the service
        // view asks for the remaps to be copied from the PID entries to the streams; a click on
        // the view already shown just rebuilds.
        if (serviceView) pidViewRequest = 1;
        serviceView = 0;
        viewRadio = 1;
        rebuildRequest = 1;
    });
    On(IDC_OUT_PASS_TREE, ui::Notify::Clicked, [this] {
        // A click on an item's check box selects the item too, which the tree does not do
        // by itself: the click rules and "Remapping" work on the selected item.
        if (const ui::TreeItem item = cards::TreeItemUnderPointer(PassTree())) PassTree().SelectItem(item);
        changeRequest = 1;
    });
    // Shares the flag with the click handler above, so a click that raises both notifications is
    // still worked off in a single pass.
    On(IDC_OUT_PASS_TREE, ui::Notify::CheckChange, [this] { changeRequest = 1; });
    // A double click means the item under the pointer. The button needs the selected item instead,
    // since the pointer is then on the button.
    On(IDC_OUT_PASS_TREE, ui::Notify::DblClick, [this] { remapRequest = kRemapPointed; });
    On(IDC_OUT_REMAP, ui::Notify::Clicked, [this] { remapRequest = kRemapSelected; });
    On(IDC_OUT_MEASURE, ui::Notify::Clicked, [this] { measureRequest = 1; });
}

// The cast relies on OnInitDialog having attached the coloured tree, so the code below tests
// IsPageCreated before it reaches for a tree. The same holds for StreamTree and LabelOf.
CTreeCtrlColor& OutputRoutingPage::PassTree() const { return static_cast<CTreeCtrlColor&>(Tree(IDC_OUT_PASS_TREE)); }
CTreeCtrlColor& OutputRoutingPage::StreamTree() const { return static_cast<CTreeCtrlColor&>(Tree(IDC_OUT_STREAM_TREE)); }
CLabel& OutputRoutingPage::LabelOf(int id) const { return static_cast<CLabel&>(Get<ui::Label>(id)); }

bool OutputRoutingPage::OnInitDialog() {
    // The controls are attached first, because LabelOf further down casts to the attached class.
    CTreeCtrlColor::Attach(*this, IDC_OUT_STREAM_TREE);
    CTreeCtrlColor::Attach(*this, IDC_OUT_PASS_TREE);
    for (int id : {IDC_OUT_PERMITTED, IDC_OUT_OVERFLOW, IDC_OUT_RESERVE, IDC_OUT_CONFLICT}) CLabel::Attach(*this, id);
    // Requests left from an earlier window of this page are dropped; they would otherwise be
    // served against trees that are still empty.
    rebuildRequest = changeRequest = remapRequest = measureRequest = pidViewRequest = 0;
    serviceView = 1;
    viewRadio = 0;
    LabelOf(IDC_OUT_PERMITTED).SetBold(true);
    LabelOf(IDC_OUT_CONFLICT).SetText(QStringLiteral(">>> PID-Konflikt! <<<"));
    LabelOf(IDC_OUT_CONFLICT).SetBold(true);
    LabelOf(IDC_OUT_CONFLICT).Show(false);
    LabelOf(IDC_OUT_CONFLICT).SetTextColor(QColor(255, 0, 0));
    LabelOf(IDC_OUT_OVERFLOW).SetBold(true);
    LabelOf(IDC_OUT_OVERFLOW).SetTextColor(QColor(255, 0, 0));
    LabelOf(IDC_OUT_RESERVE).SetBold(true);
    ShowItem(IDC_OUT_RESOLVE, false);
    return ui::PropertyPage::OnInitDialog();
}

bool OutputRoutingPage::OnSetActive() {
    // The chosen input is kept while it is present. Otherwise the loop runs from D down to A so
    // that the lowest present input is the last one assigned: with B and D present it sets 3, then
    // 1. With no input present the choice is 0 and the four buttons are disabled.
    if (selectedInput < 0 || selectedInput > 3 || !InputPresent(selectedInput)) {
        selectedInput = 0;
        for (int i = 3; i >= 0; --i)
            if (InputPresent(i)) selectedInput = i;
    }
    for (int i = 0; i < 4; ++i) EnableItem(IDC_OUT_INPUT_A + i, InputPresent(i));
    return ui::PropertyPage::OnSetActive();
}

void OutputRoutingPage::DoDataExchange(bool save) {
    if (save) {
        const int r = GetCheckedRadioButton(IDC_OUT_INPUT_A, IDC_OUT_INPUT_A + 3);
        // With no button checked the result is 0 and the former input stays; subtracting from 0
        // would give a meaningless index.
        if (r) selectedInput = r - IDC_OUT_INPUT_A;
        viewRadio = GetCheckedRadioButton(IDC_OUT_SERVICE_VIEW, IDC_OUT_PID_VIEW) == IDC_OUT_PID_VIEW ? 1 : 0;
        measureBox = IsButtonChecked(IDC_OUT_MEASURE);
    } else {
        if (selectedInput >= 0) CheckRadioButton(IDC_OUT_INPUT_A, IDC_OUT_INPUT_A + 3, IDC_OUT_INPUT_A + selectedInput);
        CheckRadioButton(IDC_OUT_SERVICE_VIEW, IDC_OUT_PID_VIEW, viewRadio ? IDC_OUT_PID_VIEW : IDC_OUT_SERVICE_VIEW);
        CheckButton(IDC_OUT_MEASURE, measureBox);
    }
}

// --- Online page ------------------------------------------------------------------------------

OnlineRouting::OnlineRouting(Family family)
    : OnlineRoutingPage(OnlineResource(), family == Family::Router),
      family_(family),
      engine_(family == Family::Router ? RouterOnlineFamily() : FourChannelOnlineFamily(), *this) {
    // Four pages are made for both families, although only OutputCount of them are used as tabs in
    // the smaller one. The loops over outputs_ and the call of SetOutputPages use the four
    // pointers without testing them.
    for (int o = 0; o < 4; ++o) {
        if (IsRouter())
            outputs_[size_t(o)] = std::make_unique<Karte_Router_Online_Routing>(o);
        else
            outputs_[size_t(o)] = std::make_unique<Karte_Quad_R_Online_Page>(o);
    }
    On(IDC_ONLINE_READ, ui::Notify::Clicked, [this] { ReadStreamInfo(); });
}

OnlineRouting::~OnlineRouting() = default;

// Message boxes and prompts belong to the editor window when there is one, otherwise to this page.
ui::Window* OnlineRouting::EngineOwner() { return Editor() ? static_cast<ui::Window*>(Editor()) : this; }

int OnlineRouting::OutputCount() const { return IsRouter() ? 4 : 2; }

bool OnlineRouting::OnInitDialog() {
    CardEditorPage::OnInitDialog();
    engine_.Reset();
    active_ = 0;
    // The pages are made in the constructor and not with the window, so the input chosen earlier
    // is set back here.
    for (auto& p : outputs_) p->selectedInput = 0;
    SetOutputPages({outputs_[0].get(), outputs_[1].get(), outputs_[2].get(), outputs_[3].get()});
    CreateInner(200);
    CLabel& news = CLabel::Attach(*this, IDC_ONLINE_NEWS);
    // The text is set once and the label hidden; ShowNewsLabel later only switches its visibility.
    news.SetText(QStringLiteral("Es liegen neue Serviceinformationen vor!"));
    news.SetBold(true);
    news.SetTextColor(QColor(255, 0, 0));
    news.Show(false);
    return true;
}

bool OnlineRouting::OnSetActive() {
    // The order matters: the marks must be in the tables before the pass trees are built from
    // them, and the active output must be known before its stream tree is built. Stream trees of
    // the other tabs are left as they are, because OnTimer asks for a rebuild when the tab
    // changes.
    ReconcileOutputs();
    LoadAllOutputSelections();
    RebuildPassListTrees();
    ActivateOutputTab();
    active_ = ActiveOutput();
    // Each activation allows the warning about doubled SI/PSI tables once more for each output.
    for (auto& p : outputs_) p->warningArmed = 1;
    if (outputs_[size_t(active_)]->IsPageCreated()) BuildOutputStreamTree(*outputs_[size_t(active_)], true);
    // New service information can only be told from old after a read, so the check stays off until
    // one was done.
    if (engine_.readDone) engine_.newsArmed = true;
    return OnlineRoutingPage::OnSetActive();
}

bool OnlineRouting::OnKillActive() {
    // The check for news is switched off before the marks are stored and the page is left;
    // OnSetActive arms it again.
    engine_.newsArmed = false;
    StoreAllOutputSelections();
    if (IsRouter()) g_outputTab = active_;
    return OnlineRoutingPage::OnKillActive();
}

// Reports success even if some marks did not fit their filter block. The user has then been told
// by StoreAllOutputSelections, and what did fit is stored.
bool OnlineRouting::Store() {
    StoreAllOutputSelections();
    return true;
}

// Base class and engine each keep the allowance, so both must be given it.
void OnlineRouting::SetSettleAllowance(uint32_t ms) {
    OnlineRoutingPage::SetSettleAllowance(ms);
    engine_.settleAllowanceMs = ms;
}

void OnlineRouting::StopRateMeasurement() {
    OnlineRoutingPage::StopRateMeasurement();
    // The card restarts: the measurement is over and its box no longer
    // ticked, so that the next tick does not start it again.
    for (auto& page : outputs_) {
        page->measureBox = 0;
        page->measureRequest = 0;
        if (page->IsPageCreated()) page->CheckButton(IDC_OUT_MEASURE, 0);
    }
    engine_.measurementOn = false;
    if (IsCreated()) engine_.StopMeasurement();
}

void OnlineRouting::DisarmNewsCheck() {
    OnlineRoutingPage::DisarmNewsCheck();
    engine_.newsArmed = false;
}

void OnlineRouting::ShowNewsLabel(bool on) { ShowItem(IDC_ONLINE_NEWS, on); }

void OnlineRouting::SetStatusText(const QString& text) {
    SetItemText(IDC_ONLINE_STATUS, text);
    // Qt's repaint draws at once, whereas update would wait for the event loop. The status
    // therefore shows even while the caller goes on working without returning to the loop.
    if (Widget()) Widget()->repaint();
}

void OnlineRouting::RatesChanged(bool valid) {
    // Refreshes texts without rebuilding, so the user's selection and expanded items stay. A page
    // whose tree shows another input than the selected one is skipped inside BuildPassListTree.
    for (int o = 0; o < OutputCount(); ++o)
        if (TabShown(o) && outputs_[size_t(o)]->IsPageCreated()) BuildPassListTree(*outputs_[size_t(o)], false);
    if (valid) {
        // The PID entries take the marks of the streams for the four inputs before the output
        // stream is worked out from both tables. Only the active output is brought up to date
        // here; another tab follows when it is shown.
        SyncPidTableWithServices(1, ServiceSet(active_), PidSet(active_), -1);
        if (outputs_[size_t(active_)]->IsPageCreated()) BuildOutputStreamTree(*outputs_[size_t(active_)], false);
        return;
    }
    // Without rates no output shows one, the tabs behind the shown one too:
    // the output streams and their rate labels as much as the pass lists.
    for (int o = 0; o < OutputCount(); ++o)
        if (TabShown(o) && outputs_[size_t(o)]->IsPageCreated()) BuildOutputStreamTree(*outputs_[size_t(o)], true);
}

// --- Selections -----------------------------------------------------------------------------

void OnlineRouting::StoreAllOutputSelections() {
    // Collects the result over the outputs, so that the user gets one message at the end and not
    // one for each output.
    bool fitted = true;
    const int unit = g_currentUnit, slot = g_currentSlot;
    for (int o = 0; o < 4; ++o) {
        if (IsRouter() && o >= 2) {
            const bool has = o == 2 ? HasOutputC(unit, slot) : HasOutputD(unit, slot);
            // A router card without this output must not keep filters for it, so the four kinds of
            // block are cleared for each of its inputs.
            if (!has) {
                CardStreamRecord& r = CardStream(unit, slot);
                for (int i = 0; i < 4; ++i) {
                    ServiceFilterOf(r, o, i).Clear();
                    ServiceRemapOf(r, o, i).Clear();
                    PidFilterOf(r, o, i).Clear();
                    PidRemapOf(r, o, i).Clear();
                }
                continue;
            }
            // For a hidden tab or a bypassed output C or D the filter blocks stay as they are. In
            // particular, the marks that BuildPassListTree sets for a bypass are not written over
            // the stored selection.
            if (!TabShown(o) || BypassInput(o)) continue;
        }
        // The store call stands left of the && on purpose. With fitted in front, one output that
        // did not fit would keep the later outputs from being stored at all.
        fitted = StoreOutputSelection(o, ServiceSet(o), PidSet(o)) && fitted;
    }
    if (!fitted)
        ui::MessageBox(EngineOwner(),
                       QStringLiteral("Die Auswahl passt nicht vollständig in die Filter der Karte!\n\n"
                                      "Nicht übernommene Services, PIDs oder Remappings sind nicht gespeichert."),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
}

void OnlineRouting::LoadAllOutputSelections() {
    const int unit = g_currentUnit, slot = g_currentSlot;
    for (int o = 0; o < 4; ++o) {
        if (o == 2 && !HasOutputC(unit, slot)) continue;
        if (o == 3 && !HasOutputD(unit, slot)) continue;
        LoadOutputSelection(o, ServiceSet(o), PidSet(o));
    }
}

void OnlineRouting::UpdateMeasuredPidLists() {
    // The lists depend on the active output, the input selected on its tab and the pass marks.
    // ServeRequests therefore calls this after each change of one of them and before a measurement
    // starts.
    OutputRoutingPage& page = *outputs_[size_t(active_)];
    std::array<std::vector<uint16_t>, 4> lists;
    for (int i = 0; i < 4; ++i)
        lists[size_t(i)] = MeasuredPidList(active_, i, page.selectedInput, ServiceSet(active_)[i], PidSet(active_)[i]);
    engine_.SetMeasuredLists(lists);
}

// --- Pass list ------------------------------------------------------------------------------

bool OnlineRouting::PidDimmed(int o, uint16_t pid) const { return IsHandledSiPid(o, pid); }

// Brings text, tick and style of one stream into line with its marks. Without an item it does
// nothing, which callers rely on: in the PID view the streams have no items, yet RemapSelectedItem
// still passes them here.
void OnlineRouting::RefreshStreamText(OutputRoutingPage& page, InputServiceTable&, InputServiceEntry& e,
                                      StreamEntry& s, bool) {
    CTreeCtrlColor& tree = page.PassTree();
    const ui::TreeItem item = TreeItemOf(s.treeItem);
    if (!item) return;
    tree.SetItemText(item, FormatPidDescription(s.streamType, s.pid, s.remapped, s.newPid, engine_.ratesValid,
                                                s.rate / 1000000.0, s.caSystemId, s.language));
    // A stream can be passed and yet blocked by the CAT configuration; it then shows without a
    // tick. ApplyPassListClick compares the tick with this same expression.
    const bool on = s.passed && !s.blocked;
    tree.SetCheck(item, on);
    SetTreeItemStyle(tree, item, on, s.isNew, 0, 0, 0);
    (void)e;
}

void OnlineRouting::RefreshServiceText(OutputRoutingPage& page, InputServiceTable&, InputServiceEntry& e) {
    CTreeCtrlColor& tree = page.PassTree();
    const ui::TreeItem item = TreeItemOf(e.treeItem);
    if (!item) return;
    const QString rate = engine_.ratesValid ? QStringLiteral(" - %1 Mbps").arg(Mbps(e.serviceRate)) : QString();
    // The arg call with several strings replaces the places in one step, so a service name that
    // itself contains "%1" is left as it is. With rates the plain form reads like "0x0065 - 3.200
    // Mbps - Name"; without them the rate part is empty.
    QString text = e.idRemapped ? QStringLiteral("0x%1 ==> 0x%2%3 - %4").arg(Hex4(e.serviceId), Hex4(e.newServiceId), rate, NameOf(e))
                                : QStringLiteral("0x%1%2 - %3").arg(Hex4(e.serviceId), rate, NameOf(e));
    tree.SetItemText(item, text);
    tree.SetCheck(item, e.passed != 0);
    bool alternate = false;
    for (int j = 0; j < StreamCount(e); ++j) {
        const StreamEntry& s = e.streams[j];
        // True when the service's single tick does not tell the whole story: a passed service with
        // one dropped or blocked stream, a dropped service with one passed stream, or a remapped
        // stream.
        alternate = alternate || (s.passed && !s.blocked) != (e.passed != 0) || s.remapped;
    }
    SetTreeItemStyle(tree, item, e.passed, e.newStreams, 0, alternate, 0);
}

void OnlineRouting::RefreshPidText(OutputRoutingPage& page, InputServiceTable& t, StreamEntry& p) {
    CTreeCtrlColor& tree = page.PassTree();
    const ui::TreeItem item = TreeItemOf(p.treeItem);
    if (!item) return;
    QString suffix;
    uint16_t ca = 0;
    // The ECM type is tested first, then the input's EMM list. The fixed table names are used only
    // for PIDs that are neither.
    if (p.streamType == kStreamTypeEcm) suffix = QStringLiteral(" - ECM (CAS_ID 0x%1").arg(Hex4(p.caSystemId));
    else if (IsEmmPid(t, p.pid, &ca)) suffix = QStringLiteral(" - EMM (CAS_ID 0x%1").arg(Hex4(ca));
    else
        switch (p.pid) {
        case 0x0000: suffix = QStringLiteral(" - PAT"); break;
        case 0x0001: suffix = QStringLiteral(" - CAT"); break;
        case 0x0010: suffix = QStringLiteral(" - NIT"); break;
        case 0x0011: suffix = QStringLiteral(" - SDT"); break;
        case 0x0012: suffix = QStringLiteral(" - EIT"); break;
        case 0x0014: suffix = QStringLiteral(" - TDT"); break;
        default: break;
        }
    const bool rates = engine_.ratesValid;
    QString text;
    if (p.remapped)
        text = rates ? QStringLiteral("PID (0x%1%2 - %3 Mbps ==> 0x%4)").arg(Hex4(p.pid), suffix, Mbps(p.rate), Hex4(p.newPid))
                     : QStringLiteral("PID (0x%1%2 ==> 0x%3)").arg(Hex4(p.pid), suffix, Hex4(p.newPid));
    else
        text = rates ? QStringLiteral("PID (0x%1 - %2 Mbps%3)").arg(Hex4(p.pid), Mbps(p.rate), suffix)
                     : QStringLiteral("PID (0x%1%2)").arg(Hex4(p.pid), suffix);
    tree.SetItemText(item, text);
    // Unlike a stream, a PID with a remap counts as ticked even if its pass mark is off.
    // ApplyPassListClick uses the same expression for the former state; if the two differed, an
    // untouched item would look like one just clicked.
    const bool on = (p.passed && !p.blocked) || p.remapped;
    tree.SetCheck(item, on);
    SetTreeItemStyle(tree, item, on, p.isNew, PidDimmed(page.Output(), p.pid), 0, 0);
}

// With rebuild the tree is emptied and its items are made anew. Without it the existing items only
// get new texts, ticks and styles. Both ways also settle marks that follow from others: bypass,
// ECMs and EMMs. The marks are thus changed by a mere refresh too.
void OnlineRouting::BuildPassListTree(OutputRoutingPage& page, bool rebuild) {
    if (!page.IsPageCreated()) return;
    const int o = page.Output();
    CTreeCtrlColor& tree = page.PassTree();
    const int i = std::clamp(page.selectedInput, 0, 3);
    const int bypass = BypassInput(o);
    if (rebuild) {
        tree.DeleteAllItems();
        // Set before the early returns below, so that a tree left empty is not taken for one
        // showing an input.
        page.treeInput = -1;
    } else if (page.treeInput != i) {
        return;   // the items of another input are gone; a rebuild is due
    }
    InputServiceTable& t = ServiceSet(o)[i];
    InputPidTable& p = PidSet(o)[i];
    // BypassInput counts from 1 and i from 0: with bypass 3 only input index 2 gets a list, and
    // the tree stays empty for the others.
    if (!t.filled || (bypass && bypass - 1 != i) || (!rebuild && !t.rootItem)) return;
    if (bypass) {
        // A bypassed output carries the input unchanged.
        t.rootPassed = 1;
        for (int s = 0; s < ServiceCountOf(t); ++s) {
            t.services[s].passed = 1;
            t.services[s].idRemapped = 0;
            for (int j = 0; j < StreamCount(t.services[s]); ++j) {
                t.services[s].streams[j].passed = 1;
                t.services[s].streams[j].remapped = 0;
            }
        }
        for (int k = 0; k < PidCountOf(p); ++k) {
            p.entries[k].passed = 1;
            p.entries[k].remapped = 0;
        }
    }
    if (rebuild) {
        // Items of the other view are gone with the tree.
        for (int s = 0; s < ServiceCountOf(t); ++s) {
            t.services[s].treeItem = nullptr;
            for (int j = 0; j < StreamCount(t.services[s]); ++j) t.services[s].streams[j].treeItem = nullptr;
        }
        // Pointers to deleted items must go in both tables, whichever view is built. The refresh
        // functions take a non-null pointer as an item they may write to.
        for (int k = 0; k < PidCountOf(p); ++k) p.entries[k].treeItem = nullptr;
        t.rootItem = Handle(tree.InsertItem(QString()));
        page.treeInput = i;
        tree.SetItemData(TreeItemOf(t.rootItem), ItemData(kRootItem, i));
    }
    const ui::TreeItem root = TreeItemOf(t.rootItem);
    tree.SetItemText(root, engine_.ratesValid ? QStringLiteral("TS-ID:0x%1   ON-ID:0x%2 - %3 Mbps").arg(Hex4(t.tsId), Hex4(t.onId), Mbps(t.totalRate))
                                              : QStringLiteral("TS-ID:0x%1   ON-ID:0x%2").arg(Hex4(t.tsId), Hex4(t.onId)));
    tree.SetCheck(root, t.rootPassed != 0);
    // The root is dimmed in the PID view because it cannot be switched there; ApplyPassListClick
    // puts its tick back.
    SetTreeItemStyle(tree, root, t.rootPassed, t.rootNew, page.serviceView ? 0 : 1, 0, 0);

    // ECMs of passed services pass.
    for (int k = 0; k < PidCountOf(p); ++k)
        for (int s = 0; s < ServiceCountOf(t); ++s) {
            const InputServiceEntry& e = t.services[s];
            if (!e.passed) continue;
            for (int j = 0; j < StreamCount(e); ++j)
                if (e.streams[j].streamType == kStreamTypeEcm && e.streams[j].pid == p.entries[k].pid) {
                    p.entries[k].passed = 1;
                    // The block is lifted here only for the moment. In the PID view it is worked
                    // out again for entries of the ECM type, after the marks of the streams have
                    // been taken over.
                    p.entries[k].blocked = 0;
                }
        }

    if (page.serviceView) {
        for (int s = 0; s < ServiceCountOf(t); ++s) {
            InputServiceEntry& e = t.services[s];
            if (rebuild) {
                e.treeItem = Handle(tree.InsertItem(QString(), root));
                tree.SetItemData(TreeItemOf(e.treeItem), ItemData(kServiceItem, s));
            }
            for (int j = 0; j < StreamCount(e); ++j) {
                StreamEntry& st = e.streams[j];
                if (rebuild) {
                    st.treeItem = Handle(tree.InsertItem(QString(), TreeItemOf(e.treeItem)));
                    tree.SetItemData(TreeItemOf(st.treeItem), ItemData(kStreamItem, s, j));
                }
                // Must come before the refresh, since the tick of the stream depends on the
                // blocked mark.
                if (e.passed && st.streamType == kStreamTypeEcm) st.blocked = IsBlockedByCatConfig(o, i, st);
                RefreshStreamText(page, t, e, st);
            }
            // The service comes after its streams, because its style is derived from their marks,
            // which may just have changed.
            RefreshServiceText(page, t, e);
        }
    } else {
        // The PID entries take over the streams' marks first, so that a choice made in the service
        // view shows here.
        SyncPidTableWithServices(1, ServiceSet(o), PidSet(o), i);
        const bool catAuto = CatMode(o) == 0;
        const bool hasEcm = PassedServiceHasEcm(t);
        for (int k = 0; k < PidCountOf(p); ++k) {
            StreamEntry& entry = p.entries[k];
            // The null PID gets no item. Its treeItem stays null, and ApplyPassListClick passes
            // over it.
            if (entry.pid == kNullPid) continue;
            if (rebuild) {
                entry.treeItem = Handle(tree.InsertItem(QString(), root));
                tree.SetItemData(TreeItemOf(entry.treeItem), ItemData(kPidItem, k));
            }
            if (entry.streamType == kStreamTypeEcm) entry.blocked = IsBlockedByCatConfig(o, i, entry);
            uint16_t ca = 0;
            // In CAT mode "auto" the user does not choose EMMs: they pass when a passed service of
            // this input carries an ECM, and are blocked if the configuration does not pass their
            // CA system. Without such a service they are dropped, and the blocked mark is cleared
            // because it has no meaning then.
            if (catAuto && IsEmmPid(t, entry.pid, &ca)) {
                entry.caSystemId = ca;
                entry.blocked = 0;
                entry.passed = hasEcm ? 1 : 0;
                if (hasEcm) entry.blocked = IsBlockedByCatConfig(o, i, entry);
            }
            RefreshPidText(page, t, entry);
        }
    }
    if (rebuild) {
        tree.Expand(root);
        // Asks for a pass of ApplyPassListClick over the new items, which settles the marks that
        // depend on the SI configuration. ServeRequests tests this flag right after a rebuild, so
        // it happens in the same tick.
        page.changeRequest = 1;
    }
}

void OnlineRouting::RebuildPassListTrees() {
    for (int o = 0; o < OutputCount(); ++o)
        if (TabShown(o)) BuildPassListTree(*outputs_[size_t(o)], true);
}

// Is not told which item was clicked. It compares the ticks in the tree with the marks in the
// tables and treats a difference as the change. It therefore also runs without a click, after a
// rebuild or a remap, and then only settles dependent marks. At the end marks and ticks agree
// again.
void OnlineRouting::ApplyPassListClick(OutputRoutingPage& page) {
    if (!page.IsPageCreated()) return;
    const int o = page.Output();
    CTreeCtrlColor& tree = page.PassTree();
    const int sel = std::clamp(page.selectedInput, 0, 3);
    InputServiceTable* set = ServiceSet(o);
    InputServiceTable& t = set[sel];
    InputPidTable& p = PidSet(o)[sel];
    // The tree must show the selected input. Otherwise the ticks of one input would be written
    // into the marks of another.
    if (!t.filled || !t.rootItem || page.treeInput != sel) return;
    if (BypassInput(o)) {
        // Nothing changes on a bypassed output: the item is ticked again.
        if (const ui::TreeItem item = tree.GetSelectedItem()) tree.SetCheck(item, true);
        BuildPassListTree(page, false);
        return;
    }
    const bool manual = ManualIdentity(o);
    // Uses the root marks from before this change, as the new tick is read only below. Each passed
    // input overwrites the ids of the one before it: with A and C passed, those of C remain.
    if (!manual)
        for (int i = 0; i < 4; ++i)
            if (set[i].rootItem && set[i].rootPassed) SetOutIds(o, set[i].tsId, set[i].onId);

    const ui::TreeItem root = TreeItemOf(t.rootItem);
    bool rootToggle = false;
    if (page.serviceView) {
        const bool check = tree.GetCheck(root);
        if (check && !manual && check != (t.rootPassed != 0)) {
            bool otherTicked = false;
            for (int i = 0; i < 4; ++i) otherTicked = otherTicked || (i != sel && set[i].rootItem && set[i].rootPassed);
            const bool differs = OutTsId(o) != t.tsId || OutOnId(o) != t.onId;
            // The question comes only if the output already has an ON-ID, another input is passed
            // and the ids differ. In the remaining cases the ids of the newly ticked input are
            // taken without asking, as for the first input ticked. The root must also be the
            // selected item, so the question follows a click on the root itself.
            if (OutOnId(o) != 0 && otherTicked && differs) {
                if (tree.GetSelectedItem() == root &&
                    Info(EngineOwner(), QStringLiteral("Möchten Sie die TS-ID und ON-ID von diesem Eingang übernehmen?"),
                         ui::MB_YESNO) == ui::IDYES)
                    SetOutIds(o, t.tsId, t.onId);
            } else {
                SetOutIds(o, t.tsId, t.onId);
            }
        }
        // A change at the root overrides everything below it: services and streams take its mark,
        // and their own ticks are not read for the decision.
        if (check != (t.rootPassed != 0)) {
            t.rootPassed = check;
            rootToggle = true;
        }
        for (int s = 0; s < ServiceCountOf(t); ++s) {
            InputServiceEntry& e = t.services[s];
            bool serviceToggle = false;
            if (rootToggle) {
                serviceToggle = (e.passed != 0) != (t.rootPassed != 0);
                e.passed = t.rootPassed;
            } else {
                const bool c = e.treeItem ? tree.GetCheck(TreeItemOf(e.treeItem)) : e.passed != 0;
                if (e.passed && !c) {
                    // Unticking a service clears the remaps of its streams further down in either
                    // case. The answer decides about the PID entries: if they keep theirs, ticking
                    // the service again brings the remap back to the streams.
                    bool remapped = false;
                    for (int j = 0; j < StreamCount(e); ++j) remapped = remapped || e.streams[j].remapped;
                    if (remapped &&
                        ui::MessageBox(EngineOwner(), QStringLiteral("Für diesen Service gesetzte PID-Remappings löschen?"),
                                       QStringLiteral("PID-Remapping"), ui::MB_YESNO) == ui::IDYES)
                        for (int j = 0; j < StreamCount(e); ++j)
                            if (e.streams[j].remapped)
                                for (int k = 0; k < PidCountOf(p); ++k)
                                    if (p.entries[k].pid == e.streams[j].pid) p.entries[k].remapped = 0;
                }
                serviceToggle = c != (e.passed != 0);
                e.passed = c;
            }
            if (!e.passed) e.idRemapped = 0;
            for (int j = 0; j < StreamCount(e); ++j) {
                StreamEntry& st = e.streams[j];
                const bool c = st.treeItem ? tree.GetCheck(TreeItemOf(st.treeItem)) : (st.passed && !st.blocked);
                // The order of the cases decides. After a change of the root or the service, and
                // for type 243, the stream follows the service. Otherwise a dropped PMT is put
                // back, and the tick of an ECM in a passed service is ignored with a message. What
                // is left takes its own tick, so single streams may also pass without their
                // service.
                if (st.streamType == 243 || rootToggle || serviceToggle) {
                    st.passed = e.passed;
                } else if (st.streamType == kStreamTypePmt && e.passed && !c) {
                    Info(EngineOwner(), QStringLiteral("Die PMT eines Services kann nicht gedropt werden!"));
                    st.passed = 1;
                } else if (st.streamType == kStreamTypeEcm && e.passed) {
                    if (c != (st.passed && !st.blocked))
                        Info(EngineOwner(), QStringLiteral("Die ECM-PID eines Services kann nicht manuell gepasst oder "
                                                           "gedropt werden!\n\nBitte benutzen Sie hierfür die CAT-Konfiguration!"));
                } else {
                    st.passed = c;
                }
                // Done after the cases above whatever they decided: an ECM of a passed service has
                // its pass mark on, and only the CAT configuration can hold it back.
                if (st.streamType == kStreamTypeEcm && e.passed) {
                    st.passed = 1;
                    st.blocked = IsBlockedByCatConfig(o, sel, st);
                }
                if (!st.passed) {
                    st.remapped = 0;
                } else {
                    // The PID entry holds the remap for the PID. A stream that passes picks it up
                    // from there, and one that is dropped loses its own copy.
                    for (int k = 0; k < PidCountOf(p); ++k)
                        if (p.entries[k].pid == st.pid && p.entries[k].remapped) {
                            st.remapped = 1;
                            st.newPid = p.entries[k].newPid;
                        }
                }
                // Writes the settled marks back as ticks. Without this a refused click would leave
                // the wrong tick standing, and the next pass would read it as a new change and ask
                // again.
                RefreshStreamText(page, t, e, st);
            }
            RefreshServiceText(page, t, e);
        }
        const bool siPsi = IsHandledSiPid(o, 0x0000);
        if (!rootToggle) {
            // EMMs follow the ECMs here only if the output handles the PAT itself and its CAT mode
            // is "auto". A change at the root takes the other branch, where the PID entries simply
            // follow the root, including those no service uses.
            if (siPsi && CatMode(o) == 0) {
                const bool hasEcm = PassedServiceHasEcm(t);
                for (int k = 0; k < PidCountOf(p); ++k) {
                    StreamEntry& entry = p.entries[k];
                    uint16_t ca = 0;
                    if (!IsEmmPid(t, entry.pid, &ca)) continue;
                    entry.streamType = kStreamTypeEmm;
                    entry.passed = entry.referenced = hasEcm ? 1 : 0;
                    if (hasEcm) {
                        entry.caSystemId = ca;
                        entry.blocked = IsBlockedByCatConfig(o, sel, entry);
                    }
                }
            }
        } else {
            for (int k = 0; k < PidCountOf(p); ++k) p.entries[k].passed = t.rootPassed;
        }
    } else {
        tree.SetCheck(root, t.rootPassed != 0);
        const bool siPsi = IsHandledSiPid(o, 0x0000);
        const bool catAuto = CatMode(o) == 0;
        const bool hasEcm = PassedServiceHasEcm(t);
        for (int k = 0; k < PidCountOf(p); ++k) {
            StreamEntry& entry = p.entries[k];
            if (entry.pid == kNullPid || !entry.treeItem) continue;
            const ui::TreeItem item = TreeItemOf(entry.treeItem);
            uint16_t ca = 0;
            // A blocked EMM also loses its referenced mark, and so raises no question or refusal
            // in the step below.
            if (siPsi && catAuto && IsEmmPid(t, entry.pid, &ca)) {
                entry.streamType = kStreamTypeEmm;
                entry.caSystemId = ca;
                if (hasEcm) {
                    entry.blocked = IsBlockedByCatConfig(o, sel, entry);
                    if (!entry.blocked) entry.passed = entry.referenced = 1;
                    else entry.referenced = 0;
                } else {
                    entry.passed = entry.referenced = 0;
                }
            }
            bool c = tree.GetCheck(item);
            const bool was = (entry.passed && !entry.blocked) || entry.remapped;
            // Messages are limited to the item under the pointer as noted by the last tick.
            // Without this test, a tick that differs for another reason could open a box about a
            // PID the user did not touch.
            if (entry.referenced && item == hovered_ && c != was) {
                if (c) {
                    // The streams with this PID must pass too, in each service of the input. The
                    // PID entries take their marks from the streams at the next synchronisation,
                    // which would otherwise undo the tick.
                    for (int s = 0; s < ServiceCountOf(t); ++s)
                        for (int j = 0; j < StreamCount(t.services[s]); ++j)
                            if (t.services[s].streams[j].pid == entry.pid) t.services[s].streams[j].passed = 1;
                } else {
                    // PMT and ECM count even in a service that is not passed, whereas used needs a
                    // passed one. The tests run from PMT through ECM and EMM to used, so the
                    // question is asked only when none of the refusals applies. Setting c back to
                    // true restores the tick through RefreshPidText.
                    bool pmt = false, ecm = false, used = false;
                    for (int s = 0; s < ServiceCountOf(t); ++s) {
                        const InputServiceEntry& e = t.services[s];
                        for (int j = 0; j < StreamCount(e); ++j) {
                            if (e.streams[j].pid != entry.pid) continue;
                            pmt = pmt || e.streams[j].streamType == kStreamTypePmt;
                            ecm = ecm || e.streams[j].streamType == kStreamTypeEcm;
                            used = used || e.passed;
                        }
                    }
                    const QString pid = QString::asprintf("%04x", entry.pid);
                    if (pmt) {
                        Info(EngineOwner(), QStringLiteral("Die PID (0x%1) ist die PMT eines Services und kann nicht gedropt werden!").arg(pid));
                        c = true;
                    } else if (ecm) {
                        Info(EngineOwner(), QStringLiteral("Die PID (0x%1) ist die ECM eines Services und kann nicht gedropt werden!").arg(pid));
                        c = true;
                    } else if (entry.streamType == kStreamTypeEmm) {
                        Info(EngineOwner(), QStringLiteral("Die PID (0x%1) ist die EMM eines Transportstroms und kann nicht gedropt werden!").arg(pid));
                        c = true;
                    } else if (used) {
                        if (Info(EngineOwner(),
                                 QStringLiteral("Die PID (0x%1) wird von einem Service referenziert!\n\nDrop-Filter setzen?").arg(pid),
                                 ui::MB_YESNO) != ui::IDYES) {
                            c = true;
                        } else {
                            // Drops the PID wherever it occurs: an audio PID shared by two
                            // services goes from both, with its remaps.
                            for (int s = 0; s < ServiceCountOf(t); ++s)
                                for (int j = 0; j < StreamCount(t.services[s]); ++j)
                                    if (t.services[s].streams[j].pid == entry.pid) {
                                        t.services[s].streams[j].passed = 0;
                                        t.services[s].streams[j].remapped = 0;
                                    }
                        }
                    }
                }
            }
            // The SI tables follow the SI configuration.
            if (PidDimmed(o, entry.pid)) {
                // This overrides the tick read above. The mode counts inputs from 1 and sel from
                // 0: with input B shown, mode 2 ticks the table. Mode 0, "auto", ticks PAT, CAT,
                // SDT and EIT on whichever input is shown, but neither NIT nor TDT, which need an
                // input named.
                const int mode = SiTableMode(o, entry.pid);
                switch (entry.pid) {
                case 0x0010:
                    // The NIT also needs the standard PID 0x0010 in the configuration. Record 0,
                    // that of output A, is read for each output.
                    c = mode == sel + 1 &&
                        SiConfigOf(CardStream(g_currentUnit, g_currentSlot), 0).Get(SiConfigRecord::kNitPid) == 0x0010;
                    break;
                case 0x0014: c = mode == sel + 1; break;
                default: c = mode == 0 || mode == sel + 1; break;
                }
            }
            entry.passed = c;
            // A remap would make the PID count as ticked again in RefreshPidText, so it has to go
            // with the pass mark.
            if (!c) entry.remapped = 0;
            RefreshPidText(page, t, entry);
        }
    }
    if (tree.Widget()) tree.Widget()->update();
}

void OnlineRouting::RemapSelectedItem(OutputRoutingPage& page, ui::TreeItem chosen) {
    const int o = page.Output();
    if (!page.IsPageCreated() || BypassInput(o)) return;
    CTreeCtrlColor& tree = page.PassTree();
    const int sel = std::clamp(page.selectedInput, 0, 3);
    InputServiceTable& t = ServiceSet(o)[sel];
    InputPidTable& p = PidSet(o)[sel];
    // An item belonging to another input's tree is ignored. Its data would index the tables of the
    // selected input with foreign numbers; it becomes 0 instead and ends in the request to choose
    // an item.
    const ui::TreeItem item = page.treeInput == sel ? chosen : 0;
    const intptr_t data = item ? tree.GetItemData(item) : 0;
    const ItemKind kind = KindOf(data);
    const bool service = kind == kServiceItem && FirstOf(data) < ServiceCountOf(t);
    // The indexes are checked against the present counts before they are used, the service index
    // before the stream index. A stream can be remapped only while its service passes.
    const bool stream = kind == kStreamItem && FirstOf(data) < ServiceCountOf(t) &&
                        SecondOf(data) < StreamCount(t.services[FirstOf(data)]) && t.services[FirstOf(data)].passed;
    const bool pid = kind == kPidItem && FirstOf(data) < PidCountOf(p);
    if (!service && !stream && !pid) {
        Info(EngineOwner(), page.serviceView ? QStringLiteral("Bitte wählen Sie eine Service-ID oder Service-PID aus!")
                                             : QStringLiteral("Bitte wählen Sie eine PASS-PID aus!"));
        return;
    }
    // Gives no value both for a cancelled dialog and for an empty input. Callers must look at ok
    // to tell them apart: cancel changes nothing, while an empty input confirmed with OK removes
    // the remap.
    auto ask = [&](const QString& caption, const QString& prompt, bool* ok) -> std::optional<uint16_t> {
        TexteingabeDlg dlg(EngineOwner());
        const QByteArray c = caption.toLatin1();
        std::strncpy(dlg.caption, c.constData(), sizeof dlg.caption - 1);
        dlg.useCaption = 1;
        dlg.prompt = prompt;
        dlg.SetInputRule(ui::IR_HEX, kPromptHexDigits);   // empty: the remap is removed
        *ok = dlg.DoModal() == ui::IDOK;
        const QString text = dlg.input.trimmed();
        if (!*ok || text.isEmpty()) return std::nullopt;
        return ReadPromptId(text);
    };
    // A PID may occur in several services and once more in the PID table, and the copies must
    // agree. If two services share 0x0100 and it is remapped to 0x0200, both streams and the PID
    // entry get the new value. The item of a PID entry is not refreshed here; its caller does
    // that.
    auto spread = [&](uint16_t pidValue, int passed, int remapped, uint16_t newPid) {
        for (int s = 0; s < ServiceCountOf(t); ++s)
            for (int j = 0; j < StreamCount(t.services[s]); ++j) {
                StreamEntry& st = t.services[s].streams[j];
                if (st.pid != pidValue) continue;
                st.passed = passed;
                st.remapped = remapped;
                st.newPid = newPid;
                RefreshStreamText(page, t, t.services[s], st);
            }
        for (int k = 0; k < PidCountOf(p); ++k)
            if (p.entries[k].pid == pidValue) {
                p.entries[k].passed = passed;
                p.entries[k].remapped = remapped;
                p.entries[k].newPid = newPid;
            }
    };
    auto invalid = [&](const QString& what, uint16_t v) {
        ui::MessageBox(EngineOwner(),
                       QStringLiteral("Die eingegebene %1 (0x%2) ist ungültig!\n\nZulässige PID-Werte: 0x0001 bis 0x1FFF")
                           .arg(what, Hex4(v)),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    };
    bool ok = false;
    if (service) {
        InputServiceEntry& e = t.services[FirstOf(data)];
        const auto v = ask(QStringLiteral("Remapping für Service-ID (0x%1)").arg(Hex4(e.serviceId)),
                           QStringLiteral("Neue Service-ID (hex):"), &ok);
        if (!ok) return;
        // Without a value only the remap ends and the pass mark stays as it was. A new id also
        // makes the service pass.
        e.idRemapped = v ? 1 : 0;
        if (v) {
            e.newServiceId = *v;
            e.passed = 1;
        }
        RefreshServiceText(page, t, e);
    } else if (stream) {
        InputServiceEntry& e = t.services[FirstOf(data)];
        StreamEntry& st = e.streams[SecondOf(data)];
        const auto v = ask(QStringLiteral("Remapping für Service-PID (0x%1)").arg(Hex4(st.pid)),
                           QStringLiteral("Neue Service-PID (hex):"), &ok);
        if (!ok) return;
        if (v && (*v < 1 || *v > 0x1FFF)) invalid(QStringLiteral("Service-PID"), *v);
        // Accepts 0x0001 to 0x1FFF. An empty input and a value outside the range, such as 0x2000,
        // both reach the else branch, which ends an existing remap and keeps the pass mark.
        if (v && *v >= 1 && *v <= 0x1FFF) spread(st.pid, 1, 1, *v);
        else spread(st.pid, st.passed, 0, 0);
    } else {
        StreamEntry& entry = p.entries[FirstOf(data)];
        bool used = false;
        for (int s = 0; s < ServiceCountOf(t); ++s)
            for (int j = 0; j < StreamCount(t.services[s]); ++j)
                used = used || (t.services[s].passed && t.services[s].streams[j].pid == entry.pid);
        // Asked only for a first remap of a PID that a passed service uses. One already remapped
        // can be changed or cleared without the question.
        if (used && !entry.remapped &&
            Info(EngineOwner(),
                 QStringLiteral("Die PID (0x%1) wird von einem Service referenziert!\n\nRemapping durchführen?")
                     .arg(QString::asprintf("%04x", entry.pid)),
                 ui::MB_YESNO) != ui::IDYES)
            return;
        const auto v = ask(QStringLiteral("Remapping für PID (0x%1)").arg(Hex4(entry.pid)), QStringLiteral("Neue PID (hex):"), &ok);
        if (!ok) return;
        if (v && (*v < 1 || *v > 0x1FFF)) invalid(QStringLiteral("PID"), *v);
        if (v && *v >= 1 && *v <= 0x1FFF) spread(entry.pid, 1, 1, *v);
        else spread(entry.pid, entry.passed, 0, 0);
        RefreshPidText(page, t, entry);
    }
    if (!service) SyncPidTableWithServices(1, ServiceSet(o), PidSet(o), sel);
    // In ServeRequests the change flag is tested before the remap flag, so the output stream
    // follows at the next tick.
    page.changeRequest = 1;
}

// --- Output stream ----------------------------------------------------------------------------

void OnlineRouting::BuildOutputStreamTree(OutputRoutingPage& page, bool rebuild) {
    if (!page.IsPageCreated()) return;
    const int o = page.Output();
    CTreeCtrlColor& tree = page.StreamTree();
    InputServiceTable* set = ServiceSet(o);
    // A bypassed output shows a single line and needs no computed stream. The number counts from
    // 1, so bypass 2 gives the letter "B".
    if (const int bypass = BypassInput(o)) {
        tree.DeleteAllItems();
        const ui::TreeItem item = tree.InsertItem(QStringLiteral("Bypass: Eingang %1").arg(Letter(bypass - 1)));
        tree.SetItemBold(item, true);
        tree.SetItemTextColor(item, Qt::black);
        return;
    }
    // Before a read nothing is shown, and the program names of the card stay.
    if (!engine_.readDone) return;
    // Must come before g_outputPids is read below, since this call fills the table for the output.
    const OutputStream out = ComputeOutputStream(o, set, PidSet(o));
    const bool rates = engine_.ratesValid;
    // The texts depend on the rates only; the tree is built anew on both calls.
    (void)rebuild;
    tree.DeleteAllItems();
    const ui::TreeItem root = tree.InsertItem(
        rates ? QStringLiteral("TS-ID:0x%1   ON-ID:0x%2 - %3 Mbps").arg(Hex4(out.tsId), Hex4(out.onId), Mbps(out.totalRate))
              : QStringLiteral("TS-ID:0x%1   ON-ID:0x%2").arg(Hex4(out.tsId), Hex4(out.onId)));
    tree.SetItemBold(root, true);
    tree.SetItemTextColor(root, Qt::black);
    const OutputPidTable& table = g_outputPids[o];
    if (!page.serviceView) {
        for (int k = 0; k < table.count; ++k) {
            const OutputPidEntry& e = table.entries[k];
            if (e.pid == kNullPid) continue;
            const ui::TreeItem item = tree.InsertItem(OutputPidText(e, rates), root);
            tree.SetItemBold(item, true);
            tree.SetItemTextColor(item, e.conflict ? QColor(255, 0, 0) : QColor(Qt::black));
        }
    } else {
        for (const OutputServiceLine& line : out.services) {
            // A line holds only indexes into the input tables, so the tables must not change
            // between ComputeOutputStream and this loop.
            const InputServiceTable& t = set[line.input];
            const InputServiceEntry& e = t.services[line.service];
            const ui::TreeItem item = tree.InsertItem(OutputServiceText(t, line, rates), root);
            tree.SetItemBold(item, true);
            tree.SetItemTextColor(item, line.conflict ? QColor(255, 0, 0) : QColor(Qt::black));
            for (size_t k = 0; k < line.streams.size(); ++k) {
                const StreamEntry& st = e.streams[line.streams[k]];
                const ui::TreeItem child = tree.InsertItem(
                    FormatPidDescription(st.streamType, st.pid, st.remapped, st.newPid, rates, st.rate / 1000000.0,
                                         st.caSystemId, st.language),
                    item);
                // The conflict flags run parallel to the stream indexes: position k in both
                // belongs to the same stream.
                tree.SetItemTextColor(child, line.streamConflict[k] ? QColor(255, 0, 0) : QColor(Qt::black));
            }
        }
        // With no service the root goes as well, and the tree stays empty rather than showing bare
        // ids. The test for a root item below covers this case.
        if (out.services.empty()) tree.DeleteAllItems();
    }
    if (tree.GetRootItem()) tree.Expand(tree.GetRootItem());

    const QString conflict = ConflictLabelText(out, page.serviceView != 0);
    CLabel& conflictLabel = page.LabelOf(IDC_OUT_CONFLICT);
    if (!conflict.isEmpty()) conflictLabel.SetText(conflict);
    conflictLabel.Show(!conflict.isEmpty());

    // The reserve of outputs C and D is left out when the service view has nothing to list. In the
    // PID view it is shown even then.
    const bool reserveShown = !(o >= 2 && page.serviceView && out.services.empty());
    page.LabelOf(IDC_OUT_PERMITTED).Show(rates);
    page.LabelOf(IDC_OUT_RESERVE).Show(rates && reserveShown);
    // Hidden first and shown again only from the reserve below, so a former overflow does not stay
    // visible once rates or reserve are missing.
    page.LabelOf(IDC_OUT_OVERFLOW).Show(false);
    if (rates) {
        const double permitted = PermittedRateMbps(o);
        page.LabelOf(IDC_OUT_PERMITTED).SetText(QString::asprintf("Zulässige Datenrate:\n%.3f Mbps", permitted));
        if (reserveShown) {
            // The total is in bit/s and the permitted rate in Mbit/s: 38.0 permitted and a total
            // of 30500000 leave a reserve of 7.5. A total above the permitted rate makes the
            // reserve negative.
            const ReserveLabel r = ReserveLabelFor(permitted - out.totalRate / 1000000.0);
            page.LabelOf(IDC_OUT_RESERVE).SetText(r.text);
            page.LabelOf(IDC_OUT_RESERVE).SetTextColor(r.color);
            page.LabelOf(IDC_OUT_OVERFLOW).Show(r.overflow);
        }
    }
    if (out.duplicateTable && page.warningArmed) {
        // Disarmed before the box opens, so that a further build of the tree while it is open does
        // not raise a second one. The warning is armed again once the doubled tables are gone, or
        // when the page becomes active anew.
        page.warningArmed = 0;
        ui::MessageBox(EngineOwner(),
                       QStringLiteral("Achtung, es sind doppelte SI-/PSI-Tabellen im Ausgangstrom enthalten!\n\n"
                                      "Bitte überprüfen Sie die SI-/PSI-Konfiguration in der TSR-Konfiguration!"),
                       QStringLiteral("Fehler in der TSR-Konfiguration!"), ui::MB_OK | ui::MB_ICONWARNING);
    } else if (!out.duplicateTable) {
        page.warningArmed = 1;
    }
}

// --- Timer ------------------------------------------------------------------------------------

void OnlineRouting::ServeRequests(OutputRoutingPage& page) {
    // Each flag is cleared before its work starts, so a request raised meanwhile, for instance
    // while a message box is open, is kept for later. The remaps go to the streams first, because
    // the rebuild after it already shows them.
    if (page.pidViewRequest) {
        page.pidViewRequest = 0;
        for (int o = 0; o < 4; ++o) SyncPidTableWithServices(0, ServiceSet(o), PidSet(o), -1);
    }
    if (page.rebuildRequest) {
        page.rebuildRequest = 0;
        // Fetches the radio buttons into the fields first; the rebuild takes input and view from
        // there.
        page.UpdateData(true);
        BuildPassListTree(page, true);
        UpdateMeasuredPidLists();
        BuildOutputStreamTree(page, true);
    }
    if (page.changeRequest) {
        page.changeRequest = 0;
        // The marks must be settled before the measured lists and the output stream are derived
        // from them.
        ApplyPassListClick(page);
        UpdateMeasuredPidLists();
        BuildOutputStreamTree(page, true);
    }
    if (page.remapRequest) {
        const bool pointed = page.remapRequest == OutputRoutingPage::kRemapPointed;
        page.remapRequest = 0;
        RemapSelectedItem(page, pointed ? hovered_ : page.PassTree().GetSelectedItem());
    }
    if (page.measureRequest) {
        page.measureRequest = 0;
        page.measureBox = page.IsButtonChecked(IDC_OUT_MEASURE);
        // The lists are set before the measurement begins, so that it starts with the PIDs of this
        // output. While one is running they are kept current by the rebuild and change requests
        // above.
        if (page.measureBox && !engine_.measurementOn) UpdateMeasuredPidLists();
        engine_.SetMeasurement(page.measureBox != 0);
        // There is one measurement for the page and not one for each output, so the boxes on the
        // other tabs are set to match.
        for (auto& other : outputs_) {
            other->measureBox = page.measureBox;
            if (other.get() != &page && other->IsPageCreated()) other->CheckButton(IDC_OUT_MEASURE, page.measureBox);
        }
    }
}

void OnlineRouting::OnTimer(int timerId) {
    if (timerId != 106 && timerId != kTimerRates && timerId != kTimerNews) {
        OnlineRoutingPage::OnTimer(timerId);
        return;
    }
    if (Inner().GetActiveIndex() >= 0) {
        auto* page = static_cast<OutputRoutingPage*>(Inner().GetActivePage());
        active_ = page->Output();
        TrackOutputTab();
        // A tab shown anew may have missed changes made while it was hidden, so it is rebuilt and
        // its dependent marks are settled.
        if (active_ != previousTab_) {
            page->rebuildRequest = 1;
            page->changeRequest = 1;
            previousTab_ = active_;
        }
        if (page->IsPageCreated()) {
            // Only tracked: the selection is the user's, so that "Remapping" still finds
            // the item chosen before the pointer went to the button.
            hovered_ = ItemUnderMouse(page->PassTree());
            ServeRequests(*page);
        }
    }
    // Keeps DeviceTick from being entered again if a timer message arrives while it is still
    // running. The requests above lie outside this guard, so clicks are still served during a long
    // device step.
    if (inTick_) return;
    inTick_ = true;
    engine_.DeviceTick(timerId);
    inTick_ = false;
}

// The caller owns the page and needs only the base type; the flag alone picks the class for the
// card family.
std::unique_ptr<OnlineRoutingPage> MakeOnlineRoutingPage(bool routerFamily) {
    if (routerFamily) return std::make_unique<Karte_Router_Online>();
    return std::make_unique<Karte_Quad_R_Online_Sheet>();
}

}  // namespace routers
