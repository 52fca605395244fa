// Modified Julian Dates of the cards to calendar dates.
#include <gtest/gtest.h>

#include <QDate>

#include "model/CardDate.h"

TEST(CardDate, KnownDays) {
    struct Case {
        int mjd, day, month, year;
    };
    const Case cases[] = {
        {49273, 13, 10, 1993},   // 0xC079, the example of the broadcast standard
        {51544, 1, 1, 2000},
        {51603, 29, 2, 2000},    // leap day of a century leap year
        {51604, 1, 3, 2000},
        {53005, 1, 1, 2004},
        {55196, 31, 12, 2009},
        {40587, 1, 1, 1970},
    };
    for (const Case& c : cases) {
        const CalendarDate d = MjdToDate(c.mjd);
        EXPECT_EQ(d.day, c.day) << c.mjd;
        EXPECT_EQ(d.month, c.month) << c.mjd;
        EXPECT_EQ(d.year, c.year) << c.mjd;
    }
}

// Every day of the range the formula is defined for agrees with the calendar.
TEST(CardDate, AgreesWithTheCalendarFrom1900To2100) {
    const QDate mjdZero(1858, 11, 17);
    for (int mjd = 15079; mjd < 88128; ++mjd) {
        const QDate q = mjdZero.addDays(mjd);
        const CalendarDate d = MjdToDate(mjd);
        ASSERT_EQ(QDate(d.year, d.month, d.day), q) << mjd;
    }
}
