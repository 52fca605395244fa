// The satellite dialogs' seams, as at start.
#include "harness/ProcessState.h"
#include "satellite/dialogs/FtpDatabaseSettings.h"

namespace {

// The backups are dated by the clock's day.
const bool kKept = test::KeepWith([] { return std::function<void()>([] { SetBackupDateSource(nullptr); }); });

}  // namespace
