#pragma once
// The targets of the planning window's buttons: the card editors, unit and
// system transfers, the SAT input and hardware dialogs. Dialogs that live in
// libraries above this one are hooks their library installs at start; a hook
// left empty is a programming error (see platform/sys/RequiredHook.h).
#include <functional>
#include <vector>

class W_SystemDlg;

namespace planning {

// Opens the card editor of the row (1..8).
void OpenCardEditor(W_SystemDlg& dlg, int row);
void ReadUnit(W_SystemDlg& dlg);
void ProgramUnit(W_SystemDlg& dlg);
void ReadCardTypes(W_SystemDlg& dlg);
void ReadSystem(W_SystemDlg& dlg);
// 0 when not every card could be programmed.
int ProgramSystem(W_SystemDlg& dlg, int unit);
// SAT inputs of units of device type 0 and 4, and of the others.
void RunSatInputDialog(W_SystemDlg& dlg);
void RunSatInputM16Dialog(W_SystemDlg& dlg);
using PlanningDialogHook = std::function<void(W_SystemDlg&)>;
void SetSatInputDialogHooks(PlanningDialogHook satInput, PlanningDialogHook satInputM16);
void RunHardwareConfiguration(W_SystemDlg& dlg);
// The network segments of the current unit; set by RegisterNetworkDialogs.
void RunNetworkSegments(W_SystemDlg& dlg);
void SetNetworkSegmentsHook(PlanningDialogHook hook);
// The names of the hooks above that are still empty.
std::vector<const char*> MissingPlanningDialogHooks();

}  // namespace planning
