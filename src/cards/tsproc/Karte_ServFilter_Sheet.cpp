/*
 * Drives one card editor for two card families: the frame's read, program and restart cycles call
 * the hooks here, and the pages move data between their controls and the shared card and stream
 * records. AddPages picks the page set once from the card type and the tuner, and the index
 * functions and page handling below rely on the order it sets. A read fills the records first and
 * AfterRead then brings the pages up to date, while StorePages goes the other way. Where the tuner
 * of a service-filter card no longer fits the input page, the editor notes a reopen in globals and
 * closes itself.
 */
#include "cards/tsproc/Karte_ServFilter_Sheet.h"

#include <algorithm>
#include <utility>

#include "bus/BusTypes.h"
#include "bus/BusUtilities.h"
#include "bus/CardLevels.h"
#include "bus/CardTables.h"
#include "bus/ConfigTable.h"
#include "cards/common/CardStatus.h"
#include "cards/common/LogbuchDlg.h"
#include "cards/common/OutputTab.h"
#include "cards/routers/MultiStandardInput.h"
#include "cards/routers/TsCardStatus.h"
#include "model/OutputChannels.h"
#include "model/Store.h"
#include "model/typerules/TsProcessing.h"
#include "model/typerules/RecordParts.h"
#include "planning/BaseUnitConfiguration.h"
#include "planning/CardEditorDispatch.h"
#include "planning/CardEditorSupport.h"
#include "planning/PlanningGlobals.h"
#include "planning/TimerId.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"
#include "shell/ShellGlobals.h"
#include "shell/controls/CLabel.h"

namespace servfilter {

namespace tr = cardtypes::tsproc;

namespace {

using S = CardStreamRecord;
using U = UnitStatusRecord;

constexpr uint32_t kGraceTimeMs = 15000;
// Ten steps of 1,500 ms keep the editor waiting for 15 s, and each step moves the bar by 10, from
// 10 to 100.
constexpr int kRestartSteps = 10;
constexpr uint32_t kRestartStepMs = 1500;
// With 1,500 ms before each status read, eight passes wait at most 12 s, plus the time of the
// transfers.
constexpr int kInputPasses = 8;              // quad family
constexpr uint32_t kInputPassMs = 1500;
constexpr uint8_t kChannelOff = 0x10;        // bit of the channel flags +29 and +835
constexpr uint8_t kNoInputSignal = 0x02;     // bit of an input's status byte
// The first software (BCD byte 1 of the identity) that carries the CI hardware option.
constexpr uint8_t kFirstCiSoftware = 0x40;

int EditorResource() {
    ui::RegisterTemplateOnce(IDD_SF_SHEET, [] {
        ui::DialogTemplate t;
        t.resourceId = IDD_SF_SHEET;
        t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
        t.cx = 500;   // room for the online page's own sheet
        t.cy = 0;
        cards::CardEditor::AddFrameControls(t, kServFilterFrame, 356);
        // The height starts at 0 and is read again here, so AddFrameControls must run first;
        // otherwise both buttons would lie at -20.
        const int y = t.cy - 20;
        t.controls.push_back({1211, ui::Kind::Button, QStringLiteral("Status aktua&lisieren"), 259, y, 80, 14,
                              ui::S_HIDDEN, 0});
        t.controls.push_back({IDC_SF_LOGBOOK, ui::Kind::Button, QStringLiteral("Logbuch"), 345, y, 50, 14, 0, 0});
        return t;
    });
    return IDD_SF_SHEET;
}

// Each slot owns four consecutive bytes behind the base, one per input or output: slot 3, index 2
// reads base + 14. An index above 3 would run into the next slot's bytes.
uint8_t StatusByte(int unit, size_t base, int slot, int i) { return g_unitStatus[unit].U8(base + size_t(4 * slot + i)); }

bool IsQuadFourInputPage(int type) { return !tr::kQuadMultiStandardInput.Has(type); }

// Both families run the frame's read and program B with its usual progress
// values; the quad family waits for its inputs instead of a second wait.
// Only the identity and the card record explain a card that does not answer.
cards::CycleSettings Cycles(Family family) {
    const bool quad = family == Family::Quad;
    cards::CycleSettings c;
    c.firstWaitMs = 4000;
    c.afterFirstWait = 90;
    c.secondWaitMs = quad ? 0 : 6000;
    c.programIdentified = quad ? 20 : -1;
    c.redrawOnOk = true;
    c.notAnswering = cards::NotAnsweringRule::IdentityAndWrite;
    c.refreshAfterCycle = true;
    // The quad family's tables step by two; the service-filter family's
    // keep the bar's usual step.
    if (quad) c.progressStep = 2;
    return c;
}

// Only the low nibble names the tuner; the high nibble is masked off, so a change there does not
// count as a change of tuner.
int TunerA(int unit, int slot) { return CardStream(unit, slot).U8(S::kTunerA) & 0x0F; }

}  // namespace

bool IsServiceFilterType(int t) { return tr::kServFilterSheetTypes.Has(t); }
bool IsQuadType(int t) { return tr::kQuadSheetTypes.Has(t); }

// Looks the option up in the stream record at every call. A read or an edit can change it while
// the editor is open, so callers ask anew instead of keeping the answer.
bool HasCiHardware() { return CardStream(g_currentUnit, g_currentSlot).U8(S::kStreamOptions) & kOptionCiHardware; }

// The card type is tested first, since the tuner nibble decides about the input page only for the
// service-filter types; the quad family goes by its type alone.
bool UsesMultiStandardInput() {
    return IsServiceFilterType(Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType)) &&
           TunerA(g_currentUnit, g_currentSlot) == 5;
}

