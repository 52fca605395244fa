/*
 * Lets the user choose, on one tab for each of two CAMs, which services and components are
 * decrypted, and shows how the card is doing with that choice. The working state sits in the
 * global g_camTables: OnSetActive fills it from the online service tables and the stored selection
 * blocks, the pages draw it as trees, and StoreCamPages puts the ticks into the card's stream
 * record when the sheet is left. Clicks merely raise flags on a page. OnTimer works these off for
 * the active tab in the order rebuild, tick sync, status, and inStatus_ keeps the status part from
 * nesting.
 */
#include "cards/tsproc/Karte_ServFilter_CAM_Sheet.h"

#include <QWidget>

#include "bus/ConfigTable.h"
#include "cards/common/OutputTab.h"
#include "cards/common/TreeCursor.h"
#include "cards/routers/OnlineRoutingModel.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "model/typerules/TsProcessing.h"
#include "planning/TimerId.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/controls/CLabel.h"
#include "shell/controls/CTreeCtrlColor.h"

namespace servfilter {

namespace tr = cardtypes::tsproc;

namespace {

using ui::Kind;

// Red also colours the row that reports absent stream information. Entries that need no colour of
// their own get a default-constructed QColor, which is invalid.
const QColor kScrambledRed(255, 0, 0);
const QColor kDecryptedGreen(0, 176, 80);

ui::DialogTemplate SheetTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_SF_CAM_SHEET;
    t.caption = QStringLiteral("CAM");
    t.cx = 412;
    t.cy = 300;
    t.controls.push_back({IDC_CAM_MODE_LABEL, Kind::Label, QString(), 7, 8, 250, 10, 0, 0});
    t.controls.push_back({IDC_CAM_NEWS, Kind::Label, QString(), 7, 20, 200, 9, ui::S_HIDDEN, 0});
    t.controls.push_back({IDC_CAM_STATUS_TEXT, Kind::Label, QString(), 260, 8, 110, 9, 0, 0});
    t.controls.push_back({IDC_CAM_UNKNOWN, Kind::Label, QStringLiteral("???"), 260, 20, 30, 9, ui::S_HIDDEN, 0});
    return t;
}

// Called from the constructor's initialiser list, so the template is registered before the base
// class receives the id.
int SheetResource() {
    ui::RegisterTemplateOnce(IDD_SF_CAM_SHEET, &SheetTemplate);
    return IDD_SF_CAM_SHEET;
}

ui::DialogTemplate PageTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_SF_CAM_PAGE;
    t.caption = QStringLiteral("CAM");
    t.cx = 404;
    t.cy = 262;
    t.controls.push_back({IDC_CAM_SERVICE_GROUP, Kind::GroupBox,
                          QStringLiteral("Service-/ PES-Übersicht zur CAM-Auswahl (rot = verschlüsselt)"), 4, 4, 222, 226, 0, 0});
    t.controls.push_back({IDC_CAM_SERVICE_TREE, Kind::Tree, QString(), 9, 15, 212, 210, ui::S_CHECKBOXES, 0});
    t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("CAM-Entschlüsselung"), 230, 4, 170, 140, 0, 0});
    t.controls.push_back({IDC_CAM_DECRYPTION_TREE, Kind::Tree, QString(), 235, 15, 160, 124, 0, 0});
    t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("CA-Mode Signalisierung"), 230, 148, 170, 36, 0, 0});
    t.controls.push_back({IDC_CAM_MODE1, Kind::Radio, QStringLiteral("Mode 1 (normkonform)"), 236, 159, 120, 10, ui::S_GROUP, 0});
    t.controls.push_back({IDC_CAM_MODE2, Kind::Radio, QStringLiteral("Mode 2"), 236, 171, 120, 10, 0, 0});
    const char* const lampTexts[3] = {"Installation", "Initialisierung", "Decodierung"};
    // The lamps stack 13 units apart, with tops at 190, 203 and 216, and each caption sits one
    // unit lower. lampTexts must keep the order of IDC_CAM_LAMPS, because ShowLamps paints by the
    // same index.
    for (int k = 0; k < 3; ++k) {
        t.controls.push_back({IDC_CAM_LAMPS[k], Kind::Label, QString(), 232, 190 + 13 * k, 20, 11, 0, 0});
        t.controls.push_back({-1, Kind::Label, QString::fromLatin1(lampTexts[k]), 256, 191 + 13 * k, 64, 9, 0, 0});
    }
    t.controls.push_back({IDC_CAM_REFRESH, Kind::Button, QStringLiteral("Status aktualisieren"), 322, 200, 78, 14, 0, 0});
    t.controls.push_back({IDC_CAM_OVERVIEW, Kind::Label, QStringLiteral("CAM-Übersicht"), 9, 238, 60, 9, 0, 0});
    t.controls.push_back({IDC_CAM_SERVICES, Kind::Label, QStringLiteral("0 Services"), 75, 238, 60, 9, 0, 0});
    t.controls.push_back({IDC_CAM_PIDS, Kind::Label, QStringLiteral("0 PIDs"), 140, 238, 60, 9, 0, 0});
    return t;
}

