// The main window's one-second housekeeping tick and the messages of the
// windows it owns.
#include "MainFrameFixture.h"

#include <QFileInfo>

#include "bus/LanConnection.h"
#include "bus/NK_Login.h"
#include "planning/FrameMessage.h"
#include "planning/PlanningIds.h"
#include "planning/TimerId.h"
#include "planning/W_SystemDlg.h"
#include "resources/MainFrameIds.h"
#include "resources/ProjektdatenDlgResource.h"
#include "shell/TraceOverlay.h"

namespace test {
namespace {

// Id of the housekeeping timer. OnTimer() is called directly with it, so a test decides exactly
// how many ticks pass.
constexpr int kTick = 103;

// Adds to the main window fixture a project that makes the start request a synchronisation, a
// lookup of overlay texts by position, and the prepared answers for the synchronisation question.
class MainTick : public MainFrameFixture {
protected:
    // A saved project of two units whose unit 2 is remembered and whose
    // DVB-to-PAL card lacks its operating parameters.
    QString SaveProjectNeedingSync() {
        g_project.SetI32(ProjectBlock::kUnitCount, 2);
        // The stored form of "unit 2 is remembered"; the tests see it again as showUnitChecks[2]
        // after a synchronisation.
        g_project.SetU8(ProjectBlock::kPlanningUnit, 0x81);
        Card(0, 0).SetU8(CardRecord::kCardType, 108);
        g_projectPath = dir.FilePath("Sync.m16");
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a QString.
        EXPECT_EQ(WriteProjectFile(), 1);
        // Empties the memory again, so the following Start() has to get the project from the file.
        ResetProject();
        return dir.FilePath("Sync.m16");
    }

    const TraceOverlay::Text* TextAt(int x, int y) const {
        // Matches the exact position only and returns null when no text stands there. The pointer
        // leads into the overlay's own list, so it is read before the next tick draws anew.
        for (const auto& t : frame->Overlay()->Texts())
            if (t.pos == QPoint(x, y)) return &t;
        return nullptr;
    }

