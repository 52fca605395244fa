/*
 * Exercises sys::GetTickCount and sys::Sleep against a scoped virtual clock, then against the real
 * one. While a ScopedVirtualClock lives, both calls go to it. Its destruction puts the previous
 * clock back, so scopes must nest.
 */
#include "harness/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

TEST(VirtualClock, SleepAdvancesAtOnceAndWrapsLikeTheTickCount) {
    test::ScopedVirtualClock clock(0xFFFFFF00u);
    const uint32_t start = sys::GetTickCount();
    // 0xFFFFFF00 + 0x180 passes 2^32 and leaves 0x80.
    sys::Sleep(0x180);
    EXPECT_EQ(sys::GetTickCount(), 0x80u);
    // Callers measure with unsigned differences, which stay right across the wrap.
    EXPECT_EQ(sys::GetTickCount() - start, 0x180u);
    clock.Advance(5);
    EXPECT_EQ(clock.Now(), 0x85u);
    // Advance moves the time without counting as sleep.
    EXPECT_EQ(clock.TotalSlept(), 0x180u);
}

TEST(VirtualClock, StepPerReadEndsAPollingLoopAndSleepHookSeesTheNewTime) {
    test::ScopedVirtualClock clock(100);
    clock.SetStepPerRead(10);
    const uint32_t start = sys::GetTickCount();
    int polls = 0;
    while (sys::GetTickCount() - start < 1000) ++polls;
    // The nth read in the loop is 10n past start: 99 reads give 10 to 990, the hundredth gives
    // 1000 and ends it.
    EXPECT_EQ(polls, 99);

    uint32_t seenTime = 0, seenMs = 0;
    clock.SetStepPerRead(0);
    clock.OnSleep([&](uint32_t ms) { seenTime = clock.Now(), seenMs = ms; });
    clock.Set(0);
    sys::Sleep(7);
    EXPECT_EQ(seenTime, 7u);
    EXPECT_EQ(seenMs, 7u);
}

TEST(VirtualClock, InstallersNestAndRestore) {
    sys::Clock* real = &sys::clock();
    {
        test::ScopedVirtualClock outer(1);
        {
            test::ScopedVirtualClock inner(2);
            EXPECT_EQ(sys::GetTickCount(), 2u);
        }
        EXPECT_EQ(sys::GetTickCount(), 1u);
    }
    EXPECT_EQ(&sys::clock(), real);
}

TEST(RealClock, SleepTakesRealTime) {
    const uint32_t start = sys::GetTickCount();
    sys::Sleep(20);
    const uint32_t elapsed = sys::GetTickCount() - start;
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 5000u);
}

}  // namespace
