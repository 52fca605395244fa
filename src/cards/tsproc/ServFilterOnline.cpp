/*
 * Runs the online service-filter page: stored service selections are loaded into tables, shown as
 * trees with check boxes, and turned into a second tree of what each output will carry. Tab
 * controls only raise flags; the timer serves them for the shown tab, applying the check boxes to
 * the tables before the output tree is rebuilt. The engine reads and measures the streams and
 * calls back into the page when data or rates change. Selections are loaded in OnSetActive and
 * stored in OnKillActive or when the engine asks. The tables also hold the tree items, which go
 * stale whenever a tree is rebuilt.
 */
#include "cards/tsproc/ServFilterOnline.h"

#include <QWidget>
#include <algorithm>

#include "cards/common/OutputTab.h"
#include "cards/common/TreeCursor.h"
#include "cards/routers/OnlineRoutingModel.h"
#include "cards/tsproc/StreamInfoExport.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "model/typerules/TsProcessing.h"
#include "planning/TimerId.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MenuTemplate.h"
#include "shell/controls/CLabel.h"
#include "shell/controls/CTreeCtrlColor.h"

namespace servfilter {

namespace tr = cardtypes::tsproc;

namespace {

using sfonline::Family;
using S = CardStreamRecord;

// Controls of the tabs that differ between the families: rate box, allowed
// rate, reserve and overflow labels.
struct TabIds {
    int rateBox, allowed, reserve, overflow;
};
constexpr TabIds kQuadIds{2477, 2474, 2475, 2476};
constexpr TabIds kSfIds{1773, 1945, 1947, 1946};
const TabIds& IdsOf(Family f) { return f == Family::Quad ? kQuadIds : kSfIds; }

const QColor kRed(255, 0, 0);

// EngineFamily hands these to the engine by address, so pages of one family share a flag, and the
// flag outlives the page.
int g_quadOnlineBusy = 0;
int g_sfOnlineBusy = 0;

// --- Family rules of the reading -----------------------------------------------------------

bool InUse(int i) { return CardStream(g_currentUnit, g_currentSlot).U16(S::InputOptionWord(i)) & kInputFrontendActive; }
// Two inputs; the splitter bit has an unused input read too.
bool SfReads(int i) {
    return i < 2 && (InUse(i) || (CardStream(g_currentUnit, g_currentSlot).U8(S::kStreamOptions) & kOptionTsSplitter));
}
// Stricter than SfReads: an input read only because of the splitter bit does not take part in the
// news check.
bool SfInUse(int i) { return i < 2 && InUse(i); }
// Inputs 0 and 1 become A1 and A2, inputs 2 and 3 become B1 and B2 (3 - 1 = 2).
QString QuadChannel(int i) { return i < 2 ? QStringLiteral("Kanal A%1").arg(i + 1) : QStringLiteral("Kanal B%1").arg(i - 1); }
QString QuadLine(int i) { return QuadChannel(i) + QLatin1Char('\n'); }
// %X prints 10 as A and 11 as B, so input 0 is "Eingang A".
QString SfCaption(int i) { return QString::asprintf("Eingang %X", i + 10); }
QString SfLine(int i) { return QString::asprintf("Eingangskanal %X\n", i + 10); }

routers::OnlineFamily EngineFamily(Family f) {
    routers::OnlineFamily e;
    e.readPids = false;
    e.extendedAbove = 20;
    // Serves the quad family as it stands; the other branch replaces it with SfInUse, which also
    // limits the index to two inputs.
    e.newsInput = &InUse;
    if (f == Family::Quad) {
        e.tableSets = 4;
        e.rateInputs = 4;
        e.busyFlag = &g_quadOnlineBusy;
        e.readsInput = &InUse;
        e.noSignalCaption = &QuadChannel;
        e.retryLine = &QuadLine;
    } else {
        e.tableSets = 2;
        e.rateInputs = 2;
        e.identityEachAttempt = true;
        e.busyFlag = &g_sfOnlineBusy;
        e.readsInput = &SfReads;
        e.newsInput = &SfInUse;
        e.noSignalCaption = &SfCaption;
        e.retryLine = &SfLine;
    }
    return e;
}

// For the quad family, output 2 gives "Ausgang B1": the letter changes at 2, and the number is 2 %
// 2 + 1. The other family prints o + 10 in hexadecimal, so output 1 is B, and the card type
// decides between the two words.
QString TabTitle(Family f, int o) {
    if (f == Family::Quad) return QStringLiteral("Ausgang %1%2").arg(QChar(o < 2 ? 'A' : 'B')).arg(o % 2 + 1);
    const int type = Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType);
    return QString::asprintf(tr::kSfOnlineTabsNameTransportStreams.Has(type) ? "Transportstrom %X" : "Ausgang %X", o + 10);
}

// --- Templates ------------------------------------------------------------------------------

ui::DialogTemplate PageTemplate(int id) {
    ui::DialogTemplate t;
    t.resourceId = id;
    t.caption = QStringLiteral("Online-Servicefilter");
    t.cx = 470;
    t.cy = 300;
    t.controls = {
        {IDC_SFO_READ, ui::Kind::Button, QStringLiteral("Lese Streaminformationen"), 4, 8, 100, 16, 0, 0},
        {IDC_SFO_STATUS, ui::Kind::Label, QString(), 110, 12, 150, 10, 0, 0},
        {IDC_SFO_NEWS, ui::Kind::Label, QString(), 270, 12, 190, 10, 0, 0},
    };
    return t;
}

// The families differ here only in the ids of the rate box and the three rate labels, and in
// whether the box starts hidden. The labels start hidden and are shown by FillOutputTree;
// OnSetActive sets the box by card type.
ui::DialogTemplate TabTemplate(int id, const TabIds& ids, bool boxHidden) {
    ui::DialogTemplate t;
    t.resourceId = id;
    t.caption = QStringLiteral("Ausgang");
    t.cx = 460;
    t.cy = 250;
    t.controls = {
        {IDC_SFO_SELECTION_GROUP, ui::Kind::GroupBox, QStringLiteral("Serviceauswahl"), 4, 4, 220, 204, 0, 0},
        {IDC_SFO_SERVICE_TREE, ui::Kind::Tree, QString(), 8, 14, 212, 190, ui::S_CHECKBOXES, 0},
        {-1, ui::Kind::GroupBox, QStringLiteral("Ausgangsstrom"), 230, 4, 160, 204, 0, 0},
        {IDC_SFO_OUTPUT_TREE, ui::Kind::Tree, QString(), 234, 14, 152, 190, 0, 0},
        {ids.rateBox, ui::Kind::CheckBox, QStringLiteral("Datenratenmessung"), 234, 212, 90, 12, boxHidden ? ui::S_HIDDEN : 0u, 0},
        {IDC_SFO_CONFLICT, ui::Kind::Label, QStringLiteral(">>> PID-Konflikt! <<<"), 394, 24, 64, 30, ui::S_HIDDEN, 0},
        // "Zulässige Datenrate:" takes two lines in bold, the rate a third.
        {ids.allowed, ui::Kind::Label, QStringLiteral("Zulässig:"), 394, 80, 64, 26, ui::S_HIDDEN, 0},
        {ids.reserve, ui::Kind::Label, QStringLiteral("Reserve: < *.* MBps"), 394, 110, 64, 22, ui::S_HIDDEN, 0},
        {ids.overflow, ui::Kind::Label, QStringLiteral(">>> Overflow! <<<"), 394, 136, 64, 12, ui::S_HIDDEN, 0},
    };
    return t;
}

// Called while the base class is being constructed, so the template is registered before the page
// is given its id. Repeated calls are expected, hence the once-only registration.
int PageResource(Family f) {
    if (f == Family::Quad) {
        ui::RegisterTemplateOnce(IDD_QUAD_SF_ONLINE, [] { return PageTemplate(IDD_QUAD_SF_ONLINE); });
        return IDD_QUAD_SF_ONLINE;
    }
    ui::RegisterTemplateOnce(IDD_SF_ONLINE, [] { return PageTemplate(IDD_SF_ONLINE); });
    return IDD_SF_ONLINE;
}

int TabResource(Family f) {
    if (f == Family::Quad) {
        ui::RegisterTemplateOnce(IDD_QUAD_SF_ONLINE_TAB, [] { return TabTemplate(IDD_QUAD_SF_ONLINE_TAB, kQuadIds, true); });
        return IDD_QUAD_SF_ONLINE_TAB;
    }
    ui::RegisterTemplateOnce(IDD_SF_ONLINE_TAB, [] { return TabTemplate(IDD_SF_ONLINE_TAB, kSfIds, false); });
    return IDD_SF_ONLINE_TAB;
}

// Table 263 is shared with other editors' keys; Alt+E is added to whatever it holds.
const ui::AcceleratorTable& OnlineKeys() {
    const ui::Accelerator exportKey{QKeySequence(QStringLiteral("Alt+E")), ID_STREAMINFO_EXPORT};
    const ui::AcceleratorTable* t = ui::FindAccelerators(IDR_SF_ONLINE_KEYS);
    if (!t) {
        ui::RegisterAccelerators({IDR_SF_ONLINE_KEYS, {exportKey}});
    } else if (std::none_of(t->entries.begin(), t->entries.end(), [](const ui::Accelerator& a) { return a.id == ID_STREAMINFO_EXPORT; })) {
        // The found table is const, so a copy is extended and registered under the same id; the
        // entries already there are kept.
        ui::AcceleratorTable merged = *t;
        merged.entries.push_back(exportKey);
        ui::RegisterAccelerators(merged);
    }
    // Looked up again because t is null when the table was just created, and was fetched before
    // the merge otherwise.
    return *ui::FindAccelerators(IDR_SF_ONLINE_KEYS);
}

// The service tables store tree items as void pointers; these two casts convert between the forms,
// and null stands for no item.
ui::TreeItem ItemOf(void* p) { return reinterpret_cast<ui::TreeItem>(p); }
void* Handle(ui::TreeItem item) { return reinterpret_cast<void*>(item); }
// The clamp keeps loops inside the services array even when the stored count is negative or too
// large; Components does the same for the streams.
int Services(const InputServiceTable& t) { return std::clamp(t.serviceCount, 0, InputServiceTable::kMaxServices); }
int Components(const InputServiceEntry& e) { return std::clamp(e.streamCount, 0, InputServiceEntry::kMaxStreams); }
QString NameOf(const InputServiceEntry& e) { return sys::FromCp1252(e.name, sizeof e.name); }
// Rates are kept in bits per second: 5250000 becomes 5.25 and is printed as "5.250 Mbps".
float Mbps(uint32_t bits) { return float(bits) / 1000000.0f; }

// The check boxes of a service tree for the selection rules.
class TreeBoxes : public sfonline::CheckBoxes {
public:
    explicit TreeBoxes(CTreeCtrlColor& tree) : tree_(tree) {}
    // An entry without a tree item counts as unticked, and SetChecked ignores it, so the selection
    // rules can be run over entries that are not in the tree.
    bool Checked(void* item) const override { return item && tree_.GetCheck(ItemOf(item)); }
    void SetChecked(void* item, bool on) override {
        if (item) tree_.SetCheck(ItemOf(item), on);
    }

private:
    CTreeCtrlColor& tree_;
};

}  // namespace

