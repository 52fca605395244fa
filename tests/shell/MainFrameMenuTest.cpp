// Menu commands of the main window: enabling rules, the recent-projects
// list, showing units, the interface choice, help and the test keys.
#include "MainFrameFixture.h"

#include "monitoring/MonitoringIds.h"
#include "planning/BusAddressDlg.h"
#include "planning/FrameMessage.h"
#include "platform/sys/Shell.h"
#include "resources/MainFrameIds.h"
#include "resources/NetzwerkDlgResource.h"
#include "resources/ProjektdatenDlgResource.h"
#include "shell/CMZT_PCApp.h"
#include "shell/RecentProjects.h"
#include "shell/Seri_Portdlg.h"

namespace test {
namespace {

using MainMenu = MainFrameFixture;

// One row of the controller table: the state to set up, then what the menu must show for it. Rows
// are filled by position, and the five expected flags are neighbouring bools, so a flag inserted
// or moved here must be moved in every row too; the compiler accepts swapped bools without a word.
struct ControllerCase {
    const char* name;
    int generation, modemType, busSystem;
    bool lanOpen;
    bool login, logout, config, modem, transfer;
    const char* loginText;
};

// Joins the main-window fixture with a row of the table, so each row runs as its own test with a
// new frame, desktop and clock.
class ControllerMenu : public MainFrameFixture, public ::testing::WithParamInterface<ControllerCase> {};

// Puts the row's values straight into the controller and project blocks of a running frame, then
// has the menu state worked out again by UpdateCommandUI. That call comes after the LAN is opened
// because the open connection is part of the state being tested.
TEST_P(ControllerMenu, EnablesAndNamesTheBusControllerCommands) {
    const ControllerCase& c = GetParam();
    TestFrame& f = Start();
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, uint8_t(c.generation));
    g_busController.SetU8(BusControllerBlock::kModemType, uint8_t(c.modemType));
    g_project.SetI32(ProjectBlock::kHasBusSystem, c.busSystem);
    // An ASSERT that fails inside OpenLan leaves only that helper. The test goes on, so a failed
    // connection can also show up as wrong login and logout flags below.
    if (c.lanOpen) OpenLan();
    f.UpdateCommandUI();
    EXPECT_EQ(f.IsCommandEnabled(ID_NK4_LOGIN), c.login);
    EXPECT_EQ(f.IsCommandEnabled(ID_NK4_LOGOUT), c.logout);
    EXPECT_EQ(f.IsCommandEnabled(ID_BUS_CONTROLLER_CONFIG), c.config);
    EXPECT_EQ(f.IsCommandEnabled(ID_MODEM_CONNECTION), c.modem);
    EXPECT_EQ(f.IsCommandEnabled(ID_TRANSFER_PROJECT_NK4), c.transfer);
    EXPECT_EQ(f.GetMenuText(ID_NK4_LOGIN), QString::fromUtf8(c.loginText));
    // These two commands have no column in the table: they stay enabled for every row, with or
    // without a bus system.
    EXPECT_TRUE(f.IsCommandEnabled(ID_IMPORT_PROJECT_NK4));
    EXPECT_TRUE(f.IsCommandEnabled(ID_BUS_ADDRESSES_UNITS));
}

// Neighbouring rows isolate single conditions. Nk4 and Nk4Online differ only in the open LAN,
// which swaps login and logout. NoBusSystem is Nk4 without the bus system: login and configuration
// go off, transfer stays on. IpGateway and Nk3WithModem differ only in modem type, 2 against 0,
// which decides login, modem command and login text. The lambda turns the row name into the test
// name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, ControllerMenu,
    ::testing::Values(ControllerCase{"NoBusSystem", 3, 0, 0, false, false, false, false, false, true, "NK 4 Login"},
                      ControllerCase{"Nk4", 3, 0, 1, false, true, false, true, false, true, "NK 4 Login"},
                      ControllerCase{"Nk4Online", 3, 0, 1, true, false, true, true, false, true, "NK 4 Login"},
                      ControllerCase{"IpGateway", 2, 2, 1, false, true, false, true, false, false, "IP-Gateway Login"},
                      ControllerCase{"Nk3WithModem", 2, 0, 1, false, false, false, true, true, false, "NK 4 Login"},
                      ControllerCase{"Nk1", 0, 1, 1, false, false, false, true, true, false, "NK 4 Login"}),
    [](const ::testing::TestParamInfo<ControllerCase>& info) { return std::string(info.param.name); });

