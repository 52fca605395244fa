#pragma once
// Card-type rules of what the shared card-editor parts do by type: status, signal quality, logbook, choice lists, conversions (cards/common).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::editors {

}  // namespace cardtypes::editors