int PageResource() {
    ui::RegisterTemplateOnce(IDD_SF_CAM_PAGE, &PageTemplate);
    return IDD_SF_CAM_PAGE;
}

// The count bounds the loops that index streams and the matching marks. A negative count becomes 0
// and one above kMaxStreams is cut to it, so neither runs outside the array.
int StreamCount(const InputServiceEntry& e) { return std::clamp(e.streamCount, 0, InputServiceEntry::kMaxStreams); }

// The CAM pages exist on the service-filter family alone, which lists only
// the components the online page passes.
constexpr bool kOnlinePassedOnly = true;

// Service 100 reads "0x0064 - Name"; remapped to 200 it reads "0x0064 ==> 0x00C8 - Name". The name
// is a fixed-size field, hence the explicit length.
QString ServiceText(const InputServiceEntry& e) {
    const QString name = sys::FromCp1252(e.name, sizeof e.name);
    if (e.idRemapped)
        return QString::asprintf("0x%.4X ==> 0x%.4X - ", e.serviceId, e.newServiceId) + name;
    return QString::asprintf("0x%.4X - ", e.serviceId) + name;
}

// The rate is divided by a double, so the fraction survives: 4500000 is passed on as 4.5.
QString ComponentText(const StreamEntry& c) {
    return routers::FormatPidDescription(c.streamType, c.pid, c.remapped, c.newPid, 1, c.rate / 1000000.0, c.caSystemId,
                                         c.language);
}

// Stream and Mode look up the current unit and slot on each call, so their results follow a change
// of selection.
CardStreamRecord& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
CamMode Mode() { return CamModeOf(Stream().U8(CardStreamRecord::kStreamOptions)); }

}  // namespace

// --- Page ---------------------------------------------------------------------------------

Karte_ServFilter_CAM_Page::Karte_ServFilter_CAM_Page(int camIndex) : ui::PropertyPage(PageResource()), cam(camIndex) {
    // Qt toggles the box itself; a click or key that changed one is read by the next tick.
    On(IDC_CAM_SERVICE_TREE, ui::Notify::Clicked, [this] { ticksChanged = true; });
    // The handlers leave the trees alone and just set flags; OnTimer then compares the boxes with
    // the stored ticks.
    On(IDC_CAM_SERVICE_TREE, ui::Notify::CheckChange, [this] { ticksChanged = true; });
    On(IDC_CAM_REFRESH, ui::Notify::Clicked, [this] { statusRequest = true; });
}

bool Karte_ServFilter_CAM_Page::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    rebuild = ticksChanged = statusRequest = statusReset = false;
    placeholderShown_ = false;
    // The trees have to be attached as CTreeCtrlColor before ServiceTree and DecryptionTree fetch
    // them by that type.
    CTreeCtrlColor::Attach(*this, IDC_CAM_SERVICE_TREE);
    CTreeCtrlColor::Attach(*this, IDC_CAM_DECRYPTION_TREE);
    CLabel& overview = CLabel::Attach(*this, IDC_CAM_OVERVIEW);
    overview.SetBold(true);
    overview.SetUnderline(true);
    for (int id : {IDC_CAM_SERVICES, IDC_CAM_PIDS}) CLabel::Attach(*this, id).SetBold(true);
    // The range starts with IDC_CAM_MODE2 because its id, 2129, is the lower one; IDC_CAM_MODE1 is
    // 2130. Mode 1 is the preset until OnSetActive applies the stored mode.
    CheckRadioButton(IDC_CAM_MODE2, IDC_CAM_MODE1, IDC_CAM_MODE1);
    ShowLamps(lamps_);
    return true;
}

