#pragma once
// The small head end that headend-sim offers and the end-to-end tests read:
// the bus controller, a five-slot unit at address 1 and an eight-slot unit at
// address 2 with a few cards, and one SAT-IF field. Its cards answer as the
// unit read and programming meet them (sim/UnitReadProgramCards.h).
#include "sim/HeadEnd.h"
#include "sim/UnitReadProgramCards.h"

namespace sim {

UnitCards BuildDemoHeadEnd(HeadEnd& headEnd);

}  // namespace sim
