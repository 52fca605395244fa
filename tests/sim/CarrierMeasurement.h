#pragma once
// What an input locked on a carrier of the plant measures, described once
// for every simulated card, and the forms the card families answer it in:
// the stream cards' input-quality records (tags 0x43 and 0x51), the
// receivers' input-quality function (0x46, channel B alone 0xC6: a status
// byte and three words in the family's own scale) and the transmodulators'
// "input_quality" section. A tuner that receives DVB-S only does not lock
// on a DVB-S2 carrier, nor does a tuner set to search DVB-S alone; one set
// to search DVB-S2 alone does not lock on a DVB-S carrier.
#include <cstdint>
#include <string>

#include "sim/HeadEnd.h"

namespace sim {

struct CarrierMeasurement {
    uint8_t status = 0;         // bit 0 DVB-S2, bit 1 no signal, bits 2-6 MODCOD (2-5 code rate), bit 7 pilot
    uint8_t levelDbuv = 0;
    int16_t cnTenths = 0;       // 0.1 dB
    uint8_t berMantissa = 0;    // tenths, times ten to the minus exponent
    uint8_t berExponent = 0;
    uint16_t symbolRateKs = 0;
    uint8_t modeByte = 0;       // DVB-C: constellation in bits 4-6
    uint16_t perCount = 0, perSeconds = 0;

    bool DvbS2() const { return (status & 0x01) != 0; }
    double BitErrorRate() const;
};

// A DVB-S2 carrier with pilots, and a DVB-S carrier of a code rate
// (1 1/2, 2 2/3, 3 3/4, 5 5/6, 7 7/8), quasi error-free.
CarrierMeasurement DvbS2Carrier(int modcod, uint8_t levelDbuv, int16_t cnTenths, uint16_t symbolRateKs);
CarrierMeasurement DvbSCarrier(int codeRate, uint8_t levelDbuv, int16_t cnTenths, uint16_t symbolRateKs);

// What a satellite tuner searches for: either standard, or one alone.
enum class SearchMode { Auto, DvbS, DvbS2 };
// The search mode a card record keeps for channel A (0) or B (1) in its
// code-rate byte (+42, +844) on the types that keep one there: 0x00 DVB-S,
// 0xFF DVB-S2, anything else auto. The other types keep a code rate there,
// and search either standard their tuner receives.
SearchMode RecordSearchMode(const SimCard& card, int channel);
// The search mode of a stream card's satellite input word (bits 2-3):
// 1 DVB-S, 2 DVB-S2, anything else auto.
SearchMode InputWordSearchMode(uint16_t word);
// The search mode an XML "search_mode" element names ("dvbs", "dvbs2"; anything else auto).
SearchMode XmlSearchMode(const std::string& text);

// Whether a tuner of the card type, searching in this mode, locks on the carrier.
bool LocksOn(int type, SearchMode mode, const CarrierMeasurement& m);

// The input-quality function's half of one channel: status byte and three
// words, high byte first, as a card of the type scales them; with no
// carrier, the no-signal status and zero words.
Bytes QualityHalf(int type, int channel, const CarrierMeasurement* m);

// The content of an "input_quality" section; with no carrier the no-signal status alone.
std::string InputQualitySection(const CarrierMeasurement* m);

}  // namespace sim
