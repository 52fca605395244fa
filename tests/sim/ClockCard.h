#pragma once
// Cards that keep a clock and report it with card function 0xA2 (the time
// reference of time partitioning): a status (non-zero: no valid time), the
// date as a Modified Julian Date, a spare byte, then hours and minutes as
// packed BCD. Every other command is answered as the default family does.
#include <map>

#include "sim/HeadEnd.h"

namespace sim {

class ClockCardFamily : public CardFamily {
public:
    struct Clock {
        uint8_t status = 0;
        uint8_t hours = 0x00;     // BCD
        uint8_t minutes = 0x00;   // BCD
        uint16_t mjd = 0;         // 0: no date
        int reads = 0;
    };
    Reply Command(SimCard& card, const Request& rq) override;
    // The clock of a card (a valid 00:00 without date until set).
    Clock& Of(const SimCard& card) { return clocks_[&card]; }

private:
    std::map<const SimCard*, Clock> clocks_;
};

}  // namespace sim
