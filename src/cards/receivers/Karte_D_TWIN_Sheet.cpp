// The sheet of the twin DVB-to-QAM transmodulators: its pages by card type,
// the read cycle with its continuous-test repetition, the program cycle with
// the read-back of the network information, and the timer that derives
// channel B's output from channel A.
#include "cards/receivers/Karte_D_TWIN_Sheet.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "bus/BusTransact.h"
#include "bus/BusTypes.h"
#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "cards/common/CardConversions.h"
#include "cards/common/SignalQualityDlg.h"
#include "cards/receivers/CatOptionControls.h"
#include "model/Bcd.h"
#include "model/CardTypeSettings.h"
#include "model/OutputChannels.h"
#include "model/Store.h"
#include "model/TypedFrequency.h"
#include "model/TypedNumber.h"
#include "model/TypedIds.h"
#include "model/ValueText.h"
#include "model/typerules/Receivers.h"
#include "planning/CardEditorSupport.h"
#include "platform/sys/KeyState.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "shell/ShellGlobals.h"

using namespace cards;
namespace tr = cardtypes::receivers;

namespace {

constexpr int kSheetHeight = 212;   // the page (196) below its tab row
constexpr int kFailed = ResCancelled;   // an exchange that showed its own box or none

// Status bits of the stream-id answer.
constexpr uint8_t kIdsValid = 0x01;
constexpr uint8_t kNoSignal = 0x02;
constexpr uint8_t kSpecialMode = 0x10;
constexpr int kMaxPolls = 25;

ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_D_TWIN;
    t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
    t.cx = 364;
    t.cy = 0;
    CardEditor::AddFrameControls(t, kFrame163, kSheetHeight);
    t.controls.push_back({IDC_TWIN_SIGNAL_QUALITY, ui::Kind::Button, QStringLiteral("Signalqualität prüfen"), 175, t.cy - 20,
                          80, 14, 0, 0});
    return t;
}

int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_D_TWIN, &BuildTemplate);
    return IDD_KARTE_D_TWIN;
}

CycleSettings Cycles() {
    CycleSettings s;
    s.programStart = 5;
    s.programDetected = 10;
    s.programWrite = 85;
    s.firstWaitMs = 3000;
    s.afterFirstWait = 90;
    s.secondWaitMs = 4000;
    s.killTimerOnOk = true;
    // The cable NIT and the network-information polls step by one.
    s.progressStep = 1;
    return s;
}

int Type() { return CardEditor::CardType(); }

// A frequency text of an output as the card record would hold it, in 0.1
// MHz; none while the text is no frequency (the store will refuse it).
std::optional<int> TenthsOf(const QString& text) {
    const Typed<uint16_t> f = ReadTvFrequency(text);
    return f ? std::optional<int>(*f) : std::nullopt;
}

bool Ok(int transferResult) { return transferResult != 0; }

// A PID filter or remap edit: an empty one is no filter and stands for 0.
Typed<uint16_t> ReadPidEdit(const QString& text) {
    return text.trimmed().isEmpty() ? Typed<uint16_t>::Ok(0) : ReadTypedPid(text);
}

// A hexadecimal word of an option edit that CheckEntries let pass (an empty
// edit is 0); one its reader refuses (a disabled or untouched edit) keeps
// the word stored.
uint16_t CheckedWord(const ui::Window& page, int id, uint16_t stored) {
    const QString text = page.GetItemText(id);
    if (text.trimmed().isEmpty()) return 0;
    return ReadTypedId(text, true).value.value_or(stored);
}

}  // namespace

bool ProjectHasStaticCableNit() {
    const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
    return (nit & 0x01) && !(nit & 0x08);
}

Karte_D_TWIN_Sheet::Karte_D_TWIN_Sheet() : CardSheetEditor(Resource(), kFrame163, Cycles()) {
    On(IDC_TWIN_SIGNAL_QUALITY, ui::Notify::Clicked, [this] { SignalQuality(); });
}