int CheckServFilterHardwareConfig(ui::Window* owner, int unit, int slot) {
    const int type = Card(unit, slot).U8(CardRecord::kCardType);
    // Three conditions each end the check with 0: a type outside the list, the option not set, or
    // software that is new enough. Only a card that fails all three gets the message.
    if (!tr::kSfCiHardwareNeedsSoftware.Has(type)) return 0;
    if (!(CardStream(unit, slot).U8(S::kStreamOptions) & kOptionCiHardware)) return 0;
    // BCD bytes keep their order when compared as plain numbers, so software 39 (0x39) is refused
    // and 40 (0x40) passes.
    if (g_hardwareInfo[unit].U8(HardwareInfo::CardEntry(slot) + HardwareInfo::kCardVersion) >= kFirstCiSoftware)
        return 0;
    // Unit and slot count from 0 in the records and from 1 in the title: unit 0, slot 2 shows as
    // "1. Einheit - 3. Karte".
    ui::MessageBox(owner,
                   QStringLiteral("Die Hardwarekonfiguration wird von der installierten Einsteckkarte nicht "
                                  "unterstützt!\n\nBitte überprüfen Sie die Einstellungen der Hardwarekonfiguration!"),
                   QStringLiteral("%1. Einheit - %2. Karte").arg(unit + 1).arg(slot + 1),
                   ui::MB_OK | ui::MB_ICONWARNING);
    return 2;
}

int InputStatusFlags(int unit, int slot, int input) {
    const int status = StatusByte(unit, U::kInputStatus, slot, input);
    const int second = StatusByte(unit, U::kErrorsA, slot, input);
    // Bits of two status bytes are packed into one value without overlap: status 0x02 with second
    // byte 0x03 gives 0x02 | 0x20 | 0x08 = 0x2A.
    return (status & 0x02) | ((second & 0x01) << 5) | ((second & 0x02) << 2);
}

int OutputStatusFlags(int unit, int slot, int output) { return routers::OutputStatusCode(unit, slot, output); }

void ShowStatusLabel(int flags, int secondFlags, CLabel& label, int input) {
    ShowCardStatusText(flags, label, secondFlags, input);
}

// --- Construction and pages ---------------------------------------------------------------

ServFilterSheet::ServFilterSheet(Family family)
    : cards::CardSheetEditor(EditorResource(), kServFilterFrame, Cycles(family)), family_(family) {
    if (IsQuad()) On(IDC_SF_LOGBOOK, ui::Notify::Clicked, [this] { OnLogbook(); });
}

bool ServFilterSheet::HasOnlinePage() const {
    const int type = CardType();
    return !IsQuad() || tr::kQuadOnlinePage.Has(type);
}

