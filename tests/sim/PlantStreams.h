#pragma once
// The transport streams a plant receives, each with its one list of
// services, and that list as each kind of card tells it: the transport-stream
// cards in their service tables (tag 0x41), the transmodulators to PAL in
// their "streaminfo" sections, the DVB receivers in their programme lists and
// the twin QAM cards with MTP function in their live tables.
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/DvbReceiverCard.h"
#include "sim/StreamCard.h"
#include "sim/XmlTransmodulatorCard.h"

namespace sim {

struct PlantStream {
    uint16_t frequency = 0;   // as the input records tune it: a SAT IF in MHz, a cable frequency in 0.1 MHz
    uint16_t tsId = 0, onId = 0;
    std::vector<StreamCard::CardState::Service> services;
    std::vector<std::pair<uint16_t, uint16_t>> emms;   // {CA_system_ID, PID}
    int kbit = 0;             // the whole stream's rate
};

// The stream on input k of a transport-stream card.
StreamCard::CardState::Input& ReceiveStream(StreamCard::CardState& card, int k, const PlantStream& stream);
// The stream as an input receives it, for a carrier of the plant to carry.
StreamCard::CardState::Input InputStream(const PlantStream& stream);
std::vector<XmlTransmodulatorCard::Service> XmlServices(const PlantStream& stream);
std::vector<DvbReceiverCard::Programme> Programmes(const PlantStream& stream);
std::vector<StreamCard::CardState::LiveService> LiveServices(const PlantStream& stream);
// Every PID of the stream but the stuffing.
std::vector<uint16_t> PidsOf(const PlantStream& stream);

}  // namespace sim
