// The close prompt and the closing of the main window.
#include "MainFrameFixture.h"

#include "bus/BusTransport.h"
#include "bus/NK_Login.h"
#include "platform/io/TcpSocket.h"
#include "resources/MainFrameIds.h"
#include "sim/BusControllerSim.h"
#include "sim/HeadEnd.h"

#include <map>
#include <mutex>
#include <string>

namespace test {
namespace {

class ClosePrompt : public MainFrameFixture {
protected:
    ClosePrompt() { Start(); }

    // A titled project on disk that a Yes can save.
    void MakeTitledProject() {
        g_projectPath = dir.FilePath("Anlage.m16");
        g_projectUntitled = 0;
        g_projectModified = 1;
    }
    void MakeNk4WithBusSystem() {
        g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
        g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    }
    void ExpectSaveQuestion(int answer) {
        desktop.ExpectMessageBox("Aktuelle Datei speichern?", "Möglicher Datenverlust!",
                                 ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION, answer);
    }
    void ExpectNk4Question(int answer) {
        desktop.ExpectMessageBox("Projekt auf NK 4 aktualisieren?", "NK 4", ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION,
                                 answer);
    }
};

TEST_F(ClosePrompt, UnmodifiedProjectClosesConnectionsWithoutAQuestion) {
    OpenLan();
    g_recentProjects[0].clear();
    g_projectPath = dir.FilePath("Zuletzt.m16");
    EXPECT_EQ(frame->QueryCloseProject(), 1);
    EXPECT_FALSE(g_lanSocket.IsOpen());
    EXPECT_EQ(g_onlinePaneDirty, 1);
    // The recent list was rebuilt with the project in front.
    EXPECT_EQ(g_recentProjects[0], dir.FilePath("Zuletzt.m16"));
    EXPECT_EQ(frame->GetMenuItemId({0}, 14), ID_RECENT_PROJECT_FIRST);
}

TEST_F(ClosePrompt, CancelKeepsEverything) {
    OpenLan();
    MakeTitledProject();
    ExpectSaveQuestion(ui::IDCANCEL);
    EXPECT_EQ(frame->QueryCloseProject(), 0);
    EXPECT_EQ(g_projectModified, 1);
    EXPECT_TRUE(g_lanSocket.IsOpen());
    EXPECT_FALSE(dir.Exists("Anlage.m16"));
}

TEST_F(ClosePrompt, NoLeavesTheProjectUnsaved) {
    MakeTitledProject();
    ExpectSaveQuestion(ui::IDNO);
    EXPECT_EQ(frame->QueryCloseProject(), 1);
    EXPECT_FALSE(dir.Exists("Anlage.m16"));
}

TEST_F(ClosePrompt, YesWithACancelledSaveAsRefuses) {
    g_projectModified = 1;
    g_projectUntitled = 1;
    ExpectSaveQuestion(ui::IDYES);
    desktop.ExpectFileDialogCancel();
    EXPECT_EQ(frame->QueryCloseProject(), 0);
    EXPECT_EQ(g_projectModified, 1);
}

TEST_F(ClosePrompt, YesSavesAndAllows) {
    MakeTitledProject();
    ExpectSaveQuestion(ui::IDYES);
    EXPECT_EQ(frame->QueryCloseProject(), 1);
    EXPECT_TRUE(dir.Exists("Anlage.m16"));
    EXPECT_EQ(g_projectModified, 0);
}

TEST_F(ClosePrompt, Nk4QuestionCancelRefusesAfterTheSave) {
    MakeTitledProject();
    MakeNk4WithBusSystem();
    ExpectSaveQuestion(ui::IDYES);
    ExpectNk4Question(ui::IDCANCEL);
    EXPECT_EQ(frame->QueryCloseProject(), 0);
    EXPECT_TRUE(dir.Exists("Anlage.m16"));
}

TEST_F(ClosePrompt, Nk4WithOpenLanYesThenNoSavesClearsTheMarkAndCloses) {
    OpenLan();
    MakeTitledProject();
    MakeNk4WithBusSystem();
    ExpectSaveQuestion(ui::IDYES);
    ExpectNk4Question(ui::IDNO);
    EXPECT_EQ(frame->QueryCloseProject(), 1);
    EXPECT_TRUE(dir.Exists("Anlage.m16"));
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_FALSE(g_lanSocket.IsOpen());
}

// A save that did not happen ends the prompt before the NK 4 question.
TEST_F(ClosePrompt, Nk4WithOpenLanCancelledSaveAsRefusesWithoutTheNk4Question) {
    OpenLan();
    MakeNk4WithBusSystem();
    g_projectModified = 1;
    g_projectUntitled = 1;
    ExpectSaveQuestion(ui::IDYES);
    desktop.ExpectFileDialogCancel();
    EXPECT_EQ(frame->QueryCloseProject(), 0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(g_projectModified, 1);
    EXPECT_TRUE(g_lanSocket.IsOpen());
}

TEST_F(ClosePrompt, Nk4QuestionWithoutBusSystemIsNotAsked) {
    OpenLan();
    MakeTitledProject();
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    ExpectSaveQuestion(ui::IDYES);
    // The save keeps the mark while the LAN connection is open, so the prompt refuses.
    EXPECT_EQ(frame->QueryCloseProject(), 0);
    EXPECT_EQ(g_projectModified, 1);
    EXPECT_TRUE(g_lanSocket.IsOpen());
}

// A failed transfer refuses the close. The save cleared the mark (no LAN
// connection was open); a controller whose copy an earlier export left
// incomplete sets it again, so the prompt offers the transfer once more.
TEST_F(ClosePrompt, FailedTransferToTheControllerRefuses) {
    const QString failed = QStringLiteral("Das Projekt wurde nicht auf den NK 4 übertragen!");
    const QString incomplete =
        failed + QStringLiteral("\n\nDas Projekt auf dem NK 4 ist unvollständig! Bitte übertragen Sie das Projekt erneut.");
    for (const bool controllerIncomplete : {false, true}) {
        SCOPED_TRACE(controllerIncomplete ? "the controller's copy incomplete" : "the controller's copy whole");
        g_exportLeftControllerIncomplete = controllerIncomplete;
        MakeTitledProject();
        MakeNk4WithBusSystem();
        ExpectSaveQuestion(ui::IDYES);
        ExpectNk4Question(ui::IDYES);
        // Without a connection the transfer fails at its login.
        desktop.OnModal(IDD_NK_LOGIN, [](ui::Dialog&) { return ui::IDCANCEL; });
        desktop.ExpectMessageBox(failed, "Fehler!", ui::MB_ICONWARNING);
        EXPECT_EQ(frame->QueryCloseProject(), 0);
        EXPECT_EQ(desktop.Boxes().back().text, controllerIncomplete ? incomplete : failed);
        EXPECT_TRUE(dir.Exists("Anlage.m16"));
        EXPECT_EQ(g_projectModified, controllerIncomplete ? 1 : 0);
    }
}

// The close prompt against a simulated NK 4: the export logs in to it, and
// what it holds afterwards is what the prompt sent.
class ClosePromptNk4 : public ClosePrompt {
protected:
    ClosePromptNk4() {
        nk4.SetStepped(true);
        EXPECT_TRUE(nk4.Start());
        g_lanPort = nk4.Port();
        clock.OnSleep([this](uint32_t) {
            if (io::TcpSocket* s = g_lanSocket.Socket()) nk4.Sync(s->LocalPort(), s->BytesSent());
        });
        MakeNk4WithBusSystem();
        g_project.SetI32(ProjectBlock::kUseTcpIp, 1);
        g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("127.0.0.1"));
        g_project.SetText(ProjectBlock::kLoginUser, QStringLiteral("admin"));
        g_project.SetText(ProjectBlock::kLoginPassword, QStringLiteral("geheim"));
    }
    ~ClosePromptNk4() override {
        clock.OnSleep(nullptr);
        g_lanSocket.Close();
        NK_Login& login = LoginDialog();
        login.ipAddress.clear();
        login.userName.clear();
        login.password.clear();
        login.confirmAtOnce = false;
        g_lanPort = kBusControllerPort;
    }
    std::map<std::string, sim::Bytes> ControllerFiles() {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        return nk4.files;
    }
    // A project loaded from a damaged file: untitled, its path still the
    // damaged file's, then changed.
    void LoadDamagedAndChange() {
        g_projectPath = dir.Write("Beschaedigt.m16", "die beschaedigte Datei");
        g_projectUntitled = 1;
        g_projectModified = 1;
    }

    sim::HeadEnd headEnd;
    sim::BusControllerSim nk4{headEnd};
};

// A save that did not happen, whether the name dialog was cancelled or the
// file could not be written, ends the prompt there: no NK 4 question, no
// login, nothing sent; the program stays open with the project marked.
TEST_F(ClosePromptNk4, ASaveThatDidNotHappenSendsNothing) {
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "the name dialog cancelled" : "the file not written");
        if (cancelled) {
            LoadDamagedAndChange();
        } else {
            g_projectPath = dir.FilePath("fehlt/Anlage.m16");   // a folder that does not exist
            g_projectUntitled = 0;
            g_projectModified = 1;
        }
        ExpectSaveQuestion(ui::IDYES);
        if (cancelled)
            desktop.ExpectFileDialogCancel();
        else
            desktop.ExpectMessageBox("Möglicherweise ist die Datei schreibgeschützt!",
                                     "Die Projektdatei kann nicht gesichert werden!");
        EXPECT_EQ(frame->QueryCloseProject(), 0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(g_projectModified, 1);
        EXPECT_TRUE(desktop.Modals().empty());   // no login dialog
        EXPECT_EQ(nk4.connections, 0);
        EXPECT_TRUE(ControllerFiles().empty());
    }
    EXPECT_EQ(dir.Read("Beschaedigt.m16"), "die beschaedigte Datei");
}

// Given a name, the save writes the project there, and the NK 4 question
// sends that file, not the damaged one it was loaded from.
TEST_F(ClosePromptNk4, TheControllerGetsTheFileTheSaveWrote) {
    LoadDamagedAndChange();
    ExpectSaveQuestion(ui::IDYES);
    desktop.ExpectFileDialog(dir.FilePath("Anlage.m16"));
    ExpectNk4Question(ui::IDYES);
    desktop.OnModal<NK_Login>(IDD_NK_LOGIN, [](NK_Login&) { return ui::IDOK; });
    desktop.ExpectMessageBox("Das Projekt wurde erfolgreich auf den NK 4 aktualisiert!", "Information!",
                             ui::MB_ICONINFORMATION);
    EXPECT_EQ(frame->QueryCloseProject(), 1);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    const QByteArray written = dir.Read("Anlage.m16");
    ASSERT_FALSE(written.isEmpty());
    const auto files = ControllerFiles();
    ASSERT_TRUE(files.count("Anlage.m16"));
    EXPECT_EQ(files.at("Anlage.m16"), sim::Bytes(written.begin(), written.end()));
    EXPECT_FALSE(files.count("Beschaedigt.m16"));
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_FALSE(g_lanSocket.IsOpen());
}

// "Nein" to the save question leaves the project as it is: no NK 4 question,
// nothing sent, and the program may close.
TEST_F(ClosePromptNk4, NoToTheSaveQuestionSendsNothing) {
    LoadDamagedAndChange();
    ExpectSaveQuestion(ui::IDNO);
    EXPECT_EQ(frame->QueryCloseProject(), 1);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(nk4.connections, 0);
    EXPECT_TRUE(ControllerFiles().empty());
}

TEST_F(ClosePrompt, NewProjectRefusedByThePromptKeepsTheProject) {
    MakeTitledProject();
    g_project.SetI32(ProjectBlock::kUnitCount, 3);
    ExpectSaveQuestion(ui::IDCANCEL);
    EXPECT_EQ(frame->NewProject(true, false), 0);
    EXPECT_EQ(g_project.I32(ProjectBlock::kUnitCount), 3);
}

TEST_F(ClosePrompt, NewProjectWithoutDataResetsAndOpensTheWindows) {
    g_project.SetI32(ProjectBlock::kUnitCount, 3);
    frame->SetWindowText("anders");
    EXPECT_EQ(frame->NewProject(false, false), 1);
    EXPECT_EQ(g_project.I32(ProjectBlock::kUnitCount), 0);
    EXPECT_EQ(g_projectUntitled, 1);
    EXPECT_EQ(frame->GetWindowText(), "ORNIX-Programmiersoftware");
    EXPECT_TRUE(frame->Planning().IsCreated());
    EXPECT_TRUE(frame->Channels().IsCreated());
    EXPECT_EQ(frame->channelOverviewShown, 1);
    EXPECT_EQ(frame->reopenChannelOverview, 0);
}

using CloseWindow = ClosePrompt;

TEST_F(CloseWindow, BusyPlanningWindowRefusesBeforeThePrompt) {
    OpenLan();
    MakeTitledProject();
    frame->Planning().CreateModeless();
    frame->planningBusy = true;
    desktop.ExpectMessageBox("Bitte beenden Sie zuerst alle Schnittstellenfunktionen\n\nund schließen dann die Anwendung!",
                             "Information!", ui::MB_ICONWARNING);
    EXPECT_FALSE(frame->OnClose());
    // Nothing was closed: no question, the connection and the windows stay.
    EXPECT_TRUE(g_lanSocket.IsOpen());
    EXPECT_TRUE(frame->Planning().IsCreated());
}

TEST_F(CloseWindow, ClosesTheOwnedWindowsAfterThePrompt) {
    frame->Planning().CreateModeless();
    frame->Channels().CreateModeless();
    frame->Overview().CreateModeless();
    EXPECT_TRUE(frame->OnClose());
    EXPECT_FALSE(frame->Planning().IsCreated());
    EXPECT_FALSE(frame->Channels().IsCreated());
    EXPECT_FALSE(frame->Overview().IsCreated());
}

TEST_F(CloseWindow, CancelledPromptKeepsTheWindowOpen) {
    MakeTitledProject();
    frame->Channels().CreateModeless();
    ExpectSaveQuestion(ui::IDCANCEL);
    EXPECT_FALSE(frame->OnClose());
    EXPECT_TRUE(frame->Channels().IsCreated());
}

TEST_F(CloseWindow, ExitCommandRunsThePrompt) {
    MakeTitledProject();
    ExpectSaveQuestion(ui::IDCANCEL);
    frame->SendCommand(ui::ID_APP_EXIT);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

}  // namespace
}  // namespace test
