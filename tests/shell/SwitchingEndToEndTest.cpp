// Spare-card switchings the bus controller reports, through the main window:
// a login over TCP/IP to the simulated controller in front of the demo head
// end, the plant read, saves, reopening, logout, a broken link and the login
// after it, and a project closed while switchings are applied.
#include "SwitchingOverLan.h"

namespace test {
namespace {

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
// once. Reported and not yet taken, applied, applied and fetched again by a
// login the tick has not yet compared, or applied with that login's fetch of
// the list failed (none pending then), the switchings stay only until the
// tick, which closes the socket and reverts them; the rows the switching
// closed (the failed card's and the spare's with its copy) open again.
TEST_F(SwitchingOverLan, AStatusTimeOutAfterAReconnectLeavesTheSocketToTheTickInEveryPhase) {
    TestFrame& f = StartLanProject();
    PlanUnit3();
    const CardRecord failed = Card(2, 0), spare = Card(2, 3);
    f.SendCommand(kShowUnitCommands[2]);
    Deliver();
    W_SystemDlg& planning = f.Planning();
    enum class Phase { None, Reported, Applied, FetchedAgain, FetchFailed };
    struct Case {
        Phase phase;
        const char* name;
    };
    const Case cases[] = {{Phase::None, "none reported"},
                          {Phase::Reported, "reported, not yet taken"},
                          {Phase::Applied, "applied"},
                          {Phase::FetchedAgain, "applied and fetched again"},
                          {Phase::FetchFailed, "applied, the list not fetched again"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool reported = c.phase != Phase::None;
        const bool applied = c.phase == Phase::Applied || c.phase == Phase::FetchedAgain || c.phase == Phase::FetchFailed;
        const bool pending = reported && c.phase != Phase::FetchFailed;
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
        if (c.phase == Phase::FetchFailed) {
            {
                std::lock_guard<std::mutex> lock(nk4.mutex);
                nk4.files.erase("replace_status.txt");
            }
            g_lanSocket.closed = 1;
            ASSERT_EQ(LoginBusController(&f), ResOk);
            ASSERT_EQ(g_replacementsRenewed, 1);
        }
        ASSERT_EQ(g_replacementsPending, pending ? 1 : 0);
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
    ControllerListsNone();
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
