#pragma once
// Clock times the user types: the switching times of the two-channel
// analogue receiver and those of the bus controller's time partitioning.
// Both read them here, so a time is stored as the time typed or refused,
// never packed into another time.
#include <QString>

#include "model/TypedNumber.h"

namespace ui { class Window; }

struct ClockTime {
    int hours = 0;     // 0-23
    int minutes = 0;   // 0-59
    int MinutesOfDay() const { return hours * 60 + minutes; }
};

// "H:MM", "HH:MM" or "HHMM" (blanks around allowed): hours 0 to 23, minutes
// 0 to 59 ("6:30", "06:30", "0630"). Anything else is refused ("12:5",
// "12", "24:00", "6:60").
Typed<ClockTime> ReadClockTime(const QString& text);
// The characters the reader reads: "23:59".
inline constexpr int kClockTimeChars = 5;

// The refusal of a switching-time field: "Die eingegebene Schaltzeit ist
// ungültig!", the range, the focus back in the field with its text selected.
// Always false.
bool RefuseClockTime(ui::Window* owner, int fieldId, const Typed<ClockTime>& refused, const QString& caption);