// --- Output tab -----------------------------------------------------------------------------

ServFilterOnlineTab::ServFilterOnlineTab(Family family, int output)
    : ui::PropertyPage(TabResource(family)), family_(family), output_(output) {
    // OnClickServiceTree and OnKeyDownServiceTree (a check box ticked by click
    // or space bar), OnRateBoxClicked and the quad family's OnExportKey only
    // raise flags the editor's timer serves; OnClickOutputTree has nothing to
    // do, that tree has no check boxes.
    On(IDC_SFO_SERVICE_TREE, ui::Notify::Clicked, [this] { evaluatePending = 1; });
    // Both notifications set the same flag, so a click that sends both is evaluated once at the
    // next tick.
    On(IDC_SFO_SERVICE_TREE, ui::Notify::CheckChange, [this] { evaluatePending = 1; });
    On(RateBoxId(), ui::Notify::Clicked, [this] { rateBoxChanged = 1; });
    if (family_ == Family::Quad) {
        // Makes sure table 263 holds the export key before OnInitDialog picks it out.
        OnlineKeys();
        On(ID_STREAMINFO_EXPORT, ui::Notify::Clicked, [this] { exportPending = 1; });
    }
}

int ServFilterOnlineTab::RateBoxId() const { return IdsOf(family_).rateBox; }
int ServFilterOnlineTab::AllowedLabelId() const { return IdsOf(family_).allowed; }
int ServFilterOnlineTab::ReserveLabelId() const { return IdsOf(family_).reserve; }
int ServFilterOnlineTab::OverflowLabelId() const { return IdsOf(family_).overflow; }

