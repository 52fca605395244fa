// The channel page of the twin DVB-to-QAM transmodulators: input parameters
// by input family (satellite, terrestrial, cable, ASI) and the QAM output.
#include <algorithm>
#include <cstring>
#include <optional>

#include "bus/BusTypes.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardStatus.h"
#include "cards/receivers/Karte_D_TWIN_Sheet.h"
#include "model/Bcd.h"
#include "model/ChannelBFollowsA.h"
#include "model/CardTypeSettings.h"
#include "model/CardValueChecks.h"
#include "model/OutputChannels.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/TypedFrequency.h"
#include "model/TypedNumber.h"
#include "platform/sys/Numbers.h"
#include "model/ValueText.h"
#include "model/typerules/Receivers.h"
#include "planning/CardEditorSupport.h"
#include "planning/Pegelanpassung.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"
#include "shell/ShellGlobals.h"

namespace tr = cardtypes::receivers;

namespace {

using ui::Kind;

// The input groups of the layouts lie on top of each other: at x 70, y 48 sit the input list, the
// bandwidth list and the cable rate edit. The satellite controls start visible and the others
// hidden; Refresh picks the layout that swaps them. A control added here at a shared position must
// also go into one of the id lists used by the layout methods.
ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_D_TWIN_PAGE;
    t.caption = QStringLiteral("Kanal A");
    t.cx = 312;
    t.cy = 196;
    const unsigned drop = ui::S_DROPLIST, dis = ui::S_DISABLED, hid = ui::S_HIDDEN;
    auto label = [](int id, const char* text, int x, int y, int cx, unsigned style = 0) {
        return ui::ControlTemplate{id, Kind::Label, QString::fromUtf8(text), x, y, cx, 9, style, 0};
    };
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Eingang"), 5, 4, 150, 144, 0, 0},
        label(-1, "Programmpaket:", 10, 18, 60),
        {IDC_TP_PACKAGE_EDIT, Kind::Edit, QString(), 70, 16, 80, 12, hid, 20},
        label(IDC_TP_PACKAGE, "", 70, 18, 83),
        label(IDC_TP_LABEL_1862, "SAT-ZF-Freq.:", 10, 34, 58),
        {IDC_TP_IF_FREQUENCY, Kind::Edit, QString(), 70, 32, 40, 12, dis, 4},
        label(IDC_TP_LABEL_1868, "MHz", 113, 34, 20),
        {IDC_TP_INPUT_CHANNEL, Kind::Combo, QString(), 70, 32, 45, 150, drop | hid, 0},
        {IDC_TP_INPUT_FREQUENCY, Kind::Edit, QString(), 118, 32, 30, 12, hid, 5},
        label(IDC_TP_LABEL_1861, "Eingang:", 10, 50, 58),
        {IDC_TP_INPUT, Kind::Combo, QString(), 70, 48, 50, 150, drop | dis, 0},
        {IDC_TP_BANDWIDTH, Kind::Combo, QString(), 70, 48, 50, 80, drop | hid, 0},
        {IDC_TP_CABLE_RATE, Kind::Edit, QString(), 70, 48, 30, 12, hid, 4},
        label(IDC_TP_KSPS, "kS/s", 103, 50, 20, hid),
        label(IDC_TP_LABEL_1684, "Symbolrate:", 10, 66, 58),
        {IDC_TP_SYMBOL_RATE, Kind::Edit, QString(), 70, 64, 40, 12, dis, 5},
        label(IDC_TP_LABEL_1685, "MS/s", 113, 66, 20),
        {IDC_TP_FFT, Kind::Combo, QString(), 70, 64, 50, 80, drop | hid, 0},
        {IDC_TP_CABLE_MODULATION, Kind::Combo, QString(), 70, 64, 60, 100, drop | hid, 0},
        label(IDC_TP_LABEL_1686, "Viterbirate:", 10, 82, 58),
        {IDC_TP_CODE_RATE, Kind::Combo, QString(), 70, 80, 50, 100, drop | dis, 0},
        {IDC_TP_GUARD, Kind::Combo, QString(), 70, 80, 50, 100, drop | hid, 0},
        label(IDC_TP_LABEL_1687, "Suchmodus:", 10, 98, 58),
        {IDC_TP_SEARCH_MODE, Kind::Combo, QString(), 70, 96, 50, 80, drop, 0},