// These numbers repeat the order in which AddPages adds the pages, so a page put in before the
// online page must change them too.
int ServFilterSheet::OnlineIndex() const { return HasOnlinePage() ? (IsQuad() ? 3 : 4) : -1; }

void ServFilterSheet::AddPages() {
    const int type = CardType();
    if (IsQuad()) {
        // A quad card gets just one of the two input pages, so the other pointer stays null. The
        // service-filter branch below builds both and picks one afterwards.
        if (IsQuadFourInputPage(type))
            ownInput_ = MakeQuadInputPage();
        else
            multiInput_ = std::make_unique<routers::Karte_Quad_SF_M_Input>();
        output_ = MakeQuadOutputPage();
        config_ = MakeQuadConfigSheet();
        // Built for every quad type, even where the page is not added to the sheet, because the
        // program and restart steps write its grace time without asking.
        online_ = MakeQuadOnlinePage();
    } else {
        hardware_ = MakeHardwarePage();
        // Lets the hardware page report a new tuner choice at once, so that the output rates are
        // adjusted while the editor is still open.
        hardware_->tunerChanged = [this] { TunerChanged(); };
        ownInput_ = MakeInputPage();
        multiInput_ = std::make_unique<routers::Karte_Quad_SF_M_Input>();
        output_ = tr::kSfAsiOutputPage.Has(type) ? MakeAsiOutputPage() : MakeOutputPage();
        config_ = MakeConfigSheet();
        online_ = MakeOnlinePage();
        // Built without regard to the CI option, so that CheckCamPage can add the page later if
        // the option appears.
        cam_ = MakeCamSheet();
    }
    // input_ owns nothing; it points into ownInput_ or multiInput_ and is not switched later.
    // Another input page therefore takes a new editor, which BeforeReread and AfterRead bring
    // about.
    input_ = (IsQuad() ? IsQuadFourInputPage(type) : !UsesMultiStandardInput()) ? ownInput_.get() : multiInput_.get();

    // The order fixes the indices: hardware 0, input 1, output 2, configuration 3, online 4, CAM 5
    // for the service-filter family, and input 0 to online 3 for the quad family.
    if (hardware_) AddPage(hardware_.get());
    AddPage(input_);
    AddPage(output_.get());
    AddPage(config_.get());
    if (HasOnlinePage()) AddPage(online_.get());
    if (cam_ && HasCiHardware()) AddPage(cam_.get());
}

bool ServFilterSheet::OnInitDialog() {
    g_outputTab = 0;
    // What the card detected online last time is not shown as current.
    CardStreamRecord& s = CardStream(Unit(), Slot());
    // The quad family has four input streams to clear, the service-filter family two.
    for (int i = 0; i < (IsQuad() ? 4 : 2); ++i) {
        s.SetU16(S::StreamId(i) + S::kIdTsId, 0);
        s.SetU16(S::StreamId(i) + S::kIdOnId, 0);
    }
    cards::CardSheetEditor::OnInitDialog();
    const int type = CardType();
    // The button needs all three: a quad card, frame tracing switched on and a type that has the
    // logbook.
    ShowItem(IDC_SF_LOGBOOK, IsQuad() && g_traceFrames && tr::kQuadLogbookButton.Has(type));
    ShowItem(1211, false);

    // Every page is built once, in index order, so that each shows the record.
    for (int k = 0; k < Sheet().GetPageCount(); ++k) Sheet().SetActivePage(k);
    Sheet().SetActivePage(InputIndex());
    RefreshActivePage();
    ShowTypeAndVersion();
    ShowInputStatus();
    ShowOutputStatus();
    // Set by the previous editor when it closed for a change of tuner; clearing it here keeps the
    // next ordinary opening on the input page.
    if (!IsQuad() && g_reopenCardEditor) {
        g_reopenCardEditor = 0;
        // The CAM page may have left the set since the page was remembered.
        g_cardEditorPage = std::min(g_cardEditorPage, Sheet().GetPageCount() - 1);
        Sheet().SetActivePage(g_cardEditorPage);
        hardware_->Refresh();
    }
    output_->firstDisplay = true;
    return true;
}

// --- Store and refresh --------------------------------------------------------------------

