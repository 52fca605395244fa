#pragma once
// Card-type rules of the printed and exported lists and reports (shell).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"
#include "model/typerules/Store.h"

namespace cardtypes::reports {

using cardtypes::store::kNoCardInSlot;  // the one "no card" rule, see Store.h

// --- Analogue channel table ---
// An empty slot and the special card without settings add no analogue channel.
inline constexpr CodeSet kNotInAnalogueTable{0, 1};
// Channel A is an analogue TV output.
inline constexpr CodeSet kAnalogueChannelA{{2, 95}, {104, 108}, {198, 206}, {209, 216}, {224, 231}};
// Channel A is an analogue TV output while the channel's option bit is set.
inline constexpr CodeSet kAnalogueChannelAWithOption{109, 160, 161};
// Channel B is an analogue TV output.
inline constexpr CodeSet kAnalogueChannelB{80, 83, 85, 87, 88, 91, 92, {198, 206}, {209, 216}, {224, 231}};
// Channel B is an analogue TV output while the channel's option bit is set.
inline constexpr CodeSet kAnalogueChannelBWithOption{160, 161};
// Each channel has a second analogue output, listed under its first program name.
inline constexpr CodeSet kAnalogueSecondOutputs{88};
// Channel A is listed under the name of the received service.
inline constexpr CodeSet kAnalogueServiceNameA{{104, 108}, {209, 216}, {224, 231}};
// Channel B is listed under the name of the received service.
inline constexpr CodeSet kAnalogueServiceNameB{{209, 216}, {224, 231}};
// Channels A and B are listed under the names of the transcoder outputs.
inline constexpr CodeSet kAnalogueTranscoderNames{{198, 206}};
// Outputs C and D are analogue TV outputs of their own.
inline constexpr CodeSet kAnalogueOutputsCD{198, 199, 200, 201, 206};

// --- Digital channel table ---
// The card's channels carry digital services.
inline constexpr CodeSet kDigitalChannels{96, 97, 98, 103, {110, 115}, 117, 118, {120, 123}, {144, 156},
                                          160, 161, {192, 196}, 208, 242, {244, 252}};
// The card's channel carries digital services while the channel's option bit is clear.
inline constexpr CodeSet kDigitalChannelsWithoutOption{109};
// A channel lists its first program name only.
inline constexpr CodeSet kDigitalFirstNameOnly{122, 160, 161};
// A channel lists no program names, only its own name.
inline constexpr CodeSet kDigitalWithoutProgramNames{122};
// A channel lists no program names while the channel's option bit is set.
inline constexpr CodeSet kDigitalWithoutProgramNamesWithOption{160, 161};
// A channel without program names gets no "Keine Senderinfo!" line.
inline constexpr CodeSet kDigitalWithoutInfoNote{122, {144, 148}, {154, 156}, 160, 161, 208};
// Outputs C and D carry digital services of their own.
inline constexpr CodeSet kDigitalOutputsCD{149, 150, 151, 192, 195};

// --- Radio table ---
// The card's FM programs are listed one by one.
inline constexpr CodeSet kRadioFmPrograms{128, 130, 131, 132, 162, 220, 221};
// The card has two FM programs (the others of the list eight, unless four).
inline constexpr CodeSet kRadioTwoFmPrograms{130, 220};
// The card has four FM programs.
inline constexpr CodeSet kRadioFourFmPrograms{131, 162};
// The card's channels are FM outputs.
inline constexpr CodeSet kRadioChannels{81, 82, 84, 218, 219, 102};
// Channel A is listed under the name of the received service.
inline constexpr CodeSet kRadioServiceNameA{102, 218, 219};
// Channel B is listed under the name of the received service.
inline constexpr CodeSet kRadioServiceNameB{218, 219};
// The card has no channel B to list.
inline constexpr CodeSet kRadioWithoutChannelB{102};

// --- CAM services ---
// The card decrypts services with CAM modules and reports them.
inline constexpr CodeSet kCamServices{196, {249, 252}};

// --- System configuration: rows of the card table ---
// Channel B gets a row of its own (as every twin family does).
inline constexpr CodeSet kConfigChannelBRow{{80, 88}, 91, 92};
// The card takes four rows instead of two.
inline constexpr CodeSet kConfigFourRows{88, 131, 149, 150, 151, 162, {192, 195}, {198, 201}, 206};
// Rows of channels A and B add the received service names, in small print.
inline constexpr CodeSet kConfigServiceNames{129, {209, 219}, {222, 231}};
// Row B names channel A while channel B's option bit is set.
inline constexpr CodeSet kConfigRowBNamesChannelA{{209, 216}, {224, 231}};
// The rows name the transcoder outputs with their sources, in tiny print.
inline constexpr CodeSet kConfigTranscoderNames{{198, 206}};
// Outputs C and D of the transcoder name their input as well.
inline constexpr CodeSet kConfigTranscoderOutputInputs{200, 201};
// Rows A and B add the first two FM program names.
inline constexpr CodeSet kConfigFmProgramNames{128, 130, 131, 132, 220, 221};
// Rows C and D add FM program names three and four.
inline constexpr CodeSet kConfigMoreFmProgramNames{131};
// The four rows are the four FM program names.
inline constexpr CodeSet kConfigFmProgramRows{162};
// Row B names the stream's service.
inline constexpr CodeSet kConfigStreamServiceName{102, {104, 108}};
// Each channel has a second output: rows A2, B and B2 list them.
inline constexpr CodeSet kConfigSecondOutputs{88};
// Rows C and D name outputs C and D with their inputs.
inline constexpr CodeSet kConfigOutputNamesCD{{149, 151}, {192, 195}};

// --- System configuration: input designation of a row ---
// The input is "AV".
inline constexpr CodeSet kDesignatedAv{83, 88, 91, 92};
// Channel A's input is "AV".
inline constexpr CodeSet kDesignatedAvOnA{110, 111};
// The input is "ASI".
inline constexpr CodeSet kDesignatedAsi{122, 128, 156, 216, 220};
// The input is "DVB-T".
inline constexpr CodeSet kDesignatedDvbT{105, 144, 145, 208, 212, 223, 224, 227};
// The input is "DVB-C".
inline constexpr CodeSet kDesignatedDvbC{106, 146, 147, 148, 213, 215, 218, 222, 225, 231};
// The tuner byte tells DVB-T from DVB-C.
inline constexpr CodeSet kDesignatedByTuner{154, 155, 204, 205};
// The tuner byte, when set, tells ASI, DVB-T or DVB-C.
inline constexpr CodeSet kDesignatedByTunerWhenSet{196, {248, 252}};
// The input is a terrestrial one, numbered.
inline constexpr CodeSet kDesignatedTerrestrial{76, 77, 84, 160, 161};
// Channel A's input is a terrestrial one, numbered.
inline constexpr CodeSet kDesignatedTerrestrialOnA{109};
// The input is the unit's SAT input that feeds the output's selected input.
inline constexpr CodeSet kDesignatedByOutputInput{{149, 151}, {192, 195}, 200, 201};
// Row B reads "Kanal A" while channel B's option bit is set and channel A is named.
inline constexpr CodeSet kDesignatedChannelAOnB{{209, 216}, {224, 231}};

// --- System configuration: SAT-IF column ---
// An analogue carrier with its 0.05 MHz step.
inline constexpr CodeSet kSatIfCarrier{86, 160, 161};
// Channel A's input is an analogue carrier with its 0.05 MHz step.
inline constexpr CodeSet kSatIfCarrierOnA{74, 76, 77, 109};
// A frequency in MHz rather than a SAT-IF.
inline constexpr CodeSet kSatIfMhz{105, 106, {144, 148}, 154, 155, 204, 205, 208, {212, 215}, 218, {222, 225},
                                   227, 231};
// The tuner byte tells a SAT-IF, an ASI input or a frequency in MHz.
inline constexpr CodeSet kSatIfByTuner{196, {248, 252}};
// No SAT-IF: "----".
inline constexpr CodeSet kSatIfNone{82, 83, 88, 91, 92, 122, 128, 156, 216};
// No SAT-IF on channel A: "----".
inline constexpr CodeSet kSatIfNoneOnA{75, 110, 111};
// An FM input frequency.
inline constexpr CodeSet kSatIfFm{84, 162};
// Channel B's FM input frequency is kept with channel B's input frequency
// (the other FM cards keep it in the input symbol rate).
inline constexpr CodeSet kSatIfFmBWithChannelB{84};
// Outputs C and D show the tuning of their extra inputs.
inline constexpr CodeSet kSatIfExtraInputs{{149, 151}, 192, 195, 200, 201};
// Rows C and D show the FM input frequencies of programs three and four.
inline constexpr CodeSet kSatIfFmRowsCD{162};

// --- System configuration: HF column ---
// An FM output frequency.
inline constexpr CodeSet kHfFm{81, 82, 84, 102, 128, 130, 131, 132, 162, 218, 219, 220, 221};
// An ASI output.
inline constexpr CodeSet kHfAsi{129, 196, 217, 222, 223};
// A row is off when its FM program is switched off.
inline constexpr CodeSet kHfOffByFmProgram{162};
// Outputs C and D show their own tuning.
inline constexpr CodeSet kHfOutputTuningCD{{149, 151}, 192, 195};
// Outputs C and D show the transcoder outputs.
inline constexpr CodeSet kHfTranscoderCD{{198, 201}, 206};
// Rows C and D show FM programs three and four.
inline constexpr CodeSet kHfFmRowsCD{131, 162};

// --- System configuration: modulation column ---
// FM.
inline constexpr CodeSet kModulationFm{81, 82, 84, 102, 128, 130, 131, 132, 162, 218, 219, 220, 221};
// No modulation: "----".
inline constexpr CodeSet kModulationNone{129, 196, 217, 222, 223};
// COFDM: "DVB-T".
inline constexpr CodeSet kModulationDvbT{111, 251, 252};
// A QAM modulation read from the output's parameter byte; the other cards are "PAL".
// The twin QAM card with barker lists (117) puts out QAM as its MTP sibling 118 does.
inline constexpr CodeSet kModulationQam{96, 97, 98, 103, 110, {112, 115}, 117, 118, {120, 123}, {144, 156},
                                        {192, 195}, 208, 242, {244, 250}};

// --- Menu upgrade of the twin QAM cards ---
// The card the upgrade converts, and the card with PID filters it becomes.
inline constexpr uint8_t kTwinQamCard = 117;
inline constexpr uint8_t kTwinQamCardWithFilters = 118;

}  // namespace cardtypes::reports
