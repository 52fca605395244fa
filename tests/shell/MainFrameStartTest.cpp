// Start-up of the main window: what the command line, the settings files
// and window creation leave behind.
#include "MainFrameFixture.h"

#include "cards/common/CardDialogHooks.h"
#include "planning/CardEditorDispatch.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningSeams.h"
#include "bus/NK_Login.h"
#include "platform/sys/ProgramDir.h"
#include "resources/MainFrameIds.h"
#include "shell/Seri_Portdlg.h"
#include "shell/ShellSeams.h"
#include "shell/TraceOverlay.h"

#include <QMainWindow>
#include <QRegularExpression>

namespace test {
namespace {

using MainFrameStart = MainFrameFixture;

// The interface field is always six bytes here: "USB" takes three NULs, where "COM7" in a later
// test takes two. The NULs are part of the expected file content, not a way to end the string.
constexpr char kUsbSettingsText[] = "[SETUP-PC]\r\nUSB\0\0\0\r\n[PROJECT_1]\r\n/x/a.m16\n";
// The length must be given: built from the bare pointer, the array would end at the first NUL
// after "USB". The -1 drops only the terminator that the compiler adds to the literal.
const QByteArray kUsbSettings(kUsbSettingsText, sizeof kUsbSettingsText - 1);

TEST_F(MainFrameStart, PanesAtStartWithoutSettings) {
    TestFrame& f = Start();
    EXPECT_EQ(f.GetPaneCount(), 5);
    EXPECT_EQ(f.GetPaneText(1), "     KORVA     ");
    EXPECT_TRUE(QRegularExpression("^  Version 7\\.40  \\(\\d\\d\\.\\d\\d\\.20\\d\\d\\)$")
                    .match(f.GetPaneText(2))
                    .hasMatch())
        << f.GetPaneText(2).toStdString();
    // The version text has no fixed length, so the pane is held to a minimum of five width units
    // for each character instead of one exact width.
    EXPECT_GE(f.GetPaneWidth(2), 5 * f.GetPaneText(2).size());
    EXPECT_EQ(f.GetPaneText(3), "             OFFLINE");
    EXPECT_EQ(f.GetPaneText(4), "   Schnittstelle: COM 1");
    EXPECT_EQ(InterfaceName(), "COM1");
    EXPECT_EQ(f.GetWindowText(), "ORNIX-Programmiersoftware");
    EXPECT_EQ(sys::ProgramDir(), QDir(dir.Path()).absolutePath());
    // Window creation rewrote the PC settings file.
    EXPECT_TRUE(dir.Exists("ornix_pc.cfg"));
}

TEST_F(MainFrameStart, InterfaceFromTheSettingsFile) {
    // Written before Start(), because the start both reads this file and rewrites it.
    dir.Write("ornix_pc.cfg", kUsbSettings);
    TestFrame& f = Start();
    // The name from the file has no padding; the /U switch gives "USB  " with two trailing spaces,
    // and the pane shows the difference.
    EXPECT_EQ(f.GetPaneText(4), "   Schnittstelle: USB");
    EXPECT_EQ(g_recentProjects[0], "/x/a.m16");
}

// The command line's interface is for this run: the file is still read, and
// written back with its recent projects and its own interface, until the
// user chooses an interface in the run.
TEST_F(MainFrameStart, InterfaceOnTheCommandLineIsForThisRunOnly) {
    dir.Write("ornix_pc.cfg", kUsbSettings);
    // File and command line disagree on purpose: USB in the file, COM 3 on the command line. The
    // pane writes the port with a space, "COM 3", while InterfaceName() has none.
    TestFrame& f = Start({"/3"});
    EXPECT_EQ(f.GetPaneText(4), "   Schnittstelle: COM 3");
    EXPECT_EQ(InterfaceName(), "COM3");
    EXPECT_EQ(g_recentProjects[0], "/x/a.m16");
    EXPECT_EQ(dir.Read("ornix_pc.cfg"), kUsbSettings);

    // A second write in the middle of the run must also keep the file's USB, byte for byte, while
    // the running program stays on COM3.
    WritePcSettings(1);
    EXPECT_EQ(dir.Read("ornix_pc.cfg"), kUsbSettings);
    EXPECT_EQ(InterfaceName(), "COM3");

    // The answer is set up before the command is sent, since the dialog is modal and has to be
    // answered while SendCommand() is still running. The combo box counts from 0, so entry 6 is
    // COM7.
    desktop.OnModal<Seri_Portdlg>(IDD_SERI_PORT, [](Seri_Portdlg& dlg) {
        dlg.Combo(IDC_SERI_PORT_COM).SelectByUser(6);
        return ui::IDOK;
    });
    f.SendCommand(ID_SELECT_INTERFACE);
    EXPECT_EQ(InterfaceName(), "COM7");
    const QByteArray written = dir.Read("ornix_pc.cfg");
    // The length 20 is 12 bytes for the section line with its CRLF, 6 for the name filled up with
    // NULs and 2 for the closing CRLF. Without it the comparison would end at the first NUL and
    // miss the padding.
    EXPECT_TRUE(written.startsWith(QByteArray("[SETUP-PC]\r\nCOM7\0\0\r\n", 20))) << written.toStdString();
    EXPECT_TRUE(written.contains("/x/a.m16"));
}

TEST_F(MainFrameStart, UsbOnTheCommandLine) {
    TestFrame& f = Start({"/U", "/O"});
    EXPECT_EQ(f.GetPaneText(4), "   Schnittstelle: USB  ");
    EXPECT_EQ(InterfaceName(), "USB  ");
    EXPECT_TRUE(f.Overview().IsCreated());
    // The switch's request is used up by the start: the overview is open and the flag is back at
    // 0.
    EXPECT_EQ(g_openOverviewAtStart, 0);
    // It opens below the main window's menu and toolbar, not over them.
    const QWidget* client = f.MainWindow()->centralWidget();
    EXPECT_EQ(f.Overview().Widget()->pos(), client->mapToGlobal(QPoint(0, 0)));
    EXPECT_GT(client->mapTo(f.MainWindow(), QPoint(0, 0)).y(), 0);
}

TEST_F(MainFrameStart, SwitchesOfTheCommandLine) {
    Start({"/S", "/V", "/P", "/p"});
    EXPECT_EQ(g_stepMode, 1);
    EXPECT_EQ(g_allCardTypesAllowed, 1);
    EXPECT_EQ(g_directEntryEnabled, 1);
    EXPECT_EQ(g_ftpActiveMode, 0);
    // The first window is destroyed before the second start. The globals outlive it, so the checks
    // below show that a start without switches sets the step mode and the FTP mode again instead
    // of inheriting them.
    frame.reset();
    Start();
    EXPECT_EQ(g_stepMode, 0);
    EXPECT_EQ(g_ftpActiveMode, 1);
}

TEST_F(MainFrameStart, CardTypesSortedByNameAfterStart) {
    Start();
    EXPECT_EQ(QString::fromUtf16(g_cardTypeTable[0].name), "unbekannt");
    // Row 0 holds "unbekannt" and stays outside the order, so the first pair compared is rows 1
    // and 2. The views compare by UTF-16 code unit, not by the rules of a language, and equal
    // names may stand next to each other.
    for (int r = 2; r < kCardTypeRowCount; ++r)
        EXPECT_LE(std::u16string_view(g_cardTypeTable[size_t(r - 1)].name),
                  std::u16string_view(g_cardTypeTable[size_t(r)].name))
            << r;
}

TEST_F(MainFrameStart, UsbAdapterPluggedAtStartIsFound) {
    // Must be set before Start(), as the value at start is recorded separately from the current
    // one.
    FakeUsbAdapter::plugged = true;
    Start();
    EXPECT_EQ(g_usbAdapterPresent, 1);
    EXPECT_EQ(g_usbAdapterAtStart, 1);
}

TEST_F(MainFrameStart, ToolbarAndMenuBar) {
    TestFrame& f = Start();
    // The fourth entry is no popup but a command directly in the menu bar, which is why it is
    // asked for its id below.
    const QStringList popups = {"&Datei", "&Planung", "&Buscontroller", "SAT-&ZF-Vorverteilung",
                                "&Satellitendatenbanken", "&Fernkonfiguration", "&Ersatzkartenschaltung",
                                "&Kopfstellenstatus", "&Optionen", "&Ansicht", "&?"};
    // An assertion, so that the loop never asks for an item at a position that does not exist. The
    // empty path means the menu bar itself, {0} its first popup.
    ASSERT_EQ(f.GetMenuItemCount({}), popups.size());
    for (int i = 0; i < popups.size(); ++i) EXPECT_EQ(f.GetMenuItemText({}, i), popups[i]);
    EXPECT_EQ(f.GetMenuItemId({}, 3), ID_SATIF_DISTRIBUTION);
    EXPECT_EQ(f.GetMenuItemText({0}, 12), "&Drucken...");
    // The command array counts from 0 and the texts from 1: index 19 is unit 20. Unit 1 has its
    // digit as mnemonic, unit 20 has none.
    EXPECT_EQ(f.GetMenuText(kShowUnitCommands[19]), "20. Grundeinheit anzeigen");
    EXPECT_EQ(f.GetMenuText(kShowUnitCommands[0]), "&1. Grundeinheit anzeigen");
    EXPECT_EQ(f.GetMessageString(kShowUnitCommands[13]),
              "Zeigt die Planung der 14. Grundeinheit an.\n14. Grundeinheit anzeigen");
    EXPECT_TRUE(f.IsCommandEnabled(ID_READ_UNIT));   // a toolbar button only
    ASSERT_NE(f.Overlay(), nullptr);
}

TEST_F(MainFrameStart, ProjectOnTheCommandLineIsLoaded) {
    // A saved empty project with one unit.
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    // WriteProjectFile() takes its target from g_projectPath. ResetProject() then empties the
    // memory, so whatever is found after the start came from the file.
    g_projectPath = dir.FilePath("Anlage.m16");
    ASSERT_EQ(WriteProjectFile(), 1);
    ResetProject();

    // The leading slash marks a name inside the program directory, not a path from the root:
    // "/Anlage.m16" becomes the file in the test folder, and the program directory stays there.
    TestFrame& f = Start({"/Anlage.m16"});
    EXPECT_EQ(g_projectPath, dir.FilePath("Anlage.m16"));
    EXPECT_EQ(f.GetWindowText(), "ORNIX-Programmiersoftware - [ " + dir.FilePath("Anlage.m16") + " ]");
    EXPECT_TRUE(f.Planning().IsCreated());
    EXPECT_TRUE(f.Channels().IsCreated());
    // The checks are indexed by unit number, so [1] is unit 1.
    EXPECT_EQ(f.showUnitChecks[1], 1);
    EXPECT_EQ(g_recentProjects[0], dir.FilePath("Anlage.m16"));
    EXPECT_EQ(sys::ProgramDir(), QDir(dir.Path()).absolutePath());
}

TEST_F(MainFrameStart, PlainProjectPathMakesTheProgramFolderTheProgramDirectory) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    g_projectPath = dir.FilePath("Anlage.m16");
    ASSERT_EQ(WriteProjectFile(), 1);
    ResetProject();