void Karte_D_TWIN_Sheet::AddPages() {
    twoChannels_ = !tr::kQamTwinOneChannel.Has(Type());
    optionPages_ = !tr::kQamTwinNoOptionPages.Has(Type());
    AddPage(&pageA);
    if (twoChannels_) AddPage(&pageB);
    if (optionPages_) {
        AddPage(&optionsA);
        if (twoChannels_) AddPage(&optionsB);
    }
}

void Karte_D_TWIN_Sheet::CreateSheet() {
    CardSheetEditor::CreateSheet();
    ui::PropertySheet& sheet = Sheet();
    if (!twoChannels_) {
        sheet.SetPageTitle(0, QStringLiteral("Parameter"));
        sheet.SetPageTitle(1, QStringLiteral("Optionen"));
    } else {
        static const char* const kTitles[] = {"Kanal A", "Kanal B", "Optionen Kanal A", "Optionen Kanal B"};
        for (int i = 0; i < sheet.GetPageCount(); ++i) sheet.SetPageTitle(i, QString::fromLatin1(kTitles[i]));
    }
    // Every page is built once, so that each shows and stores its part.
    for (int i = 1; i < sheet.GetPageCount(); ++i) sheet.SetActivePage(i);
    sheet.SetActivePage(0);
}

bool Karte_D_TWIN_Sheet::OnInitDialog() {
    CardSheetEditor::OnInitDialog();
    // The first tick derives channel B's output from channel A.
    pageA.modified = true;
    return true;
}

void Karte_D_TWIN_Sheet::SignalQuality() {
    if (Busy()) return;
    const int tab = Sheet().GetActiveIndex();
    OpenSignalQuality(this, twoChannels_ && (tab == 1 || tab == 3) ? 1 : 0);
}

// --- Store --------------------------------------------------------------------------------

bool Karte_D_TWIN_Sheet::Store() {
    // Nothing is stored while a PID or id of the option pages is refused.
    if (optionPages_ && !(CheckEntries(optionsA) && (!twoChannels_ || CheckEntries(optionsB)))) return false;
    if (!pageA.StoreChannel()) return false;
    if (twoChannels_ && !pageB.StoreChannel()) return false;
    if (optionPages_) StoreOptions();
    const int t = Type();
    if (tr::kQamTwinCatOfChannelA.Has(t)) {
        CardRecord& r = Record();
        r.SetU8(CardRecord::kLockMode, optionsA.CatChecked() ? 0x80 : 0);
        for (auto [id, field] : {std::pair{IDC_OPT_CA_SYSTEM_ID, CardRecord::kLockTsId}, std::pair{IDC_OPT_OPERATOR_ID, CardRecord::kLockOnId}})
            r.SetU16(field, CheckedWord(optionsA, id, r.U16(field)));
    }
    return true;
}

// The PID filters and remap values the page stores.
std::vector<int> Karte_D_TWIN_Sheet::StoredPidEdits() const {
    const int t = Type();
    std::vector<int> ids;
    for (int k = 0; k < 4; ++k) ids.push_back(IDC_OPT_PID_FILTER1 + k);
    if (tr::kQamTwinStoresRemaps.Has(t)) {
        const int stored = tr::kQamTwinStoresOneRemapPair.Has(t) ? 1 : 4;
        for (int k = 0; k < stored * 2; ++k) ids.push_back(IDC_OPT_REMAP_FROM1 + k);
    }
    return ids;
}

std::vector<int> Karte_D_TWIN_Sheet::StoredIdEdits(const Karte_D_Twin_Page_opt& page) const {
    const int t = Type();
    std::vector<int> ids;
    if (tr::kQamTwinStoresRemaps.Has(t) && tr::kQamTwinNamedInputs.Has(t)) ids = {IDC_TO_TS_ID, IDC_TO_ON_ID};
    const bool cat = (tr::kQamTwinStoresRemaps.Has(t) && tr::kQamTwinStoresCat.Has(t)) ||
                     (tr::kQamTwinCatOfChannelA.Has(t) && page.Channel() == 0);
    if (cat) ids.insert(ids.end(), {IDC_OPT_CA_SYSTEM_ID, IDC_OPT_OPERATOR_ID});
    return ids;
}

