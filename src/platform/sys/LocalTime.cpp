/*
 * Supplies the current local date and time from an installed function, or from the system clock
 * while none is set.
 */
#include "platform/sys/LocalTime.h"

namespace sys {
namespace {

std::function<QDateTime()>& Source() {
    static std::function<QDateTime()> source;
    return source;
}

}  // namespace

QDateTime LocalNow() { return Source() ? Source()() : QDateTime::currentDateTime(); }

void SetLocalTimeSource(std::function<QDateTime()> source) { Source() = std::move(source); }

}  // namespace sys
