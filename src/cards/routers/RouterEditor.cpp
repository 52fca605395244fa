/*
 * Runs the editor of both router card families: it builds the pages, reads and programs the card
 * through steps that the frame's cycles call, and restarts the card. Pages store into the slot's
 * records, StoreAll checks the result, and the transfer steps report 0 or kStopped. The input page
 * depends on the tuner code, so a changed code makes RefreshAll or OnTimer end the dialog through
 * Reopen, and OnInitDialog of the next editor picks up the request from g_reopenCardEditor and
 * g_cardEditorPage. Actions from the user are ignored while Busy, so that a cycle is not
 * disturbed.
 */
#include "cards/routers/RouterEditor.h"

#include <QWidget>
#include <algorithm>

#include "bus/BusTypes.h"
#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "bus/CardTables.h"
#include "bus/ConfigTable.h"
#include "cards/common/LogbuchDlg.h"
#include "cards/common/OutputTab.h"
#include "cards/routers/MultiStandardInput.h"
#include "cards/routers/OfflineRouting.h"
#include "cards/routers/OutputSubSheet.h"
#include "cards/routers/RouterHardwarePage.h"
#include "cards/routers/RouterInputPages.h"
#include "cards/routers/RouterOutputPages.h"
#include "cards/routers/TsCardStatus.h"
#include "cards/routers/TsInputFunctions.h"
#include "model/StreamBlocks.h"
#include "model/typerules/Routers.h"
#include "planning/CardEditorSupport.h"
#include "planning/MtpPassword.h"
#include "planning/PlanningGlobals.h"
#include "planning/TimerId.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "shell/controls/CLabel.h"

namespace routers {

namespace {

using S = CardStreamRecord;
namespace tr = cardtypes::routers;

// A step that failed after the bus layer has shown its own message: the
// cycle ends without the frame's "not answering" box.
constexpr int kStopped = -1;

constexpr int kStatusPolls = 6;
// The wait follows a poll only while another poll is due, so six polls wait at most five times, 20
// seconds in total.
constexpr uint32_t kStatusPollWaitMs = 4000;
constexpr uint32_t kSettleAllowanceMs = 15000;
constexpr int kRestartSteps = 10;
constexpr uint32_t kRestartStepMs = 1700;
constexpr uint8_t kOutputOff = 0x10;   // bit of the output flags bytes +29 and +835

// Folds every nonzero result into kStopped, for calls whose failure has already been shown to the
// user.
int StopOn(int result) { return result == 0 ? 0 : kStopped; }

int EditorResource() {
    // Both families use this resource number, so one registered template serves them both.
    ui::RegisterTemplateOnce(IDD_ROUTER_SHEET, [] {
        ui::DialogTemplate t;
        t.resourceId = IDD_ROUTER_SHEET;
        t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
        t.cx = 500;
        t.cy = 0;
        // The sheet has room for the four-channel input page and the
        // routing and TSR pages with their own sheets.
        cards::CardEditor::AddFrameControls(t, kRouterFrame, 356);
        // "Logbuch" beside "Karte &neu starten".
        const int y = t.cy - 20;
        t.controls.push_back(
            {IDC_CARD_LOGBOOK, ui::Kind::Button, QStringLiteral("Logbuch"), 259, y, 60, 14, 0, 0});
        return t;
    });
    return IDD_ROUTER_SHEET;
}

}  // namespace

// Looks at A, then B, and returns at the first tested output whose four filter flag bytes all lack
// kDropFilter. With a drop filter in A's third filter and none in B's four, the result is 1; if
// B's manual ID flag is set as well, B is skipped and the result is -1.
int OutputWithoutDropFilter(int unit, int slot, Family family) {
    const CardRecord& card = Card(unit, slot);
    const S& s = CardStream(unit, slot);
    for (int o = 0; o < 2; ++o) {
        if (s.U32(S::StreamId(4 + o) + S::kIdFlag) != 0) continue;
        const size_t flags = o == 0 ? CardRecord::kFlags : CardRecord::kFlagsB;
        if (family == Family::Router && (card.U8(flags) & kOutputOff)) continue;
        bool drop = false;
        for (int i = 0; i < 4; ++i)
            drop = drop || (s.U8(S::ServiceFilter(o, i) + ServiceFilterBlock::kFlags) & ServiceFilterBlock::kDropFilter);
        if (!drop) return o;
    }
    return -1;
}

// With bit 0 of kStreamOptions at 1 and bit 0 of kStreamOptions2 at 0, C exists and D does not.
// With both at 1 neither exists, and with the first at 0 both do, whatever the second holds. D
// therefore implies C, which the output tabs rely on.
bool HasOutputC(int unit, int slot) {
    const S& s = CardStream(unit, slot);
    return !((s.U8(S::kStreamOptions) & 1) && (s.U8(S::kStreamOptions2) & 1));
}

bool HasOutputD(int unit, int slot) { return !(CardStream(unit, slot).U8(S::kStreamOptions) & 1); }

// Needs a card type from the rule set as well as the tuner code. The mask ignores the upper
// nibble, so a tuner byte of 0x25 counts as code 5.
bool UsesMultiStandardInput() {
    return tr::kMultiStandardInputOnTunerKindFive.Has(Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType)) &&
           (CardStream(g_currentUnit, g_currentSlot).U8(S::kTunerA) & 0x0F) == 5;
}

