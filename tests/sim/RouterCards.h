#pragma once
// The simulated router card (type 248) and four-channel router cards (types
// 193 and 194) as cards in service answer a read: two satellite inputs in
// use, each RF output dropping through the input of its own letter, the
// tuning of the inputs and the frequencies of the outputs in the card record.
// A read card then passes the program's check that every RF output has a
// drop filter, as a card that was programmed before does.
#include "sim/StreamCard.h"

namespace sim {

// Puts the configuration records into the card's state and the matching
// tuning into its card record. Inputs C and D stay out of use.
void SetRouterCardInService(SimCard& card, StreamCard::CardState& state);

}  // namespace sim
