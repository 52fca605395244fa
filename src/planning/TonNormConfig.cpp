/*
 * Shows and edits the sound standard, the two sound-carrier spacings and the carrier levels of the
 * current card. SoundFields hides where a card keeps these values: in the card record, or per
 * output in the stream record for a transmodulator. Load copies them into the controls, and Store
 * goes the other way in two passes, checking first and writing afterwards. OK, a click on a
 * standard and the write button all go through Store; a successful click then calls Load again,
 * because lists and ranges depend on the standard. Current unit and slot are globals and must name
 * the card being edited.
 */
#include "planning/TonNormConfig.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "model/Store.h"
#include "model/TypedFrequency.h"
#include "model/TypedLevel.h"
#include "model/TypedNumber.h"
#include "model/typerules/SystemDialog.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"

namespace tr = cardtypes::system;

namespace {

// These values are stored in the card and also index kStandardRadios, so their order and the order
// of the radio ids must stay the same.
enum : int { kA2 = 0, kNicam = 1, kNicamI = 2 };
constexpr int kStandardRadios[3] = {IDC_TON_A2, IDC_TON_NICAM, IDC_TON_NICAM_I};

// A2, 5.5 MHz and 5.7421875 MHz, -13.0 and -20.0 dB on both channels.
constexpr uint8_t kDefaultSoundBlock[15] = {0x00, 0xA7, 0xD8, 0xC0, 0xAF, 0x3C, 0xD7, 0xFF,
                                            0x7E, 0xFF, 0x38, 0xFF, 0x7E, 0xFF, 0x38};

// The 24-bit spacing field counts 0.5 Hz.
constexpr double kHalfHertzPerMhz = 2000000.0;

// Load finds the stored spacing by exact text, so entries need a comma and seven decimals like its
// "%.7f" output. An entry "5,5" would not match 5.5 MHz, which is formatted as "5,5000000".
const char* const kFirstCarriers[] = {"4,5000000", "5,5000000", "6,0000000", "6,5000000"};
const char* const kSecondCarriersA2[] = {"4,7240000", "5,7421875", "6,2578125", "6,7421875"};
const char* const kSecondCarriersNicam[] = {"5,8500000", "6,5520000", "6,8750000"};

// Limits in dB, both ends allowed.
struct LevelRange {
    double lo, hi;
};
LevelRange RangeOf(bool transmodulator, int carrier, int standard) {
    if (carrier == 1) return transmodulator ? LevelRange{-17.0, -11.0} : LevelRange{-16.8, -10.4};
    if (standard == kA2) return transmodulator ? LevelRange{-21.5, -16.5} : LevelRange{-21.0, -15.5};
    return transmodulator ? LevelRange{-30.0, -14.0} : LevelRange{-26.0, -14.0};
}

QString DecimalText(const char* format, double v) { return sys::QFormatC(format, v).replace(QLatin1Char('.'), QLatin1Char(',')); }

// Offset of an output's entry inside the stream record; the index is not checked here.
size_t OutputEntry(int output) { return CardStreamRecord::kTcOutputs + TcOutputEntry::kSize * size_t(output); }

// The sound fields of the dialog's card, wherever its kind keeps them.
class SoundFields {
public:
    // The references are bound to the unit and slot current at construction. An object does not
    // follow a later change of the selection, so each load or store builds its own.
    SoundFields(int output)
        : card_(Card(g_currentUnit, g_currentSlot)),
          stream_(CardStream(g_currentUnit, g_currentSlot)),
          entry_(OutputEntry(output)),
          transmodulator_(tr::kSoundNormTransmodulators.Has(card_.U8(CardRecord::kCardType))) {}

    bool Transmodulator() const { return transmodulator_; }

    // The result may lie outside 0 to 2: a transmodulator's byte comes back unmasked and the two
    // bits of other cards can hold 3. Callers must check it before using it as an index. Cards
    // limited to A2 answer kA2 whatever their bits say.
    int Standard() const {
        if (transmodulator_) return stream_.U8(entry_ + TcOutputEntry::kAudioModulation);
        if (tr::kSoundNormA2Only.Has(card_.U8(CardRecord::kCardType))) return kA2;
        return card_.U8(CardRecord::kSoundStandard) & 3;
    }
    // On an ordinary card the standard shares its byte with other bits, so the upper six are
    // carried over: 0x14 with standard 2 becomes 0x16.
    void SetStandard(int s) {
        if (transmodulator_)
            stream_.SetU8(entry_ + TcOutputEntry::kAudioModulation, uint8_t(s));
        else
            card_.SetU8(CardRecord::kSoundStandard, uint8_t((card_.U8(CardRecord::kSoundStandard) & ~3) | (s & 3)));
    }

