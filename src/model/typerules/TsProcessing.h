#pragma once
// Card-type rules of the service-filter, transmodulator and twin-QAM editors (cards/tsproc).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::tsproc {

// --- Twin QAM cards with barker channel -------------------------------------------------------

// The barker page with the two 10-entry PID lists.
inline constexpr CodeSet kBarkerPage{117};
// Search mode instead of the code rate, and the level button.
inline constexpr CodeSet kSearchMode{244, 247};
// Channel A shows and stores the output channel filter.
inline constexpr CodeSet kOutputChannelFilter{247};
// The cards that take a copy of the barker PID lists ("in alle Karten dieses Typs").
inline constexpr CodeSet kTakesCopiedBarkerLists{117};
// The gross input rate follows from the measured modulation, not from the code-rate byte.
inline constexpr CodeSet kGrossRateFromModulation{244, 247};

// --- Service-filter cards (196, 249-252) ----------------------------------------------------

// The cards edited by the service-filter sheet (the others of the family by the quad sheet).
inline constexpr CodeSet kServFilterSheetTypes{196, {249, 252}};
// Inputs that can be ASI inputs instead of tuners.
inline constexpr CodeSet kSfAsiInputOption{196, 250, 252};
// The tuner list of the hardware page offers "ASI".
inline constexpr CodeSet kSfTunerListHasAsi{196, 250, 252};
// COFDM outputs: bandwidth, guard interval and FEC instead of a symbol rate.
inline constexpr CodeSet kSfCofdmOutputs{251, 252};
// The output page shows and stores the output channel filter.
inline constexpr CodeSet kSfOutputChannelFilter{250, 252};
// The CI hardware option needs card software that supports it; checked before programming.
inline constexpr CodeSet kSfCiHardwareNeedsSoftware{250, 252};
// The output page is the one of the ASI outputs.
inline constexpr CodeSet kSfAsiOutputPage{196};
// Four ASI output status labels instead of two RF outputs.
inline constexpr CodeSet kSfAsiOutputStatus{196};
// Configuration tabs are named "Transportstrom" instead of "Ausgang".
inline constexpr CodeSet kSfConfigTabsNameTransportStreams{196};
// The configuration page shows the TS identification.
inline constexpr CodeSet kSfConfigTsIdentification{196, {249, 252}};
// Online tabs are named "Transportstrom" instead of "Ausgang".
inline constexpr CodeSet kSfOnlineTabsNameTransportStreams{196};
// The online page shows the allowed-rate box.
inline constexpr CodeSet kSfOnlineRateBox{196, {249, 252}};
// The CAM captions name the transport stream instead of the output.
inline constexpr CodeSet kSfCamCaptionsNameTransportStreams{196};
// Allowed output rate from the QAM parameters.
inline constexpr CodeSet kSfQamAllowedRate{249, 250};
// Allowed output rate from the COFDM parameters and bandwidth.
inline constexpr CodeSet kSfCofdmAllowedRate{251, 252};
// Allowed output rate as stored in the ASI output settings.
inline constexpr CodeSet kSfAsiAllowedRate{196};

// --- Quad service-filter cards (149-156, 192, 195) --------------------------------------------

// The cards edited by the quad service-filter sheet.
inline constexpr CodeSet kQuadSheetTypes{{149, 156}, 192, 195};
// The input page is the multi-standard one instead of the four-input page.
inline constexpr CodeSet kQuadMultiStandardInput{{154, 156}};
// The package names default to the transponder names when stored.
inline constexpr CodeSet kQuadDefaultPackageNames{{154, 156}};
// The online page is part of the sheet.
inline constexpr CodeSet kQuadOnlinePage{192, 195};
// The sheet offers the logbook button (with frame tracing on).
inline constexpr CodeSet kQuadLogbookButton{{149, 156}};
// A restart runs the frame's usual sequence instead of the online-mode table.
inline constexpr CodeSet kQuadRestartByFrame{{149, 156}};
// Inputs lock on TS-ID/ON-ID.
inline constexpr CodeSet kQuadInputLock{192, 195};
// Two input channels A and B instead of four.
inline constexpr CodeSet kQuadTwoChannelInput{152, 153};
// The input channels are named A1-A4 instead of A1, A2, B1, B2.
inline constexpr CodeSet kQuadInputsNamedA1ToA4{151};
// Two outputs A and B instead of four.
inline constexpr CodeSet kQuadTwoOutputs{{152, 156}};
// The outputs A1-A4 form one row: A3 and A4 follow A2, no raster of their own.
inline constexpr CodeSet kQuadOutputsInOneRow{151};
// The following outputs sit 8 MHz apart whatever the raster.
inline constexpr CodeSet kQuadEightMhzRaster{151};
// The output page hides the channel filter controls.
inline constexpr CodeSet kQuadNoFilterControls{150, 151, 152, 154, 195};
// Outputs A have a channel filter.
inline constexpr CodeSet kQuadFilterOnA{149, 153, 155, 156, 192};
// Outputs B have a channel filter.
inline constexpr CodeSet kQuadFilterOnB{149, 192};
// The level button opens the level adjustment instead of level and tilt.
inline constexpr CodeSet kQuadLevelAdjustment{192, 195};
// The output frequency must lie between 47 and 870 MHz.
inline constexpr CodeSet kQuadChecksOutputFrequency{152};
// Two configuration pages instead of four.
inline constexpr CodeSet kQuadTwoConfigPages{{152, 156}};
// The configuration tabs are named A1-A4 instead of A1, A2, B1, B2.
inline constexpr CodeSet kQuadConfigTabsA1ToA4{151};
// The SID filter is fixed: no SID filter and no TS identification on the page.
inline constexpr CodeSet kQuadFixedSidFilter{{149, 156}};
// The configuration page shows the TS identification.
inline constexpr CodeSet kQuadConfigTsIdentification{192, 195};
// The online page shows the allowed-rate box.
inline constexpr CodeSet kQuadOnlineRateBox{192, 195};

// --- Transmodulators to PAL (198-206) -------------------------------------------------------

// The cards edited by the transmodulator sheet.
inline constexpr CodeSet kTcTypes{{198, 206}};
// Two outputs A and B with CAM slots instead of four.
inline constexpr CodeSet kTcTwoOutputs{{202, 205}};
// Four receiving channels instead of two inputs.
inline constexpr CodeSet kTcFourInputs{200, 201};
// Output A shows the output channel filter.
inline constexpr CodeSet kTcChannelFilter{199, 201, 203, 205};
// Output B shows the output channel filter too.
inline constexpr CodeSet kTcFilterOnOutputB{203, 205};
// Multi-standard input: the output frequencies are checked.
inline constexpr CodeSet kTcChecksFrequencies{204, 205};
// The audio deviation list starts at +6 dB instead of +3 dB.
inline constexpr CodeSet kTcDeviationFromPlus6Db{{198, 205}};
// Older cards: the PID type lists stay on their first entry.
inline constexpr CodeSet kTcFixedPidTypes{{198, 201}};

}  // namespace cardtypes::tsproc
