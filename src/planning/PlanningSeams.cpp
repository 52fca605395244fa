/*
 * Routes the planning window's actions to their targets in two ways: direct calls where the target
 * can be included here, and stored callbacks where a higher library has to supply the dialog. A
 * setter must have filled a callback before the matching run function uses it, because that
 * function fetches it through RequiredHook. MissingPlanningDialogHooks tests the same callbacks
 * without running them, so gaps can be found beforehand.
 */
#include "planning/PlanningSeams.h"

#include "planning/BaseUnitConfiguration.h"
#include "planning/W_SystemDlg.h"
#include "platform/sys/RequiredHook.h"

namespace planning {

void OpenCardEditor(W_SystemDlg& dlg, int row) { dlg.OpenCardEditor(row); }
void ReadUnit(W_SystemDlg& dlg) { dlg.OnReadUnit(); }
void ProgramUnit(W_SystemDlg& dlg) { dlg.OnProgramUnit(); }
void ReadCardTypes(W_SystemDlg& dlg) { dlg.OnReadCardTypes(); }
void ReadSystem(W_SystemDlg& dlg) { dlg.OnReadSystem(); }

int ProgramSystem(W_SystemDlg& dlg, int unit) { return dlg.ProgramSystem(unit); }

namespace {

PlanningDialogHook& SatInputHook() {
    // Built on the first call, so a setter running during another file's static initialisation
    // already finds it constructed.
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

}  // namespace

void RunSatInputDialog(W_SystemDlg& dlg) { sys::RequiredHook(SatInputHook(), "satInput")(dlg); }
void RunSatInputM16Dialog(W_SystemDlg& dlg) { sys::RequiredHook(SatInputM16Hook(), "satInputM16")(dlg); }

// Replaces both hooks together; an empty argument empties its hook again.
void SetSatInputDialogHooks(PlanningDialogHook satInput, PlanningDialogHook satInputM16) {
    SatInputHook() = std::move(satInput);
    SatInputM16Hook() = std::move(satInputM16);
}
void RunHardwareConfiguration(W_SystemDlg& dlg) { BaseUnitConfiguration(&dlg).DoModal(); }
void RunNetworkSegments(W_SystemDlg& dlg) { sys::RequiredHook(NetworkSegmentsHook(), "networkSegments")(dlg); }
void SetNetworkSegmentsHook(PlanningDialogHook hook) { NetworkSegmentsHook() = std::move(hook); }

std::vector<const char*> MissingPlanningDialogHooks() {
    std::vector<const char*> missing;
    if (!SatInputHook()) missing.push_back("satInput");
    if (!SatInputM16Hook()) missing.push_back("satInputM16");
    if (!NetworkSegmentsHook()) missing.push_back("networkSegments");
    return missing;
}

}  // namespace planning
