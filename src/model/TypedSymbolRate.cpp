/*
 * Applies the limits of each kind of symbol rate to the shared digit readers and gives the rate in
 * kS/s, or a refusal naming the range. Rates typed in MS/s go through ReadScaledDecimal with the
 * comma as the only separator, those typed in kS/s through ReadWholeNumber.
 */
#include "model/TypedSymbolRate.h"

#include <optional>

Typed<uint32_t> ReadInputSymbolRate(const QString& text, bool fifthDigit) {
    const int decimals = fifthDigit ? 3 : 2;
    const uint32_t max = fifthDigit ? 99999 : 9999;
    const std::optional<uint32_t> v = ReadScaledDecimal(text, decimals, max, false);
    const uint32_t perMsps = fifthDigit ? 1000 : 100;
    if (!v || *v < perMsps)
        return Typed<uint32_t>::Refused(fifthDigit ? QStringLiteral("Gültige Eingaben: 1,000 bis 99,999 MS/s")
                                                   : QStringLiteral("Gültige Eingaben: 1,00 bis 99,99 MS/s"));
    // Two decimals count in steps of 10 kS/s, so "27,5" is read as 2750 and becomes 27500; three
    // decimals already give kS/s.
    return Typed<uint32_t>::Ok(fifthDigit ? *v : *v * 10);
}

int InputSymbolRateChars(bool fifthDigit) { return fifthDigit ? 6 : 5; }

Typed<uint32_t> ReadTableInputSymbolRate(const QString& text) {
    const Typed<uint32_t> rate = ReadInputSymbolRate(text, false);
    // "65,53" gives 65530 and passes; "65,54" gives 65540, more than 16 bits hold. A text the
    // first reader refused also gets the narrower range below.
    if (rate && *rate <= kTableInputSymbolRateMax) return rate;
    return Typed<uint32_t>::Refused(QStringLiteral("Gültige Eingaben: 1,00 bis 65,53 MS/s"));
}

Typed<uint32_t> ReadCableSymbolRate(const QString& text, bool zeroRefused) {
    const std::optional<uint32_t> v = ReadWholeNumber(text, false, 9999);
    if (v && !(zeroRefused && *v == 0)) return Typed<uint32_t>::Ok(*v);
    return Typed<uint32_t>::Refused(zeroRefused ? QStringLiteral("Gültige Eingaben: 1 bis 9999 kS/s")
                                                : QStringLiteral("Gültige Eingaben: 0 bis 9999 kS/s"));
}

Typed<uint32_t> ReadOutputSymbolRate(const QString& text, bool checked) {
    const std::optional<uint32_t> v = ReadScaledDecimal(text, 3, checked ? 7500 : 9999, false);
    if (!v || *v < 1000)
        return Typed<uint32_t>::Refused(checked ? QStringLiteral("Gültige Eingaben: 1,000 bis 7,500 MS/s")
                                                : QStringLiteral("Gültige Eingaben: 1,000 bis 9,999 MS/s"));
    return Typed<uint32_t>::Ok(*v);
}

Typed<uint32_t> ReadDatabaseSymbolRate(const QString& text, uint32_t max) {
    const std::optional<uint32_t> v = ReadWholeNumber(text, false, max);
    // The message is built from the caller's max, so it names the limit actually applied.
    if (!v || *v < 1000) return Typed<uint32_t>::Refused(QStringLiteral("Gültige Eingaben: 1000 bis %1 kS/s").arg(max));
    return Typed<uint32_t>::Ok(*v);
}
