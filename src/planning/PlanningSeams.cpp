#include "planning/PlanningSeams.h"

#include <QString>

#include "planning/BaseUnitConfiguration.h"
#include "planning/W_SystemDlg.h"
#include "platform/ui/Desktop.h"

namespace planning {

namespace {

void NotAvailable(W_SystemDlg& dlg) {
    ui::MessageBox(&dlg, QStringLiteral("Diese Funktion ist noch nicht verfügbar."));
}

}  // namespace

void OpenCardEditor(W_SystemDlg& dlg, int row) { dlg.OpenCardEditor(row); }
void ReadUnit(W_SystemDlg& dlg) { dlg.OnReadUnit(); }
void ProgramUnit(W_SystemDlg& dlg) { dlg.OnProgramUnit(); }
void ReadCardTypes(W_SystemDlg& dlg) { dlg.OnReadCardTypes(); }
void ReadSystem(W_SystemDlg& dlg) { dlg.OnReadSystem(); }

int ProgramSystem(W_SystemDlg& dlg, int unit) { return dlg.ProgramSystem(unit); }

namespace {

PlanningDialogHook& SatInputHook() {
    static PlanningDialogHook hook;
    return hook;
}

PlanningDialogHook& SatInputM16Hook() {
    static PlanningDialogHook hook;
    return hook;
}

PlanningDialogHook& NetworkSegmentsHook() {
    static PlanningDialogHook hook;
    return hook;
}

void RunHook(const PlanningDialogHook& hook, W_SystemDlg& dlg) {
    if (hook)
        hook(dlg);
    else
        NotAvailable(dlg);
}

}  // namespace

void RunSatInputDialog(W_SystemDlg& dlg) { RunHook(SatInputHook(), dlg); }
void RunSatInputM16Dialog(W_SystemDlg& dlg) { RunHook(SatInputM16Hook(), dlg); }

void SetSatInputDialogHooks(PlanningDialogHook satInput, PlanningDialogHook satInputM16) {
    SatInputHook() = std::move(satInput);
    SatInputM16Hook() = std::move(satInputM16);
}
void RunHardwareConfiguration(W_SystemDlg& dlg) { BaseUnitConfiguration(&dlg).DoModal(); }
void RunNetworkSegments(W_SystemDlg& dlg) { RunHook(NetworkSegmentsHook(), dlg); }
void SetNetworkSegmentsHook(PlanningDialogHook hook) { NetworkSegmentsHook() = std::move(hook); }

}  // namespace planning