cards::CycleSettings RouterSheet::Cycles(Family family) {
    cards::CycleSettings c;
    c.readStart = 10;
    c.readDetected = 20;
    c.programStart = 5;
    c.programDetected = 10;
    c.programIdentity = 20;
    c.programWrite = 85;
    c.firstWaitMs = 4000;
    c.afterFirstWait = 90;
    c.secondWaitMs = 6000;
    (void)family;
    return c;
}

// The base class is built before family_, so Cycles is static and gets the constructor's argument
// instead of reading the member.
RouterSheet::RouterSheet(Family family)
    : cards::CardSheetEditor(EditorResource(), kRouterFrame, Cycles(family)), family_(family) {
    // The frame's program and restart handlers give way to the family's.
    On(kRouterFrame.program, ui::Notify::Clicked, [this] { ProgramCard(); });
    On(kRouterFrame.restart, ui::Notify::Clicked, [this] { RestartCard(); });
    On(IDC_CARD_LOGBOOK, ui::Notify::Clicked, [this] { OpenLogbook(this); });
}

// The order in which pages enter the sheet must match InputPageIndex, OnlinePageIndex and
// OfflinePageIndex. The router card gets hardware, input, output, TSR, online, offline as 0 to 5;
// the four-channel card has no hardware page, so its input page is 0 and its offline page 4.
void RouterSheet::AddPages() {
    pages_.clear();
    otherInput_.reset();
    std::unique_ptr<RouterOutputPage> output;
    if (IsRouter()) {
        pages_.push_back(std::make_unique<Karte_Router_Hardware_Page>());
        auto router = std::make_unique<Karte_Router_Page>();
        auto multi = std::make_unique<Karte_Quad_SF_M_Input>();
        // The plain pointers are taken before ownership moves on. Both input pages stay alive with
        // the sheet, one in pages_ and the other in otherInput_, so input_ and multiInput_ remain
        // valid whichever is shown.
        input_ = router.get();
        multiInput_ = multi.get();
        if (UsesMultiStandardInput()) {
            pages_.push_back(std::move(multi));
            otherInput_ = std::move(router);
        } else {
            pages_.push_back(std::move(router));
            otherInput_ = std::move(multi);
        }
        output = std::make_unique<Karte_Router_Output>();
    } else {
        auto quad = std::make_unique<Karte_Quad_R_Input>();
        input_ = quad.get();
        pages_.push_back(std::move(quad));
        output = std::make_unique<Karte_Quad_R_Output>();
    }
    output_ = output.get();
    pages_.push_back(std::move(output));
    pages_.push_back(MakeTsrConfigurationPage());
    online_ = MakeOnlineRoutingPage(IsRouter());
    std::unique_ptr<cards::CardEditorPage> offline = MakeOfflineRoutingPage();
    for (auto& p : pages_) AddPage(p.get());
    AddPage(online_.get());
    AddPage(offline.get());
    // The offline page joins pages_ after the loop, or it would be added ahead of the online page
    // and then a second time.
    pages_.push_back(std::move(offline));
}

