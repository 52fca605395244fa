#pragma once
// The CAM slots of the simulated service-filter cards: the status record
// (table tag 136) each CAM reports - its state bits and, per service it
// decrypts, the components with the mark of those still scrambled.
#include <string>
#include <vector>

#include "sim/StreamCard.h"

namespace sim {

struct CamComponent {
    uint8_t type = 0;
    uint16_t pid = 0;
    uint8_t ordinal = 0;
    std::string language;     // up to four bytes
    bool stillScrambled = false;
};
struct CamService {
    uint16_t serviceId = 0;
    std::vector<CamComponent> components;   // none: the whole service
};
struct CamSlot {
    bool installed = false;
    bool initialised = false;
    bool decodingFault = false;
    uint16_t tsId = 0, onId = 0;
    std::vector<CamService> services;
};

// The record the card answers for CAM cam (1 or 2).
Bytes CamStatusRecord(int cam, const CamSlot& slot);
// From now on the card answers that record when asked for the CAM's status.
void SetCamStatus(StreamCard::CardState& card, int cam, const CamSlot& slot);

// The demo head end's service-filter card: a working CAM in slot 1 and an
// empty slot 2.
void InstallDemoCamSlots(StreamCard::CardState& card);

}  // namespace sim