TEST_F(MainMenu, ShowUnitItemsFollowTheUnitCount) {
    TestFrame& f = Start();
    g_project.SetI32(ProjectBlock::kUnitCount, 3);
    f.UpdateCommandUI();
    // n is the unit number, counted from 1, while the command table counts from 0. With three
    // units the entries 0 to 2 are enabled and 3 to 19 are not.
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(f.IsCommandEnabled(kShowUnitCommands[n - 1]), n <= 3) << n;
    g_project.SetI32(ProjectBlock::kUnitCount, 0);
    f.UpdateCommandUI();
    // With no units the first item stays enabled, because choosing it is a way into the project
    // data dialog.
    EXPECT_TRUE(f.IsCommandEnabled(kShowUnitCommands[0]));
    EXPECT_FALSE(f.IsCommandEnabled(kShowUnitCommands[1]));
}

TEST_F(MainMenu, ImportedSatelliteDatabaseItems) {
    TestFrame& f = Start();
    g_importedSatDbAvailable = 0;
    g_useImportedSatDb = 0;
    f.UpdateCommandUI();
    EXPECT_FALSE(f.IsCommandEnabled(ID_TOGGLE_IMPORTED_SAT_DB));
    EXPECT_FALSE(f.IsCommandEnabled(ID_EDIT_IMPORTED_ANALOG_PROGRAMS));
    EXPECT_EQ(f.GetMenuText(ID_TOGGLE_IMPORTED_SAT_DB), "Importierte Satellitendatenbank aktivieren!");
    // The database is made available without a menu update. The command alone has to switch the
    // flag and bring enabling and text up to date, as no UpdateCommandUI call follows it.
    g_importedSatDbAvailable = 1;
    f.SendCommand(ID_TOGGLE_IMPORTED_SAT_DB);
    EXPECT_EQ(g_useImportedSatDb, 1);
    EXPECT_TRUE(f.IsCommandEnabled(ID_EDIT_IMPORTED_DIGITAL_PROGRAMS));
    EXPECT_EQ(f.GetMenuText(ID_TOGGLE_IMPORTED_SAT_DB), "Lokale Satellitendatenbank aktivieren!");
    // The fixture does not reset these two globals, so the test does it for the ones that run
    // after it in the same process.
    g_importedSatDbAvailable = 0;
    g_useImportedSatDb = 0;
}

TEST_F(MainMenu, RecentListKeepsTenAndShortensLongPaths) {
    // The two paths sit on either side of the length limit: 1 + 53 + 6 = 60 characters stay whole,
    // 6 + 49 + 6 = 61 are shortened.
    const QString path60 = "/" + QString(53, 'a') + "/b.m16";   // 60 characters
    const QString path61 = "/home/" + QString(49, 'c') + "/d.m16";
    ASSERT_EQ(path60.size(), 60);
    ASSERT_EQ(path61.size(), 61);
    EXPECT_EQ(ShortenRecentPath(path60), path60);
    EXPECT_EQ(ShortenRecentPath(path61), "/home/.../d.m16");
    // A path with backslashes keeps its drive and file name; the slash path above keeps its first
    // folder and file name.
    EXPECT_EQ(ShortenRecentPath("C:\\Projekte\\" + QString(50, 'x') + "\\e.m16"), "C:\\...\\e.m16");

    TestFrame& f = Start();
    // Fills all ten slots, so that the new project path has to push one out: p0 to p8 move to
    // slots 1 to 9 and p9 is lost.
    for (int i = 0; i < 10; ++i) g_recentProjects[i] = dir.FilePath(QStringLiteral("p%1.m16").arg(i));
    g_projectPath = dir.FilePath("neu.m16");
    f.RebuildRecentProjectMenu();
    EXPECT_EQ(g_recentProjects[0], dir.FilePath("neu.m16"));
    EXPECT_EQ(g_recentProjects[9], dir.FilePath("p8.m16"));   // the oldest dropped out
    // "&Drucken...", separator, ten entries, separator, "&Beenden".
    ASSERT_EQ(f.GetMenuItemCount({0}), 13 + 1 + 10 + 2);
    // Positions count from 0: 13 is the separator, 14 to 23 are the ten projects, 24 is the second
    // separator and 25 the exit item.
    EXPECT_EQ(f.GetMenuItemText({0}, 14), "&1: " + ShortenRecentPath(dir.FilePath("neu.m16")));
    EXPECT_EQ(f.GetMenuItemId({0}, 25), ui::ID_APP_EXIT);
    // Rebuilding the menu also saves the list. The settings file is found in dir because the
    // fixture made that the current directory.
    EXPECT_TRUE(dir.Read("ornix_pc.cfg").contains("neu.m16"));

    // The id offset is the slot number, so 1 names p0.m16, which moved there from slot 0.
    f.OnMenuSelect(ID_RECENT_PROJECT_FIRST + 1);
    EXPECT_EQ(f.GetPaneText(0), "Öffnet das Projekt: " + dir.FilePath("p0.m16"));
}

