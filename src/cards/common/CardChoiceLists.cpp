/*
 * Fills the choice lists of the card editors, and for inputs, code rates and symbol rates also
 * selects the stored value. The functions work on the card that g_currentUnit and g_currentSlot
 * point to, so both must be set before a call, and the card's type decides which entries appear. A
 * list must be filled before its value is selected, because selection goes by position or by exact
 * text. Some fill functions empty the list first; the others only append, so calling those twice
 * would double the entries.
 */
#include "cards/common/CardChoiceLists.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "cards/common/CardConversions.h"
#include "model/CardValueChecks.h"
#include "model/CardTypeSettings.h"
#include "model/Reach.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/TypedSymbolRate.h"
#include "model/ValueText.h"
#include "model/typerules/Editors.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"

namespace {

namespace tr = cardtypes::editors;

const CardRecord& CurrentCard() { return Card(g_currentUnit, g_currentSlot); }
int CurrentType() { return CurrentCard().U8(CardRecord::kCardType); }
// These units keep the input in the two low bits of the flags byte, which allows four inputs;
// other units use a separate index byte.
bool UnitKeepsInputInFlags() {
    const int device = g_units[g_currentUnit].header.U8(UnitHeader::kDeviceType);
    return device == kDeviceFiveSlot || device == kDeviceTwoSlotTwin;
}

void AddAll(ui::ComboBox& combo, std::initializer_list<const char*> entries) {
    for (const char* e : entries) combo.AddString(QString::fromUtf8(e));
}

// A label can fill all six bytes without a terminating NUL, so the length is bounded here.
std::string_view Label(const char* field) { return std::string_view(field, strnlen(field, 6)); }

// "+ 3,0 dB", "  0,0 dB", "- 9,0 dB".
QString LevelText(double db) {
    // The sign is written by hand to get a space behind it, hence the negated value. Zero gets two
    // spaces, which ZeroDbEntry relies on when it searches for this exact text.
    std::string t = db > 0 ? sys::FormatC("+ %.1f dB", db) : db < 0 ? sys::FormatC("- %.1f dB", -db) : sys::FormatC("  %.1f dB", db);
    for (char& c : t)
        if (c == '.') c = ',';
    return QString::fromLatin1(t);
}

}  // namespace

void FillInputCombo(ui::ComboBox& combo) {
    if (UnitKeepsInputInFlags()) {
        AddAll(combo, {"X", "Y", "Extern 1", "Extern 2"});
    } else if (tr::kInputsNamedIn1ToIn4.Has(CurrentType())) {
        AddAll(combo, {"In1", "In2", "In3", "In4"});
    } else {
        for (int n = 1; n <= 16; ++n) combo.AddString(QString::number(n));
    }
}

void SelectInputCombo(ui::ComboBox& combo, int channelB) {
    ORNIX_REACH_CHANNEL("SelectInputCombo", channelB);
    const CardRecord& c = CurrentCard();
    if (UnitKeepsInputInFlags())
        combo.SetCurSel(c.U8(channelB ? CardRecord::kFlagsB : CardRecord::kFlags) & 0x03);
    else   // an index the list has no entry for shows the first input, which OK stores
        combo.SelectStored(c.U8(channelB ? CardRecord::kInputIndexB : CardRecord::kInputIndex), 0);
}

void StoreInputSelection(const ui::ComboBox& combo, int channelB) {
    ORNIX_REACH_CHANNEL("StoreInputSelection", channelB);
    CardRecord& c = Card(g_currentUnit, g_currentSlot);
    const int sel = combo.GetCurSel();
    if (UnitKeepsInputInFlags()) {
        const size_t flags = channelB ? CardRecord::kFlagsB : CardRecord::kFlags;
        // Without a valid selection the last entry, Extern 2, is stored.
        const int input = sel < 0 || sel > 3 ? 3 : sel;
        // Only the two input bits change: flags 0xA7 with entry 1 selected become 0xA5.
        c.SetU8(flags, static_cast<uint8_t>((c.U8(flags) & ~0x03) | input));
    } else {
        c.SetU8(channelB ? CardRecord::kInputIndexB : CardRecord::kInputIndex, static_cast<uint8_t>(sel));
    }
}

int ChosenInputIndex(const ui::ComboBox& combo, int channelB) {
    ORNIX_REACH_CHANNEL("ChosenInputIndex", channelB);
    const int sel = combo.GetCurSel();
    // For units that keep the input in the flags, the result is the stored index byte and not the
    // list position. The stored byte also serves when nothing is selected.
    if (sel >= 0 && !UnitKeepsInputInFlags()) return sel;
    return CurrentCard().U8(channelB ? CardRecord::kInputIndexB : CardRecord::kInputIndex);
}

