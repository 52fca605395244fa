/*
 * Keeps a local time by adding elapsed ticks to a fixed start date and second of day. Seconds is
 * the one place that reads the tick count and updates the running total; the calendar date and the
 * card's clock answer are both worked out from its result. Days are counted as Modified Julian
 * Dates throughout.
 */
#include "sim/SimClock.h"

#include "platform/sys/Clock.h"

namespace sim {

namespace {

// Modified Julian Date of a Gregorian date.
long Mjd(int year, int month, int day) {
    // The year is shifted to begin in March, so January and February count as months 10 and 11 of
    // the year before and the leap day falls at its end.
    const int a = (14 - month) / 12;
    const long y = year + 4800 - a;
    const long m = month + 12 * a - 3;
    const long jdn = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    return jdn - 2400001;
}

uint8_t Bcd(int v) { return uint8_t((v / 10) << 4 | v % 10); }

constexpr long kUnixEpochMjd = 40587;

}  // namespace

SimClock::SimClock(const LocalDateTime& start)
    : startMjd_(Mjd(start.year, start.month, start.day)),
      startSecond_((start.hour * 60L + start.minute) * 60 + start.second),
      lastTick_(sys::GetTickCount()) {}

int64_t SimClock::Seconds() const {
    const uint32_t now = sys::GetTickCount();
    // The unsigned difference stays right across one wrap of the tick count: from 0xFFFFFFF0 to
    // 0x10 gives 32 ms. Reads must therefore be less than a full wrap apart.
    elapsedMs_ += uint32_t(now - lastTick_);
    lastTick_ = now;
    return (int64_t(startMjd_) - kUnixEpochMjd) * 86400 + startSecond_ + int64_t(elapsedMs_ / 1000);
}

LocalDateTime SimClock::Now() const {
    const int64_t seconds = Seconds();
    // The Gregorian date of a Julian day number (Fliegel and Van Flandern).
    long l = long(seconds / 86400) + kUnixEpochMjd + 2400001 + 68569;
    const long n = 4 * l / 146097;
    l -= (146097 * n + 3) / 4;
    const long i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const long j = 80 * l / 2447;
    LocalDateTime t;
    t.day = int(l - 2447 * j / 80);
    l = j / 11;
    t.month = int(j + 2 - 12 * l);
    t.year = int(100 * (n - 49) + i + l);
    const int second = int(seconds % 86400);
    t.hour = second / 3600;
    t.minute = second / 60 % 60;
    t.second = second % 60;
    return t;
}

Bytes SimClock::CardClockData() const {
    const int64_t minutes = Seconds() / 60;
    const long mjd = long(minutes / 1440) + kUnixEpochMjd;
    const int minuteOfDay = int(minutes % 1440);
    // 1 January 2026 is day 61041, sent as 0xEE 0x71; 23 hours is sent as 0x23.
    return {0, uint8_t(mjd >> 8), uint8_t(mjd), 0, Bcd(minuteOfDay / 60), Bcd(minuteOfDay % 60)};
}

}  // namespace sim