// Slot 2 is left empty. The menu closes the gap, yet id and label still follow the slot: position
// 16 shows slot 3 with id 32907 + 3 = 32910 and the label "&4". A command id can therefore be
// turned back into its slot without looking at the menu.
TEST_F(MainMenu, EmptyRecentEntriesKeepTheirNumbers) {
    TestFrame& f = Start();
    g_recentProjects[0] = "/a.m16";
    g_recentProjects[1] = "/b.m16";
    g_recentProjects[3] = "/d.m16";
    f.RebuildRecentProjectMenu();
    EXPECT_EQ(f.GetMenuItemId({0}, 13), 0);   // separator
    EXPECT_EQ(f.GetMenuItemId({0}, 14), 32907);
    EXPECT_EQ(f.GetMenuItemId({0}, 15), 32908);
    EXPECT_EQ(f.GetMenuItemId({0}, 16), 32910);
    EXPECT_EQ(f.GetMenuItemText({0}, 16), "&4: /d.m16");

    // With no entries the separator in front of them goes as well, leaving the 13 fixed items, one
    // separator and the exit item.
    for (QString& p : g_recentProjects) p.clear();
    f.RebuildRecentProjectMenu();
    EXPECT_EQ(f.GetMenuItemCount({0}), 13 + 2);
}

// The file fehlt.m16 is never created, so opening it fails. Neither the order of the list nor the
// current project path may change before a project has really been opened.
TEST_F(MainMenu, RecentProjectThatFailsStaysBehind) {
    TestFrame& f = Start();
    g_recentProjects[0] = dir.FilePath("a.m16");
    g_recentProjects[1] = dir.FilePath("fehlt.m16");
    g_projectPath = dir.FilePath("a.m16");
    desktop.ExpectMessageBox("Projektdatei kann nicht geöffnet werden!", "Dateifehler!");
    f.SendCommand(ID_RECENT_PROJECT_FIRST + 1);
    EXPECT_EQ(g_recentProjects[0], dir.FilePath("a.m16"));
    EXPECT_EQ(g_projectPath, dir.FilePath("a.m16"));
}

// Both modeless windows are open beforehand to show that a cancelled project data dialog leaves
// them closed and sets no check mark. The dialog may appear just once.
TEST_F(MainMenu, ShowUnitOneWithoutUnitsAsksForTheProjectDataFirst) {
    TestFrame& f = Start();
    f.Planning().CreateModeless();
    f.Channels().CreateModeless();
    desktop.OnModal(IDD_PROJEKTDATEN, [](ui::Dialog&) { return ui::IDCANCEL; });
    f.SendCommand(kShowUnitCommands[0]);
    EXPECT_EQ(desktop.Modals().size(), 1u);
    EXPECT_FALSE(f.Planning().IsCreated());
    EXPECT_FALSE(f.Channels().IsCreated());
    EXPECT_EQ(f.showUnitChecks[1], 0);
}

