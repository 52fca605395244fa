// The sheet of the twin QAM cards with barker channel: its pages by card
// type, the read and program cycles with the barker lists or the MTP
// filters, the network-information poll after programming, the close with
// changed MTP filters, and the tick that opens the live dialog once each
// time the user switches from a channel page to the MTP page.
#include "cards/tsproc/Karte_D_Twin4_Sheet.h"

#include <QWidget>

#include "bus/BusTransact.h"
#include "bus/BusTypes.h"
#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardStatus.h"
#include "cards/common/SignalQualityDlg.h"
#include "cards/tsproc/TwinQamTypes.h"
#include "model/Bcd.h"
#include "model/ChannelBFollowsA.h"
#include "model/Store.h"
#include "model/TypedFrequency.h"
#include "model/typerules/TsProcessing.h"
#include "model/ValueText.h"
#include "planning/CardEditorSupport.h"
#include "planning/MtpPassword.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"
#include "shell/ShellGlobals.h"

using namespace cards;
using namespace cards::twin4;
namespace tr = cardtypes::tsproc;

namespace {

// The planning window keeps no channel B frequency on the card: it sets 0.
bool KeepsNoChannelBFrequency(const CardRecord& r) { return ChannelBRuleOf(r).kind == ChannelBRule::Kind::Zero; }

constexpr int kSheetHeight = 242;   // the page (226) below its tab row
constexpr int kFailed = ResCancelled;   // an exchange that showed its own box or none
// Limits the wait for network information in WriteMtpFamily. A poll without a result pauses 500 ms
// before the request and 1500 ms after it, so 25 of them take about 50 s plus the exchanges.
constexpr int kMaxPolls = 25;

ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_D_TWIN4;
    t.caption = QStringLiteral("Detaileinstellungen");
    t.cx = 330;
    t.cy = 0;
    CardEditor::AddFrameControls(t, kFrame163, kSheetHeight);
    // The button's position comes from t.cy, which is still 0 until AddFrameControls has laid out
    // the frame. Pushed earlier, the button would land at -20, above the dialog.
    t.controls.push_back({IDC_TWIN4_SIGNAL_QUALITY, ui::Kind::Button, QStringLiteral("Signalqualität prüfen"), 175,
                          t.cy - 20, 80, 14, 0, 0});
    return t;
}

// Runs inside the constructor's call of the base class, so the template is registered before the
// base receives its id.
int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_D_TWIN4, &BuildTemplate);
    return IDD_KARTE_D_TWIN4;
}

// The marks have to fit the ones WriteFamily sets itself: it climbs from 30 to 55 while writing
// and reaches 85 before the storing phase, the same 85 that is handed to StepProgress during the
// polls.
CycleSettings Cycles() {
    CycleSettings s;
    s.programStart = 5;
    s.programDetected = 10;
    s.programWrite = 85;
    s.firstWaitMs = 3000;
    s.afterFirstWait = 90;
    s.secondWaitMs = 4000;
    // The network-information polls and the cable NIT step by one.
    s.progressStep = 1;
    return s;
}

int Type() { return CardEditor::CardType(); }
// For the transfer calls, which answer non-zero on success. Transact and Send return Res codes and
// are compared with ResOk instead. ReadOutputLevels and WriteOutputLevels run the other way, with
// 0 as success, and must not be passed through here.
bool Ok(int transferResult) { return transferResult != 0; }

// "4660  (1234 hex)".
QString FormatIdDecHex(uint16_t v) { return sys::QFormatC("%.4d  (%.4X hex)", v, v); }

// Bits of the channel flag bytes. In units that keep the input there too, it takes bits 0 and 1:
// input 2, inverted, switched on and without filter gives 0x02 + 0x20 + 0x40 = 0x62. kKept is the
// one bit a store carries over from the old byte.
constexpr uint8_t kOff = 0x10, kInverted = 0x20, kNoFilter = 0x40, kKept = 0x08;
// Indexed by the row of the search mode box. FillChannelPage holds the reverse mapping, so a
// change of order has to be made in both places.
constexpr uint8_t kSearchModes[] = {0x80, 0x00, 0xFF};

}  // namespace

