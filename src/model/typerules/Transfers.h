#pragma once
// Card-type rules of reading and programming whole units and systems and spare-card switching (planning).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"
#include "model/typerules/Store.h"

namespace cardtypes::transfers {

// --- Reading and programming a unit, programming the head end -------------------------------

using cardtypes::store::kNoCardInSlot;  // the one "no card" rule, see Store.h
// Cards that are never read from the head end; their planned records stay.
inline constexpr CodeSet kNotRead{1, 103};
// Slots that unit and system programming leave out: nothing there can be programmed.
inline constexpr CodeSet kNotProgrammed{0, 1, 103};

// Cards whose status and identity are read before their parameters.
inline constexpr CodeSet kStatusFirstTypes{{80, 88}, 91, 92, 98, {112, 255}};
// The hardware revision flag of these follows the identity read with the card.
inline constexpr CodeSet kRevisionFlagFromIdentity{88};
// Cards read with the PAL options, service names and extra blocks of their programmes.
inline constexpr CodeSet kTwoProgramTypes{102, {104, 108}, {209, 216}, 218, 219, {224, 231}};
// Of those, the cards that have no PAL options of channel A to read.
inline constexpr CodeSet kNoPalOptionsRead{102, 218, 219};
// Of those, the cards that have no extra parameter blocks to read.
inline constexpr CodeSet kNoExtraParametersRead{102, 104};
// Of those, the cards with a second programme on channel B.
inline constexpr CodeSet kTwoChannelTypes{{209, 216}, 218, 219, {224, 231}};
// Of those, the cards that have no PAL options of channel B to read.
inline constexpr CodeSet kNoPalOptionsBRead{218, 219};
// Cards with the sound block, read by parameter code 170 and written by 171.
inline constexpr CodeSet kBlock170Types{91, 92, 211, 216, {224, 229}, 231};
// FM converters with numbered programmes, RDS settings and output entries.
inline constexpr CodeSet kFmProgramTypes{128, {130, 132}, 162, 220, 221};
// Cards with the RDS block, read by codes 176 and 177 and written by 178 and 179.
inline constexpr CodeSet kBlock176Types{81, 218, 219};
// Transport-stream cards with decoder PIDs, parameter words and network information.
inline constexpr CodeSet kTransportStreamTypes{98, 112, 114, 115, 117, 118, {120, 123}, {144, 148}, 208, 242, {244, 247}};
// Stream cards whose network information a unit programmed alone with the cable NIT may disturb.
inline constexpr CodeSet kTakesPartInCableNit{98, 112, 114, 115, 118, {120, 123}, {144, 148}, 208, 242, {244, 247}};
// Service-filter cards: PID and service filters instead of channel B's own stream ids.
inline constexpr CodeSet kPidFilterTypes{118, 244, 247};
// Cards whose decoder PIDs of both channels travel in their own blocks, read by code 18 and written by 19.
inline constexpr CodeSet kOwnDecoderParameterCodes{117};
// Cards without the decoder parameter block of channel B (codes 33 and 34).
inline constexpr CodeSet kNoChannelBParameters{98};
// Cards whose network settings programming a unit leaves alone.
inline constexpr CodeSet kNoNetworkSettingsWithUnit{117};
// Transport-stream cards with configuration tables.
inline constexpr CodeSet kTableTypes{110, 111, {149, 156}, {192, 196}, {248, 252}};
// Cards switched to online mode while their tables are read.
inline constexpr CodeSet kOnlineForTableRead{248};
// Cards whose record is read again after their tables, for the input status it then holds.
inline constexpr CodeSet kRereadAfterTables{110, 111};
// Transmodulators with XML documents.
inline constexpr CodeSet kXmlTypes{{198, 206}};
// Cards worked on in online mode and switched back after the transfer.
inline constexpr CodeSet kOnlineModeTypes{118, 244, 247, 248};
// Analogue twins with the A/V parameter block (codes 160 and 161).
inline constexpr CodeSet kAvParameterTypes{80, 85, 87};
// Cards with PID remapping lists.
inline constexpr CodeSet kPidRemapTypes{121, 123};
// The cards a project protected by the MTP password may only program after the password.
inline constexpr CodeSet kMtpProtectedTypes{117, 118, 244, 247, 248};
// Cards that need no output channel of their own before programming.
inline constexpr CodeSet kNoOutputChannelNeeded{0, 1, 129, 196, 217, 222, 223};
// Cards whose PAL options and ext8 are written when a unit is programmed.
inline constexpr CodeSet kPalOptionTypes{91, 92, {105, 108}, {209, 216}, {224, 231}};
// Cards with the extra parameter blocks (codes 35 to 37).
inline constexpr CodeSet kExtraParameterTypes{{105, 108}, {209, 216}, 218, 219, {224, 231}};
// Cards whose output switch-off needs card software 2.20.
inline constexpr CodeSet kSwitchOffTypes{66, 67, 74};
// Cards whose output switch-off needs card software 2.20 in their variant 8 only.
inline constexpr CodeSet kSwitchOffInVariantEight{75};
// Cards whose output switch-off and spectrum inversion need card software 1.10.
inline constexpr CodeSet kSwitchOffAndInvertTypes{96};
// Transmodulators whose AC-3 decoding is checked against their hardware.
inline constexpr CodeSet kAc3CheckedTypes{{202, 205}};

// --- Reading a unit: which planned texts survive, where the outputs come from -------------

// Cards that do not report their names: the planned names stay when the unit is read.
inline constexpr CodeSet kKeepNamesTypes{{74, 77}, {82, 84}, 86,  88,  91,  92,         105, 106, {109, 111}, 122,
                                         {144, 148}, {154, 156}, 160, 161, 204, 205,     208, 212, 213,       215,
                                         216,        218,        {222, 225}, 227, 231};
// These keep their names while their first tuner is set.
inline constexpr CodeSet kKeepNamesWithTunerTypes{196, 248, 250, 252};
// Cards whose planned programme names stay when the unit is read.
inline constexpr CodeSet kKeepProgramNamesTypes{88, {192, 195}, {248, 252}};
// Cards whose programmes are not looked up in the satellite lists after a read.
inline constexpr CodeSet kNoProgramMatchTypes{{74, 77}, {82, 84}, 86,  88,  91,  92,         105, 106,        109, 122,
                                              128,      132,      {144, 148}, 160, 161, 208,  212, 213,        215, 216,
                                              218,      220,      {222, 225}, 227, 231};
// Cards whose programme of channel B is looked up as well.
inline constexpr CodeSet kSecondProgramMatchTypes{80, 81, 85, 87, {112, 255}};
// Cards whose programmes of outputs 3 and 4 are looked up as well.
inline constexpr CodeSet kFourProgramMatchTypes{{149, 151}, {192, 195}};
// Cards whose outputs A and B are named as analogue carriers.
inline constexpr CodeSet kVisionCarrierTypes{{0, 95}, {128, 132}, 162, 196, {217, 223}};
// Of those, the cards with analogue outputs 3 and 4 as well.
inline constexpr CodeSet kFourVisionOutputs{88};
// Of those, the cards whose outputs are named "FM" after a unit read.
inline constexpr CodeSet kOutputsNamedFmOnRead{81, 82, 84, 128, {130, 132}, 162, {218, 221}};
// Cards with one output named as analogue carrier.
inline constexpr CodeSet kOneOutputTypes{102, {104, 108}, {209, 216}, {224, 231}};
// Of those, the cards with a second analogue output.
inline constexpr CodeSet kSecondOutputOfOneOutputCard{228, 229};
// Of those, the cards whose output is "FM".
inline constexpr CodeSet kFmOutputOfOneOutputCard{102};
// Transmodulators with two outputs; the others have four.
inline constexpr CodeSet kTwoOutputXmlTypes{{202, 205}};
// QAM cards whose channel spacing of outputs A and B is taken.
inline constexpr CodeSet kFourOutputQamTypes{{149, 156}, 192, 195};
// Of those, the cards without outputs 3 and 4.
inline constexpr CodeSet kTwoOutputQamTypes{{152, 156}};

// --- Programming a unit ---------------------------------------------------------------------

// Cards whose identity is read before their sound block and PAL options are written.
inline constexpr CodeSet kIdentityBeforeProgramTypes{102, {104, 108}, 118, {128, 132}, 162, {209, 231}};
// Cards whose channel B PAL options wait for the transport-stream takeover check.
inline constexpr CodeSet kTakeoverCheckTypes{91, 92, {209, 216}, {224, 231}};

// --- Programming the head end ---------------------------------------------------------------

// From this code on a planned card offers to program only the QAM network.
inline constexpr int kFirstQamNetworkChoiceCode = 112;
constexpr bool OffersQamNetworkChoice(int type) { return type >= kFirstQamNetworkChoiceCode; }
// Cards of the QAM network that report the TS-ID and ON-ID of their input streams.
inline constexpr CodeSet kQamNetworkTypes{98, 110, 112, 114, 115, 118, {120, 123}, {144, 156}, {192, 195}, 208, 242, {244, 250}};
// From this code on the cards carry network information of their own.
inline constexpr int kFirstNetworkInfoCode = 97;
constexpr bool CarriesNetworkInfo(int type) { return type >= kFirstNetworkInfoCode; }
// Cards that report the network information of their inputs, or need none.
inline constexpr CodeSet kNetworkInfoKnownTypes{102, {104, 108}, {128, 132}, 162, 196, {198, 204}, 206, {209, 231}, 251, 252};
// Cards left out of the warning about cards that cannot report their network information.
inline constexpr CodeSet kNoNetworkInfoWarning{205};
// Cards switched to online mode before the network read is prepared.
inline constexpr CodeSet kPrepareOnlineTypes{118, 244, 247, 248};
// Cards whose tables are written before the network read is prepared.
inline constexpr CodeSet kPrepareTableTypes{110, {149, 156}, {192, 195}, {248, 250}};
// Cards that need longer before they know their network information.
inline constexpr CodeSet kSlowNetworkInfoTypes{110, 111, 118, {149, 156}, {192, 195}, 244, {247, 252}};
// Cards whose card software before 18 reports no network information: they are not polled.
inline constexpr CodeSet kNoNetworkPollBeforeVersion18{248};
// Cards whose card software before 17 reports no network information: they are not polled.
inline constexpr CodeSet kNoNetworkPollBeforeVersion17{249, 250};
// Cards whose channel B needs no network information read.
inline constexpr CodeSet kNoChannelBNetworkRead{98, 110};
// Cards with network information of outputs 3 and 4 as well.
inline constexpr CodeSet kFourOutputTypes{{149, 151}, 192, 195};
// Of those, the card whose four outputs all belong to channel A.
inline constexpr CodeSet kFourOutputsOnChannelA{151};
// Service-filter cards whose channel B keeps its stream ids when the network is read.
inline constexpr CodeSet kTwoChannelIdsKeptTypes{118, 244, 247};
// Cards whose identity is read before their PAL options are written.
inline constexpr CodeSet kIdentityFirstTypes{118, {209, 216}, {224, 231}};
// Cards whose PAL options and ext8 are written when the head end is programmed.
inline constexpr CodeSet kPalOptionsTypes{91, 92, {105, 108}, {209, 216}, {224, 231}};
// Of those, the twins whose channel B options wait for the transport-stream takeover check.
inline constexpr CodeSet kPalTwinTypes{{209, 216}, {224, 231}};
// Cards with decoder PIDs and parameter words of both channels (codes 17 and 34).
inline constexpr CodeSet kDecoderPidTypes{98, 112, 114, 115, {120, 123}, {144, 148}, 208, 242, 245, 246};
// Cards given the network name, cable NIT entries and NIT settings.
inline constexpr CodeSet kNetworkNameTypes{98, 112, 114, 115, 118, {120, 123}, {144, 148}, 208, 242, {244, 247}};
// Cards whose identity is read after their stream lists are written.
inline constexpr CodeSet kIdentityLateTypes{102, {104, 108}, {128, 132}, 162, {209, 231}};
// Cards whose status is read back after programming.
inline constexpr CodeSet kStatusTypes{98, {112, 255}};
// Cards with four inputs whose tuning is awaited after programming.
inline constexpr CodeSet kFourInputStatusTypes{{192, 195}};

// --- Spare-card switching: what is read from the failed card and programmed into the spare -

// Cards listed with the name of their channel B.
inline constexpr CodeSet kSpareListsNameB{{80, 85}, 87, 88, 91, 92, {112, 255}};
// FM converters: output entries, programmes and RDS; switched off by channel.
inline constexpr CodeSet kSpareFm{128, 130, 131, 132, 162, 220, 221};
// Single-channel cards with the RDS block (codes 176 and 177 to read, 178 and
// 179 to write); the twin radio cards are kSpareTwinRdsBlock.
inline constexpr CodeSet kSpareRdsBlock{81};
// Cards whose identity is read before their parameters.
inline constexpr CodeSet kSpareIdentityFirst{118};
// Transport-stream cards with configuration tables.
inline constexpr CodeSet kSpareTable{110, 111, {149, 156}, {192, 196}, {248, 252}};
// Transmodulators with XML documents.
inline constexpr CodeSet kSpareXml{{198, 206}};
// Cards whose stream record holds the two output words switched with the outputs.
inline constexpr CodeSet kSpareStreamWords{149, 150, 151, 192, 195, 198, 199, 200, 201, 206};
// Cards with decoder PIDs, parameter words and network name.
inline constexpr CodeSet kSpareParameter{98, 112, 115, 117, 118, {120, 123}, {144, 148}, 208, 242, {244, 247}};
// Cards whose network name is read from the failed card.
inline constexpr CodeSet kSpareReadsNetworkName{98, 112, 115, 118, {120, 123}, {144, 148}, 208, 242, {244, 247}};
// Cards given the network name and the cable NIT on the spare card.
inline constexpr CodeSet kSpareWritesNetworkName{98, 112, 114, 115, 118, {120, 123}, {144, 148}, 208, 242, {244, 247}};
// Service-filter cards worked on in online mode.
inline constexpr CodeSet kSpareOnline{118, 244, 247};
// QAM modulators.
inline constexpr CodeSet kSpareQam{91, 92, {105, 108}, {209, 216}, {224, 231}};
// Cards programmed with the parameter blocks and ext8 of the QAM modulators.
inline constexpr CodeSet kSpareQamExtended{91, 92, {105, 108}, {209, 216}, {224, 231}, 129, 217, 218, 219, 222, 223};
// QAM modulators with a descriptor block.
inline constexpr CodeSet kSpareQamDescriptor{91, 92, 211, 216, {224, 229}, 231};
// Of the extended QAM modulators, those with channel A only.
inline constexpr CodeSet kSpareChannelAOnly{{105, 108}};
// Of the extended QAM modulators, those with the RDS block of channel B as well.
inline constexpr CodeSet kSpareTwinRdsBlock{218, 219};

}  // namespace cardtypes::transfers
