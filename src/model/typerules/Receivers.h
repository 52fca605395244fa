#pragma once
// Card-type rules of the receiver and modulator card editors (cards/receivers).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::receivers {

// --- Option page of the twin DVB-to-QAM transmodulators (CA descriptor, remaps) ---
// All four PID remap pairs are fixed by the card's firmware.
inline constexpr CodeSet kAllRemapsLocked{114, 115, 116, 124};
// Remap pairs 2 to 4 are fixed by the card's firmware.
inline constexpr CodeSet kLaterRemapsLocked{112, 114, 115, 116, 124};
// The card takes no CAT parameters, so the CA-descriptor group is hidden.
inline constexpr CodeSet kNoCatParameters{98, 112, 114, 120, 146, 208, 245};
// The CA-descriptor group is shown without "OP-ID Processing" or the CAT bit.
inline constexpr CodeSet kCatAlwaysShown{115, 116, 124};
// The CA-descriptor group carries the internet-service IDs and the PID filters are locked.
inline constexpr CodeSet kCatGroupForInternetService{116, 124};

// --- Options of the DVB-to-PAL cards ---
// Single-channel DVB-to-PAL cards: fewer test pictures, no crawl.
inline constexpr CodeSet kSinglePalOptions{{105, 108}};
// Radio cards whose options are only RDS and the audio PID.
inline constexpr CodeSet kRdsOnlyOptions{218, 219};
// Cards with a second audio PID.
inline constexpr CodeSet kSecondAudioPidOptions{211, 216, {224, 231}};
// Two-channel cards whose options title names the channel (the RDS-only
// cards name it too).
inline constexpr CodeSet kOptionsNameChannel{{209, 216}, {224, 231}};

// --- Twin DVB-to-QAM transmodulators ---
// Only channel A exists.
inline constexpr CodeSet kQamTwinOneChannel{98};
// The sheet has no option pages.
inline constexpr CodeSet kQamTwinNoOptionPages{113};
// The input is a satellite transponder.
inline constexpr CodeSet kQamTwinSatelliteInput{98, {112, 116}, 120, 121, 123, 124, 242, 245, 246};
// The satellite input has a search mode (auto, DVB-S, DVB-S2).
inline constexpr CodeSet kQamTwinSearchModeInput{98, 242, 245, 246};
// The input is an ASI stream.
inline constexpr CodeSet kQamTwinAsiInput{122};
// The input is a terrestrial channel.
inline constexpr CodeSet kQamTwinTerrestrialInput{144, 145, 208};
// The input is a cable channel.
inline constexpr CodeSet kQamTwinCableInput{146, 147, 148};
// The input stream has a name and editable TS and network IDs.
inline constexpr CodeSet kQamTwinNamedInputs{122, {144, 148}, 208};
// The option tables carry internet-service IDs and are not exchanged with the card.
inline constexpr CodeSet kQamTwinInternetService{116, 124};
// The card keeps its own list of PID remaps, read and written by table.
inline constexpr CodeSet kQamTwinOwnRemapList{121, 123};
// Channel A chooses the spacing of channel B's output.
inline constexpr CodeSet kQamTwinSpacingChoice{113, 114, {120, 124}, {144, 148}, 208, 242, 245, 246};
// Channel B follows channel A by the chosen spacing (the timer) and the
// spacing travels in channel A's modulation byte (the store).
inline constexpr CodeSet kQamTwinSpacingFollows{113, {120, 124}, {144, 148}, 208, 242, 245, 246};
// The output symbol rate may be adaptive (with the extended function).
inline constexpr CodeSet kQamTwinAdaptiveSymbolRate{113, 120, 121, 123, 124, {144, 148}, 208, 242, 245, 246};
// Channel A has a switchable output channel filter.
inline constexpr CodeSet kQamTwinOutputChannelFilter{121, 122, 144, 148, 242};
// The page shows no output levels.
inline constexpr CodeSet kQamTwinNoLevels{112, 114, 115, 116};
// Option pages: types whose remap pairs are stored.
inline constexpr CodeSet kQamTwinStoresRemaps{98, 112, {120, 123}, {144, 148}, 208, 242, 245, 246};
// Option pages: types whose CAT parameters are stored per channel.
inline constexpr CodeSet kQamTwinStoresCat{98, {121, 123}, 144, 145, 147, 148, 242, 246};
// Option page B shows channel B's own CAT parameters.
inline constexpr CodeSet kQamTwinOwnCatB{{121, 123}, 144, 145, 147, 148, 242, 246};
// One set of CAT parameters, edited on option page A.
inline constexpr CodeSet kQamTwinCatOfChannelA{115, 116, 124};
// The option pages show no remap values.
inline constexpr CodeSet kQamTwinNoRemapValues{114, 115, 116, 124};
// While channel A's output channel is "frei", channel B's output follows it by 8 MHz.
inline constexpr CodeSet kQamTwinFollowsBy8MHz{112, 115, 116};
// Only the first remap pair is stored.
inline constexpr CodeSet kQamTwinStoresOneRemapPair{112};
// Only the first remap pair is shown.
inline constexpr CodeSet kQamTwinShowsOneRemapPair{112};
// Channel A's output sits on the 0.25 MHz raster and channel B follows by
// the alternative spacings, as with the alternative output parameters.
inline constexpr CodeSet kQamTwinQuarterMegahertzRaster{114};
// The output symbol rates offered are the alternative presets.
inline constexpr CodeSet kQamTwinAlternativeSymbolRates{114};

