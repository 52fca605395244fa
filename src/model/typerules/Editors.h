#pragma once
// Card-type rules of what the shared card-editor parts do by type: status, signal quality, logbook, choice lists, conversions (cards/common).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::editors {

// --- Choice lists ---------------------------------------------------------------------------

// The input list offers "In1" to "In4" instead of the numbers 1 to 16.
inline constexpr CodeSet kInputsNamedIn1ToIn4{{149, 151}, {192, 195}, 200, 201};
// The input channel list shows the digital channel labels.
inline constexpr CodeSet kDigitalInputChannelLabels{105, 106, {212, 215}, 224, 225};
// The input channel labels follow the PAL switch of the channel flags (digital while it is off).
inline constexpr CodeSet kInputChannelLabelsByPalSwitch{109, 160, 161, 231};
// The modulation list offers only QPSK, 16 QAM and 64 QAM.
inline constexpr CodeSet kOnlyThreeModulations{111, 251, 252};
// The guard interval list has no "auto".
inline constexpr CodeSet kNoAutoGuardInterval{111, 251, 252};
// The bandwidth list has no "6 MHz".
inline constexpr CodeSet kNoSixMHzBandwidth{109, 160, 161};
// The audio mode list has no "Stereo".
inline constexpr CodeSet kNoStereoAudioMode{162};
// The audio mode list ends with "Auto".
inline constexpr CodeSet kAutoAudioMode{128, {130, 132}, 162, 220, 221};
// The audio mode list offers "Mono L", "Mono R" and "Auto-Mode".
inline constexpr CodeSet kMonoLeftRightAudioModes{218, 219};
// The audio mode list offers the two dual modes without "Auto-Mode".
inline constexpr CodeSet kDualAudioWithoutAutoMode{91, 92};
// The audio mode list adds "dual 2PIDs" and "auto 2PIDs".
inline constexpr CodeSet kTwoPidAudioModes{{198, 206}, 211, 216, {224, 229}, 231};
// The TV norm list offers "negativ" and "positiv" instead of PAL and SECAM.
inline constexpr CodeSet kNegativePositiveTvNorm{91, 92};
// The TV norm list adds "SECAM_L".
inline constexpr CodeSet kSecamLTvNorm{211, 216, {224, 227}, 231};
// The output level list runs in half-dB steps from +9,0 dB.
inline constexpr CodeSet kHalfDbLevelsFromNine{128, {130, 132}, 162, 220, 221};
// The output level list runs in half-dB steps from +6,0 dB.
inline constexpr CodeSet kHalfDbLevelsFromSix{218, 219};
// The output level list starts at +6 dB instead of +3 dB.
inline constexpr CodeSet kOutputLevelsFromSixDb{91, 92, 211, 216, {224, 229}, 231, {198, 205}};
// The channel spacing list always offers the alternative spacings (7,00 to 10,00 MHz).
inline constexpr CodeSet kAlwaysAlternativeChannelSpacing{114};

// --- Conversions ----------------------------------------------------------------------------

// The messages name an output as its box does. Outputs A and B are called A1
// and A2 (outputs 2 and 3 B1 and B2).
inline constexpr CodeSet kOutputsNamedA1A2{149, 150, 192, 195};
// Outputs A to D are called A1 to A4.
inline constexpr CodeSet kOutputsNamedA1ToA4{151};

// --- Card status ----------------------------------------------------------------------------

// The status code reads as the first generation's: from 5 on a device fault.
inline constexpr CodeSet kFirstGenerationStatusTypes{77, 80, 82, 83, 84, 85, 87, 88, 91, 92, 109, 160, 161};
// First-generation status bit 1 means no input signal.
inline constexpr CodeSet kNoSignalFirstTypes{80, 85, 87};
// First-generation status bit 0 means the channel filter is missing.
inline constexpr CodeSet kFilterFirstTypes{77, 87, 161};
// Status bit 2 means a coded input signal.
inline constexpr CodeSet kCodedInputStatus{{104, 108}, {128, 132}, {209, 231}};
// Status bit 2 means a decoder fault.
inline constexpr CodeSet kDecoderFaultStatus{{198, 206}};
// Status bit 0 means the channel filter is missing.
inline constexpr CodeSet kFilterStatusTypes{108, 121, 122, 144, 148, 149, 153, 155, 156, 192, 193, 199, 201, 203, 205,
                                            209, 211, 212, 213, 216, 224, 225, 242, 247, 248, 250, 252};
// Status bit 3 means a wrong transport stream (or an inactive PLP-ID).
inline constexpr CodeSet kWrongStreamStatus{154, 155, {192, 196}, {248, 252}};
// Every status code of the card is a device fault.
inline constexpr CodeSet kEveryStatusIsDeviceFault{81};
// Taking the spare card's parameters also sets the top bit of both audio modes and of every FM programme.
inline constexpr CodeSet kSpareParametersFlagFmProgrammes{128};

// --- Logbook --------------------------------------------------------------------------------

// The logbook events read from table A (the transport-stream cards' events).
inline constexpr CodeSet kLogbookEventsOfTableA{{149, 156}, 193, 194, 248};
// An input event of table A names the frontend.
inline constexpr CodeSet kLogbookInputIsFrontend{{149, 155}};
// An input event of table A names ASI.
inline constexpr CodeSet kLogbookInputIsAsi{156};
// The logbook is read and cleared as a status table.
inline constexpr CodeSet kLogbookReadAsTable{193, 194, 248};
// The logbook is read by card function in pages of 8 entries at byte offsets.
inline constexpr CodeSet kLogbookPagesOfEight{{149, 156}};