        {-1, Kind::GroupBox, QStringLiteral("Ausgang"), 160, 4, 147, 144, 0, 0},
        {IDC_TP_ACTIVE, Kind::CheckBox, QStringLiteral("aktiv"), 165, 15, 40, 10, 0, 0},
        {IDC_TP_LEVELS, Kind::Button, QStringLiteral("Pegel"), 262, 13, 40, 13, 0, 0},
        label(-1, "Ausgangskanal:", 165, 30, 70),
        label(IDC_TP_OUTPUT_CHANNEL, "K ??", 237, 30, 40),
        label(-1, "Ausgangsfrequenz:", 165, 44, 70),
        {IDC_TP_OUTPUT_FREQUENCY, Kind::Edit, QString(), 237, 42, 35, 12, dis, 5},
        label(-1, "MHz", 275, 44, 20),
        label(IDC_TP_SPACING_LABEL, "Kanalraster:", 165, 58, 70),
        {IDC_TP_SPACING, Kind::Combo, QString(), 237, 56, 35, 150, drop, 0},
        label(IDC_TP_SPACING_UNIT, "MHz", 275, 58, 20),
        label(IDC_TP_CHANNEL_FILTER_LABEL, "Ausgangskanalfilter:", 165, 72, 71),
        {IDC_TP_CHANNEL_FILTER, Kind::Combo, QString(), 237, 70, 35, 60, drop, 0},
        label(-1, "Spektrum:", 165, 86, 70),
        {IDC_TP_SPECTRUM_NORMAL, Kind::Radio, QStringLiteral("&norm"), 237, 85, 32, 10, ui::S_GROUP, 0},
        {IDC_TP_SPECTRUM_INVERTED, Kind::Radio, QStringLiteral("&inv"), 270, 85, 32, 10, 0, 0},
        label(-1, "Symbolrate:", 165, 100, 70),
        {IDC_TP_OUTPUT_SYMBOL_RATE, Kind::Combo, QString(), 237, 98, 40, 100, ui::S_DROPDOWN | ui::S_GROUP, 0},
        label(-1, "MS/s", 280, 100, 20),
        label(IDC_TP_ADAPTIVE_LABEL, "Symbolrate adaptiv:", 165, 114, 70, hid),
        {IDC_TP_ADAPTIVE, Kind::Combo, QString(), 237, 112, 35, 60, drop | hid, 0},
        label(-1, "Modulationsart:", 165, 128, 70),
        {IDC_TP_MODULATION, Kind::Combo, QString(), 237, 126, 60, 100, drop, 0},

        {-1, Kind::GroupBox, QStringLiteral("Kartenstatus"), 5, 150, 302, 42, 0, 0},
        {kTwinStatusBox.code, Kind::Edit, QString(), 10, 161, 20, 12, ui::S_READONLY, 0},
        {kTwinStatusBox.shortText, Kind::Edit, QString(), 33, 161, 220, 12, ui::S_READONLY, 0},
        {IDC_TP_ERROR_INFO, Kind::Button, QStringLiteral("Fehlerinfo"), 256, 160, 46, 13, hid, 0},
        {kTwinStatusBox.advice, Kind::Edit, QString(), 10, 176, 292, 12, ui::S_READONLY, 0},
    };
    return t;
}

// Called from the constructor's initialiser list, so the template is registered before the base
// class receives its id. Both channel pages share this one template.
int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_D_TWIN_PAGE, &BuildTemplate);
    return IDD_KARTE_D_TWIN_PAGE;
}

// Looked up anew on each call from the current unit and slot, so a reference held across a change
// of either still points at the earlier card.
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }

// The fields of channel A or B.
struct Fields {
    TextField name, outputChannel;
    // Offsets into the card record, not values. For a terrestrial input the byte at inputRate + 1
    // holds bandwidth, FFT mode and guard interval instead of a part of the cable symbol rate.
    size_t inputFrequency, flags, inputRate, inputMode, modulation, outputFrequency;
};
Fields FieldsOf(int channel) {
    if (channel == 0)
        return {CardRecord::kName,          CardRecord::kOutputChannel, CardRecord::kInputFrequency, CardRecord::kFlags,
                CardRecord::kInputSymbolRate, CardRecord::kInputMode,    CardRecord::kOutputModulation,
                CardRecord::kOutputFrequency};
    return {CardRecord::kNameB,           CardRecord::kOutputChannelB, CardRecord::kInputFrequencyB, CardRecord::kFlagsB,
            CardRecord::kInputSymbolRateB, CardRecord::kInputModeB,    CardRecord::kOutputModulationB,
            CardRecord::kOutputFrequencyB};
}

// The raster row whose label (either one) is the text; -1 when none.
int RasterRowNamed(const QString& name) {
    // The count is limited to the size of the table, so a count out of range cannot lead the loop
    // past its end.
    const int rows = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < rows; ++r) {
        const TvChannelRow& row = g_tvChannelTable[static_cast<size_t>(r)];
        // A label may fill all six characters without a closing zero, hence the length from
        // strnlen with 6 as its limit.
        if (name == QString::fromLatin1(row.label, int(strnlen(row.label, 6))) ||
            name == QString::fromLatin1(row.label2, int(strnlen(row.label2, 6))))
            return r;
    }
    return -1;
}

// Bits of the flags byte. kOff and kFilterOff are set when the function is off, so a zero byte
// means active, normal spectrum and filter on; 0x30 is an inactive channel with inverted spectrum.
// kKept is the one bit StoreChannel carries over from the record.
constexpr uint8_t kOff = 0x10, kInverted = 0x20, kFilterOff = 0x40, kKept = 0x08;

}  // namespace

