/*
 * Turns typed frequencies into integers in the unit each kind is stored in, or into a refusal
 * naming the valid range. Kinds with decimals go through a scaled decimal reader and whole-MHz
 * kinds through the whole-number reader. A last helper turns an accepted FM value into its BCD
 * word.
 */
#include "model/TypedFrequency.h"

#include <optional>

namespace {

// Both limits are in 0.01 MHz, the unit that two decimals give.
constexpr uint16_t kFmBandLow = 8750;
constexpr uint16_t kFmBandHigh = 10800;

// A decimal text in 10^-decimals units within [low, high], or the refusal
// naming that range.
Typed<uint16_t> ReadScaled(const QString& text, int decimals, uint16_t low, uint16_t high, const QString& range) {
    // The reader enforces only the upper limit, so the lower one is checked afterwards. With 2
    // decimals "87,5" becomes 8750, which just passes the FM minimum.
    const std::optional<uint32_t> v = ReadScaledDecimal(text, decimals, high);
    if (!v || *v < low) return Typed<uint16_t>::Refused(range);
    return Typed<uint16_t>::Ok(static_cast<uint16_t>(*v));
}

}  // namespace

Typed<uint16_t> ReadTvFrequency(const QString& text) {
    return ReadScaled(text, 1, 0, 9999, QStringLiteral("Gültige Eingaben: 0,0 bis 999,9 MHz"));
}

Typed<uint16_t> ReadFmFrequency(const QString& text) {
    return ReadScaled(text, 2, kFmBandLow, kFmBandHigh, QStringLiteral("Gültige Eingaben: 87,50 bis 108,00 MHz"));
}

Typed<uint16_t> ReadInputFrequency(const QString& text) {
    const std::optional<uint32_t> v = ReadWholeNumber(text, false, 9999);
    if (!v) return Typed<uint16_t>::Refused(QStringLiteral("Gültige Eingaben: 0 bis 9999 MHz"));
    return Typed<uint16_t>::Ok(static_cast<uint16_t>(*v));
}

Typed<uint16_t> ReadSatelliteFrequency(const QString& text) {
    const std::optional<uint32_t> v = ReadWholeNumber(text, false, 22999);
    if (!v) return Typed<uint16_t>::Refused(QStringLiteral("Gültige Eingaben: 0 bis 22999 MHz"));
    return Typed<uint16_t>::Ok(static_cast<uint16_t>(*v));
}

Typed<uint16_t> ReadSoundCarrier(const QString& text) {
    return ReadScaled(text, 3, 5000, 9999, QStringLiteral("Gültige Eingaben: 5,000 bis 9,999 MHz"));
}

Typed<uint32_t> ReadSoundSpacing(const QString& text) {
    // Seven decimals are 0.1 Hz; the field keeps every fifth of them. Like
    // every decimal field, decimals past the seventh are dropped, not rounded.
    constexpr uint32_t kTenthHertzPerHalfHertz = 5;
    constexpr uint32_t kLargestHalfHertz = 0xFFFFFF;
    // The limit is 16777215 * 5 = 83886075, which fits 32 bits. "8,2" reads as 82000000 and is
    // stored as 16400000; a seventh decimal other than 0 or 5 leaves a remainder and is refused.
    const std::optional<uint32_t> tenths = ReadScaledDecimal(text, 7, kLargestHalfHertz * kTenthHertzPerHalfHertz);
    if (!tenths || *tenths == 0 || *tenths % kTenthHertzPerHalfHertz != 0)
        return Typed<uint32_t>::Refused(
            QStringLiteral("Gültige Eingaben: 0,0000005 bis 8,3886075 MHz in Schritten von 0,0000005 MHz"));
    return Typed<uint32_t>::Ok(*tenths / kTenthHertzPerHalfHertz);
}

Typed<uint16_t> ReadDecimalInputFrequency(const QString& text) { return ReadTvFrequency(text); }

BcdWord FmFrequencyWord(uint16_t hundredths) {
    // 10450 becomes 0450 and 10000 becomes 0000, while 8750 stays. Within the FM band the
    // shortened words end at 0800, so they never meet the unshortened ones.
    return IntToBcdWord(hundredths >= 10000 ? hundredths - 10000 : hundredths);
}
