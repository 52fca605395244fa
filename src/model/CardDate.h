#pragma once
// Dates that cards report (logbooks, card clocks, RDS time) come as Modified
// Julian Dates; this is the one conversion to a calendar date, with the
// formula of ETSI EN 300 468 Annex C.

struct CalendarDate {
    int day = 0;
    int month = 0;
    int year = 0;
};

// Day 51544 is 1 January 2000.
inline constexpr int kMjd2000 = 51544;

CalendarDate MjdToDate(int mjd);
