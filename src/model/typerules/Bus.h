#pragma once
// Card-type rules of the bus transfers: which tables, levels, parameters, payloads, XML sections and network functions a card type takes, and how long it may take to answer (bus).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"
#include "model/typerules/Store.h"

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

using cardtypes::store::kNoCardInSlot;  // the one "no card" rule, see Store.h
// Cards whose LNC draw overloads a five-slot unit with every slot filled.
inline constexpr CodeSet kOverloadsLncSupply{{0xD1, 0xD9}};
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
inline constexpr CodeSet kOutputSymbolRateInByte7{0x80, 0x81, 0xA2, 0xD1, 0xD2, 0xD3,
                                                  0xD9, 0xDB, 0xDD, 0xE2, 0xE4, 0xE6};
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

// --- Output levels and card status -----------------------------------------------------------

// FM converters, whose positive levels need newer hardware and software.
inline constexpr CodeSet kFmLevelRangeCheck{128, {130, 132}, 220, 221};
// Cards with a level block behind their output level.
inline constexpr CodeSet kHasLevelBlock{77, 87, 88, 91, 92, 98, 108, 109, 113, {120, 124}, 128, {130, 132},
                                        {144, 148}, {160, 162}, {208, 216}, {218, 221}, {224, 231}, 242, {244, 247}};
// Transport-stream cards keep their levels in the output records of their tables.
inline constexpr CodeSet kLevelsInTables{110, 111, {149, 156}, {192, 196}, {248, 252}};
// Cards whose level block is 8 bytes long instead of 10.
inline constexpr CodeSet kEightByteLevelBlock{128, {130, 132}, 162, 220, 221};
// Cards whose level-range check looks at two level bytes.
inline constexpr CodeSet kTwoCheckedLevels{130, 220};
// Cards whose level-range check looks at four level bytes (the others eight).
inline constexpr CodeSet kFourCheckedLevels{131};
// Cards whose level answer holds channel A's level in byte 2 and channel B's in byte 7.
inline constexpr CodeSet kLevelsOfTwoChannels{88};
// Cards whose level bytes 1, 2, 6 and 7 are unused and sent as 0.
inline constexpr CodeSet kClearsUnusedLevels{230};
// Cards whose status answer covers four inputs.
inline constexpr CodeSet kFourStatusInputs{{149, 151}, 162, {192, 195}, {198, 201}, 206, 248};

// --- Card parameters -------------------------------------------------------------------------

// Cards whose lock information covers one channel.
inline constexpr CodeSet kLocksOneChannel{115, 116, 124, 244, 247};
// Cards whose lock information covers one channel from software 23 on.
inline constexpr CodeSet kLocksOneChannelAfter22{118};
// Cards whose lock information covers two channels.
inline constexpr CodeSet kLocksTwoChannels{{121, 123}, 144, 145, 147, 148, 242, 246};
// Twin cards with RDS per channel (codes 0x26/0x27, 0xA6/0xA7) and no parameter block 2.
inline constexpr CodeSet kTwinRds{218, 219};
// Cards with audio/video parameters (codes 160/161).
inline constexpr CodeSet kAvParams{80, 85, 87};
// Cards that send three more bytes behind the eight of their extension block.
inline constexpr CodeSet kExtendedExt3{211, 216, {224, 229}, 231};
// Cards whose code-70 answer reports input A only.
inline constexpr CodeSet kReportsInputAOnly{{128, 132}, 162, {209, 222}, {224, 231}};
// Cards with 12-byte parameter blocks; their block 2 needs software 23.
inline constexpr CodeSet kSmallParamBlocks{{105, 108}};
// Cards whose 18-byte live status answer carries the level and the packet error count.
inline constexpr CodeSet kLiveLevelAndErrors{132};
// Cards that exchange their RDS with codes 176-179 from hardware 0x40 on.
inline constexpr CodeSet kRdsCodesFromHardware40{81};
// Cards that carry the NIT themselves when their PID list passes PID 16.
inline constexpr CodeSet kCarriesOwnNit{118, 244, 247};
// Cards without the extension block (codes 0x11/0x12, 0x91/0x92).
inline constexpr CodeSet kNoExt8Block{102, 104};

// --- Configuration tables: which records a card keeps and in what order ------------------------

