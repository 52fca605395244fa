#include "shell/ShellSeams.h"

#include "planning/BusAddressDlg.h"
#include "planning/Ersatzkartenschaltung.h"
#include "planning/PasswortschutzMTPDlg.h"
#include "platform/ui/Desktop.h"
#include "satellite/ProgramMatching.h"

void ShowNotAvailable(ui::Window* owner) {
    ui::MessageBox(owner, QStringLiteral("Diese Funktion ist noch nicht verfügbar."));
}

namespace {

int NotAvailableDialog(ui::Window* owner) {
    ShowNotAvailable(owner);
    return ui::IDCANCEL;
}

}  // namespace

int RunBusAddressesDialog(ui::Window* owner, int mode) { return BusadressenDlg(mode, owner).DoModal(); }
ShellDialogHooks& shellDialogHooks() {
    static ShellDialogHooks hooks;
    return hooks;
}

int RunNetworkSettingsDialog(ui::Window* owner) {
    if (const auto& hook = shellDialogHooks().networkSettings) return hook(owner);
    return NotAvailableDialog(owner);
}
int RunBusControllerConfigDialog(ui::Window* owner) {
    if (const auto& hook = shellDialogHooks().busControllerConfig) return hook(owner);
    return NotAvailableDialog(owner);
}
int RunSatIfDistributionDialog(ui::Window* owner) {
    if (const auto& hook = shellDialogHooks().satIfDistribution) return hook(owner);
    return NotAvailableDialog(owner);
}
int RunSatelliteProgramsDialog(ui::Window* owner, bool digital, bool imported) {
    if (const auto& hook = shellDialogHooks().satellitePrograms) return hook(owner, digital, imported);
    return NotAvailableDialog(owner);
}
int RunFtpDownloadDialog(ui::Window* owner) {
    if (const auto& hook = shellDialogHooks().ftpDownload) return hook(owner);
    return NotAvailableDialog(owner);
}
int RunSpareCardsDialog(ui::Window* owner) { return Ersatzkartenschaltung(owner).DoModal(); }
int RunHeadEndStatusDialog(ui::Window* owner) {
    if (const auto& hook = shellDialogHooks().headEndStatus) return hook(owner);
    return NotAvailableDialog(owner);
}
int RunMtpPasswordDialog(ui::Window*) { return PasswortschutzMTPDlg().DoModal(); }
void MatchProgramData(ui::Window* owner) { OnMatchProgramData(owner); }
std::unique_ptr<RemoteProgrammingWindow> NewRemoteProgrammingWindow() {
    if (const auto& factory = shellDialogHooks().remoteProgramming) return factory();
    return nullptr;
}