    // The same file given by its full path. It loads as before, but now the program directory
    // moves to the folder of the executable.
    Start({dir.FilePath("Anlage.m16")});
    EXPECT_EQ(g_projectPath, dir.FilePath("Anlage.m16"));
    EXPECT_EQ(sys::ProgramDir(), QDir(exeDir.Path()).absolutePath());
    // The program directory belongs to the process and not to the frame, so it is pointed at the
    // test folder again.
    sys::SetProgramDir(dir.Path());
}

TEST_F(MainFrameStart, ProjectThatFailsToLoadLeavesAnUntitledProject) {
    dir.Write("Kaputt.m16", "kein Projekt");
    desktop.ExpectMessageBox("Softwareversion nicht kompatibel!", "Dateifehler!");
    TestFrame& f = Start({"/Kaputt.m16"});
    EXPECT_TRUE(g_projectPath.isEmpty());
    EXPECT_EQ(g_projectUntitled, 1);
    EXPECT_EQ(f.GetWindowText(), "ORNIX-Programmiersoftware");
    // The rejected file must stay as it was, byte for byte.
    EXPECT_EQ(dir.Read("Kaputt.m16"), "kein Projekt");
}

TEST_F(MainFrameStart, RemoteStartFileFillsTheLoginAndIsDeleted) {
    // One value to a line: address, user, password. Each is 15 characters long, so a field that
    // cut it shorter would show in the checks below.
    const QString path = dir.Write("x_remote.nk4", "192.168.100.101\r\nbenutzer1234567\r\npasswort1234567\r\n");
    Start({path});
    EXPECT_EQ(g_remoteStartPending, 1);
    NK_Login& login = LoginDialog();
    EXPECT_EQ(login.ipAddress, "192.168.100.101");
    EXPECT_EQ(login.userName, "benutzer1234567");
    EXPECT_EQ(login.password, "passwort1234567");
    EXPECT_TRUE(login.confirmAtOnce);
    EXPECT_FALSE(dir.Exists("x_remote.nk4"));
    EXPECT_EQ(sys::ProgramDir(), QDir(exeDir.Path()).absolutePath());
    sys::SetProgramDir(dir.Path());

    // The first tick starts the import from the bus controller with that login, once.
    desktop.OnModal<NK_Login>(IDD_NK_LOGIN, [](NK_Login& dlg) {
        EXPECT_EQ(dlg.ipAddress, "192.168.100.101");
        return ui::IDCANCEL;
    });
    // Two ticks but only one prepared answer. Cancelling the login still clears the pending flag,
    // so the second tick has nothing to start.
    frame->OnTimer(103);
    frame->OnTimer(103);
    EXPECT_EQ(g_remoteStartPending, 0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    // The login is reached through a free function and not through the frame, so its flag is put
    // back by hand.
    login.confirmAtOnce = false;
}

TEST_F(MainFrameStart, RemoteStartFileThatIsALinkIsNotRead) {
    const QString target = dir.Write("secret.txt", "10.0.0.1\r\nu\r\np\r\n");
    const QString link = dir.FilePath("a_remote.nk4");
    ASSERT_TRUE(QFile::link(target, link));
    // The login may already hold an address, so the test compares with the value before the start
    // and not with an empty one.
    const QString ipBefore = LoginDialog().ipAddress;
    desktop.ExpectMessageBox("Die folgende Datei kann nicht geöffnet werden:\n\n\"" + link + "\"", "Dateifehler!",
                             ui::MB_ICONWARNING);
    Start({link});
    EXPECT_EQ(LoginDialog().ipAddress, ipBefore);
    // The link itself is tested here, because an existence check would follow it to the target.
    // Unlike a regular start file, it is not deleted.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
    // Still a remote start: the login will ask for its data.
    EXPECT_EQ(g_remoteStartPending, 1);
    // No tick runs in this test to use up the request, so the global is cleared here.
    g_remoteStartPending = 0;
}

// The program's registrations at start install every dialog hook of the
// lower libraries and give every card type of the editor table its editor,
// so none of them can be met empty by a user.
TEST_F(MainFrameStart, RegistrationsInstallEveryHookAndEveryEditor) {
    // The names are collected before anything is removed, as they are needed both to take the
    // editors out and to check them at the end. Types without an editor class are skipped.
    std::vector<const char*> editors;
    for (int type = 0; type < 256; ++type)
        if (const planning::CardEditorClass* editor = planning::CardEditorClassOf(type)) editors.push_back(editor->name);
    // Start from nothing, so that what is found afterwards was installed by
    // the registrations and not left by an earlier test.
    shellDialogHooks() = ShellDialogHooks{};
    planning::SetSatInputDialogHooks(nullptr, nullptr);
    planning::SetNetworkSegmentsHook(nullptr);
    cards::SetRdsInformationHook(nullptr);
    cards::SetRdsTimeSignalHook(nullptr);
    for (const char* name : editors) planning::RegisterCardEditor(name, nullptr);
    // The counts prove that the removal worked, without which the empty lists below would mean
    // nothing. The planning library's three are the two satellite input dialogs and the network
    // segments; the card library's two are the RDS hooks.
    EXPECT_EQ(MissingShellDialogHooks().size(), 7u);
    EXPECT_EQ(planning::MissingPlanningDialogHooks().size(), 3u);
    EXPECT_EQ(cards::MissingCardDialogHooks().size(), 2u);
    EXPECT_FALSE(planning::MissingCardEditors().empty());

    RegisterProgramLibraries();
    // Joined into one string, so that a failure prints the names that are missing and not just
    // their number.
    auto names = [](const std::vector<const char*>& v) {
        std::string s;
        for (const char* n : v) s += std::string(n) + " ";
        return s;
    };
    EXPECT_EQ(names(MissingShellDialogHooks()), "");
    EXPECT_EQ(names(planning::MissingPlanningDialogHooks()), "");
    EXPECT_EQ(names(cards::MissingCardDialogHooks()), "");
    EXPECT_EQ(names(planning::MissingCardEditors()), "");
    for (const char* name : editors) EXPECT_TRUE(planning::HasCardEditor(name)) << name;
}

}  // namespace
}  // namespace test