Karte_D_Twin4_Sheet::Karte_D_Twin4_Sheet() : CardSheetEditor(Resource(), kFrame163, Cycles()) {
    // Programming asks for the MTP password before anything else.
    On(kFrame163.program, ui::Notify::Clicked, [this] { OnProgramCard(); });
    On(IDC_TWIN4_SIGNAL_QUALITY, ui::Notify::Clicked, [this] { OnSignalQuality(); });
}

// Decides which of the two third pages exists. On barker cards the mtp page is never added to the
// sheet, so OnOK and OnTick ask this before they look at its state.
bool Karte_D_Twin4_Sheet::HasBarkerPage() const { return tr::kBarkerPage.Has(Type()); }

// The order is relied on elsewhere: CreateSheet titles the pages by index, OnTick takes indexes
// below 2 for channel pages, and OnSignalQuality takes index 1 for channel B.
void Karte_D_Twin4_Sheet::AddPages() {
    AddPage(&pageA);
    AddPage(&pageB);
    if (HasBarkerPage())
        AddPage(&barker);
    else
        AddPage(&mtp);
}

void Karte_D_Twin4_Sheet::CreateSheet() {
    CardSheetEditor::CreateSheet();
    ui::PropertySheet& sheet = Sheet();
    sheet.SetPageTitle(0, QStringLiteral("Kanal A"));
    sheet.SetPageTitle(1, QStringLiteral("Kanal B"));
    sheet.SetPageTitle(2, HasBarkerPage() ? QStringLiteral("Barker-Funktion") : QStringLiteral("MTP-Funktion"));
    // Visits the pages once and then returns to channel A. StoreChannelPages reads the controls of
    // both channel pages without asking IsPageCreated, so they have to exist before the first
    // store, even if the user never opens them.
    for (int i = 1; i < sheet.GetPageCount(); ++i) sheet.SetActivePage(i);
    sheet.SetActivePage(0);
}

bool Karte_D_Twin4_Sheet::OnInitDialog() {
    CardSheetEditor::OnInitDialog();
    // The error button shows only after a status with errors.
    pageA.ShowItem(IDC_T4_ERROR_INFO, false);
    pageB.ShowItem(IDC_T4_ERROR_INFO, false);
    // Must follow the hiding above, because ShowChannelStatus may bring the error button back at
    // once when the unit already reports errors.
    ShowChannelStatus(0);
    ShowChannelStatus(1);
    return true;
}

void Karte_D_Twin4_Sheet::Refresh() {
    FillChannelPage(0);
    FillChannelPage(1);
    // The third page shows itself (its Refresh) after this.
    ShowChannelStatus(0);
    ShowChannelStatus(1);
}

// --- Channel pages ----------------------------------------------------------------

