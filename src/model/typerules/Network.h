#pragma once
// Card-type rules of the network information: NIT, LCN, RDS, transponder lists and network segments (network).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"
#include "model/typerules/Store.h"

namespace cardtypes::network {

using cardtypes::store::kNoCardInSlot;  // the one "no card" rule, see Store.h

// --- Captions of the network segment matrix ---
// The caption shows channel B's name as well (as every twin family does).
inline constexpr CodeSet kSegmentChannelBBelowTwins{80, 83, {85, 88}, 91, 92};
// The captions show the received service names when the card has them.
inline constexpr CodeSet kSegmentServiceNames{{104, 108}, {209, 216}, {224, 231}};
// The output line reads "FM", or "no HF" when every FM programme is off.
inline constexpr CodeSet kSegmentFm{128, {130, 132}, 162, 220, 221};
// Two FM programmes count for "no HF" (the others of the FM cards eight, unless four).
inline constexpr CodeSet kSegmentTwoFmProgrammes{130, 220};
// Four FM programmes count for "no HF".
inline constexpr CodeSet kSegmentFourFmProgrammes{131};
// The output line reads "ASI".
inline constexpr CodeSet kSegmentAsi{129, 196, 217, 222, 223};

// --- Transponder list ---
// The card's channels are transponders of the list.
inline constexpr CodeSet kCarriesTransponder{98, {120, 123}, {144, 156}, {192, 195}, 208, 242, {244, 250}};
// Outputs C and D are transponders too; their slot code marks them.
inline constexpr CodeSet kTransponderOutputsCD{{149, 151}, 192, 195};

// --- NIT ---
// COFDM outputs: no symbol rate and no modulation of their own, left out of the static NIT.
inline constexpr CodeSet kCofdmOutputs{251, 252};
// Cards that stand for QAM channels made by outside equipment; the NIT exchange sends them.
inline constexpr CodeSet kExternalQamChannels{103};

// --- LCN import ---
// The LCN editor offers the import when one of these cards is an output channel.
inline constexpr CodeSet kLcnImportOffered{{149, 156}, {192, 195}, {248, 252}};
// The import can read the received services of the card.
inline constexpr CodeSet kLcnServiceListReadable{110, {149, 156}, {192, 195}, {248, 252}};
// Outputs C and D of the card are transponders of the import list as well.
inline constexpr CodeSet kLcnOutputsCDListed{194, 248};
// The card reads its service list with the card function, the others as table tag 0x41.
inline constexpr CodeSet kLcnServicesByCardFunction{110, {149, 156}};
// The card reports its input status with the card status command, the others with the status table.
inline constexpr CodeSet kLcnInputStatusByCardStatus{242};

// --- RDS ---
// Each FM programme has RDS settings of its own.
inline constexpr CodeSet kRdsPerFmProgramme{128, {130, 132}, 162, 220, 221};
// Two FM programmes (the other FM cards eight, unless four).
inline constexpr CodeSet kRdsTwoFmProgrammes{130, 220};
// Four FM programmes.
inline constexpr CodeSet kRdsFourFmProgrammes{131, 162};
// The channels have the music/speech switch.
inline constexpr CodeSet kRdsChannelMusicSpeech{218, 219};
// Channel B keeps its PS text after the other fields.
inline constexpr CodeSet kRdsPsTextBAfterFields{218, 219};
// The card cannot take the PS name from the SDT.
inline constexpr CodeSet kRdsWithoutPsFromSdt{162};
// The card's RDS stream analysis answers with the received PS name as well.
inline constexpr CodeSet kRdsAnswerWithPsName{162};
// The clock time comes from RDS only: no TDT source and no tuner choice.
inline constexpr CodeSet kRdsTimeFromRdsOnly{162};
// The clock-time settings are read and written without checking the card's software version.
inline constexpr CodeSet kRdsTimeWithoutVersionGate{162};

}  // namespace cardtypes::network