// Follows the tuner code in the record at the moment of the call. After a read this can be the
// page in otherInput_, which is not in the sheet, so the callers here test IsPageCreated before
// using it.
TsInputPage* RouterSheet::InputPage() const { return IsRouter() && UsesMultiStandardInput() ? multiInput_ : input_; }

void RouterSheet::ShowInputStatus() {
    TsInputPage* page = InputPage();
    if (!page || !page->IsPageCreated()) return;
    // An input without a valid status keeps what its label showed before.
    for (int i = 0; i < 4; ++i)
        if (StatusValid(Unit(), Slot(), i))
            ShowStatusCode(InputStatusCode(Unit(), Slot(), i), InputStatusFlags(Unit(), Slot(), i),
                           CLabel::Attach(*page, kInputStatusLabels[i]));
    page->ShowItem(IDC_TS_ERROR_INFO, HasErrorInfo(Unit(), Slot(), 0));
}

void RouterSheet::ShowOutputStatus() {
    if (!output_ || !output_->IsPageCreated()) return;
    for (int o = 0; o < (IsRouter() ? 4 : 2); ++o)
        if (StatusValid(Unit(), Slot(), o))
            ShowStatusCode(OutputStatusCode(Unit(), Slot(), o), 0, CLabel::Attach(*output_, kOutputStatusLabels[o]));
    output_->ShowItem(IDC_TS_ERROR_INFO, HasErrorInfo(Unit(), Slot(), 1));
}

void RouterSheet::RefreshAll() {
    if (InputPageOutOfDate()) {
        // A read brought a tuner code of the other kind: the page in the
        // sheet would store the inputs in the wrong form, so the editor opens
        // again with the input page that fits, on the page shown now.
        Reopen(Sheet().GetActiveIndex());
        return;
    }
    cards::CardSheetEditor::RefreshAll();
    ShowInputStatus();
    ShowOutputStatus();
}

// Compares whether the sheet holds the multi-standard page with whether the tuner code asks for
// it; unequal answers mean the wrong page. The count test keeps the lookup from running before the
// input page has been added.
bool RouterSheet::InputPageOutOfDate() {
    if (!IsRouter() || Sheet().GetPageCount() <= InputPageIndex()) return false;
    return (Sheet().GetPage(InputPageIndex()) == multiInput_) != UsesMultiStandardInput();
}

// Leaves the request in two globals for the next editor. A negative page number, as when no page
// is active, becomes 0.
void RouterSheet::Reopen(int page) {
    // No store and no online-mode switch: the editor opens again at once.
    g_reopenCardEditor = 1;
    g_cardEditorPage = std::max(page, 0);
    EndDialog(ui::IDOK);
}

void RouterSheet::OnTick() {
    // After a signal-quality dialog: the input page is stored and shown
    // again with the status the dialog's readings left.
    TsInputPage* page = InputPage();
    if (!page || !page->IsPageCreated() || !page->refreshRequest) return;
    // Cleared before storing, so a refused entry is not tried again on the next tick.
    page->refreshRequest = 0;
    // Storing has to come before the refresh, which would otherwise put the record's old values
    // over what the user typed.
    const bool stored = page->StoreEntries();
    ShowInputStatus();
    // A refused entry keeps its field as typed.
    if (stored) page->Refresh();
}

bool RouterSheet::OnInitDialog() {
    g_outputTab = 0;
    cards::CardSheetEditor::OnInitDialog();
    // Every page is built once, so that each shows and stores the record;
    // the editor opens on its input page.
    for (int k = 0; k < Sheet().GetPageCount(); ++k) Sheet().SetActivePage(k);
    Sheet().SetActivePage(InputPageIndex());
    // The request is cleared here so that it works once. The page number is capped at the last
    // page: a 7 in the router card's six-page sheet becomes 5.
    if (IsRouter() && g_reopenCardEditor) {
        g_reopenCardEditor = 0;
        g_cardEditorPage = std::min(g_cardEditorPage, Sheet().GetPageCount() - 1);
        Sheet().SetActivePage(g_cardEditorPage);
    }
    ShowInputStatus();
    ShowOutputStatus();
    output_->setupDone = true;
    return true;
}

