// Remote programming over the simulated modem in front of the simulated
// head end: the dial steps and their progress, the numbers refused before
// the port opens, the answers of the dial, the identification, the idle
// watchdog and the refusal to close while the line is up.
#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <thread>

#include "bus/BusTestSupport.h"
#include "bus/LanLinks.h"
#include "bus/ModemLine.h"
#include "monitoring/BusControllerSettings.h"
#include "monitoring/FernprogDlg.h"
#include "monitoring/MonitoringIds.h"
#include "planning/FrameMessage.h"
#include "planning/TimerId.h"
#include "sim/ModemSim.h"

namespace {

// The button's text while no line is up, compared with its & included; the tests use it to see
// that the dialog is back at rest.
const QString kDialText = QStringLiteral(">>> Kopfstelle &anwählen! <<<");

// The main window's part: the messages it gets.
class Owner : public ui::Window {
public:
    // Records messages without acting on them. They arrive through the event queue, so a test has
    // to run processEvents before it looks.
    void OnMessage(unsigned msg, uintptr_t wParam, intptr_t) override {
        messages.push_back(msg);
        lastParam = wParam;
    }
    std::vector<unsigned> messages;
    uintptr_t lastParam = 0;
};

// Fixture with a simulated modem whose far end is the head end of BusTest. The project supplies
// number, code and port 3, which the dialog shows on opening. Timers are not waited for: the tests
// call OnTimer themselves, so each step happens exactly when they ask.
class RemoteProgramming : public bustest::BusTest {
protected:
    RemoteProgramming() {
        InstallRemoteLinks();
        g_project.SetText(ProjectBlock::kModemPhoneNumber, QStringLiteral("0815"));
        g_project.SetText(ProjectBlock::kIdentificationCode, QStringLiteral("KOPF1"));
        g_project.SetU8(ProjectBlock::kModemComPort, 3);
    }
    // The window goes first, while the modem port and the owner it refers to still exist. The two
    // flags are global and would otherwise carry over into the next test.
    ~RemoteProgramming() override {
        if (dlg) dlg->DestroyWindow();
        CloseModemPort();
        g_modemOnline = 0;
        g_busQuiet = 0;
    }
    // Replaces an earlier dialog, so a test that opens several destroys the previous window first.
    // The dialog keeps the address of connected and reports the state of the line there.
    FernprogDlg& Open() {
        dlg = std::make_unique<FernprogDlg>();
        EXPECT_TRUE(dlg->Create(&owner, &connected));
        return *dlg;
    }
    void Tick() { dlg->OnTimer(TiModemDial); }
    int ProgressPos() const { return dlg->Progress(IDC_FERNPROG_PROGRESS).GetPos(); }
    QString Status() const { return dlg->GetItemText(IDC_FERNPROG_STATUS); }
    // Button 4 and the four steps to the dial.
    void DialUp() {
        // The click checks the input and enters DialInitEcho. Three ticks then send the set-up
        // commands and the fourth dials, so a change in the number of steps has to be followed
        // here.
        dlg->ButtonItem(IDC_FERNPROG_CONNECT).Click();
        for (int i = 0; i < 4; ++i) Tick();
    }

