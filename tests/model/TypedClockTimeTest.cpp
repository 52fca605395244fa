// The reader of typed clock times: "H:MM", "HH:MM" or "HHMM" within the day,
// or a refusal with its range.
#include <gtest/gtest.h>

#include "model/TypedClockTime.h"

namespace {

TEST(TypedClockTime, ReadsTheTimeTypedOrRefusesIt) {
    struct Case {
        const char* text;
        int minutes;   // -1: refused
    };
    const Case cases[] = {
        {"6:30", 390},   {"06:30", 390},  {"0630", 390},  {" 6:30 ", 390}, {"0:00", 0},    {"00:00", 0},
        {"0000", 0},     {"23:59", 1439}, {"2359", 1439}, {"9:05", 545},   {"12:5", -1},   {"9:5", -1},
        {"25:99", -1},   {"24:00", -1},   {"2400", -1},   {"6:60", -1},    {"12", -1},     {"630", -1},
        {"7", -1},       {"", -1},        {":", -1},      {"1:2:3", -1},   {"123:45", -1}, {"-1:00", -1},
        {"1 :30", -1},   {"12:345", -1},  {"12345", -1},  {":30", -1},
    };
    for (const Case& c : cases) {
        const Typed<ClockTime> t = ReadClockTime(QString::fromLatin1(c.text));
        EXPECT_EQ(t ? (*t).MinutesOfDay() : -1, c.minutes) << c.text;
        if (!t) { EXPECT_EQ(t.range, QStringLiteral("Gültige Eingaben: 0:00 bis 23:59")) << c.text; }
    }
    // The field takes as many characters as the reader reads.
    EXPECT_EQ(kClockTimeChars, 5);
}

}  // namespace
