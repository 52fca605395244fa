#pragma once
// What the analogue receiver and radio cards answer beyond the parameter
// family's learned card functions: the VPS time of tuner B, the status bytes
// of their channels and the version and status bytes of the record answer.
#include <cstdint>

#include "sim/UnitReadProgramCards.h"

namespace sim {

// Card function 0xA2: data byte 0 is 0 and bytes 4 and 5 the BCD hours and
// minutes of the VPS time; a non-zero byte 0 says the card has none.
void SetVpsTime(const UnitCards& cards, const SimCard& card, uint8_t hours, uint8_t minutes);
void SetNoVpsTime(const UnitCards& cards, const SimCard& card);

// Status bytes of channels A and B (command 0xE8).
void SetChannelStatus(SimCard& card, uint8_t a, uint8_t b);
// The four-output card packs two outputs a byte: 1A and 2A in the low
// nibbles of bytes 0 and 1, 1B and 2B in the high ones.
void SetOutputPairStatus(SimCard& card, uint8_t s1A, uint8_t s1B, uint8_t s2A, uint8_t s2B);

// The record answer of command 0: +38 the card's version byte (minor
// version + 0x80 for the first-generation cards), +39 the status code.
void SetRecordVersionByte(SimCard& card, uint8_t versionByte);
void SetRecordStatusCode(SimCard& card, uint8_t code);

}  // namespace sim
