#pragma once
// Services and dialogs the main window calls whose own code is not part of
// the program yet. Each dialog function shows "Diese Funktion ist noch nicht
// verfügbar." until the real dialog replaces it here; the LAN connection to
// the bus controller is a set of replaceable functions whose defaults behave
// as a connection that is never open.
#include <QByteArray>
#include <QString>
#include <functional>

namespace ui {
class Window;
}

// The box every missing function shows.
void ShowNotAvailable(ui::Window* owner);

// --- Dialogs and commands of other parts of the program --------------------------
// Modal dialogs return the code that ended them (IDCANCEL while they are missing).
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
void PrintReports(ui::Window* owner);
void ArchiveProject(ui::Window* owner);
// Returns 1 when an archived project was imported and loaded.
int ImportProjectArchive(ui::Window* owner);
void ExportToPelmoOffice(ui::Window* owner);
void ExportChannelList(ui::Window* owner);
void ExportLabelData(ui::Window* owner);
void ShowAboutBox(ui::Window* owner);
// The remote-programming window over a modem; false when it cannot be shown.
bool CreateRemoteProgrammingWindow(ui::Window* owner, int* connectedFlag);

// --- The LAN connection to the bus controller and the modem line ------------------

// The login data that the next login to the bus controller uses.
struct LoginDialogData {
    QByteArray ipText;        // dotted address, at most 16 characters
    QByteArray user;          // at most 15 characters
    QByteArray password;      // at most 15 characters; never written anywhere
    int confirmAtOnce = 0;    // the login dialog confirms itself
};
LoginDialogData& loginDialog();

struct LanServices {
    std::function<bool()> socketOpen;          // the socket to the bus controller is open
    std::function<void()> closeSocket;
    bool closeRequested = false;               // set by the far end or an idle connection
    QString nextTimePartitionText;             // shown by the housekeeping tick while connected
    int replacementsApplied = 0;               // spare-card switchings of the bus controller are in the store
    // Sends the saved project to a fourth-generation bus controller; 0 on success.
    std::function<int(ui::Window* owner)> exportProject;
    std::function<void(ui::Window* owner)> importProject;     // unknown project from the bus controller
    std::function<void(ui::Window* owner)> transferProject;   // the current project to the bus controller
    std::function<void(ui::Window* owner)> login;
    std::function<void(ui::Window* owner)> logout;
    std::function<void(ui::Window* owner)> readReplaceStatus;   // takes the bus controller's spare-card report
    std::function<void(ui::Window* owner)> revertReplacements;  // the failed cards get their settings back
    // Modem commands of the remote line (17 "+++", 18 "ath"); 0 on success.
    std::function<int(ui::Window* owner, int command)> sendModemCommand;
};
LanServices& lanServices();
// Puts back the defaults (tests).
void ResetLanServices();
