/*
 * Fills in simulated cards' answers for tests: the VPS time goes out through UnitCards as the
 * answer to one card function, while the status and version setters write straight into the
 * SimCard's own bytes.
 */
#include "sim/AnalogueCards.h"

namespace sim {

namespace {

constexpr int kVpsTime = 0xA2;
// Payload bytes of the record answer: the payload starts at record +26.
constexpr size_t kVersionByte = 38 - 26;
constexpr size_t kStatusCode = 39 - 26;

}  // namespace

void SetVpsTime(const UnitCards& cards, const SimCard& card, uint8_t hours, uint8_t minutes) {
    cards.Answer(card, kVpsTime, {0, 0, 0, 0, hours, minutes});
}

// Bytes 4 and 5 still hold 12:34, so a reader that skips byte 0 would show that time.
void SetNoVpsTime(const UnitCards& cards, const SimCard& card) { cards.Answer(card, kVpsTime, {1, 0, 0, 0, 0x12, 0x34}); }

void SetChannelStatus(SimCard& card, uint8_t a, uint8_t b) {
    card.status[0] = a;
    card.status[1] = b;
}

void SetOutputPairStatus(SimCard& card, uint8_t s1A, uint8_t s1B, uint8_t s2A, uint8_t s2B) {
    // Status 1 for 1A and 2 for 1B gives byte 0 the value 0x21; higher bits are masked off.
    SetChannelStatus(card, uint8_t((s1B & 0x0F) << 4 | (s1A & 0x0F)), uint8_t((s2B & 0x0F) << 4 | (s2A & 0x0F)));
}

void SetRecordVersionByte(SimCard& card, uint8_t versionByte) { card.payload[kVersionByte] = versionByte; }

void SetRecordStatusCode(SimCard& card, uint8_t code) { card.payload[kStatusCode] = code; }

}  // namespace sim
