/*
 * Converts between stored values and the texts shown for them: BCD frequency words, 8-bit strings,
 * hex words and numbers with a decimal comma.
 */
#include "model/ValueText.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"

namespace {
constexpr int kMaxAnsiText = 259;
}  // namespace

QString FormatBcdFrequency(BcdWord w, bool fmMode) {
    std::string digits = BcdToDigits(w);
    if (!fmMode) return QString::fromLatin1(digits.insert(3, 1, ','));
    const int v = BcdWordToInt(w);
    if (v > 800) return QString::fromLatin1(digits.insert(2, 1, ','));
    // Adds the 100 MHz the word leaves out, in units of 10 kHz: 474 becomes 10474, then "104,74".
    // For 0 to 800 the sum has five digits, so the comma belongs after the third.
    std::string full = std::to_string(v + 10000);
    return QString::fromLatin1(full.insert(3, 1, ','));
}

QByteArray WideToAnsi(const QString& text) {
    QByteArray a = sys::ToCp1252(text);
    if (a.size() > kMaxAnsiText) a.truncate(kMaxAnsiText);
    return a;
}

QString AnsiToWide(std::string_view text) { return sys::FromCp1252(text); }

QString FormatHex4(unsigned value) { return sys::QFormatC("%.4X", value); }

QString CommaDecimalText(double value, int decimals) {
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool ParseHexWord(const QString& text, uint16_t& value) {
    const std::string t = text.toLatin1().toStdString();
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) i += 2;
    unsigned v = 0;
    int digits = 0;
    for (; i < t.size() && std::isxdigit(static_cast<unsigned char>(t[i])); ++i, ++digits) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
        v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    // The prefix is not counted, and reading stopped at the first character that is no hex digit.
    // Leading zeros do count, so "00012" is refused. With at most four digits the cast loses
    // nothing.
    if (digits < 1 || digits > 4) return false;
    value = static_cast<uint16_t>(v);
    return true;
}