void Karte_D_Twin4_Sheet::FillChannelPage(int channel) {
    Karte_D_Twin4_Page& p = channel == 0 ? pageA : pageB;
    if (!p.IsPageCreated()) return;
    const CardRecord& r = Record();
    const int t = Type();
    const bool b = channel == 1;
    const bool direct = g_directEntryEnabled != 0;
    if (!b) p.EnableItem(IDC_T4_IF_FREQUENCY, direct);
    for (int id : {IDC_T4_INPUT, IDC_T4_SYMBOL_RATE, IDC_T4_CODE_RATE, IDC_T4_OUTPUT_FREQUENCY}) p.EnableItem(id, direct);
    // An output channel stored as "frei" leaves channel A's output frequency to be typed by hand,
    // so the field opens even without direct entry. It has to come after the loop above, which
    // would grey it again.
    if (!b && r.Ansi(CardRecord::kOutputChannel) == "frei") p.EnableItem(IDC_T4_OUTPUT_FREQUENCY, true);

    p.SetItemText(IDC_T4_PACKAGE, r.Text(b ? CardRecord::kNameB : CardRecord::kName));
    QString text;
    FormatInputFrequency(text, channel);
    p.SetItemText(IDC_T4_IF_FREQUENCY, text);
    SelectInputCombo(p.Combo(IDC_T4_INPUT), channel);
    FormatSymbolRate(text, channel, 0);
    p.SetItemText(IDC_T4_SYMBOL_RATE, text);
    p.Combo(IDC_T4_CODE_RATE).SetCurSel(0);
    ui::ComboBox& search = p.Combo(IDC_T4_SEARCH_MODE);
    // The two boxes exclude each other by card type. With a search mode the code rate is greyed on
    // row 0; without one the search mode is greyed on row 1, the row of 0x00. StoreChannelPages
    // makes the same test, so the greyed box is not stored.
    if (tr::kSearchMode.Has(t)) {
        p.EnableItem(IDC_T4_CODE_RATE, false);
        const uint8_t mode = r.U8(b ? CardRecord::kInputModeB : CardRecord::kInputMode);
        // 0x00 selects row 1 and 0xFF row 2. Any other byte, 0x80 among them, selects row 0, which
        // the next store writes as 0x80.
        search.SetCurSel(mode == 0x00 ? 1 : mode == 0xFF ? 2 : 0);
    } else {
        SelectCodeRateCombo(p.Combo(IDC_T4_CODE_RATE), channel, 0);
        search.SetCurSel(1);
        search.Enable(false);
    }
    for (int id : {IDC_T4_SPACING, IDC_T4_SPACING_LABEL, IDC_T4_SPACING_UNIT}) p.ShowItem(id, false);
    p.Combo(IDC_T4_SPACING).SetCurSel(0);
    const bool filter = tr::kOutputChannelFilter.Has(t);
    p.ShowItem(IDC_T4_FILTER_LABEL, filter);
    p.ShowItem(IDC_T4_FILTER, filter);
    // Row 0 means no filter. Both pages read channel A's flag byte, so channel B mirrors channel A
    // here; its box is greyed further down and is left out when its own flags are stored.
    p.Combo(IDC_T4_FILTER).SetCurSel((r.U8(CardRecord::kFlags) & kNoFilter) ? 0 : 1);
    p.ShowItem(IDC_T4_LEVELS, tr::kSearchMode.Has(t));

    if (!b) {
        for (int id : {IDC_T4_TS_ID_LABEL, IDC_T4_ON_ID_LABEL, IDC_T4_TS_ID, IDC_T4_ON_ID}) p.ShowItem(id, false);
        const uint8_t flags = r.U8(CardRecord::kFlags);
        p.CheckRadioButton(IDC_T4_SPECTRUM_NORMAL, IDC_T4_SPECTRUM_INVERTED,
                           (flags & kInverted) ? IDC_T4_SPECTRUM_INVERTED : IDC_T4_SPECTRUM_NORMAL);
        p.CheckButton(IDC_T4_ACTIVE, (flags & kOff) ? 0 : 1);
        p.SetItemText(IDC_T4_OUTPUT_CHANNEL, r.Text(CardRecord::kOutputChannel));
        p.SetItemText(IDC_T4_OUTPUT_FREQUENCY, FormatBcdFrequency(r.Bcd(CardRecord::kOutputFrequency), false));
        SelectSymbolRateCombo(p.Combo(IDC_T4_OUTPUT_SYMBOL_RATE), 0);
        // The modulation sits in the upper four bits of its byte: 0x30 selects by the value 3, and
        // the store shifts the row back up by 4.
        p.Combo(IDC_T4_MODULATION).SelectStored(r.U8(CardRecord::kOutputModulation) >> 4, 0);
        return;
    }
    p.SetItemText(IDC_T4_TS_ID, FormatIdDecHex(r.U16(CardRecord::kTsIdB)));
    p.SetItemText(IDC_T4_ON_ID, FormatIdDecHex(r.U16(CardRecord::kOnIdB)));
    for (int id : {IDC_T4_ACTIVE, IDC_T4_SPECTRUM_NORMAL, IDC_T4_SPECTRUM_INVERTED, IDC_T4_OUTPUT_SYMBOL_RATE,
                   IDC_T4_MODULATION, IDC_T4_FILTER})
        p.EnableItem(id, false);
    p.SetItemText(IDC_T4_OUTPUT_GROUP, QStringLiteral("Keine HF-Ausgangsparameter!"));
    // A card that keeps no channel B frequency (the planning window sets it
    // to 0 beside every channel A) shows what it keeps, greyed. Elsewhere
    // direct entry opens the field to typing, and the store takes what it
    // shows: it shows what the card keeps, or the next store would send 0 in
    // place of a frequency typed before.
    if (KeepsNoChannelBFrequency(r)) p.EnableItem(IDC_T4_OUTPUT_FREQUENCY, false);
    if (direct || KeepsNoChannelBFrequency(r))
        p.SetItemText(IDC_T4_OUTPUT_FREQUENCY, FormatBcdFrequency(r.Bcd(CardRecord::kOutputFrequencyB), false));
}

