/*
 * Counts test time in uint32_t ticks, moved by reads and sleeps without real waiting.
 */
#include "harness/VirtualClock.h"

namespace test {

uint32_t VirtualClock::GetTickCount() {
    // The read returns the time before its step: from 100 with step 10, reads give 100, 110, 120.
    const uint32_t t = now_;
    now_ += stepPerRead_;
    return t;
}

void VirtualClock::Sleep(uint32_t ms) {
    now_ += ms;
    totalSlept_ += ms;
    if (onSleep_) onSleep_(ms);
}

}  // namespace test
