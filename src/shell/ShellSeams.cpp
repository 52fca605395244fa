/*
 * Forwards the main window's dialog calls to the code that runs them. Bus addresses, spare cards,
 * the MTP password and program matching are called directly; the others go through std::function
 * hooks that must be filled before their first use. MissingShellDialogHooks lists the empty ones
 * without calling any.
 */
#include "shell/ShellSeams.h"

#include "planning/BusAddressDlg.h"
#include "planning/Ersatzkartenschaltung.h"
#include "planning/PasswortschutzMTPDlg.h"
#include "platform/sys/RequiredHook.h"
#include "satellite/ProgramMatching.h"

// The stringised member gives RequiredHook the hook's name, such as
// "shellDialogHooks().ftpDownload".
#define SHELL_HOOK(member) sys::RequiredHook(shellDialogHooks().member, "shellDialogHooks()." #member)

int RunBusAddressesDialog(ui::Window* owner, int mode) { return BusadressenDlg(mode, owner).DoModal(); }
ShellDialogHooks& shellDialogHooks() {
    // Built on the first call, so registration code can fill it whatever the order in which
    // libraries initialise. The returned reference gives every caller the same set.
    static ShellDialogHooks hooks;
    return hooks;
}

std::vector<const char*> MissingShellDialogHooks() {
    const ShellDialogHooks& h = shellDialogHooks();
    std::vector<const char*> missing;
    auto check = [&missing](bool installed, const char* name) {
        if (!installed) missing.push_back(name);
    };
    // A hook added to ShellDialogHooks needs a line here too, or its absence goes unreported.
    check(bool(h.networkSettings), "networkSettings");
    check(bool(h.satIfDistribution), "satIfDistribution");
    check(bool(h.headEndStatus), "headEndStatus");
    check(bool(h.satellitePrograms), "satellitePrograms");
    check(bool(h.ftpDownload), "ftpDownload");
    check(bool(h.busControllerConfig), "busControllerConfig");
    check(bool(h.remoteProgramming), "remoteProgramming");
    return missing;
}

int RunNetworkSettingsDialog(ui::Window* owner) { return SHELL_HOOK(networkSettings)(owner); }
int RunBusControllerConfigDialog(ui::Window* owner) { return SHELL_HOOK(busControllerConfig)(owner); }
int RunSatIfDistributionDialog(ui::Window* owner) { return SHELL_HOOK(satIfDistribution)(owner); }
int RunSatelliteProgramsDialog(ui::Window* owner, bool digital, bool imported) {
    return SHELL_HOOK(satellitePrograms)(owner, digital, imported);
}
int RunFtpDownloadDialog(ui::Window* owner) { return SHELL_HOOK(ftpDownload)(owner); }
int RunSpareCardsDialog(ui::Window* owner) { return Ersatzkartenschaltung(owner).DoModal(); }
int RunHeadEndStatusDialog(ui::Window* owner) { return SHELL_HOOK(headEndStatus)(owner); }
int RunMtpPasswordDialog(ui::Window*) { return PasswortschutzMTPDlg().DoModal(); }
void MatchProgramData(ui::Window* owner) { OnMatchProgramData(owner); }
std::unique_ptr<RemoteProgrammingWindow> NewRemoteProgrammingWindow() { return SHELL_HOOK(remoteProgramming)(); }