// Copies the pages into the record field by field and stops at the first refused entry. There is
// no rollback: after a false return, the fields before the refused one already hold the new
// values.
bool Karte_D_Twin4_Sheet::StoreChannelPages() {
    CardRecord& r = Record();
    const int t = Type();
    // Selects where the input number is kept. For these two device types it goes into bits 0 and 1
    // of the flag byte, for the others into an index byte of its own for each channel.
    const bool twoSlot = [] {
        const uint8_t d = g_units[g_currentUnit].header.U8(UnitHeader::kDeviceType);
        return d == kDeviceFiveSlot || d == kDeviceTwoSlotTwin;
    }();
    // Channel A.
    Karte_D_Twin4_Page& a = pageA;
    r.SetText(CardRecord::kName, a.GetItemText(IDC_T4_PACKAGE));
    const QString wrongEntryA = res::LoadString(IDS_WRONG_ENTRY_A), wrongEntryB = res::LoadString(IDS_WRONG_ENTRY_B);
    if (!StoreInputFrequency(FrequencyField::SatIf(&a, IDC_T4_IF_FREQUENCY, wrongEntryA), 0)) return false;
    auto flagsOf = [&](Karte_D_Twin4_Page& p, size_t at, bool withFilter) {
        // The byte is rebuilt from the page and only kKept survives. A stored 0x6A, with the
        // channel ticked, normal spectrum, the filter on and input 1 in a unit that keeps inputs
        // here, becomes 0x08 + 0x01 = 0x09. For channel B, stored without the filter, bit 0x40 is
        // always cleared.
        uint8_t flags = r.U8(at) & kKept;
        // A page without a checked radio button counts as inverted, as an
        // unset spectrum member does.
        if (!p.IsButtonChecked(IDC_T4_SPECTRUM_NORMAL)) flags |= kInverted;
        const int input = p.Combo(IDC_T4_INPUT).GetCurSel();
        // Two bits hold 0 to 3, so a higher row is capped at 3 instead of spilling into the flag
        // bits above.
        if (twoSlot && input >= 0) flags |= uint8_t(std::min(input, 3));
        if (withFilter && p.Combo(IDC_T4_FILTER).GetCurSel() == 0) flags |= kNoFilter;
        if (!p.IsButtonChecked(IDC_T4_ACTIVE)) flags |= kOff;
        r.SetU8(at, flags);
        // The offset tells the channel. With nothing selected GetCurSel is negative and the stored
        // index stays as it was.
        if (!twoSlot && input >= 0) r.SetU8(at == CardRecord::kFlags ? CardRecord::kInputIndex : CardRecord::kInputIndexB, uint8_t(input));
    };
    flagsOf(a, CardRecord::kFlags, tr::kOutputChannelFilter.Has(t));
    auto storeInputMode = [&](Karte_D_Twin4_Page& p, int channel) {
        if (tr::kSearchMode.Has(t)) {
            const int mode = p.Combo(IDC_T4_SEARCH_MODE).GetCurSel();
            // The range test guards the array index; a box without a selection leaves the stored
            // mode alone.
            if (mode >= 0 && mode < 3) r.SetU8(channel ? CardRecord::kInputModeB : CardRecord::kInputMode, kSearchModes[mode]);
        } else {
            StoreCodeRate(p.Combo(IDC_T4_CODE_RATE), channel);
        }
    };
    if (!StoreTypedSymbolRate(&a, IDC_T4_SYMBOL_RATE, 0, 0)) return false;
    storeInputMode(a, 0);
    if (!FrequencyTextToBcd(FrequencyField::Output(&a, IDC_T4_OUTPUT_FREQUENCY, wrongEntryA), r.At(CardRecord::kOutputFrequency + 1), 0))
        return false;
    UpdateOutputChannelName(Unit(), Slot(), 0, 1);
    if (!StoreOutputSymbolRate(a.Combo(IDC_T4_OUTPUT_SYMBOL_RATE), 0)) return false;
    // Without a selection the old byte stays. Otherwise the whole byte is replaced: row 3 gives
    // 0x30, with the lower four bits 0.
    if (const int m = a.Combo(IDC_T4_MODULATION).GetCurSel(); m >= 0)
        r.SetU8(CardRecord::kOutputModulation, uint8_t(m << 4));

    // Channel B: its output controls stay as the fill left them, and are
    // stored as they stand (what the card has always received).
    Karte_D_Twin4_Page& b = pageB;
    r.SetText(CardRecord::kNameB, b.GetItemText(IDC_T4_PACKAGE));
    if (!StoreInputFrequency(FrequencyField::SatIf(&b, IDC_T4_IF_FREQUENCY, wrongEntryB), 1)) return false;
    flagsOf(b, CardRecord::kFlagsB, false);
    if (!StoreTypedSymbolRate(&b, IDC_T4_SYMBOL_RATE, 1, 0)) return false;
    storeInputMode(b, 1);
    // Channel B typed beside a named channel A stays where the planning
    // window keeps it (type 247), or is refused.
    const Typed<uint16_t> typedB = ReadTvFrequency(b.GetItemText(IDC_T4_OUTPUT_FREQUENCY));
    // A greyed field cannot have been typed into, so the check against channel A is left out for
    // it.
    if (b.Item(IDC_T4_OUTPUT_FREQUENCY)->IsEnabled() &&
        !ChannelBStaysBesideChannelA(FrequencyField::Output(&b, IDC_T4_OUTPUT_FREQUENCY, wrongEntryB), typedB.value, 0.0, 999.9,
                                     QStringLiteral("Kanal B"), QStringLiteral("Kanal A")))
        return false;
    // Without direct entry the fill leaves channel B's output frequency
    // empty, which sends 0; with it the field shows the stored frequency and
    // what it shows goes as typed. A card that keeps none keeps what it shows.
    if (!KeepsNoChannelBFrequency(r)) {
        if (b.GetItemText(IDC_T4_OUTPUT_FREQUENCY).isEmpty())
            r.SetBcd(CardRecord::kOutputFrequencyB, BcdWord{});
        else if (!FrequencyTextToBcd(FrequencyField::Output(&b, IDC_T4_OUTPUT_FREQUENCY, wrongEntryB),
                                     r.At(CardRecord::kOutputFrequencyB + 1), 0))
            return false;
    }
    UpdateOutputChannelName(Unit(), Slot(), 1, 1);
    r.SetU8(CardRecord::kOutputModulationB, uint8_t(b.Combo(IDC_T4_MODULATION).GetCurSel() << 4));
    return true;
}