bool ServFilterSheet::StorePages() {
    // Remembered before the pages store, because the steps below treat the configuration, online
    // and CAM pages according to which one the user is on.
    activeIndex_ = Sheet().GetActiveIndex();
    // A page that does not exist or was not yet built has no controls to store and counts as
    // passed; a built page can refuse, which ends the whole store.
    auto kill = [](cards::CardEditorPage* page) { return !page || !page->IsPageCreated() || page->OnKillActive(); };
    if (!IsQuad() && !kill(hardware_.get())) return false;
    if (!kill(input_)) return false;
    if (!kill(output_.get())) return false;
    // The quad family stores its configuration page every time, the service-filter family only
    // while that page is in front.
    if ((IsQuad() || activeIndex_ == ConfigIndex()) && !kill(config_.get())) return false;
    // The index can be -1 on both sides, for no active page and for no online page, so the test
    // for 0 or above keeps the two from matching.
    if (activeIndex_ >= 0 && activeIndex_ == OnlineIndex() && online_->IsPageCreated()) online_->StoreAllSelections();
    // Comes after the input and output pages have stored, so that the names are set in the records
    // as they now stand.
    ApplyDefaultPackageNames();
    if (!IsQuad() && HasCiHardware() && cam_->IsPageCreated()) {
        // The CAM selection follows the online selection.
        if (activeIndex_ == OnlineIndex() && !(cam_->OnSetActive() && cam_->OnKillActive())) return false;
        if (activeIndex_ == kCamIndex && !cam_->OnKillActive()) return false;
    }
    return true;
}

void ServFilterSheet::ApplyDefaultPackageNames() {
    const int type = CardType();
    const bool apply = IsQuad() ? tr::kQuadDefaultPackageNames.Has(type) : UsesMultiStandardInput();
    if (!apply) return;
    const CardRecord& c = Record();
    // A channel with flag 0x10 set keeps the name it has; each of the two channels is decided by
    // its own flag byte.
    if (!(c.U8(CardRecord::kFlags) & kChannelOff)) SetDefaultTransponderName(CardRecord::kName, Unit(), Slot(), 0);
    if (!(c.U8(CardRecord::kFlagsB) & kChannelOff)) SetDefaultTransponderName(CardRecord::kNameB, Unit(), Slot(), 1);
}

void ServFilterSheet::TunerChanged() {
    // What the card's type no longer offers on the new tuner (a rate above
    // 7,500 MS/s on an output the multi-standard tuner names) takes a new
    // card's, as at a type change; a rate the user typed in this editor
    // stays in its field, and OK refuses it with its message.
    namespace parts = cardtypes::parts;
    // Turns a place in the card record into an output number: 0 or 1 for the two symbol rates, -1
    // for anything else, including the same offset in another record.
    auto outputOf = [](const parts::Span& at) {
        if (at.in != parts::In::Card) return -1;
        return at.at == CardRecord::kOutputSymbolRate ? 0 : at.at == CardRecord::kOutputSymbolRateB ? 1 : -1;
    };
    OutputPage* output = output_.get();
    // The callback marks the values to be left alone, here a rate the user typed. Anything that is
    // not an output rate answers false and may be renewed.
    planning::RenewValuesNotOffered(Unit(), Slot(), [output, outputOf](const parts::Span& at) {
        const int o = outputOf(at);
        return o >= 0 && output->RateTyped(o);
    });
    // The renewal may have changed the stored rates, so they are shown again, except where this
    // would overwrite typed input.
    for (int o = 0; o < 2; ++o)
        if (!output->RateTyped(o)) output->ShowStoredRate(o);
}

void ServFilterSheet::RefreshAll() {
    ShowTypeAndVersion();
    RefreshActivePage();
}

void ServFilterSheet::RefreshActivePage() {
    const int active = Sheet().GetActiveIndex();
    // Hardware, input and output pages are redrawn through Refresh, the remaining ones through
    // their activation. Pages not yet built are passed over in both cases.
    auto refresh = [](cards::CardEditorPage* page) {
        if (page && page->IsPageCreated()) page->Refresh();
    };
    auto activate = [](cards::CardEditorPage* page) {
        if (page && page->IsPageCreated()) page->OnSetActive();
    };
    if (!IsQuad() && active == 0) refresh(hardware_.get());
    if (active == InputIndex()) refresh(input_);
    if (active == OutputIndex()) refresh(output_.get());
    if (active == ConfigIndex()) activate(config_.get());
    if (active >= 0 && active == OnlineIndex()) activate(online_.get());
    if (!IsQuad() && active == kCamIndex && HasCiHardware()) activate(cam_.get());
    // The labels lie on the input and output pages and are renewed whichever page is in front, so
    // they are current when the user turns to them.
    ShowInputStatus();
    ShowOutputStatus();
}

