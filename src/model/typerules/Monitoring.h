#pragma once
// Card-type rules of the status views of the head end and the bus controller (monitoring).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::monitoring {

}  // namespace cardtypes::monitoring
