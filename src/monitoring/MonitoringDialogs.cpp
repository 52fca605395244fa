/*
 * Fills three shell hooks: two run a modal dialog and return its DoModal result, the third hands
 * the caller ownership of a newly built dialog.
 */
#include "monitoring/MonitoringDialogs.h"

#include <memory>

#include "monitoring/FernprogDlg.h"
#include "monitoring/KopfstellenstatusDlg.h"
#include "monitoring/ModemConfigDlg.h"
#include "shell/ShellSeams.h"

void RegisterMonitoringDialogs() {
    shellDialogHooks().headEndStatus = [](ui::Window* owner) { return KopfstellenstatusDlg(owner).DoModal(); };
    shellDialogHooks().busControllerConfig = [](ui::Window* owner) { return ModemConfigDlg(owner).DoModal(); };
    shellDialogHooks().remoteProgramming = [] { return std::make_unique<FernprogDlg>(); };
}
