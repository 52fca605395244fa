#pragma once
// Card-type rules of the status views of the head end and the bus controller (monitoring).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"
#include "model/typerules/Store.h"

namespace cardtypes::monitoring {

using cardtypes::store::kNoCardInSlot;  // the one "no card" rule, see Store.h

// --- Head-end status ---
// Cards left out of a unit's status.
inline constexpr CodeSet kLeftOutOfStatus{1, 103};
// The card's status is completed from its status table.
inline constexpr CodeSet kStatusTable{{149, 156}, {192, 195}, {248, 252}};
// Channel B has a status of its own (as every twin family has).
inline constexpr CodeSet kStatusChannelBBelowTwins{{80, 95}};
// Channel B's status keeps its low nibble while the card copy reports it off.
inline constexpr CodeSet kChannelBStatusKeptWhenOff{117};
// Inputs C and D add their faults to the unit's error value.
inline constexpr CodeSet kStatusInputsCD{{149, 151}, {192, 195}, 248};
// Inputs C and D are judged as router inputs: the input's lock and errors
// while it is in use, the output errors while the output is in use.
inline constexpr CodeSet kStatusRouterInputsCD{248};

// --- Card row of the status details ---
// Channel B counts as off whenever channel A is.
inline constexpr CodeSet kDetailChannelBFollowsA{248};
// Each channel line shows a pair of outputs: A1/A2 and B1/B2 (or A3/A4).
inline constexpr CodeSet kDetailOutputPairs{{149, 151}, {192, 195}};
// The channels are judged by the status table's channel error bytes.
inline constexpr CodeSet kDetailTableChannels{{152, 156}, 248};
// Inputs C and D fault channels A and B beyond their status bytes.
inline constexpr CodeSet kDetailRouterInputFaults{248};
// A fault of channel A reads "A1 = (E..)  -  A2 = (E..)".
inline constexpr CodeSet kDetailPairTextA{149, 150, 151, 192, 195};
// A fault of channel B reads "B1 = (E..)  -  B2 = (E..)".
inline constexpr CodeSet kDetailPairTextB{149, 150, 192, 195};
// A fault of channel B reads "A3 = (E..)  -  A4 = (E..)".
inline constexpr CodeSet kDetailPairTextA34{151};

// --- Bus controller: time partitioning and time reference ---
// Channel A's output channel can be switched between cards.
inline constexpr CodeSet kSwitchesChannelA{{76, 77}, 80, 83, 85, {87, 88}, {91, 92}, {104, 109}, 122, {160, 161}, 202,
                                           {209, 216}, {224, 231}, 242, 248};
// Channel B's output channel can be switched between cards.
inline constexpr CodeSet kSwitchesChannelB{80, 83, 85, {87, 88}, {91, 92}, 122, {160, 161}, {209, 216}, {224, 231},
                                           242, 248};
// The channel may also sit on the raster row's second label.
inline constexpr CodeSet kSwitchesOnSecondLabel{122, 242, 248};
// Channel A is named after the received service when the card has it.
inline constexpr CodeSet kSwitchingServiceNameA{{104, 108}, {209, 216}, {224, 231}};
// Channel B is named after the received service when the card has it.
inline constexpr CodeSet kSwitchingServiceNameB{{209, 216}, {224, 231}};
// Channel A can be the controller's time reference.
inline constexpr CodeSet kTimeReferenceOnA{{107, 108}, {209, 216}, {224, 231}};
// Channel B can be the controller's time reference.
inline constexpr CodeSet kTimeReferenceOnB{80, 85, 87};

}  // namespace cardtypes::monitoring