void FillInputChannelCombo(ui::ComboBox& combo, uint8_t flags) {
    const int type = CurrentType();
    // For types in the second list bit 0x20 of the flags decides: when it is clear, the digital
    // labels are shown.
    const bool digital = tr::kDigitalInputChannelLabels.Has(type) || (tr::kInputChannelLabelsByPalSwitch.Has(type) && !(flags & 0x20));
    // The clamp keeps a wrong channel count from reading outside the table.
    const int rows = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < rows; ++r) {
        const std::string_view label = Label(digital ? g_tvChannelTable[r].label2 : g_tvChannelTable[r].label);
        // Skipped rows make list positions differ from table rows: if row 0 is unused, entry 0
        // shows row 1. Look a channel up by its label, not by its position.
        if (label != "----") combo.AddString(AnsiToWide(label));
    }
    combo.AddString(QStringLiteral("frei"));
}

void FillCodeRateCombo(ui::ComboBox& combo, int withAuto) {
    if (withAuto) combo.AddString(QStringLiteral("auto"));
    AddAll(combo, {"1/2", "2/3", "3/4", "5/6", "7/8"});
}

void SelectCodeRateCombo(ui::ComboBox& combo, int channelB, int reset) {
    ORNIX_REACH_CHANNEL("SelectCodeRateCombo", channelB);
    if (reset) combo.SetCurSel(0);
    // The byte holds the fraction as two hex digits, so 0x34 is 3/4 and selects entry 3. These
    // positions count "auto" as entry 0, so the list must have been filled with withAuto set. An
    // unknown value keeps the present selection, or "auto" when reset is given.
    switch (CurrentCard().U8(channelB ? CardRecord::kInputModeB : CardRecord::kInputMode)) {
    case 0x12: combo.SetCurSel(1); break;
    case 0x23: combo.SetCurSel(2); break;
    case 0x34: combo.SetCurSel(3); break;
    case 0x56: combo.SetCurSel(4); break;
    case 0x78: combo.SetCurSel(5); break;
    default: break;
    }
}

void FillSymbolRatePresets(ui::ComboBox& combo, int set) {
    // The user types no more than the store reads ("7,500").
    combo.SetInputRule(kCommaValueRule, kOutputSymbolRateChars);
    if (set)
        AddAll(combo, {"4,375", "5,000", "6,500", "6,875", "6,950", "7,000", "7,146"});
    else
        AddAll(combo, {"1,725", "3,450", "5,175", "6,900"});
}

void SelectSymbolRateCombo(ui::ComboBox& combo, int output) {
    if (output < 0 || output > 3) return;
    // Outputs 0 and 1 have their rates in the card record, outputs 2 and 3 in the stream record,
    // two bytes into their tuning entry.
    const BcdWord w = output == 0   ? CurrentCard().Bcd(CardRecord::kOutputSymbolRate)
                      : output == 1 ? CurrentCard().Bcd(CardRecord::kOutputSymbolRateB)
                                    : CardStream(g_currentUnit, g_currentSlot).Bcd(CardStreamRecord::OutputTuning(output) + 2);
    std::string digits = BcdToDigits(w);
    // The comma goes behind the first digit: 6900 becomes "6,900", the form the presets use, so
    // that the exact search can find it.
    digits.insert(1, 1, ',');
    QString text = QString::fromLatin1(digits);
    // A high pair of zero counts as no usable rate, and the default 6,900 is shown in its place.
    if (w.HighPair() == 0) text = QStringLiteral("6,900");
    const int i = combo.FindStringExact(text);
    if (i >= 0) {
        combo.SetCurSel(i);
    } else {
        // A rate that is not among the presets is shown as typed text with no entry selected.
        combo.SetCurSel(-1);
        combo.SetText(text);
    }
}

void FillModulationCombo(ui::ComboBox& combo) {
    combo.ResetContent();
    // Positions depend on the list chosen: 64 QAM is entry 2 in the short list and entry 3 in the
    // long one.
    if (tr::kOnlyThreeModulations.Has(CurrentType()))
        AddAll(combo, {"QPSK", "16 QAM", "64 QAM"});
    else
        AddAll(combo, {"QPSK", "16 QAM", "32 QAM", "64 QAM", "128 QAM", "256 QAM"});
}

