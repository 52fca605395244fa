#include "sim/ServiceFilterStreams.h"

#include <string>

namespace sim {

namespace {

constexpr uint16_t kScrambled = 0x8000;   // the card's mark on a scrambled component's PID

}  // namespace

StreamInput ServiceFilterStream(int input) {
    const uint16_t base = uint16_t(0x100 * input);
    const uint16_t sid = uint16_t(0x0100 * input);
    StreamInput in;
    in.tsId = uint16_t(0x0400 + input);
    in.onId = 0x0085;
    in.emms = {{0x0B00, uint16_t(base + 0x90)}};
    StreamCard::CardState::Service tv{uint16_t(sid + 1), 1, "Nordlicht " + std::to_string(input), {2, 4, 4},
                                      base, uint16_t(base + 1), {uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3)},
                                      {"", "deu", "eng"}, {}};
    StreamCard::CardState::Service pay{uint16_t(sid + 2), 1, "Pay TV", {27, 4}, uint16_t(base + 0x10), uint16_t(base + 0x11),
                                       {uint16_t((base + 0x11) | kScrambled), uint16_t((base + 0x12) | kScrambled)},
                                       {}, {{0x0B00, uint16_t(base + 0x20)}, {0x1702, uint16_t(base + 0x21)}}};
    StreamCard::CardState::Service radio{uint16_t(sid + 3), 2, "Radio", {3}, uint16_t(base + 0x30), uint16_t(base + 0x31),
                                         {uint16_t(base + 0x31)}, {}, {}};
    in.services = {tv, pay, radio};
    return in;
}

StreamInput CrowdedStream(int count) {
    StreamInput in;
    in.tsId = 0x0999;
    in.onId = 0x0085;
    for (int k = 0; k < count; ++k) {
        const uint16_t pid = uint16_t(0x1000 + 4 * k);
        in.services.push_back({uint16_t(0x1001 + k), 1, "S" + std::to_string(k), {2, 4}, pid, uint16_t(pid + 1),
                               {uint16_t(pid + 1), uint16_t(pid + 2)}, {}, {}});
    }
    return in;
}

void SetRawInputStatus(StreamCard::CardState& card, int input, uint8_t bits) {
    if (card.status.size() < 16) card.status.resize(16, 0);
    card.status[size_t(input - 1)] = bits;
}

void ScriptServiceFilterInputs(StreamCard::CardState& card, int inputs) {
    for (int input = 1; input <= inputs; ++input) {
        const StreamInput in = ServiceFilterStream(input);
        card.inputs[input] = in;
        for (const auto& service : in.services) {
            card.pidRates[uint16_t(service.pmtPid)] = 20;
            card.pidRates[uint16_t(service.pcrPid)] = uint16_t(3000 + service.serviceId % 16);
            for (uint16_t pid : service.streamPids) card.pidRates[uint16_t(pid & 0x1FFF)] = uint16_t(250 + pid % 8);
            for (auto [ca, pid] : service.ecms) card.pidRates[pid] = 10;
        }
    }
    for (uint16_t pid : {0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014}) card.pidRates[pid] = 40;
}

}  // namespace sim