bool Karte_D_TWIN_Sheet::CheckEntries(Karte_D_Twin_Page_opt& page) {
    // The refusal brings the option page to the front itself.
    auto refuse = [&](int id, const Typed<uint16_t>& typed, bool pid) {
        return pid ? RefuseTypedPid(&page, id, typed) : RefuseTypedId(&page, id, typed);
    };
    // A locked (disabled) edit, or one still showing the record's own value,
    // is not refused: the user has not typed it.
    for (int id : StoredPidEdits()) {
        const Typed<uint16_t> typed = ReadPidEdit(page.GetItemText(id));
        if (!typed && !KeepsStoredValue(&page, id)) return refuse(id, typed, true);
    }
    for (int id : StoredIdEdits(page)) {
        // TS-ID and ON-ID are typed in the shown base, the CAT ids in hexadecimal.
        const bool hex = g_showIdsHex != 0 || (id != IDC_TO_TS_ID && id != IDC_TO_ON_ID);
        const Typed<uint16_t> typed = ReadTypedId(page.GetItemText(id), hex);
        if (!typed && !KeepsStoredValue(&page, id)) return refuse(id, typed, false);
    }
    return true;
}

void Karte_D_TWIN_Sheet::StoreOptions() {
    CardRecord& r = Record();
    const int t = Type();
    auto store = [&r](const ui::Window& page, int id, size_t at) { r.SetU16(at, CheckedWord(page, id, r.U16(at))); };
    auto storeChannel = [&](Karte_D_Twin_Page_opt& page) {
        const bool b = page.Channel() == 1;
        const size_t filters = b ? CardRecord::kDecoderPidsB : CardRecord::kDecoderPids;
        for (int k = 0; k < 4; ++k) store(page, IDC_OPT_PID_FILTER1 + k, filters + 2 * size_t(k));
        if (!tr::kQamTwinStoresRemaps.Has(t)) return;
        const size_t count = b ? CardRecord::kPidRemapB : CardRecord::kPidRemap;
        const size_t pairs = b ? CardRecord::kExtraPidsB : CardRecord::kExtraPids;
        const int stored = tr::kQamTwinStoresOneRemapPair.Has(t) ? 1 : 4;
        r.SetU16(count, static_cast<uint16_t>(stored));
        for (int k = 0; k < stored * 2; ++k) store(page, IDC_OPT_REMAP_FROM1 + k, pairs + 2 * size_t(k));
        if (tr::kQamTwinNamedInputs.Has(t)) page.StoreIds();
    };
    auto storeCat = [&](Karte_D_Twin_Page_opt& page) {
        const bool b = page.Channel() == 1;
        r.SetU8(CardRecord::kLockMode, static_cast<uint8_t>(r.U8(CardRecord::kLockMode) | (page.CatChecked() ? (b ? 0x20 : 0x80) : 0)));
        store(page, IDC_OPT_CA_SYSTEM_ID, b ? CardRecord::kLockTsIdB : CardRecord::kLockTsId);
        store(page, IDC_OPT_OPERATOR_ID, b ? CardRecord::kLockOnIdB : CardRecord::kLockOnId);
    };

    storeChannel(optionsA);
    if (tr::kQamTwinStoresRemaps.Has(t)) {
        r.SetU8(CardRecord::kLockMode, 0);
        if (tr::kQamTwinStoresCat.Has(t)) storeCat(optionsA);
    }
    if (!twoChannels_) return;
    storeChannel(optionsB);
    if (tr::kQamTwinStoresCat.Has(t)) storeCat(optionsB);
}

// --- Timer --------------------------------------------------------------------------------

