#include "platform/sys/Clock.h"

#include <chrono>
#include <thread>

namespace sys {
namespace {

// Milliseconds since an arbitrary start, cut to 32 bits so that it wraps
// after about 49.7 days exactly as the callers' unsigned differences expect.
class RealClock final : public Clock {
public:
    uint32_t GetTickCount() override {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        return static_cast<uint32_t>(ms.count());
    }
    void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

RealClock g_realClock;
Clock* g_clock = &g_realClock;

}  // namespace

Clock& clock() { return *g_clock; }

void SetClock(Clock* c) { g_clock = c ? c : &g_realClock; }

}  // namespace sys
