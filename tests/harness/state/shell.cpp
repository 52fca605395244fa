// The main window's globals and start options, as at start.
#include "harness/ProcessState.h"
#include "shell/PrintDialog.h"
#include "shell/ShellGlobals.h"

namespace {

using test::KeepAsAtStart;

const bool kKept = KeepAsAtStart(g_ftpActiveMode) && KeepAsAtStart(g_directEntryEnabled) &&
                   KeepAsAtStart(g_openOverviewAtStart) && KeepAsAtStart(g_remoteStartPending) &&
                   KeepAsAtStart(g_continuousTest) && KeepAsAtStart(g_replacementTest) &&
                   KeepAsAtStart(g_onlinePaneDirty) && KeepAsAtStart(g_lanOnline) &&
                   KeepAsAtStart(g_usbAdapterAtStart) && KeepAsAtStart(g_usbArrivalData) &&
                   KeepAsAtStart(g_installerPath) && KeepAsAtStart(g_printDialog);

}  // namespace
