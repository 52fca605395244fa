#include "cards/common/CardConversions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "model/Bcd.h"
#include "model/CardTypeRules.h"
#include "model/ChannelBFollowsA.h"
#include "model/Reach.h"
#include "model/Store.h"
#include "model/TypedFrequency.h"
#include "model/TypedNumber.h"
#include "model/TypedSymbolRate.h"
#include "model/typerules/SystemDialog.h"
#include "model/ValueText.h"
#include "planning/CardEditorSupport.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"

namespace {

namespace tr = cardtypes::editors;

CardRecord& CurrentCard() { return Card(g_currentUnit, g_currentSlot); }
CardStreamRecord& CurrentStream() { return CardStream(g_currentUnit, g_currentSlot); }

// Where the words of input or output k lie: channel A and B in the card
// record, inputs and outputs 2 and 3 in the stream record.
struct WordPlace {
    bool stream;
    size_t offset;
};

WordPlace InputFrequencyWord(int k) {
    if (k == 0) return {false, CardRecord::kInputFrequency};
    if (k == 1) return {false, CardRecord::kInputFrequencyB};
    return {true, CardStreamRecord::ExtraInputTuning(k)};
}
WordPlace InputSymbolRateWord(int k) {
    if (k == 0) return {false, CardRecord::kInputSymbolRate};
    if (k == 1) return {false, CardRecord::kInputSymbolRateB};
    return {true, CardStreamRecord::ExtraInputTuning(k) + 2};
}
WordPlace OutputSymbolRateWord(int k) {
    if (k == 0) return {false, CardRecord::kOutputSymbolRate};
    if (k == 1) return {false, CardRecord::kOutputSymbolRateB};
    return {true, CardStreamRecord::OutputTuning(k) + 2};
}
// The byte whose high nibble keeps the fifth symbol-rate digit of input k.
size_t FifthDigitByte(int k) {
    if (k == 0) return !IsTwinFamily(CurrentCard().U8(CardRecord::kCardType)) ? CardRecord::kInputSymbolRateB : CardRecord::kOutputSymbolRate;
    return CardRecord::kOutputSymbolRateB;
}

BcdWord ReadWord(WordPlace p) { return p.stream ? CurrentStream().Bcd(p.offset) : CurrentCard().Bcd(p.offset); }
void WriteWord(WordPlace p, BcdWord w) {
    if (p.stream)
        CurrentStream().SetBcd(p.offset, w);
    else
        CurrentCard().SetBcd(p.offset, w);
}

bool ValidIndex(int k) { return k >= 0 && k <= 3; }

// The four-output cards name their outputs A1, A2 and B1, B2, some A1 to A4,
// as the boxes of their pages read.

QString OutputLabel(int type, int k) {
    const bool numbered = tr::kOutputsNamedA1A2.Has(type) || tr::kOutputsNamedA1ToA4.Has(type);
    if (k == 0) return numbered ? QStringLiteral("A1 !") : QStringLiteral("A !");
    if (k == 1) return numbered ? QStringLiteral("A2 !") : QStringLiteral("B !");
    return tr::kOutputsNamedA1ToA4.Has(type) ? QStringLiteral("A%1 !").arg(k + 1) : QStringLiteral("B%1 !").arg(k - 1);
}

// A disabled field cannot be corrected by the user: a text its reader refuses
// there keeps the stored value instead of being refused. (Unlike
// KeepsStoredValue, a field that merely still shows the program's own text
// is checked.)
bool Disabled(const ui::Window* owner, int fieldId) {
    const ui::Control* field = owner ? owner->Item(fieldId) : nullptr;
    return field && !field->IsEnabled();
}

// The refusal of an input's typed value, under "Eingang A" to "Eingang D".
bool RefuseInput(ui::Window* page, int fieldId, int input, const QString& heading, const QString& range) {
    return RefuseTyped(page, fieldId, heading, range, sys::QFormatC("Eingang %X", 10 + input),
                        ui::MB_OK | ui::MB_ICONINFORMATION);
}

}  // namespace

