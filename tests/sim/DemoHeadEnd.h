#pragma once
// The small head end that headend-sim offers and the end-to-end tests read:
// the bus controller with the cable NIT of the digital outputs, a five-slot
// unit at address 1, an eight-slot unit at address 2, a five-slot unit of
// analogue satellite receivers at address 3 (one of them failed, and the
// spare of its type took over), and one SAT-IF field. Its cards carry the
// inputs, output channels, services and filters of a head end in service
// and answer as the unit read and programming meet them
// (sim/UnitReadProgramCards.h); every card that receives a transport stream
// tells its one list of services (sim/PlantStreams.h), and the stream
// cards' inputs measure and receive the carrier they are tuned to; two cards share a
// channel by time partitioning, one of them keeping the head end's clock.
#include <string>

#include "sim/HeadEnd.h"
#include "sim/SimClock.h"
#include "sim/UnitReadProgramCards.h"

namespace sim {

// The head end's clock starts at `start` (a fixed time in the tests).
inline constexpr LocalDateTime kDemoStart{2026, 12, 14, 16, 0};
UnitCards BuildDemoHeadEnd(HeadEnd& headEnd, const LocalDateTime& start = kDemoStart);

// The controller's replace_status.txt of that head end: one spare-card
// switching made on its web interface, the failed card 1 of unit 3 replaced
// by the spare of its type in card 4.
std::string DemoReplaceStatus();

}  // namespace sim
