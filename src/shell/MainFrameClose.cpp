// Leaving a project and the program: the close prompt that every open, new,
// recent-project and exit path runs first, a new project, the closing of
// the main window and the hang-up of a modem line.
#include "shell/CMainFrame.h"

#include "bus/BusTransport.h"
#include "bus/LanLinks.h"
#include "bus/ModemLine.h"
#include "bus/NK4_Socket.h"
#include "bus/ProjectExchange.h"
#include "model/ProjectFile.h"
#include "model/Store.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"
#include "satellite/ProgramLists.h"
#include "shell/RemoteProgrammingWindow.h"
#include "shell/ShellGlobals.h"

#include <QMainWindow>

namespace {

bool IsNk4WithBusSystem() {
    return g_busController.U8(BusControllerBlock::kControllerGeneration) == 3 &&
           g_project.I32(ProjectBlock::kHasBusSystem) != 0;
}

// A project closed or replaced takes its switchings with it: they are
// reverted first, also where no socket is left to close.
void CloseLanSocket() {
    if (LanConnectionHeld()) CloseLanConnection();
}

}  // namespace

int CMainFrame::QueryCloseProject() {
    if (modemConnected) {
        if (ui::MessageBox(this, QStringLiteral("Die Modemverbindung wird getrennt!"), QStringLiteral("Information!"),
                           ui::MB_OKCANCEL | ui::MB_ICONINFORMATION) == ui::IDCANCEL)
            return 0;
        if (RemoteWindowExists()) {
            remoteWindow->HangUp();
            remoteWindow->Destroy();
            remoteDialogShown = 0;
        } else {
            HangUpModem();
        }
    }

    if (g_projectModified) {
        const int answer = ui::MessageBox(this, QStringLiteral("Aktuelle Datei speichern?"),
                                          QStringLiteral("Möglicher Datenverlust!"),
                                          ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
        if (answer == ui::IDCANCEL) return 0;
        if (answer == ui::IDYES) {
            // A save that did not happen (the name dialog cancelled, the
            // file not written) ends the prompt here: the controller is
            // offered only the file this save wrote, never an older one.
            const int savesBefore = projectSaves;
            OnSaveProject(this);
            if (projectSaves == savesBefore) return 0;
            if (IsNk4WithBusSystem()) {
                const int update = ui::MessageBox(this, QStringLiteral("Projekt auf NK 4 aktualisieren?"),
                                                  QStringLiteral("NK 4"), ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
                if (update == ui::IDCANCEL) return 0;
                if (update == ui::IDYES) {
                    if (ExportProjectToBusController(nullptr, this) != 0) {
                        ShowExportFailure(this);
                        return 0;
                    }
                    ui::MessageBox(this, QStringLiteral("Das Projekt wurde erfolgreich auf den NK 4 aktualisiert!"),
                                   QStringLiteral("Information!"), ui::MB_ICONINFORMATION);
                }
                // Saving keeps the mark while the LAN connection is open; the
                // answer here settles it.
                if (g_lanSocket.IsOpen()) g_projectModified = 0;
            }
            // Without the question an open LAN connection keeps the mark.
            if (g_projectModified) return 0;
        }
    }

    CloseLanSocket();
    FreeAllProgramLists();
    if (ComPortOpen()) CloseComPort(true);
    RebuildRecentProjectMenu();
    return 1;
}

int CMainFrame::HangUpModem() {
    if (SendModemCommand(this, ModemEscape) == 0 && SendModemCommand(this, ModemHangUp) == 0) {
        ui::MessageBox(this, QStringLiteral("Die Verbindung wurde erfolgreich getrennt!"),
                       QStringLiteral("Information!"), ui::MB_ICONINFORMATION);
        modemConnected = 0;
        return 1;
    }
    ui::MessageBox(this, QStringLiteral("Fehler beim Verbindungsabbau!"), QStringLiteral("Fehler!"),
                   ui::MB_ICONWARNING);
    return 0;
}

int CMainFrame::NewProject(bool newProjectMode, bool withProjectData) {
    if (!QueryCloseProject()) return 0;
    titleText = initialTitle;
    SetWindowText(titleText);
    g_projectModified = 0;
    g_projectUntitled = 1;
    ResetProject();
    exportPath.clear();
    ClearShowUnitChecks();
    if (withProjectData) EditProjectData(newProjectMode);

    if (!channelOverviewShown && reopenChannelOverview && !channelOverview->IsCreated()) {
        channelOverview->SetProgramDirectory(sys::ProgramDir());
        channelOverview->CreateModeless();
        channelOverviewShown = 1;
        reopenChannelOverview = 0;
    }
    if (planningWindow->IsCreated()) {
        planningWindow->ClearRows();
        g_currentUnit = 0;
        planningWindow->RefreshUnitView();
        if (QWidget* w = planningWindow->Widget()) w->activateWindow();
    } else {
        planningWindow->SetCurrentUnit(0);
        planningWindow->CreateModeless();
    }
    RepaintChannelOverview();
    return 1;
}

bool CMainFrame::OnClose() {
    if (closingWithoutPrompt) return true;
    // A running bus operation of the planning window must end first; nothing
    // is closed before the user knows that.
    if (PlanningWindowBusy()) {
        ui::MessageBox(this,
                       QStringLiteral("Bitte beenden Sie zuerst alle Schnittstellenfunktionen\n\n"
                                      "und schließen dann die Anwendung!"),
                       QStringLiteral("Information!"), ui::MB_ICONWARNING);
        return false;
    }
    if (!QueryCloseProject()) return false;
    if (ComPortOpen()) CloseComPort(true);
    if (RemoteWindowExists()) remoteWindow->Destroy();
    if (channelOverview->IsCreated()) channelOverview->DestroyWindow();
    if (projectOverview->IsCreated()) projectOverview->DestroyWindow();
    if (planningWindow->IsCreated()) planningWindow->DestroyWindow();
    return true;
}

// The program ends whatever the close prompt answered.
void CMainFrame::CloseWithoutPrompt() {
    QueryCloseProject();
    if (channelOverview->IsCreated()) channelOverview->DestroyWindow();
    if (projectOverview->IsCreated()) projectOverview->DestroyWindow();
    if (planningWindow->IsCreated()) planningWindow->DestroyWindow();
    closingWithoutPrompt = true;
    if (QMainWindow* main = MainWindow()) main->close();
}
