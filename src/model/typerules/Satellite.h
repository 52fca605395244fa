#pragma once
// Card-type rules of matching programmes of the satellite lists to cards (satellite).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::satellite {

}  // namespace cardtypes::satellite