// --- Signal quality -------------------------------------------------------------------------

// Inputs may carry ASI, told by the tuner kind of the input.
inline constexpr CodeSet kAsiCapableInputs{196, 248, 250, 252};
// Every input, not only A and B, can receive DVB-S.
inline constexpr CodeSet kDvbsOnEveryInput{{149, 153}, {192, 195}, 200, 201};
// The card reports the bit error rate as a value instead of mantissa and exponent.
inline constexpr CodeSet kBerAsValue{{198, 206}};
// The card reports C/N and error words of its own channels directly.
inline constexpr CodeSet kDirectQualityWords{105, 107, 108, 128, 130, 131, 132, 208, 209, 210, 211, 213, 215, 216,
                                             217, 219, 220, 221, 222, 225, 226, 228, 230, 231, {144, 148}};
// Only channel A reports direct quality words.
inline constexpr CodeSet kDirectQualityOnChannelAOnly{105, 107, 108};
// The C/N shown goes up to 50 dB instead of 24 dB.
inline constexpr CodeSet kCnUpToFiftyDb{132, 208, 213, 215, 222, 225, 231, {144, 148}};
// The C/N reserve follows the code rate of the coded input.
inline constexpr CodeSet kCodedCnReserve{130, 131, 219, 221};
// A bit error rate below 1.0E-8 shows as "< 1.0E-010".
inline constexpr CodeSet kBerFloorTenToMinusTen{{146, 148}};
// Reserve, MODCOD and pilot rows show level, PER count and PER time.
inline constexpr CodeSet kShowsLevelAndPer{132};
// The satellite C/N comes in tenths of a dB instead of a raw value.
inline constexpr CodeSet kSatelliteCnInTenths{129};
// Inputs are labelled "Kanal A1" ... "Kanal B2".
inline constexpr CodeSet kInputsLabelledKanal{{149, 151}, {192, 195}};
// Inputs are labelled "Kanal A1" to "Kanal A4".
inline constexpr CodeSet kInputsLabelledKanalA1ToA4{151};
// Inputs are labelled "Eingang" instead of "Tuner".
inline constexpr CodeSet kInputsLabelledEingang{162};
// The error rate counts packet errors (TEI) instead of a C/N.
inline constexpr CodeSet kCountsPacketErrors{122, 128, 216, 220};
// The error rate row is captioned "BER:" instead of "V-BER:".
inline constexpr CodeSet kErrorCaptionBer{208, 213, 215, 222, 225, 231, {144, 148}};
// The C/N reserve row is shown.
inline constexpr CodeSet kShowsCnReserve{{129, 131}, {149, 153}, {192, 196}, 219, 221, {249, 252}};
// The C/N reserve row is shown unless the input carries ASI.
inline constexpr CodeSet kShowsCnReserveUnlessAsi{248};
// An input that carries ASI shows no C/N reserve row.
inline constexpr CodeSet kNoCnReserveOnAsi{196, 250, 252};
// The quality is read as the input status tables.
inline constexpr CodeSet kQualityFromStatusTable{{149, 156}, {192, 196}, {248, 252}};
// The quality is read as an XML document.
inline constexpr CodeSet kQualityFromXml{{198, 206}};
// Channel B's quality is read with card function 198 instead of 70.
inline constexpr CodeSet kChannelBQualityFunction{{128, 132}, {144, 148}, {208, 211}, {215, 222}, 213, 225, 226, 228, 230, 231};
// The average runs over 20 readings instead of 128.
inline constexpr CodeSet kShortQualityAverage{105};
// The quality comes from the transport-stream status.
inline constexpr CodeSet kStreamQuality{{149, 156}, {192, 206}, {248, 252}};
// Channel A has a C/N curve of its own.
inline constexpr CodeSet kOwnCnCurveOnChannelA{104};
// The quality reads as a satellite tuner's (DVB-S or DVB-S2).
inline constexpr CodeSet kSatelliteQuality{129, 242, 244, 245, 246, 247};
// Channel A reads as a satellite tuner.
inline constexpr CodeSet kSatelliteQualityOnChannelA{98};
// Without a signal the error rate row stays.
inline constexpr CodeSet kKeepsErrorRowWithoutSignal{122, 128, 216, 220, {149, 156}, {192, 196}, {248, 252}};
// The multi-value dialog measures a tuner of tuner kind 5.
inline constexpr CodeSet kMultiValuesOnTunerKindFive{196, {248, 252}};
// The multi-value dialog always measures.
inline constexpr CodeSet kAlwaysMultiValues{154, 155, 204, 205};
// The multi-value dialog labels the input "Eingang" instead of "Tuner".
inline constexpr CodeSet kMultiInputLabelledEingang{156};
// The multi-value dialog shows only the packet errors of an ASI input.
inline constexpr CodeSet kMultiAsiPacketErrorsOnly{156};
// The multi-value dialog shows the bit error rate as a value.
inline constexpr CodeSet kMultiBerAsValue{204, 205};
// The multi-value dialog reads the quality as an XML document.
inline constexpr CodeSet kMultiQualityFromXml{204, 205};
// The multi-value dialog reads the status tables even outside the multi-value mode.
inline constexpr CodeSet kMultiQualityFromTableAlways{156};

}  // namespace cardtypes::editors
