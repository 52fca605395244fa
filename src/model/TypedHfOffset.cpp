#include "model/TypedHfOffset.h"

std::optional<int> ParseHfOffset(const QString& text) {
    const QString t = text.trimmed();
    int pos = 0;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) ++pos;
    int whole = 0, digits = 0;
    while (pos < t.size() && t[pos].isDigit() && t[pos].unicode() < 128) {
        whole = whole * 10 + t[pos].digitValue();
        if (whole > 1000000) return std::nullopt;
        ++pos;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    int hundredths = 0;
    if (pos < t.size() && t[pos] == QLatin1Char(',')) {
        ++pos;
        int fraction = 0;
        // Decimals beyond the hundredth are cut, as the field shows two.
        while (pos < t.size() && t[pos].isDigit() && t[pos].unicode() < 128) {
            if (fraction < 2) hundredths = hundredths * 10 + t[pos].digitValue();
            ++pos;
            ++fraction;
        }
        if (fraction == 0) return std::nullopt;
        if (fraction == 1) hundredths *= 10;
    }
    if (pos != t.size()) return std::nullopt;
    const int v = 100 * whole + hundredths;
    return negative ? -v : v;
}

HfOffsetCheck CheckHfOffsetText(const QString& text, const int* acceptedA, int* value) {
    const std::optional<int> v = ParseHfOffset(text);
    if (!v || *v < -kHfOffsetLimit || *v > kHfOffsetLimit) return HfOffsetCheck::Invalid;
    if (acceptedA && *v - *acceptedA > kHfOffsetLimit) return HfOffsetCheck::BadSpan;
    *value = *v;
    return HfOffsetCheck::Accepted;
}
