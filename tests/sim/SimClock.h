#pragma once
// The clock of the simulated head end: the local date and time it starts
// from, running on with the host's steady clock. A card that serves as the
// time reference of time partitioning reports it with card function 0xA2.
#include <chrono>

#include "sim/HeadEnd.h"

namespace sim {

struct LocalDateTime {
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class SimClock {
public:
    explicit SimClock(const LocalDateTime& start);
    // The data of the clock answer: status 0 (valid), the date as a Modified
    // Julian Date (high byte first), a spare byte, hours and minutes in BCD.
    Bytes CardClockData() const;

private:
    long startMjd_;
    long startSecond_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace sim