    double SpacingMhz(int carrier) const {
        if (transmodulator_) {
            double v = 0;
            // Copied bytewise because the field lies at a byte offset in the record, which need
            // not be aligned for a double.
            std::memcpy(&v, stream_.At(entry_ + FrequencyField(carrier)), sizeof v);
            return v;
        }
        const size_t at = carrier == 1 ? CardRecord::kSoundCarrier1 : CardRecord::kSoundCarrier2;
        // High byte first: A7 D8 C0 is 11000000 half hertz, which gives 5.5 MHz.
        const uint32_t halfHz = (uint32_t(card_.U8(at)) << 16) | (card_.U8(at + 1) << 8) | card_.U8(at + 2);
        return halfHz / kHalfHertzPerMhz;
    }
    // A transmodulator keeps the spacing as a double of MHz, which holds every
    // count of half hertz exactly.
    void SetSpacing(int carrier, uint32_t halfHz) {
        if (transmodulator_) {
            const double mhz = halfHz / kHalfHertzPerMhz;
            std::memcpy(stream_.At(entry_ + FrequencyField(carrier)), &mhz, sizeof mhz);
            return;
        }
        const size_t at = carrier == 1 ? CardRecord::kSoundCarrier1 : CardRecord::kSoundCarrier2;
        // Three bytes hold at most 16777215 half hertz, or 8.3886075 MHz; higher bits would be
        // dropped here without notice.
        card_.SetU8(at, uint8_t(halfHz >> 16));
        card_.SetU8(at + 1, uint8_t(halfHz >> 8));
        card_.SetU8(at + 2, uint8_t(halfHz));
    }

    // Levels in 0.1 dB; channel 1 is B.
    int Level(int carrier, int channel) const {
        // A transmodulator has one level per carrier, so the channel is ignored. The low 16 bits
        // are taken as a signed number, which brings back negative tenths.
        if (transmodulator_) return int16_t(stream_.U32(entry_ + LevelField(carrier)) & 0xFFFF);
        const size_t at = BlockLevel(carrier, channel);
        // The cast restores the sign: FF 7E is -130, so -13.0 dB.
        return int16_t((card_.U8(at) << 8) | card_.U8(at + 1));
    }
    // Takes the same tenths that Level returns. The transmodulator's field is written as a full
    // signed 32-bit number, the card's as two bytes with the high one first.
    void SetLevel(int carrier, int channel, int tenths) {
        if (transmodulator_) {
            stream_.SetI32(entry_ + LevelField(carrier), tenths);
            return;
        }
        const size_t at = BlockLevel(carrier, channel);
        card_.SetU8(at, uint8_t(uint16_t(tenths) >> 8));
        card_.SetU8(at + 1, uint8_t(tenths));
    }

private:
    static size_t FrequencyField(int carrier) {
        return carrier == 1 ? TcOutputEntry::kAudio1CarrierFrequency : TcOutputEntry::kAudio2CarrierFrequency;
    }
    static size_t LevelField(int carrier) {
        return carrier == 1 ? TcOutputEntry::kAudio1CarrierLevel : TcOutputEntry::kAudio2CarrierLevel;
    }
    static size_t BlockLevel(int carrier, int channel) {
        if (channel == 0) return carrier == 1 ? CardRecord::kSoundLevel1A : CardRecord::kSoundLevel2A;
        return carrier == 1 ? CardRecord::kSoundLevel1B : CardRecord::kSoundLevel2B;
    }

    CardRecord& card_;
    CardStreamRecord& stream_;
    size_t entry_;
    bool transmodulator_;
};

// Indexed by channel, then by carrier minus one.
constexpr int kLevelEdits[2][2] = {{IDC_TON_LEVEL1_A, IDC_TON_LEVEL2_A}, {IDC_TON_LEVEL1_B, IDC_TON_LEVEL2_B}};

}  // namespace

// The comma expression registers the template before the base class is constructed with its id.
TonNormConfig::TonNormConfig(ui::Window* parent) : ui::Dialog((res::RegisterTonNormTemplate(), IDD_TONNORM), parent) {
    for (int id : kStandardRadios) On(id, ui::Notify::Clicked, &TonNormConfig::OnStandardClicked);
    On(IDC_TON_READ, ui::Notify::Clicked, &TonNormConfig::OnReadParameters);
    On(IDC_TON_WRITE, ui::Notify::Clicked, &TonNormConfig::OnWriteParameters);
}