// The third page stores itself (its Store) after the channel pages.
bool Karte_D_Twin4_Sheet::Store() { return StoreChannelPages(); }

void Karte_D_Twin4_Sheet::ShowChannelStatus(int channel) {
    Karte_D_Twin4_Page& p = channel == 0 ? pageA : pageB;
    if (!p.IsPageCreated()) return;
    const int status = cards::ChannelStatusCode(channel);
    // The box starts blank: a code without wording leaves it empty.
    if (!cards::ShowStatusBox(p, channel, status, kTwin4StatusBox, cards::StatusBoxStart::Blank)) return;
    const UnitStatusRecord& st = g_unitStatus[Unit()];
    const size_t s = static_cast<size_t>(Slot());
    // Either bit, 0x80 or 0x10, marks a status that may carry error details. They lie four bytes
    // apart per slot, so slot 2 (counted from 0) is tested at offsets 8 and 9. The offsets do not
    // depend on the channel, so both pages test the same two bytes.
    if (status & 0x90) {
        if (st.U8(UnitStatusRecord::kStatusExtra + 4 * s) != 0 || st.U8(UnitStatusRecord::kStatusExtra + 4 * s + 1) != 0)
            p.ShowItem(IDC_T4_ERROR_INFO, true);
        return;
    }
    p.ShowItem(IDC_T4_ERROR_INFO, false);
    const size_t ifAt = channel == 0 ? CardRecord::kInputFrequency : CardRecord::kInputFrequencyB;
    // A zero input frequency in the record means that no programme has been chosen, so for the
    // codes 0 to 15 this hint replaces the box's wording. Codes from 16 up keep their own text.
    if (status <= 15 && Record().U16(ifAt) == 0) {
        p.SetItemText(kTwin4StatusBox.code, QString());
        p.SetItemText(kTwin4StatusBox.advice, QString());
        p.SetItemText(kTwin4StatusBox.shortText, QStringLiteral("kein SAT-Programm gewählt!"));
    }
}