// The cast relies on CTreeCtrlColor::Attach having run in OnInitDialog, so the page tests
// IsPageCreated before it uses the trees. The same goes for OutputTree and LabelOf.
CTreeCtrlColor& ServFilterOnlineTab::ServiceTree() const { return static_cast<CTreeCtrlColor&>(Tree(IDC_SFO_SERVICE_TREE)); }
CTreeCtrlColor& ServFilterOnlineTab::OutputTree() const { return static_cast<CTreeCtrlColor&>(Tree(IDC_SFO_OUTPUT_TREE)); }
CLabel& ServFilterOnlineTab::LabelOf(int id) const { return static_cast<CLabel&>(Get<ui::Label>(id)); }

bool ServFilterOnlineTab::OnInitDialog() {
    // Attaching comes first because LabelOf, used further down, casts to the attached type.
    CTreeCtrlColor::Attach(*this, IDC_SFO_SERVICE_TREE);
    CTreeCtrlColor::Attach(*this, IDC_SFO_OUTPUT_TREE);
    for (int id : {AllowedLabelId(), ReserveLabelId(), OverflowLabelId(), IDC_SFO_CONFLICT}) CLabel::Attach(*this, id);
    rebuildPending = evaluatePending = exportPending = rateBoxChanged = rateBoxTicked = 0;
    // Items of an earlier tree must not be reused; a root of 0 makes FillOutputTree build anew.
    outputRoot = 0;
    outputItems.clear();
    for (int id : {AllowedLabelId(), ReserveLabelId(), OverflowLabelId()}) LabelOf(id).SetBold(true);
    CLabel& conflict = LabelOf(IDC_SFO_CONFLICT);
    conflict.SetText(QStringLiteral(">>> PID-Konflikt! <<<"));
    conflict.SetBold(true);
    conflict.Show(false);
    conflict.SetTextColor(kRed);
    if (family_ == Family::ServiceFilter) LabelOf(OverflowLabelId()).SetTextColor(kRed);
    if (family_ == Family::Quad && Widget()) {
        // Only the export key: the other keys of the table belong to other windows.
        ui::AcceleratorTable keys{IDR_SF_ONLINE_KEYS, {}};
        for (const ui::Accelerator& a : OnlineKeys().entries)
            if (a.id == ID_STREAMINFO_EXPORT) keys.entries.push_back(a);
        // The key arrives as a Clicked notification of its id and so reaches the handler that
        // raises exportPending.
        ui::InstallAccelerators(Widget(), keys, [this](int id) { SendNotify(id, ui::Notify::Clicked); });
    }
    return ui::PropertyPage::OnInitDialog();
}