    // The order matters: modemPort refers to modem, and dlg comes last so that it is destroyed
    // before everything it uses.
    sim::ModemSim modem{&headEnd};
    sim::SimModemPort modemPort{modem};
    Owner owner;
    int connected = 0;
    std::unique_ptr<FernprogDlg> dlg;
};

TEST_F(RemoteProgramming, DialsIdentifiesAndCarriesTheBus) {
    FernprogDlg& d = Open();
    EXPECT_EQ(d.GetItemText(IDC_FERNPROG_NUMBER), QStringLiteral("0815"));
    EXPECT_EQ(d.Combo(IDC_FERNPROG_PORT).GetLBText(d.Combo(IDC_FERNPROG_PORT).GetCurSel()), QStringLiteral("COM 3"));
    // List positions count from 0, so position 4 is COM 5; the project stores the port number 5,
    // not the position.
    d.Combo(IDC_FERNPROG_PORT).SetCurSel(4);
    d.ButtonItem(IDC_FERNPROG_CONNECT).Click();
    EXPECT_EQ(d.DialState(), DialInitEcho);
    EXPECT_EQ(Status(), QStringLiteral("Modeminitialisierung..."));
    EXPECT_EQ(d.GetItemText(IDC_FERNPROG_CONNECT), QStringLiteral(">>> Verbindungsaufbau &abbrechen! <<<"));
    EXPECT_EQ(g_project.U8(ProjectBlock::kModemComPort), 5);
    EXPECT_STREQ(g_modemPortName, "COM5");
    // A port that cannot be opened is already reported at the click, yet the port is not left open
    // when the click returns.
    EXPECT_FALSE(ModemPortOpen());

    const std::vector<std::pair<int, std::vector<std::string>>> steps = {
        {15, {"ate1", "atq0"}}, {30, {"at&d0"}}, {45, {"atx3"}}};
    for (const auto& [progress, commands] : steps) {
        // Emptied before each tick, so the comparison proves which commands belong to this step
        // and that no others were sent.
        modem.commands.clear();
        Tick();
        EXPECT_EQ(ProgressPos(), progress);
        EXPECT_EQ(modem.commands, commands);
    }
    EXPECT_EQ(d.DialState(), DialCall);
    // This one tick does the rest: it dials, gets the answer, sends the identification and
    // minimises the window. No further tick is needed before the checks below.
    Tick();
    EXPECT_EQ(modem.commands.back(), "atdt0815");
    EXPECT_TRUE(d.IsConnected());
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(g_modemOnline, 1);
    EXPECT_EQ(ProgressPos(), 100);
    EXPECT_EQ(Status(), QStringLiteral("*** Modemverbindung aktiv! ***"));
    EXPECT_EQ(d.GetItemText(IDC_FERNPROG_CONNECT), QStringLiteral(">>> Modemverbindung &trennen! <<<"));
    // The code travels in a field of eight bytes, filled up with zeros.
    EXPECT_EQ(controller.lastIdentification, (sim::Bytes{'K', 'O', 'P', 'F', '1', 0, 0, 0}));
    EXPECT_TRUE(d.IsMinimised());
    EXPECT_TRUE(d.HasTimer(TiModemIdle));
    // The dial timer keeps running during a connection, unlike after a failed dial or a hang-up in
    // set-up.
    EXPECT_TRUE(d.HasTimer(TiModemDial));

    // The next bus transaction travels over the modem, not the bus port.
    const size_t before = modem.received.size();
    uint8_t version[2] = {};
    EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk);
    EXPECT_EQ(version[1], unit.version[1]);
    // Two checks together show the route: the modem received more bytes, and the bus port was
    // never opened.
    EXPECT_GT(modem.received.size(), before);
    EXPECT_EQ(port.opens, 0);

    // Button 4 hangs up.
    d.ButtonItem(IDC_FERNPROG_CONNECT).Click();
    // "+++" brings the modem from data back to command mode; without it "ath" would go down the
    // line as data and the call would stay up.
    EXPECT_EQ(std::vector<std::string>(modem.commands.end() - 2, modem.commands.end()),
              (std::vector<std::string>{"+++", "ath"}));
    EXPECT_FALSE(d.IsConnected());
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(g_modemOnline, 0);
    EXPECT_EQ(Status(), QStringLiteral("Keine Modemverbindung!"));
    EXPECT_EQ(d.GetItemText(IDC_FERNPROG_CONNECT), kDialText);
    EXPECT_FALSE(ModemPortOpen());
}

// A port not chosen yet (a new project's 0) or beyond the list shows COM 1,
// and dialing takes and stores it.
TEST_F(RemoteProgramming, APortTheListLacksShowsCom1AndDialsIt) {
    // 0 and 51 lie just outside the two ends of the list. The loop variable hides the fixture's
    // bus port of the same name.
    for (const uint8_t port : {0, 51}) {
        SCOPED_TRACE(int(port));
        g_project.SetU8(ProjectBlock::kModemComPort, port);
        FernprogDlg& d = Open();
        EXPECT_EQ(d.Combo(IDC_FERNPROG_PORT).GetCurSel(), 0);
        d.ButtonItem(IDC_FERNPROG_CONNECT).Click();
        EXPECT_EQ(g_project.U8(ProjectBlock::kModemComPort), 1);
        EXPECT_STREQ(g_modemPortName, "COM1");
        // The second click breaks off the set-up, so the window can be destroyed and the next pass
        // starts without a running dial.
        d.ButtonItem(IDC_FERNPROG_CONNECT).Click();
        dlg->DestroyWindow();
        dlg.reset();
        CloseModemPort();
    }
}