// --- Buttons, tick, close ---------------------------------------------------------

void Karte_D_Twin4_Sheet::OnProgramCard() {
    if (Busy()) return;
    if (!CheckMtpPassword(this)) return;
    Program();
}

void Karte_D_Twin4_Sheet::OnSignalQuality() {
    if (Busy()) return;
    // Online mode stays on when this handler returns; OnOK switches it off before the dialog
    // closes.
    if (!SetCardOnlineMode(this, Unit(), Slot(), 1, 0)) return;
    // Channel B is measured only from its own page. From the third page, as from the first, it is
    // channel A.
    OpenSignalQuality(this, Sheet().GetActiveIndex() == 1 ? 1 : 0);
}

void Karte_D_Twin4_Sheet::OnOK() {
    if (Busy()) return;
    if (!StoreEntries()) return;
    // Yes starts programming and leaves the dialog open. ReadStatusAfterProgram clears
    // mtp.changed, so a later OK closes without asking; if the password is refused the mark stays
    // and the question returns. No closes the dialog with the filters not programmed from here.
    if (!HasBarkerPage() && mtp.changed &&
        ui::MessageBox(this, QStringLiteral("Geänderte Service-/ PID-Filtereinstellungen in die Einsteckkarte übernehmen?"),
                       QStringLiteral("Service-/ PID-Filter geändert!"), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES) {
        OnProgramCard();
        return;
    }
    // If the card cannot be taken out of online mode, the dialog stays open and OK can be tried
    // again.
    if (g_cardOnlineMode && !SetCardOnlineMode(this, Unit(), Slot(), 0, 0)) return;
    EndDialog(ui::IDOK);
}

void Karte_D_Twin4_Sheet::OnTick() {
    const int active = Sheet().GetActiveIndex();
    // A visit to a channel page arms the MTP page. On page 2 the armed state then raises
    // mtp.activated, tick after tick, until the page sets mtp.acknowledged. That clears all three,
    // and staying on page 2 raises nothing more until a channel page has been active again.
    if (active < 2) armed = true;
    // The page only leaves a mark, which is consumed here, so one change is handled once. The mark
    // waits if another page is active at this tick.
    if (active == 0 && pageA.filterChanged) {
        pageA.filterChanged = false;
        if (tr::kOutputChannelFilter.Has(Type())) {
            CardRecord& r = Record();
            const bool no = pageA.Combo(IDC_T4_FILTER).GetCurSel() == 0;
            // Writes the choice into the record at once, ahead of the store, and touches no other
            // bit: 0x29 becomes 0x69 for row 0 and stays 0x29 for row 1.
            r.SetU8(CardRecord::kFlags, uint8_t((r.U8(CardRecord::kFlags) & ~kNoFilter) | (no ? kNoFilter : 0)));
        }
        // Channel B shows channel A's filter; what was typed on its page stays.
        if (pageB.IsPageCreated()) pageB.Combo(IDC_T4_FILTER).SetCurSel(pageA.Combo(IDC_T4_FILTER).GetCurSel());
    }
    if (HasBarkerPage()) return;
    if (mtp.acknowledged) {
        // The acknowledgement is tested first; otherwise the still armed page would raise
        // activated again in the same tick.
        armed = mtp.acknowledged = mtp.activated = false;
    } else {
        mtp.activated = active == 2 && armed;
    }
}

// --- Read ---------------------------------------------------------------------------

// TS-ID, ON-ID and the flags of channel A.
int Karte_D_Twin4_Sheet::ReadNetworkInfoAnswer(uint8_t& flags) {
    // On success the answer stays in the shared answer buffer, from which the callers take the two
    // IDs. They have to do so before the next exchange. On failure flags is left untouched.
    const int r = CardFunctionRequest(CfReadNetworkInfo).Send(this, Unit(), Slot());
    if (r != ResOk) return r;
    flags = AnswerByte(AnswerDataIndex(kFlagsA));
    return ResOk;
}

int Karte_D_Twin4_Sheet::ReadFamily() {
    int result = Transact(CmdReadCard);
    if (result != ResOk) return result;
    SetProgress(30);
    UpdateOutputChannelName(Unit(), Slot(), 0, 1);
    MatchProgramFromSatList(0, 1);
    MatchProgramFromSatList(1, 1);
    const int u = Unit(), s = Slot();
    if (HasBarkerPage()) {
        SetProgress(60);
        // The barker list takes two exchanges, with 0 and with 0x80. WriteFamily sends both back
        // in the same order.
        if (!Ok(TransferCardParameters(this, CfReadBarkerPidList, u, s, 0))) return kFailed;
        SetProgress(80);
        return Ok(TransferCardParameters(this, CfReadBarkerPidList, u, s, 0x80)) ? ResOk : kFailed;
    }
    SetProgress(60);
    uint8_t flags = 0;
    result = ReadNetworkInfoAnswer(flags);
    if (result != ResOk) return result;
    // Without valid IDs in the answer the record keeps the ones it has, and reading goes on.
    if (flags & kIdsValid) {
        Record().SetU16(CardRecord::kTsId, AnswerWord(AnswerDataIndex(0)));
        Record().SetU16(CardRecord::kOnId, AnswerWord(AnswerDataIndex(2)));
    }
    // Has to come after the IDs are taken from the answer and before the filter steps;
    // WriteMtpFamily likewise switches to online mode before it touches the filters.
    if (!SetCardOnlineMode(this, u, s, 1, 0)) return kFailed;
    // The steps run in this order and the first failure ends the read, with the earlier results
    // already taken over. A progress of -1 leaves the bar where it stands.
    const std::pair<int, std::function<int()>> steps[] = {
        {63, [&] { return ReadSidFilters(this, u, s, 0); }},   {65, [&] { return ReadPidFilters(this, u, s, 0); }},
        {70, [&] { return ReadPidFilters(this, u, s, 1); }},   {75, [&] { return ReadPidRemaps(this, u, s, 1); }},
        {80, [&] { return ReadCatSystemIds(this, u, s, 0); }}, {-1, [&] { return ReadBarkerFlags(this, u, s); }},
        {-1, [&] { return TransferCardParameters(this, CfReadCaDescriptor, u, s, 0); }},
    };
    for (const auto& [progress, step] : steps) {
        if (progress >= 0) SetProgress(progress);
        if (!Ok(step())) return kFailed;
    }
    return ResOk;
}

// --- Program ------------------------------------------------------------------------

int Karte_D_Twin4_Sheet::WriteFamily() {
    const int u = Unit(), s = Slot();
    SetPhase(IDS_PHASE_WRITING);
    // A record whose kParamsStored is 0 has its output levels read from the card first, before
    // anything is written, because WriteOutputLevels at the end sends levels back.
    if (Record().U8(CardRecord::kParamsStored) == 0 && ReadOutputLevels(this, u, s) != 0) return kFailed;
    if (HasBarkerPage()) {
        SetProgress(30);
        if (!Ok(TransferCardParameters(this, CfWriteBarkerPidList, u, s, 0))) return kFailed;
        SetProgress(35);
        if (!Ok(TransferCardParameters(this, CfWriteBarkerPidList, u, s, 0x80))) return kFailed;
    } else {
        const int r = WriteMtpFamily();
        if (r != ResOk) return r;
    }
    SetProgress(85);
    SetPhase(IDS_PHASE_STORING);
    return WriteOutputLevels(this, u, s) == 0 ? ResOk : kFailed;
}

int Karte_D_Twin4_Sheet::WriteMtpFamily() {
    const int u = Unit(), s = Slot();
    if (!SetCardOnlineMode(this, u, s, 1, 0)) return kFailed;
    // Checked before the first write, so a refused filter list ends the cycle with none of the
    // steps below sent.
    if (!CheckPidFilters(this, u, s, nullptr, 0)) return kFailed;
    const std::pair<int, std::function<int()>> steps[] = {
        {30, [&] { return WriteSidFilters(this, u, s, 0); }},   {35, [&] { return WritePidFilters(this, u, s, 0); }},
        {40, [&] { return WritePidFilters(this, u, s, 1); }},   {45, [&] { return WritePidRemaps(this, u, s, 1); }},
        {50, [&] { return WriteCatSystemIds(this, u, s, 0); }}, {55, [&] { return WriteBarkerFlags(this, u, s); }},
        {-1, [&] { return WriteLockInfo(this, u, s, 0, 1, false); }},  {-1, [&] { return TransferCardParameters(this, CfWriteCaDescriptor, u, s, 0); }},
    };
    for (const auto& [progress, step] : steps) {
        if (progress >= 0) SetProgress(progress);
        if (!Ok(step())) return kFailed;
    }
    // The network-information request is CfWriteNitOptions with 0x80 first.
    const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
    // Network information is polled only when bit 0x01 is set, bit 0x08 is clear and the card has
    // no NIT PID. Options of 0x01 without such a PID go on to the polls; 0x00 or 0x09 take the
    // short way here, with 0 as the last argument.
    if (!((nit & 0x01) && !(nit & 0x08) && !CardHasNitPid(u, s)))
        return Ok(TransferCardParameters(this, CfWriteNitOptions, u, s, 0)) ? ResOk : kFailed;

    // Only the lower 16 bits fit the request: 0x12345 is sent as 0x2345.
    const uint16_t network = uint16_t(g_project.I32(ProjectBlock::kNetworkId) & 0xFFFF);
    int r = CardFunctionRequest(CfWriteNitOptions).U8(0x80).U8(networkRequestByte).U16(network).Send(this, u, s);
    if (r != ResOk) return r;
    r = Transact(CmdWriteCard);
    if (r != ResOk) return r;
    SetItemText(IDC_CARD_PHASE, QStringLiteral("Netzwerkinformationen auslesen..."));
    // Gives the card two seconds after the write before the first poll asks for its IDs.
    WaitWithAbort(2000);
    ui::ProgressBar* bar = &Progress(IDC_CARD_PROGRESS);
    CardRecord& rec = Record();
    uint8_t flags = 0;
    // Running out of polls is no error. The record then keeps the IDs it had, and the network name
    // and the cable NIT are still written.
    for (int poll = 0; poll < kMaxPolls; ++poll) {
        StepProgress(bar, 85);
        WaitWithAbort(500);
        r = ReadNetworkInfoAnswer(flags);
        if (r != ResOk) return r;
        // All three must hold: a named channel A, a signal and valid IDs. The IDs are read from
        // the answer of this same poll, before another exchange can replace it.
        if (!rec.Ansi(CardRecord::kName).empty() && !(flags & kNoSignal) && (flags & kIdsValid)) {
            rec.SetU16(CardRecord::kTsId, AnswerWord(AnswerDataIndex(0)));
            rec.SetU16(CardRecord::kOnId, AnswerWord(AnswerDataIndex(2)));
            break;
        }
        WaitWithAbort(1500);
    }
    // Judges the last poll only. After a successful one the bit is clear and no box appears. IDs
    // that stay invalid despite a signal also pass without a box.
    if (flags & kNoSignal)
        ui::MessageBox(this,
                       QStringLiteral("Es konnten keine Netzwerkinformationen ausgelesen werden!\n"
                                      "Die Netzwerkinformationen der Datenbank werden übernommen.\n\n"
                                      "Grund: Kein SAT-Signal!\n\n"),
                       sys::QFormatC("%d. Grundeinheit / %d. Einsteckkarte / Kanal A", u + 1, s + 1),
                       ui::MB_OK | ui::MB_ICONWARNING);
    if (!WriteNetworkName(this, u, s)) return kFailed;
    const int entries = WriteCableNitEntries(this, u, s);
    // The result is a count, with 255 reserved for failure. The count goes to the card as the last
    // argument of the closing CfWriteNitOptions, so that transfer must follow the entries.
    if (entries == 255) return kFailed;
    StepProgress(bar, 85);
    return Ok(TransferCardParameters(this, CfWriteNitOptions, u, s, entries)) ? ResOk : kFailed;
}

int Karte_D_Twin4_Sheet::ReadStatusAfterProgram() {
    // The filters now count as programmed, so OnOK stops asking about them. This is cleared before
    // the status is read, and a failed status read does not bring the question back.
    mtp.changed = false;
    const int r = ReadCardStatus(this, Unit(), Slot(), 0);
    ShowChannelStatus(0);
    ShowChannelStatus(1);
    return r;
}
