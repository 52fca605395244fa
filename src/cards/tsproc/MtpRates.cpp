/*
 * Turns raw card bytes and counters into rates, loads and label texts. A symbol rate decoded from
 * BCD feeds one of the gross-rate functions, NetRate scales the result by the packet share, and
 * OutputLoad sets a useful rate against OutputCapacity. The functions keep no state, so callers
 * pass each result on themselves.
 */
#include "cards/tsproc/MtpRates.h"

#include "cards/common/SignalQuality.h"
#include "model/Store.h"
#include "platform/sys/Numbers.h"

namespace mtp_rates {

namespace {
int Digits(uint8_t b) { return (b >> 4) * 10 + (b & 15); }
constexpr double kPacketShare = 188.0 / 204.0;
constexpr long kFifoPercentBytes = 10152;   // 1 % of the FIFO (5400 packets of 188 bytes)
}  // namespace

int InputSymbolRate(const CardRecord& r, int channel) {
    const size_t at = channel == 0 ? CardRecord::kInputSymbolRate : CardRecord::kInputSymbolRateB;
    // Bytes 0x50, 0x27 in record order give 27 * 1000 + 50 * 10 = 27500.
    return Digits(r.U8(at + 1)) * 1000 + Digits(r.U8(at)) * 10;
}

int OutputSymbolRate(const CardRecord& r) {
    return Digits(r.U8(CardRecord::kOutputSymbolRate + 1)) * 100 + Digits(r.U8(CardRecord::kOutputSymbolRate));
}

std::optional<double> GrossRateFromCodeRate(uint8_t codeRate, int symbolRate) {
    const int denominator = codeRate & 15;
    if (denominator == 0) return std::nullopt;
    // 0x34 at 27500 ksym/s gives 2 * 3 * 27500 / 4 = 41250 kbit/s.
    return 2.0 * (codeRate >> 4) * symbolRate / denominator;
}

std::optional<double> GrossRateFromModulation(uint8_t modulation, int symbolRate) {
    const int code = (modulation >> 2) & 31;
    if (modulation & 1) {
        const double efficiency = signal_quality::ModcodTable[code].efficiency;
        if (efficiency <= 0) return std::nullopt;
        return efficiency * symbolRate;
    }
    static constexpr double kRates[] = {1, 0.5, 0.667, 0.75, 0.833, 0.875, 0.889, 0.6, 0.8, 0.9};
    // Codes outside 1 to 9 count as rate 1, which also keeps the index inside kRates.
    const double f = code >= 1 && code <= 9 ? kRates[code] : 1.0;
    return 2.0 * f * symbolRate;
}

double NetRate(double gross) { return gross * kPacketShare; }

std::optional<double> OutputCapacity(int outputSymbolRate, int modulationIndex) {
    if (outputSymbolRate <= 0) return std::nullopt;
    // Bits per symbol: index 0 gives 2, index 1 gives 4 and index 5 gives 8.
    const int k = modulationIndex == 0 ? 2 : modulationIndex + 3;
    return outputSymbolRate * kPacketShare * k;
}

double OutputLoad(uint16_t c1, uint16_t c2, double useful, double capacity) {
    // A zero counter is replaced by 0xFFFF to avoid a division by zero.
    const double first = c1 == 0 ? 0xFFFF : c1;
    // With c2 / first = 0.5 and useful / capacity = 0.6 the load is 100 - 0.5 * 40 = 80 %.
    return 100.0 - c2 / first * (100.0 - useful / capacity * 100.0);
}

QString RateText(double kbit) { return sys::QFormatC("%.3f", kbit / 1000.0); }
QString PercentText(double percent) { return sys::QFormatC("%.1f%%", percent); }

QString FifoPercentText(long level) {
    if (level > kFifoPercentBytes) return sys::QFormatC("%.1f%%", double(level) / kFifoPercentBytes);
    return QStringLiteral("< 1.0%");
}

QString FifoPacketText(long level) {
    if (level < 0) return QString();
    if (double(level) / kFifoPercentBytes > 99.9) return QStringLiteral("> 5400!");
    // One packet is taken off: 1880 bytes show 9, and less than two full packets show 0.
    const long packets = level / 188 - 1;
    return QString::number(packets < 0 ? 0 : packets);
}

}  // namespace mtp_rates