// --- Status labels ------------------------------------------------------------------------

void ServFilterSheet::ShowInputStatus() {
    if (!input_ || !input_->IsPageCreated()) return;
    const int unit = Unit(), slot = Slot();
    const bool multi = input_ == multiInput_.get();
    if (multi) {
        routers::Karte_Quad_SF_M_Input::ShowInputStatus(*input_);
    } else {
        const int inputs = IsQuad() ? 4 : 2;
        for (int i = 0; i < inputs; ++i) {
            // Without a valid status the label is left as it is instead of being set from stale
            // bytes.
            if (!routers::StatusValid(unit, slot, i)) continue;
            // The service-filter family hands over the second status byte and always names input
            // 0; the quad family passes 0 and the real input number.
            const int second = IsQuad() ? 0 : StatusByte(unit, U::kErrorsA, slot, i);
            ShowStatusLabel(InputStatusFlags(unit, slot, i), second, CLabel::Attach(*input_, kInputStatusLabels[i]),
                            IsQuad() ? i : 0);
        }
    }
    bool errorInfo = routers::HasErrorInfo(unit, slot, 0);
    // On this page the general answer is replaced: bit 0 of the second status byte of input 0 or
    // input 1 is enough, so 0x00 and 0x01 show the button.
    if (IsQuad() && multi)
        errorInfo = routers::StatusValid(unit, slot, 0) &&
                    ((StatusByte(unit, U::kErrorsA, slot, 0) | StatusByte(unit, U::kErrorsA, slot, 1)) & 0x01);
    input_->ShowItem(IDC_TS_ERROR_INFO, errorInfo);
}

void ServFilterSheet::ShowOutputStatus() {
    if (!output_ || !output_->IsPageCreated()) return;
    const int unit = Unit(), slot = Slot();
    const bool asi = !IsQuad() && tr::kSfAsiOutputStatus.Has(CardType());
    // The label table and the number of outputs must fit together: four for the quad family and
    // the ASI types, two for the others.
    const int* labels = IsQuad() ? kQuadOutputStatusLabels : asi ? kAsiOutputStatusLabels : kOutputStatusLabels;
    const int outputs = IsQuad() || asi ? 4 : 2;
    for (int o = 0; o < outputs; ++o)
        if (routers::StatusValid(unit, slot, o))
            ShowStatusLabel(OutputStatusFlags(unit, slot, o), 0, CLabel::Attach(*output_, labels[o]), o);
    output_->ShowItem(IDC_TS_ERROR_INFO, routers::HasErrorInfo(unit, slot, 1));
}

// --- Timer, OK ----------------------------------------------------------------------------

bool ServFilterSheet::BeforeReread() {
    if (!IsQuad() && hardware_->layoutChange) {
        // The hardware page has stored itself; the editor opens again with
        // the input page of the new tuner.
        hardware_->layoutChange = 0;
        g_reopenCardEditor = 1;
        g_cardEditorPage = 0;
        EndDialog(ui::IDOK);
        return false;
    }
    // After a signal-quality dialog only the status is shown anew: the
    // page's controls keep what the user typed, unstored until OK or Program.
    if (input_->IsPageCreated() && input_->refreshRequest) {
        // Deliberately not RefreshActivePage, which would refill the controls from the records.
        ShowInputStatus();
        input_->refreshRequest = 0;
    }
    return true;
}

void ServFilterSheet::OnTick() {
    if (!IsQuad() && hardware_->camFlag) {
        // Cleared before the check, so one request leads to one check and not to one at every
        // tick.
        hardware_->camFlag = 0;
        CheckCamPage();
    }
}