void ServFilterOnlineTab::DoDataExchange(bool save) {
    // Saving copies the box into rateBoxTicked, otherwise the box follows the field. ServeFlags
    // uses the saving direction through UpdateData(true).
    if (save) rateBoxTicked = IsButtonChecked(RateBoxId());
    else CheckButton(RateBoxId(), rateBoxTicked);
}

// --- Online page ------------------------------------------------------------------------------

ServFilterOnline::ServFilterOnline(Family family)
    : OnlinePage(PageResource(family), false),
      family_(family),
      engine_(EngineFamily(family), *this) {
    // Four tabs exist for either family because SetOutputPages and RatesChanged reach for all
    // four; only the first Outputs() of them go into the sheet.
    for (int o = 0; o < 4; ++o) {
        if (family == Family::Quad)
            tabs_[size_t(o)] = std::make_unique<Karte_Quad_SF_Online_Routing>(o);
        else
            tabs_[size_t(o)] = std::make_unique<Karte_ServFilter_Online_Routing>(o);
    }
    On(IDC_SFO_READ, ui::Notify::Clicked, [this] { ReadStreamInfo(); });
}

ServFilterOnline::~ServFilterOnline() = default;

// Message boxes belong to the editor window when there is one, else to the page itself.
ui::Window* ServFilterOnline::EngineOwner() { return Editor() ? static_cast<ui::Window*>(Editor()) : this; }

bool ServFilterOnline::RateBoxShown() const {
    const int type = Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType);
    if (family_ == Family::Quad) return tr::kQuadOnlineRateBox.Has(type);
    return tr::kSfOnlineRateBox.Has(type);
}

bool ServFilterOnline::OnInitDialog() {
    // Names CardEditorPage explicitly, so an OnInitDialog of OnlinePage is not run.
    cards::CardEditorPage::OnInitDialog();
    current_ = 0;
    // Equal to current_, so the first tick on tab 0 does not count as a tab change; OnSetActive
    // does the first fill.
    previousTab_ = 0;
    graceTime = 0;
    siRate = 0;
    newInfoCheckArmed = false;
    engine_.Reset();
    // inputIndex picks which of an output's input tables the tab shows; each output starts on the
    // input of the same number.
    for (int o = 0; o < 4; ++o) tabs_[size_t(o)]->inputIndex = o;
    SetOutputPages({tabs_[0].get(), tabs_[1].get(), tabs_[2].get(), tabs_[3].get()});
    ui::PropertySheet& sheet = Inner();
    for (int o = 0; o < Outputs(); ++o) {
        sheet.AddPage(tabs_[size_t(o)].get());
        sheet.SetPageTitle(o, TabTitle(family_, o));
    }
    // With the 470 by 300 template the sheet is 468 by 267 and starts at y 32, below the read
    // button, which ends at 8 + 16 = 24.
    sheet.CreateIn(*this, 1, 32, Template().cx - 2, Template().cy - 33);
    // Each tab is made active once, and counting down ends on tab 0, which matches current_.
    for (int o = Outputs() - 1; o >= 0; --o) sheet.SetActivePage(o);
    CLabel& news = CLabel::Attach(*this, IDC_SFO_NEWS);
    news.SetText(QStringLiteral("Es liegen neue Serviceinformationen vor!"));
    news.SetBold(true);
    news.SetTextColor(kRed);
    news.Show(false);
    // This timer drives ServeFlags, so a click on a tab is acted on within about 200 ms, not at
    // once.
    SetTimer(TiCardRefresh, 200);
    return true;
}

