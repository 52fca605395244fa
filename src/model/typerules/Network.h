#pragma once
// Card-type rules of the network information: NIT, LCN, RDS, transponder lists and network segments (network).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::network {

}  // namespace cardtypes::network