void Karte_D_TWIN_Sheet::OnTick() {
    if (pageA.inputChannelChosen) {
        pageA.inputChannelChosen = false;
        pageA.TakeInputChannel();
        return;
    }
    if (optionPages_ && (optionsA.idFormatPressed || optionsB.idFormatPressed)) {
        optionsA.idFormatPressed = optionsB.idFormatPressed = false;
        ToggleIdDisplay();
        return;
    }
    if (!twoChannels_) return;
    if (pageB.inputChannelChosen) {
        pageB.inputChannelChosen = false;
        pageB.TakeInputChannel();
        return;
    }
    const int tab = Sheet().GetActiveIndex();
    const int t = Type();
    if (tab == 0 && pageA.modified) {
        pageA.modified = false;
        ApplyChannelSpacing(std::exchange(pageA.spacingChosen, false));
    }
    if (tab == 0 && Record().Ansi(CardRecord::kOutputChannel) == "frei" && tr::kQamTwinFollowsBy8MHz.Has(t))
        FollowFreeChannelA();
}

void Karte_D_TWIN_Sheet::ShowChannelASpacingOnB() {
    if (twoChannels_ && pageB.IsPageCreated()) pageB.Combo(IDC_TP_SPACING).SetCurSel(pageA.Combo(IDC_TP_SPACING).GetCurSel());
}

void Karte_D_TWIN_Sheet::ShowChannelACatOnB() {
    if (!twoChannels_ || !optionPages_ || !optionsB.IsPageCreated() || !tr::kQamTwinCatOfChannelA.Has(Type())) return;
    optionsB.CheckButton(IDC_OPT_CAT_CHECK, optionsA.CatChecked() ? 1 : 0);
    for (int id : {IDC_OPT_CA_SYSTEM_ID, IDC_OPT_OPERATOR_ID}) ui::SetAnswerText(optionsB, id, optionsA.GetItemText(id));
}

void Karte_D_TWIN_Sheet::FollowFreeChannelA() {
    const QString now = pageA.GetItemText(IDC_TP_OUTPUT_FREQUENCY);
    const QString before = std::exchange(pageA.followedOutput, now);
    // A greyed channel B shows where the store puts it. One open to typing
    // (direct entry) is the user's: it follows only what the user does to
    // channel A, from where it lay beside A (or from no frequency), and
    // never once typed.
    if (pageB.Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled()) {
        const std::optional<int> b = TenthsOf(pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY));
        const std::optional<int> a0 = TenthsOf(before);
        const bool besideA = !b || *b == 0 || (a0 && *b == *a0 + kTwinFollowerTenths);
        if (now == before || pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY) != pageB.programOutput || !besideA) return;
    }
    // Channel B follows only where its field can hold the frequency: a
    // channel A higher is refused when stored (Karte_D_Twin_Page::Store).
    const std::optional<int> a = TenthsOf(now);
    if (a && *a + kTwinFollowerTenths <= kTvFrequencyTenthsMax)
        pageB.ShowFollowingOutput(sys::QFormatC("%d,%d", (*a + kTwinFollowerTenths) / 10, (*a + kTwinFollowerTenths) % 10));
}

