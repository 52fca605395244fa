#pragma once
// Card-type rules of the system dialog, its channel and lamp columns and checks, the channel tables, the level dialogs, the card-type choice and what an editor opens on (planning).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::system {

}  // namespace cardtypes::system