// Most handlers only raise flags that the sheet can read; none of them writes to the card record.
// The record changes when StoreChannel runs.
Karte_D_Twin_Page::Karte_D_Twin_Page(int channel) : cards::CardEditorPage(Resource()), channel_(channel) {
    // Leaving the field is enough to set the flag, even when the text is the same as before.
    On(IDC_TP_OUTPUT_FREQUENCY, ui::Notify::KillFocus, [this] { modified = true; });
    On(IDC_TP_CHANNEL_FILTER, ui::Notify::SelChange, [this] { modified = true; });
    On(IDC_TP_SPACING, ui::Notify::SelChange, [this] {
        // On types without a choice of raster the list is greyed and fixed, and a selection in it
        // must not count as a change by the user.
        if (!tr::kQamTwinSpacingChoice.Has(Type())) return;
        modified = spacingChosen = true;
        // The cast relies on the page being hosted by a Karte_D_TWIN_Sheet. Only channel A passes
        // its raster on, as channel B's list merely mirrors it.
        if (auto* sheet = static_cast<Karte_D_TWIN_Sheet*>(Editor()); sheet && channel_ == 0) sheet->ShowChannelASpacingOnB();
    });
    // The new frequency is not filled in here: TakeInputChannel does that, and has to be called
    // separately once the flag is seen.
    On(IDC_TP_INPUT_CHANNEL, ui::Notify::SelChange, [this] { inputChannelChosen = true; });
    On(IDC_TP_LEVELS, ui::Notify::Clicked, [] {
        Pegelanpassung levels;
        levels.DoModal();
    });
    On(IDC_TP_ERROR_INFO, ui::Notify::Clicked, [this] {
        const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
        const size_t s = static_cast<size_t>(g_currentSlot);
        // Each slot owns four bytes of the extra status, of which the first two go to the error
        // window: slot 3 reads offsets 12 and 13.
        ShowTspErrorInfo(this, st.U8(UnitStatusRecord::kStatusExtra + 4 * s), st.U8(UnitStatusRecord::kStatusExtra + 4 * s + 1));
    });
}

bool Karte_D_Twin_Page::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    ui::SetInputRules(*this, {{IDC_TP_IF_FREQUENCY, ui::IR_DIGITS},
                              {IDC_TP_INPUT_FREQUENCY, kDecimalFrequencyRule},
                              {IDC_TP_CABLE_RATE, ui::IR_DIGITS},
                              {IDC_TP_SYMBOL_RATE, kCommaValueRule},
                              {IDC_TP_OUTPUT_FREQUENCY, kDecimalFrequencyRule},
                              {IDC_TP_OUTPUT_SYMBOL_RATE, kCommaValueRule}});
    ShowItem(IDC_TP_ERROR_INFO, false);
    modified = inputChannelChosen = false;
    // The lists must be filled before Refresh, which selects entries by position and by text.
    FillLists();
    Refresh();
    return true;
}

// The order of the entries is part of the storage format. StoreChannel writes the positions in the
// bandwidth, FFT, guard and modulation lists straight into the record, so inserting or sorting
// entries would change the meaning of stored cards.
void Karte_D_Twin_Page::FillLists() {
    FillCodeRateCombo(Combo(IDC_TP_CODE_RATE), 1);
    // The positions 0, 1 and 2 must match kModes in StoreChannel and the selection in Refresh.
    for (const char* m : {"auto", "DVB-S", "DVB-S2"}) Combo(IDC_TP_SEARCH_MODE).AddString(QString::fromLatin1(m));
    FillChannelSpacingCombo(Combo(IDC_TP_SPACING));
    const bool alternative =
        (g_extendedFunctions & kExtAlternativeOutputParams) || tr::kQamTwinAlternativeSymbolRates.Has(Type());
    FillSymbolRatePresets(Combo(IDC_TP_OUTPUT_SYMBOL_RATE), alternative ? 1 : 0);
    FillModulationCombo(Combo(IDC_TP_MODULATION));
    FillModulationCombo(Combo(IDC_TP_CABLE_MODULATION));
    FillInputCombo(Combo(IDC_TP_INPUT));
    FillNoYesCombo(Combo(IDC_TP_CHANNEL_FILTER));
    FillNoYesCombo(Combo(IDC_TP_ADAPTIVE));
    // Refresh and TakeInputChannel treat the last entry of this list as the one for a freely typed
    // frequency, so nothing may be appended after it.
    FillInputChannelCombo(Combo(IDC_TP_INPUT_CHANNEL), Rec().U8(FieldsOf(channel_).flags));
    for (const char* b : {"6 MHz", "7 MHz", "8 MHz"}) Combo(IDC_TP_BANDWIDTH).AddString(QString::fromLatin1(b));
    for (const char* f : {"2 k", "8 k", "auto"}) Combo(IDC_TP_FFT).AddString(QString::fromLatin1(f));
    FillGuardIntervalCombo(Combo(IDC_TP_GUARD));
}

namespace {
// The labels 1862, 1861, 1684 and 1686 are left out of these lists because several layouts share
// them under different texts; the layout methods set their text or visibility one by one.
constexpr int kSatelliteControls[] = {IDC_TP_IF_FREQUENCY, IDC_TP_PACKAGE,    IDC_TP_LABEL_1868, IDC_TP_INPUT,
                                      IDC_TP_LABEL_1685,   IDC_TP_SYMBOL_RATE, IDC_TP_CODE_RATE, IDC_TP_LABEL_1687,
                                      IDC_TP_SEARCH_MODE};
constexpr int kTunerControls[] = {IDC_TP_PACKAGE_EDIT, IDC_TP_INPUT_CHANNEL, IDC_TP_INPUT_FREQUENCY};
constexpr int kTerrestrialControls[] = {IDC_TP_BANDWIDTH, IDC_TP_FFT, IDC_TP_GUARD};
constexpr int kCableControls[] = {IDC_TP_CABLE_RATE, IDC_TP_KSPS, IDC_TP_CABLE_MODULATION};
}  // namespace