bool TonNormConfig::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Spacings and levels are read with a comma or a point; levels may be negative.
    ui::SetInputRules(*this, {{IDC_TON_CARRIER1, ui::IR_COMMA | ui::IR_POINT},
                              {IDC_TON_CARRIER2, ui::IR_COMMA | ui::IR_POINT}});
    for (const auto& channel : kLevelEdits)
        for (int id : channel) ui::SetInputRules(*this, {{id, ui::IR_COMMA | ui::IR_POINT | ui::IR_MINUS}});
    CardRecord& card = Card(g_currentUnit, g_currentSlot);
    // Without stored sound parameters the card gets the default block before anything is shown.
    // Setting the flag keeps the next opening from overwriting edited values with the defaults;
    // reading the unit sets the same flag once real parameters have arrived.
    if (card.U8(CardRecord::kExtParamsRead) == 0) {
        std::memcpy(card.At(CardRecord::kCardBlock3), kDefaultSoundBlock, sizeof kDefaultSoundBlock);
        card.SetU8(CardRecord::kExtParamsRead, 1);
    }
    if (!m_title.isEmpty()) SetWindowText(m_title);
    const int t = card.U8(CardRecord::kCardType);
    if (tr::kSoundNormA2Only.Has(t)) {
        ShowItem(IDC_TON_NICAM, false);
        ShowItem(IDC_TON_NICAM_I, false);
    }
    // A transmodulator has one level per carrier, so the first group is renamed and the controls
    // of the second channel disappear. Load and Store match this by running over one channel.
    if (tr::kSoundNormTransmodulators.Has(t)) {
        SetItemText(IDC_TON_GROUP_A, QStringLiteral("Tonträger-Pegel"));
        for (int id : {IDC_TON_GROUP_B, IDC_TON_LEVEL1_B, IDC_TON_LEVEL2_B}) ShowItem(id, false);
        for (int id : kTonGroupBTextIds) ShowItem(id, false);
    }
    Load();
    return true;
}

void TonNormConfig::Load(bool standardSwitched) {
    const SoundFields f(m_output);
    m_soundStandard = f.Standard();
    // A stored value outside the three standards passes 0 instead of indexing past the array.
    CheckRadioButton(IDC_TON_A2, IDC_TON_NICAM_I, m_soundStandard >= 0 && m_soundStandard <= 2 ? kStandardRadios[m_soundStandard] : 0);
    const bool a2 = m_soundStandard == kA2;
    // The second spacing can be edited for A2 alone; under the other standards it is still listed
    // and shown.
    EnableItem(IDC_TON_CARRIER2, a2);

    ui::ComboBox& first = Combo(IDC_TON_CARRIER1);
    ui::ComboBox& second = Combo(IDC_TON_CARRIER2);
    first.ResetContent();
    second.ResetContent();
    for (const char* s : kFirstCarriers) first.AddString(QString::fromLatin1(s));
    if (a2)
        for (const char* s : kSecondCarriersA2) second.AddString(QString::fromLatin1(s));
    else
        for (const char* s : kSecondCarriersNicam) second.AddString(QString::fromLatin1(s));
    // After a switch of the standard the second carrier's spacing and levels
    // answer it: their range is the new standard's, so the store checks them
    // as typed. The first carrier's show what the switch's store kept.
    for (int c = 1; c <= 2; ++c) {
        ui::ComboBox& combo = c == 1 ? first : second;
        const bool answer = standardSwitched && c == 2;
        const QString text = DecimalText("%.7f", f.SpacingMhz(c));
        // A spacing that is not in the list is shown as free text, so an unusual stored value
        // stays visible.
        const int i = combo.FindStringExact(text);
        if (i >= 0 && answer)
            ui::SetAnswerText(combo, i);
        else if (i >= 0)
            combo.SetCurSel(i);
        else
            ui::SetShownText(combo, text, answer);
    }
    const int channels = f.Transmodulator() ? 1 : 2;
    for (int ch = 0; ch < channels; ++ch)
        for (int c = 1; c <= 2; ++c) {
            // Tenths to dB: -130 is shown as "-13,0".
            const QString text = DecimalText("%.1f", f.Level(c, ch) * 0.1);
            if (standardSwitched && c == 2)
                ui::SetAnswerText(*this, kLevelEdits[ch][c - 1], text);
            else
                SetItemText(kLevelEdits[ch][c - 1], text);
        }
}