CTreeCtrlColor& Karte_ServFilter_CAM_Page::ServiceTree() const { return Get<CTreeCtrlColor>(IDC_CAM_SERVICE_TREE); }
CTreeCtrlColor& Karte_ServFilter_CAM_Page::DecryptionTree() const {
    return Get<CTreeCtrlColor>(IDC_CAM_DECRYPTION_TREE);
}

bool Karte_ServFilter_CAM_Page::Mode2() const {
    return GetCheckedRadioButton(IDC_CAM_MODE2, IDC_CAM_MODE1) == IDC_CAM_MODE2;
}

void Karte_ServFilter_CAM_Page::SetMode2(bool on) {
    CheckRadioButton(IDC_CAM_MODE2, IDC_CAM_MODE1, on ? IDC_CAM_MODE2 : IDC_CAM_MODE1);
}

// Remembers the state even while the page has no window. OnInitDialog calls this again with
// lamps_, so a state set earlier is painted once the labels exist.
void Karte_ServFilter_CAM_Page::ShowLamps(const std::array<Lamp, 3>& lamps) {
    lamps_ = lamps;
    if (!IsPageCreated()) return;
    for (int k = 0; k < 3; ++k) cards::PaintLamp(Get<ui::Label>(IDC_CAM_LAMPS[k]), lamps_[size_t(k)]);
}

// Brings the tree in line with the marks. An item handle of 0 in the marks means "not in the
// tree", so each deleted row must have its handle zeroed, or a later pass would address a row that
// is gone.
void Karte_ServFilter_CAM_Page::BuildServiceTree(CamInput& in, bool newBuild) {
    CTreeCtrlColor& tree = ServiceTree();
    if (!HasStreamInfo(in)) {
        tree.DeleteAllItems();
        const ui::TreeItem item = tree.InsertItem(QStringLiteral("Keine Streaminformationen vorhanden!"));
        tree.RemoveCheckBox(item);
        tree.SetItemColor(item, kScrambledRed);
        placeholderShown_ = true;
        return;
    }
    // The placeholder row belongs to no service. Forcing a new build removes it and also zeroes
    // the handles left over from before the placeholder replaced the tree.
    if (placeholderShown_) newBuild = true;
    placeholderShown_ = false;
    if (newBuild) {
        tree.DeleteAllItems();
        for (CamServiceMarks& m : in.marks) {
            m.item = 0;
            for (CamComponentMarks& c : m.components) c.item = 0;
        }
    }
    for (int s = 0; s < in.ServiceCount(); ++s) {
        const InputServiceEntry& service = in.table.services[s];
        CamServiceMarks& m = in.marks[s];
        if (!service.passed) {
            // What the online page no longer passes cannot be decrypted either.
            m.tick = false;
            for (CamComponentMarks& c : m.components) c.tick = false;
            // Deleting the service row takes its component rows along, so their handles are zeroed
            // without deleting them one by one.
            if (m.item) tree.DeleteItem(m.item);
            m.item = 0;
            for (CamComponentMarks& c : m.components) c.item = 0;
            continue;
        }
        if (!m.item)
            m.item = tree.InsertItem(ServiceText(service));
        else
            tree.SetItemText(m.item, ServiceText(service));
        tree.SetCheck(m.item, m.tick);
        for (int k = 0; k < StreamCount(service); ++k) {
            const StreamEntry& c = service.streams[k];
            CamComponentMarks& cm = m.components[k];
            // A component that is no longer listed loses its row but keeps its tick in the marks,
            // unlike the components of a service that is not passed.
            if (!IsCamListed(c, kOnlinePassedOnly)) {
                if (cm.item) tree.DeleteItem(cm.item);
                cm.item = 0;
                continue;
            }
            if (!cm.item)
                cm.item = tree.InsertItem(ComponentText(c), m.item);
            else
                tree.SetItemText(cm.item, ComponentText(c));
            tree.SetCheck(cm.item, cm.tick && !c.blocked);
        }
    }
    StyleItems(in);
    // A new build may have changed what is shown, so a tick sync is requested. It also brings the
    // two count labels up to date.
    if (newBuild) {
        tree.Redraw();
        ticksChanged = true;
    }
}

