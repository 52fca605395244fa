#include "cards/common/CardConversions.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "model/Bcd.h"
#include "model/Store.h"
#include "model/ValueText.h"
#include "model/CardTypeRules.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"

namespace {

namespace tr = cardtypes::editors;

CardRecord& CurrentCard() { return Card(g_currentUnit, g_currentSlot); }
CardStreamRecord& CurrentStream() { return CardStream(g_currentUnit, g_currentSlot); }

// The number at the start of a text, as atof reads it but always with a
// decimal point whatever the process locale says.
double LeadingNumber(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    double v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
    if (i < s.size() && s[i] == '.') {
        double scale = 0.1;
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) v += (s[i] - '0') * scale;
    }
    return negative ? -v : v;
}

// The value of the leading digits, as atoi reads it.
// A number beyond int's range counts as none (0).
int LeadingInt(const QString& text) { return sys::TruncToInt(LeadingNumber(text.toStdString())).value_or(0); }

std::string Narrow(const QString& text) { return text.toLatin1().toStdString(); }

void RemoveAll(std::string& s, char c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); }

BcdWord Pack(std::string_view digits) {
    uint8_t out[2];
    DecimalTextToBcd(digits, out);
    return BcdWord::FromPairs(out[0], out[1]);
}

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

// The four-output cards name their outputs A1, A2 and B1, B2, some A1 to A4.

QString OutputLabel(int type, int k) {
    if (k == 0) return tr::kOutputsNamedA1A2.Has(type) ? QStringLiteral("A1 !") : QStringLiteral("A !");
    if (k == 1) return tr::kOutputsNamedA1A2.Has(type) ? QStringLiteral("A2 !") : QStringLiteral("B !");
    return tr::kOutputsNamedA1ToA4.Has(type) ? QStringLiteral("A%1 !").arg(k + 1) : QStringLiteral("B%1 !").arg(k - 1);
}

}  // namespace