// The other groups are hidden before the satellite group is shown, since they occupy the same
// places on the page.
void Karte_D_Twin_Page::ShowSatelliteLayout() {
    for (int id : kTunerControls) ShowItem(id, false);
    for (int id : kTerrestrialControls) ShowItem(id, false);
    for (int id : kCableControls) ShowItem(id, false);
    SetItemText(IDC_TP_LABEL_1862, QStringLiteral("SAT-ZF-Freq.:"));
    SetItemText(IDC_TP_LABEL_1861, QStringLiteral("Eingang:"));
    SetItemText(IDC_TP_LABEL_1684, QStringLiteral("Symbolrate:"));
    SetItemText(IDC_TP_LABEL_1686, QStringLiteral("Viterbirate:"));
    for (int id : kSatelliteControls) ShowItem(id, true);
}

void Karte_D_Twin_Page::ShowAsiLayout() {
    // This also hides the input list, which belongs to the satellite group; it is shown again at
    // the end of the method, so the hiding has to come first.
    for (int id : kSatelliteControls) ShowItem(id, false);
    for (int id : kTerrestrialControls) ShowItem(id, false);
    for (int id : kCableControls) ShowItem(id, false);
    for (int id : {IDC_TP_INPUT_CHANNEL, IDC_TP_INPUT_FREQUENCY, IDC_TP_LABEL_1862, IDC_TP_LABEL_1684, IDC_TP_LABEL_1686})
        ShowItem(id, false);
    ShowItem(IDC_TP_PACKAGE_EDIT, true);
    ui::ComboBox& input = Combo(IDC_TP_INPUT);
    // The entries FillLists put in give way to the single fixed one. Emptying the list first also
    // keeps a repeated Refresh from adding a second "ASI".
    input.ResetContent();
    input.AddString(QStringLiteral("ASI"));
    input.SetCurSel(0);
    input.Enable(false);
    input.Show(true);
}

void Karte_D_Twin_Page::ShowTunerLayout(bool terrestrial) {
    for (int id : kSatelliteControls) ShowItem(id, false);
    for (int id : kTunerControls) ShowItem(id, true);
    SetItemText(IDC_TP_LABEL_1862, QStringLiteral("Eingangskanal:"));
    // The terrestrial and cable groups are shown in opposition, as they share the rows below the
    // input channel. The last row, the guard interval, has no cable counterpart, so its label goes
    // too.
    for (int id : kTerrestrialControls) ShowItem(id, terrestrial);
    for (int id : kCableControls) ShowItem(id, !terrestrial);
    SetItemText(IDC_TP_LABEL_1861, terrestrial ? QStringLiteral("Bandbreite:") : QStringLiteral("Symbolrate:"));
    SetItemText(IDC_TP_LABEL_1684, terrestrial ? QStringLiteral("FFT-Mode:") : QStringLiteral("Modulation:"));
    if (terrestrial) SetItemText(IDC_TP_LABEL_1686, QStringLiteral("Guardinterval:"));
    ShowItem(IDC_TP_LABEL_1686, terrestrial);
}

// Works on the record alone and ignores what the fields show, so during a store channel A must
// already have been written. Frequencies are counted in tenths of a MHz.
std::optional<int> Karte_D_Twin_Page::ChannelBBesideStoredA() const {
    const CardRecord& r = Rec();
    const int a = BcdWordToInt(r.Bcd(CardRecord::kOutputFrequency));
    // The planning rule gets A's frequency and B's present distance from it: with A at 4740 and B
    // at 4820 that distance is 80.
    if (ChannelBFollowsNamedLeader({r, CardStream(g_currentUnit, g_currentSlot)}))
        return ChannelBRuleOf(r).Place(a, BcdWordToInt(r.Bcd(CardRecord::kOutputFrequencyB)) - a);
    // The sum must still fit the output field: A at 9919 puts B at 9999, while A at 9920 gives no
    // place for B.
    if (tr::kQamTwinFollowsBy8MHz.Has(Type()) && r.Ansi(CardRecord::kOutputChannel) == "frei" &&
        a + kTwinFollowerTenths <= kTvFrequencyTenthsMax)
        return a + kTwinFollowerTenths;
    return std::nullopt;
}

void Karte_D_Twin_Page::ShowFollowingOutput(const QString& text) {
    // Derived from what the user did to channel A, it is stored as if typed.
    ui::SetAnswerText(*this, IDC_TP_OUTPUT_FREQUENCY, text);
    // Remembering the text just written keeps a later comparison with the field from taking the
    // program's own value for the user's.
    programOutput = text;
}

