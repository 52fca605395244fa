/*
 * Fills the hook slots of the shell, project exchange, planning window and card editors. The
 * dialog hooks build their dialog on the stack and run it modally, so it lives only as long as the
 * call. The upload hook gets LoadLcnUploadTable directly.
 */
#include "network/NetworkDialogs.h"

#include "bus/ProjectExchangeCommands.h"
#include "cards/common/CardDialogHooks.h"
#include "network/BereichszuordnungDlg.h"
#include "network/LcnFiles.h"
#include "network/NetzwerkDLG.h"
#include "network/RDS_InfomationenDlg.h"
#include "network/RDS_Zeitsignal.h"
#include "planning/PlanningSeams.h"
#include "planning/W_SystemDlg.h"
#include "shell/ShellSeams.h"

void RegisterNetworkDialogs() {
    shellDialogHooks().networkSettings = [](ui::Window* owner) { return NetzwerkDLG(owner).DoModal(); };
    projectExchangeHooks().lcnUploadRowCount = LoadLcnUploadTable;
    planning::SetNetworkSegmentsHook([](W_SystemDlg& planningWindow) {
        BereichszuordnungDlg dlg(&planningWindow);
        dlg.DoModal();
        // Closing without a change must not mark the project as modified.
        if (dlg.Changed()) planningWindow.MarkProjectModified();
    });
    cards::SetRdsInformationHook([](ui::Window* owner, const cards::RdsDialogRequest& request) {
        return RDS_InfomationenDlg(owner, request).DoModal();
    });
    cards::SetRdsTimeSignalHook([](ui::Window* owner) { return RDS_Zeitsignal(owner).DoModal(); });
}
