/*
 * Builds and runs the pages that edit one output of a twin card and its timed switching options.
 * Refresh copies the shared card record into the controls; Store checks the controls and writes
 * them back, returning false on a refused entry. Byte positions come from FieldsOf and kSatellite,
 * because type 88 keeps its outputs elsewhere. A leader (A or 2A) has to be stored before the
 * output beside it, since FixedByLeader works from the record. The remembered leader state and
 * frequency text let the sheet's tick tell a user's change from what the program showed.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "bus/CardFunctions.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardStatus.h"
#include "cards/receivers/AnalogueCardFields.h"
#include "cards/receivers/AnalogueReceiverIds.h"
#include "cards/receivers/Karte_A_TWIN_Sheet.h"
#include "model/Bcd.h"
#include "model/ChannelBFollowsA.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/TypedClockTime.h"
#include "model/TypedNumber.h"
#include "model/TypedFrequency.h"
#include "model/ValueText.h"
#include "model/typerules/Receivers.h"
#include "planning/CardEditorSupport.h"
#include "planning/Pegelanpassung.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"
#include "shell/ShellGlobals.h"

using namespace analogue;
namespace tr = cardtypes::receivers;

namespace {

using ui::Kind;

// The record belongs to the editor and not to a page, so the pages work on one record: what one
// page stores is what the next one reads.
CardRecord& Current() { return cards::CardEditor::Record(); }
int Type() { return cards::CardEditor::CardType(); }

constexpr uint8_t kOff = 0x10;
// Set means no filter, so the bit selects entry 0 of the no/yes list and a clear bit entry 1.
constexpr uint8_t kNoFilter = 0x40;

// Where an output keeps its fields; type 88 packs outputs 1B and 2B into
// bytes that the other twins use for their sound carriers.
struct OutputFields {
    TextField name;
    TextField channelText;
    // The high pair lies in the byte after it, so output A uses bytes 36 and 37.
    // StoreOutputFrequency relies on this when it passes word + 1.
    size_t frequency;   // low pair of the output frequency (0.1 MHz)
    size_t offByte;     // bit 4 switches the output off
    size_t modeByte;    // audio mode in bits 0-2 (type 88: 0-1)
    // With 0x03 the modes 4 to 7 cannot occur, so on type 88 RefreshOutput does not reach the
    // fourth audio entry.
    uint8_t modeMask;
    // The second code is the byte after the first: output A has 397 and 398, output B 399 and 400.
    size_t oirt;        // first and second OIRT carrier codes
};

// The same page can mean different bytes on different types. Page B keeps its frequency at 848 on
// a card with two outputs, but at 32 on type 88, where 848 belongs to output 2A. Code that needs
// an output's bytes should therefore ask here with the current type instead of using a fixed
// position.
OutputFields FieldsOf(TwinOutput o, int type) {
    const uint8_t mask88 = tr::kTwinFourOutputs.Has(type) ? 0x03 : 0x07;
    switch (o) {
    case TwinOutput::A: return {CardRecord::kName, CardRecord::kOutputChannel, 36, 29, 34, mask88, 397};
    case TwinOutput::B:
        if (tr::kTwinFourOutputs.Has(type)) return {{46, 21}, {67, 21}, 32, 30, 31, 0x03, 399};
        return {CardRecord::kNameB, CardRecord::kOutputChannelB, 848, 835, 840, 0x07, 399};
    case TwinOutput::A2: return {CardRecord::kNameB, CardRecord::kOutputChannelB, 848, 835, 840, 0x03, 402};
    case TwinOutput::B2: break;
    }
    return {{852, 21}, {873, 21}, 838, 836, 837, 0x03, 404};
}

// The satellite part of channels A and B.
struct SatelliteFields {
    size_t carrier1, carrier2, audio, deviation, flags, input;
};
// The flag and audio bytes (29 and 34, 835 and 840) are also the off and mode bytes of the outputs
// on cards with two channels. StoreChannel therefore merges both parts into one value before it
// writes.
constexpr SatelliteFields kSatellite[2] = {{30, 32, 34, 35, 29, 38}, {836, 838, 840, 841, 835, 850}};

bool FirstPair(TwinOutput o) { return o == TwinOutput::A || o == TwinOutput::B; }
// The pages whose output is chosen from the raster list (type 88).
bool ChoosesOutput(TwinOutput o) { return o == TwinOutput::A || o == TwinOutput::A2; }

// OIRT carrier codes of the two lists, by index.
constexpr uint8_t kOirtFirst[] = {85, 101};
// Both tables are indexed by list position, so their order and length must match the texts added
// in OnInitDialog and the bounds tested in StoreOirt.
constexpr uint8_t kOirtSecond[] = {87, 98, 103};

// One template serves the pages of all four outputs. Some controls share a place and Refresh shows
// the one that fits the card: name label or name field, SAT-IF field or input channel list, output
// channel label or output list.
ui::DialogTemplate PageTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_A_TWIN_PAGE;
    t.caption = QStringLiteral("Kanal A");
    t.cx = 310;
    t.cy = 200;
    auto label = [&](const QString& text, int x, int y, int id = -1, int cx = 70) {
        t.controls.push_back({id, Kind::Label, text, x, y + 2, cx, 9, 0, 0});
    };
    auto combo = [&](int id, int x, int y, int cx = 60) {
        t.controls.push_back({id, Kind::Combo, QString(), x, y, cx, 120, 0, 0});
    };
    auto edit = [&](int id, int x, int y, int limit, unsigned style = 0) {
        t.controls.push_back({id, Kind::Edit, QString(), x, y, 40, 12, style, limit});
    };
    label(QStringLiteral("Programm:"), 7, 7);
    label(QString(), 80, 7, IDC_TP_NAME_LABEL, 78);
    t.controls.push_back({IDC_TP_NAME_EDIT, Kind::Edit, QString(), 80, 7, 78, 12, ui::S_HIDDEN, 20});
    label(QStringLiteral("SAT-ZF-Freq.:"), 7, 23, IDC_TP_FREQUENCY_LABEL);
    edit(IDC_TP_SAT_IF, 80, 23, 4, ui::S_DISABLED);
    t.controls.push_back({IDC_TP_INPUT_CHANNEL, Kind::Combo, QString(), 80, 23, 45, 120, ui::S_HIDDEN, 0});
    // Beside the channel list and clear of the output column.
    t.controls.push_back({IDC_TP_INPUT_FREQUENCY, Kind::Edit, QString(), 127, 23, 32, 12, ui::S_DISABLED | ui::S_HIDDEN, 5});
    // This label overlaps the input frequency field at x 127, so Refresh empties its text when the
    // card has an input channel.
    label(QStringLiteral("MHz"), 124, 23, IDC_TP_FREQUENCY_UNIT, 25);
    label(QStringLiteral("Eingang:"), 7, 39);
    combo(IDC_TP_INPUT, 80, 39);
    label(QStringLiteral("Tonträger 1:"), 7, 55);
    edit(IDC_TP_CARRIER_1, 80, 55, 5);
    label(QStringLiteral("Tonträger 2:"), 7, 71);
    edit(IDC_TP_CARRIER_2, 80, 71, 5);
    label(QStringLiteral("Tonbandbreite:"), 7, 87);
    combo(IDC_TP_BANDWIDTH, 80, 87);
    label(QStringLiteral("Deemphase:"), 7, 103);
    combo(IDC_TP_DEEMPHASIS, 80, 103);
    label(QStringLiteral("Audio-Hub:"), 7, 119);
    combo(IDC_TP_DEVIATION, 80, 119, 70);
    label(QStringLiteral("Ausgangskanal:"), 160, 7);
    label(QStringLiteral("K ??"), 240, 7, IDC_TP_OUTPUT_CHANNEL, 40);
    t.controls.push_back({IDC_TP_OUTPUT_LIST, Kind::Combo, QString(), 240, 7, 50, 120, ui::S_HIDDEN, 0});
    label(QStringLiteral("Ausgangsfrequenz:"), 160, 23);
    edit(IDC_TP_OUTPUT_FREQUENCY, 240, 23, kTvFrequencyChars, ui::S_DISABLED);
    t.controls.push_back({IDC_TP_ACTIVE, Kind::CheckBox, QStringLiteral("aktiv"), 240, 39, 50, 10, 0, 0});
    label(QStringLiteral("Ausgangskanalfilter:"), 160, 55, IDC_TP_FILTER_LABEL, 75);
    combo(IDC_TP_FILTER, 240, 55, 45);
    label(QStringLiteral("Audio-Modus:"), 160, 71);
    combo(IDC_TP_AUDIO_MODE, 240, 71);
    label(QStringLiteral("1. Tonträger:"), 160, 87, IDC_TP_OIRT_1_LABEL);
    combo(IDC_TP_OIRT_1, 240, 87);
    label(QStringLiteral("2. Tonträger:"), 160, 103, IDC_TP_OIRT_2_LABEL);
    combo(IDC_TP_OIRT_2, 240, 103);
    t.controls.push_back({IDC_TP_LEVEL, Kind::Button, QStringLiteral("Pegel"), 240, 119, 50, 14, 0, 0});
    t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("Kartenstatus"), 7, 140, 296, 44, 0, 0});
    label(QStringLiteral("Fehlercode"), 13, 150, -1, 40);
    t.controls.push_back({IDC_TP_STATUS_CODE, Kind::Edit, QString(), 55, 150, 20, 12, ui::S_READONLY, 0});
    t.controls.push_back({IDC_TP_STATUS_SHORT, Kind::Edit, QString(), 80, 150, 216, 12, ui::S_READONLY, 0});
    t.controls.push_back({IDC_TP_STATUS_ADVICE, Kind::Edit, QString(), 13, 166, 283, 12, ui::S_READONLY, 0});
    return t;
}

// The template has to be registered before the page is built from its id; four pages call this,
// and the registration is done once.
int PageResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_A_TWIN_PAGE, PageTemplate);
    return IDD_KARTE_A_TWIN_PAGE;
}

ui::DialogTemplate OptionsTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_A_TWIN_OPT;
    t.caption = QStringLiteral("Optionen");
    t.cx = 310;
    t.cy = 200;
    t.controls = {
        {IDC_OPT_TIMED, Kind::CheckBox, QStringLiteral("Eingangsdaten zeitgesteuert umschalten"), 7, 7, 200, 10, 0, 0},
        {-1, Kind::Label, QStringLiteral("1. Schaltzeit:"), 7, 25, 70, 9, 0, 0},
        {IDC_OPT_TIME_1, Kind::Edit, QString(), 80, 23, 30, 12, 0, 5},
        {-1, Kind::Label, QStringLiteral("2. Schaltzeit:"), 7, 41, 70, 9, 0, 0},
        {IDC_OPT_TIME_2, Kind::Edit, QString(), 80, 39, 30, 12, 0, 5},
        {-1, Kind::GroupBox, QStringLiteral("VPS-Uhrzeit Tuner B"), 7, 60, 296, 50, 0, 0},
        {-1, Kind::Label, QStringLiteral("SAT-ZF-Freq.:"), 13, 74, 65, 9, 0, 0},
        {IDC_OPT_VPS_IF, Kind::Edit, QString(), 80, 72, 30, 12, 0, 4},
        {-1, Kind::Label, QStringLiteral("MHz"), 115, 74, 20, 9, 0, 0},
        {-1, Kind::Label, QStringLiteral("Uhrzeit:"), 13, 92, 65, 9, 0, 0},
        {IDC_OPT_VPS_TIME, Kind::Edit, QString(), 80, 90, 30, 12, ui::S_DISABLED, 5},
        {IDC_OPT_READ_TIME, Kind::Button, QStringLiteral("Uhrzeit auslesen"), 120, 89, 70, 14, 0, 0},
    };
    return t;
}

int OptionsResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_A_TWIN_OPT, OptionsTemplate);
    return IDD_KARTE_A_TWIN_OPT;
}

// Joins two BCD bytes to their digits, high byte first: 0x07 and 0x05 give "0705".
QString Digits(uint8_t high, uint8_t low) { return QString::fromLatin1(BcdToDigits(BcdWord::FromPairs(high, low))); }

// Both arguments are BCD bytes as the record and the card's answer hold them, so 0x07 and 0x05
// give "07:05". No range is checked here.
QString FormatTime(uint8_t hours, uint8_t minutes) {
    const QString d = Digits(hours, minutes);
    return d.left(2) + QLatin1Char(':') + d.mid(2);
}

// The switching times: field, and the BCD hours byte (the minutes lie in
// the byte before it).
struct SwitchingTimeField {
    int id;
    size_t hours;
};
constexpr SwitchingTimeField kSwitchingTimes[] = {{IDC_OPT_TIME_1, 256}, {IDC_OPT_TIME_2, 258}};

// The time is turned into one four-digit number and split into BCD pairs: 7:05 becomes 705, then
// 0x07 at the hours byte and 0x05 at the byte before it. The caller must pass a time already
// accepted by ReadClockTime.
void StoreTime(const ClockTime& t, size_t hours) {
    const BcdWord w = IntToBcdWord(t.hours * 100 + t.minutes);
    Current().SetU8(hours, w.HighPair());
    Current().SetU8(hours - 1, w.LowPair());
}

}  // namespace

// The digit names the pair and the letter the place in it, so output B2 is "Kanal 2B" on type 88.
// The refusal in StoreOutputFrequency uses the same names as the tabs.
QString analogue::TwinOutputName(TwinOutput o, int type) {
    const bool b = o == TwinOutput::B || o == TwinOutput::B2;
    if (!tr::kTwinFourOutputs.Has(type)) return b ? QStringLiteral("Kanal B") : QStringLiteral("Kanal A");
    return QStringLiteral("Kanal ") + QLatin1Char(FirstPair(o) ? '1' : '2') + QLatin1Char(b ? 'B' : 'A');
}

// --- Channel page -----------------------------------------------------------------------

Karte_A_Twin_Page::Karte_A_Twin_Page(TwinOutput output) : cards::CardEditorPage(PageResource()), output_(output) {
    // The output frequency has no handler here. The sheet's tick finds a change of it, or of the
    // output list, by comparing Leader() with followed.
    On(IDC_TP_OUTPUT_LIST, ui::Notify::SelChange, [this] { OnOutputListChanged(); });
    On(IDC_TP_INPUT_CHANNEL, ui::Notify::SelChange, [this] { OnInputChannelChanged(); });
    On(IDC_TP_OIRT_1, ui::Notify::SelChange, [this] { OnOirtFirstChanged(); });
    On(IDC_TP_LEVEL, ui::Notify::Clicked, [this] { OnLevel(); });
}

// Changes visibility only; the codes in the record stay as they are. The sheet calls it directly
// when its box is clicked, before anything is stored, and Refresh calls it with the stored flag.
void Karte_A_Twin_Page::ShowOirt(bool show) {
    for (int id : {IDC_TP_OIRT_1, IDC_TP_OIRT_1_LABEL, IDC_TP_OIRT_2, IDC_TP_OIRT_2_LABEL}) ShowItem(id, show);
}

// The lists are filled before the base class goes on, so their entries exist by the time values
// are selected. Refresh and the store methods work with list positions, so the order in which
// entries are added here is part of the data mapping.
bool Karte_A_Twin_Page::OnInitDialog() {
    ui::SetInputRules(*this, {{IDC_TP_SAT_IF, ui::IR_DIGITS},
                              {IDC_TP_INPUT_FREQUENCY, kDecimalFrequencyRule},
                              {IDC_TP_CARRIER_1, kCommaValueRule},
                              {IDC_TP_CARRIER_2, kCommaValueRule},
                              {IDC_TP_OUTPUT_FREQUENCY, kDecimalFrequencyRule}});
    FillInputCombo(Combo(IDC_TP_INPUT));
    FillSoundBandwidthCombo(Combo(IDC_TP_BANDWIDTH));
    FillDeemphasisCombo(Combo(IDC_TP_DEEMPHASIS));
    FillNoYesCombo(Combo(IDC_TP_FILTER));
    for (const char* s : {"Mono", "Stereo", "2-Kanal"}) Combo(IDC_TP_AUDIO_MODE).AddString(QString::fromLatin1(s));
    // Added last so that the positions of the other three modes are the same on every type. Where
    // it is missing, RefreshOutput falls back to entry 0.
    if (!tr::kTwinNoAutomaticAudio.Has(Type())) Combo(IDC_TP_AUDIO_MODE).AddString(QStringLiteral("Automatisch"));
    FillOutputLevelCombo(Combo(IDC_TP_DEVIATION), 0);
    FillRasterCombo(Combo(IDC_TP_OUTPUT_LIST), {{0, g_tvChannelCount - 1}});
    FillRasterCombo(Combo(IDC_TP_INPUT_CHANNEL), {{0, g_tvChannelCount - 1}});
    for (const char* s : {"5,500 MHz", "6,500 MHz"}) Combo(IDC_TP_OIRT_1).AddString(QString::fromLatin1(s));
    for (const char* s : {"5,742 MHz", "6,258 MHz", "6,742 MHz"}) Combo(IDC_TP_OIRT_2).AddString(QString::fromLatin1(s));
    return cards::CardEditorPage::OnInitDialog();
}

// Shows the record on the page for the current type. It first enables what an earlier refresh may
// have greyed, then greys what this card or output lacks, and takes the leader state at the very
// end.
void Karte_A_Twin_Page::Refresh() {
    const CardRecord& c = Current();
    const int t = Type();
    const bool satellite = IsTwinSatellite(t);
    const OutputFields f = FieldsOf(output_, t);
    const bool oirt = tr::kTwinOirtHardware.Has(t) && (c.U8(CardRecord::kRevisionFlags) & 1);
    ShowOirt(oirt);

    // On these pages the name is only shown, not typed. StoreChannel picks the label or the field
    // by the same card property, so the two choices must stay in step.
    const bool nameLabel = satellite && FirstPair(output_);
    ShowItem(IDC_TP_NAME_LABEL, nameLabel);
    ShowItem(IDC_TP_NAME_EDIT, !nameLabel);
    SetItemText(nameLabel ? IDC_TP_NAME_LABEL : IDC_TP_NAME_EDIT, c.Text(f.name));

    for (int id : {IDC_TP_INPUT, IDC_TP_CARRIER_1, IDC_TP_CARRIER_2, IDC_TP_BANDWIDTH, IDC_TP_DEEMPHASIS, IDC_TP_DEVIATION})
        EnableItem(id, true);
    // The SAT-IF can be typed only with direct entry switched on; the loop further down greys it
    // again on outputs without a satellite part.
    EnableItem(IDC_TP_SAT_IF, g_directEntryEnabled != 0);
    if (g_directEntryEnabled) EnableItem(IDC_TP_INPUT, true);

    // Outputs without a satellite tuner keep these controls visible but greyed. The deviation list
    // is not in this loop because it is handled after RefreshOutput.
    if (satellite && FirstPair(output_))
        RefreshSatellite(output_ == TwinOutput::A ? 0 : 1);
    else
        for (int id : {IDC_TP_SAT_IF, IDC_TP_INPUT, IDC_TP_CARRIER_1, IDC_TP_CARRIER_2, IDC_TP_BANDWIDTH, IDC_TP_DEEMPHASIS})
            EnableItem(id, false);

    const bool inputChannel = tr::kTwinInputChannel.Has(t);
    ShowItem(IDC_TP_SAT_IF, !inputChannel);
    ShowItem(IDC_TP_INPUT_CHANNEL, inputChannel);
    ShowItem(IDC_TP_INPUT_FREQUENCY, inputChannel);
    SetItemText(IDC_TP_FREQUENCY_LABEL, inputChannel ? QStringLiteral("Eingangskanal:") : QStringLiteral("SAT-ZF-Freq.:"));
    SetItemText(IDC_TP_FREQUENCY_UNIT, inputChannel ? QString() : QStringLiteral("MHz"));
    if (inputChannel) {
        const size_t word = output_ == TwinOutput::A ? CardRecord::kInputFrequency : CardRecord::kInputFrequencyB;
        SetItemText(IDC_TP_INPUT_FREQUENCY, FormatTenths(c, word));
        // Selecting the channel and greying the field are one step: the frequency can be typed
        // only when SelectRasterByVision returns false for the stored one.
        EnableItem(IDC_TP_INPUT_FREQUENCY, !SelectRasterByVision(Combo(IDC_TP_INPUT_CHANNEL), c.Bcd(word)));
    }

    RefreshOutput();

    if (satellite)
        SelectDeviation(Combo(IDC_TP_DEVIATION), c.U8(kSatellite[output_ == TwinOutput::A ? 0 : 1].deviation));
    else
        EnableItem(IDC_TP_DEVIATION, false);

    ShowItem(IDC_TP_FILTER_LABEL, tr::kTwinSharedOutputFilter.Has(t) && FirstPair(output_));
    ShowItem(IDC_TP_FILTER, tr::kTwinSharedOutputFilter.Has(t) && FirstPair(output_));
    if (tr::kTwinSharedOutputFilter.Has(t)) {
        // Both channels share channel A's filter.
        Combo(IDC_TP_FILTER).SetCurSel((c.U8(CardRecord::kFlags) & kNoFilter) ? 0 : 1);
        // Page B shows the filter greyed. The sheet's tick copies page A's choice into it, and
        // StoreChannel writes the filter bit for channel A alone.
        EnableItem(IDC_TP_FILTER, output_ == TwinOutput::A);
    }
    ShowItem(IDC_TP_LEVEL, tr::kTwinOutputLevel.Has(t));

    if (oirt) {
        // A code that is not in the lists shows as 6,500 MHz for the first carrier and 6,258 MHz
        // for the second, and a later store writes 101 and 98 for them.
        Combo(IDC_TP_OIRT_1).SetCurSel(c.U8(f.oirt) == 85 ? 0 : 1);
        const uint8_t second = c.U8(f.oirt + 1);
        Combo(IDC_TP_OIRT_2).SetCurSel(second == 87 ? 0 : second == 103 ? 2 : 1);
    }
    RefreshStatus();
    // Must come last, after the list and the frequency are set. Taken earlier, it would differ
    // from what the page shows, and the next tick would treat the refresh as a move by the user
    // and shift the output beside.
    followed = Leader();
}

// The channel number (0 for A, 1 for B) picks the bytes in kSatellite and is also what the
// frequency and input helpers expect. Bandwidth and deemphasis are both read from the one audio
// byte.
void Karte_A_Twin_Page::RefreshSatellite(int channel) {
    const CardRecord& c = Current();
    const SatelliteFields& s = kSatellite[channel];
    QString text;
    FormatInputFrequency(text, channel);
    SetItemText(IDC_TP_SAT_IF, text);
    SelectInputCombo(Combo(IDC_TP_INPUT), channel);
    SetItemText(IDC_TP_CARRIER_1, FormatSoundCarrier(c, s.carrier1));
    SetItemText(IDC_TP_CARRIER_2, FormatSoundCarrier(c, s.carrier2));
    SelectSoundBandwidth(Combo(IDC_TP_BANDWIDTH), c.U8(s.audio));
    SelectDeemphasis(Combo(IDC_TP_DEEMPHASIS), c.U8(s.audio));
}

// Decides which output controls the user may change and shows the stored output. It reads the list
// selection after setting it, so the order of the steps matters.
void Karte_A_Twin_Page::RefreshOutput() {
    const CardRecord& c = Current();
    const int t = Type();
    const OutputFields f = FieldsOf(output_, t);
    const QString channelText = c.Text(f.channelText);
    // Only 1A and 2A of type 88 choose from the list; the outputs beside them show their channel
    // as text.
    const bool list = tr::kTwinFourOutputs.Has(t) && ChoosesOutput(output_);
    ShowItem(IDC_TP_OUTPUT_LIST, list);
    ShowItem(IDC_TP_OUTPUT_CHANNEL, !list);
    bool isFree = channelText == QLatin1String("frei");
    if (list) {
        ui::ComboBox& outputs = Combo(IDC_TP_OUTPUT_LIST);
        // A name the list lacks shows, and OK stores, "frei", as a new card has.
        outputs.SelectStored(outputs.FindStringExact(channelText), outputs.GetCount() - 1);
        if (output_ == TwinOutput::A2) isFree = outputs.GetCurSel() == outputs.GetCount() - 1;
    }
    // For these types the method ends before a channel name or frequency is shown, and the box
    // stays unticked. StoreChannel matches this: it ignores the box and returns before the output
    // fields.
    if (tr::kTwinOutputNotEdited.Has(t)) {
        CheckButton(IDC_TP_ACTIVE, ui::BST_UNCHECKED);
        EnableItem(IDC_TP_ACTIVE, false);
        EnableItem(IDC_TP_AUDIO_MODE, false);
        EnableItem(IDC_TP_OUTPUT_FREQUENCY, false);
        return;
    }
    const bool direct = g_directEntryEnabled != 0;
    const std::optional<int> fixed = FixedByLeader();
    // Without direct entry a frequency can be typed only for a free output, and on 2B not at all.
    // A frequency fixed by the leader greys the field even with direct entry.
    EnableItem(IDC_TP_OUTPUT_FREQUENCY, !fixed && (direct || (output_ != TwinOutput::B2 && isFree)));
    SetItemText(IDC_TP_OUTPUT_CHANNEL, channelText);
    QString frequency = fixed ? FormatBcdFrequency(IntToBcdWord(*fixed), false) : FormatTenths(c, f.frequency);
    // With direct entry the second pair shows one more decimal, so "471,2" becomes "471,20".
    // StoreOutputFrequency builds its text the same way.
    if (direct && !FirstPair(output_)) frequency += QLatin1Char('0');
    // A channel chosen by name greys the frequency, which is the channel's
    // own: a stored frequency beside it shows, and OK stores, the channel's.
    if (list && !direct && !fixed) {
        const QString channel = VisionText(RasterRowOf(Combo(IDC_TP_OUTPUT_LIST), Combo(IDC_TP_OUTPUT_LIST).GetCurSel()));
        // The margin of 0.1 lets rounding to tenths pass: a stored 471,2 beside a channel at
        // 471,25 stays as it is, while 480,0 would be replaced by 471,25. An entry without a
        // vision frequency keeps the stored one.
        if (!channel.isEmpty() && std::abs(DecimalValue(channel) - DecimalValue(frequency)) > 0.1) frequency = channel;
    }
    ShowFrequency(frequency);
    EnableItem(IDC_TP_ACTIVE, true);
    EnableItem(IDC_TP_AUDIO_MODE, true);
    CheckButton(IDC_TP_ACTIVE, (c.U8(f.offByte) & kOff) ? ui::BST_UNCHECKED : ui::BST_CHECKED);
    const int mode = c.U8(f.modeByte) & f.modeMask;
    // Modes 0 and 1 map to themselves, 2 and 3 both to "2-Kanal", and 4 to 7 to "Automatisch".
    const int index = mode <= 1 ? mode : mode <= 3 ? 2 : 3;
    // A mode the list lacks ("Automatisch" where the card has none) shows,
    // and OK stores, the mono a new card gets.
    Combo(IDC_TP_AUDIO_MODE).SelectStored(index, 0);
}

// On type 88 one status byte covers a pair: the low half is the leader, the high half the output
// beside it. The low half is shifted up so that both arrive in the same place. With a = 0x52, page
// 1A shows 0x20 and page 1B shows 0x50.
void Karte_A_Twin_Page::RefreshStatus() {
    const bool packed = tr::kTwinFourOutputs.Has(Type());
    const int a = cards::ChannelStatusCode(0), b = cards::ChannelStatusCode(1);
    int valid = 1, code = 0;
    switch (output_) {
    case TwinOutput::A:
        valid = 0;
        code = packed ? (a & 0x0F) << 4 : a;
        break;
    case TwinOutput::B: code = packed ? (a & 0xF0) : b; break;
    case TwinOutput::A2: code = (b & 0x0F) << 4; break;
    case TwinOutput::B2: code = b & 0xF0; break;
    }
    cards::ShowStatusBox(*this, valid, code, {IDC_TP_STATUS_CODE, IDC_TP_STATUS_SHORT, IDC_TP_STATUS_ADVICE});
}

// The selection on the page wins over the record, so a choice not yet stored already counts. A
// page that has not been built, or a list with nothing selected, falls back to the stored name.
QString Karte_A_Twin_Page::OutputText() const {
    if (tr::kTwinFourOutputs.Has(Type()) && ChoosesOutput(output_) && IsPageCreated()) {
        const ui::ComboBox& list = Combo(IDC_TP_OUTPUT_LIST);
        if (list.GetCurSel() >= 0) return list.GetLBText(list.GetCurSel());
    }
    return Current().Text(FieldsOf(output_, Type()).channelText);
}

Karte_A_Twin_Page::LeaderState Karte_A_Twin_Page::Leader() const {
    // Pages without the list report -1 here, so for them a difference between two states can come
    // only from the frequency text.
    const int entry = tr::kTwinFourOutputs.Has(Type()) && ChoosesOutput(output_) ? Combo(IDC_TP_OUTPUT_LIST).GetCurSel() : -1;
    return {entry, GetItemText(IDC_TP_OUTPUT_FREQUENCY)};
}

// Field and remembered text must change together. Setting the field alone would make
// FrequencyTyped report an entry by the user, and the output would stop following its leader.
void Karte_A_Twin_Page::ShowFrequency(const QString& text) {
    SetItemText(IDC_TP_OUTPUT_FREQUENCY, text);
    programFrequency_ = text;
}

void Karte_A_Twin_Page::ShowFollowingFrequency(const QString& text) {
    // Derived from what the user did to the leader, it is stored as if typed.
    ui::SetAnswerText(*this, IDC_TP_OUTPUT_FREQUENCY, text);
    // Remembered as the program's own text, so that the next move of the leader may shift this
    // output again.
    programFrequency_ = text;
}

// Compares texts, not values: "471,20" in place of "471,2" counts as typed, while typing the shown
// text again does not.
bool Karte_A_Twin_Page::FrequencyTyped() const { return GetItemText(IDC_TP_OUTPUT_FREQUENCY) != programFrequency_; }

// Measures against the leader's former frequency. With a leader at 471,2 the field must show
// 479,2; with 175,2 it must show 182,2, as the step below 300 MHz is 7. The margin of 0.05 absorbs
// floating-point error without accepting the next tenth.
bool Karte_A_Twin_Page::LayBesideFree(const QString& leaderFrequency) const {
    const double own = DecimalValue(GetItemText(IDC_TP_OUTPUT_FREQUENCY));
    const double leader = DecimalValue(leaderFrequency);
    return own == 0 || std::abs(own - (leader + FreeFollowerStep(leader))) < 0.05;
}

bool Karte_A_Twin_Page::Store() { return FirstPair(output_) ? StoreChannel() : StoreSecondPair(); }

// Stores output A or B together with the input of that channel. Fields go into the record as they
// pass their checks, so a refusal further down leaves the earlier ones written.
bool Karte_A_Twin_Page::StoreChannel() {
    CardRecord& c = Current();
    const int t = Type();
    const bool satellite = IsTwinSatellite(t);
    const int channel = output_ == TwinOutput::A ? 0 : 1;
    const OutputFields f = FieldsOf(output_, t);
    const SatelliteFields& s = kSatellite[channel];

    c.SetText(f.name, GetItemText(satellite ? IDC_TP_NAME_LABEL : IDC_TP_NAME_EDIT));
    const QString wrongEntry = res::LoadString(channel == 0 ? IDS_WRONG_ENTRY_A : IDS_WRONG_ENTRY_B);
    if (satellite && !StoreInputFrequency(FrequencyField::SatIf(this, IDC_TP_SAT_IF, wrongEntry), channel)) return false;
    if (tr::kTwinInputChannel.Has(t) &&
        !StoreInputFrequencyDecimal(FrequencyField::Input(this, IDC_TP_INPUT_FREQUENCY, wrongEntry), channel))
        return false;

    const bool active = IsButtonChecked(IDC_TP_ACTIVE) == ui::BST_CHECKED;
    // Keeps bit 3, and on channel B also 0x40; the input, off and filter bits are built anew
    // below. On channel A a stored 0x59 becomes 0x08, and with the box unticked and no input bits
    // it ends as 0x18.
    uint8_t flags = c.U8(s.flags) & (channel == 0 ? 0x08 : 0x48);
    if (satellite) {
        // A list with nothing selected gives -1, which is stored as input 0.
        const int input = std::max(0, Combo(IDC_TP_INPUT).GetCurSel());
        // Only units that keep the input in the flag byte get it there; a
        // high input number would set other flag bits.
        if (InputInFlags()) flags |= static_cast<uint8_t>(input & 0x03);
        c.SetU8(s.input, static_cast<uint8_t>(input));
    }
    // On type 88 output 1B has a flag byte of its own. An active output clears that whole byte;
    // switching off adds bit 4 and keeps the rest.
    if (channel == 1 && tr::kTwinFourOutputs.Has(t))
        c.SetU8(CardRecord::kFlags2, active ? 0 : (c.U8(CardRecord::kFlags2) | kOff));
    else if (!tr::kTwinOutputNotEdited.Has(t) && !active)
        flags |= kOff;
    if (channel == 0 && tr::kTwinSharedOutputFilter.Has(t) && Combo(IDC_TP_FILTER).GetCurSel() == 0) flags |= kNoFilter;
    c.SetU8(s.flags, flags);

    if (satellite) {
        // A carrier is checked whether the channel is in use or not: an
        // unchecked one would be dropped without a word.
        const int title = channel == 0 ? IDS_WRONG_ENTRY_A : IDS_WRONG_ENTRY_B;
        if (!StoreSoundCarrier(this, IDC_TP_CARRIER_1, s.carrier1, IDS_SOUND_CARRIER_1_INVALID, title))
            return false;
        if (!StoreSoundCarrier(this, IDC_TP_CARRIER_2, s.carrier2, IDS_SOUND_CARRIER_2_INVALID, title))
            return false;
        c.SetU8(s.deviation, DeviationFrom(Combo(IDC_TP_DEVIATION)));
    }
    // Audio mode, output frequency and OIRT codes stay as stored, because RefreshOutput offered
    // none of them for editing.
    if (tr::kTwinOutputNotEdited.Has(t)) return true;

    const uint8_t audio = SoundBandwidthBits(Combo(IDC_TP_BANDWIDTH)) | DeemphasisBits(Combo(IDC_TP_DEEMPHASIS));
    const uint8_t mode = AudioModeBit(Combo(IDC_TP_AUDIO_MODE).GetCurSel());
    if (channel == 1 && tr::kTwinFourOutputs.Has(t)) {
        // On type 88 bytes 835 and 840 also hold the off bit and audio mode of output 2A. Storing
        // 1B writes 835 without bit 4 and 840 without the mode, so page 2A has to be stored after
        // this page to put its own values in.
        c.SetU8(s.audio, audio);
        c.SetU8(f.modeByte, static_cast<uint8_t>((c.U8(f.modeByte) & ~0x03) | mode));
    } else {
        c.SetU8(s.audio, audio | mode);
    }
    // Checked before the frequency is written, so a leader that leaves no room for its follower
    // does not reach the record.
    if (channel == 0 && OutputText() == QLatin1String("frei") && !FollowerCanFollow(wrongEntry)) return false;
    if (!StoreOutputFrequency(f.frequency, wrongEntry)) return false;
    // The name is derived from the frequency, hence after it. On type 88 the output numbers put
    // both leaders first: 1A is 0, 2A is 1, 1B is 2 and 2B is 3. Other twins use 0 and 1.
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, channel == 0 ? 0 : tr::kTwinFourOutputs.Has(t) ? 2 : 1, 0);
    if (tr::kTwinOirtHardware.Has(t) && (c.U8(CardRecord::kRevisionFlags) & 1)) StoreOirt(f.oirt);
    return true;
}

bool Karte_A_Twin_Page::FollowerCanFollow(const QString& wrongEntry) {
    if (KeepsStoredValue(this, IDC_TP_OUTPUT_FREQUENCY)) return true;
    const Typed<uint16_t> a = ReadTvFrequency(GetItemText(IDC_TP_OUTPUT_FREQUENCY));
    // 991,9 MHz gives 9919 + 80 = 9999 and passes; 992,0 gives 10000 and is refused. An unreadable
    // text passes here, because StoreOutputFrequency reads the field next and deals with it. The
    // step of 8 MHz is used throughout, as the smaller one applies below 300 MHz, far from the
    // limit.
    if (!a || *a + kFollowerTenths <= kTvFrequencyTenths) return true;
    return RefuseFrequency(FrequencyField::Output(this, IDC_TP_OUTPUT_FREQUENCY, wrongEntry),
                           QStringLiteral("Gültige Eingaben: 0,0 bis 991,9 MHz"));
}

// Empty for the leaders themselves and wherever the planning rule fixes nothing. The last argument
// is the pair: 0 for A and B, 1 for 2A and 2B. The result follows the record, so it can change
// between showing the page and storing it.
std::optional<int> Karte_A_Twin_Page::FixedByLeader() const {
    if (output_ != TwinOutput::B && output_ != TwinOutput::B2) return std::nullopt;
    return FixedFollower({Current(), CardStream(g_currentUnit, g_currentSlot)}, output_ == TwinOutput::B ? 0 : 1);
}

bool Karte_A_Twin_Page::StoreOutputFrequency(size_t word, const QString& wrongEntry) {
    const FrequencyField field = FrequencyField::Output(this, IDC_TP_OUTPUT_FREQUENCY, wrongEntry);
    // The leader was stored just before. Beside a named leader the planning
    // window puts the follower on the channel after it.
    if (const std::optional<int> fixed = FixedByLeader()) {
        if (!Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled()) {
            // Greyed since the page showed it there: it goes there, as shown.
            Current().SetBcd(word, IntToBcdWord(*fixed));
            // Shown in the form RefreshOutput uses, and through ShowFrequency, so the field does
            // not count as typed afterwards.
            QString text = FormatBcdFrequency(IntToBcdWord(*fixed), false);
            if (g_directEntryEnabled && !FirstPair(output_)) text += QLatin1Char('0');
            ShowFrequency(text);
            return true;
        }
        // The leader was free when the page showed it, and this store named
        // it: what the field shows stays only where the window keeps it, and
        // is refused otherwise, typed now or before.
        if (ShowsProgramText(this, IDC_TP_OUTPUT_FREQUENCY))
            ui::SetAnswerText(*this, IDC_TP_OUTPUT_FREQUENCY, GetItemText(IDC_TP_OUTPUT_FREQUENCY));
        const bool secondPair = !FirstPair(output_);
        if (!ChannelBStaysBesideChannelA(field, ReadTvFrequency(GetItemText(IDC_TP_OUTPUT_FREQUENCY)).value, 0.0,
                                         kTvFrequencyTenths / 10.0, TwinOutputName(output_, Type()),
                                         TwinOutputName(secondPair ? TwinOutput::A2 : TwinOutput::A, Type()), 1, secondPair ? 1 : 0))
            return false;
    }
    // Reached when no frequency is fixed, or when the one in the field passed the check beside the
    // leader. The helper gets the address of the high pair, one byte above the low pair.
    return FrequencyTextToBcd(field, Current().At(word + 1), 0);
}

// Stores 2A or 2B, which have no input part of their own. The order is that of StoreChannel: the
// room for a follower, then the frequency, then the name derived from it.
bool Karte_A_Twin_Page::StoreSecondPair() {
    CardRecord& c = Current();
    const OutputFields f = FieldsOf(output_, Type());
    c.SetText(f.name, GetItemText(IDC_TP_NAME_EDIT));
    const QString wrongEntry = res::LoadString(output_ == TwinOutput::A2 ? IDS_WRONG_ENTRY_A : IDS_WRONG_ENTRY_B);
    if (output_ == TwinOutput::A2 && OutputText() == QLatin1String("frei") && !FollowerCanFollow(wrongEntry))
        return false;
    if (!StoreOutputFrequency(f.frequency, wrongEntry)) return false;
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, output_ == TwinOutput::A2 ? 1 : 3, 0);
    const bool active = IsButtonChecked(IDC_TP_ACTIVE) == ui::BST_CHECKED;
    // An active output clears the whole byte, while switching off adds bit 4 to what is there.
    c.SetU8(f.offByte, active ? 0 : (c.U8(f.offByte) | kOff));
    const uint8_t mode = AudioModeBit(Combo(IDC_TP_AUDIO_MODE).GetCurSel());
    // Only bits 0 and 1 are replaced, so the other bits of the byte survive.
    c.SetU8(f.modeByte, static_cast<uint8_t>((c.U8(f.modeByte) & ~0x03) | mode));
    // The card type is not tested here, because the sheet adds these two pages for cards with four
    // outputs only.
    if (c.U8(CardRecord::kRevisionFlags) & 1) StoreOirt(f.oirt);
    return true;
}

// A list without a selection leaves its stored code alone. The second code goes into the byte
// after the first, as Refresh reads it.
void Karte_A_Twin_Page::StoreOirt(size_t first) {
    const int a = Combo(IDC_TP_OIRT_1).GetCurSel(), b = Combo(IDC_TP_OIRT_2).GetCurSel();
    if (a >= 0 && a < 2) Current().SetU8(first, kOirtFirst[a]);
    if (b >= 0 && b < 3) Current().SetU8(first + 1, kOirtSecond[b]);
}

// Takes the choice over into this page's own frequency. The output beside it moves later, when the
// sheet's tick notices the new entry.
void Karte_A_Twin_Page::OnOutputListChanged() { TakeRasterChoice(*this, IDC_TP_OUTPUT_LIST, IDC_TP_OUTPUT_FREQUENCY); }

void Karte_A_Twin_Page::OnInputChannelChanged() { TakeRasterChoice(*this, IDC_TP_INPUT_CHANNEL, IDC_TP_INPUT_FREQUENCY); }

void Karte_A_Twin_Page::OnOirtFirstChanged() {
    // 5,5 MHz goes with 5,742 MHz; leaving it takes the second list off 5,742.
    ui::ComboBox& second = Combo(IDC_TP_OIRT_2);
    // Choosing 6,500 MHz while the second list shows 6,742 MHz changes nothing; just the pairing
    // with 5,742 MHz is undone.
    const int first = Combo(IDC_TP_OIRT_1).GetCurSel();
    if (first == 0)
        second.SetCurSel(0);
    else if (first == 1 && second.GetCurSel() == 0)
        second.SetCurSel(1);
}

void Karte_A_Twin_Page::OnLevel() {
    Pegelanpassung dlg(this);
    dlg.DoModal();
}

// --- Options page -----------------------------------------------------------------------

Karte_A_Twin_Page_opt::Karte_A_Twin_Page_opt() : cards::CardEditorPage(OptionsResource()) {
    On(IDC_OPT_TIMED, ui::Notify::Clicked, [this] { EnableTimes(); });
    // The button only leaves a request. The sheet's timer serves it, reads the time from the card
    // and calls ShowVpsTime if the transfer succeeded.
    On(IDC_OPT_READ_TIME, ui::Notify::Clicked, [this] { Editor()->Request(Karte_A_TWIN_Sheet::kRequestVpsTime); });
}

// Works from the box and not from the record, so Refresh has to set the box first. The SAT-IF for
// the VPS time is switched along with the two times.
void Karte_A_Twin_Page_opt::EnableTimes() {
    const bool on = IsButtonChecked(IDC_OPT_TIMED) == ui::BST_CHECKED;
    for (int id : {IDC_OPT_TIME_1, IDC_OPT_TIME_2, IDC_OPT_VPS_IF}) EnableItem(id, on);
}

void Karte_A_Twin_Page_opt::Refresh() {
    ui::SetInputRules(*this, {{IDC_OPT_VPS_IF, ui::IR_DIGITS},   // a SAT-IF in whole MHz
                              {IDC_OPT_TIME_1, ui::IR_COLON, kClockTimeChars},
                              {IDC_OPT_TIME_2, ui::IR_COLON, kClockTimeChars}});
    const CardRecord& c = Current();
    CheckButton(IDC_OPT_TIMED, (c.U8(254) & 1) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    EnableTimes();
    SetItemText(IDC_OPT_TIME_1, FormatTime(c.U8(256), c.U8(255)));
    SetItemText(IDC_OPT_TIME_2, FormatTime(c.U8(258), c.U8(257)));
    // The SAT-IF is stored as four BCD digits, low pair at 259. One leading zero is cut for values
    // from 1 to 999, so "0950" shows as "950"; a stored 0 stays "0000".
    QString vps = Digits(c.U8(260), c.U8(259));
    const int v = BcdToInt(c.U8(260), c.U8(259));
    if (v >= 1 && v <= 999) vps.remove(0, 1);
    SetItemText(IDC_OPT_VPS_IF, vps);
}

bool Karte_A_Twin_Page_opt::Store() {
    // Every field is read before anything is written: a refusal stores
    // nothing of the page.
    const bool timed = IsButtonChecked(IDC_OPT_TIMED) == ui::BST_CHECKED;
    // An entry left empty means that the stored time is kept; the loop at the end then does not
    // touch its bytes.
    std::optional<ClockTime> times[std::size(kSwitchingTimes)];
    for (size_t k = 0; k < std::size(kSwitchingTimes); ++k) {
        const SwitchingTimeField& f = kSwitchingTimes[k];
        // The times are kept whether or not timed switching is on, so a
        // time shown in a field that the switch greyed is stored as well.
        // A time the reader refuses stays as stored while the field still
        // shows it or is greyed: the user cannot correct it there.
        const Typed<ClockTime> t = ReadClockTime(GetItemText(f.id));
        if (t)
            times[k] = *t;
        else if (!KeepsStoredValue(this, f.id))
            return RefuseClockTime(this, f.id, t, res::LoadString(IDS_WRONG_ENTRY));
    }
    // This call checks the SAT-IF and stores it in one step, so it stands after the times have
    // been checked and before the other writes.
    if (!StoreInputFrequency(FrequencyField::SatIf(this, IDC_OPT_VPS_IF, res::LoadString(IDS_WRONG_ENTRY)),
                             kInputFrequencySelectorAlt))
        return false;
    Current().SetU8(254, timed ? 1 : 0);
    for (size_t k = 0; k < std::size(kSwitchingTimes); ++k)
        if (times[k]) StoreTime(*times[k], kSwitchingTimes[k].hours);
    return true;
}

// Called after a successful transfer, while the answer is still the last one. Data byte 0 is
// answer byte 2, so hours and minutes in answer bytes 6 and 7 are data bytes 4 and 5, both BCD.
void Karte_A_Twin_Page_opt::ShowVpsTime() {
    // Data byte 0 of the answer tells that the card has no VPS time.
    if (AnswerByte(2) != 0)
        SetItemText(IDC_OPT_VPS_TIME, QStringLiteral("? : ?"));
    else
        SetItemText(IDC_OPT_VPS_TIME, FormatTime(AnswerByte(6), AnswerByte(7)));
}
