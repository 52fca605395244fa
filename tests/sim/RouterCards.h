#pragma once
// The simulated router card (type 248) and four-channel router cards (types
// 193 and 194) as cards in service answer a read: two satellite inputs in
// use, each RF output dropping through the input of its own letter, the
// tuning of the inputs and the frequencies of the outputs in the card record.
// A read card then passes the program's check that every RF output has a
// drop filter, as a card that was programmed before does.
#include <cstdint>

#include "sim/StreamCard.h"

namespace sim {

// The transport streams inputs A and B lock on and the output frequencies
// (0.1 MHz) of RF outputs A and B, which put them out.
struct RouterTuning {
    uint16_t tsIdA = 0x0401, tsIdB = 0x0402;
    uint16_t outputA = 4740, outputB = 4820;
    uint16_t satIfA = 1180, satIfB = 1200;   // the SAT IF (MHz) each input tunes
};

// A satellite input record (tag 0x48) of input k: the transport stream it
// locks on, its input word, SAT IF frequency (MHz) and symbol rate
// (0.01 MS/s), code rate auto.
Bytes SatInputRecord(int k, uint16_t tsId, uint16_t onId, uint16_t word, uint16_t satIf, uint16_t symbolRate);

// An output record (tag 0x45) of RF output k as a card in service keeps it:
// the TS-ID and ON-ID it puts out (set by hand, or those of its input),
// on, the frequency (0.1 MHz), 6,900 MS/s at this modulation (3 64-QAM,
// 5 256-QAM).
Bytes OutputRecord(int k, uint16_t tsId, uint16_t onId, bool handSet, int frequency, uint8_t modulation);

// Puts the configuration records into the card's state and the matching
// tuning into its card record. Inputs C and D stay out of use. Each RF
// output answers its identity, the stream of its input.
void SetRouterCardInService(SimCard& card, StreamCard::CardState& state, const RouterTuning& tuning = {});

}  // namespace sim
