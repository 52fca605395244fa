#include "sim/SimClock.h"

#include "platform/sys/Clock.h"

namespace sim {

namespace {

// Modified Julian Date of a Gregorian date.
long Mjd(int year, int month, int day) {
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
    elapsedMs_ += uint32_t(now - lastTick_);
    lastTick_ = now;
    return (int64_t(startMjd_) - kUnixEpochMjd) * 86400 + startSecond_ + int64_t(elapsedMs_ / 1000);
}

Bytes SimClock::CardClockData() const {
    const int64_t minutes = Seconds() / 60;
    const long mjd = long(minutes / 1440) + kUnixEpochMjd;
    const int minuteOfDay = int(minutes % 1440);
    return {0, uint8_t(mjd >> 8), uint8_t(mjd), 0, Bcd(minuteOfDay / 60), Bcd(minuteOfDay % 60)};
}

}  // namespace sim