TEST_F(MainMenu, ReadUnitWithoutUnitsAsksForTheProjectDataFirst) {
    TestFrame& f = Start();
    desktop.OnModal(IDD_PROJEKTDATEN, [](ui::Dialog&) { return ui::IDCANCEL; });
    // No head end is connected: whatever the port says, the read is not repeated.
    desktop.AllowMessageBox("Vorgang wiederholen?", ui::IDNO);
    desktop.AllowMessageBox("kann nicht geöffnet werden", ui::IDOK);
    f.SendCommand(ID_READ_UNIT);
    // The project data dialog must be the only modal one. Unlike showing unit 1, reading goes on
    // after the cancel and leaves the planning window open.
    EXPECT_EQ(desktop.Modals(), std::vector<int>{IDD_PROJEKTDATEN});
    EXPECT_TRUE(f.Planning().IsCreated());
}

TEST_F(MainMenu, NewProjectDataAddressTheUnits) {
    TestFrame& f = Start();
    // Without a bus system no unit is addressed.
    desktop.OnModal(IDD_PROJEKTDATEN, [](ui::Dialog& d) {
        // Selection 3 means three units, as the addresses 1 to 3 in the second half confirm.
        d.Combo(IDC_PROJDATA_UNIT_COUNT).SelectByUser(3);
        return ui::IDOK;
    });
    f.EditProjectData(true);
    for (int u = 0; u < 20; ++u) EXPECT_EQ(g_project.BusAddress(u), kUnaddressedUnit) << u;
    EXPECT_EQ(g_projectModified, 1);

    // With one the units get 1..3 and the bus-address dialog follows.
    desktop.OnModal(IDD_PROJEKTDATEN, [](ui::Dialog& d) {
        d.CheckItem(IDC_PROJDATA_BUS_SYSTEM).Click();
        return ui::IDOK;
    });
    // Cancelling this dialog does not take back the addresses: they are expected in the project
    // all the same.
    desktop.OnModal(IDD_BUSADRESSEN, [](ui::Dialog&) { return ui::IDCANCEL; });
    f.EditProjectData(true);
    // BusAddress takes an index from 0 while addresses start at 1, so index 2 holds address 3 and
    // index 3, past the last unit, stays unaddressed.
    EXPECT_EQ(g_project.BusAddress(0), 1);
    EXPECT_EQ(g_project.BusAddress(2), 3);
    EXPECT_EQ(g_project.BusAddress(3), kUnaddressedUnit);
    EXPECT_EQ(g_busSystemBoxState, 1);   // the address dialog was not confirmed
    g_busSystemBoxState = 0;
}

TEST_F(MainMenu, ShowingUnitsOpensTheChannelOverviewOnlyAfterThePlanningWindowClosed) {
    TestFrame& f = Start();
    g_project.SetI32(ProjectBlock::kUnitCount, 5);
    // With the reopen flag cleared, showing a unit must open the planning window alone.
    f.reopenChannelOverview = 0;
    f.SendCommand(kShowUnitCommands[4]);
    EXPECT_TRUE(f.Planning().IsCreated());
    EXPECT_FALSE(f.Channels().IsCreated());
    EXPECT_TRUE(f.IsCommandChecked(kShowUnitCommands[4]));

    // The test posts the closing notice itself. PostMessage only queues it, so the check mark is
    // not cleared until Deliver has run the event queue.
    f.PostMessage(FmUnitViewClosed, 1, 0);
    Deliver();
    EXPECT_FALSE(f.IsCommandChecked(kShowUnitCommands[4]));
    f.SendCommand(kShowUnitCommands[1]);
    EXPECT_TRUE(f.Channels().IsCreated());
    EXPECT_EQ(f.channelOverviewShown, 1);

    // Closing only the channel overview keeps it closed for later units.
    f.SendCommand(ID_CHANNEL_OVERVIEW);
    EXPECT_FALSE(f.Channels().IsCreated());
    f.SendCommand(kShowUnitCommands[2]);
    EXPECT_FALSE(f.Channels().IsCreated());
    // The check mark moves with the unit shown: from the second item, index 1, to the third, index
    // 2.
    EXPECT_TRUE(f.IsCommandChecked(kShowUnitCommands[2]));
    EXPECT_FALSE(f.IsCommandChecked(kShowUnitCommands[1]));
}

