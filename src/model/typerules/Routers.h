#pragma once
// Card-type rules of the transport-stream router editors (cards/routers).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::routers {

// --- Multi-standard input page --------------------------------------------------------------

// DVB-T2 inputs lock on a PLP-ID.
inline constexpr CodeSet kLocksOnPlpId{154, 155, 196, {249, 252}};
// Inputs lock on the transport-stream identifiers.
inline constexpr CodeSet kLocksOnStreamIds{248};
// The transport-stream identifiers of the inputs are fixed, not edited.
inline constexpr CodeSet kFixedInputIds{204, 205};
// Input A's frequency must lie within 47,0 to 870,0 MHz.
inline constexpr CodeSet kChecksInputFrequency{204, 205};
// The frontends stay as they are when their box is clicked.
inline constexpr CodeSet kFrontendsNotSwitched{204, 205};
// Inputs A and B are ASI inputs without a tuner.
inline constexpr CodeSet kAsiInputsWithoutTuner{156};
// The tuners of inputs A and B are multi-standard ones by the card type, so
// the stored tuner mode comes with that tuner kind.
inline constexpr CodeSet kMultiStandardTunersByType{154, 155};
// The page has the ASI inputs C and D beside tuners A and B.
inline constexpr CodeSet kAsiInputsCAndD{248};

// --- Sheets and pages -----------------------------------------------------------------------

// The input page is the multi-standard one when tuner A is of tuner kind 5.
inline constexpr CodeSet kMultiStandardInputOnTunerKindFive{248};
// The offline routing opens the router's sheet of four outputs.
inline constexpr CodeSet kRouterOfflineSheet{248};
// The TSR configuration opens the router's sheet.
inline constexpr CodeSet kRouterTsrSheet{248};
// The offline routing keeps secondary PIDs for the data-rate limit.
inline constexpr CodeSet kOfflineSecondaryPids{193, 194};
// An output may bypass the routing and pass an input through.
inline constexpr CodeSet kOutputsMayBypass{248};
// The SAT input indexes of channels A and B are kept in the card record.
inline constexpr CodeSet kInputIndexInCardRecord{152, 153};
// The four-channel output page has no channel filter.
inline constexpr CodeSet kNoOutputFilter{194};
// The four-channel output page chooses the channel filter and keeps it in the output word.
inline constexpr CodeSet kChoosesOutputFilter{193};

// --- Card status ----------------------------------------------------------------------------

// Inputs A and B report error flags beside their status.
inline constexpr CodeSet kInputErrorFlags{248};
// The error info lists the faults of the ASI part.
inline constexpr CodeSet kAsiErrorInfo{156};

}  // namespace cardtypes::routers
