// Spare-card switchings the bus controller reports, through the main window:
// a login over TCP/IP to the simulated controller in front of the demo head
// end, the plant read, saves, reopening, logout, a broken link and the login
// after it, and a project closed while switchings are applied.
#include "DemoProjectSupport.h"
#include "MainFrameFixture.h"

#include "bus/LanConnection.h"
#include "bus/NK_Login.h"
#include "harness/LanProject.h"
#include "planning/PlanningIds.h"
#include "planning/TimerId.h"
#include "resources/MainFrameIds.h"
#include "sim/BusControllerSim.h"
#include "sim/DemoHeadEnd.h"

#include <cstring>
#include <string>

namespace test {
namespace {

bool SameRecord(const CardRecord& a, const CardRecord& b) { return std::memcmp(a.Bytes(), b.Bytes(), sizeof a) == 0; }

uint8_t FailedMark(int unit, int slot) { return g_unitStatus[unit].U8(UnitStatusRecord::kFailedPending + size_t(slot)); }

// The demo head end behind its bus controller on a loopback port. The
// controller answers in steps that the program's sleeps release, so every
// wait runs on the virtual clock. It lists the demo's switching: card 1 of
// unit 3 (address 3) failed, its spare in card 4 took over.
class SwitchingOverLan : public MainFrameFixture {
protected:
    SwitchingOverLan() {
        sim::BuildDemoHeadEnd(headEnd);
        nk4.SetStepped(true);
        EXPECT_TRUE(nk4.Start());
        g_lanPort = nk4.Port();
        ControllerLists(sim::DemoReplaceStatus());
        clock.OnSleep([this](uint32_t) {
            if (io::TcpSocket* s = g_lanSocket.Socket()) nk4.Sync(s->LocalPort(), s->BytesSent());
        });
        desktop.AllowModal<NK_Login>(IDD_NK_LOGIN, [](NK_Login&) { return ui::IDOK; });
        desktop.AllowMessageBox(QStringLiteral("Ersatzkartenschaltungen über das"), ui::IDOK);
        desktop.AllowMessageBox(QStringLiteral("Login erfolgreich durchgeführt!"), ui::IDOK);
        // A save over an open connection keeps the project marked for the
        // transfer: the close prompt and the logout ask, and are told no.
        desktop.AllowMessageBox(QStringLiteral("Aktuelle Datei speichern"), ui::IDNO);
    }
    ~SwitchingOverLan() override {
        clock.OnSleep(nullptr);
        g_lanSocket.Close();
        g_lanPort = kBusControllerPort;
        NK_Login& dlg = LoginDialog();
        dlg.ipAddress.clear();
        dlg.userName.clear();
        dlg.password.clear();
        g_replacementsRenewed = 0;
    }

    int Connections() {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        return nk4.connections;
    }
    void ControllerLists(const std::string& text) {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.files["replace_status.txt"] = sim::Bytes(text.begin(), text.end());
    }

    // A new project of the demo head end's three units, reached over TCP/IP
    // through a fourth-generation bus controller.
    TestFrame& StartLanProject() {
        TestFrame& f = Start();
        NewDemoProject(f, desktop);
        UseLanBusController();
        g_project.SetI32(ProjectBlock::kStoreLoginPassword, 1);   // a reopened project logs in as well
        return f;
    }

    // Unit 3 planned with the failed card in card 1 and its spare in card 4.
    static void PlanUnit3() {
        for (int slot : {0, 1, 3}) {
            Card(2, slot).SetU8(CardRecord::kCardType, 66);
            Card(2, slot).SetText(CardRecord::kName, QStringLiteral("Karte %1").arg(slot + 1));
        }
    }

    // "NK 4 Login" and the tick after it, which takes the switchings.
    void LogIn(TestFrame& f) {
        f.SendCommand(ID_NK4_LOGIN);
        Deliver();
        f.OnTimer(TiMainTick);
    }
    // The far end has closed the link, and the next exchange over it logs
    // in anew ("NK 4 Login" is greyed while a socket is left: the retry of a
    // transfer or any bus exchange logs in); then the tick.
    int LogInAgain(TestFrame& f) {
        g_lanSocket.closed = 1;   // as the far end's close marks it
        const int r = LoginBusController(&f);
        f.OnTimer(TiMainTick);
        return r;
    }

    // "Öffnen" of a project file.
    void Open(TestFrame& f, const QString& path) {
        desktop.ExpectFileDialog(path);
        f.SendCommand(ID_FILE_OPEN_PROJECT);
        Deliver();
    }