TEST_F(MainMenu, TwinQamConversionMovesMarkedPidsIntoTheFilters) {
    TestFrame& f = Start();
    g_project.SetU8(ProjectBlock::kNitOptions, 0x81);
    CardRecord& card = Card(4, 2);
    card.SetU8(CardRecord::kCardType, 0x75);
    // Words with the top bit set count as marked. 0x8100 and 0x8300 of the first block and 0x8400
    // of the second are to be moved; 0x0200 lacks the bit and must not appear in a filter.
    card.SetU16(CardRecord::kParamWords, 0x8100);
    card.SetU16(CardRecord::kParamWords + 2, 0x0200);
    card.SetU16(CardRecord::kParamWords + 18, 0x8300);
    card.SetU16(CardRecord::kParamWordsB + 4, 0x8400);
    // A stale count, there to prove that the conversion starts the filter afresh instead of
    // appending to it.
    card.SetU16(CardRecord::kPidFilter, 7);
    desktop.ExpectMessageBox("konvertiert werden?", QString(), ui::MB_YESNO, ui::IDYES);
    desktop.ExpectMessageBox("Konvertierung erfolgreich durchgeführt!");
    f.SendCommand(ID_CONVERT_TWIN_QAM);
    EXPECT_EQ(card.U8(CardRecord::kCardType), 0x76);
    EXPECT_EQ(card.U8(CardRecord::kBarkerFlags), 1);
    // A filter begins with its count, followed by the entries without gaps: 2, 0x8100, 0x8300. The
    // values keep their top bit.
    EXPECT_EQ(card.U16(CardRecord::kPidFilter), 2);
    EXPECT_EQ(card.U16(CardRecord::kPidFilter + 2), 0x8100);
    EXPECT_EQ(card.U16(CardRecord::kPidFilter + 4), 0x8300);
    EXPECT_EQ(card.U16(CardRecord::kPidFilterB), 1);
    EXPECT_EQ(card.U16(CardRecord::kPidFilterB + 2), 0x8400);
    // Only the lowest bit of the options is cleared, 0x81 to 0x80; the top bit has to survive.
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), 0x80);
    // Both boxes carry the same title, naming the card models.
    ASSERT_EQ(desktop.Boxes().size(), 2u);
    EXPECT_EQ(desktop.Boxes()[0].caption, desktop.Boxes()[1].caption);
}

TEST_F(MainMenu, ReplacementTestKeyShowsItsBox) {
    TestFrame& f = Start();
    desktop.ExpectMessageBox("Replacement Testfunktion aktiviert!", "ORNIX-Programmiersoftware", ui::MB_OK);
    f.SendCommand(ID_REPLACEMENT_TEST);
    EXPECT_EQ(g_replacementTest, 1);
    g_replacementTest = 0;
}

TEST_F(MainMenu, InterfaceChoiceStoresAndShowsThePort) {
    TestFrame& f = Start();
    desktop.OnModal<Seri_Portdlg>(IDD_SERI_PORT, [](Seri_Portdlg& dlg) {
        EXPECT_FALSE(dlg.IsButtonChecked(IDC_SERI_PORT_USB));
        EXPECT_EQ(dlg.Combo(IDC_SERI_PORT_COM).GetCurSel(), 0);
        EXPECT_EQ(dlg.Combo(IDC_SERI_PORT_COM).GetCount(), 50);
        EXPECT_EQ(dlg.Combo(IDC_SERI_PORT_COM).GetLBText(49), "COM 50");
        // The list index is one less than the port number, so index 4 gives COM5. The list writes
        // "COM 50" with a blank, the stored name has none.
        dlg.Combo(IDC_SERI_PORT_COM).SelectByUser(4);
        return ui::IDOK;
    });
    f.SendCommand(ID_SELECT_INTERFACE);
    EXPECT_EQ(InterfaceName(), "COM5");
    EXPECT_EQ(f.GetPaneText(4), "   Schnittstelle: COM5   ");
    EXPECT_EQ(f.usbStateShown, 2);
    EXPECT_TRUE(dir.Read("ornix_pc.cfg").contains("COM5"));
}