// Writes nothing to the record itself. It either puts the right text into the field, which
// StoreChannel then converts and stores, or returns false after a refusal. Channel A has to be
// stored before it is called.
bool Karte_D_Twin_Page::StoreChannelBBesideA(const QString& wrongEntry) {
    // A channel B the user did not type goes where channel A, stored just
    // before, leaves it: beside a named A where the planning window puts it,
    // beside a free A where the timer shows it; the store takes the text.
    // Under direct entry beside a channel A free when the page was shown,
    // the frequency the field shows is the user's, typed now or before: it
    // stays as shown, and is judged as typed where this store named A.
    if (Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled() && shownBesideFreeA_)
        ui::SetAnswerText(*this, IDC_TP_OUTPUT_FREQUENCY, GetItemText(IDC_TP_OUTPUT_FREQUENCY));
    if (KeepsStoredValue(this, IDC_TP_OUTPUT_FREQUENCY)) {
        const std::optional<int> b = ChannelBBesideStoredA();
        const Typed<uint16_t> shown = ReadTvFrequency(GetItemText(IDC_TP_OUTPUT_FREQUENCY));
        // The field is rewritten only if its text is unreadable or differs from the wanted place:
        // 482,0 shown with 4820 wanted is left untouched.
        if (b && !(shown && *shown == *b))
            ui::SetAnswerText(*this, IDC_TP_OUTPUT_FREQUENCY, FormatBcdFrequency(IntToBcdWord(*b), false));
        return true;
    }
    // Typed under direct entry, it stays where the planning window keeps it
    // beside a named A, or is refused with the range that does.
    const Typed<uint16_t> typed = ReadTvFrequency(GetItemText(IDC_TP_OUTPUT_FREQUENCY));
    return ChannelBStaysBesideChannelA(FrequencyField::Output(this, IDC_TP_OUTPUT_FREQUENCY, wrongEntry), typed.value, 0.0,
                                       kTvFrequencyTenthsMax / 10.0, QStringLiteral("Kanal B"), QStringLiteral("Kanal A"));
}

