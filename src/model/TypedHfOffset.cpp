#include "model/TypedHfOffset.h"

#include "model/TypedNumber.h"

std::optional<int> ParseHfOffset(const QString& text) {
    QStringView t = QStringView(text).trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) t = t.mid(1);
    // The sign stands right before the number.
    if (t.isEmpty() || t.front().isSpace()) return std::nullopt;
    // Read as every decimal field is: ",5" is 0,5 and "5," is 5; the field
    // takes no point.
    constexpr uint32_t kMaxHundredths = 100000000;
    const std::optional<uint32_t> v = ReadScaledDecimal(t.toString(), 2, kMaxHundredths, false);
    if (!v) return std::nullopt;
    return negative ? -int(*v) : int(*v);
}

HfOffsetCheck CheckHfOffsetText(const QString& text, const int* acceptedA, int* value) {
    const std::optional<int> v = ParseHfOffset(text);
    if (!v || *v < -kHfOffsetLimit || *v > kHfOffsetLimit) return HfOffsetCheck::Invalid;
    if (acceptedA && *v - *acceptedA > kHfOffsetLimit) return HfOffsetCheck::BadSpan;
    *value = *v;
    return HfOffsetCheck::Accepted;
}
