#pragma once
// Card-type groups of the twin DVB-to-QAM transmodulators: which input a
// type has, which pages and controls it shows, what it sends.
#include "model/CodeSet.h"

namespace cards::qamtwin {

inline constexpr CodeSet kOneChannel{98};
inline constexpr CodeSet kNoOptionPages{113};
inline constexpr CodeSet kSatelliteInput{98, {112, 116}, 120, 121, 123, 124, 242, 245, 246};
inline constexpr CodeSet kSearchModeInput{98, 242, 245, 246};
inline constexpr CodeSet kAsiInput{122};
inline constexpr CodeSet kTerrestrialInput{144, 145, 208};
inline constexpr CodeSet kCableInput{146, 147, 148};
inline constexpr CodeSet kNamedInputs{122, {144, 148}, 208};
inline constexpr CodeSet kInternetService{116, 124};
inline constexpr CodeSet kOwnRemapList{121, 123};
// Channel A chooses the spacing of channel B's output.
inline constexpr CodeSet kSpacingChoice{113, 114, {120, 124}, {144, 148}, 208, 242, 245, 246};
// Channel B follows channel A by the chosen spacing (the timer) and the
// spacing travels in channel A's modulation byte (the store).
inline constexpr CodeSet kSpacingFollows{113, {120, 124}, {144, 148}, 208, 242, 245, 246};
inline constexpr CodeSet kAdaptiveSymbolRate{113, 120, 121, 123, 124, {144, 148}, 208, 242, 245, 246};
inline constexpr CodeSet kOutputChannelFilter{121, 122, 144, 148, 242};
inline constexpr CodeSet kNoLevels{112, 114, 115, 116};
// Option pages: types whose remap pairs are stored.
inline constexpr CodeSet kStoresRemaps{98, 112, {120, 123}, {144, 148}, 208, 242, 245, 246};
// Option pages: types whose CAT parameters are stored per channel.
inline constexpr CodeSet kStoresCat{98, {121, 123}, 144, 145, 147, 148, 242, 246};
// Option page B shows channel B's own CAT parameters.
inline constexpr CodeSet kOwnCatB{{121, 123}, 144, 145, 147, 148, 242, 246};
// One set of CAT parameters, edited on option page A.
inline constexpr CodeSet kCatOfChannelA{115, 116, 124};
inline constexpr CodeSet kNoRemapValues{114, 115, 116, 124};
// While channel A's output channel is "frei", channel B's output follows it by 8 MHz.
inline constexpr CodeSet kFollowsBy8MHz{112, 115, 116};

}  // namespace cards::qamtwin