void Karte_D_TWIN_Sheet::ApplyChannelSpacing(bool spacingChosen) {
    CardRecord& r = Record();
    const int t = Type();
    const int index = pageA.Combo(IDC_TP_SPACING).GetCurSel();
    const bool alternative = (g_extendedFunctions & kExtAlternativeOutputParams) != 0;
    const std::optional<int> typed = TenthsOf(pageA.GetItemText(IDC_TP_OUTPUT_FREQUENCY));
    int b = -1;
    if (tr::kQamTwinSpacingFollows.Has(t)) {
        if (tr::kQamTwinOutputChannelFilter.Has(t)) {
            const bool filterOff = pageA.Combo(IDC_TP_CHANNEL_FILTER).GetCurSel() == 0;
            r.SetU8(CardRecord::kFlags, static_cast<uint8_t>((r.U8(CardRecord::kFlags) & ~0x40) | (filterOff ? 0x40 : 0)));
        }
        // The spacing code has two bits; the alternative spacings travel as code 3.
        const int code = alternative ? 3 : std::max(0, index) & 3;
        r.SetU8(CardRecord::kOutputModulation, static_cast<uint8_t>((r.U8(CardRecord::kOutputModulation) & ~0x03) | code));
        static constexpr int kSpacing[] = {20, 40, 60, 80};
        if (typed) b = *typed + (index >= 0 && index < 4 ? kSpacing[index] : 80);
    }
    // Channel B follows only a frequency channel A's field holds.
    if (!typed) return;
    int a = *typed;
    if (tr::kQamTwinQuarterMegahertzRaster.Has(t) || alternative) {
        // Channel A onto the 0.25 MHz raster, written with one decimal:
        // x,2 stands for x.25 and x,7 for x.75.
        bool quarter = false;
        switch (a % 10) {
        case 1: case 6: a -= 1; break;
        case 4: case 9: a += 1; break;
        case 3: case 8: a -= 1; quarter = true; break;
        case 2: case 7: quarter = true; break;
        default: break;
        }
        r.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(a));
        static constexpr int kSpacing[] = {7000, 8000, 8200, 8500, 8700, 9000, 9200, 9500, 9700, 10000};
        const int k = index >= 0 && index < 10 ? index : 2;
        const int extra = quarter && (k == 2 || k == 4 || k == 6 || k == 8) ? 51 : 0;
        b = (a * 100 + kSpacing[k] + extra + 50) / 100;   // in 0.001 MHz, rounded to 0.1 MHz
        ui::SetAnswerText(pageA, IDC_TP_OUTPUT_FREQUENCY, FormatBcdFrequency(IntToBcdWord(a), false));
    }
    if (b < 0) return;
    // A channel B open to typing (direct entry) beside a free channel A is
    // the user's, typed now or before: only a spacing the user chooses moves
    // it, never the opening nor a frequency typed for channel A. Beside a
    // named A it goes where the planning window keeps it.
    if (pageB.Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled() && pageB.ShownBesideFreeA() && !spacingChosen) return;
    r.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(b));
    UpdateOutputChannelName(Unit(), Slot(), 1, 1);
    // Only channel B's output fields change on the page: entries made there
    // stay. The derived frequency is checked by the store as if typed.
    pageB.ShowFollowingOutput(FormatBcdFrequency(r.Bcd(CardRecord::kOutputFrequencyB), false));
    pageB.SetItemText(IDC_TP_OUTPUT_CHANNEL, r.Text(CardRecord::kOutputChannelB));
}

void Karte_D_TWIN_Sheet::ToggleIdDisplay() {
    // A refused id leaves the display as it is, and channel B's refusal puts
    // back what channel A stored.
    if (!StoreEntries([this] { return optionsA.StoreIds() && (!twoChannels_ || optionsB.StoreIds()); })) return;
    g_showIdsHex = g_showIdsHex ? 0 : 1;
    optionsA.ShowIds(true);
    if (twoChannels_) optionsB.ShowIds(true);
}

// --- Read ---------------------------------------------------------------------------------

int Karte_D_TWIN_Sheet::ReadStreamIds(uint8_t& statusA, uint8_t& statusB) {
    uint8_t buffer[kCardFunctionBufferSize] = {1, CfReadStreamIds};
    const int r = Transact(CmdCardFunction, buffer, sizeof buffer);
    if (r != ResOk) return r;
    auto word = [&](int i) { return static_cast<uint16_t>(buffer[i] << 8 | buffer[i + 1]); };
    statusA = buffer[6];
    statusB = buffer[11];
    lastIds_[0] = word(2);
    lastIds_[1] = word(4);
    lastIds_[2] = word(7);
    lastIds_[3] = word(9);
    return ResOk;
}

