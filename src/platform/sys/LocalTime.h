#pragma once
// The local calendar time (dates printed on reports and the like). Its source
// is replaceable, so tests can fix the date.
#include <QDateTime>
#include <functional>

namespace sys {

QDateTime LocalNow();
// An empty source returns to the system's clock.
void SetLocalTimeSource(std::function<QDateTime()> source);

}  // namespace sys
