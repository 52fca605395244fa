#pragma once
// A clock for tests: time moves only when the test or the code under test
// says so, so waits of seconds take no real time.
#include "platform/sys/Clock.h"
#include "platform/sys/LocalTime.h"

#include <functional>

namespace test {

class VirtualClock : public sys::Clock {
public:
    explicit VirtualClock(uint32_t start = 0) : now_(start) {}

    // Each read may move time on by a step, so loops that poll the tick
    // count without sleeping still reach their time-out.
    uint32_t GetTickCount() override;
    // Advances time at once; the hook (if any) then sees the new time.
    void Sleep(uint32_t ms) override;

    void Advance(uint32_t ms) { now_ += ms; }   // wraps like the real tick count
    void Set(uint32_t now) { now_ = now; }
    uint32_t Now() const { return now_; }
    void SetStepPerRead(uint32_t ms) { stepPerRead_ = ms; }
    // Called after every Sleep with the slept time: lets a test act "during" a wait.
    void OnSleep(std::function<void(uint32_t ms)> hook) { onSleep_ = std::move(hook); }
    uint32_t TotalSlept() const { return totalSlept_; }

private:
    uint32_t now_;
    uint32_t stepPerRead_ = 0;
    uint32_t totalSlept_ = 0;
    std::function<void(uint32_t)> onSleep_;
};

// Installs a clock for the life of the object and restores the previous one.
class ClockInstaller {
public:
    explicit ClockInstaller(sys::Clock& c) : previous_(&sys::clock()) { sys::SetClock(&c); }
    ~ClockInstaller() { sys::SetClock(previous_); }
    ClockInstaller(const ClockInstaller&) = delete;
    ClockInstaller& operator=(const ClockInstaller&) = delete;

private:
    sys::Clock* previous_;
};

// The usual case: a virtual clock that is in use while it lives.
class ScopedVirtualClock : public VirtualClock {
public:
    explicit ScopedVirtualClock(uint32_t start = 0) : VirtualClock(start), installer_(*this) {}

private:
    ClockInstaller installer_;
};

// Fixes the local calendar time for the life of the object.
class FixedLocalTime {
public:
    explicit FixedLocalTime(const QDateTime& t) { sys::SetLocalTimeSource([t] { return t; }); }
    ~FixedLocalTime() { sys::SetLocalTimeSource({}); }
    FixedLocalTime(const FixedLocalTime&) = delete;
    FixedLocalTime& operator=(const FixedLocalTime&) = delete;
};

}  // namespace test