// Fills the page from the record, replacing whatever the controls held. The input family is tested
// in the same order as in StoreChannel (ASI, then terrestrial or cable, then satellite), and the
// two must stay in step so that each control is read back into the field it came from.
void Karte_D_Twin_Page::Refresh() {
    const CardRecord& r = Rec();
    const Fields f = FieldsOf(channel_);
    const int t = Type();
    const bool direct = g_directEntryEnabled != 0;
    for (int id : {IDC_TP_IF_FREQUENCY, IDC_TP_INPUT, IDC_TP_SYMBOL_RATE, IDC_TP_CODE_RATE}) EnableItem(id, direct);
    // Without direct entry only a free channel A can have its output frequency typed; channel B's
    // stays greyed and is derived from A where a rule applies.
    EnableItem(IDC_TP_OUTPUT_FREQUENCY, direct || (channel_ == 0 && r.Ansi(f.outputChannel) == "frei"));
    const uint8_t flags = r.U8(f.flags);
    CheckRadioButton(IDC_TP_SPECTRUM_NORMAL, IDC_TP_SPECTRUM_INVERTED,
                     (flags & kInverted) ? IDC_TP_SPECTRUM_INVERTED : IDC_TP_SPECTRUM_NORMAL);
    CheckButton(IDC_TP_ACTIVE, (flags & kOff) ? 0 : 1);

    if (tr::kQamTwinAsiInput.Has(t)) {
        ShowAsiLayout();
        SetItemText(IDC_TP_PACKAGE_EDIT, r.Text(f.name));
    } else if (tr::kQamTwinTerrestrialInput.Has(t) || tr::kQamTwinCableInput.Has(t)) {
        const bool terrestrial = tr::kQamTwinTerrestrialInput.Has(t);
        ShowTunerLayout(terrestrial);
        SetItemText(IDC_TP_PACKAGE_EDIT, r.Text(f.name));
        ui::ComboBox& channels = Combo(IDC_TP_INPUT_CHANNEL);
        // The last entry, for a free frequency, is the default and stays selected with the edit
        // enabled when no raster row has the stored centre frequency.
        channels.SetCurSel(channels.GetCount() - 1);
        EnableItem(IDC_TP_INPUT_FREQUENCY, true);
        const BcdWord input = r.Bcd(f.inputFrequency);
        const int rows = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
        for (int row = 0; row < rows; ++row) {
            const TvChannelRow& raster = g_tvChannelTable[static_cast<size_t>(row)];
            // Both sides are packed decimal, so the centre must match in all four digits. The loop
            // runs on after a match, so with equal centres the last matching row decides.
            if (BcdWord::FromPairs(raster.centre[0], raster.centre[1]) != input) continue;
            const QString name = QString::fromLatin1(raster.label, int(strnlen(raster.label, 6)));
            const QString name2 = QString::fromLatin1(raster.label2, int(strnlen(raster.label2, 6)));
            // The list may carry the row under either of its two labels, so the second is tried
            // when the first is not found.
            int i = channels.FindStringExact(name);
            if (i < 0) i = channels.FindStringExact(name2);
            if (i >= 0) channels.SetCurSel(i);
            EnableItem(IDC_TP_INPUT_FREQUENCY, false);
        }
        SetItemText(IDC_TP_INPUT_FREQUENCY, FormatBcdFrequency(input, false));
        // Bits 0 to 2 hold the guard interval, bits 4 and 5 the bandwidth, bits 6 and 7 the FFT
        // mode. 0x63 gives guard entry 3, bandwidth entry 2 (8 MHz) and FFT entry 1 (8 k).
        const uint8_t b41 = r.U8(f.inputRate + 1);
        if (terrestrial) {
            Combo(IDC_TP_BANDWIDTH).SelectStored((b41 >> 4) & 3, 0);
            Combo(IDC_TP_FFT).SelectStored((b41 >> 6) & 3, 0);
            Combo(IDC_TP_GUARD).SelectStored(b41 & 7, 0);
        } else {
            SetItemText(IDC_TP_CABLE_RATE, QString::fromLatin1(BcdToDigits(r.Bcd(f.inputRate))));
            const int modulation = r.U8(f.inputMode) & 7;
            Combo(IDC_TP_CABLE_MODULATION).SelectStored(modulation, 0);
        }
    } else {
        ShowSatelliteLayout();
        SetItemText(IDC_TP_PACKAGE, r.Text(f.name));
        QString text;
        FormatInputFrequency(text, channel_);
        SetItemText(IDC_TP_IF_FREQUENCY, text);
        SelectInputCombo(Combo(IDC_TP_INPUT), channel_);
        FormatSymbolRate(text, channel_, 0);
        SetItemText(IDC_TP_SYMBOL_RATE, text);
        // Types with a search mode keep this first entry, greyed; for the others the stored code
        // rate is selected below.
        Combo(IDC_TP_CODE_RATE).SetCurSel(0);
        ui::ComboBox& search = Combo(IDC_TP_SEARCH_MODE);
        if (tr::kQamTwinSearchModeInput.Has(t)) {
            EnableItem(IDC_TP_CODE_RATE, false);
            const uint8_t mode = r.U8(f.inputMode);
            // Zero selects DVB-S and 0xFF DVB-S2. Every other value shows as auto, which
            // StoreChannel writes back as 0x80.
            search.SetCurSel(mode == 0 ? 1 : mode == 0xFF ? 2 : 0);
            search.Enable(true);
        } else {
            SelectCodeRateCombo(Combo(IDC_TP_CODE_RATE), channel_, 0);
            search.SetCurSel(1);
            search.Enable(false);
        }
    }

    SetItemText(IDC_TP_OUTPUT_CHANNEL, r.Text(f.outputChannel));
    // Both remembered texts start equal to the field, so that nothing counts as typed or as still
    // to be followed right after the page is filled.
    programOutput = followedOutput = FormatBcdFrequency(r.Bcd(f.outputFrequency), false);
    // A greyed channel B shows where OK puts it beside the stored channel A,
    // so that what it shows is what is stored.
    if (channel_ == 1 && !direct)
        if (const std::optional<int> b = ChannelBBesideStoredA())
            programOutput = followedOutput = FormatBcdFrequency(IntToBcdWord(*b), false);
    SetItemText(IDC_TP_OUTPUT_FREQUENCY, programOutput);
    // Noted now because storing channel A may give it a name before channel B is stored;
    // StoreChannelBBesideA needs to know how things stood when the user saw the page.
    shownBesideFreeA_ = !ChannelBFollowsNamedLeader({r, CardStream(g_currentUnit, g_currentSlot)});

    ui::ComboBox& spacing = Combo(IDC_TP_SPACING);
    if (tr::kQamTwinSpacingChoice.Has(t)) {
        // The raster applies to both channels and is chosen on channel A's page; channel B shows
        // it greyed.
        spacing.Enable(channel_ == 0);
        spacing.SetCurSel(GetChannelSpacingCode(kSpacingChannelsAB));
    } else {
        spacing.Enable(false);
        spacing.SetCurSel(spacing.FindStringExact(QStringLiteral("8,00")));
    }
    const bool oneChannel = tr::kQamTwinOneChannel.Has(t);
    for (int id : {IDC_TP_SPACING, IDC_TP_SPACING_LABEL, IDC_TP_SPACING_UNIT}) ShowItem(id, !oneChannel);

    SelectSymbolRateCombo(Combo(IDC_TP_OUTPUT_SYMBOL_RATE), channel_);
    const uint8_t modulation = r.U8(f.modulation);
    const bool adaptive = (g_extendedFunctions & kExtAdaptiveSymbolRates) && tr::kQamTwinAdaptiveSymbolRate.Has(t);
    ShowItem(IDC_TP_ADAPTIVE, adaptive);
    ShowItem(IDC_TP_ADAPTIVE_LABEL, adaptive);
    // The modulation byte is split in three: the high half is the modulation entry, bit 3 the
    // adaptive symbol rate and the low two bits the raster. 0x49 means modulation entry 4,
    // adaptive on and raster entry 1.
    Combo(IDC_TP_ADAPTIVE).SetCurSel((modulation >> 3) & 1);
    Combo(IDC_TP_MODULATION).SelectStored(modulation >> 4, 0);

    // The output channel filter belongs to channel A.
    const bool filter = channel_ == 0 && tr::kQamTwinOutputChannelFilter.Has(t);
    ShowItem(IDC_TP_CHANNEL_FILTER, filter);
    ShowItem(IDC_TP_CHANNEL_FILTER_LABEL, filter);
    // The list reads no, yes while the bit means off, so a set bit selects entry 0.
    Combo(IDC_TP_CHANNEL_FILTER).SetCurSel((flags & kFilterOff) ? 0 : 1);
    ShowItem(IDC_TP_LEVELS, !tr::kQamTwinNoLevels.Has(t));
    ShowStatusBox();
}

