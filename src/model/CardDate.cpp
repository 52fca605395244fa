#include "model/CardDate.h"

// The broadcast formula works in floating point with truncation; the small
// offsets (15078.2, 14956.1) keep the truncations on the right day.
CalendarDate MjdToDate(int mjd) {
    const double m = mjd;
    const int yp = static_cast<int>((m - 15078.2) / 365.25);
    const int mp = static_cast<int>((m - 14956.1 - static_cast<int>(yp * 365.25)) / 30.6001);
    CalendarDate d;
    d.day = mjd - 14956 - static_cast<int>(yp * 365.25) - static_cast<int>(mp * 30.6001);
    const int k = (mp == 14 || mp == 15) ? 1 : 0;
    d.year = yp + k + 1900;
    d.month = mp - 1 - 12 * k;
    return d;
}
