#pragma once
// Card-type rules of reading and programming whole units and systems and spare-card switching (planning).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::transfers {

}  // namespace cardtypes::transfers