// The /U argument starts the program on USB. Cancel keeps that choice, but the shown USB state
// still becomes 2, as after OK, and the next tick of timer 103 writes the pane.
TEST_F(MainMenu, CancelledInterfaceChoiceStillRewritesTheUsbPane) {
    TestFrame& f = Start({"/U"});
    desktop.OnModal<Seri_Portdlg>(IDD_SERI_PORT, [](Seri_Portdlg& dlg) {
        EXPECT_TRUE(dlg.IsButtonChecked(IDC_SERI_PORT_USB));
        EXPECT_FALSE(dlg.Item(IDC_SERI_PORT_COM)->IsEnabled());
        return ui::IDCANCEL;
    });
    f.SendCommand(ID_SELECT_INTERFACE);
    EXPECT_EQ(InterfaceName(), "USB  ");
    EXPECT_EQ(f.usbStateShown, 2);
    f.OnTimer(103);
    EXPECT_EQ(f.GetPaneText(4), "   Schnittstelle: USB");
}

// In a project that talks to its controller over the LAN the pane keeps naming
// the LAN whatever PC interface is chosen, also when the USB tick follows.
TEST_F(MainMenu, InterfaceChoiceInALanProjectKeepsTheLanPane) {
    TestFrame& f = Start();
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    g_project.SetI32(ProjectBlock::kUseTcpIp, 1);
    OpenLan();
    // Inside the loop usb is the flag, hiding the fixture's adapter of that name. COM comes first
    // so that the box is clear in the second round and one click switches it on.
    for (const bool usb : {false, true}) {
        desktop.OnModal<Seri_Portdlg>(IDD_SERI_PORT, [usb](Seri_Portdlg& dlg) {
            if (usb) dlg.CheckItem(IDC_SERI_PORT_USB).Click();
            return ui::IDOK;
        });
        f.SendCommand(ID_SELECT_INTERFACE);
        f.OnTimer(103);
        // Only three characters are compared, since the USB name is padded with blanks and the COM
        // name ends in its port number.
        EXPECT_EQ(InterfaceName().left(3), usb ? "USB" : "COM");
        EXPECT_EQ(f.GetPaneText(4), "    Schnittstelle: LAN") << usb;
    }
}