// Works on existing rows alone and skips zero handles. A blocked component is not shown in red
// even if it is scrambled; underlining marks new components and services that have new streams.
void Karte_ServFilter_CAM_Page::StyleItems(const CamInput& in) {
    CTreeCtrlColor& tree = ServiceTree();
    for (int s = 0; s < in.ServiceCount(); ++s) {
        const InputServiceEntry& service = in.table.services[s];
        const CamServiceMarks& m = in.marks[s];
        if (!m.item) continue;
        tree.SetItemColor(m.item, service.scrambled ? kScrambledRed : QColor());
        tree.SetItemUnderline(m.item, service.newStreams != 0);
        for (int k = 0; k < StreamCount(service); ++k) {
            const StreamEntry& c = service.streams[k];
            const ui::TreeItem item = m.components[k].item;
            if (!item) continue;
            tree.SetItemColor(item, c.scrambled && !c.blocked ? kScrambledRed : QColor());
            tree.SetItemUnderline(item, c.isNew != 0);
        }
    }
}

// Moves the boxes into the marks, then writes the marks back to the boxes, since SyncServiceTick
// may alter ticks on either level. It needs handles from an earlier BuildServiceTree.
void Karte_ServFilter_CAM_Page::SyncServiceChecks(CamInput& in) {
    CTreeCtrlColor& tree = ServiceTree();
    for (int s = 0; s < in.ServiceCount(); ++s) {
        const InputServiceEntry& service = in.table.services[s];
        CamServiceMarks& m = in.marks[s];
        if (!m.item) continue;
        // If the service box differs from its mark, the user clicked the service, and the
        // component boxes are not read in this pass. Otherwise the component boxes are taken over.
        // SyncServiceTick is told which of the two happened.
        const bool changed = tree.GetCheck(m.item) != m.tick;
        if (changed) {
            m.tick = !m.tick;
        } else {
            // A blocked component shows no tick; its own stays as it was.
            for (int k = 0; k < StreamCount(service); ++k)
                if (m.components[k].item && !service.streams[k].blocked)
                    m.components[k].tick = tree.GetCheck(m.components[k].item);
        }
        SyncServiceTick(in, s, changed, kOnlinePassedOnly);
        tree.SetCheck(m.item, m.tick);
        for (int k = 0; k < StreamCount(service); ++k)
            if (m.components[k].item)
                tree.SetCheck(m.components[k].item, m.components[k].tick && !service.streams[k].blocked);
    }
    StyleItems(in);
    const CamCounts n = CountCamTicks(in);
    SetItemText(IDC_CAM_SERVICES, QStringLiteral("%1 Services").arg(n.services));
    SetItemText(IDC_CAM_PIDS, QStringLiteral("%1 PIDs").arg(n.pids));
}

// Rebuilt from scratch out of the marks, so it holds no handles. It walks all inputs of the CAM's
// table, not just the one the page works on, and therefore lists ticked services of the other
// input too.
void Karte_ServFilter_CAM_Page::BuildDecryptionTree(const CamWorkTable& table) {
    CTreeCtrlColor& tree = DecryptionTree();
    tree.DeleteAllItems();
    for (const CamInput& in : table.inputs) {
        for (int s = 0; s < in.ServiceCount(); ++s) {
            const InputServiceEntry& service = in.table.services[s];
            const CamServiceMarks& m = in.marks[s];
            if (!service.passed || !m.tick) continue;
            const ui::TreeItem item = tree.InsertItem(ServiceText(service));
            for (int k = 0; k < StreamCount(service); ++k) {
                const StreamEntry& c = service.streams[k];
                // The tick alone does not decide: a component may keep its tick while it is
                // blocked or no longer passed, and must not appear as decrypted then.
                if (!c.passed || !m.components[k].tick || c.blocked || IsCamExcludedType(c.streamType)) continue;
                const ui::TreeItem child = tree.InsertItem(ComponentText(c), item);
                tree.SetItemColor(child, m.components[k].stillScrambled ? kScrambledRed : kDecryptedGreen);
            }
            tree.Expand(item);
        }
    }
}

// --- Sheet --------------------------------------------------------------------------------

Karte_ServFilter_CAM_Sheet::Karte_ServFilter_CAM_Sheet()
    : CamSheet(SheetResource(), false) {
    // The index given here becomes the page's cam and selects its table in g_camTables. The two
    // unused output places are filled with null.
    for (int k = 0; k < 2; ++k) pages_[size_t(k)] = std::make_unique<Karte_ServFilter_CAM_Page>(k);
    SetOutputPages({pages_[0].get(), pages_[1].get(), nullptr, nullptr});
}

Karte_ServFilter_CAM_Sheet::~Karte_ServFilter_CAM_Sheet() = default;