void FrequencyTextToBcd(QString& text, uint8_t* highPair, int fm) {
    std::string copy = Narrow(text);
    std::replace(copy.begin(), copy.end(), ',', '.');
    double x;
    if (!fm) {
        if (text.size() > 5) text.truncate(5);
        x = LeadingNumber(copy.substr(0, 5));
        if (x < 100) copy = sys::FormatC("%05.1f", x);
        while (copy.size() < 4) copy += '0';
    } else {
        x = LeadingNumber(copy.substr(0, 6));
        while (x >= 1000) x /= 10;
        if (x >= 100) copy = sys::FormatC("%05.2f", x - 100);
        while (copy.size() < 5) copy += '0';
    }
    RemoveAll(copy, '.');
    uint8_t out[2];
    DecimalTextToBcd(copy, out);
    highPair[0] = out[0];
    highPair[-1] = out[1];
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

void StoreInputFrequency(const QString& text, int selector) {
    std::string t = Narrow(text);
    if (LeadingInt(text) < 1000 && t.size() < 4) t.insert(0, 1, '0');
    const BcdWord w = Pack(std::string_view(t).substr(0, 5));
    if (selector == kInputFrequencySelectorAlt)
        CurrentCard().SetBcd(259, w);
    else if (ValidIndex(selector))
        WriteWord(InputFrequencyWord(selector), w);
}

void StoreInputFrequencyDecimal(const QString& text, int channelB) {
    std::string t = Narrow(text.left(5));
    std::replace(t.begin(), t.end(), ',', '.');
    const double x = LeadingNumber(t);
    if (x < 100) t = sys::FormatC("%05.1f", x);
    RemoveAll(t, '.');
    if (t.size() < 4) t += '0';
    CurrentCard().SetBcd(channelB ? CardRecord::kInputFrequencyB : CardRecord::kInputFrequency,
                         Pack(std::string_view(t).substr(0, 4)));
}

int NormalizeSymbolRateText(QString& text) {
    const int v = LeadingInt(text);
    if (v < 1 || v > 99) return 0;
    if (text.size() <= 2) text += QLatin1Char(',');
    if (text.indexOf(QLatin1Char(',')) == 1) text.prepend(QLatin1Char('0'));
    while (text.size() < 5) text += QLatin1Char('0');
    return 1;
}

void StoreSymbolRate(const QString& text, int input, int fifth) {
    if (!ValidIndex(input)) return;
    std::string t = Narrow(text);
    RemoveAll(t, ',');
    RemoveAll(t, '.');
    t = t.substr(0, 5);
    WriteWord(InputSymbolRateWord(input), Pack(std::string_view(t).substr(0, 4)));
    if (fifth) {
        const char c = t.size() > 4 ? t[4] : '0';
        const uint8_t digit = (c >= '0' && c <= '9') ? static_cast<uint8_t>(c - '0') : 0;
        CurrentCard().SetU8(FifthDigitByte(input), static_cast<uint8_t>(digit << 4));
    }
}

void FormatSymbolRate(QString& text, int input, int fifth) {
    if (!ValidIndex(input)) return;
    std::string digits = BcdToDigits(ReadWord(InputSymbolRateWord(input)));
    digits.insert(2, 1, ',');
    if (fifth) digits += static_cast<char>('0' + (CurrentCard().U8(FifthDigitByte(input)) >> 4));
    text = QString::fromLatin1(digits);
}

int StoreOutputSymbolRate(ui::Window* parent, const ui::ComboBox& combo, int output) {
    if (!ValidIndex(output)) return 0;
    const int sel = combo.GetCurSel();
    std::string t = Narrow(sel >= 0 ? combo.GetLBText(sel) : combo.GetText());
    RemoveAll(t, ',');
    while (t.size() < 4) t += '0';
    const int v = sys::TruncToInt(LeadingNumber(t)).value_or(0);
    const CardRecord& card = CurrentCard();
    const std::string_view name = output == 0   ? card.Ansi(CardRecord::kName)
                                  : output == 1 ? card.Ansi(CardRecord::kNameB)
                                                : CurrentStream().Ansi(TextField{static_cast<uint32_t>(CardStreamRecord::ChannelBlock(output)), 21});
    if (!name.empty() && (v < 1000 || v > 7500)) {
        ui::MessageBox(parent,
                       QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!\n\nGültige Eingaben: 1,000 bis 7,500 MS/s"),
                       QStringLiteral("Fehler bei HF-Ausgang ") + OutputLabel(card.U8(CardRecord::kCardType), output), ui::MB_OK);
        return 0;
    }
    WriteWord(OutputSymbolRateWord(output), Pack(t));
    return 1;
}

bool CheckPid(ui::Window* parent, unsigned pid) {
    if (pid <= 0x1FFF) return true;
    ui::MessageBox(parent, QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"),
                   QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

void StoreCodeRate(const ui::ComboBox& combo, int channelB) {
    static constexpr uint8_t kRates[] = {0x00, 0x12, 0x23, 0x34, 0x56, 0x78};
    const int i = combo.GetCurSel();
    const uint8_t rate = i >= 0 && i < 6 ? kRates[i] : 0x34;
    CurrentCard().SetU8(channelB ? CardRecord::kInputModeB : CardRecord::kInputMode, rate);
}

unsigned IdInputRule() { return g_showIdsHex ? ui::IR_HEX : ui::IR_DIGITS; }

bool ParseAsiDataRate(ui::Window* parent, int output, const QString& text, uint32_t& rate) {
    if (text == QLatin1String("auto")) return true;
    std::string t = Narrow(text);
    const size_t comma = t.find(',');
    const size_t decimals = comma == std::string::npos ? std::string::npos : t.size() - comma - 1;
    const uint64_t scale = comma == std::string::npos ? 1000 : decimals == 1 ? 100 : decimals == 2 ? 10 : 1;
    RemoveAll(t, ',');
    t = t.substr(0, 9);
    uint64_t v = 0;
    for (size_t i = 0; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) v = v * 10 + static_cast<uint64_t>(t[i] - '0');
    v *= scale;
    if (v > 100000) {
        ui::MessageBox(parent,
                       QStringLiteral("Die eingegebene Ausgangsdatenrate ist ungültig!\n\nMax. Eingabe: 100,000 Mbit/s"),
                       sys::QFormatC("Ausgang %X (ASI)", output + 10), ui::MB_OK);
        return false;
    }
    rate = static_cast<uint32_t>(v);
    return true;
}
