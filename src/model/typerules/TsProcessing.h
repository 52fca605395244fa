#pragma once
// Card-type rules of the service-filter, transmodulator and twin-QAM editors (cards/tsproc).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::tsproc {

}  // namespace cardtypes::tsproc