FrequencyField FrequencyField::Output(ui::Window* owner, int id, const QString& caption, unsigned flags) {
    return {owner, id, QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!"), caption, flags};
}

FrequencyField FrequencyField::SatIf(ui::Window* owner, int id, const QString& caption, unsigned flags) {
    return {owner, id, QStringLiteral("Die eingegebene SAT-ZF-Frequenz ist ungültig!"), caption, flags};
}

FrequencyField FrequencyField::Input(ui::Window* owner, int id, const QString& caption, unsigned flags) {
    return {owner, id, QStringLiteral("Die eingegebene Eingangsfrequenz ist ungültig!"), caption, flags};
}

FrequencyField FrequencyField::StreamOutput(ui::Window* owner, int id, int output) {
    return Output(owner, id, sys::QFormatC("Ausgang %X", 10 + output), ui::MB_OK | ui::MB_ICONINFORMATION);
}

FrequencyField FrequencyField::BoxedOutput(ui::Window* owner, int id, int boxId) {
    return Output(owner, id, owner->GetItemText(boxId), ui::MB_OK | ui::MB_ICONINFORMATION);
}

bool RefuseFrequency(const FrequencyField& field, const QString& range) {
    return RefuseTyped(field.owner, field.id, field.heading, range, field.caption, field.flags);
}

bool ChannelBStaysBesideChannelA(FrequencyField field, std::optional<int> tenths, double low, double high,
                                 const QString& follower, const QString& leader, int output, int pair) {
    ORNIX_REACH_CHANNEL("ChannelBStaysBesideChannelA output", output);
    ORNIX_REACH_CHANNEL("ChannelBStaysBesideChannelA pair", pair);
    // The program's own text is never refused (a card read or loaded so).
    if (ShowsProgramText(field.owner, field.id)) return true;
    const CardRecord& r = CurrentCard();
    const CardRecords records{r, CurrentStream()};
    if (!ChannelBFollowsNamedLeader(records, pair)) return true;
    const ChannelBRule rule = ChannelBRuleOf(r, pair);
    const int a = LeaderTenths(rule, records);
    int keptLow = rule.KeptLow(a), keptHigh = rule.KeptHigh(a);
    if (output > 1) {
        if (!cardtypes::system::kOutputs34FollowChannelA.Has(r.U8(CardRecord::kCardType))) return true;
        // Outputs 3 and 4 go where the window puts them above B as stored.
        keptLow = keptHigh = rule.Place(a, FollowerTenths(rule, records) - a) + (output - 1) * kOutputs34Step;
    }
    if (tenths && *tenths >= keptLow && *tenths <= keptHigh) return true;
    low = std::max(low, keptLow / 10.0);
    high = std::min(high, keptHigh / 10.0);
    // No kept follower lies within the output's own range: the window's
    // move cannot be avoided by typing, so the typed value is left to the
    // field's own reader.
    if (low > high + 0.05) return true;
    field.heading = QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig: %1 folgt %2 auf Kanal %3!")
                        .arg(follower, leader, LeaderChannelText(rule, records).trimmed());
    return RefuseFrequency(field, QStringLiteral("Gültige Eingaben: %1 bis %2 MHz").arg(CommaDecimalText(low, 1), CommaDecimalText(high, 1)));
}

bool FrequencyTextToBcd(const FrequencyField& field, uint8_t* highPair, int fm) {
    const QString text = field.owner->GetItemText(field.id);
    const Typed<uint16_t> f = fm ? ReadFmFrequency(text) : ReadTvFrequency(text);
    if (!f) return RefuseFrequency(field, f.range);
    const BcdWord w = fm ? FmFrequencyWord(*f) : IntToBcdWord(*f);
    highPair[0] = w.HighPair();
    highPair[-1] = w.LowPair();
    return true;
}

void FormatOutputFrequency(QString& text, const uint8_t* lowPair, int fm) {
    text = FormatBcdFrequency(BcdWord::FromPairs(lowPair[1], lowPair[0]), fm != 0);
}

void FormatInputFrequency(QString& text, int input) {
    if (!ValidIndex(input)) return;
    const BcdWord w = ReadWord(InputFrequencyWord(input));
    std::string digits = BcdToDigits(w);
    const int v = BcdWordToInt(w);
    if (v >= 1 && v <= 999) digits.erase(0, 1);
    text = QString::fromLatin1(digits);
}

bool StoreInputFrequency(const FrequencyField& field, int selector) {
    ORNIX_REACH_CHANNEL("StoreInputFrequency selector", selector);
    const Typed<uint16_t> f = ReadInputFrequency(field.owner->GetItemText(field.id));
    if (!f && Disabled(field.owner, field.id)) return true;
    if (!f) return RefuseFrequency(field, f.range);
    const BcdWord w = IntToBcdWord(*f);
    if (selector == kInputFrequencySelectorAlt)
        CurrentCard().SetBcd(259, w);
    else if (ValidIndex(selector))
        WriteWord(InputFrequencyWord(selector), w);
    return true;
}

bool StoreInputFrequencyDecimal(const FrequencyField& field, int channelB) {
    ORNIX_REACH_CHANNEL("StoreInputFrequencyDecimal", channelB);
    const Typed<uint16_t> f = ReadDecimalInputFrequency(field.owner->GetItemText(field.id));
    if (!f && Disabled(field.owner, field.id)) return true;
    if (!f) return RefuseFrequency(field, f.range);
    CurrentCard().SetBcd(channelB ? CardRecord::kInputFrequencyB : CardRecord::kInputFrequency, IntToBcdWord(*f));
    return true;
}

void StoreSymbolRate(uint32_t kSps, int input, int fifth) {
    if (!ValidIndex(input)) return;
    WriteWord(InputSymbolRateWord(input), IntToBcdWord(static_cast<int>(kSps / 10 % 10000)));
    if (fifth) CurrentCard().SetU8(FifthDigitByte(input), static_cast<uint8_t>(kSps % 10 << 4));
}

namespace {
bool StoreReadSymbolRate(const Typed<uint32_t>& rate, ui::Window* page, int fieldId, int input, int fifth) {
    if (!rate) return RefuseInput(page, fieldId, input, QString::fromUtf8(kInputSymbolRateHeading), rate.range);
    StoreSymbolRate(*rate, input, fifth);
    return true;
}
}  // namespace

bool StoreTypedSymbolRate(ui::Window* page, int fieldId, int input, int fifth) {
    const Typed<uint32_t> rate = ReadInputSymbolRate(page->GetItemText(fieldId), fifth != 0);
    // A tuner never given a rate shows "00,00": it keeps its rate while the
    // field still shows it, and so does a disabled field, which the user
    // cannot correct.
    if (!rate && KeepsStoredValue(page, fieldId)) return true;
    return StoreReadSymbolRate(rate, page, fieldId, input, fifth);
}

bool TableSymbolRateAccepted(ui::Window* page, int fieldId, int input) {
    const Typed<uint32_t> rate = ReadTableInputSymbolRate(page->GetItemText(fieldId));
    // A rate beyond the table from a project of an earlier version stays
    // while the field still shows it (the user has not typed it), and so
    // does one in a disabled field. A rate a pick wrote is checked as typed.
    if (rate || KeepsStoredValue(page, fieldId)) return true;
    return RefuseInput(page, fieldId, input, QString::fromUtf8(kInputSymbolRateHeading), rate.range);
}

bool StoreTableSymbolRate(ui::Window* page, int fieldId, int input) {
    const Typed<uint32_t> rate = ReadTableInputSymbolRate(page->GetItemText(fieldId));
    if (!rate) return TableSymbolRateAccepted(page, fieldId, input);
    StoreSymbolRate(*rate, input, 0);
    return true;
}

bool StoreTypedCableSymbolRate(ui::Window* page, int fieldId, int input, bool zeroRefused) {
    const Typed<uint32_t> rate = ReadCableSymbolRate(page->GetItemText(fieldId), zeroRefused);
    // A disabled field (channel B taking over A's input) keeps the stored rate.
    if (!rate && Disabled(page, fieldId)) return true;
    if (!rate) return RefuseInput(page, fieldId, input, QString::fromUtf8(kInputSymbolRateHeading), rate.range);
    if (ValidIndex(input)) WriteWord(InputSymbolRateWord(input), IntToBcdWord(static_cast<int>(*rate)));
    return true;
}

void FormatSymbolRate(QString& text, int input, int fifth) {
    if (!ValidIndex(input)) return;
    std::string digits = BcdToDigits(ReadWord(InputSymbolRateWord(input)));
    digits.insert(2, 1, ',');
    if (fifth) digits += static_cast<char>('0' + (CurrentCard().U8(FifthDigitByte(input)) >> 4));
    text = QString::fromLatin1(digits);
}

int StoreOutputSymbolRate(ui::ComboBox& combo, int output) {
    if (!ValidIndex(output)) return 0;
    // Typing leaves the combo without a selection: then its text counts.
    const int sel = combo.GetCurSel();
    const QString text = sel >= 0 ? combo.GetLBText(sel) : combo.GetText();
    const CardRecord& card = CurrentCard();
    const std::string_view name = output == 0   ? card.Ansi(CardRecord::kName)
                                  : output == 1 ? card.Ansi(CardRecord::kNameB)
                                                : CurrentStream().Ansi(TextField{static_cast<uint32_t>(CardStreamRecord::ChannelBlock(output)), 21});
    const Typed<uint32_t> rate = ReadOutputSymbolRate(text, !name.empty());
    // An output without a name may show a rate below 1,000 read from its card:
    // the program's own text keeps its word rather than trapping the user.
    if (!rate && name.empty() && ShowsProgramText(&combo.Owner(), combo.Id())) return 1;
    if (!rate) {
        RefuseTyped(&combo.Owner(), combo.Id(), QString::fromUtf8(kOutputSymbolRateHeading), rate.range,
                    QStringLiteral("Fehler bei HF-Ausgang ") + OutputLabel(card.U8(CardRecord::kCardType), output), ui::MB_OK);
        return 0;
    }
    WriteWord(OutputSymbolRateWord(output), IntToBcdWord(static_cast<int>(*rate)));
    return 1;
}

bool CheckPid(ui::Window* parent, unsigned pid) {
    if (pid <= 0x1FFF) return true;
    ui::MessageBox(parent, QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"),
                   QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

void StoreCodeRate(const ui::ComboBox& combo, int channelB) {
    ORNIX_REACH_CHANNEL("StoreCodeRate", channelB);
    static constexpr uint8_t kRates[] = {0x00, 0x12, 0x23, 0x34, 0x56, 0x78};
    const int i = combo.GetCurSel();
    const uint8_t rate = i >= 0 && i < 6 ? kRates[i] : 0x34;
    CurrentCard().SetU8(channelB ? CardRecord::kInputModeB : CardRecord::kInputMode, rate);
}

unsigned IdInputRule() { return g_showIdsHex ? ui::IR_HEX : ui::IR_DIGITS; }

bool ParseAsiDataRate(ui::Window* parent, int fieldId, int output, const QString& text, uint32_t& rate,
                      bool zeroRefused) {
    if (text == QLatin1String("auto")) return true;
    // An empty field has always meant no rate.
    if (text.trimmed().isEmpty() && !zeroRefused) {
        rate = 0;
        return true;
    }
    const std::optional<uint32_t> kbps = ReadScaledDecimal(text, 3, 100000, false);
    if (!kbps || (zeroRefused && *kbps == 0))
        return RefuseTyped(parent, fieldId, QStringLiteral("Die eingegebene Ausgangsdatenrate ist ungültig!"),
                           zeroRefused ? QStringLiteral("Gültige Eingaben: 0,001 bis 100,000 Mbit/s")
                                       : QStringLiteral("Max. Eingabe: 100,000 Mbit/s"),
                           sys::QFormatC("Ausgang %X (ASI)", output + 10), ui::MB_OK);
    rate = *kbps;
    return true;
}
