#pragma once
// Card-type rules of the transport-stream router editors (cards/routers).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::routers {

}  // namespace cardtypes::routers
