#pragma once
// Card-type rules of the bus transfers: which tables, levels, parameters, payloads, XML sections and network functions a card type takes, and how long it may take to answer (bus).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::bus {

}  // namespace cardtypes::bus
