#pragma once
// Card-type rules of the store and the project file: which sections, fields and defaults a card type has, channel exports, the card-type table's own flags (model).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include <array>

#include "model/CodeSet.h"

namespace cardtypes::store {

// --- the slot ------------------------------------------------------------------------

// Code 0 stands for a slot without a card (or one whose type is not known yet):
// nothing to export, list, keep, read or show. Every library's rules use this
// one set.
inline constexpr CodeSet kNoCardInSlot{0};

// --- card-type table and its choices -------------------------------------------------

// These codes have two rows told apart by a variant digit.
inline constexpr CodeSet kHasVariantRows{67, 75};
// The record byte that reports a card's status holds these types' variant
// digit instead: they report no status there.
inline constexpr CodeSet kVariantDigitInStatusByte{67, 75};
// Codes that may match a row of the table at all; 149 is among them though no row has it.
inline constexpr CodeSet kMayMatchTableRow{1,          {64, 69},   {74, 77},   {80, 88},   91,         92,
                                           {96, 98},   {102, 118}, {120, 124}, {128, 132}, {144, 156}, {160, 162},
                                           {192, 196}, {198, 206}, {208, 231}, 242,        {244, 252}};
// Without a saved list of offered types every type is offered but these oldest ones.
inline constexpr CodeSet kNotOfferedByDefault{64, 65};
// Groups of the card-type choice dialogs: cards for analogue input signals,
inline constexpr CodeSet kChoiceGroupAnalogueInput{1, {66, 77}, {80, 88}, 110, 111};
// cards with an ASI input,
inline constexpr CodeSet kChoiceGroupAsiInput{{149, 156}, {192, 206}};
// cards with an ASI output; every other card stands among the digital inputs.
inline constexpr CodeSet kChoiceGroupAsiOutput{{248, 252}};
// Bound to a box of the card-type choice that stays hidden.
inline constexpr CodeSet kHiddenInCardTypeChoice{206};
// A planned card of these codes keeps only the row of its own variant offered.
inline constexpr CodeSet kPlannedByVariant{67};

// --- stream record and project file --------------------------------------------------

// StreamCardTypes: cards that own a stream record and its project-file sections.
inline constexpr CodeSet kOwnsStreamRecord{110, 111, {149, 156}, {192, 196}, {198, 206}, {248, 252}};
// Cards whose CAM information is saved as a section of its own.
inline constexpr CodeSet kHasCamInfoSection{196, {249, 252}};
// Cards whose XML text is saved as a section of its own.
inline constexpr CodeSet kHasXmlSection{{198, 206}};
// Cards whose operating parameters are read from the card after a project
// was loaded without them.
inline constexpr CodeSet kReadsParametersAfterLoad{87,         88,         98,         108,        113,
                                                   {120, 123}, 128,        {130, 132}, {144, 148}, {208, 216},
                                                   {218, 221}, {224, 231}, 242,        {244, 247}};

// What the reset of a stream record keeps for a new card: the tuner codes,
inline constexpr CodeSet kResetKeepsTunerCodes{154, 155, 196, {249, 252}};
// the option words of inputs 3 and 4,
inline constexpr CodeSet kResetKeepsInputOptionWords34{{149, 151}, 192, 195};
// the stream-id flags of outputs 1 and 2 (196 offers the hand-set ids of
// both transport streams in its editor and sends them with that flag),
inline constexpr CodeSet kResetKeepsOutputIdFlags12{192, 195, 196, {249, 252}};
// the stream-id flags of outputs 3 and 4,
inline constexpr CodeSet kResetKeepsOutputIdFlags34{192, 195};
// the kept bits of the stream options,
inline constexpr CodeSet kResetKeepsStreamOptionBits{196, {249, 252}};
// and the flags of outputs 3 and 4.
inline constexpr CodeSet kResetKeepsOutputFlags34{{149, 151}, 192, 195, 196};

// --- output-channel table ------------------------------------------------------------

// Cards with a QAM or COFDM output of their own enter the output-channel table.
inline constexpr CodeSet kInOutputChannelTable{{96, 98},   103,        110, {112, 115}, 118, {120, 123},
                                               {144, 156}, {192, 195}, 208, 242,        {244, 252}};
// Their outputs 3 and 4 enter it too (service filters with two additional outputs).
inline constexpr CodeSet kTableHasOutputs34{{149, 151}, 192, 195};
// The output's TS-ID and ON-ID always come from the stream record,
inline constexpr CodeSet kOutputIdsAlwaysFromStream{193, 194, 248};
// or from there once they are flagged in it.
inline constexpr CodeSet kOutputIdsFromStreamWhenFlagged{192, 195, {249, 252}};
// COFDM cards keep their modulation as a whole byte of bit fields.
inline constexpr CodeSet kKeepsWholeModulationByte{251, 252};
// This card's frequencies in 0.1 MHz ending in 2 or 7 stand for a quarter MHz more.
inline constexpr CodeSet kFrequencyQuarterMhzAbove{114};
// Fixed cable tuners: their packages get a default name,
inline constexpr CodeSet kNamesTransponderByDefault{122, {144, 148}, {154, 156}, 208};
// and the service filters' too while their first input is a cable/terrestrial tuner.
inline constexpr CodeSet kNamesTransponderWithCableTuner{196, {249, 252}};

// --- label data and channel lists ----------------------------------------------------

// Labels give these cards' output frequency in the FM form.
inline constexpr CodeSet kLabelShowsFmFrequency{{81, 82}, 84, 102, 128, {130, 132}, 162, {218, 221}};
// Labels name "ASI" as the output of these cards.
inline constexpr CodeSet kLabelShowsAsiOutput{129, 196, 217, {222, 223}};
// Channel B of these cards has no output channel of its own to label.
inline constexpr CodeSet kLabelHasNoChannelBOutput{{117, 118}, 244, 247};
// Labels name the service of these cards rather than the channel's name.
inline constexpr CodeSet kLabelNamesService{102,        {104, 108}, 128,        {130, 132},
                                            162,        {209, 216}, {218, 221}, {224, 231}};
// These cards have no channel B to label.
inline constexpr CodeSet kLabelHasNoChannelB{{0, 79}, {89, 90}, {93, 111}};
// The channel lists count channel A of these cards as analogue,
inline constexpr CodeSet kListsChannelAAsAnalogue{{0, 95}, {104, 108}, {198, 206}, {209, 216}, {224, 231}};
// and channel B of these.
inline constexpr CodeSet kListsChannelBAsAnalogue{{0, 95}, {198, 206}, {209, 216}, {224, 231}};
// The channel list and the add-on transfer take channel B of these cards.
// One set for both: the two exports describe the same plant and must not
// disagree about which outputs are in use (the router and the service
// filters from 248 on have a channel B of their own).
inline constexpr CodeSet kChannelExportsHaveChannelB{80, 83, 85, {87, 88}, {91, 92}, {112, 255}};
// Each channel of these cards has a second analogue output.
inline constexpr CodeSet kListsSecondOutputPerChannel{88};
// Transmodulators to PAL: outputs 3 and 4 are listed from their TC output table.
inline constexpr CodeSet kListsTcOutputs34{{198, 201}, 206};
// Service filters with four outputs: the channel list takes outputs 3 and 4.
inline constexpr CodeSet kListsStreamOutputs34{{149, 151}, 192, 195};

// --- service filters of the head end -------------------------------------------------

// QAM cards with transport-stream processing: their own service-id list.
inline constexpr CodeSet kCollectsServiceIdList{118, 244, 247};
// Router and service-filter cards: their service-filter blocks,
inline constexpr CodeSet kCollectsServiceFilterBlocks{{192, 195}, 248, 249, 250};
// on all four outputs for these, on outputs A and B for the others.
inline constexpr CodeSet kFiltersFourOutputs{192, 195};

// --- values of a card ----------------------------------------------------------------

// The channel-spacing code is also stored with the output modulation.
inline constexpr CodeSet kSpacingAlsoInModulation{{149, 156}, 192, 195};
// Cards whose firmware needs an update below software 0x35, in the order
// the hint lists them (a list, not a set, for that order).
inline constexpr std::array<int, 6> kNeedsFirmwareUpdate{98, 113, 120, 245, 146, 208};

}  // namespace cardtypes::store
