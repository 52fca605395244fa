// The modem line: AT commands with their answer checks and waits, dialling,
// hang-up, and bus frames over the connected line, against the simulated
// modem in front of the simulated head end.
#include <QAbstractButton>
#include <chrono>
#include <thread>

#include "LanTestSupport.h"
#include "bus/LanLinks.h"
#include "bus/ModemLine.h"
#include "platform/ui/Dialog.h"
#include "sim/ModemSim.h"

namespace {

class ModemTest : public bustest::BusTest {
protected:
    ModemTest() {
        InstallRemoteLinks();
        std::strcpy(g_modemPortName, "COM3");
    }
    ~ModemTest() override {
        clock.OnSleep(nullptr);
        CloseModemPort();
        g_modemOnline = 0;
    }
    std::string Received() const { return std::string(modem.received.begin(), modem.received.end()); }

    sim::ModemSim modem{&headEnd};
    sim::SimModemPort modemPort{modem};
};

TEST_F(ModemTest, CommandsNeedTheirOk) {
    EXPECT_EQ(SendModemCommand(nullptr, ModemHangUp), ResOk);
    EXPECT_EQ(modemPort.openedName, QStringLiteral("COM3"));
    EXPECT_EQ(modemPort.baudRate, 19200);
    EXPECT_EQ(Received(), "ath\r\n");

    modem.Script(sim::ModemReply::Error);
    desktop.ExpectMessageBox(QStringLiteral("(246) Fehler beim Ausführen der Funktion!\n\n Vorgang wiederholen?"),
                             QStringLiteral("Fehler!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(SendModemCommand(nullptr, ModemHangUp), ResModemError);

    // Yes repeats the command, which then passes.
    modem.Script(sim::ModemReply::Error);
    desktop.ExpectMessageBox(QStringLiteral("(246) Fehler"), QString(), std::nullopt, ui::IDYES);
    EXPECT_EQ(SendModemCommand(nullptr, ModemIgnoreDtr), ResOk);
    EXPECT_EQ(modem.commands.size(), 4u);

    // Commands without a check pass on any answer.
    modem.Script(sim::ModemReply::Error);
    EXPECT_EQ(SendModemCommand(nullptr, ModemAt), ResOk);
}

TEST_F(ModemTest, SilentModemAsksToRepeat) {
    modem.Script(sim::ModemReply::Silence);
    modem.echo = false;
    desktop.ExpectMessageBox(QStringLiteral("Das Modem antwortet nicht!\n\nÜberprüfen Sie die Verbindungen!\n\nVorgang wiederholen?"),
                             QStringLiteral("Modemfehler!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    const uint32_t start = clock.Now();
    EXPECT_EQ(SendModemCommand(nullptr, ModemResultCodesOn), ResModemNoAnswer);
    EXPECT_GE(clock.Now() - start, 3000u);
    EXPECT_LT(clock.Now() - start, 3100u);

    // Commands that expect nothing just wait their time.
    EXPECT_EQ(SendModemCommand(nullptr, ModemEchoOn), ResOk);
}

TEST_F(ModemTest, EscapeIsThreeBytesWithoutLineEnd) {
    const uint32_t start = clock.Now();
    EXPECT_EQ(SendModemCommand(nullptr, ModemEscape), ResOk);
    EXPECT_EQ(Received(), "+++");
    EXPECT_GE(clock.Now() - start, 3000u);
    EXPECT_TRUE(desktop.Boxes().empty());
}

TEST_F(ModemTest, DialLeavesTheConnectText) {
    QByteArray number("0123");
    EXPECT_EQ(SendModemCommand(nullptr, ModemDial, number), ResOk);
    EXPECT_EQ(Received(), "atdt0123\r\n");
    EXPECT_EQ(number, QByteArray("CONNECT 9600"));
    EXPECT_TRUE(modem.online);

    // Without the echo the text starts at the first C.
    modem.echo = false;
    modem.online = false;
    modem.connectText = "CONNECT 19200/ARQ";
    number = "0123";
    EXPECT_EQ(SendModemCommand(nullptr, ModemDial, number), ResOk);
    EXPECT_EQ(number, QByteArray("CONNECT 19200/ARQ"));

    modem.echo = true;
    modem.online = false;
    modem.Script(sim::ModemReply::Busy);
    number = "0123";
    EXPECT_EQ(SendModemCommand(nullptr, ModemDial, number), ResOk);
    EXPECT_EQ(number, QByteArray("BUSY"));
}

TEST_F(ModemTest, DialWaitsForTheRemoteModem) {
    // Ten digits: 45 s and one more for every byte up to the CR.
    modem.Script(sim::ModemReply::Silence);
    desktop.ExpectMessageBox(QStringLiteral("Das Modem antwortet nicht!"), QStringLiteral("Modemfehler!"),
                             std::nullopt, ui::IDNO);
    QByteArray number("0123456789");
    uint32_t start = clock.Now();
    EXPECT_EQ(SendModemCommand(nullptr, ModemDial, number), ResModemNoAnswer);
    EXPECT_GE(clock.Now() - start, 56000u);
    EXPECT_LT(clock.Now() - start, 56100u);
    CloseModemPort();   // as the remote-programming dialog does after a failure

    modem.dialDelayMs = 50000;
    number = "0123456789";
    start = clock.Now();
    EXPECT_EQ(SendModemCommand(nullptr, ModemDial, number), ResOk);
    EXPECT_EQ(number, QByteArray("CONNECT 9600"));
    EXPECT_GE(clock.Now() - start, 53000u);   // the answer, then the settling time
}

TEST_F(ModemTest, OnlyDialCharactersAreDialled) {
    desktop.ExpectMessageBox(QStringLiteral("Rufnummer ungültig!"), QStringLiteral("Fehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    QByteArray number("0123\r\natz");
    EXPECT_EQ(SendModemCommand(nullptr, ModemDial, number), ResModemError);
    EXPECT_TRUE(modem.received.empty());

    struct Case {
        const char* number;
        bool valid;
    };
    const Case cases[] = {{"0049 (0)30", false}, {"0049-30 1234", true}, {"*31#,W0815;", true}, {"+49P!@t", true},
                          {"123;ath", false},    {"1\x00" "2", false}};
    for (const Case& c : cases) EXPECT_EQ(IsDialString(QByteArray(c.number, qsizetype(std::strlen(c.number) + (c.valid ? 0 : 1)))), c.valid) << c.number;
}

TEST_F(ModemTest, RawCommandIsOneLine) {
    QByteArray text("at&v\r\nath");
    EXPECT_EQ(SendModemCommand(nullptr, ModemRawCommand, text), ResOk);
    EXPECT_EQ(Received(), "at&vath\r\n");
}

TEST_F(ModemTest, PortThatCannotBeOpenedIsAPortError) {
    modemPort.failOpen = true;
    uint8_t answer[16];
    EXPECT_EQ(ExchangeModemText(nullptr, "COM3", reinterpret_cast<const uint8_t*>("at\r\n"), 4, answer, sizeof answer, true),
              ResPortError);
    EXPECT_EQ(SendModemCommand(nullptr, ModemAt), ResPortError);
    EXPECT_TRUE(desktop.Boxes().empty());

    const BusFrame request = lantest::VersionRequest();
    BusFrame reply;
    EXPECT_EQ(SendFrameModem(request, reply), ResPortError);
}

TEST_F(ModemTest, ConnectionButtonEndsTheWait) {
    ui::DialogTemplate t;
    t.resourceId = 9152;
    t.cx = 100;
    t.cy = 40;
    t.controls = {{kModemConnectButton, ui::Kind::Button, QStringLiteral(">>> Verbindungsaufbau &abbrechen! <<<"), 5,
                   5, 90, 14, 0, 0}};
    ui::Dialog owner(t);
    ASSERT_TRUE(owner.Create());
    auto* button = qobject_cast<QAbstractButton*>(owner.Item(kModemConnectButton)->Widget());
    ASSERT_TRUE(button);
    button->setDown(true);   // a press from before is released when the command goes out
    clock.OnSleep([&](uint32_t) {
        if (clock.TotalSlept() == 200) button->setDown(true);
    });
    modem.Script(sim::ModemReply::Silence);
    desktop.ExpectMessageBox(QStringLiteral("Das Modem antwortet nicht!"), QStringLiteral("Modemfehler!"), std::nullopt, ui::IDNO);
    QByteArray number("0123");
    EXPECT_EQ(SendModemCommand(&owner, ModemDial, number), ResModemNoAnswer);
    EXPECT_EQ(clock.TotalSlept(), 200u);
    owner.DestroyWindow();
}

TEST_F(ModemTest, FramesTravelOverTheConnectedLine) {
    QByteArray number("0123");
    ASSERT_EQ(SendModemCommand(nullptr, ModemDial, number), ResOk);
    g_modemOnline = 1;
    uint8_t version[2] = {};
    EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk);
    EXPECT_EQ(version[1], unit.version[1]);
    EXPECT_EQ(port.opens, 0) << "the bus COM port stays closed";

    // A body that stops short may take the time-out and two seconds more.
    const BusFrame request = lantest::VersionRequest();
    BusFrame answer;
    headEnd.Inject(sim::Fault::Truncated);
    const uint32_t start = clock.Now();
    EXPECT_EQ(SendFrameModem(request, answer), ResIncomplete);
    EXPECT_GE(clock.Now() - start, 5000u);
    EXPECT_LT(clock.Now() - start, 5100u);
    headEnd.Inject(sim::Fault::NoAnswer);
    EXPECT_EQ(SendFrameModem(request, answer), ResNoAnswer);
    EXPECT_TRUE(ModemPortOpen()) << "the line stays";

    // Hang-up: the escape, then "ath".
    g_modemOnline = 0;
    EXPECT_EQ(SendModemCommand(nullptr, ModemEscape), ResOk);
    EXPECT_FALSE(modem.online);
    EXPECT_EQ(SendModemCommand(nullptr, ModemHangUp), ResOk);
    EXPECT_EQ(modem.commands.back(), "ath");
}

// A late answer waits on the line when the next frame goes out: it is
// discarded before the write, and an answer with bytes behind it is read as
// soon as its body is there. Every later exchange gets its own answer.
TEST_F(ModemTest, LateAnswersDoNotHoldUpTheNextExchanges) {
    QByteArray number("0123");
    ASSERT_EQ(SendModemCommand(nullptr, ModemDial, number), ResOk);
    g_modemOnline = 1;
    struct Case {
        const char* name;
        sim::Fault fault;
        int param;
    };
    for (const Case& c : {Case{"a copy 30 ms late", sim::Fault::LateAnswer, 0},
                          Case{"3.5 s late", sim::Fault::SlowAnswer, 3500}}) {
        SCOPED_TRACE(c.name);
        headEnd.Inject(c.fault, 1, c.param);
        uint8_t version[2] = {};
        EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk);
        EXPECT_EQ(version[1], unit.version[1]);
        for (int i = 0; i < 3; ++i) {
            clock.Sleep(100);
            uint8_t code[2] = {};
            EXPECT_EQ(Transact(CmdReadDeviceCode, 0, code), ResOk) << i;
            EXPECT_EQ(code[0], 0x60) << i;
            EXPECT_EQ(code[1], 0x01) << i;
        }
    }
    EXPECT_TRUE(desktop.Boxes().empty());
}

// A line that sends 0xAA over and over restarts the wait for the start at
// every one; the exchange still ends after its total (three time-outs, the
// longest frame's wire time and the body's two extra seconds), not when the
// noise stops, and the line stays for the next exchange.
TEST_F(ModemTest, NoiseOnTheLineEndsTheExchangeAfterItsTotal) {
    QByteArray number("0123");
    ASSERT_EQ(SendModemCommand(nullptr, ModemDial, number), ResOk);
    g_modemOnline = 1;
    const BusFrame request = lantest::VersionRequest();
    BusFrame answer;
    headEnd.Inject(sim::Fault::Babble);   // about 33 s of noise
    const uint32_t total = 3 * 3000 + 79 + 2000;
    const uint32_t start = clock.Now();
    EXPECT_EQ(SendFrameModem(request, answer), ResNoAnswer);
    EXPECT_GE(clock.Now() - start, total);
    EXPECT_LT(clock.Now() - start, total + 20);
    EXPECT_TRUE(ModemPortOpen());
}

TEST_F(ModemTest, TraceShowsCommandsAndAnswers) {
    g_traceFrames = 1;
    EXPECT_EQ(SendModemCommand(nullptr, ModemIgnoreDtr), ResOk);
    ASSERT_EQ(g_sentFrames.size(), 1);
    EXPECT_EQ(g_sentFrames[0], QStringLiteral("at&d0\r\n"));
    EXPECT_EQ(g_receivedFrames[0], QStringLiteral("at&d0\r\r\nOK\r\n"));
    EXPECT_FALSE(programDir.Exists(QStringLiteral("debug.txt")));
}

// The real serial code on a pseudo-terminal; each virtual millisecond lets
// a little real time pass, so the modem thread's answers arrive in time.
TEST(ModemPty, CommandsAndFramesThroughTheRealPort) {
    bustest::ClearBusState();
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    g_project.SetBusAddress(0, 1);
    InstallRemoteLinks();
    sim::HeadEnd headEnd;
    sim::BaseUnit& unit = headEnd.AddUnit(1);
    sim::ModemSim modem(&headEnd);
    sim::PtyModem pty(modem);
    ASSERT_TRUE(pty.Start());
    qputenv("COM9", pty.Path().toLocal8Bit());
    std::strcpy(g_modemPortName, "COM9");
    test::ScopedVirtualClock clock;
    clock.OnSleep([&clock](uint32_t) {
        if (clock.TotalSlept() % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
    });
    test::ScriptedDesktop desktop;

    EXPECT_EQ(SendModemCommand(nullptr, ModemIgnoreDtr), ResOk);
    QByteArray number("0815");
    EXPECT_EQ(SendModemCommand(nullptr, ModemDial, number), ResOk);
    EXPECT_EQ(number, QByteArray("CONNECT 9600"));
    g_modemOnline = 1;
    uint8_t version[2] = {};
    EXPECT_EQ(BusTransact(nullptr, CmdReadVersion, 0, 0, version, 1, 2), ResOk);
    EXPECT_EQ(version[1], unit.version[1]);
    g_modemOnline = 0;
    EXPECT_EQ(SendModemCommand(nullptr, ModemEscape), ResOk);
    EXPECT_EQ(SendModemCommand(nullptr, ModemHangUp), ResOk);
    CloseModemPort();
    pty.Stop();
    qunsetenv("COM9");
    clock.OnSleep(nullptr);
}

}  // namespace