// QAM cards with service information: one output, one record per table.
inline constexpr CodeSet kQamWithServiceInfo{110, 111};
// Of those, the card whose output record is a QAM output (the other one's is COFDM).
inline constexpr CodeSet kQamOutputRecord{110};
// TS-processing QAM cards: one record per table, SI, PID and operator records per
// output, an extra byte per output and channel B's level next to A's.
inline constexpr CodeSet kTsProcessingQam{{149, 156}};
// Router and service-filter cards: one table of records for the whole card.
inline constexpr CodeSet kRouterOrServiceFilter{{192, 196}, {248, 252}};
// Transmodulators: their tables carry the four transcoder outputs.
inline constexpr CodeSet kTransmodulator{{198, 206}};
// TS-processing QAM cards with four outputs, four inputs and the input-code record.
inline constexpr CodeSet kFourOutputQam{{149, 151}};
// Router cards with four outputs of their own; outputs 3 and 4 are output records.
inline constexpr CodeSet kFourRouterOutputs{192, 195};
// Router cards with the input-code record.
inline constexpr CodeSet kHasInputCodes{{192, 195}};
// Router cards with the two service-id lists.
inline constexpr CodeSet kServiceIdLists{193, 194};
// Cards with a CAM exchange their decoded services while the CAM option is set.
inline constexpr CodeSet kExchangesCamComponents{196, {249, 252}};
// Cards that clear the fields their type does not use before a write.
inline constexpr CodeSet kResetsBeforeWrite{{249, 252}, 192, 195, 196};
// Cards whose outputs 1 and 2 are router-output records.
inline constexpr CodeSet kRouterOutputs12{196};
// Cards whose outputs 1 and 2 are COFDM-output records.
inline constexpr CodeSet kCofdmOutputs12{251, 252};
// Cards whose outputs 3 and 4 are router-output records.
inline constexpr CodeSet kRouterOutputs34{196, 248};
// Router cards whose inputs 3 and 4 are satellite inputs.
inline constexpr CodeSet kSatInputs34{{192, 195}};
// Cards without inputs 3 and 4.
inline constexpr CodeSet kNoInputs34{{152, 156}};
// Cards whose tuner code says whether inputs 1 and 2 are satellite, cable, terrestrial or ASI.
inline constexpr CodeSet kTunerCodedInputs{196, {248, 252}};
// Cards whose inputs 1 and 2 are cable or terrestrial by the tuner code.
inline constexpr CodeSet kCableOrTerrestrialInputs{154, 155};
// Cards whose inputs 1 and 2 are ASI inputs.
inline constexpr CodeSet kAsiInputs12{156};
// Cards that clear the SI configurations their stream options leave unused before a write.
inline constexpr CodeSet kClearsUnusedSiConfig{248};

// --- Configuration tables: how records are encoded -------------------------------------------

// Router cards whose channel-B level is the byte after channel A's.
inline constexpr CodeSet kRoutersWithAdjacentLevelB{192, 195};
// Cards whose NIT record carries its count but no entries.
inline constexpr CodeSet kNitCountOnly{110, 111};
// Cards whose SI configuration loses its NIT bits while the project's NIT is off.
inline constexpr CodeSet kSiConfigFollowsNit{110, 192, 195, {249, 252}};
// Router cards that get a default drop filter on outputs 1 and 2 without a manual identity.
inline constexpr CodeSet kDefaultDropFilter{193, 194, 248};

// --- XML documents of the transmodulators ----------------------------------------------------

// Cards that exchange XML documents instead of configuration tables.
inline constexpr CodeSet kXmlCards{{198, 206}};
// XML cards with cable/terrestrial tuners.
inline constexpr CodeSet kDvbCtInputs{204, 205};
// XML cards with four inputs and their connection info.
inline constexpr CodeSet kInputConnectInfo{200, 201};
// XML cards with two modulators and CAMs instead of decoders 3 and 4.
inline constexpr CodeSet kCamSections{{202, 205}};
// XML cards with an RF filter on their outputs.
inline constexpr CodeSet kRfFilter{199, 201, 203, 205};
// XML cards that convert the aspect ratio.
inline constexpr CodeSet kAspectConversion{{202, 205}};

// --- FM converters ---------------------------------------------------------------------------

// FM converters with two programmes.
inline constexpr CodeSet kTwoFmProgrammes{130, 220};
// FM converters with four programmes (the others eight).
inline constexpr CodeSet kFourFmProgrammes{131, 162};
// FM converters without the output-entry block.
inline constexpr CodeSet kNoFmOutputEntries{130, 220};
// FM converters with the RDS time signal on any software (the others from software 24).
inline constexpr CodeSet kRdsTimeSignalOnAnySoftware{162};
// FM converters that name their two channels after programmes 1 and 2 when reading the assignment.
inline constexpr CodeSet kNamesChannelsAfterProgrammes{162};
// FM converters that write each programme's name, and its second service id on any software.
inline constexpr CodeSet kWritesProgrammeNames{162};

// --- Network functions and online mode -------------------------------------------------------

// Cards with an online mode.
inline constexpr CodeSet kHasOnlineMode{118, 244, 247, 248};
// Cards that switch their online mode by a table (without the force bit), the others by a card function.
inline constexpr CodeSet kOnlineModeByTable{248};

// --- Spare-card switching --------------------------------------------------------------------

// FM converters whose audio bytes and eight channel bytes are switched off while they are replaced.
inline constexpr CodeSet kEightFmChannelsOff{128};

}  // namespace cardtypes::bus
