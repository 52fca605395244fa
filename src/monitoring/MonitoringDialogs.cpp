#include "monitoring/MonitoringDialogs.h"

#include "monitoring/KopfstellenstatusDlg.h"
#include "shell/ShellSeams.h"

void RegisterMonitoringDialogs() {
    SetHeadEndStatusDialogHook([](ui::Window* owner) { return KopfstellenstatusDlg(owner).DoModal(); });
}