// All four cases must end in DialIdle without a single opening of the port. An empty number has a
// message of its own, apart from an invalid one, and the code is asked for as well.
TEST_F(RemoteProgramming, NumbersAndCodesRefusedBeforeThePortOpens) {
    struct Case {
        const char* number;
        const char* ident;
        const char* text;
        const char* caption;
    };
    // Decision on unsafe input: a number that would chain AT commands is no number.
    for (const Case& c : {Case{"1234567890123456", "KOPF1", "Rufnummer ungültig!", "Fehler!"},
                          Case{"0815;ath", "KOPF1", "Rufnummer ungültig!", "Fehler!"},
                          Case{"", "KOPF1", "Bitte geben Sie eine Rufnummer ein!", "Fehlende Daten!"},
                          Case{"0815", "", "Bitte geben Sie einen Identifizierungscode ein!", "Information"}}) {
        FernprogDlg& d = Open();
        d.SetItemText(IDC_FERNPROG_NUMBER, QString::fromUtf8(c.number));
        d.SetItemText(IDC_FERNPROG_IDENT, QString::fromUtf8(c.ident));
        // Announced before the click, because the box appears and is answered inside it.
        desktop.ExpectMessageBox(QString::fromUtf8(c.text), QString::fromUtf8(c.caption), ui::MB_OK | ui::MB_ICONWARNING);
        d.ButtonItem(IDC_FERNPROG_CONNECT).Click();
        EXPECT_EQ(d.DialState(), DialIdle) << c.number;
        EXPECT_EQ(modemPort.opens, 0) << c.number;
        d.DestroyWindow();
    }

    // Fifteen characters are dialled.
    FernprogDlg& d = Open();
    // Exactly 15 characters, blank and hyphen included: 4 + 1 + 2 + 1 + 7. It goes to the modem as
    // typed, and one character more would be refused.
    d.SetItemText(IDC_FERNPROG_NUMBER, QStringLiteral("0049-30 1234567"));
    DialUp();
    EXPECT_EQ(modem.commands.back(), "atdt0049-30 1234567");
    EXPECT_TRUE(d.IsConnected());
}

TEST_F(RemoteProgramming, PortThatCannotBeOpenedIsReported) {
    // The failure shows at the click itself, before a timer is started, so there is nothing to
    // wind up afterwards.
    modemPort.failOpen = true;
    FernprogDlg& d = Open();
    desktop.ExpectMessageBox(QStringLiteral("COM3 kann nicht geöffnet werden!"), QStringLiteral("Schnittstellenfehler!"),
                             ui::MB_OK | ui::MB_ICONWARNING);
    d.ButtonItem(IDC_FERNPROG_CONNECT).Click();
    EXPECT_EQ(d.DialState(), DialIdle);
    EXPECT_FALSE(d.HasTimer(TiModemDial));
}

// The same button dials, breaks off and hangs up, depending on the state. Here one tick has been
// done, so the modem already has commands and must get "ath" before the dialog goes idle.
TEST_F(RemoteProgramming, ButtonDuringSetUpHangsUpAndIdles) {
    FernprogDlg& d = Open();
    d.ButtonItem(IDC_FERNPROG_CONNECT).Click();
    Tick();
    EXPECT_EQ(d.DialState(), DialInitDtr);
    d.ButtonItem(IDC_FERNPROG_CONNECT).Click();
    EXPECT_EQ(d.DialState(), DialIdle);
    EXPECT_FALSE(d.HasTimer(TiModemDial));
    EXPECT_EQ(modem.commands.back(), "ath");
    EXPECT_EQ(Status(), QStringLiteral("Keine Modemverbindung!"));
    EXPECT_EQ(d.GetItemText(IDC_FERNPROG_CONNECT), kDialText);
    EXPECT_TRUE(d.Item(IDC_FERNPROG_CONNECT)->IsEnabled());
}

// One answer to the dial with the message box it must lead to. The name becomes the test's suffix
// and may therefore hold letters, digits and underscores only.
struct DialAnswerCase {
    const char* name;
    sim::ModemReply reply;
    const char* text;
    const char* caption;
};

class DialAnswers : public RemoteProgramming, public ::testing::WithParamInterface<DialAnswerCase> {};

