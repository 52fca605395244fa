#pragma once
// For the start-up benchmark (scripts/bench.sh) only: when the environment
// variable ORNIX_STARTUP_PROBE is set, the first pass of the event loop after
// the main window was shown prints "shown" on standard output, so that the
// benchmark takes the time and the resident memory at that moment. Header
// only: the benchmark's bare Qt window uses it without the program's libraries.
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace sys {

inline void ReportStartupWhenShown() {
    if (!std::getenv("ORNIX_STARTUP_PROBE")) return;
    QTimer::singleShot(0, [] {
        std::printf("shown\n");
        std::fflush(stdout);
    });
}

}  // namespace sys