void ServFilterSheet::CheckCamPage() {
    if (IsQuad()) return;
    const bool ci = HasCiHardware();
    const int pages = Sheet().GetPageCount();
    // The page count tells whether the CAM page is in the set: six pages with it, five without. If
    // count and option agree, nothing is added or removed.
    if (pages == kCamIndex + 1 && !ci) {
        Sheet().RemovePage(kCamIndex);
    } else if (pages == kCamIndex && ci) {
        const int active = Sheet().GetActiveIndex();
        AddPage(cam_.get());
        // Adds the page directly only if the call above did not place it in the sheet, so it
        // cannot appear twice.
        if (Sheet().GetPageIndex(cam_.get()) < 0) Sheet().AddPage(cam_.get());
        // The new page is brought to the front once to be filled, then the page the user was on
        // returns.
        Sheet().SetActivePage(kCamIndex);
        cam_->Refresh();
        Sheet().SetActivePage(active);
    }
    // The count is taken afresh, since the page may just have been added or removed.
    if (Sheet().GetPageCount() == kCamIndex + 1) cam_->RefreshCamCaptions();
}

void ServFilterSheet::OnLogbook() {
    if (Busy()) return;
    RunExclusive([this] { OpenLogbook(this); });
}

// --- Read ---------------------------------------------------------------------------------

int ServFilterSheet::ReadFamily() {
    const int unit = Unit(), slot = Slot();
    SetProgress(Percent(30, 25));
    if (const int r = ReadCardStatus(this, unit, slot, 0); r != 0) return r;
    SetProgress(Percent(40, 30));
    // Must be taken before the tables arrive and overwrite the stream record; AfterRead compares
    // it with the tuner then found there.
    if (!IsQuad()) tunerBefore_ = TunerA(unit, slot);
    if (const int r = ReadCardTables(this, &Progress(cards::IDC_CARD_PROGRESS), 70, unit, slot); r != 0) return r;
    if (IsQuad()) SetProgress(70);
    // The card record comes last. A failure in an earlier step returns its code at once, and the
    // record is then not requested.
    if (const int r = Transact(CmdReadCard); r != ResOk) return r;
    SetProgress(Percent(80, 90));
    return ResOk;
}

void ServFilterSheet::UpdateChannelNames() {
    const int unit = Unit(), slot = Slot();
    if (IsQuad()) {
        for (int o = 0; o < 4; ++o) {
            UpdateOutputChannelName(unit, slot, o, 1);
            MatchProgramFromSatList(o, 1);
        }
    } else {
        for (int o = 0; o < 2; ++o) UpdateOutputChannelName(unit, slot, o, 1);
        for (int o = 0; o < 2; ++o) MatchProgramFromSatList(o, 1);
    }
}

// The status came in before the tables.
int ServFilterSheet::ReadLevelsAndStatus() {
    SetProgress(100);
    return ResOk;
}

void ServFilterSheet::AfterRead() {
    // Takes the value and resets it to -1 in one step, so a later read that fails before the
    // tables does not compare with an old tuner.
    const int tunerBefore = std::exchange(tunerBefore_, -1);
    if (IsQuad()) {
        ShowInputStatus();
        ShowOutputStatus();
        ShowTypeAndVersion();
        ActivateDataPages();
        RefreshActivePage();
        return;
    }
    // -1 means the read ended before the tuner was noted, and then nothing is compared. The nibble
    // alone counts: 5 before and 3 now closes the editor.
    if (tunerBefore >= 0 && TunerA(Unit(), Slot()) != tunerBefore) {
        // The input page of the new tuner needs another layout.
        g_reopenCardEditor = 1;
        g_cardEditorPage = Sheet().GetActiveIndex();
        EndDialog(ui::IDOK);
        return;
    }
    hardware_->camFlag = 1;
    ShowInputStatus();
    ShowOutputStatus();
    if (hardware_->IsPageCreated()) hardware_->OnSetActive();
    ShowTypeAndVersion();
    ActivateDataPages();
    // Runs before the CAM page is used below, because the read may have brought or taken away the
    // CI option.
    CheckCamPage();
    if (HasCiHardware() && cam_->IsPageCreated()) {
        cam_->OnSetActive();
        cam_->ResetCamStatus();
    }
    RefreshActivePage();
}

