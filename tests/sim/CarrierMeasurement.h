#pragma once
// What an input locked on a carrier of the plant measures, described once
// for every simulated card, and the forms the card families answer it in:
// the stream cards' input-quality records (tags 0x43 and 0x51), the
// receivers' input-quality function (0x46, channel B alone 0xC6: a status
// byte and three words in the family's own scale) and the transmodulators'
// "input_quality" section. A tuner that receives DVB-S only does not lock
// on a DVB-S2 carrier.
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

// Whether a tuner of the card type locks on the carrier.
bool LocksOn(int type, const CarrierMeasurement& m);

// The input-quality function's half of one channel: status byte and three
// words, high byte first, as a card of the type scales them; with no
// carrier, the no-signal status and zero words.
Bytes QualityHalf(int type, int channel, const CarrierMeasurement* m);

// The content of an "input_quality" section; with no carrier the no-signal status alone.
std::string InputQualitySection(const CarrierMeasurement* m);

}  // namespace sim
