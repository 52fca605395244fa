#pragma once
// Card-type rules of the system dialog, its channel and lamp columns and checks, the channel tables, the level dialogs, the card-type choice and what an editor opens on (planning).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"
#include "model/typerules/Store.h"

namespace cardtypes::system {

// --- What a card row opens and offers ---

using cardtypes::store::kNoCardInSlot;  // the one "no card" rule, see Store.h
// A special card: nothing of it can be set in detail.
inline constexpr CodeSet kNoDetailSettings{1};
// Cards without an output channel of their own open without one.
inline constexpr CodeSet kNoOwnOutputChannel{86, 88, 129, 196, 217, 222, 223};
// Router cards choose their outputs in the editor.
inline constexpr CodeSet kOutputsInEditor{193, 194};

// Types the five-slot, eight-slot and two-slot units cannot carry.
inline constexpr CodeSet kNotOnSmallUnits{77, 87, 92, 108, 121, 122, 128, 129, 144, 148, 149, 153, 155, 156, 161, 192,
    193, 196, 199, 201, 203, 205, 209, {211, 213}, 216, 217, 220, {222, 225}, 242, 247, 248, 250, 252};
// Of those, the eight-slot unit carries these when its data file is present.
inline constexpr CodeSet kEightSlotExtended{211, 216, 224, 225, 252};
// Types the five-slot series cannot carry at all.
inline constexpr CodeSet kNotOnFiveSlot{150, 151, 194, 195, 198, 200, 202, 204, 206, 244, 245, 246, 249, 251};
// The only types an external device offers: none, or the external card.
inline constexpr CodeSet kOfferedOnExternalDevice{0, 103};
// Codes that have no row of their own in the card-type table.
inline constexpr CodeSet kCodesWithoutRow{0, {2, 63}, {70, 73}, 78, 79, 89, 90, {93, 95}, {99, 101}, 119, {125, 127},
    {133, 143}, {157, 159}, {163, 191}, 197, 207, {232, 241}, 243, {253, 255}};
// Types with a table row per variant: the variant picks the row.
inline constexpr CodeSet kRowPerVariant{67, 75};

// --- Output channel lists and names of the card editors ---

// Cards whose output lists end with the FM entry.
inline constexpr CodeSet kFmOutputTypes{81, 82, 84, 102, 128, {130, 132}, 162, {218, 221}};
// Cards that switch between a PAL (analogue) and a digital output column.
inline constexpr CodeSet kPalOrDigitalOutputColumn{109, 160, 161};
// Cards that switch channel B's output name between PAL and digital.
inline constexpr CodeSet kPalModeOutputNameB{160, 161};
// Cards whose output is always named "frei".
inline constexpr CodeSet kOutputAlwaysFree{114};
// Transmodulators to PAL: outputs 3 and 4 keep the names of their packages.
inline constexpr CodeSet kOutputNamesArePackageNames{{198, 201}, 206};
// Cards whose digital outputs 3 and 4 are named after their tuning words.
inline constexpr CodeSet kDigitalOutputNameFromTuning{149, 150, 151, 192, 195};
// Cards that show a revision letter after their version.
inline constexpr CodeSet kRevisionLetterTypes{92, 98, 102, {104, 108}, {110, 113}, {120, 124}, {128, 132}, {144, 156},
    162, {192, 196}, {198, 206}, {208, 231}, 242, 245, 246, {248, 252}};

// --- Programme names taken from the satellite list after a card read ---

// Cards whose program names are never looked up in the satellite list.
inline constexpr CodeSet kNoProgramMatch{204, 205};
// Cards that are looked up only while their tuner is a satellite tuner.
inline constexpr CodeSet kMatchNeedsSatTuner{154, 155, 156, 196, 248, 250, 252};
// Cards whose SAT input is named by the selector of the stream input.
inline constexpr CodeSet kSatInputByStreamInputTypes{149, 150, 151, 192, 193, 194, 195};
// Analogue lookups of these cards must match the sound subcarrier too.
inline constexpr CodeSet kMatchComparesSoundCarrier{81};
// Cards that take no TS and network ids from the satellite list.
inline constexpr CodeSet kNoIdsFromMatch{{149, 153}, {192, 195}, 248};

// --- Level dialogs ---

// Cards that keep their levels in output records 0x45.
inline constexpr CodeSet kOutputRecordLevels{110, 111, {149, 156}, {192, 195}, {248, 250}};
// Of those, the cards with four level outputs.
inline constexpr CodeSet kFourLevelOutputs{{149, 151}, 192, 195};
// Of those, the cards with one level output.
inline constexpr CodeSet kOneLevelOutput{110, 111};
// The COFDM modulators keep their levels in records 0x4D.
inline constexpr CodeSet kCofdmLevels{251, 252};

// Tilt dialog: the four outputs are A1 to A4.
inline constexpr CodeSet kTiltOutputsA1ToA4{151};
// Tilt dialog: four outputs, A1, A2, B1 and B2.
inline constexpr CodeSet kTiltFourOutputs{{149, 151}};
// Tilt dialog: channels A and B on the first two outputs.
inline constexpr CodeSet kTiltChannelsAB{{152, 156}};

// FM level dialog: the cards with two programmes; the next set has four, all others eight.
inline constexpr CodeSet kTwoProgrammeLevels{130, 220};
// FM level dialog: the cards with four programmes.
inline constexpr CodeSet kFourProgrammeLevels{131, 162};

// Level steps of a tenth of a dB.
inline constexpr CodeSet kTenthDbSteps{110, 111, {149, 156}};
// Level steps of five tenths of a dB on the fine scale.
inline constexpr CodeSet kFiveTenthSteps{{192, 195}, {248, 252}};
// Levels reach down to -25 dB.
inline constexpr CodeSet kLevelDownTo25{{192, 195}, {248, 250}};
// Levels reach down to -30 dB.
inline constexpr CodeSet kLevelDownTo30{218, 219};
// Calibrated cards: levels up to +5 dB and HF offsets.
inline constexpr CodeSet kCalibratedLevel{91, 92, 211, 216, {224, 227}, 231};
// The calibrated types whose +5 dB range depends on the card's software.
inline constexpr CodeSet kPlusRangeBySoftware{211, 216, {224, 227}, 231};
// Cards with a second level list.
inline constexpr CodeSet kSecondLevelList{88, {149, 156}, 160, 161, {192, 195}, 218, 219, 228, 229, {248, 252}};
// Cards with four level lists.
inline constexpr CodeSet kFourLevelLists{{149, 151}, 192, 195};
// Cards whose lower group holds IF levels.
inline constexpr CodeSet kIfLevelRows{113, {120, 124}, {144, 148}, 208, 242, 245, 246};
// Twin cards calibrated per channel.
inline constexpr CodeSet kTwinCalibratedLevel{228, 229};
// Cards whose lower group has no T lists to fill.
inline constexpr CodeSet kNoTRows{113, {120, 124}, {144, 148}, 208, 242, 245, 246, {149, 156}, 192, 195, 218, 219};
// One level row, "Kanal:".
inline constexpr CodeSet kLevelRowSingleChannel{77, 108, 109};
// Two level rows for the channel pairs.
inline constexpr CodeSet kLevelRowsChannelPairs{88};
// Level rows for channel A and B, B at the second level block.
inline constexpr CodeSet kLevelRowsChannelsAB{160, 161, 218, 219, 193, 194, {248, 252}};
// Four level rows A1 to A4.
inline constexpr CodeSet kLevelRowsA1ToA4{151};
// Level rows for channel A and B on the first two outputs.
inline constexpr CodeSet kLevelRowsOutputsAB{{152, 156}};
// One level row for channel A.
inline constexpr CodeSet kLevelRowChannelA{98, 110, 111, 244, 247};
// One level row for channels A and B together, without a lower group.
inline constexpr CodeSet kLevelRowJointAB{209, 210, {212, 215}, 230};
// One level row for A and B with the two T rows below.
inline constexpr CodeSet kTLevelRows{87};
// Table cards write their levels as live tables; the others as a level block.
inline constexpr CodeSet kTableLevels{110, 111, {149, 156}, {192, 195}, {248, 252}};
// Live level tables sent per output.
inline constexpr CodeSet kEachOutputTables{110, 111, {149, 156}};
// Live level tables sent for the four outputs at once.
inline constexpr CodeSet kFourOutputTable{192, 195};
// Live level tables of the COFDM output records.
inline constexpr CodeSet kCofdmTable{251, 252};
// Cards whose record is written after their level block.
inline constexpr CodeSet kRecordAfterLevels{77, 87, 88, 109, 160, 161};

// --- Output channel text of a card row ---

// Cards without an output channel show no output text.
inline constexpr CodeSet kNoOutputChannelText{129, 196, 217, 222, 223};
// Cards without a channel B show no text for it.
inline constexpr CodeSet kNoChannelBText{{0, 79}, {96, 111}, 117, 118, 244, 247};
// Cards whose second output text is that of output 3.
inline constexpr CodeSet kChannelBTextIsOutput3{{149, 151}, 192, 195, {198, 201}, 206};
// A free output 3 shows the frequency of its tuning word.
inline constexpr CodeSet kFreeOutput3FromTuning{{149, 151}, 192, 195};
// A free output 3 shows the picture carrier of the third TC output.
inline constexpr CodeSet kFreeOutput3FromCarrier{{198, 201}, 206};
// A free channel B shows the picture carrier of the second TC output.
inline constexpr CodeSet kFreeChannelBFromCarrier{{202, 205}};
// Cards whose output text is "FM / " and their own frequency.
inline constexpr CodeSet kFmOutputChannelText{81, 82, 84, 102, 128, {130, 132}, 162, {218, 221}};
// Cards whose output text is looked up among the analogue labels.
inline constexpr CodeSet kAnalogueChannelText{{0, 95}, {104, 108}, {198, 206}, {209, 216}, {224, 231}};
// Cards whose output text is analogue while their PAL flag is set.
inline constexpr CodeSet kPalModeChannelText{109, 160, 161};

// --- Sound norm dialog ---

// Transmodulators: one group of sound carrier levels, none for channel B.
inline constexpr CodeSet kSoundNormTransmodulators{{198, 206}};
// Cards that only know A2 sound.
inline constexpr CodeSet kSoundNormA2Only{{228, 230}};

// --- Channel overview: the channel view ---

// Cards that add no entry to the channel view.
inline constexpr CodeSet kSkippedInChannelView{0, 1, 81, 82, 84, 162, 196, {128, 132}, {217, 223}};
// Cards below the twin families that still add a row for channel B.
inline constexpr CodeSet kChannelBRowBeforeTwins{80, 83, 91, 92, {85, 88}};
// Cards whose channel entry names its stream by the service name.
inline constexpr CodeSet kStreamFromServiceName{{104, 108}, {209, 216}, {224, 231}};
// Transmodulators: programme and stream names come from their TC outputs.
inline constexpr CodeSet kTwoWayTransmodulator{{198, 206}};
// Transmodulators whose programme name is chosen by the output's source.
inline constexpr CodeSet kFourWaySourceName{200, 201};
// Cards whose channel entries list the programmes they carry.
inline constexpr CodeSet kChannelWithContent{96, 97, 98, 103, 120, 121, 123, 124, 242, {110, 118}, {149, 153},
    {192, 195}, {244, 252}};
// Outputs 3 and 4 are TC outputs.
inline constexpr CodeSet kTcOutputs34{{198, 201}, 206};
// Outputs 3 and 4 are tuned outputs.
inline constexpr CodeSet kTuningOutputs34{{149, 151}, 192, 195};
// The channel entry is named "AV QAM (TP AV)".
inline constexpr CodeSet kAvQamProgramName{110};
// The channel entry is named "AV COFDM (TP AV)".
inline constexpr CodeSet kAvCofdmProgramName{111};
// Cards with a second programme on each channel: both views list it.
inline constexpr CodeSet kSecondProgramPerChannel{88};

// --- Channel overview: the frequency view ---

// FM cards listed programme by programme.
inline constexpr CodeSet kFmMultiProgram{128, 130, 131, 132, 162, 220, 221};
// Of those, the cards with two programmes; the next set has four, all others eight.
inline constexpr CodeSet kTwoFmProgramsInOverview{130, 220};
// Of those, the cards with four programmes.
inline constexpr CodeSet kFourFmProgramsInOverview{131, 162};
// Cards that add no entry to the frequency view.
inline constexpr CodeSet kSkippedInFrequencyView{0, 1, 129, 196, 217, 222, 223};
// Cards whose channel B adds no entry to the frequency view.
inline constexpr CodeSet kNoChannelBInFrequencyView{{0, 79}, 86, 89, 90, {93, 111}};
// Cards whose frequency shows as FM text.
inline constexpr CodeSet kFmFrequencyText{81, 82, 84, 102, 218, 219};
// Cards whose frequency entries count as analogue.
inline constexpr CodeSet kAnalogueInFrequencyView{{0, 96}, {104, 108}, {198, 206}, {209, 216}, {224, 231}};
// Channel A is named by its service in the frequency view.
inline constexpr CodeSet kServiceNameA{102, {104, 108}, {209, 216}, 218, 219, {224, 231}};
// Channel B is named by its service in the frequency view.
inline constexpr CodeSet kServiceNameB{{209, 216}, 218, 219, {224, 231}};

// --- Output channel lists and checks of the planning window ---

// Cards whose channel B output list can be chosen.
inline constexpr CodeSet kOutputBEnabledTypes{88, 149, 150, 160, 161, {192, 195}, {198, 206}, 228, 229, {248, 252}};
// Cards without an output channel: the channel A list stays empty and disabled.
inline constexpr CodeSet kNoOutputChannelTypes{129, 196, 217, 222, 223};
// A special card: its channel A list is shown disabled.
inline constexpr CodeSet kOutputListDisabled{1};
// Cards that offer the raster rows 53 to 101.
inline constexpr CodeSet kOutputRows53To101{65, 69};
// Cards that offer the raster rows 8 to 34.
inline constexpr CodeSet kOutputRows8To34{66, 74};
// Variant '6' offers the raster rows 53 to 72, the other variants the rows from 73 on.
inline constexpr CodeSet kOutputRowsByVariant6{67};
// Cards that offer the raster rows 10 to 37.
inline constexpr CodeSet kOutputRows10To37{64, 68};
// The variant chooses the raster rows the card offers.
inline constexpr CodeSet kOutputRowsByVariant{75};
// Cards that offer every analogue raster row.
inline constexpr CodeSet kFullAnalogTypes{76, 77, {104, 109}};
// Cards that offer the digital raster rows 31 to 49.
inline constexpr CodeSet kDigitalOutputRows31To49{96};
// Cards that offer every digital raster row on channel A.
inline constexpr CodeSet kFullDigitalTypes{97, 98, 103, 110, 111, 117, 118, 151, 244, 247};
// Cards whose channel A list holds only the closing entry.
inline constexpr CodeSet kClosingEntryOnlyA{102};
// Twins that offer every analogue raster row on channels A and B.
inline constexpr CodeSet kTwinAnalogTypes{80, 83, 85, 87, 88, 91, 92, 160, 161, {198, 206}, {209, 216}, {224, 231}};
// Twins that offer every digital raster row on channels A and B.
inline constexpr CodeSet kTwinDigitalTypes{112, 113, 115, 116, {120, 124}, {144, 150}, {152, 156}, {192, 195}, 208,
    242, 245, 246, {248, 252}};
// Cards whose lists hold only the closing entry, channel A disabled.
inline constexpr CodeSet kClosingEntryOnlyTypes{81, 82, 84, 114, 128, {130, 132}, 162, {218, 221}};
// FM cards: the lists show their stored FM texts instead of a proposal.
inline constexpr CodeSet kFmOutputChannelTypes{81, 82, 84, 102, 128, {130, 132}, 162, {218, 221}};
// Of those, the cards whose channel B list stays empty.
inline constexpr CodeSet kFmWithoutChannelB{102};
// Cards for which a free channel B is proposed as well.
inline constexpr CodeSet kTwoChannelProposalTypes{149, 150, 192, 195, {198, 206}, 228, 229, {249, 252}};
// A proposal for these also takes the next channel.
inline constexpr CodeSet kProposalTakesNextTypes{149, 150, 192, 195, {198, 201}, 206};
// Cards whose outputs lie on the channel and the three above it.
inline constexpr CodeSet kOutputsOnNextThreeChannels{151};
// Cards that are not adjacent-channel capable: they block the raster row below their own.
inline constexpr CodeSet kBlocksRowBelow{64, 65, 68, 69};
// The same for the variants '1' to '4'.
inline constexpr CodeSet kBlocksRowBelowInVariants1To4{75};
// Cards whose second programme of a channel lies on the row above it.
inline constexpr CodeSet kSecondProgramOnNextChannel{88};
// Cards whose channel B takes the row above channel A, when the lists are refilled.
inline constexpr CodeSet kRefillChannelAboveTypes{80, 83, 85, 87, 88, 91, 92, 112, 113, 115, 116, {120, 124},
    {144, 150}, {152, 156}, 192, 195, {208, 216}, {224, 231}, 242, 245, 246};
// The same while channel B is on, when a chosen channel is checked.
inline constexpr CodeSet kCheckChannelAboveTypes{80, 83, 85, 87, 91, 92, 112, 113, 115, 116, 118, {120, 124},
    {144, 156}, 192, 195, {208, 216}, {224, 227}, 230, 231, 242, {244, 247}};
// Cards with a channel B of their own, taken when the lists are refilled.
inline constexpr CodeSet kRefillIndependentBTypes{160, 161, 193, 194, {202, 205}, 228, 229, {248, 252}};
// The same, when a chosen channel is checked.
inline constexpr CodeSet kCheckIndependentBTypes{160, 161, 193, 194, 228, 229, {248, 252}};
// Cards whose second list chooses output 3; output 4 lies on the row above.
inline constexpr CodeSet kOutput3LabelTypes{149, 150, 192, 195, {198, 201}, 206};
// Cards whose channels are neither checked nor count as taken in the check.
inline constexpr CodeSet kNotCheckedTypes{81, 82, 84, 86, 102, {128, 132}, 162, 196, {217, 223}};
// The check finds these by their analogue label, all others by the second (digital) one.
inline constexpr CodeSet kCheckAnalogLabelTypes{{0, 95}, {104, 108}, {209, 216}, {224, 231}};
// Channel B shows "siehe Details" while the card's flags say it is set there.
inline constexpr CodeSet kChannelBSeeDetails{{209, 216}, {224, 231}};
// The stored channel B text does not replace the closing entry of its list.
inline constexpr CodeSet kKeepsLastChannelBEntry{151};
// Choosing channel A offers the next list entry for channel B.
inline constexpr CodeSet kOffersChannelBTypes{80, 83, 85, 87, 88, 91, 92, {112, 255}};
// Cards whose channel B is chosen on its own, never taken from channel A.
inline constexpr CodeSet kKeepsOwnChannelBTypes{160, 161, 193, 194, 228, 229, {248, 252}};
// Twins whose channel A is checked without the row above.
inline constexpr CodeSet kNoNextChannelCheckTypes{117, 118, 160, 161, 193, 194, 228, 229, 244, {247, 252}};
// Cards below the twin families whose channel A is checked with the row above.
inline constexpr CodeSet kNextChannelCheckLowTypes{80, 83, 85, 87, 88, 91, 92};
// Cards for which the user is not asked to choose an output channel.
inline constexpr CodeSet kNoAskForChannelTypes{0, 1, 86, 88, 129, 196, 217, 222, 223};

// --- Programme and output channel choices of the planning window ---

// Cards whose programme choice is taken without any check or lookup.
inline constexpr CodeSet kNoProgramCheckTypes{74, 76, 77, 91, 92, 105, 106, {109, 111}, 122, 128, 132, {144, 148},
    160, 161, 208, {212, 216}, 218, 220, {222, 225}, 227, 229, 231};
// Cards whose programme choice is looked up only while the tuner is a satellite tuner.
inline constexpr CodeSet kProgramCheckNeedsSatTuner{196, 248, 250, 252};
// Cards whose programmes are neither checked for nor found as duplicates.
inline constexpr CodeSet kNoDuplicateCheckTypes{104, 107, 108, {128, 132}, 162, 196, {198, 203}, 206, {209, 211},
    {216, 223}, 226, {228, 230}};
// Cards whose name B is no duplicate: a choice on it is not checked and switches channel B off.
inline constexpr CodeSet kSingleOutputBTypes{117, 118, 244, 247};
// Cards below the twin families whose channels share the switchable X/Y input.
inline constexpr CodeSet kXyConflictLowTypes{80, 81, 85, 87};
// The single analogue cards: channel A's sound mode sets bit 3.
inline constexpr CodeSet kSoundModeBit3OnChannelA{{0, 79}};
// Radio twins: their own sound mode codes and the flag for the A sound mode.
inline constexpr CodeSet kRadioTwinSoundMode{81, 82};
// Cards that take a database symbol rate cut to 10 kS/s, not rounded.
inline constexpr CodeSet kSymbolRateCutTypes{102, 104, 107, 108, {128, 132}, 162, {209, 211}, 216, 217, {219, 221},
    226, {228, 230}};
// Cards that keep the fifth digit of the symbol rate in a byte of its own.
inline constexpr CodeSet kFifthDigitTypes{102, 104, 107, 108, {129, 132}, 162, {209, 211}, 216, 217, {219, 221}, 226,
    {228, 230}};
// Of those, the cards that keep it in channel B's symbol rate.
inline constexpr CodeSet kFifthDigitInRateBTypes{102, 104, 107, 108};
// Channel A's input mode is the DVB-S2 flag.
inline constexpr CodeSet kS2FlagModeTypes{98, 129, 242, {244, 247}};
// Channel B's input mode is the DVB-S2 flag.
inline constexpr CodeSet kS2FlagModeBTypes{129, 242, {244, 247}};
// The DVB standard goes to the input word of the stream record instead.
inline constexpr CodeSet kInputWordModeTypes{196, 198, 199, 202, 203, {248, 252}};
// Channel A's choice sets the PAL defaults.
inline constexpr CodeSet kPalDefaultsATypes{102, 104, 107, 108, {209, 211}, 216, 218, 219, 226, 228, 230};
// Channel B's choice sets the PAL defaults.
inline constexpr CodeSet kPalDefaultsBTypes{{209, 216}, 218, 219, {224, 231}};
// Their third PAL parameter defaults to 0x12, all others' to 0x14.
inline constexpr CodeSet kPalThirdDefault12{218, 219};
// Channel A's choice sets no QAM defaults.
inline constexpr CodeSet kNoQamDefaultsATypes{{128, 132}, 162, {209, 211}, {216, 221}, 226, 228, 230};
// Channel B's choice sets no QAM defaults.
inline constexpr CodeSet kNoQamDefaultsBTypes{{128, 132}, 162, 196, {209, 211}, {216, 221}, 226, 228, 230};
// Their QAM symbol rate defaults to 7146 kS/s, all others' to 6900.
inline constexpr CodeSet kQamDefaultRate7146{114};
// Channel A's choice copies no programme names.
inline constexpr CodeSet kNoProgramNamesATypes{128, {130, 132}, 162, 193, 194, 220, 221, 248};
// Channel B's choice copies no programme names.
inline constexpr CodeSet kNoProgramNamesBTypes{{128, 132}, 162, 193, 194, 196, {209, 221}, {224, 231}, 248};
// FM cards: channel B's choice sets up their unnamed FM programmes.
inline constexpr CodeSet kFmProgramTypes{128, {130, 132}, 162, 220, 221};
// Cards whose output frequencies are not taken from the chosen raster row.
inline constexpr CodeSet kNoRasterOutputFrequency{114};
// Channel A's label is found among the analogue (vision) labels.
inline constexpr CodeSet kVisionColumnTypes{{0, 95}, {104, 108}, {198, 206}, {209, 216}, {224, 231}};
// The same while their PAL flag is set.
inline constexpr CodeSet kPalModeOutputColumn{109, 160, 161};
// Cards whose channel B is independent: choosing channel A ends there and never frees B.
inline constexpr CodeSet kOwnOutputTypes{160, 161, 193, 194, {202, 205}, 228, 229, {248, 252}};
// Choosing "frei" keeps the output frequencies of the card.
inline constexpr CodeSet kFreeKeepsFrequencies{88};
// Outputs 3 and 4 follow channel A; channel B is not chosen on its own.
inline constexpr CodeSet kOutputs34FollowChannelA{151};
// Cards below the twin families whose channel B follows channel A.
inline constexpr CodeSet kTwinLowTypes{80, 83, 85, 87, 88, 91, 92};
// Channel B lies on the channel after A.
inline constexpr CodeSet kNextChannelTypes{80, 83, 85, 87, 91, 92, {198, 206}, {209, 216}, {224, 231}};
// Of those, channel B stays on A's frequency while the card's flags say so.
inline constexpr CodeSet kPalTwinTypes{{209, 216}, {224, 231}};
// The channel after 294.2 MHz jumps the band gap to 303.2 MHz.
inline constexpr CodeSet kBandGapTypes{85, 87, {198, 206}, {209, 216}, {224, 231}};
// QAM twins: channel B lies 8 MHz above A.
inline constexpr CodeSet kQamTwinTypes{{112, 116}, {120, 124}, {144, 156}, {192, 195}, 208, 242, {245, 252}};
// Of those, the cards that keep the distance B had from A, up to 10 MHz:
// among them every card whose channel A chooses B's raster in its editor.
inline constexpr CodeSet kKeepsDistanceTypes{113, 114, {120, 124}, {144, 150}, {152, 156}, 192, 195, 208, 242, 245, 246};
// Of those, the cards whose channel B lies 0.2 MHz higher still where it
// keeps no distance of its own.
inline constexpr CodeSet kChannelBOffsetBy2{114};
// Of those, the cards whose empty channel B gets no QAM defaults from a choice on A.
inline constexpr CodeSet kNoQamDefaultsFromChannelA{122, 156};
// Cards without a channel B frequency.
inline constexpr CodeSet kSingleOutputTypes{117, 118, 244};
// Cards whose chosen channel B stays when channel A changes.
inline constexpr CodeSet kOwnChannelBNameTypes{193, 194, {248, 252}};
// Channel B's list chooses output 3, tuned by the stream record.
inline constexpr CodeSet kOutput3StreamTypes{149, 150, 192, 195};
// Channel B's list chooses output 3, a TC output.
inline constexpr CodeSet kOutput3TcTypes{{198, 201}, 206};
// Channel B's label is found among the analogue (vision) labels.
inline constexpr CodeSet kVisionColumnBTypes{{0, 95}, {104, 108}, {202, 205}, {209, 216}, {224, 231}};

// --- Status read of a unit ---

// Empty slots, special cards and external cards: the status read skips them.
inline constexpr CodeSet kNotReadByStatusRead{0, 1, 103};
// Cards whose identity and status the unit's status read fetches.
inline constexpr CodeSet kStatusReadTypes{{80, 88}, 91, 92, 98, {112, 255}};
// Of those, the cards whose four input tunings are read as well.
inline constexpr CodeSet kFourInputStatusTypes{{192, 195}};
// Cards whose status table follows.
inline constexpr CodeSet kStatusTableTypes{110, 111, {149, 156}, {192, 196}, {248, 252}};

// --- Status lamps of a planning row ---

// Channel lamps of the receivers, converters and QAM twins.
inline constexpr CodeSet kChannelLampTypes{76, 77, {80, 87}, 91, 92, {96, 98}, 102, {104, 109}, {112, 118},
    {120, 124}, 128, 129, 132, {144, 148}, {152, 156}, 160, 161, 196, {208, 219}, {221, 231}, 242, {244, 247}};
// Of those, the cards with a lamp for channel B.
inline constexpr CodeSet kChannelBLampTypes{{80, 87}, 91, 92, {112, 255}};
// Their channel B lamp never shows "off".
inline constexpr CodeSet kAlwaysOnChannelB{117, 118, 244, 247};
// FM cards: with every programme off the lamps show "off".
inline constexpr CodeSet kFmProgramLampTypes{128, 132, 221};
// Four lamps, one per programme of the two channels.
inline constexpr CodeSet kChannelPairLamps{88};
// Output lamps of the cards with output words in their stream record.
inline constexpr CodeSet kOutputLampTypes{110, 111, {149, 151}, {192, 195}, {198, 206}, {248, 252}};
// Of those, the cards with one output lamp only.
inline constexpr CodeSet kOneOutputLamp{110, 111};
// Of those, the cards with four output lamps.
inline constexpr CodeSet kFourOutputLampTypes{{149, 151}, 192, 195, {198, 201}, 206};
// Of those, the cards whose lamps 3 and 4 show faults of inputs 3 and 4.
inline constexpr CodeSet kInputFaultLampTypes{193, 194, 248};
// Of those, the cards whose own input errors light the lamp too.
inline constexpr CodeSet kRouterErrorLamp{248};
// Cards whose first output word gets back its stored on flag after the lamps.
inline constexpr CodeSet kRestoresOutputWordAfterLamps{110, 111};
// Programme lamps of the multi-programme FM cards.
inline constexpr CodeSet kProgramLampTypes{130, 131, 162, 220};
// Of those, the cards with two programme lamps; the others have four.
inline constexpr CodeSet kTwoProgramLamps{130, 220};
// Of those, the cards whose lamps 3 and 4 read the extra status bits.
inline constexpr CodeSet kProgramLamps34FromExtraStatus{131};

// --- Card type and programme lists of a planning row ---

// A new card of these types starts with the PAL defaults.
inline constexpr CodeSet kPalDefaultTypes{105, 106};
// Old types whose channel-B programme names survive a change to a type below the twin families.
inline constexpr CodeSet kKeepsProgramNamesB{{0, 96}, 102, {104, 108}, {128, 132}, 162, 196, {209, 231}};
// A new card of these types starts with the QAM output defaults.
inline constexpr CodeSet kToQamTypes{{112, 126}, {144, 148}, 208, {240, 254}};
// Of those, the types whose default is 64-QAM with the code 0x33; the
// service filters 249 and 250 keep 64-QAM as their editor stores it, 0x30.
inline constexpr CodeSet kQam64DefaultTypes{113, {120, 123}, {144, 148}, {208, 248}, {251, 255}};
// The one-channel DVB-to-QAM cards: a new card starts with the QAM output
// defaults on its one output, so that OK takes it with nothing typed (its
// editor refuses an output symbol rate of 0).
inline constexpr CodeSet kToQamOneOutputTypes{96, 97, 103};
// An empty slot or a special card: both programme lists stay empty.
inline constexpr CodeSet kNoProgramChoice{0, 1};
// Cards with one programme chosen from the list; channel B stays empty.
inline constexpr CodeSet kSingleProgramTypes{{2, 73}, 78, 79, 89, 90, {93, 104}, 107, 108, 119, {125, 127},
    {133, 143}, {157, 159}, {163, 191}, 197, 207, {232, 241}, 243, {253, 255}};
// Of those, the cards that clear only the short name B, not the rest of channel B's half of the record.
inline constexpr CodeSet kShortChannelBTypes{102, 104, 107, 108};
// Cards whose programme lists show the stored name only.
inline constexpr CodeSet kFixedNameTypes{74, 76, 77, 105, 106, {109, 111}, 122, 128, 132, {144, 148}, {154, 156}, 160,
    161, 204, 205, 208, {212, 216}, 218, 220, {222, 225}, 227, 229, 231};
// The same for these.
inline constexpr CodeSet kNameOnlyTypes{75, {82, 84}, 86, 91, 92};
// Of those, the cards that show the stored name B as well.
inline constexpr CodeSet kFixedNameBTypes{122, 128, 132, {144, 148}, {154, 156}, 160, 161, 204, 205, 208, {212, 216},
    218, 220, {222, 225}, 227, 229, 231};
// The same for these.
inline constexpr CodeSet kNameOnlyWithBTypes{{82, 84}, 86, 91, 92};
// Of those, the cards whose two lists are disabled.
inline constexpr CodeSet kFixedNamesLockedTypes{122, {144, 148}, {154, 156}, 208};
// Of those, the cards whose status is cleared as well.
inline constexpr CodeSet kFixedNameClearsStatus{74, 75};
// Each list shows the joined names of a channel's two programmes.
inline constexpr CodeSet kChannelPairNames{88};
// The lists show the joined names of outputs 1 and 2, and of outputs 3 and 4.
inline constexpr CodeSet kFourOutputLabelTypes{{149, 151}, {192, 195}, 200, 201};
// The lists show the joined names of programmes 1 and 2, and of 3 and 4.
inline constexpr CodeSet kFourProgrammeNames{162};
// Cards with a tuner choice: a cable, terrestrial or ASI input has a fixed name,
// only a satellite tuner offers the programme list.
inline constexpr CodeSet kRowTunerChoice{196, {248, 252}};
// Cards whose list B stays empty while channel B takes over channel A's programme.
inline constexpr CodeSet kTakeoverTypes{{209, 215}, 218, 219, {224, 231}};
// Cards offered the DVB-S programmes of the list.
inline constexpr CodeSet kDvbSOnlyTypes{96, 97, 102, 104, 107, 108, {112, 118}, 120, 121, 123, 124, 130, 131,
    {209, 211}, 217, 219, 221, 226, 228, 230};
// Cards offered the DVB-S and DVB-S2 programmes of the list.
inline constexpr CodeSet kDvbSAndS2Types{98, 103, 129, 152, 153, 242, {244, 247}};
// Cards offered every digital programme in both lists.
inline constexpr CodeSet kDvbBothCombosTypes{198, 199, 202, 203, 206};
// Analogue cards whose list B offers the analogue programmes too.
inline constexpr CodeSet kAnalogTwinTypes{{80, 82}, 85, 87};
// Cards whose lists show joined names: the rows never write them back.
inline constexpr CodeSet kJoinedLabelTypes{88, {149, 151}, 162, {192, 195}, 200, 201};
// Cards that copy the programme names of their list entries.
inline constexpr CodeSet kCopiesProgramNames{{96, 191}, {196, 247}, {253, 255}};
// Of those, the cards that copy none for channel A.
inline constexpr CodeSet kNoCopiedProgramNamesA{128, {130, 132}, 162, 220, 221};
// Of those, the cards that copy none for channel B.
inline constexpr CodeSet kNoCopiedProgramNamesB{{96, 111}, {128, 132}, 162, 196, {209, 231}};

// --- Card-type change of a planning row ---

// A new card of these types starts with outputs 3 and 4 switched on.
inline constexpr CodeSet kOutputs34OnAtChange{149, 150, 151, 192, 195, 198, 199, 200, 201, 206};

// These types keep four FM programmes whose audio level a new card holds at
// 0 dB: the level lists hold codes 22 to 58 only, so a new record's 0 would
// show no level and be programmed as none.
inline constexpr CodeSet kFourFmProgrammeLevels{162};

}  // namespace cardtypes::system