void ServFilterSheet::ActivateDataPages() {
    // The casts give the list one common pointer type. AddPages has made all three pages for
    // either family, so only their being built is tested.
    for (cards::CardEditorPage* p : {static_cast<cards::CardEditorPage*>(input_),
                                     static_cast<cards::CardEditorPage*>(output_.get()), config_.get()})
        if (p->IsPageCreated()) p->OnSetActive();
}

// --- Program ------------------------------------------------------------------------------

bool ServFilterSheet::PassVersionGates(const CardRecord* /*scratch*/) {
    if (!IsQuad()) {
        SetProgress(20);
        // Stands before the writing phase, so a refused hardware configuration ends the program
        // run before any table goes to the card.
        if (CheckServFilterHardwareConfig(this, Unit(), Slot()) != 0) return false;
    }
    SetPhase(IDS_PHASE_WRITING);
    if (!IsQuad()) SetProgress(50);
    return true;
}

int ServFilterSheet::WriteFamily() {
    return WriteCardTables(this, &Progress(cards::IDC_CARD_PROGRESS), Percent(70, 84), Unit(), Slot(), 1);
}

int ServFilterSheet::ReadStatusAfterProgram() {
    const int unit = Unit(), slot = Slot();
    if (const int r = ReadCardStatus(this, unit, slot, 0); r != 0) return r;
    if (IsQuad()) {
        // The wait has no result: inputs still without a signal, or a failed status transfer in
        // it, do not turn the finished program run into an error.
        WaitForQuadInputs();
        return ResOk;
    }
    if (const int r = TransferConfigTable(this, unit, slot, TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0); r != 0)
        return r;
    // Reached only after both status transfers succeeded; the grace time starts anew with each
    // program run.
    online_->graceTime = kGraceTimeMs;
    if (HasCiHardware()) cam_->ResetCamStatus();
    return ResOk;
}

void ServFilterSheet::AfterProgram() {
    ShowInputStatus();
    ShowOutputStatus();
    RefreshActivePage();
}

void ServFilterSheet::WaitForQuadInputs() {
    const int unit = Unit(), slot = Slot();
    const CardStreamRecord& s = CardStream(unit, slot);
    for (int pass = 0; pass < kInputPasses; ++pass) {
        // The wait comes before the transfer, so that each pass judges a status newer than the
        // last one.
        WaitWithAbort(kInputPassMs);
        // A failed transfer ends the wait at once and leaves the grace time unset.
        if (TransferConfigTable(this, unit, slot, TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0) != 0) return;
        bool waiting = false;
        // An input holds up the loop only if bit 0 of its option word is set and its status
        // reports 0x02. Option 0x01 with status 0x02 waits on; option 0x00 with the same status is
        // ignored.
        for (int i = 0; i < 4; ++i)
            waiting = waiting || ((s.U16(S::InputOptionWord(i)) & 0x01) &&
                                  (StatusByte(unit, U::kInputStatus, slot, i) & kNoInputSignal));
        if (!waiting) break;
    }
    // Reached when no input is waiting any longer, and also when all eight passes have run out.
    online_->graceTime = kGraceTimeMs;
}

// --- Restart ------------------------------------------------------------------------------

void ServFilterSheet::RestartSequence() {
    const int type = CardType();
    if (IsQuad() && tr::kQuadRestartByFrame.Has(type)) {
        cards::CardSheetEditor::RestartSequence();
        return;
    }
    // If the restart command does not get through, the sequence stops here, without the wait and
    // without the closing message.
    if (TransferConfigTable(this, Unit(), Slot(), TmStartSend, kTableOnlineMode, TagEmpty, 0, 0, nullptr, 0) != 0)
        return;
    online_->newInfoCheckArmed = false;
    SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("Die Karte wird neu gestartet.."));
    for (int k = 1; k <= kRestartSteps; ++k) {
        SetProgress(10 * k);
        WaitWithAbort(kRestartStepMs);
    }
    SetProgress(0);
    // Set after the wait, so the online page's grace time is not used up while the card restarts.
    online_->graceTime = kGraceTimeMs;
    ClearPhase();
    if (!IsQuad() && HasCiHardware()) cam_->ResetCamStatus();
    ui::MessageBox(this, QStringLiteral("Die Karte wurde neu gestartet!"), QStringLiteral("Information"), ui::MB_OK);
}

}  // namespace servfilter