// Also runs through ReadCompleted when a read has finished, so it must be able to refill
// everything while the page is already showing.
bool ServFilterOnline::OnSetActive() {
    if (family_ == Family::ServiceFilter) tabs_[1]->inputIndex = 1;
    // The trees are drawn from the tables, so the stored selections have to be loaded into them
    // before the refill.
    LoadAllSelections();
    RefillServiceTrees();
    ActivateOutputTab();
    const bool box = RateBoxShown();
    for (int o = 0; o < Outputs(); ++o) {
        ServFilterOnlineTab& tab = Tab(o);
        if (!tab.IsPageCreated()) continue;
        tab.ShowItem(tab.RateBoxId(), box);
        if (!box)
            for (int id : {tab.AllowedLabelId(), tab.ReserveLabelId(), tab.OverflowLabelId()}) tab.ShowItem(id, false);
    }
    current_ = ActiveOutput();
    FillOutputTree(Tab(current_), true);
    // The news check is armed only once a read has completed; OnKillActive disarms it again.
    if (engine_.readDone) newInfoCheckArmed = true;
    return OnlinePage::OnSetActive();
}

bool ServFilterOnline::OnKillActive() {
    newInfoCheckArmed = false;
    // May open a message box about services whose component selection did not fit.
    StoreAllSelections();
    if (family_ == Family::ServiceFilter) g_outputTab = current_;
    return OnlinePage::OnKillActive();
}

void ServFilterOnline::ShowNewsLabel(bool on) { ShowItem(IDC_SFO_NEWS, on); }

void ServFilterOnline::SetStatusText(const QString& text) {
    SetItemText(IDC_SFO_STATUS, text);
    // repaint draws at once instead of waiting for the event loop, so the text appears even while
    // a long read keeps that loop busy.
    if (Widget()) Widget()->repaint();
}

void ServFilterOnline::ReadStreamInfo() {
    // A negative allowance would wrap to a huge unsigned value, -1 to 4294967295 ms, so it is cut
    // to 0. Allowance and news flag are copied to the engine and back because the engine may
    // change its own copies.
    engine_.settleAllowanceMs = uint32_t(std::max(0, graceTime));
    engine_.newsArmed = newInfoCheckArmed;
    engine_.ReadStreamInfo();
    graceTime = int(engine_.settleAllowanceMs);
    newInfoCheckArmed = engine_.newsArmed;
}

// --- Selections -----------------------------------------------------------------------------

void ServFilterOnline::LoadAllSelections() {
    for (int o = 0; o < Outputs(); ++o) {
        // The tables are loaded for tabs that are not yet created as well; only the group caption
        // needs the control.
        const bool drop = sfonline::LoadServiceSelection(family_, o, ServiceSet(o));
        if (Tab(o).IsPageCreated()) Tab(o).SetItemText(IDC_SFO_SELECTION_GROUP, sfonline::SelectionCaption(drop));
    }
}