// --- Read ---------------------------------------------------------------------------------

int RouterSheet::ReadFamily() {
    // The steps run in a fixed order, online mode, status, tables, card record, and the first
    // failure ends the read. Percent picks the bar position by family, here 25 for the router card
    // and 30 for the four-channel card.
    SetProgress(Percent(25, 30));
    if (!SetCardOnlineMode(this, Unit(), Slot(), 1, 0)) return kStopped;
    SetProgress(Percent(30, 40));
    if (ReadCardStatus(this, Unit(), Slot(), 0) != 0) return kStopped;
    SetProgress(Percent(35, 50));
    if (ReadCardTables(this, &Progress(cards::IDC_CARD_PROGRESS), Percent(60, 70), Unit(), Slot()) != 0)
        return kStopped;
    const int r = StopOn(Transact(CmdReadCard));
    if (r == 0) SetProgress(Percent(70, 80));
    return r;
}

void RouterSheet::UpdateChannelNames() {
    // For the router card n covers the two RF outputs and inputs A and B; its outputs are named
    // before its inputs are matched.
    const int n = IsRouter() ? 2 : 4;
    if (IsRouter()) {
        for (int o = 0; o < n; ++o) UpdateOutputChannelName(Unit(), Slot(), o, 1);
        for (int i = 0; i < n; ++i) MatchProgramFromSatList(i, 1);
        return;
    }
    for (int i = 0; i < n; ++i) {
        UpdateOutputChannelName(Unit(), Slot(), i, 1);
        MatchProgramFromSatList(i, 1);
    }
}

// No transfer is needed at this point because ReadFamily has already read the status, so the step
// completes the bar and reports success.
int RouterSheet::ReadLevelsAndStatus() {
    SetProgress(100);
    return 0;
}

// --- Program ------------------------------------------------------------------------------

void RouterSheet::ProgramCard() {
    if (Busy()) return;
    // The router card asks for the project's password; a refusal ends the
    // handler before anything is shown.
    if (IsRouter() && !CheckMtpPassword(this)) return;
    Program();
}

