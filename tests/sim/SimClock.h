#pragma once
// The clock of the simulated head end: the local date and time it starts
// from, running on with the program's tick count, so that in tests it keeps
// the virtual clock's time whatever the host's speed. A card that serves as
// the time reference of time partitioning reports it with card function 0xA2.
#include <cstdint>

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
    // The local time now in seconds since 1 January 1970, 00:00.
    int64_t Seconds() const;
    // The local date and time now.
    LocalDateTime Now() const;

private:
    long startMjd_;
    long startSecond_;
    // The tick count wraps after 49 days; each read adds what passed since the last.
    mutable uint32_t lastTick_;
    mutable uint64_t elapsedMs_ = 0;
};

}  // namespace sim
