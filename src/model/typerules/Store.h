#pragma once
// Card-type rules of the store and the project file: which sections, fields and defaults a card type has, channel exports, the card-type table's own flags (model).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::store {

}  // namespace cardtypes::store
