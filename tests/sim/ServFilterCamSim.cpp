/*
 * Builds the byte record that describes a CAM slot and stores it in the card's state under tag
 * 0x88. Components nest within services, and each list is led by a one-byte count, so it may hold
 * at most 255 entries.
 */
#include "sim/ServFilterCamSim.h"

namespace sim {

namespace {
void PushU16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
}  // namespace

Bytes CamStatusRecord(int cam, const CamSlot& slot) {
    Bytes v = {uint8_t(cam), 0};
    v.push_back(uint8_t((slot.installed ? 0x40 : 0) | (slot.initialised ? 0x20 : 0) | (slot.decodingFault ? 0x10 : 0)));
    PushU16(v, slot.tsId);
    PushU16(v, slot.onId);
    v.push_back(uint8_t(slot.services.size()));
    for (const CamService& s : slot.services) {
        PushU16(v, s.serviceId);
        v.push_back(uint8_t(s.components.size()));
        for (const CamComponent& c : s.components) {
            v.push_back(c.type);
            // The PID takes the low 13 bits and bit 14 marks it as still scrambled: 0x0101 becomes
            // 0x4101.
            PushU16(v, uint16_t((c.pid & 0x1FFF) | (c.stillScrambled ? 0x4000 : 0)));
            v.push_back(c.ordinal);
            // The language fills four bytes: "deu" gets one zero behind it, longer text is cut.
            for (size_t k = 0; k < 4; ++k) v.push_back(k < c.language.size() ? uint8_t(c.language[k]) : 0);
        }
    }
    return v;
}

void SetCamStatus(StreamCard::CardState& card, int cam, const CamSlot& slot) { card.Put(0x88, CamStatusRecord(cam, slot)); }

void InstallDemoCamSlots(StreamCard::CardState& card) {
    CamSlot working;
    working.installed = working.initialised = true;
    SetCamStatus(card, 1, working);
    SetCamStatus(card, 2, CamSlot{});
}

}  // namespace sim