// --- Single analogue receivers (one dialog) ---
// The input is a satellite transponder: the programme comes from the SAT list.
inline constexpr CodeSet kAnalogueSatelliteInput{0, {64, 69}};
// The input is a TV channel with its own frequency.
inline constexpr CodeSet kAnalogueInputChannel{74, 76, 77};
// The card reports a status byte shown on the dialog.
inline constexpr CodeSet kAnalogueReportsStatus{76, 77};
// The output channel can be switched off.
inline constexpr CodeSet kOutputSwitchable{66, 67, 74, 76, 77};
// The output channel can be switched off on variant '8'.
inline constexpr CodeSet kOutputSwitchableOnVariant8{75};
// Switching the output off needs firmware 2.20.
inline constexpr CodeSet kOutputOffNeedsVersion220{66, 67, 74};
// Switching the output off needs firmware 2.20 on variant '8'.
inline constexpr CodeSet kOutputOffNeedsVersion220OnVariant8{75};
// The card sends mono sound only.
inline constexpr CodeSet kMonoOnly{68, 69, 74, 76, 77};
// The card sends mono sound only on variants '1' and '2'.
inline constexpr CodeSet kMonoOnlyOnVariant1Or2{75};
// The output channel filter can be switched off.
inline constexpr CodeSet kAnalogueOutputFilterSwitch{77};
// Variant '2' never switches its output off.
inline constexpr CodeSet kOutputAlwaysOnOnVariant2{75};

// --- Twin radio cards (ADR, FM) ---
// Radio from a SAT-IF input in whole MHz: analogue or ADR, sound carriers,
// the programme name from the SAT list and an RDS name.
inline constexpr CodeSet kRadioFromSatIf{81};
// FM-to-FM converter: the input is an FM frequency and no sound settings are stored.
inline constexpr CodeSet kRadioFmInput{84};
// The sound settings (carriers, bandwidth, modulation) are not edited.
inline constexpr CodeSet kRadioNoSoundSettings{82, 84};
// Only the name, the output frequency and the switch are stored.
inline constexpr CodeSet kRadioNameAndFrequencyOnly{82};
// No programme to match in the SAT list.
inline constexpr CodeSet kRadioNoSatListMatch{82};

// --- Twin analogue receivers ---
// Both channels come from satellite transponders with sound carriers.
inline constexpr CodeSet kTwinSatelliteInput{80, 85, 87};
// Four outputs in two pairs of adjacent channels, packed into the record,
// the status bytes and the channel-name slots differently.
inline constexpr CodeSet kTwinFourOutputs{88};
// The new OIRT hardware may be fitted and is asked for and checked.
inline constexpr CodeSet kTwinOirtHardware{88};
// The audio mode list has no "Automatisch" entry.
inline constexpr CodeSet kTwinNoAutomaticAudio{88};
// The input is a TV channel with its own frequency.
inline constexpr CodeSet kTwinInputChannel{86};
// The output is not edited: no switch, no audio mode, no frequency.
inline constexpr CodeSet kTwinOutputNotEdited{86};
// One output channel filter, kept in channel A's flags, serves both channels.
inline constexpr CodeSet kTwinSharedOutputFilter{87};
// The output level can be set.
inline constexpr CodeSet kTwinOutputLevel{87, 88};

// --- Single DVB-to-QAM transmodulators ---
// Read and program are offered (the other type is planned only).
inline constexpr CodeSet kTransmodulatorReadable{96, 97};
// Older firmware keeps its version in the record instead of an identity
// block, and that version gates programming.
inline constexpr CodeSet kFirstGenerationTransmodulator{96};

// --- A/V encoder to QAM or COFDM ---
// The output is COFDM (bandwidth, guard interval, FEC) rather than QAM.
inline constexpr CodeSet kCofdmOutput{111};

// --- Single DVB-to-PAL and DVB-S radio cards ---
// The input is a satellite transponder.
inline constexpr CodeSet kSinglePalSatelliteInput{107, 108};
// The input is a terrestrial channel (bandwidth, mode, guard interval).
inline constexpr CodeSet kSinglePalTerrestrialInput{105};
// The input is a cable channel (symbol rate, modulation).
inline constexpr CodeSet kSinglePalCableInput{106};
// The RF channel filter can be switched off and the levels are shown.
inline constexpr CodeSet kSinglePalOutputFilter{108};
// The output is an FM radio channel with RDS, named "FM".
inline constexpr CodeSet kSingleDvbRadioOutput{102};

// --- Twin terrestrial converters ---
// A second channel B.
inline constexpr CodeSet kTerrestrialTwoChannels{160, 161};
// The output filter can be switched off.
inline constexpr CodeSet kTerrestrialOutputFilter{161};

// --- DVB to 8 x FM cards ---
// The inputs are ASI streams.
inline constexpr CodeSet kFmMultiAsiInput{128, 220};
// The inputs are cable channels.
inline constexpr CodeSet kFmMultiCableInput{132};
// Two programmes, no further output rows.
inline constexpr CodeSet kFmMultiTwoProgrammes{130, 220};
// Four programmes.
inline constexpr CodeSet kFmMultiFourProgrammes{131};

// --- Twin DVB-to-PAL cards ---
// Takeover and CI checks ignore the software version.
inline constexpr CodeSet kTwinPalIgnoresSoftwareVersion{{228, 230}};
// Channel B's output does not follow channel A's.
inline constexpr CodeSet kTwinPalOwnOutputB{228, 229};
// The satellite input has a search mode in place of the code rate.
inline constexpr CodeSet kTwinPalSearchModeInput{129};
// The sheet does not offer a channel search on opening.
inline constexpr CodeSet kTwinPalNoSearchPrompt{91, 92, 129, 216, 217, 222, 223};

}  // namespace cardtypes::receivers
