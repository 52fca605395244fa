#pragma once
// The replaceable clock: a 32-bit millisecond tick count and Sleep. Tests
// install a virtual clock whose Sleep advances time at once.
#include <cstdint>

namespace sys {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t GetTickCount() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

Clock& clock();
void SetClock(Clock* c);   // nullptr returns to the real clock

inline uint32_t GetTickCount() { return clock().GetTickCount(); }
inline void Sleep(uint32_t ms) { clock().Sleep(ms); }

}  // namespace sys