// Only "busy" in small letters is a busy line.
TEST_P(DialAnswers, FailedDialResets) {
    const DialAnswerCase& c = GetParam();
    FernprogDlg& d = Open();
    // Replies are used up in order. The set-up sends ate1, atq0, at&d0 and atx3, so four default
    // replies put the scripted one on the dial command; another set-up command would need a fifth.
    modem.Script(sim::ModemReply::Default, 4);   // the set-up commands
    modem.Script(c.reply);
    desktop.ExpectMessageBox(QString::fromUtf8(c.text), QString::fromUtf8(c.caption), ui::MB_OK | ui::MB_ICONWARNING);
    DialUp();
    EXPECT_FALSE(d.IsConnected());
    EXPECT_EQ(g_modemOnline, 0);
    EXPECT_EQ(ProgressPos(), 0);
    // After a failed dial the status line is empty and the progress back at 0, whereas a hang-up
    // leaves "Keine Modemverbindung!".
    EXPECT_EQ(Status(), QString());
    EXPECT_EQ(d.GetItemText(IDC_FERNPROG_CONNECT), kDialText);
    EXPECT_TRUE(d.Item(IDC_FERNPROG_CONNECT)->IsEnabled());
    EXPECT_FALSE(ModemPortOpen());
    EXPECT_FALSE(d.HasTimer(TiModemDial));
}

