#pragma once
// Card-type rules of the printed and exported lists and reports (shell).
// Each set is named after the one decision it takes; two sets are kept apart
// even where their codes match today, because their rules can part.
#include "model/CodeSet.h"

namespace cardtypes::reports {

}  // namespace cardtypes::reports