int Karte_D_TWIN_Sheet::ReadFamily() {
    CardRecord& r = Record();
    const int t = Type();
    if (tr::kQamTwinNamedInputs.Has(t)) {
        // The typed names stay: the pages are shown from the record after the read.
        r.SetText(CardRecord::kName, pageA.GetItemText(IDC_TP_PACKAGE_EDIT));
        if (twoChannels_) r.SetText(CardRecord::kNameB, pageB.GetItemText(IDC_TP_PACKAGE_EDIT));
    }
    int result = Transact(CmdReadCard);
    if (result != ResOk) return result;
    SetProgress(30);
    for (int channel = 0; channel < (twoChannels_ ? 2 : 1); ++channel) {
        UpdateOutputChannelName(Unit(), Slot(), channel, 1);
        if (tr::kQamTwinSatelliteInput.Has(t)) MatchProgramFromSatList(channel, 1);
    }
    if (!Ok(TransferCardParameters(this, CfReadCatIds, Unit(), Slot(), 0))) return kFailed;
    if (!optionPages_ || tr::kQamTwinInternetService.Has(t)) return ResOk;
    SetProgress(60);
    if (!Ok(TransferCardParameters(this, CfReadTsFiltersA, Unit(), Slot(), 0))) return kFailed;
    SetProgress(70);
    if (twoChannels_ && !Ok(TransferCardParameters(this, CfReadTsFiltersB, Unit(), Slot(), 0))) return kFailed;
    SetProgress(80);
    if (tr::kQamTwinOwnRemapList.Has(t) &&
        (!Ok(ReadPidRemaps(this, Unit(), Slot(), 0)) || !Ok(ReadPidRemaps(this, Unit(), Slot(), 1))))
        return kFailed;
    SetProgress(90);
    if (!Ok(TransferCardParameters(this, CfReadNitSettings, Unit(), Slot(), 0))) return kFailed;
    if (!Ok(ReadNetworkName(this, Unit(), Slot()))) return kFailed;
    uint8_t statusA = 0, statusB = 0;
    result = ReadStreamIds(statusA, statusB);
    if (result != ResOk) return result;
    auto usable = [](uint8_t status) { return (status & kIdsValid) && !(status & kNoSignal); };
    if (usable(statusA)) {
        r.SetU16(CardRecord::kTsId, lastIds_[0]);
        r.SetU16(CardRecord::kOnId, lastIds_[1]);
    }
    if (twoChannels_ && usable(statusB)) {
        r.SetU16(CardRecord::kTsIdB, lastIds_[2]);
        r.SetU16(CardRecord::kOnIdB, lastIds_[3]);
    }
    return ResOk;
}

bool Karte_D_TWIN_Sheet::RepeatRead() { return g_continuousTest && !sys::IsKeyHeld('A'); }

// --- Program ------------------------------------------------------------------------------

int Karte_D_TWIN_Sheet::WriteFamily() {
    const int t = Type();
    if (Record().U8(CardRecord::kParamsStored) == 0 && ReadOutputLevels(this, Unit(), Slot()) != 0) return kFailed;
    if (!Ok(TransferCardParameters(this, CfWriteCatIds, Unit(), Slot(), 0))) return kFailed;
    if (optionPages_ && !tr::kQamTwinInternetService.Has(t)) {
        if (ProjectHasStaticCableNit()) {
            const int r = ReadNetworkInformation();
            if (r != ResOk) return r;
        }
        SetPhase(IDS_PHASE_WRITING);
        SetProgress(30);
        if (!Ok(TransferCardParameters(this, CfWriteTsFiltersA, Unit(), Slot(), 0))) return kFailed;
        SetProgress(35);
        if (twoChannels_ && !Ok(TransferCardParameters(this, CfWriteTsFiltersB, Unit(), Slot(), 0))) return kFailed;
        SetProgress(40);
        if (tr::kQamTwinOwnRemapList.Has(t) &&
            (!Ok(WritePidRemaps(this, Unit(), Slot(), 0)) || !Ok(WritePidRemaps(this, Unit(), Slot(), 1))))
            return kFailed;
        SetProgress(55);
        if (!WriteNetworkName(this, Unit(), Slot())) return kFailed;
        int entries = 0;
        if (g_project.U8(ProjectBlock::kNitOptions) & 0x01) {
            entries = WriteCableNitEntries(this, Unit(), Slot());
            if (entries == 255) return kFailed;
            StepProgress(&Progress(IDC_CARD_PROGRESS), 85);
        }
        if (!Ok(TransferCardParameters(this, CfWriteNitSettings, Unit(), Slot(), entries))) return kFailed;
    }
    SetProgress(85);
    SetPhase(IDS_PHASE_STORING);
    return WriteOutputLevels(this, Unit(), Slot()) == 0 ? ResOk : kFailed;
}