// "BUSY" in capitals gets the same message as a missing carrier, in line with JudgeDialAnswer,
// which calls it Failed and not Busy.
INSTANTIATE_TEST_SUITE_P(
    Answers, DialAnswers,
    ::testing::Values(DialAnswerCase{"SmallBusy", sim::ModemReply::Text, "Der entfernte Anschluß ist besetzt!",
                                     "Information!"},
                      DialAnswerCase{"CapitalBusy", sim::ModemReply::Busy,
                                     "Die Verbindung konnte nicht hergestellt werden!", "Fehler!"},
                      DialAnswerCase{"NoCarrier", sim::ModemReply::NoCarrier,
                                     "Die Verbindung konnte nicht hergestellt werden!", "Fehler!"}),
    [](const ::testing::TestParamInfo<DialAnswerCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteProgramming, WrongCodeHangsUpWithItsMessage) {
    // Makes the controller refuse the identification. The line is up by then, so the dialog has to
    // hang up properly and not just reset itself.
    controller.refusedCommands[0xE0] = 0xE0;
    FernprogDlg& d = Open();
    desktop.ExpectMessageBox(QStringLiteral("Der eingegebene Identifizierungscode ist ungültig!\n\nDie Modemverbindung "
                                            "wurde getrennt!"),
                             QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
    const uint32_t start = clock.Now();
    DialUp();
    // Dialling and hanging up together must take at least 2000 ms on the fixture's clock, so
    // shortening the waits on this path fails here.
    EXPECT_GE(clock.Now() - start, 2000u);
    EXPECT_EQ(std::vector<std::string>(modem.commands.end() - 2, modem.commands.end()),
              (std::vector<std::string>{"+++", "ath"}));
    EXPECT_FALSE(d.IsConnected());
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(g_modemOnline, 0);
    EXPECT_FALSE(d.HasTimer(TiModemIdle));
}

// Another answer, a failed identification too, keeps the line.
TEST_F(RemoteProgramming, FailedIdentificationKeepsTheLine) {
    // The controller gives no answer at all, in contrast to the refusal above. The user is asked
    // and answers No, and the line still stays up: a missing answer does not prove the code wrong.
    controller.silentTo.insert(0xE0);
    FernprogDlg& d = Open();
    desktop.ExpectMessageBox(QStringLiteral("Der Buscontroller antwortet nicht!"), QStringLiteral("Schnittstellenfehler!"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    DialUp();
    EXPECT_TRUE(d.IsConnected());
    EXPECT_EQ(g_modemOnline, 1);
    EXPECT_TRUE(d.HasTimer(TiModemIdle));
}

// Each tick compares the bus traffic with the tick before. Traffic sets the count to 0, a quiet
// tick adds one, and the 28th quiet tick in a row hangs up.
TEST_F(RemoteProgramming, IdleWatchdogHangsUpAfter28QuietTicks) {
    FernprogDlg& d = Open();
    DialUp();
    ASSERT_TRUE(d.IsConnected());
    // The identification was traffic since the dial, so this tick leaves the count at 0; without
    // it the 27 ticks below would not end at 27.
    d.OnTimer(TiModemIdle);   // the identification's frame
    for (int i = 0; i < 27; ++i) d.OnTimer(TiModemIdle);
    EXPECT_EQ(d.IdleTicks(), 27);
    uint8_t version[2] = {};
    EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk);
    d.OnTimer(TiModemIdle);
    EXPECT_EQ(d.IdleTicks(), 0) << "a frame in between starts the count again";
    // Stops one short of the limit: 27 quiet ticks after the reset keep the line, although more
    // than 28 quiet ones have passed in all.
    for (int i = 0; i < 27; ++i) d.OnTimer(TiModemIdle);
    EXPECT_TRUE(d.IsConnected());
    // Set up just before the 28th tick, so a box that came any earlier would be unexpected.
    desktop.ExpectMessageBox(QStringLiteral("Die Modemverbindung wurde getrennt!\n\n(Keine Datenübertragung in den "
                                            "letzten 5 Minuten)"),
                             QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
    d.OnTimer(TiModemIdle);
    EXPECT_FALSE(d.IsConnected());
    // The window comes back from its minimised state, so the user sees that the line is gone.
    EXPECT_FALSE(d.IsMinimised());
    EXPECT_EQ(modem.commands.back(), "ath");
}

TEST_F(RemoteProgramming, ClosingWaitsForTheHangUp) {
    FernprogDlg& d = Open();
    DialUp();
    // Both ways out of the dialog are refused, each with its own message box.
    for (bool cancel : {true, false}) {
        desktop.ExpectMessageBox(QStringLiteral("Bitte trennen Sie zuerst die Modemverbindung!"),
                                 QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
        if (cancel)
            d.OnCancel();
        else
            d.OnOK();
    }
    // Delivers whatever is queued; without this an empty list would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.messages.empty());

    d.HangUp();
    // With the line down the same call closes the dialog and tells the owner once, with 1 as
    // parameter.
    d.OnCancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.messages, (std::vector<unsigned>{FmRemoteDlgClosed}));
    EXPECT_EQ(owner.lastParam, 1u);
}

// The real serial code on a pseudo-terminal: each virtual millisecond lets a
// little real time pass, so the modem thread's answers arrive in time.
TEST(RemoteProgrammingPty, DialsAndHangsUpThroughTheRealPort) {
    // This test does not use the fixture, so it clears the global bus state itself, here and again
    // at the end.
    bustest::ClearBusState();
    InstallRemoteLinks();
    sim::HeadEnd headEnd;
    sim::BusController& controller = headEnd.AddController();
    sim::ModemSim modem(&headEnd);
    sim::PtyModem pty(modem);
    ASSERT_TRUE(pty.Start());
    // The port name is looked up in the environment: port 9 in the project becomes COM9, and this
    // variable leads it to the pseudo-terminal. It is removed again below, so later tests do not
    // find it.
    qputenv("COM9", pty.Path().toLocal8Bit());
    g_project.SetText(ProjectBlock::kModemPhoneNumber, QStringLiteral("0815"));
    g_project.SetText(ProjectBlock::kIdentificationCode, QStringLiteral("PTY"));
    g_project.SetU8(ProjectBlock::kModemComPort, 9);
    test::ScopedVirtualClock clock;
    // Generous real time per virtual millisecond: the modem thread must keep
    // up even on a busy machine.
    clock.OnSleep([&clock](uint32_t) {
        // The modem answers from a thread in real time while the waits of the dialog pass on the
        // virtual clock. Without these short real sleeps a timeout could run out before the thread
        // has had a turn.
        if (clock.TotalSlept() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
    test::ScriptedDesktop desktop;
    Owner owner;
    int connected = 0;
    {
        // Has a block of its own, so the dialog is gone before the port is closed and the
        // pseudo-terminal stopped.
        FernprogDlg d;
        ASSERT_TRUE(d.Create(&owner, &connected));
        d.ButtonItem(IDC_FERNPROG_CONNECT).Click();
        for (int i = 0; i < 4; ++i) d.OnTimer(TiModemDial);
        EXPECT_EQ(connected, 1);
        // Three characters and five zeros: the code reached the controller through the real serial
        // code with its full length of eight bytes.
        EXPECT_EQ(controller.lastIdentification, (sim::Bytes{'P', 'T', 'Y', 0, 0, 0, 0, 0}));
        d.HangUp();
        EXPECT_EQ(connected, 0);
        d.DestroyWindow();
    }
    // Closed before pty.Stop, so our end lets go of the terminal while its other side still
    // exists.
    CloseModemPort();
    pty.Stop();
    qunsetenv("COM9");
    // Takes the callback off before the rest is cleared up, so no later wait spends real time for
    // a modem that has stopped.
    clock.OnSleep(nullptr);
    g_modemOnline = 0;
    bustest::ClearBusState();
}

}  // namespace
