/*
 * Reads a signed dB level as whole tenths: the minus is taken off first, because ReadScaledDecimal
 * accepts only digits and a separator, and is put back on the result.
 */
#include "model/TypedLevel.h"

#include <cstdint>

#include "model/TypedNumber.h"

std::optional<int> ReadTenthsDb(const QString& text, int maxTenths) {
    QString t = text.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) {
        t.remove(0, 1);
        // The sign belongs to the number: "- 5" is no level.
        if (t.isEmpty() || t.front().isSpace()) return std::nullopt;
    }
    const std::optional<uint32_t> tenths = ReadScaledDecimal(t, 1, static_cast<uint32_t>(maxTenths));
    if (!tenths) return std::nullopt;
    const int v = static_cast<int>(*tenths);
    return negative ? -v : v;
}