    void ExpectSyncQuestion(int answer) {
        // No head end is connected: every unit read fails at once, whatever the port says.
        desktop.AllowMessageBox("Vorgang wiederholen?", ui::IDNO);
        // Allowed boxes may appear or not and do not count as pending; the expected question does.
        // That is why the same helper also serves the answer "Nein", after which no unit is read.
        desktop.AllowMessageBox("kann nicht geöffnet werden", ui::IDOK);
        desktop.ExpectMessageBox("Synchronisation jetzt durchführen?", "Wichtige Information!",
                                 ui::MB_YESNO | ui::MB_ICONQUESTION, answer);
    }
};

TEST_F(MainTick, SynchronisationQuestionOnTheSecondTickOnce) {
    const QString path = SaveProjectNeedingSync();
    Start({"/Sync.m16"});
    EXPECT_EQ(g_projectPath, path);
    // The start only records the request. Asking is left to the tick.
    EXPECT_EQ(frame->syncRequested, 1);
    frame->OnTimer(kTick);   // the first tick asks nothing
    ExpectSyncQuestion(ui::IDYES);
    frame->OnTimer(kTick);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    // Every unit was read, then the remembered unit is shown again.
    EXPECT_EQ(g_projectModified, 1);
    // The checks are indexed by unit number: the remembered unit 2 is shown, not unit 1, although
    // unit 1 is the one with the incomplete card.
    EXPECT_EQ(frame->showUnitChecks[2], 1);
    EXPECT_EQ(frame->showUnitChecks[1], 0);
    EXPECT_TRUE(frame->Planning().IsCreated());
    // The boxes are counted before and after a third tick, so any further box would show, whatever
    // its text.
    const size_t shown = desktop.Boxes().size();
    frame->OnTimer(kTick);
    EXPECT_EQ(desktop.Boxes().size(), shown);
}

TEST_F(MainTick, SynchronisationOfAFourthGenerationControllerOffersTheTransfer) {
    SaveProjectNeedingSync();
    Start({"/Sync.m16"});
    // Generations count from 0, so 3 is the NK-4. It is set after Start(), so that loading the
    // project cannot replace it.
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    frame->OnTimer(kTick);
    ExpectSyncQuestion(ui::IDYES);
    // Prepared after the synchronisation question, as it follows that one within the same tick.
    // "Nein" keeps the test from starting a transfer.
    desktop.ExpectMessageBox("Die aktualisierte Projektdatei jetzt auf den NK-4 übertragen?", "NK-4 Synchronisation",
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    frame->OnTimer(kTick);
}

TEST_F(MainTick, SynchronisationDeclinedReadsNothing) {
    SaveProjectNeedingSync();
    Start({"/Sync.m16"});
    frame->OnTimer(kTick);
    ExpectSyncQuestion(ui::IDNO);
    frame->OnTimer(kTick);
    EXPECT_EQ(g_projectModified, 0);
    // A refusal uses up the request just as "Ja" does; a later tick does not ask again.
    EXPECT_EQ(frame->syncRequested, 0);
}

// The project data opened at once after the start: the ticks inside the
// dialog keep the request, the first tick after it asks.
TEST_F(MainTick, SynchronisationQuestionWaitsForTheModalDialogToEnd) {
    SaveProjectNeedingSync();
    Start({"/Sync.m16"});
    desktop.OnModal(IDD_PROJEKTDATEN, [this](ui::Dialog&) {
        // Outside a dialog the second tick would already ask. Three ticks here make sure that the
        // dialog holds the question back and not the count.
        for (int i = 0; i < 3; ++i) frame->OnTimer(kTick);
        EXPECT_EQ(frame->syncRequested, 1);
        return ui::IDCANCEL;
    });
    frame->SendCommand(ID_PROJECT_DATA);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    // Prepared only after the dialog has ended, so a question asked inside it would have found no
    // answer waiting.
    ExpectSyncQuestion(ui::IDNO);
    frame->OnTimer(kTick);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(frame->syncRequested, 0);
}

TEST_F(MainTick, IdleLanConnectionClosesAndThePaneGoesOffline) {
    Start();
    OpenLan();
    // The online pane takes the address it shows from the login dialog.
    LoginDialog().ipAddress = QStringLiteral("127.0.0.1");
    // The idle time is counted from here. Set to the present, it keeps the first tick from seeing
    // an old connection.
    g_lastTransactionTick = clock.Now();
    g_onlinePaneDirty = 1;
    frame->OnTimer(kTick);
    EXPECT_EQ(g_lanOnline, 1);
    EXPECT_EQ(frame->GetPaneText(3), " Online (127.0.0.1)");

    // Both are set so that the zeros after the close prove that closing cleared them.
    g_replacementsPending = 1;
    g_replacementsApplied = 1;
    clock.Advance(290000);
    frame->OnTimer(kTick);
    EXPECT_TRUE(g_lanSocket.IsOpen());   // exactly 290 s is not yet idle
    // The limit is strict: 290000 ms keep the connection, 290001 ms close it.
    clock.Advance(1);
    frame->OnTimer(kTick);
    EXPECT_FALSE(g_lanSocket.IsOpen());
    EXPECT_EQ(g_replacementsPending, 0);
    EXPECT_EQ(g_replacementsApplied, 0);
    EXPECT_EQ(frame->GetPaneText(3), "             OFFLINE");
    // The pane already shows OFFLINE after the closing tick; the online flag is checked only after
    // one more.
    frame->OnTimer(kTick);
    EXPECT_EQ(g_lanOnline, 0);
}

// A switching taken over from the controller locks the replaced slot's row;
// closing the connection reverts it and makes the row usable again.
TEST_F(MainTick, LanCloseUnlocksTheRowOfARevertedSwitching) {
    TestFrame& f = Start();
    g_project.SetI32(ProjectBlock::kUnitCount, 2);
    // Bus addresses are unit index plus 1 here, so the addresses in the status file can be told
    // from the indexes of the cards.
    g_project.SetBusAddress(0, 1);
    g_project.SetBusAddress(1, 2);
    Card(0, 2).SetU8(CardRecord::kCardType, 100);
    Card(0, 2).SetU8(CardRecord::kFlags, 0x01);
    Card(1, 0).SetU8(CardRecord::kCardType, 100);
    // Addresses and slots count from 1 in this file: "1,3" is the replaced card at address 1, slot
    // 3, which is Card(0, 2), and "2,1" its replacement Card(1, 0). The row to be locked is
    // therefore row 2 of unit 1.
    dir.Write(QStringLiteral("NK_Import/tmp/replace_status.txt"), "Card,1,3,2,1\r\n");
    // Shows unit 1, so that the planning window has the row of the replaced card on display.
    f.SendCommand(kShowUnitCommands[0]);
    W_SystemDlg& planning = f.Planning();
    ASSERT_TRUE(planning.IsCreated());
    OpenLan();
    g_lastTransactionTick = clock.Now();
    g_replacementsPending = 1;
    f.OnTimer(kTick);
    ASSERT_EQ(g_replacementsApplied, 1);
    // Locking takes two timers: the main tick applies the switching, then the planning window's
    // own tick brings its rows up to date.
    planning.OnTimer(TiPlanningTick);
    ASSERT_FALSE(planning.TypeCombo(2).IsEnabled());
    ASSERT_FALSE(planning.Item(kDetailsIds[2])->IsEnabled());

    g_lanSocket.closed = 1;
    // No planning tick follows this one: the main tick that closes the connection reverts the
    // switching and frees the row by itself.
    f.OnTimer(kTick);
    EXPECT_EQ(g_replacementsApplied, 0);
    // The card's flags are back at the value set before the switching.
    EXPECT_EQ(Card(0, 2).U8(CardRecord::kFlags), 0x01);
    EXPECT_TRUE(planning.TypeCombo(2).IsEnabled());
    EXPECT_TRUE(planning.Item(kDetailsIds[2])->IsEnabled());
}

TEST_F(MainTick, PeerClosedConnectionClosesOnTheNextTick) {
    Start();
    OpenLan();
    // A fresh time rules out idleness, so only the peer's close can end the connection here.
    g_lastTransactionTick = clock.Now();
    g_lanSocket.closed = 1;
    frame->OnTimer(kTick);
    EXPECT_FALSE(g_lanSocket.IsOpen());
    // The mark is taken back with the close, so it cannot end the next connection.
    EXPECT_EQ(g_lanSocket.closed, 0);
}

TEST_F(MainTick, StaleControllerConfigurationAsksOnceAfterThreeMinutes) {
    Start();
    OpenLan();
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    g_lastTransactionTick = clock.Now();
    g_deviceChanged = 1;
    // Exactly three minutes, 180000 ms, are not enough; one more millisecond is. Both lie below
    // the 290 s of the idle limit, so the connection is still open when the question comes.
    clock.Advance(180000);
    frame->OnTimer(kTick);   // not yet
    clock.Advance(1);
    desktop.ExpectMessageBox("Aktuelle Datei jetzt speichern und Projekt auf NK 4 übertragen?", "Achtung!",
                             ui::MB_YESNO | ui::MB_ICONWARNING, ui::IDNO);
    frame->OnTimer(kTick);
    // "Nein" also clears the change flag and renews the transaction time, so neither can bring the
    // question back on the next tick.
    EXPECT_EQ(g_deviceChanged, 0);
    EXPECT_EQ(g_lastTransactionTick, clock.Now());
    frame->OnTimer(kTick);
    EXPECT_EQ(desktop.Boxes().size(), 1u);
}

TEST_F(MainTick, StaleConfigurationWithAFailedSaveEndsTheTick) {
    Start();
    OpenLan();
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    g_lastTransactionTick = clock.Now();
    g_deviceChanged = 1;
    // The folder does not exist, so the save fails. The project is titled, so no file dialog comes
    // in between.
    g_projectPath = dir.FilePath("kein/Ordner/da.m16");
    g_projectUntitled = 0;
    clock.Advance(180001);
    // Taken after the clock has moved on: the value lies 180001 ms back, and a tick that went on
    // past the failed save would have renewed it.
    const uint32_t before = g_lastTransactionTick;
    desktop.ExpectMessageBox("Aktuelle Datei jetzt speichern", "Achtung!", std::nullopt, ui::IDYES);
    desktop.ExpectMessageBox("Möglicherweise ist die Datei schreibgeschützt!");
    frame->OnTimer(kTick);
    EXPECT_EQ(g_lastTransactionTick, before);
    // The flag is cleared although nothing was saved, so the question does not return with every
    // tick.
    EXPECT_EQ(g_deviceChanged, 0);
}

// A damaged load is untitled: the question's "Ja" asks for a name before it
// saves, and never writes over the file the project came from. Cancelled,
// nothing is written and the tick ends there.
TEST_F(MainTick, StaleQuestionAsksAnUntitledProjectForItsName) {
    Start();
    OpenLan();
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    const QString original = dir.Write("Beschaedigt.m16", "die geladene Datei");
    g_projectPath = original;
    // Untitled although a path is set: it is this flag, not an empty path, that makes the save ask
    // for a name.
    g_projectUntitled = 1;
    g_lastTransactionTick = clock.Now();
    g_deviceChanged = 1;
    clock.Advance(180001);
    const uint32_t before = g_lastTransactionTick;
    desktop.ExpectMessageBox("Aktuelle Datei jetzt speichern", "Achtung!", std::nullopt, ui::IDYES);
    // The file dialog is cancelled, which must leave the old file, the transaction time and the
    // untitled state as they were.
    desktop.ExpectFileDialogCancel();
    frame->OnTimer(kTick);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(dir.Read("Beschaedigt.m16"), "die geladene Datei");
    EXPECT_EQ(g_lastTransactionTick, before);
    EXPECT_EQ(g_projectUntitled, 1);

    // Given a name, the project goes there and is titled.
    g_deviceChanged = 1;
    // The clock needs no further step: the cancelled attempt left the transaction time alone, so
    // the three minutes are still over and setting the change flag is enough.
    desktop.ExpectMessageBox("Aktuelle Datei jetzt speichern", "Achtung!", std::nullopt, ui::IDYES);
    // With 51 letters before the extension the name is good enough for the disk but too long for
    // the transfer. The save succeeds and the transfer stops before it sends a file.
    desktop.ExpectFileDialog(dir.FilePath(QString(51, QLatin1Char('n')) + QStringLiteral(".m16")));
    desktop.ExpectMessageBox("Dateiname zu lang!");   // the transfer stops at the name
    desktop.AllowMessageBox("nicht auf den NK 4 übertragen", ui::IDOK);
    frame->OnTimer(kTick);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(dir.Read("Beschaedigt.m16"), "die geladene Datei");
    EXPECT_TRUE(QFileInfo::exists(g_projectPath));
    EXPECT_NE(g_projectPath, original);
    // Saving alone gives the project its title; the failed transfer does not take it back.
    EXPECT_EQ(g_projectUntitled, 0);
}

// The transfer after the question fails (here at the project's name, before
// any file goes over): a controller whose copy an earlier export left
// incomplete marks the saved project modified, so the close prompt and the
// logout offer the transfer again.
TEST_F(MainTick, AFailedTransferAfterTheStaleQuestionMarksAnIncompleteController) {
    Start();
    OpenLan();
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    // Stands for the earlier export that broke off. It adds the second sentence to the error box
    // and leads to the modified mark below.
    g_exportLeftControllerIncomplete = true;
    g_projectPath = dir.FilePath(QString(51, QLatin1Char('p')) + QStringLiteral(".m16"));
    g_projectUntitled = 0;
    // Starts unmodified, so the 1 at the end can only come from the failed transfer. The save
    // itself succeeds, as the existing file shows.
    g_projectModified = 0;
    g_lastTransactionTick = clock.Now();
    g_deviceChanged = 1;
    clock.Advance(180001);
    desktop.ExpectMessageBox("Aktuelle Datei jetzt speichern", "Achtung!", std::nullopt, ui::IDYES);
    desktop.ExpectMessageBox("Dateiname zu lang!");
    desktop.ExpectMessageBox("Das Projekt wurde nicht auf den NK 4 übertragen!\n\nDas Projekt auf dem NK 4 ist unvollständig!",
                             "Fehler!", ui::MB_OK | ui::MB_ICONWARNING);
    frame->OnTimer(kTick);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_TRUE(QFileInfo::exists(g_projectPath));
    EXPECT_EQ(g_projectModified, 1);
}

TEST_F(MainTick, UsbPaneFollowsTheAdapter) {
    TestFrame& f = Start({"/U"});
    f.OnTimer(kTick);
    // The two trailing spaces from the command line are still there: while the adapter's state
    // does not change, the pane is not rewritten.
    EXPECT_EQ(f.GetPaneText(4), "   Schnittstelle: USB  ");   // absent, as shown at start
    FakeUsbAdapter::plugged = true;
    f.OnTimer(kTick);
    EXPECT_EQ(g_usbAdapterPresent, 1);
    EXPECT_EQ(f.GetPaneText(4), "   Schnittstelle: USB (aktiv)");
    EXPECT_GE(f.GetPaneWidth(4), 5 * f.GetPaneText(4).size());
    FakeUsbAdapter::plugged = false;
    f.OnTimer(kTick);
    EXPECT_EQ(g_usbAdapterPresent, 0);
    // Pulling the adapter closes the USB connection once. The pane is now written by the tick and
    // so has lost the padding it had at start.
    EXPECT_EQ(usb.closes, 1);
    EXPECT_EQ(f.GetPaneText(4), "   Schnittstelle: USB");
}

TEST_F(MainTick, UsbAdapterDoesNotTouchAComPane) {
    TestFrame& f = Start({"/4"});
    FakeUsbAdapter::plugged = true;
    f.OnTimer(kTick);
    // The adapter is tracked whatever the interface is; only the pane text depends on USB being
    // chosen.
    EXPECT_EQ(g_usbAdapterPresent, 1);
    EXPECT_EQ(f.GetPaneText(4), "   Schnittstelle: COM 4");
}

TEST_F(MainTick, FrameTraceDrawsTheNewestPairFirst) {
    TestFrame& f = Start();
    f.SendCommand(ID_TRACE_ON);
    f.OnTimer(kTick);
    ASSERT_EQ(f.Overlay()->Texts().size(), 1u);
    EXPECT_EQ(TextAt(10, 75)->text, "Trace ON / Ausschalten mit F6");

    // Both lists grow at the end, so the last entries are the newest pair, and entries with the
    // same index belong together.
    g_sentFrames = {"-> 1", "-> 2", "-> 3"};
    g_receivedFrames = {"<- 1", "<-- Keine Antwort vom Gerät!", "<- 3"};
    f.OnTimer(kTick);
    // The newest pair stands at y 40 and 55 without a number. Older ones start at y 100 and go
    // down 40 for each pair, the answer 15 below its request: "-2." is thus at 140 and 155.
    EXPECT_EQ(TextAt(10, 40)->text, "-> 3");
    EXPECT_EQ(TextAt(10, 40)->colour, QColor(0, 0, 255));
    EXPECT_EQ(TextAt(10, 55)->text, "<- 3");
    EXPECT_EQ(TextAt(10, 55)->colour, QColor(0, 170, 0));
    EXPECT_EQ(TextAt(10, 100)->text, "-1. -> 2");
    EXPECT_EQ(TextAt(10, 115)->text, "-1. <-- Keine Antwort vom Gerät!");
    // A missing answer is drawn in red where a received frame is green.
    EXPECT_EQ(TextAt(10, 115)->colour, QColor(255, 0, 0));
    EXPECT_EQ(TextAt(10, 140)->text, "-2. -> 1");
    EXPECT_EQ(TextAt(10, 155)->text, "-2. <- 1");

    f.SendCommand(ID_DEBUG_INFO_READING);
    // Asks for a new drawing, since no frame has arrived; the tick clears the mark once it has
    // drawn.
    g_traceDirty = 1;
    f.OnTimer(kTick);
    EXPECT_EQ(TextAt(10, 75)->text, "Debug-Info Lesen ON / Ausschalten mit F6");
    EXPECT_EQ(g_traceDirty, 0);

    f.SendCommand(ID_TRACE_OFF);
    // Switching off empties the overlay and the frame lists at once, without waiting for a tick,
    // and ends the debug info reading along with the trace.
    EXPECT_TRUE(f.Overlay()->Texts().empty());
    EXPECT_TRUE(g_sentFrames.isEmpty());
    EXPECT_EQ(g_traceFrames, 0);
    EXPECT_EQ(g_debugInfoReading, 0);
}

TEST_F(MainTick, TraceWithoutFramesLeavesTheOnlinePaneForALaterTick) {
    TestFrame& f = Start();
    f.SendCommand(ID_TRACE_ON);
    // A text the program would not write itself: as long as it stands, the tick has not reached
    // the pane.
    f.onlinePaneText = QStringLiteral("stale");
    g_onlinePaneDirty = 1;
    f.OnTimer(kTick);
    EXPECT_EQ(g_onlinePaneDirty, 1);
    EXPECT_EQ(f.onlinePaneText, "stale");

    // With one pair to draw, the tick gets past the trace and on to the pane, whose mark was kept
    // from the earlier tick.
    g_sentFrames = {"-> 1"};
    g_receivedFrames = {"<- 1"};
    f.OnTimer(kTick);
    EXPECT_EQ(g_onlinePaneDirty, 0);
    EXPECT_EQ(f.onlinePaneText, "             OFFLINE");
    EXPECT_EQ(f.GetPaneText(3), "             OFFLINE");
}

TEST_F(MainTick, ContinuousTestTogglesTheNoticeAndTheTrace) {
    TestFrame& f = Start();
    // One command for both directions: sent first it starts the test together with the trace, sent
    // again it ends both.
    f.SendCommand(ID_CONTINUOUS_TEST);
    EXPECT_EQ(g_continuousTest, 1);
    EXPECT_EQ(g_traceFrames, 1);
    f.OnTimer(kTick);
    EXPECT_EQ(TextAt(250, 75)->text, "!!! Dauertestfunktion aktiv !!!");
    EXPECT_EQ(TextAt(250, 75)->colour, QColor(255, 0, 0));
    f.SendCommand(ID_CONTINUOUS_TEST);
    EXPECT_EQ(g_continuousTest, 0);
    EXPECT_EQ(g_traceFrames, 0);
}

TEST_F(MainTick, OtherTimersSkipTheTraceAndPanes) {
    TestFrame& f = Start();
    // The trace is on, so an empty overlay afterwards is due to the timer's id alone.
    g_traceFrames = 1;
    f.OnTimer(kTick + 1);
    EXPECT_TRUE(f.Overlay()->Texts().empty());
    // The flag is global and is put back for the tests that follow.
    g_traceFrames = 0;
}

TEST_F(MainTick, OpenRequestOfTheProjectOverviewIsLoaded) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    g_project.SetText(ProjectBlock::kSitePlace, QStringLiteral("Hamburg"));
    g_projectPath = dir.FilePath("Nord.m16");
    ASSERT_EQ(WriteProjectFile(), 1);
    ResetProject();

    TestFrame& f = Start({"/O"});
    ASSERT_TRUE(f.Overview().IsCreated());
    g_projectModified = 1;
    // The project in the window gets another path and counts as modified, so the double-click has
    // a reason to ask, and the path at the end shows which project is loaded.
    g_projectPath = dir.FilePath("Alt.m16");
    // The double-click asks about the project in the window first.
    desktop.ExpectMessageBox("Aktuelle Datei speichern?", "Möglicher Datenverlust!", std::nullopt, ui::IDNO);
    f.Overview().OnGridDoubleClick(1, 1);
    // The double-click only leaves a request; the main window loads the project on its next tick,
    // which also clears the request.
    ASSERT_TRUE(f.Overview().HasOpenRequest());
    f.OnTimer(kTick);
    EXPECT_FALSE(f.Overview().HasOpenRequest());
    EXPECT_EQ(g_projectPath, dir.FilePath("Nord.m16"));
    EXPECT_EQ(g_project.Text(ProjectBlock::kSitePlace), "Hamburg");
}

TEST_F(MainTick, MessagesOfTheOwnedWindows) {
    TestFrame& f = Start();
    f.Planning().CreateModeless();
    // Set by hand, together with the 0 below, so that the message has something to change in both.
    f.showUnitChecks[3] = 1;
    f.reopenChannelOverview = 0;
    f.PostMessage(FmUnitViewClosed, 1, 0);
    // Posted messages wait in a queue; nothing has happened until they are delivered.
    Deliver();
    EXPECT_FALSE(f.Planning().IsCreated());
    EXPECT_EQ(f.showUnitChecks[3], 0);
    EXPECT_EQ(f.reopenChannelOverview, 1);

    f.PostMessage(FmProjectModified, 1, 0);
    Deliver();
    EXPECT_EQ(g_projectModified, 1);
    f.PostMessage(FmProjectUnmodified, 1, 0);
    Deliver();
    EXPECT_EQ(g_projectModified, 0);

    f.SendCommand(ID_CHANNEL_OVERVIEW);
    EXPECT_TRUE(f.Channels().IsCreated());
    // The menu's check mark follows the window: set when the command opens it, gone once the
    // closing message has been handled.
    EXPECT_TRUE(f.IsCommandChecked(ID_CHANNEL_OVERVIEW));
    f.PostMessage(FmChannelViewClosed, 1, 0);
    Deliver();
    EXPECT_FALSE(f.Channels().IsCreated());
    EXPECT_EQ(f.channelOverviewShown, 0);
    EXPECT_FALSE(f.IsCommandChecked(ID_CHANNEL_OVERVIEW));
}

TEST_F(MainTick, DownloadedInstallerIsShownNotStarted) {
    TestFrame& f = Start();
    // Two bytes are enough, as the file is only named in the box and never run.
    g_installerPath = dir.Write("setup.exe", "MZ");
    desktop.ExpectMessageBox("Das Programmupdate wurde heruntergeladen und entpackt:\n\n" + g_installerPath +
                                 "\n\nBitte installieren Sie es von dort.",
                             "Information!", ui::MB_ICONINFORMATION);
    f.PostMessage(FmRunInstaller, 1, 0);
    Deliver();
    EXPECT_TRUE(f.MainWindow() != nullptr);
    // Without an installer nothing is shown.
    g_installerPath.clear();
    // No box is prepared this time, so the message has to pass in silence.
    f.PostMessage(FmRunInstaller, 1, 0);
    Deliver();
}

}  // namespace
}  // namespace test
