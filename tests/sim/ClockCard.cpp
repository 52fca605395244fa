#include "sim/ClockCard.h"

namespace sim {

Reply ClockCardFamily::Command(SimCard& card, const Request& rq) {
    if (rq.command != 0xE7 || card.type == 0 || rq.data.size() < 3 || rq.data[2] != 0xA2)
        return CardFamily::Command(card, rq);
    card.functionCalls.emplace_back(rq.data.begin() + 1, rq.data.end());
    Clock& c = Of(card);
    ++c.reads;
    // Slot, n (the code and six data bytes), the code, then the clock.
    return {0, {rq.data[0], 7, 0xA2, c.status, uint8_t(c.mjd >> 8), uint8_t(c.mjd), 0, c.hours, c.minutes}, false};
}

}  // namespace sim
