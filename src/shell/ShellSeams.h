#pragma once
// Dialogs and commands the main window calls whose code lives in other
// libraries. Dialogs of libraries above the shell are hooks their library
// installs at start; a hook left empty is a programming error (see
// platform/sys/RequiredHook.h).
#include <functional>
#include <memory>
#include <vector>

#include "shell/RemoteProgrammingWindow.h"

namespace ui {
class Window;
}

// Dialogs of libraries above the shell, set by their registration function
// at start.
struct ShellDialogHooks {
    std::function<int(ui::Window*)> networkSettings;
    std::function<int(ui::Window*)> satIfDistribution;   // RegisterSatelliteDialogs
    std::function<int(ui::Window*)> headEndStatus;       // RegisterMonitoringDialogs
    // The satellite program editors (analogue or digital, local or imported
    // databases) and the database download; set by RegisterSatelliteDialogs.
    std::function<int(ui::Window*, bool digital, bool imported)> satellitePrograms;
    std::function<int(ui::Window*)> ftpDownload;
    std::function<int(ui::Window*)> busControllerConfig;
    std::function<std::unique_ptr<RemoteProgrammingWindow>()> remoteProgramming;
};
ShellDialogHooks& shellDialogHooks();
// The names of the hooks above that are still empty.
std::vector<const char*> MissingShellDialogHooks();

// --- Dialogs and commands of other parts of the program --------------------------
// Modal dialogs return the code that ended them.
int RunBusAddressesDialog(ui::Window* owner, int mode);   // 0 base units, 1 SAT-IF fields
int RunNetworkSettingsDialog(ui::Window* owner);
int RunBusControllerConfigDialog(ui::Window* owner);
int RunSatIfDistributionDialog(ui::Window* owner);
int RunSatelliteProgramsDialog(ui::Window* owner, bool digital, bool imported);
int RunFtpDownloadDialog(ui::Window* owner);
int RunSpareCardsDialog(ui::Window* owner);
int RunHeadEndStatusDialog(ui::Window* owner);
int RunMtpPasswordDialog(ui::Window* owner);
void MatchProgramData(ui::Window* owner);
// A new remote-programming window object (its window not yet created).
std::unique_ptr<RemoteProgrammingWindow> NewRemoteProgrammingWindow();