void FillBandwidthCombo(ui::ComboBox& combo, int with5MHz, int digitsOnly) {
    combo.ResetContent();
    // This form ignores both with5MHz and the card type.
    if (digitsOnly) {
        AddAll(combo, {"6", "7", "8"});
        return;
    }
    if (with5MHz) combo.AddString(QStringLiteral("5 MHz"));
    // The optional entries come first and shift the rest: 8 MHz is entry 3 with both of them and
    // entry 1 with neither.
    if (!tr::kNoSixMHzBandwidth.Has(CurrentType())) combo.AddString(QStringLiteral("6 MHz"));
    AddAll(combo, {"7 MHz", "8 MHz"});
}

void FillGuardIntervalCombo(ui::ComboBox& combo) {
    AddAll(combo, {"1/4", "1/8", "1/16", "1/32"});
    // As the last entry, "auto" can be left out without moving the four fractions.
    if (!tr::kNoAutoGuardInterval.Has(CurrentType())) combo.AddString(QStringLiteral("auto"));
}

void FillAudioModeCombo(ui::ComboBox& combo) {
    const int type = CurrentType();
    combo.AddString(QStringLiteral("Mono"));
    if (!tr::kNoStereoAudioMode.Has(type)) combo.AddString(QStringLiteral("Stereo"));
    // The first matching list wins, so the order of these tests matters for a type found in
    // several. Leaving out Stereo moves the later entries up by one: Auto-Mode in the default list
    // is then entry 3, not 4.
    if (tr::kAutoAudioMode.Has(type))
        combo.AddString(QStringLiteral("Auto"));
    else if (tr::kMonoLeftRightAudioModes.Has(type))
        AddAll(combo, {"Mono L", "Mono R", "Auto-Mode"});
    else if (tr::kDualAudioWithoutAutoMode.Has(type))
        AddAll(combo, {"Dual L (R)", "Dual R (L)"});
    else
        AddAll(combo, {"Dual L (R)", "Dual R (L)", "Auto-Mode"});
    if (tr::kTwoPidAudioModes.Has(type)) AddAll(combo, {"dual 2PIDs", "auto 2PIDs"});
}

void FillTvNormCombo(ui::ComboBox& combo) {
    combo.ResetContent();
    const int type = CurrentType();
    // For these types the list offers the modulation polarity in place of the colour systems.
    if (tr::kNegativePositiveTvNorm.Has(type)) {
        AddAll(combo, {"negativ", "positiv"});
        return;
    }
    AddAll(combo, {"PAL", "SECAM"});
    if (tr::kSecamLTvNorm.Has(type)) combo.AddString(QStringLiteral("SECAM_L"));
}

void FillOutputLevelCombo(ui::ComboBox& combo, int extended) {
    const int type = CurrentType();
    // This gives 37 entries from +9 dB or 31 from +6 dB, down to -9 dB in both cases; extended has
    // no effect here.
    if (tr::kHalfDbLevelsFromNine.Has(type) || tr::kHalfDbLevelsFromSix.Has(type)) {
        // Half-dB steps, in tenths so that no rounding creeps in.
        for (int tenths = tr::kHalfDbLevelsFromNine.Has(type) ? 90 : 60; tenths >= -90; tenths -= 5) combo.AddString(LevelText(tenths / 10.0));
        return;
    }
    if (tr::kOutputLevelsFromSixDb.Has(type))
        for (int db = 6; db >= 4; --db) combo.AddString(LevelText(db));
    // Without the three extra levels the list has 13 entries, or 24 when extended.
    for (int db = 3; db >= (extended ? -20 : -9); --db) combo.AddString(LevelText(db));
}

// The position of 0 dB varies with the list, for example 18 when it starts at +9 dB in half steps
// and 3 when it starts at +3 dB, so it is searched by text.
int ZeroDbEntry(const ui::ComboBox& combo) { return combo.FindStringExact(LevelText(0)); }

void FillChannelSpacingCombo(ui::ComboBox& combo) {
    // The lists share some texts at different positions: "8,00" is entry 3 in the first and entry
    // 1 in the second.
    if (!AlternativeSpacingList(CurrentType()))
        AddAll(combo, {"2,00", "4,00", "6,00", "8,00"});
    else
        AddAll(combo, {"7,00", "8,00", "8,25", "8,50", "8,75", "9,00", "9,25", "9,50", "9,75", "10,00"});
}

// "Nein" comes first, so the position can be read as 0 for no and 1 for yes.
void FillNoYesCombo(ui::ComboBox& combo) { AddAll(combo, {"Nein", "Ja"}); }
