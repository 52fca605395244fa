#pragma once
// Card-type rules of the bus transfers: which tables, levels, parameters, payloads, XML sections and network functions a card type takes, and how long it may take to answer (bus).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::bus {

// --- Transactions ----------------------------------------------------------------------------

// Cards that answer "busy" (status 2 or 3) while they work and are asked again.
inline constexpr CodeSet kAsksAgainWhileBusy{{91, 92}, {104, 108}, {110, 111}, 118, 129, {149, 156}, {192, 196},
                                             {209, 219}, {222, 231}, 244, {247, 252}};
// Cards that answer status 4 while they start and are asked again.
inline constexpr CodeSet kAsksAgainWhileStarting{{110, 111}, {149, 156}, {192, 196}, {248, 252}};
// Slow cards whose retries run again after a confirmed repeat and wait longer.
inline constexpr CodeSet kSlowToAnswer{118, 244, 247};

// --- Requests and answers --------------------------------------------------------------------

// A planned card of this type means the slot is empty (it draws no LNC supply).
inline constexpr CodeSet kNoCardInSlot{0};
// Cards whose LNC supply overloads a full five-slot unit.
inline constexpr CodeSet kOverloadsLncSupply{{0xD1, 0xD9}};
// A card answer naming this type means no card answered.
inline constexpr CodeSet kNoCardAnswered{0};
// Cards whose identity at software 0x17 variant 'a' is a wrong version: read as hardware 0x10 without software.
inline constexpr CodeSet kMisreportsVersion17a{0xF8};

// --- Card payload of the card read and write -------------------------------------------------

// Analogue cards with a second channel block in the long payload.
inline constexpr CodeSet kAnalogueWithChannelB{{0x50, 0x58}, 0x5B, 0x5C};
// Cards that send channel B's input symbol rate in payload byte 7.
inline constexpr CodeSet kInputSymbolRateBInByte7{0x66, 0x68, 0x6B, 0x6C};
// Cards whose payload byte 7 read back is channel B's input symbol rate.
inline constexpr CodeSet kStoresByte7AsInputSymbolRateB{0x68, 0x6B, 0x6C};
// Cards that carry their output symbol rate in payload byte 7.
inline constexpr CodeSet kOutputSymbolRateInByte7{0x80, 0x81, 0xA2, 0xD1, 0xD2, 0xD3, 0xD9, 0xDB, 0xDD, 0xE2, 0xE4, 0xE6};
// Cards whose audio mode and options travel in payload bytes 8 and 9.
inline constexpr CodeSet kAudioInBytes8And9{0x66, {0x68, 0x6C}, {0x80, 0x84}, 0xA2, {0xD1, 0xE7}};
// Old firmware of these cards keeps its audio option as an index, not a value.
inline constexpr CodeSet kAudioAsIndexBeforeSoftware18{0x68};
// The audio group: its twins carry channel B's audio or output symbol rate in the long payload.
inline constexpr CodeSet kAudioGroup{0x66, {0x69, 0x6C}, {0x80, 0x84}, 0xA2, {0xD1, 0xE7}};
// Twins of the audio group that send channel B's audio bytes instead of its output symbol rate.
inline constexpr CodeSet kSendsAudioB{0x84, 0xD4, 0xD5, 0xD6, 0xD7, 0xDA, 0xDE, 0xDF, 0xE0, 0xE1, 0xE3, 0xE5, 0xE7};
// Twins of the audio group whose read answer gives channel B's audio bytes instead of its output symbol rate.
inline constexpr CodeSet kStoresAudioB{0x84, 0xD4, 0xD5, 0xD6, 0xD7, 0xDA, 0xDE, 0xDF, 0xE0, 0xE1, 0xE3, 0xE7};
// Planned cards that keep their input symbol rate and mode when the card is read.
inline constexpr CodeSet kKeepsInputSettingsOnRead{{0x9A, 0x9C}};
// Planned cards that keep their output modulation, symbol rate and PAL options when the card is read.
inline constexpr CodeSet kKeepsOutputSettingsOnRead{0xFB, 0xFC};
// Cards that keep channel B's input symbol rate and mode when the card is read.
inline constexpr CodeSet kKeepsInputSettingsBOnRead{{0x9A, 0x9C}};
// Cards that keep channel B's output modulation, symbol rate and PAL options when the card is read.
inline constexpr CodeSet kKeepsOutputSettingsBOnRead{0xFB, 0xFC};

}  // namespace cardtypes::bus
