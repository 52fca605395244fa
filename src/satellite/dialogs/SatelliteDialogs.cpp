/*
 * Fills the hooks of the planning window and the main window with lambdas, so that both can open
 * these dialogs without knowing their classes. Each lambda builds its dialog on the stack and runs
 * it modally. The shell hooks hand the DoModal result back, the planning hooks drop it.
 */
#include "satellite/dialogs/SatelliteDialogs.h"

#include "planning/PlanningSeams.h"
#include "planning/W_SystemDlg.h"
#include "satellite/dialogs/SAT_EingangDlg.h"
#include "satellite/dialogs/FTP_DownloadDlg.h"
#include "satellite/dialogs/SAT_EingangM16Dlg.h"
#include "satellite/dialogs/SAT_ProgAnalogDlg.h"
#include "satellite/dialogs/SAT_ProgDigitalDlg.h"
#include "satellite/dialogs/Z711_KonfigurationDlg.h"
#include "shell/ShellSeams.h"

void RegisterSatelliteDialogs() {
    planning::SetSatInputDialogHooks([](W_SystemDlg& dlg) { SAT_EingangDlg(&dlg).DoModal(); },
                                     [](W_SystemDlg& dlg) { SAT_EingangM16Dlg(&dlg).DoModal(); });
    shellDialogHooks().satIfDistribution = [](ui::Window* owner) { return Z711_KonfigurationDlg(owner).DoModal(); };
    shellDialogHooks().satellitePrograms = [](ui::Window* owner, bool digital, bool imported) {
        if (digital) {
            SAT_ProgDigitalDlg dlg(owner);
            // The flag has to be set before DoModal, because the satellite list is filled from the
            // folder it selects while the dialog opens.
            dlg.imported = imported ? 1 : 0;
            return dlg.DoModal();
        }
        SAT_ProgAnalogDlg dlg(owner);
        dlg.imported = imported ? 1 : 0;
        return dlg.DoModal();
    };
    shellDialogHooks().ftpDownload = [](ui::Window* owner) { return FTP_DownloadDlg(owner).DoModal(); };
}
