#pragma once
// Card-type rules of matching programmes of the satellite lists to cards (satellite).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::satellite {

// Cards whose programmes never come from a satellite database.
inline constexpr CodeSet kNeverMatched{{74, 77},   {82, 84}, 86,         88,         {91, 92},   {105, 106}, 109,
                                       122,        128,      {144, 148}, {154, 155}, {160, 161}, 208,        {212, 215},
                                       218,        220,      {224, 225}, 227,        231};
// Four-channel cards: channels 3 and 4 in the stream record are matched too,
// and every channel's SAT input comes from its stream word.
inline constexpr CodeSet kMatchesFourChannels{{149, 151}, 192, 195};
// This four-channel card names its channels 3 and 4 A3 and A4 rather than B1 and B2.
inline constexpr CodeSet kNamesChannels34AsA{151};
// Besides the twin families, these cards call their first channel "Kanal A",
inline constexpr CodeSet kTitlesChannelA{80, 81, 85, 87};
// and these have a channel B to match;
inline constexpr CodeSet kMatchesChannelB{80, 81};
// their channel B is analogue.
inline constexpr CodeSet kChannelBIsAnalogue{80, 81};
// The DVB-S2 mark of these cards is their code rate byte,
inline constexpr CodeSet kMarksS2ByCodeRate{242, {244, 247}};
// that of these the standard bits of their stream word.
inline constexpr CodeSet kMarksS2ByStandardWord{{149, 153}, {192, 195}, {248, 252}};
// Cards whose configuration table carries the SAT input's rate in 16 bits of
// kS/s: their input pages take no more than 65,53 MS/s, and a database rate
// above it is not taken over.
inline constexpr CodeSet kTableSymbolRateTypes{{149, 156}, {192, 196}, {198, 206}, {248, 252}};
// This radio card keeps its sound mode in bits of its own: in the sound byte
// and, for "A", in the channel's flags.
inline constexpr CodeSet kRadioSoundBits{81};

}  // namespace cardtypes::satellite
