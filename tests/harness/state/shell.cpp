// The main window's globals, start options and dialog hooks, as at start.
#include "harness/ProcessState.h"
#include "shell/PrintDialog.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellSeams.h"
#include "shell/UsbAdapterWatch.h"

namespace {

using test::KeepAsAtStart;

// Both constants exist for the calls in their initialisers, which run during static
// initialisation. && stops at the first false, so a global is registered only if the calls before
// it returned true.
const bool kKept = KeepAsAtStart(g_ftpActiveMode) && KeepAsAtStart(g_directEntryEnabled) &&
                   KeepAsAtStart(g_openOverviewAtStart) && KeepAsAtStart(g_remoteStartPending) &&
                   KeepAsAtStart(g_continuousTest) && KeepAsAtStart(g_replacementTest) &&
                   KeepAsAtStart(g_onlinePaneDirty) && KeepAsAtStart(g_lanOnline) &&
                   KeepAsAtStart(g_usbAdapterAtStart) && KeepAsAtStart(g_usbArrivalData) &&
                   KeepAsAtStart(g_installerPath) && KeepAsAtStart(g_printDialog);
const bool kHooks = KeepAsAtStart(shellDialogHooks()) && test::KeepWith([] {
    // Setting null hands back the probe in place, and the next line puts it back at once.
    const UsbPlugProbe probe = SetUsbPlugProbe(nullptr);
    SetUsbPlugProbe(probe);
    // The probe is captured by value, since the local is gone when the restore runs.
    return std::function<void()>([probe] { SetUsbPlugProbe(probe); });
});

}  // namespace
