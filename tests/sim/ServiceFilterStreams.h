#pragma once
// Scripted transport streams on the inputs of the simulated service-filter
// cards (types 149-156, 192, 195, 196, 249-252): what the online pages read
// with table tag 0x41, the raw input status they watch, and the data rates
// they measure with tag 0x44.
#include <cstdint>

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

// Scripted streams on every input of a service-filter card and a rate for
// every PID of them (units of 752 bit/s).
void ScriptServiceFilterInputs(StreamCard::CardState& card, int inputs);

}  // namespace sim
