#pragma once
// The arithmetic of the net data-rate measurement of the MTP live dialog:
// gross and net rates of the inputs, the output capacity and the texts of
// the rate, percentage and FIFO labels. Rates are in kbit/s; a rate that
// cannot be computed (a code rate without denominator, a MODCOD without
// efficiency, no output symbol rate) is nullopt and its labels stay empty.
#include <QString>
#include <cstdint>
#include <optional>

struct CardRecord;

namespace mtp_rates {

// Input symbol rate in ksym/s of channel 0 (A) or 1 (B): packed BCD, the
// second byte ten-thousands and thousands, the first hundreds and tens.
int InputSymbolRate(const CardRecord& r, int channel);
// Output symbol rate in ksym/s: +45 thousands and hundreds, +44 tens and units.
int OutputSymbolRate(const CardRecord& r);

// Type 118: 2 x numerator x S / denominator of the code-rate byte (0x34 = 3/4).
std::optional<double> GrossRateFromCodeRate(uint8_t codeRate, int symbolRate);
// Types 244, 247: from the modulation byte the card reports (bit 0 DVB-S2,
// bits 2-6 MODCOD row or DVB-S code rate).
std::optional<double> GrossRateFromModulation(uint8_t modulation, int symbolRate);
double NetRate(double gross);
// Output capacity for the modulation index (0 QPSK ... 5 256 QAM).
std::optional<double> OutputCapacity(int outputSymbolRate, int modulationIndex);
// Output load in percent from the two output counters and the useful rate.
double OutputLoad(uint16_t c1, uint16_t c2, double useful, double capacity);

QString RateText(double kbit);          // "%.3f" in MBit/s
QString PercentText(double percent);    // "%.1f%%"
// FIFO level L in bytes (-1: not read).
QString FifoPercentText(long level);
QString FifoPacketText(long level);

}  // namespace mtp_rates