bool Karte_ServFilter_CAM_Sheet::OnInitDialog() {
    while (Inner().GetPageCount() > 0) Inner().RemovePage(0);
    // The tables are global and outlive the sheet, so marks and tree handles of an earlier window
    // have to go before new trees are built.
    for (CamWorkTable& t : g_camTables)
        for (CamInput& in : t.inputs) in.Clear();
    Page(0).input = 0;
    Page(1).input = 1;
    // No tab has index -1, so the first timer tick with a created page counts as a tab change and
    // forces a rebuild.
    lastCam_ = -1;
    CreateInner(200);
    RefreshCamCaptions();
    ShowItem(IDC_CAM_NEWS, false);
    CLabel::Attach(*this, IDC_CAM_MODE_LABEL).SetBold(true);
    return cards::CardEditorPage::OnInitDialog();
}

// In Separate mode the tabs are named after the outputs or transport streams, A and B, and the
// label is hidden. In the other modes both tabs belong to one chain, so they read "CAM 1" and "CAM
// 2" and the label names the source.
void Karte_ServFilter_CAM_Sheet::RefreshCamCaptions() {
    if (!IsCreated()) return;
    const bool asi = tr::kSfCamCaptionsNameTransportStreams.Has(cards::CardEditor::CardType());
    const CamMode mode = Mode();
    QString label;
    if (mode == CamMode::Cascading)
        label = asi ? QStringLiteral("CAM-Kaskadierung: Transportstrom A") : QStringLiteral("CAM-Kaskadierung: Ausgang A");
    else if (mode == CamMode::Splitter)
        label = QStringLiteral("TS-Splitter: Eingang A");
    SetItemText(IDC_CAM_MODE_LABEL, label);
    ShowItem(IDC_CAM_MODE_LABEL, mode != CamMode::Separate);
    for (int k = 0; k < 2 && k < Inner().GetPageCount(); ++k) {
        QString caption;
        if (mode != CamMode::Separate)
            caption = QStringLiteral("CAM %1").arg(k + 1);
        else
            caption = (asi ? QStringLiteral("Transportstrom ") : QStringLiteral("Ausgang ")) + QChar('A' + k);
        Inner().SetPageTitle(k, caption);
    }
}

CamInput& Karte_ServFilter_CAM_Sheet::InputOf(const Karte_ServFilter_CAM_Page& page) const {
    return g_camTables[page.cam].inputs[page.input];
}

// Translates a CAM tab into the output tab shared through g_outputTab. When cascading, both CAMs
// work on output A, so CAM 2 (index 1) gives 0; in the other modes it gives 1.
int Karte_ServFilter_CAM_Sheet::TrackedTab(int cam) const { return cam == 1 && Mode() != CamMode::Cascading ? 1 : 0; }

bool Karte_ServFilter_CAM_Sheet::OnSetActive() {
    RefreshCamCaptions();
    // This has to come first: it prepares the tables and decides which input page 1 works on, and
    // InputOf depends on that below.
    Page(1).input = PrepareCamTables(g_inputServices[0], g_inputServices[1], Mode(), g_camTables);
    CardStreamRecord& stream = Stream();
    for (int k = 0; k < 2; ++k) {
        Karte_ServFilter_CAM_Page& page = Page(k);
        // Applied even to a page without a window, because StoreCamPages writes the marks of both
        // CAMs whether or not their tabs were opened.
        ApplyStoredCamSelection(InputOf(page), CamSelectionBlock(stream, k));
        if (!page.IsPageCreated()) continue;
        page.SetMode2((CamSelectionBlock(stream, k).U8(0) & kCaMode2) != 0);
        page.BuildServiceTree(InputOf(page), true);
    }
    if (Inner().IsCreated()) {
        Inner().SetActivePage(g_outputTab == 1 ? 1 : 0);
        // Only the active tab's decryption tree is built here. The other one is built when OnTimer
        // notices the change of tab.
        Karte_ServFilter_CAM_Page& page = Page(ActiveCam());
        if (page.IsPageCreated()) page.BuildDecryptionTree(g_camTables[page.cam]);
    }
    return ui::PropertyPage::OnSetActive();
}

bool Karte_ServFilter_CAM_Sheet::OnKillActive() { return StoreCamPages(); }