// Each step writes to the record at once and later steps read what earlier ones stored, so their
// order matters. The method stops at the first refusal and returns false. Channel A's page must be
// stored before channel B's, whose output frequency is judged against the stored channel A.
bool Karte_D_Twin_Page::StoreChannel() {
    CardRecord& r = Rec();
    const Fields f = FieldsOf(channel_);
    const int t = Type();
    const QString wrongEntry = res::LoadString(channel_ == 0 ? IDS_WRONG_ENTRY_A : IDS_WRONG_ENTRY_B);
    if (tr::kQamTwinAsiInput.Has(t)) {
        r.SetText(f.name, GetItemText(IDC_TP_PACKAGE_EDIT));
    } else if (tr::kQamTwinTerrestrialInput.Has(t) || tr::kQamTwinCableInput.Has(t)) {
        r.SetText(f.name, GetItemText(IDC_TP_PACKAGE_EDIT));
        if (!StoreInputFrequencyDecimal(FrequencyField::Input(this, IDC_TP_INPUT_FREQUENCY, wrongEntry), channel_)) return false;
        if (tr::kQamTwinTerrestrialInput.Has(t)) {
            const uint8_t old = r.U8(f.inputRate + 1);
            // A list without a selection reports -1; the stored bits are then kept, as shifting -1
            // into the byte would set bits of its neighbours.
            auto pick = [](const ui::ComboBox& c, int stored) { return c.GetCurSel() >= 0 ? c.GetCurSel() : stored; };
            const int bandwidth = pick(Combo(IDC_TP_BANDWIDTH), (old >> 4) & 3);
            const int fft = pick(Combo(IDC_TP_FFT), (old >> 6) & 3);
            const int guard = pick(Combo(IDC_TP_GUARD), old & 7);
            r.SetU8(f.inputRate + 1, static_cast<uint8_t>(bandwidth << 4 | fft << 6 | guard));
        } else {
            if (!StoreTypedCableSymbolRate(this, IDC_TP_CABLE_RATE, channel_)) return false;
            if (const int m = Combo(IDC_TP_CABLE_MODULATION).GetCurSel(); m >= 0) r.SetU8(f.inputMode, static_cast<uint8_t>(m));
        }
    } else {
        r.SetText(f.name, GetItemText(IDC_TP_PACKAGE));
        if (!StoreInputFrequency(FrequencyField::SatIf(this, IDC_TP_IF_FREQUENCY, wrongEntry), channel_)) return false;
        if (!StoreTypedSymbolRate(this, IDC_TP_SYMBOL_RATE, channel_, 0)) return false;
        if (tr::kQamTwinSearchModeInput.Has(t)) {
            // Indexed by the position in the search mode list: auto, DVB-S, DVB-S2.
            static constexpr uint8_t kModes[] = {0x80, 0x00, 0xFF};
            const int mode = Combo(IDC_TP_SEARCH_MODE).GetCurSel();
            if (mode >= 0) r.SetU8(f.inputMode, kModes[mode]);
        } else {
            StoreCodeRate(Combo(IDC_TP_CODE_RATE), channel_);
        }
    }

    // The flags are rebuilt from the controls and only bit 0x08 survives. An old value of 0x78
    // becomes 0x28 when the channel is active, inverted and has its filter on.
    uint8_t flags = r.U8(f.flags) & kKept;
    if (IsButtonChecked(IDC_TP_SPECTRUM_INVERTED)) flags |= kInverted;
    // On channel B and on types without the filter the list is hidden, so its selection is not
    // consulted and the bit stays clear.
    if (channel_ == 0 && tr::kQamTwinOutputChannelFilter.Has(t) && Combo(IDC_TP_CHANNEL_FILTER).GetCurSel() == 0)
        flags |= kFilterOff;
    if (!IsButtonChecked(IDC_TP_ACTIVE)) flags |= kOff;
    r.SetU8(f.flags, flags);
    StoreInputSelection(Combo(IDC_TP_INPUT), channel_);

    // A free channel A that channel B follows 8 MHz above is kept where B's
    // field can follow it.
    if (channel_ == 0 && tr::kQamTwinFollowsBy8MHz.Has(t) && r.Ansi(f.outputChannel) == "frei" &&
        !KeepsStoredValue(this, IDC_TP_OUTPUT_FREQUENCY)) {
        const Typed<uint16_t> a = ReadTvFrequency(GetItemText(IDC_TP_OUTPUT_FREQUENCY));
        if (a && *a + kTwinFollowerTenths > kTvFrequencyTenthsMax) {
            // With the follower 80 tenths above, channel A may reach 9919 at most, and the refusal
            // names 991,9 MHz as the upper limit.
            const int top = kTvFrequencyTenthsMax - kTwinFollowerTenths;
            return RefuseFrequency(FrequencyField::Output(this, IDC_TP_OUTPUT_FREQUENCY, wrongEntry),
                                   sys::QFormatC("Gültige Eingaben: 0,0 bis %d,%d MHz", top / 10, top % 10));
        }
    }
    // Must come before the conversion below, because it may replace the text that is converted
    // there.
    if (channel_ == 1 && !StoreChannelBBesideA(wrongEntry)) return false;
    if (!FrequencyTextToBcd(FrequencyField::Output(this, IDC_TP_OUTPUT_FREQUENCY, wrongEntry), r.At(f.outputFrequency + 1), 0))
        return false;
    // The channel name depends on the output frequency, so it is renewed once that is stored and
    // before the symbol rate, whose permitted range depends on a name, is checked.
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, channel_, 1);

    // A named input's channel that is on gets its default name as it is
    // stored, before its output rate is checked for that name (1,000 to
    // 7,500 MS/s with a name), as every later OK checks it.
    if (tr::kQamTwinNamedInputs.Has(t) && IsButtonChecked(IDC_TP_ACTIVE))
        SetDefaultTransponderName(f.name, g_currentUnit, g_currentSlot, channel_);
    if (!StoreOutputSymbolRate(Combo(IDC_TP_OUTPUT_SYMBOL_RATE), channel_)) return false;

    const int chosen = Combo(IDC_TP_MODULATION).GetCurSel();
    // Without a selection the stored modulation is kept. The low half starts at zero, so the
    // raster and adaptive bits are lost unless the lines below set them.
    uint8_t modulation = static_cast<uint8_t>((chosen >= 0 ? chosen : r.U8(f.modulation) >> 4) << 4);
    if (channel_ == 0 && tr::kQamTwinSpacingFollows.Has(t)) {
        const int spacing = Combo(IDC_TP_SPACING).GetCurSel();
        // With the alternative output parameters enabled the raster bits are fixed at 3 whatever
        // the list shows. Otherwise a missing selection counts as entry 0.
        modulation |= (g_extendedFunctions & kExtAlternativeOutputParams) ? 3 : static_cast<uint8_t>(std::max(0, spacing) & 3);
    }
    if ((g_extendedFunctions & kExtAdaptiveSymbolRates) && tr::kQamTwinAdaptiveSymbolRate.Has(t))
        modulation |= static_cast<uint8_t>((Combo(IDC_TP_ADAPTIVE).GetCurSel() == 1 ? 1 : 0) << 3);
    r.SetU8(f.modulation, modulation);
    return true;
}

