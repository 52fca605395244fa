#pragma once
// Scripted transport streams on the inputs of the simulated service-filter
// cards (types 149-156, 192, 195, 196, 249-252): what the online pages read
// with table tag 0x41, the raw input status they watch, and the data rates
// they measure with tag 0x44.
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/StreamCard.h"

namespace sim {

using StreamInput = StreamCard::CardState::Input;

// A stream of three services on input `input` (1-4): a free TV service
// (PMT, PCR, video, two audios), a scrambled one (scrambled components, one
// ECM per CA system) and a radio service; ids and PIDs differ per input.
StreamInput ServiceFilterStream(int input);
// A stream with `count` small services (ids 0x1001 on, two components each).
StreamInput CrowdedStream(int count);

// The raw input status byte of a simulated card's status record: bit 2 new
// service information, bit 7 no input signal.
void SetRawInputStatus(StreamCard::CardState& card, int input, uint8_t bits);

// Measured rates are counted in units of 752 bit/s.
constexpr uint16_t Rate(int kbit) { return uint16_t(kbit * 1000 / 752); }

// What a PID of a stream with these services is measured at: a video stream
// 3-6 Mbit/s, a sound stream 0.1-0.4 Mbit/s, the tables (the EIT the most),
// PMTs, ECMs and EMMs some kbit/s. A scrambled component counts by its PID.
uint16_t MeasuredRate(uint16_t pid, const std::vector<StreamCard::CardState::Service>& services);

// Scripted streams on every input of a service-filter card and, measured as
// in a plant in service, a rate for every PID of them.
void ScriptServiceFilterInputs(StreamCard::CardState& card, int inputs);

// The stream on input k as a card in service receives it: its identity,
// services and EMMs, and every PID of it (the tables, the services' and the
// EMMs', and the stuffing, 0x1FFF, which fills it up to `kbit`) with its
// measured rate.
StreamInput& ScriptStreamInput(StreamCard::CardState& card, int k, uint16_t tsId, uint16_t onId,
                               std::vector<StreamCard::CardState::Service> services,
                               std::vector<std::pair<uint16_t, uint16_t>> emms, int kbit);

}  // namespace sim