// Does not refuse, so leaving the sheet is not blocked from here.
bool Karte_ServFilter_CAM_Sheet::StoreCamPages() {
    CardStreamRecord& stream = Stream();
    std::array<bool, 2> mode2{};
    // A page never opened has no radio buttons to ask, so its CA mode is taken from the record and
    // written back unchanged.
    for (int k = 0; k < 2; ++k)
        mode2[size_t(k)] = Page(k).IsPageCreated() ? Page(k).Mode2()
                                                   : (CamSelectionBlock(stream, k).U8(0) & kCaMode2) != 0;
    StoreCamChoices(stream, mode2, g_camTables, Page(1).input);
    if (Inner().IsCreated()) g_outputTab = TrackedTab(ActiveCam());
    return true;
}

// Only raises flags; the next tick that reaches the status part of OnTimer resets both CAMs,
// including the one on the hidden tab.
void Karte_ServFilter_CAM_Sheet::ResetCamStatus() {
    for (auto& page : pages_) page->statusReset = true;
}

void Karte_ServFilter_CAM_Sheet::ReadCamStatus(Karte_ServFilter_CAM_Page& page) {
    CamInput& in = InputOf(page);
    if (!HasStreamInfo(in)) return;
    ServiceComponentBlock& status = g_onlineComponents[page.cam];
    // A card that lists nothing for the CAM reports no CAM at all.
    status.Clear();
    // The card counts CAMs from 1, so page 0 asks for CAM 1. If the transfer fails, the lamps and
    // scrambling marks stay as they were, while the status block remains cleared.
    if (TransferConfigTable(this, g_currentUnit, g_currentSlot, TmRead, kTableStatus, TagOnlineComponents, page.cam + 1, 0,
                            nullptr, 0) != 0)
        return;
    MarkStillScrambled(in, status);
    page.ShowLamps(CamLamps(status.U8(0)));
}

// Works on the active tab, except for the status reset, which covers both. Each flag is lowered
// before its work starts, so a request raised during that work is kept for a later tick.
void Karte_ServFilter_CAM_Sheet::OnTimer(int timerId) {
    if (timerId != TiCardRefresh || !Inner().IsCreated()) return;
    const int cam = ActiveCam();
    Karte_ServFilter_CAM_Page& page = Page(cam);
    if (!page.IsPageCreated()) return;
    CamInput& in = InputOf(page);
    // The timer can also run while the sheet is hidden; without this test it would overwrite the
    // tab chosen on another sheet.
    if (Widget()->isVisible()) g_outputTab = TrackedTab(cam);
    if (cam != lastCam_) {
        lastCam_ = cam;
        page.rebuild = page.ticksChanged = true;
    }
    CTreeCtrlColor& tree = page.ServiceTree();
    // The selection follows the mouse pointer.
    tree.SelectItem(cards::TreeItemUnderPointer(tree));
    // Comes before the tick sync because that needs valid handles, and because a forced new build
    // raises ticksChanged, which is then handled in the same tick.
    if (page.rebuild) {
        page.rebuild = false;
        page.BuildServiceTree(in, false);
        page.BuildDecryptionTree(g_camTables[cam]);
    }
    if (page.ticksChanged) {
        page.ticksChanged = false;
        if (HasStreamInfo(in)) page.SyncServiceChecks(in);
        page.BuildDecryptionTree(g_camTables[cam]);
    }
    // The status read waits on the bus, and ticks arrive meanwhile.
    if (inStatus_) return;
    // From here to the reset of inStatus_ there must be no early return, or status requests would
    // never be served again. Nested ticks still get through the tree updates above.
    inStatus_ = true;
    for (auto& p : pages_) {
        if (!p->statusReset) continue;
        p->statusReset = false;
        p->ShowLamps({Lamp::Grey, Lamp::Grey, Lamp::Grey});
        ServiceComponentBlock& status = g_onlineComponents[p->cam];
        // Clears just the three lamp bits; the other bits of the byte keep their values. The trees
        // are redrawn on a following tick, since the sync step of this one has already run.
        status.SetU8(0, static_cast<uint8_t>(status.U8(0) & ~(kCamInstalled | kCamInitialised | kCamDecodingFault)));
        p->ticksChanged = true;
    }
    if (page.statusRequest) {
        page.statusRequest = false;
        ReadCamStatus(page);
        page.ticksChanged = true;
    }
    inStatus_ = false;
}

// Callers get the CamSheet interface and need not know the concrete class.
std::unique_ptr<CamSheet> MakeCamSheet() { return std::make_unique<Karte_ServFilter_CAM_Sheet>(); }

}  // namespace servfilter