void Karte_D_Twin_Page::ShowStatusBox() {
    if (!cards::ShowStatusBox(*this, channel_, cards::ChannelStatusCode(channel_), kTwinStatusBox)) return;
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    const size_t s = static_cast<size_t>(g_currentSlot);
    // Both pages judge the error list by channel A's code.
    const int codeA = cards::ChannelStatusCode(0);
    const bool errors = st.U8(UnitStatusRecord::kStatusExtra + 4 * s) != 0 || st.U8(UnitStatusRecord::kStatusExtra + 4 * s + 1) != 0;
    // The button is hidden when neither bit of 0x90 is set in channel A's code and shown when one
    // is set and an error byte is not zero. With a bit set but both bytes zero it stays as it was.
    if (!(codeA & 0x90))
        ShowItem(IDC_TP_ERROR_INFO, false);
    else if (errors)
        ShowItem(IDC_TP_ERROR_INFO, true);
}

void Karte_D_Twin_Page::TakeInputChannel() {
    ui::ComboBox& channels = Combo(IDC_TP_INPUT_CHANNEL);
    const int sel = channels.GetCurSel();
    if (sel < 0) return;
    // The entry for a free frequency unlocks the edit and leaves its text alone, so the user
    // starts from the previous channel's frequency.
    if (sel == channels.GetCount() - 1) {
        EnableItem(IDC_TP_INPUT_FREQUENCY, true);
        return;
    }
    EnableItem(IDC_TP_INPUT_FREQUENCY, false);
    const int row = RasterRowNamed(channels.GetLBText(sel));
    // An entry that matches no raster label changes neither frequency nor bandwidth, though the
    // edit is already greyed by then.
    if (row < 0) return;
    const TvChannelRow& raster = g_tvChannelTable[static_cast<size_t>(row)];
    // Written as an answer of the user, as ShowFollowingOutput does for the output, because it
    // follows from the channel chosen.
    ui::SetAnswerText(*this, IDC_TP_INPUT_FREQUENCY, QString::fromLatin1(raster.centreText, int(strnlen(raster.centreText, 6))));
    // The first centre byte holds the two leading decimal digits, so the limit lies at 300 MHz:
    // 0x22 (22x,x MHz) selects 7 MHz and 0x47 (47x,x MHz) selects 8 MHz. For a cable input the
    // list is hidden and StoreChannel does not read it.
    Combo(IDC_TP_BANDWIDTH).SetCurSel(raster.centre[0] < 0x30 ? 1 : 2);
}