int Karte_D_TWIN_Sheet::ReadNetworkInformation() {
    const uint16_t network = static_cast<uint16_t>(g_project.I32(ProjectBlock::kNetworkId) & 0xFFFF);
    // The fourth byte has no meaning of its own for the card: it goes out as 0.
    uint8_t request[kCardFunctionBufferSize] = {5, CfWriteNitSettings, 0x80, 0, static_cast<uint8_t>(network >> 8),
                                                static_cast<uint8_t>(network)};
    int r = Transact(CmdCardFunction, request, sizeof request);
    if (r != ResOk) return r;
    r = Transact(CmdWriteCard);
    if (r != ResOk) return r;

    SetItemText(IDC_CARD_PHASE, QStringLiteral("Netzwerkinformationen auslesen..."));
    WaitWithAbort(2000);
    CardRecord& rec = Record();
    bool doneA = false, doneB = !twoChannels_;
    uint8_t statusA = 0, statusB = 0;
    for (int poll = 0;;) {
        StepProgress(&Progress(IDC_CARD_PROGRESS), 85);
        WaitWithAbort(500);
        r = ReadStreamIds(statusA, statusB);
        if (r != ResOk) return r;
        auto take = [&](bool& done, TextField name, size_t flags, uint8_t status, size_t ts, size_t on, int first) {
            if (done) return;
            if (rec.Ansi(name).empty() || (rec.U8(flags) & 0x10)) {
                done = true;
            } else if ((status & kIdsValid) && !(status & (kNoSignal | kSpecialMode))) {
                rec.SetU16(ts, lastIds_[first]);
                rec.SetU16(on, lastIds_[first + 1]);
                done = true;
            }
        };
        take(doneA, CardRecord::kName, CardRecord::kFlags, statusA, CardRecord::kTsId, CardRecord::kOnId, 0);
        take(doneB, CardRecord::kNameB, CardRecord::kFlagsB, statusB, CardRecord::kTsIdB, CardRecord::kOnIdB, 2);
        const uint8_t blocking = kNoSignal | kSpecialMode;
        if ((doneA && doneB) || (doneA && (statusB & blocking)) || (doneB && (statusA & blocking)) ||
            (statusB & kSpecialMode) || ((statusA & kNoSignal) && (statusB & kNoSignal)))
            break;
        WaitWithAbort(1500);
        if (++poll >= kMaxPolls) break;
    }
    if (doneA && doneB) return ResOk;

    // A one-channel card has no channel B to name.
    const bool withB = twoChannels_;
    QString title = sys::QFormatC("%d. Grundeinheit / %d. Einsteckkarte", Unit() + 1, Slot() + 1);
    if (!(statusA & kIdsValid) || (statusA & kSpecialMode)) title += QStringLiteral(" / Kanal A");
    if (withB && (!(statusB & kIdsValid) || (statusB & kSpecialMode))) title += QStringLiteral(" / Kanal B");
    QString text = QStringLiteral("Es konnten keine Netzwerkinformationen ausgelesen werden!\n"
                                  "Die Netzwerkinformationen der Datenbank werden übernommen.\n\n");
    const uint8_t any = static_cast<uint8_t>(statusA | (withB ? statusB : 0));
    if (any & kNoSignal)
        text += HardwareEntry()[HardwareInfo::kCardVersion + 1] >= 0x50 ? QStringLiteral("Grund: Spezielle Softwareversion!\n\n")
                                                                       : QStringLiteral("Grund: Kein SAT-Signal!\n\n");
    else if (any & kSpecialMode)
        text += QStringLiteral("Grund: Spezieller Softwaremodus!\n\n");
    ui::MessageBox(this, text, title, ui::MB_OK | ui::MB_ICONWARNING);
    return ResOk;
}

void Karte_D_TWIN_Sheet::AfterProgram() {
    if (!ProjectHasStaticCableNit()) return;
    ui::MessageBox(this,
                   QStringLiteral("Bitte führen Sie jetzt die Funktion 'System programmieren'\nin der Systemübersicht aus, "
                                  "um die Netzwerkinformationen\naller Einsteckkarten zu aktualisieren!"),
                   QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
}