// Every field is read and checked before anything is written, so a refusal
// stores nothing of the dialog (the standard and a spacing before the refused
// level included), as a card editor's refusal does.
bool TonNormConfig::Store() {
    SoundFields f(m_output);
    const int checked = GetCheckedRadioButton(IDC_TON_A2, IDC_TON_NICAM_I);
    // Starting from the stored standard keeps it when no radio button is checked.
    int standard = f.Standard();
    for (int s = 0; s < 3; ++s)
        if (checked == kStandardRadios[s]) standard = s;
    const bool transmodulator = f.Transmodulator();

    std::optional<uint32_t> spacings[2];
    for (int c = 1; c <= 2; ++c) {
        const int field = c == 1 ? IDC_TON_CARRIER1 : IDC_TON_CARRIER2;
        const Typed<uint32_t> halfHz = ReadSoundSpacing(Combo(field).GetText());
        // The program's own text (a new transmodulator output's "0,0000000"),
        // or a disabled second carrier's, keeps the stored spacing.
        if (!halfHz && KeepsStoredValue(this, field)) continue;
        if (!halfHz)
            return RefuseTyped(this, field, sys::QFormatC("Der %d. Tonträger-Abstand ist ungültig!", c), halfHz.range,
                               transmodulator ? QStringLiteral("Information") : QStringLiteral("Kanal A"),
                               ui::MB_OK | ui::MB_ICONWARNING);
        spacings[c - 1] = *halfHz;
    }

    const int channels = transmodulator ? 1 : 2;
    std::optional<int> levels[2][2];
    for (int ch = 0; ch < channels; ++ch)
        for (int c = 1; c <= 2; ++c) {
            // The range follows the standard chosen in the dialog, not the one still stored, since
            // both are about to be written together.
            const LevelRange range = RangeOf(transmodulator, c, standard);
            const int field = kLevelEdits[ch][c - 1];
            // The tenths as typed, checked after the cut of a second decimal.
            const std::optional<int> tenths = ReadTenthsDb(GetItemText(field));
            // Limits are compared in whole tenths, so rounding of doubles cannot reject a limit
            // itself: -16.8 becomes -168, and a typed -168 passes.
            const bool valid =
                tenths && *tenths >= std::lround(range.lo * 10) && *tenths <= std::lround(range.hi * 10);
            // The program's own text (a new transmodulator output's "0,0") keeps the stored level.
            if (!valid && ShowsProgramText(this, field)) continue;
            if (!valid) {
                const QString caption = transmodulator ? QStringLiteral("Information")
                                        : ch == 0      ? QStringLiteral("Kanal A")
                                                       : QStringLiteral("Kanal B");
                return RefuseTyped(this, field, sys::QFormatC("Der %d. Tonträger-Pegel ist ungültig!", c),
                                   sys::QFormatC("Gültiger Bereich: %2.1f... %2.1f dB", range.lo, range.hi), caption,
                                   ui::MB_OK | ui::MB_ICONWARNING);
            }
            levels[ch][c - 1] = *tenths;
        }

    // From here on nothing can be refused. An empty optional marks a field whose stored value is
    // to stay.
    f.SetStandard(standard);
    for (int c = 1; c <= 2; ++c)
        if (spacings[c - 1]) f.SetSpacing(c, *spacings[c - 1]);
    for (int ch = 0; ch < channels; ++ch)
        for (int c = 1; c <= 2; ++c)
            if (levels[ch][c - 1]) f.SetLevel(c, ch, *levels[ch][c - 1]);
    return true;
}

// A switch stores the dialog under the new standard and shows its lists. A
// refusal stores nothing: the standard the card keeps stays chosen, and what
// was typed stays for the user to mend.
void TonNormConfig::OnStandardClicked() {
    if (Store()) {
        Load(true);
        return;
    }
    // The refused store wrote nothing, so the card still answers the earlier standard and the
    // radio buttons go back to it.
    const int kept = SoundFields(m_output).Standard();
    CheckRadioButton(IDC_TON_A2, IDC_TON_NICAM_I, kept >= 0 && kept <= 2 ? kStandardRadios[kept] : 0);
}

// A refused value leaves the dialog open.
void TonNormConfig::OnOK() {
    if (Store()) ui::Dialog::OnOK();
}

// On success the card's values replace whatever was typed; without an answer the controls stay
// untouched. The load is a plain one, so the second carrier is not marked as an answer.
void TonNormConfig::OnReadParameters() {
    if (TransferCardParameters(this, 170, g_currentUnit, g_currentSlot, 0) == 1)
        Load();
    else
        ExplainCardNotAnswering(this);
}

// Store comes first because the transfer works on the card's record, not on the controls. A
// refusal has already shown its own box, so nothing is sent and no second message follows.
void TonNormConfig::OnWriteParameters() {
    if (Store() && TransferCardParameters(this, 171, g_currentUnit, g_currentSlot, 0) != 1)
        ExplainCardNotAnswering(this);
}
