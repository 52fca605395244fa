#pragma once
// Qt work that the main window needs on its first text and its first icon but
// that need not run on the main thread: reading the font configuration into
// Qt's font database, and loading the image format plugins that Qt consults
// before it decodes the menu bar's icon. Two helper threads start it while the
// main thread builds its windows. Qt guards both with its own locks, so when
// the main thread gets there first it waits for the helper instead of doing the
// work twice.
#include <thread>

namespace sys {

class StartupWarmUp {
public:
    // Construct once the QApplication exists and the locale is final: the font
    // configuration reads the environment and the C locale, and neither may
    // change beside it.
    StartupWarmUp();
    // Waits for both helpers.
    ~StartupWarmUp() = default;

    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

private:
    std::jthread fonts_;
    std::jthread images_;
};

}  // namespace sys
