/*
 * Makes up transport streams and puts them on a card's inputs together with a data rate per PID.
 * The scripting functions first fix a stream's services and EMMs, then derive its PID list from
 * them, then look up a rate for each PID by the type of the component that uses it. Rates are
 * fixed by PID and type, so repeated runs measure the same values. One path keeps the rates on the
 * card, the other on the input itself.
 */
#include "sim/ServiceFilterStreams.h"

#include <algorithm>
#include <string>

namespace sim {

namespace {

constexpr uint16_t kScrambled = 0x8000;   // the card's mark on a scrambled component's PID

}  // namespace

StreamInput ServiceFilterStream(int input) {
    // Input 2 gets PIDs from 0x0200, service ids from 0x0201 and TS-ID 0x0402, so the inputs do
    // not collide.
    const uint16_t base = uint16_t(0x100 * input);
    const uint16_t sid = uint16_t(0x0100 * input);
    StreamInput in;
    in.tsId = uint16_t(0x0400 + input);
    in.onId = 0x0085;
    in.emms = {{0x0B00, uint16_t(base + 0x90)}};
    StreamCard::CardState::Service tv{uint16_t(sid + 1), 1, "Nordlicht " + std::to_string(input), {2, 4, 4},
                                      base, uint16_t(base + 1), {uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3)},
                                      {"", "deu", "eng"}, {}};
    // The PCR PID is given without the scrambled mark although it is the PID of the first
    // component, which carries it.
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
        // Each service takes three PIDs out of a step of four: service 1 has its PMT on 0x1004 and
        // components on 0x1005 and 0x1006. Up to 1024 services stay below the stuffing PID 0x1FFF.
        const uint16_t pid = uint16_t(0x1000 + 4 * k);
        in.services.push_back({uint16_t(0x1001 + k), 1, "S" + std::to_string(k), {2, 4}, pid, uint16_t(pid + 1),
                               {uint16_t(pid + 1), uint16_t(pid + 2)}, {}, {}});
    }
    return in;
}

void SetRawInputStatus(StreamCard::CardState& card, int input, uint8_t bits) {
    if (card.status.size() < 16) card.status.resize(16, 0);
    // Inputs count from 1, so input 1 is byte 0; zero or less would index outside the status.
    card.status[size_t(input - 1)] = bits;
}

uint16_t MeasuredRate(uint16_t pid, const std::vector<StreamCard::CardState::Service>& services) {
    for (const StreamCard::CardState::Service& sv : services)
        for (size_t i = 0; i < sv.streamPids.size() && i < sv.streamTypes.size(); ++i) {
            // The mark is masked off the component here, so the caller must pass a plain 13-bit
            // PID.
            if ((sv.streamPids[i] & 0x1FFF) != pid) continue;
            switch (sv.streamTypes[i]) {
            // The remainder spreads the video rates over 4000, 4500 and 5000 kbit/s: PID 0x0101
            // (257) leaves 2 and gets 5000, which is 6648 units.
            case 0x02: return Rate(4000 + 500 * int(pid % 3));   // MPEG-2 video
            case 0x1B: return Rate(3500 + 500 * int(pid % 3));   // H.264 video
            case 0x03: case 0x04: return Rate(192 + 32 * int(pid % 3));   // MPEG sound
            case 0x06: case 0xF0: return Rate(384);               // AC-3 sound
            default: return Rate(60);                             // data
            }
        }
    // No component uses this PID, so it is a table, PMT, ECM, EMM or a separate PCR.
    return Rate(pid == 0x0012 ? 40 : 15);
}

namespace {

// The PIDs of a stream: its tables, then each service's PMT, components and
// ECMs, then the EMMs, each once.
std::vector<uint16_t> StreamPids(const StreamInput& in) {
    std::vector<uint16_t> pids = {0x0000, 0x0010, 0x0011, 0x0012, 0x0014};
    bool scrambled = !in.emms.empty();
    auto add = [&](int pid) {
        // Masking before the search lets a PCR PID and the same PID with the scrambled mark count
        // once. PID 0 is skipped here, as the list already starts with it.
        if (pid > 0 && std::find(pids.begin(), pids.end(), uint16_t(pid & 0x1FFF)) == pids.end())
            pids.push_back(uint16_t(pid & 0x1FFF));
    };
    for (const auto& service : in.services) {
        add(service.pmtPid);
        add(service.pcrPid);
        for (uint16_t pid : service.streamPids) add(pid);
        for (auto [ca, pid] : service.ecms) add(pid);
        scrambled = scrambled || !service.ecms.empty();
    }
    for (auto [ca, pid] : in.emms) add(pid);
    if (scrambled) pids.insert(pids.begin() + 1, 0x0001);   // the CAT
    return pids;
}

}  // namespace

void ScriptServiceFilterInputs(StreamCard::CardState& card, int inputs) {
    for (int input = 1; input <= inputs; ++input) {
        const StreamInput in = ServiceFilterStream(input);
        card.inputs[input] = in;
        // The card keeps one rate per PID for all its inputs. The table PIDs shared by the streams
        // get the same rate each time, so overwriting them changes nothing.
        for (uint16_t pid : StreamPids(in)) card.pidRates[pid] = MeasuredRate(pid, in.services);
    }
}

StreamInput& ScriptStreamInput(StreamCard::CardState& card, int k, uint16_t tsId, uint16_t onId,
                               std::vector<StreamCard::CardState::Service> services,
                               std::vector<std::pair<uint16_t, uint16_t>> emms, int kbit) {
    StreamInput& in = card.inputs[k];
    in.tsId = tsId;
    in.onId = onId;
    in.services = std::move(services);
    in.emms = std::move(emms);
    // The services and EMMs must be in place before this, since the list is derived from them.
    in.pids = StreamPids(in);
    int total = 0;
    for (uint16_t pid : in.pids) total += in.pidRates[pid] = MeasuredRate(pid, in.services);
    in.pids.push_back(0x1FFF);
    // Stuffing takes what the other PIDs leave of the whole rate, in units of 752 bit/s. The kbit
    // value must cover their sum, because a negative rest would wrap in 16 bits.
    in.pidRates[0x1FFF] = uint16_t(Rate(kbit) - total);
    return in;
}

}  // namespace sim