void ServFilterOnline::StoreAllSelections() {
    // Collects the services of all outputs whose component selection does not fit the card, so the
    // user gets one message, not one per output. The message says that these services are passed
    // complete.
    QStringList whole;
    for (int o = 0; o < Outputs(); ++o) whole += sfonline::StoreServiceSelection(family_, o, ServiceSet(o));
    if (family_ == Family::Quad)
        for (int o = 0; o < Outputs(); ++o) FillOutputTree(Tab(o), true);
    if (!whole.isEmpty())
        ui::MessageBox(EngineOwner(),
                       QStringLiteral("Die Komponentenauswahl der folgenden Services passt nicht in den Servicefilter "
                                      "der Karte:\n\n%1\n\nDiese Services werden vollständig durchgelassen.")
                           .arg(whole.join(QLatin1Char('\n'))),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

void ServFilterOnline::RefillServiceTrees() {
    for (int o = 0; o < Outputs(); ++o) FillServiceTree(Tab(o), true);
}

// --- Service-selection tree ---------------------------------------------------------------

void ServFilterOnline::FillServiceTree(ServFilterOnlineTab& tab, bool rebuild) {
    if (!tab.IsPageCreated()) return;
    const int o = tab.Output();
    // Keeps the index within 0 to 3, the four input tables of an output.
    const int i = std::clamp(tab.inputIndex, 0, 3);
    InputServiceTable& t = ServiceSet(o)[i];
    CTreeCtrlColor& tree = tab.ServiceTree();
    const bool rates = engine_.ratesValid;
    if (rebuild) {
        tree.DeleteAllItems();
        // Deleting the items leaves the stored handles stale, so they are cleared even if the
        // table turns out to be unfilled; ApplyServiceSelection then sees no root and returns.
        t.rootItem = nullptr;
        for (int s = 0; s < Services(t); ++s) {
            t.services[s].treeItem = nullptr;
            for (int j = 0; j < Components(t.services[s]); ++j) t.services[s].streams[j].treeItem = nullptr;
        }
    }
    if (!t.filled) {
        // The notice is added on a rebuild only, otherwise each refresh would add another line.
        // Its check box is removed because there is nothing to select.
        if (family_ == Family::ServiceFilter && rebuild) {
            const ui::TreeItem item = tree.InsertItem(QStringLiteral("Keine Streaminformationen vorhanden!"));
            tree.RemoveCheckBox(item);
            tree.SetItemBold(item, true);
            tree.SetItemTextColor(item, kRed);
        }
        return;
    }
    // Nothing was built yet, so there are no items to re-text.
    if (!rebuild && !t.rootItem) return;
    if (rebuild) t.rootItem = Handle(tree.InsertItem(QString()));
    const ui::TreeItem root = ItemOf(t.rootItem);
    tree.SetItemText(root, rates ? QString::asprintf("TS-ID:0x%.4X   ON-ID:0x%.4X - %.3f Mbps", t.tsId, t.onId, double(Mbps(t.totalRate)))
                                 : QString::asprintf("TS-ID:0x%.4X   ON-ID:0x%.4X", t.tsId, t.onId));
    tree.SetCheck(root, t.rootPassed != 0);
    routers::SetTreeItemStyle(tree, root, t.rootPassed, t.rootNew, 0, 0, 0);
    // Component rates appear in this tree for the service-filter family only, and only while
    // measured rates are valid.
    const int componentRates = family_ == Family::ServiceFilter && rates ? 1 : 0;
    for (int s = 0; s < Services(t); ++s) {
        InputServiceEntry& e = t.services[s];
        if (rebuild) e.treeItem = Handle(tree.InsertItem(QString(), root));
        const ui::TreeItem item = ItemOf(e.treeItem);
        const QString rate = rates ? QString::asprintf(" - %.3f Mbps", double(Mbps(e.serviceRate))) : QString();
        tree.SetItemText(item, e.idRemapped ? QString::asprintf("0x%.4X ==> 0x%.4X", e.serviceId, e.newServiceId) + rate + QStringLiteral(" - ") + NameOf(e)
                                            : QString::asprintf("0x%.4X", e.serviceId) + rate + QStringLiteral(" - ") + NameOf(e));
        tree.SetCheck(item, e.passed != 0);
        for (int j = 0; j < Components(e); ++j) {
            StreamEntry& c = e.streams[j];
            if (rebuild) c.treeItem = Handle(tree.InsertItem(QString(), item));
            const ui::TreeItem child = ItemOf(c.treeItem);
            tree.SetItemText(child, routers::FormatPidDescription(c.streamType, c.pid, c.remapped, c.newPid, componentRates,
                                                                   Mbps(c.rate), c.caSystemId, c.language));
            // The check runs before the flags of c are read, so that any change it makes shows in
            // the tick and the style.
            if (c.streamType == kStreamTypeEcm && e.passed) sfonline::CheckEcmCaSelection(o, i, c);
            // A blocked component is shown unticked although its own passed flag stays as it was.
            const bool passes = c.passed && !c.blocked;
            tree.SetCheck(child, passes);
            routers::SetTreeItemStyle(tree, child, passes, c.isNew, 0, 0, 0);
        }
        // Styled after the loop, since whether a service passes in part depends on its components.
        routers::SetTreeItemStyle(tree, item, e.passed, e.newStreams, 0, sfonline::PassesInPart(e), 0);
    }
    if (rebuild) {
        tree.Expand(root);
        // Has the selection rules run over the new tree. That run refills with rebuild false, so
        // it does not raise the flag again.
        tab.evaluatePending = 1;
    }
}

void ServFilterOnline::ApplyServiceSelection(ServFilterOnlineTab& tab) {
    if (!tab.IsPageCreated()) return;
    const int o = tab.Output();
    const int i = std::clamp(tab.inputIndex, 0, 3);
    InputServiceTable& t = ServiceSet(o)[i];
    // No root means the tree holds no selection, at most the notice, and its boxes must not be
    // read into the table.
    if (!t.rootItem) return;
    TreeBoxes boxes(tab.ServiceTree());
    ui::Window* owner = EngineOwner();
    // The rules read the ticks through boxes and get the table and PID list of the same output and
    // input. The callback lets them question the user without knowing the page.
    sfonline::ApplyServiceSelection(family_, o, t, g_inputPids[o][i], boxes,
                                    [owner](const QString& text, const QString& title, unsigned flags) {
                                        return ui::MessageBox(owner, text, title, flags);
                                    });
    // Shows what the rules made of the ticks; without a rebuild, the handles in the table stay
    // valid.
    FillServiceTree(tab, false);
}

// --- Output-stream tree ---------------------------------------------------------------------

void ServFilterOnline::FillOutputTree(ServFilterOnlineTab& tab, bool rebuild) {
    if (!tab.IsPageCreated()) return;
    const int o = tab.Output();
    CTreeCtrlColor& tree = tab.OutputTree();
    if (const int bypass = sfonline::BypassValue(family_, o)) {
        tree.DeleteAllItems();
        // Forgetting the items makes the first fill after bypass build the tree from scratch.
        tab.outputRoot = 0;
        tab.outputItems.clear();
        const ui::TreeItem item = tree.InsertItem(sfonline::BypassText(bypass));
        tree.SetItemBold(item, true);
        tree.SetItemTextColor(item, Qt::black);
        return;
    }
    if (!engine_.readDone) return;
    const bool rates = engine_.ratesValid;
    const sfonline::OutputServiceList list = sfonline::BuildOutputServiceList(family_, o, ServiceSet(o), rates);
    // Re-texting needs the items of the same entries; anything else builds anew.
    bool same = !rebuild && tab.outputRoot && tab.outputItems.size() == list.entries.size();
    // Compares only the number of components per service: 3 and 2 against 3 and 2 is re-texted,
    // against 3 and 1 it is built anew. Other services of the same shape are no problem, as each
    // text is rewritten below.
    for (size_t k = 0; same && k < list.entries.size(); ++k)
        same = tab.outputItems[k].second.size() == list.entries[k].components.size();
    const bool build = rebuild || !same;
    const CardStreamRecord& r = CardStream(g_currentUnit, g_currentSlot);
    // The ids come from the card record, not from the received tables: outputs 0 to 3 use stream
    // index 4 to 7.
    const uint16_t tsId = r.U16(S::StreamId(4 + o) + S::kIdTsId), onId = r.U16(S::StreamId(4 + o) + S::kIdOnId);
    if (build) {
        tree.DeleteAllItems();
        tab.outputItems.clear();
        tab.outputRoot = tree.InsertItem(QString::asprintf("TS-ID:0x%.4X   ON-ID:0x%.4X", tsId, onId));
        tree.SetItemBold(tab.outputRoot, true);
        tree.SetItemTextColor(tab.outputRoot, Qt::black);
    }
    // A fresh build leaves the rates off the root and the services; they appear when the tree is
    // next re-texted with valid rates. Component texts follow rates directly.
    const bool rateTexts = !build && rates;
    for (size_t k = 0; k < list.entries.size(); ++k) {
        const sfonline::OutputServiceEntry& entry = list.entries[k];
        // The list holds indexes only, into the input tables, the services and, below, the streams
        // of a service, so it must match the tables it was built from.
        const InputServiceEntry& e = ServiceSet(o)[entry.input].services[entry.service];
        const QString text = sfonline::OutputServiceText(family_, e, entry.input, rateTexts, entry.rate);
        if (build) tab.outputItems.push_back({tree.InsertItem(text, tab.outputRoot), {}});
        // Items are appended in list order, so index k is valid for new and for reused items
        // alike.
        const ui::TreeItem item = tab.outputItems[k].first;
        tree.SetItemText(item, text);
        tree.SetItemBold(item, true);
        tree.SetItemTextColor(item, entry.conflict ? kRed : QColor(Qt::black));
        for (size_t m = 0; m < entry.components.size(); ++m) {
            const StreamEntry& c = e.streams[entry.components[m]];
            const QString ct = routers::FormatPidDescription(c.streamType, c.pid, c.remapped, c.newPid, rates ? 1 : 0,
                                                             Mbps(c.rate), c.caSystemId, c.language);
            if (build) tab.outputItems[k].second.push_back(tree.InsertItem(ct, item));
            const ui::TreeItem child = tab.outputItems[k].second[m];
            tree.SetItemText(child, ct);
            tree.SetItemTextColor(child, Qt::black);
        }
    }
    // The total adds siRate to the services: 12000000 + 250000 gives "12.250 Mbps".
    if (rateTexts)
        tree.SetItemText(tab.outputRoot, QString::asprintf("TS-ID:0x%.4X   ON-ID:0x%.4X - %.3f Mbps", tsId, onId,
                                                           double(Mbps(list.rate + siRate))));
    tree.Expand(tab.outputRoot);

    const int type = Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType);
    // Uses the sum without siRate on a build and with it on a re-text, so the labels follow the
    // same rule as the root text.
    const sfonline::RateLabels labels = sfonline::RateLabelsFor(sfonline::AllowedRateKbps(family_, type, o), rates,
                                                                double(build ? list.rate : list.rate + siRate));
    tab.LabelOf(tab.AllowedLabelId()).Show(labels.shown);
    tab.LabelOf(tab.ReserveLabelId()).Show(labels.shown);
    tab.LabelOf(tab.OverflowLabelId()).Show(labels.shown && labels.overflow);
    if (labels.shown) {
        tab.LabelOf(tab.AllowedLabelId()).SetText(labels.allowed);
        tab.LabelOf(tab.ReserveLabelId()).SetText(labels.reserve);
        tab.LabelOf(tab.ReserveLabelId()).SetTextColor(labels.reserveColor);
    }
}

// --- Rates ------------------------------------------------------------------------------------

void ServFilterOnline::BuildRateLists() {
    // Only the shown output is measured, so the lists must be built again whenever the tab or its
    // selection changes.
    engine_.SetMeasuredLists(sfonline::BuildRateMeasurementLists(family_, ServiceSet(current_)));
}

void ServFilterOnline::ApplyRates(int) {
    // siRate is kept in the page because FillOutputTree needs it for the root text and the labels,
    // after the rates have been applied.
    siRate = sfonline::ApplyMeasuredRates(family_, ServiceSet(current_), Tab(current_).inputIndex);
}

void ServFilterOnline::RatesChanged(bool valid) {
    if (valid) {
        ServFilterOnlineTab& tab = Tab(current_);
        // New values change texts only, so the trees are not rebuilt and keep their items.
        FillServiceTree(tab, false);
        FillOutputTree(tab, false);
        return;
    }
    // Without rates no output shows one, the tabs behind the shown one too.
    for (int o = 0; o < 4; ++o) {
        FillServiceTree(Tab(o), false);
        // A rebuild is needed here: re-texting without rates leaves the root text alone, and the
        // old total would stay visible.
        FillOutputTree(Tab(o), true);
    }
}

// --- Timer ------------------------------------------------------------------------------------

void ServFilterOnline::ServeFlags(ServFilterOnlineTab& tab) {
    // Comes first because FillServiceTree raises evaluatePending on a rebuild, which the next
    // block then serves in the same call.
    if (tab.rebuildPending) {
        tab.rebuildPending = 0;
        FillServiceTree(tab, true);
        FillOutputTree(tab, true);
    }
    if (tab.evaluatePending) {
        // Cleared before the work, since the selection rules can open a message box and a tick
        // arriving meanwhile must not find the flag still set.
        tab.evaluatePending = 0;
        ApplyServiceSelection(tab);
        // A running measurement has to follow the new selection.
        if (engine_.measurementOn) BuildRateLists();
        FillOutputTree(tab, true);
    }
    if (tab.exportPending) {
        tab.exportPending = 0;
        if (family_ == Family::Quad) ExportStreamInfo(EngineOwner());
    }
    if (tab.rateBoxChanged) {
        tab.rateBoxChanged = 0;
        tab.UpdateData(true);
        const bool ticked = tab.rateBoxTicked != 0;
        // The lists must be in place before the measurement starts; when it is already running
        // they are left alone.
        if (ticked && !engine_.measurementOn) BuildRateLists();
        engine_.SetMeasurement(ticked);
        for (int o = 0; o < Outputs(); ++o) {
            ServFilterOnlineTab& other = Tab(o);
            if (&other == &tab || !other.IsPageCreated()) continue;
            // One measurement serves the whole page, so the other created tabs take over the tick.
            // The field is set as well as the box, so a later UpdateData(false) does not undo it.
            other.rateBoxTicked = tab.rateBoxTicked;
            if (other.IsButtonChecked(other.RateBoxId()) != ticked) other.CheckButton(other.RateBoxId(), ticked);
        }
    }
}

void ServFilterOnline::OnTimer(int timerId) {
    // These three timers are handled here and do not reach the base class; the rest are passed on.
    if (timerId != TiCardRefresh && timerId != routers::kTimerRates && timerId != routers::kTimerNews) {
        OnlinePage::OnTimer(timerId);
        return;
    }
    if (Inner().GetActiveIndex() >= 0) {
        // The cast holds because only tabs from tabs_ are added to the sheet.
        auto* tab = static_cast<ServFilterOnlineTab*>(Inner().GetActivePage());
        current_ = tab->Output();
        TrackOutputTab();
        // On a change from tab 0 to tab 2, both flags go up once and previousTab_ becomes 2. The
        // new tab then gets fresh trees and, while measuring, its own rate lists in the same tick.
        if (current_ != previousTab_) {
            previousTab_ = current_;
            tab->rebuildPending = 1;
            tab->evaluatePending = 1;
        }
        // For a tab without controls the flags simply stay raised until a later tick.
        if (tab->IsPageCreated()) {
            CTreeCtrlColor& tree = tab->ServiceTree();
            // Drops the selection while the pointer is not over an item; item 0 means none.
            if (!cards::TreeItemUnderPointer(tree)) tree.SelectItem(0);
            ServeFlags(*tab);
        }
    }
    engine_.newsArmed = newInfoCheckArmed;
    // The device work follows the flags, so the engine already works with the lists and the
    // measurement state set in this tick.
    engine_.DeviceTick(timerId);
    newInfoCheckArmed = engine_.newsArmed;
}

// Both classes only fix the family; the caller owns the page.
std::unique_ptr<OnlinePage> MakeOnlinePage() { return std::make_unique<Karte_ServFilter_Online>(); }
std::unique_ptr<OnlinePage> MakeQuadOnlinePage() { return std::make_unique<Karte_Quad_SF_Online>(); }

}  // namespace servfilter