// Stops at the first page that refuses its entries. Pages before it have then already written to
// the record, while those after it have not.
bool RouterSheet::StoreAll() {
    const int active = Sheet().GetActiveIndex();
    // Storing a page can change g_outputTab, so the user's tab is remembered here and put back
    // after the loop.
    const int outputTab = g_outputTab;
    for (int k = 0; k < Sheet().GetPageCount(); ++k) {
        // The online and offline pages store only while they are shown.
        if ((k == OnlinePageIndex() || k == OfflinePageIndex()) && k != active) continue;
        auto* page = static_cast<cards::CardEditorPage*>(Sheet().GetPage(k));
        if (page->IsPageCreated() && !page->Store()) return false;
    }
    g_outputTab = outputTab;
    // An input switched off keeps no filters, whichever page was shown: the
    // routing pages that clear them store only while shown.
    const unsigned outputs = PresentOutputs(IsRouter());
    // This has to follow the page loop, which brings the switched-off inputs and the ASI options
    // into the record. A router card without D gives the mask 0x7, so o = 3 is skipped.
    for (int o = 0; o < 4; ++o)
        if (outputs & (1u << o)) ClearAbsentInputs(CardStream(Unit(), Slot()), o);
    // Checked last, because the clearing above may have removed the drop filter an output relied
    // on.
    const int o = OutputWithoutDropFilter(Unit(), Slot(), family_);
    if (o < 0) return true;
    // The letter is the output number plus 10 written in hexadecimal, so 0 gives A and 1 gives B.
    ui::MessageBox(this,
                   QStringLiteral("Jedem Ausgang muß mindestens ein Drop-Filter\nzugewiesen werden!\n\n"
                                  "Bitte kontrollieren Sie die SID-Filtereinstellungen\nfür den Ausgang %1!")
                       .arg(QString::number(o + 10, 16).toUpper()),
                   QStringLiteral("Fehler in der SID-Filterkonfiguration!"), ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

// Compares no versions: the gate is passed when the card can be switched to online mode.
// SetCardOnlineMode reports success as nonzero, unlike the table and status calls in this class,
// where 0 means success.
bool RouterSheet::PassVersionGates(const CardRecord* /*scratch*/) {
    SetPhase(IDS_PHASE_WRITING);
    SetProgress(30);
    return SetCardOnlineMode(this, Unit(), Slot(), 1, 0) != 0;
}

int RouterSheet::WriteFamily() {
    SetProgress(Percent(50, 40));
    return StopOn(WriteCardTables(this, &Progress(cards::IDC_CARD_PROGRESS), Percent(85, 80), Unit(), Slot(), 1));
}

int RouterSheet::ReadStatusAfterProgram() {
    if (ReadCardStatus(this, Unit(), Slot(), 0) != 0) return kStopped;
    // The card restarts its inputs: poll the status table while any input
    // reports no signal yet, at most six times.
    const UnitStatusRecord& st = g_unitStatus[Unit()];
    for (int poll = 1; poll <= kStatusPolls; ++poll) {
        if (TransferConfigTable(this, Unit(), Slot(), TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0) != 0)
            return kStopped;
        bool busy = false;
        // The input bytes of a slot start at four times its number, so slot 3 uses offsets 12 to
        // 15 from kInputStatus. Bit 0x02 in one of the four is enough to keep polling.
        for (int i = 0; i < 4; ++i)
            busy = busy || (st.U8(UnitStatusRecord::kInputStatus + 4 * size_t(Slot()) + size_t(i)) & 0x02);
        if (!busy) break;
        if (poll < kStatusPolls) WaitWithAbort(kStatusPollWaitMs);
    }
    // Using up the polls is no error: the step still succeeds when an input has no signal after
    // the sixth one.
    online_->SetSettleAllowance(kSettleAllowanceMs);
    return 0;
}

// --- Restart, timer, close ----------------------------------------------------------------

void RouterSheet::RestartCard() {
    if (Busy()) return;
    RunExclusive([this] {
        // The measurement is stopped before the restart request goes out, so that it does not run
        // on against a restarting card.
        online_->StopRateMeasurement();
        // A failed request leaves before the progress run, so the final message appears only after
        // the request was sent.
        if (TransferConfigTable(this, Unit(), Slot(), TmStartSend, kTableOnlineMode, TagEmpty, 0, 0, nullptr, 0) != 0)
            return;
        online_->DisarmNewsCheck();
        SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("Die Karte wird neu gestartet.."));
        // The bar moves by time alone, ten steps of 1.7 seconds or 17 seconds in total; the card
        // is not asked whether it is back.
        for (int k = 1; k <= kRestartSteps; ++k) {
            SetProgress(10 * k);
            WaitWithAbort(kRestartStepMs);
        }
        SetProgress(0);
        online_->SetSettleAllowance(kSettleAllowanceMs);
        ClearPhase();
        ui::MessageBox(this, QStringLiteral("Die Karte wurde neu gestartet!"), QStringLiteral("Information"), ui::MB_OK);
    });
}

void RouterSheet::OnTimer(int timerId) {
    // The hardware page sets layoutChange inside its own handler and then still stores and
    // refreshes itself, so the editor is closed from the timer and not from there. While Busy the
    // flag stays set for a later tick. Page 0 is the hardware page, where the change was made.
    if (timerId == TiCardRefresh && !Busy() && IsRouter() && layoutChange) {
        layoutChange = false;
        Reopen(0);
        return;
    }
    cards::CardSheetEditor::OnTimer(timerId);
}

void RouterSheet::SwitchOnlineModeOff() {
    // The result is not looked at, so a card that does not answer cannot keep the editor open.
    if (IsRouter() && g_cardOnlineMode != 0) SetCardOnlineMode(this, Unit(), Slot(), 0, 0);
}

void RouterSheet::OnOK() {
    // A refused entry keeps the editor open with the online mode unchanged.
    if (Busy() || !StoreEntries()) return;
    SwitchOnlineModeOff();
    if (Widget()) Widget()->repaint();
    EndDialog(ui::IDOK);
}

void RouterSheet::OnCancel() {
    // Closing during a cycle would take the dialog away from under the running transfer.
    if (Busy()) return;
    SwitchOnlineModeOff();
    if (Widget()) Widget()->repaint();
    EndDialog(ui::IDCANCEL);
}

}  // namespace routers