    sim::HeadEnd headEnd;
    sim::BusControllerSim nk4{headEnd};
};

// A new project knows no card in the failed slot, and the plant read leaves
// that slot unread: the switching copies nothing into the spare, and what the
// read wrote there is the spare's own, in the store and in the file at every
// step, and no revert takes it away.
TEST_F(SwitchingOverLan, TheSpareReadAfterASwitchingFromAnEmptySlotIsKeptAtEveryStep) {
    TestFrame& f = StartLanProject();
    LogIn(f);
    ASSERT_EQ(g_replacementsApplied, 1);
    ASSERT_EQ(FailedMark(2, 0), 1);
    EXPECT_FALSE(SpareHoldsCopy(2, 3));

    const int readSystem = f.Planning().RowLayout() == 1 ? IDC_READ_SYSTEM5 : IDC_READ_SYSTEM8;
    f.Planning().ButtonItem(readSystem).Click();
    Deliver();
    Deliver();
    ASSERT_EQ(f.Planning().IsBusy(), 0);
    EXPECT_EQ(Card(2, 0).U8(CardRecord::kCardType), 0) << "the failed slot is not read";
    const CardRecord spare = Card(2, 3);
    ASSERT_EQ(spare.U8(CardRecord::kCardType), 66);
    ASSERT_EQ(spare.Text(CardRecord::kOutputChannel), QStringLiteral("S 12"));
    auto kept = [&](const char* step) { EXPECT_TRUE(SameRecord(Card(2, 3), spare)) << step; };

    desktop.ExpectFileDialog(QStringLiteral("Anlage"));
    f.SendCommand(ID_FILE_SAVE_PROJECT_AS);
    const QString path = dir.FilePath("Anlage.m16");
    ASSERT_TRUE(dir.Exists("Anlage.m16"));
    kept("after the save");
    EXPECT_EQ(g_replacementsApplied, 1);

    // Opening closes the connection; the file holds what was read.
    Open(f, path);
    EXPECT_FALSE(g_lanSocket.IsOpen());
    kept("reopened");

    LogIn(f);
    ASSERT_EQ(g_replacementsApplied, 1);
    kept("logged in again");

    f.SendCommand(ID_NK4_LOGOUT);
    f.OnTimer(TiMainTick);
    EXPECT_FALSE(g_lanSocket.IsOpen());
    EXPECT_EQ(g_replacementsApplied, 0);
    kept("logged out");
    f.SendCommand(ID_FILE_SAVE_PROJECT);
    Open(f, path);
    kept("saved after the logout and reopened");
}

// The link breaks and the login that connects anew gets no status answer,
// in each phase of a switching. With none reported the socket closes at
// once. Reported and not yet taken, applied, or applied and fetched again by
// a login the tick has not yet compared, the switchings stay only until the
// tick, which closes the socket and reverts them; the rows the switching
// closed (the failed card's and the spare's with its copy) open again.
TEST_F(SwitchingOverLan, AStatusTimeOutAfterAReconnectLeavesTheSocketToTheTickInEveryPhase) {
    TestFrame& f = StartLanProject();
    PlanUnit3();
    const CardRecord failed = Card(2, 0), spare = Card(2, 3);
    f.SendCommand(kShowUnitCommands[2]);
    Deliver();
    W_SystemDlg& planning = f.Planning();
    enum class Phase { None, Reported, Applied, FetchedAgain };
    struct Case {
        Phase phase;
        const char* name;
    };
    const Case cases[] = {{Phase::None, "none reported"},
                          {Phase::Reported, "reported, not yet taken"},
                          {Phase::Applied, "applied"},
                          {Phase::FetchedAgain, "applied and fetched again"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool reported = c.phase != Phase::None;
        const bool applied = c.phase == Phase::Applied || c.phase == Phase::FetchedAgain;
        if (reported) {
            ControllerLists(sim::DemoReplaceStatus());
        } else {
            std::lock_guard<std::mutex> lock(nk4.mutex);
            nk4.files.erase("replace_status.txt");
        }
        f.SendCommand(ID_NK4_LOGIN);
        Deliver();
        if (c.phase != Phase::Reported) f.OnTimer(TiMainTick);
        if (c.phase == Phase::FetchedAgain) {
            g_lanSocket.closed = 1;
            ASSERT_EQ(LoginBusController(&f), ResOk);
            ASSERT_EQ(g_replacementsRenewed, 1);
        }
        ASSERT_EQ(g_replacementsPending, reported ? 1 : 0);
        ASSERT_EQ(g_replacementsApplied, applied ? 1 : 0);
        ASSERT_EQ(SpareHoldsCopy(2, 3), applied);
        if (applied) {
            planning.OnTimer(TiPlanningTick);
            for (int row : {0, 3}) {
                EXPECT_FALSE(planning.TypeCombo(row).IsEnabled()) << row;
                EXPECT_FALSE(planning.Item(kDetailsIds[row])->IsEnabled()) << row;
            }
            EXPECT_TRUE(planning.TypeCombo(1).IsEnabled());
        }

        nk4.Inject(sim::LanFault::Silent, 1, LanStatus);
        desktop.ExpectMessageBox(QStringLiteral("Es konnte keine LAN-Verbindung zu\n127.0.0.1 (Port 2001)"));
        g_lanSocket.closed = 1;   // as the far end's close marks it
        const int connections = Connections();
        EXPECT_EQ(LoginBusController(&f), ResNoConnection);
        EXPECT_EQ(Connections(), connections + 1);
        EXPECT_EQ(g_lanSocket.IsOpen(), reported) << "left to the tick";
        if (reported) {
            EXPECT_EQ(g_lanSocket.closed, 1);
        }
        EXPECT_EQ(g_replacementsApplied, applied ? 1 : 0) << "until the tick";

        f.OnTimer(TiMainTick);
        EXPECT_FALSE(g_lanSocket.IsOpen());
        EXPECT_EQ(g_replacementsApplied, 0);
        EXPECT_EQ(g_replacementsPending, 0);
        EXPECT_EQ(g_replacementsRenewed, 0);
        EXPECT_EQ(FailedMark(2, 0), 0);
        EXPECT_TRUE(SameRecord(Card(2, 0), failed));
        EXPECT_TRUE(SameRecord(Card(2, 3), spare));
        for (int row : {0, 3}) {
            EXPECT_TRUE(planning.TypeCombo(row).IsEnabled()) << row;
            EXPECT_TRUE(planning.Item(kDetailsIds[row])->IsEnabled()) << row;
        }
        f.OnTimer(TiMainTick);
        EXPECT_EQ(g_lanOnline, 0);
        EXPECT_EQ(f.GetPaneText(3), "             OFFLINE");
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// A login that connects anew over switchings still applied fetches the
// controller's list again: the same list leaves the store as it stands,
// another one replaces the applied switchings at the next tick.
TEST_F(SwitchingOverLan, AReconnectKeepsTheSameSwitchingsAndTakesOtherOnes) {
    TestFrame& f = StartLanProject();
    PlanUnit3();
    const CardRecord failed = Card(2, 0), spare = Card(2, 3);
    LogIn(f);
    ASSERT_EQ(FailedMark(2, 0), 1);
    const CardRecord switchedFailed = Card(2, 0), switchedSpare = Card(2, 3);

    ASSERT_EQ(LogInAgain(f), ResOk);
    EXPECT_TRUE(g_lanSocket.IsOpen());
    EXPECT_EQ(g_lanSocket.closed, 0);
    EXPECT_EQ(g_replacementsApplied, 1);
    EXPECT_TRUE(SameRecord(Card(2, 0), switchedFailed));
    EXPECT_TRUE(SameRecord(Card(2, 3), switchedSpare));

    ControllerLists("Card,3,2,3,4\r\n");
    ASSERT_EQ(LogInAgain(f), ResOk);
    EXPECT_EQ(g_replacementsApplied, 1);
    EXPECT_EQ(FailedMark(2, 0), 0);
    EXPECT_EQ(FailedMark(2, 1), 1);
    EXPECT_TRUE(SameRecord(Card(2, 0), failed));
    EXPECT_EQ(Card(2, 3).Text(CardRecord::kName), QStringLiteral("Karte 2"));

    // The controller lists none: the switchings end with the next tick.
    {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.files.erase("replace_status.txt");
    }
    ASSERT_EQ(LogInAgain(f), ResOk);
    EXPECT_EQ(g_replacementsApplied, 0);
    EXPECT_EQ(FailedMark(2, 1), 0);
    EXPECT_TRUE(SameRecord(Card(2, 3), spare));
}

// Switchings applied with no socket left (the tick had not yet ended them):
// "Neu" and "Öffnen" revert them with the project they belong to, and the
// next project neither carries them nor takes the old replace_status.txt on
// its next save.
TEST_F(SwitchingOverLan, NewAndOpenWithSwitchingsAppliedAndNoSocketTakeNoneOfThem) {
    TestFrame& f = StartLanProject();
    PlanUnit3();
    Card(2, 0).SetU8(CardRecord::kFlags, 0x01);
    desktop.ExpectFileDialog(QStringLiteral("Alt"));
    f.SendCommand(ID_FILE_SAVE_PROJECT_AS);
    const QString path = dir.FilePath("Alt.m16");
    ASSERT_TRUE(dir.Exists("Alt.m16"));

    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "Öffnen" : "Neu");
        if (open) Open(f, path);
        LogIn(f);
        ASSERT_EQ(g_replacementsApplied, 1);
        ASSERT_EQ(Card(2, 0).U8(CardRecord::kFlags), 0x11);
        g_lanSocket.Close();

        if (open) {
            Open(f, path);
        } else {
            NewDemoProject(f, desktop);
            PlanUnit3();
            Card(2, 0).SetU8(CardRecord::kFlags, 0x01);
        }
        EXPECT_EQ(g_replacementsApplied, 0);
        EXPECT_EQ(g_replacementsPending, 0);
        EXPECT_EQ(FailedMark(2, 0), 0);
        EXPECT_EQ(Card(2, 0).U8(CardRecord::kFlags), 0x01);
        f.OnTimer(TiMainTick);
        if (!open) desktop.ExpectFileDialog(QStringLiteral("Neu"));
        f.SendCommand(open ? ID_FILE_SAVE_PROJECT : ID_FILE_SAVE_PROJECT_AS);
        EXPECT_EQ(g_replacementsApplied, 0);
        EXPECT_EQ(FailedMark(2, 0), 0);
        EXPECT_EQ(Card(2, 0).U8(CardRecord::kFlags), 0x01) << "the old plant's switching is not applied";
        EXPECT_EQ(Card(2, 3).Text(CardRecord::kName), QStringLiteral("Karte 4"));
    }
}

}  // namespace
}  // namespace test