// Runs the dialog without a main window, so it needs a scripted desktop of its own. Port 7 appears
// as index 6 and must survive switching USB off and on again; OK then hands back both values
// unchanged.
TEST(Seri_PortdlgTest, UsbBoxOnlyTogglesTheComChoice) {
    ScriptedDesktop desktop;
    Seri_Portdlg dlg;
    dlg.useUsb = true;
    dlg.comPort = 7;
    desktop.OnModal<Seri_Portdlg>(IDD_SERI_PORT, [](Seri_Portdlg& d) {
        ui::ComboBox& combo = d.Combo(IDC_SERI_PORT_COM);
        EXPECT_TRUE(d.IsButtonChecked(IDC_SERI_PORT_USB));
        EXPECT_FALSE(combo.IsEnabled());
        EXPECT_EQ(combo.GetCurSel(), 6);
        d.CheckItem(IDC_SERI_PORT_USB).Click();
        EXPECT_TRUE(combo.IsEnabled());
        EXPECT_EQ(combo.GetCurSel(), 6);
        d.CheckItem(IDC_SERI_PORT_USB).Click();
        EXPECT_FALSE(combo.IsEnabled());
        return ui::IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_TRUE(dlg.useUsb);
    EXPECT_EQ(dlg.comPort, 7);
}

// Global because RecordOpen is a plain function and has no other way to pass the address to the
// test.
QString g_openedUrl;
bool RecordOpen(const QString& url) {
    g_openedUrl = url;
    return true;
}

TEST_F(MainMenu, HelpOpensTheFileOfTheStartDirectory) {
    CMZT_PCApp app;
    app.help.SetHelpFile(dir.FilePath("KorvaHilfe.chm"));
    TestFrame& f = Start();
    desktop.ExpectMessageBox("Kann HTML-Hilfe nicht ausführen!", "VAUKS-Programmiersoftware", ui::MB_ICONINFORMATION);
    f.SendCommand(ID_HELP);

    // The name on disk differs in case from the one set above. The file must still be found, and
    // opened under its spelling on disk.
    dir.Write("korvahilfe.CHM", "ITSF");
    const sys::ShellOpener previous = sys::SetShellOpener(&RecordOpen);
    QDir::setCurrent(QDir::tempPath());   // the help file does not move with the current directory
    f.SendCommand(ID_HELP);
    EXPECT_TRUE(g_openedUrl.endsWith("/korvahilfe.CHM")) << g_openedUrl.toStdString();

    // The file is there but no viewer takes it.
    sys::SetShellOpener([](const QString&) { return false; });
    desktop.ExpectMessageBox("Kann HTML-Hilfe nicht ausführen!", "VAUKS-Programmiersoftware", ui::MB_ICONINFORMATION);
    f.SendCommand(ID_HELP);
    // Puts back the opener saved before the first replacement, not RecordOpen, so later tests do
    // not inherit the failing one.
    sys::SetShellOpener(previous);
}

TEST_F(MainMenu, SatIfDistributionOpensTheFieldDialog) {
    TestFrame& f = Start();
    desktop.OnModal(198, [](ui::Dialog& d) {
        EXPECT_TRUE(d.GetWindowText().startsWith(QStringLiteral("1. SAT-ZF-Vorverteilfeld")));
        return ui::IDOK;
    });
    // The temporary program directory holds no satellite databases, so this warning belongs to the
    // normal course of the command here.
    desktop.ExpectMessageBox("Keine Satellitendatenbanken gefunden!", "Dateifehler!", ui::MB_OK | ui::MB_ICONWARNING);
    f.SendCommand(ID_SATIF_DISTRIBUTION);
    EXPECT_EQ(desktop.Modals(), std::vector<int>{198});
}

TEST_F(MainMenu, HeadEndStatusRunsTheStatusDialog) {
    TestFrame& f = Start();
    desktop.OnModal(IDD_KOPFSTELLENSTATUS, [](ui::Dialog&) { return ui::IDOK; });
    f.SendCommand(ID_HEADEND_STATUS);
    // The handler checks nothing itself; that no expectation is left over shows the dialog was
    // run.
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(MainMenu, FtpDownloadOpensTheDatabaseDialog) {
    TestFrame& f = Start();
    desktop.OnModal(282, [this](ui::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("Verwaltung der Satellitendatenbanken"));
        // The first tick lists the local databases and offers the server view.
        desktop.ExpectMessageBox("FTP-Ansicht jetzt aktualisieren?", "Satellitendatenbanken auf dem FTP-Server",
                                 ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
        // The tick is delivered by hand. Checking for leftovers before the dialog returns ties the
        // question to this tick and not to the closing of the dialog.
        d.OnTimer(106);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        return ui::IDOK;
    });
    f.SendCommand(ID_FTP_DOWNLOAD);
    EXPECT_EQ(desktop.Modals(), std::vector<int>{282});
}

TEST_F(MainMenu, SatelliteProgramCommandsOpenTheEditors) {
    TestFrame& f = Start();
    for (const auto& [command, resource] : {std::pair{ID_EDIT_ANALOG_PROGRAMS, 107}, std::pair{ID_EDIT_DIGITAL_PROGRAMS, 142}}) {
        desktop.OnModal(resource, [](ui::Dialog&) { return ui::IDOK; });
        f.SendCommand(command);
    }
    // Compares the order too: the analog editor first, then the digital one, with no other dialog
    // between them.
    EXPECT_EQ(desktop.Modals(), (std::vector<int>{107, 142}));
}

TEST_F(MainMenu, NetworkItemOpensTheNitDialog) {
    TestFrame& f = Start();
    desktop.OnModal(IDD_NETZWERK, [](ui::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("Netzwerk (NIT)"));
        return ui::IDCANCEL;
    });
    f.SendCommand(ID_NETWORK_SETTINGS);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

}  // namespace
}  // namespace test
