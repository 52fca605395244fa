/*
 * Runs BusTransact against a simulated head end and checks what a caller can see: the result code,
 * the requests that reached the line, the virtual time spent, the message boxes and the store. A
 * test sets up cards, flags and faults and queues the expected boxes with their answers before the
 * call, because the call then runs through to its end. A missing answer passes through two layers:
 * silent retries with pauses, then a box whose Yes tries again and whose No ends with an error
 * code. Line faults, single step, the frame trace and the choice of link follow.
 */
#include <QFile>

#include "BusTestSupport.h"
#include "platform/ui/Desktop.h"

namespace {

using bustest::BusTest;
using sim::Fault;

constexpr unsigned kYesNoQuestion = ui::MB_YESNO | ui::MB_ICONQUESTION;
// The 1 is the bus address that Transact passes by default; the controller's address 242 brings a
// different text below.
const QString kNoAnswerUnit1 = QStringLiteral(
    "Gerät mit der Busadresse 1 antwortet nicht!\n\nÜberprüfen Sie die Verbindungen\nund die Busadressen!\n\n"
    "Vorgang wiederholen?");
const QString kDataError = QStringLiteral(
    "Fehler bei der Datenübertragung!\n\nVorgang wiederholen?\n\n\n\nBei wiederholten Fehlern bitte die "
    "Softwarestände\nder anschlossenen Geräte auf Aktualität prüfen!");

// --- Retries and boxes ---------------------------------------------------------

TEST_F(BusTest, NoAnswerIsTriedThreeTimesThenAsksAndKeepsTheStore) {
    g_units[0].header.SetAnsi(UnitHeader::kUnitName, "Vorher");
    // A count of -1 keeps the fault for every request, so the send after Yes fails too and the
    // second box is reached.
    headEnd.Inject(Fault::NoAnswer, -1);
    desktop.ExpectMessageBox(kNoAnswerUnit1, "Schnittstellenfehler!", kYesNoQuestion, ui::IDYES);
    desktop.ExpectMessageBox(kNoAnswerUnit1, "Schnittstellenfehler!", kYesNoQuestion, ui::IDNO);
    const uint32_t start = clock.Now();
    EXPECT_EQ(Transact(CmdReadUnitName, 0), ResNoAnswer);
    // Three silent sends 1,200 and 500 ms apart, then one more after Yes; 3 s each for an even command.
    EXPECT_EQ(headEnd.requests.size(), 4u);
    EXPECT_GE(clock.Now() - start, 4 * 3000u + 1700u);
    EXPECT_LT(clock.Now() - start, 4 * 3100u + 1700u);
    // A failed exchange must leave the store as it was, so the old name has to survive.
    EXPECT_EQ(g_units[0].header.Ansi(UnitHeader::kUnitName), "Vorher");
    EXPECT_FALSE(ComPortOpen());
}

// The wait depends on whether the command is odd: 0x42 is even and gets 3000 ms, 0x51 is odd and
// gets 5000 ms, while probe mode cuts the wait for the same 0x42 to 500 ms.
TEST_F(BusTest, TimeoutsByCommandParityAndProbeMode) {
    struct Case { int command; int probe; uint32_t timeout; };
    for (const Case c : {Case{CmdReadVersion, 0, 3000}, Case{0x51, 0, 5000}, Case{CmdReadVersion, 1, 500}}) {
        headEnd.requests.clear();
        headEnd.Inject(Fault::NoAnswer, 3);
        g_probeMode = c.probe;
        // Probe mode gives up after the silent sends without asking, so no box may be queued for
        // it.
        if (!c.probe) desktop.ExpectMessageBox("antwortet nicht", "Schnittstellenfehler!", kYesNoQuestion, ui::IDNO);
        const uint32_t start = clock.Now();
        EXPECT_EQ(Transact(c.command), ResNoAnswer);
        // Without the pauses of 1200 and 500 ms, three pure waits remain: 9000, 15000 and 1500 ms
        // for the three cases. A run shorter than the pauses wraps round in the unsigned
        // subtraction and fails the upper bound.
        const uint32_t spent = clock.Now() - start - 1700;
        EXPECT_GE(spent, 3 * c.timeout) << c.command;
        EXPECT_LT(spent, 3 * (c.timeout + 50)) << c.command;
        EXPECT_EQ(headEnd.requests.size(), 3u);
    }
}

TEST_F(BusTest, BusControllerCommandsHaveTheirOwnNoAnswerText) {
    headEnd.Inject(Fault::NoAnswer, -1);
    desktop.ExpectMessageBox("Der Buscontroller antwortet nicht!\n\nÜberprüfen Sie die Verbindungen!\n\nVorgang wiederholen?",
                             "Schnittstellenfehler!", kYesNoQuestion, ui::IDNO);
    uint8_t settings[20];
    EXPECT_EQ(Transact(CmdReadControllerSettings, 0, settings, 242), ResNoAnswer);
}

// The port error has its own box and its own code, so a caller can tell a bad port setting from a
// silent device.
TEST_F(BusTest, PortThatCannotBeOpenedGives247) {
    port.failOpen = true;
    desktop.ExpectMessageBox("COM-Port Fehler!\nBitte überprüfen Sie die COM-Port Einstellungen!\n\nVorgang wiederholen?",
                             "Schnittstellenfehler!", kYesNoQuestion, ui::IDNO);
    EXPECT_EQ(Transact(CmdReadVersion), ResPortError);
}

TEST_F(BusTest, ConfirmedRepeatRunsTheSilentRetriesAgainForSlowCards) {
    PlugCard(1, 118);
    // Three silent sends fail, Yes starts a new round, its first send fails without a box and the
    // next is answered: 3 + 2 = 5 requests. The unit name read above gets only one send after Yes;
    // that rule would need a second box here.
    headEnd.Inject(Fault::NoAnswer, 4);
    desktop.ExpectMessageBox("antwortet nicht", ui::IDYES);
    uint8_t status[4];
    EXPECT_EQ(Transact(CmdReadCardStatus, 1, status), ResOk);
    EXPECT_EQ(headEnd.requests.size(), 5u);
}

// A status such as 0x91 is neither retried nor shown; the caller gets the byte itself as the
// result and has to handle it.
TEST_F(BusTest, DeviceStatusAbove0x80ReturnsAtOnce) {
    PlugCard(0, 0x61);
    headEnd.Inject(Fault::Status, 1, 0x91);
    EXPECT_EQ(Transact(CmdReadCard, 0), 0x91);
    EXPECT_EQ(headEnd.requests.size(), 1u);
}

// A low status goes to the user instead. The box comes after the first answer, without silent
// retries, and Yes sends the request once more, which makes two.
TEST_F(BusTest, DeviceStatusAsksWithItsCodeInTheCaption) {
    PlugCard(0, 0x61);
    headEnd.Inject(Fault::Status, 1, 0x05);
    desktop.ExpectMessageBox(kDataError, "Kommunikationsfehler! (0x05)", kYesNoQuestion, ui::IDYES);
    EXPECT_EQ(Transact(CmdReadCard, 0), ResOk);
    EXPECT_EQ(headEnd.requests.size(), 2u);
}

TEST_F(BusTest, RawStatusReturnsAnyStatusWithoutBox) {
    PlugCard(0, 0x61);
    // With this flag the same 0x05 that asks above comes back as the result, so the caller has to
    // deal with it.
    g_rawStatus = 1;
    headEnd.Inject(Fault::Status, 1, 0x05);
    EXPECT_EQ(Transact(CmdReadCard, 0), 0x05);
}

TEST_F(BusTest, ProbeModeStillShowsDeviceStatusBoxes) {
    PlugCard(0, 0x61);
    // Probe mode drops the no-answer box but not this one: a device that answers with an error is
    // there, and No hands its status to the caller.
    g_probeMode = 1;
    headEnd.Inject(Fault::Status, 1, 0x05);
    desktop.ExpectMessageBox(kDataError, "Kommunikationsfehler! (0x05)", kYesNoQuestion, ui::IDNO);
    EXPECT_EQ(Transact(CmdReadCard, 0), 0x05);
}

TEST_F(BusTest, CardNotAnsweringStatusIsReturnedWithoutBox) {
    // The status byte 0x90 has the same value as ResCardNotAnswering, so it passes straight
    // through as the result.
    headEnd.Inject(Fault::Status, 1, 0x90);
    uint8_t status[4];
    EXPECT_EQ(Transact(CmdReadCardStatus, 3, status), ResCardNotAnswering);
}

TEST_F(BusTest, StartingCardIsAskedTenTimesFifteenHundredMsApart) {
    PlugCard(2, 250);
    // Status 4 is repeated silently before the box appears. Ten requests have nine pauses between
    // them, 9 x 1500 = 13500 ms, and the sleeps alone are measured.
    headEnd.Inject(Fault::Status, -1, 4);
    desktop.ExpectMessageBox(kDataError, "Kommunikationsfehler! (0x04)", kYesNoQuestion, ui::IDNO);
    const uint32_t slept = clock.TotalSlept();
    uint8_t status[4];
    EXPECT_EQ(Transact(CmdReadCardStatus, 2, status), 4);
    EXPECT_EQ(headEnd.requests.size(), 10u);
    EXPECT_GE(clock.TotalSlept() - slept, 9 * 1500u);
}

TEST_F(BusTest, BusyCardsWaitLongerForTheSlowTypes) {
    struct Case { uint8_t type; uint32_t wait; };
    // Status 2 makes the transaction wait and repeat by itself, with a pause that depends on the
    // card type. The 100 ms of slack above keeps the 1000 ms and the 3000 ms pause clearly apart.
    for (const Case c : {Case{118, 3000}, Case{91, 1000}}) {
        PlugCard(0, c.type);
        headEnd.requests.clear();
        headEnd.Inject(Fault::Status, 1, 2);
        const uint32_t start = clock.Now();
        uint8_t status[4];
        EXPECT_EQ(Transact(CmdReadCardStatus, 0, status), ResOk);
        EXPECT_EQ(headEnd.requests.size(), 2u);
        EXPECT_GE(clock.Now() - start, c.wait);
        EXPECT_LT(clock.Now() - start, c.wait + 100);
    }
}

TEST_F(BusTest, CardFunctionAnswerOneFFCountsAsBusy) {
    // A family that answers "busy" once in its own card-function bytes.
    struct BusyOnce : sim::CardFamily {
        int calls = 0;
        sim::Reply Command(sim::SimCard& card, const sim::Request& rq) override {
            // The three data bytes land in answer bytes 6 to 8, which puts 1 and 0xFF in bytes 7
            // and 8. The counter rises only for 0xE7, so the first card function is busy and the
            // second falls through to the base family.
            if (rq.command == 0xE7 && calls++ == 0) return {0, {rq.data[0], 1, 0xFF}, false};
            return CardFamily::Command(card, rq);
        }
    };
    auto family = std::make_shared<BusyOnce>();
    headEnd.SetCardFamily({110}, family);
    PlugCard(0, 110);
    uint8_t buffer[kCardFunctionBufferSize] = {1, 0x01};
    EXPECT_EQ(Transact(CmdCardFunction, 0, buffer, 1, 0, kCardFunctionBufferSize), ResOk);
    EXPECT_EQ(family->calls, 2);
}

TEST_F(BusTest, ChecksumErrorAsksAndNoGivesOne) {
    // A wrong check byte asks at once, without silent retries, so two damaged answers use up two
    // boxes. No then gives the same code as a refused interface, and the caller cannot tell the
    // two apart by it.
    headEnd.Inject(Fault::WrongDataCheck, 2);
    desktop.ExpectMessageBox("Checksummenfehler!\n\nVorgang wiederholen?", "Kommunikationsfehler!", kYesNoQuestion,
                             ui::IDYES);
    desktop.ExpectMessageBox("Checksummenfehler!", ui::IDNO);
    uint8_t version[2] = {0xEE, 0xEE};
    EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResNoInterface);
    // The 0xEE filled in before the call must still be there: data with a wrong check never
    // reaches the caller's buffer.
    EXPECT_EQ(version[0], 0xEE);
}

// --- Faults on the line ------------------------------------------------------------

TEST_F(BusTest, LineFaultsThatTheReaderRidesOut) {
    for (Fault f : {Fault::NoiseBeforeStart, Fault::DoubleStart, Fault::LateAnswer}) {
        // A late copy of an answer is on the line when the next request goes out.
        if (f == Fault::LateAnswer) headEnd.Inject(f);
        EXPECT_EQ(Transact(CmdReadAddress), ResOk);
        // Virtual time has to pass here for the late copy to reach the port before the next send.
        clock.Advance(100);
        // The other two faults spoil the version answer itself, so they are injected only after
        // the address read is over.
        if (f != Fault::LateAnswer) headEnd.Inject(f);
        uint8_t version[2] = {};
        EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk) << int(f);
        EXPECT_EQ(version[0], unit.version[0]);
        EXPECT_EQ(version[1], unit.version[1]);
    }
}

// The first frame after AA 55 is the answer whatever address or command it
// names: a unit answers the change of its address from the new one.
TEST_F(BusTest, AnswersAreTakenWhateverAddressOrCommandTheyName) {
    sim::SimHidDevice hid{headEnd};
    g_usbAdapterPresent = 1;
    unit.version = {0x02, 0x34};
    for (const char* link : {"COM1", "USB"}) {
        SCOPED_TRACE(link);
        std::strcpy(g_interfaceName, link);
        for (Fault f : {Fault::OtherAddress, Fault::OtherCommand}) {
            headEnd.Inject(f, 1, f == Fault::OtherAddress ? 9 : 0x10);
            uint8_t version[2] = {};
            const uint32_t start = clock.Now();
            EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk) << int(f);
            EXPECT_EQ(version[0], 0x02);
            EXPECT_EQ(version[1], 0x34);
            EXPECT_LT(clock.Now() - start, 100u);   // taken at once, not after the time-out
        }
        unit.answersFromNewAddress = true;
        uint8_t newAddress = 4;
        EXPECT_EQ(Transact(CmdSetAddress, 0, &newAddress, 1), ResOk);
        EXPECT_EQ(headEnd.Unit(4), &unit);
        EXPECT_TRUE(desktop.Boxes().empty());
        // Back to address 1, which Transact uses by default, because the second link runs the same
        // steps.
        unit.address = 1;
    }
}

// The late answer of a write, arriving after the read-back request went out,
// is that request's first complete frame. Too short for the card read, it is
// invalid data: the record stays, and the repeated read takes the real answer.
TEST_F(BusTest, StaleWriteAnswerToACardReadIsInvalidDataThatCanBeRepeated) {
    const QString invalid = QStringLiteral("Die empfangenen Daten sind ungültig!\n\nVorgang wiederholen?");
    sim::SimHidDevice hid{headEnd};
    g_usbAdapterPresent = 1;
    PlugCard(0, 0x80);
    for (const char* link : {"COM1", "USB"}) {
        SCOPED_TRACE(link);
        std::strcpy(g_interfaceName, link);
        Card(0, 0).SetU8(27, 0x41);
        ASSERT_EQ(Transact(CmdWriteCard, 0), ResOk);
        // The device now holds 0x41 in byte 27 while the record holds 0x5A. The two copies have to
        // differ, or the test could not see whether a read touched the record.
        Card(0, 0).Fill(27, 13, 0x5A);
        const CardRecord before = Card(0, 0);
        const size_t sent = headEnd.requests.size();
        headEnd.Inject(Fault::StaleWriteAnswer, 2);
        desktop.ExpectMessageBox(invalid, "Schnittstellenfehler!", kYesNoQuestion, ui::IDYES);
        desktop.ExpectMessageBox(invalid, "Schnittstellenfehler!", kYesNoQuestion, ui::IDNO);
        g_traceFrames = 1;
        EXPECT_EQ(Transact(CmdReadCard, 0), ResInvalidData);
        g_traceFrames = 0;
        // Length 05 covers address, command, status, one data byte and the check. The check brings
        // the sum from the length onwards to zero in its low byte: 05+01+03+00+01 = 0A, and 0A +
        // F6 = 100 in hex.
        EXPECT_EQ(g_receivedFrames.last(), "<- AA-55-05-01-03-00-01-F6");
        EXPECT_EQ(headEnd.requests.size(), sent + 2);   // no silent retries: the box comes at once
        EXPECT_EQ(std::memcmp(before.Bytes(), Card(0, 0).Bytes(), sizeof before), 0);
        // With a single stale answer, Yes leads to a second read whose real answer puts 0x41 back
        // over the 0x5A.
        desktop.ExpectMessageBox(invalid, "Schnittstellenfehler!", kYesNoQuestion, ui::IDYES);
        headEnd.Inject(Fault::StaleWriteAnswer);
        EXPECT_EQ(Transact(CmdReadCard, 0), ResOk);
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 0x80);
        EXPECT_EQ(Card(0, 0).U8(27), 0x41);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// Every 0xAA of a babbling line restarts the wait for the start; the
// exchange still ends after three time-outs and the longest frame's wire
// time, as a silent line's does, and the retry box comes.
TEST_F(BusTest, BabblingLineEndsEachExchangeAfterItsTotal) {
    headEnd.Inject(Fault::Babble, 3);
    desktop.ExpectMessageBox("Gerät mit der Busadresse 1 antwortet nicht!", "Schnittstellenfehler!", kYesNoQuestion,
                             ui::IDNO);
    const uint32_t start = clock.Now();
    EXPECT_EQ(Transact(CmdReadVersion), ResNoAnswer);
    EXPECT_EQ(headEnd.requests.size(), 3u);
    // At ten bits a byte, 1500 bits take 78.1 ms, rounded up to 79. Three exchanges and the two
    // pauses make 3 x 9079 + 1700 = 28937 ms, with 20 ms of slack for each exchange.
    const uint32_t perExchange = 3 * 3000 + 79;   // 150 bytes at 19200 baud
    EXPECT_GE(clock.Now() - start, 3 * perExchange + 1700);
    EXPECT_LT(clock.Now() - start, 3 * (perExchange + 20) + 1700);
    EXPECT_FALSE(ComPortOpen());
}

TEST_F(BusTest, IncompleteAnswersAreRetriedAndReported) {
    for (Fault f : {Fault::ShortAnswer, Fault::OverLongAnswer, Fault::Truncated}) {
        g_units[0].header.SetAnsi(UnitHeader::kUnitName, "Bleibt");
        headEnd.requests.clear();
        // Three damaged answers use up the silent sends, so this error, unlike a wrong check byte,
        // is retried before the box.
        headEnd.Inject(f, 3);
        desktop.ExpectMessageBox("Die empfangenen Daten sind unvollständig!\n\nVorgang wiederholen?",
                                 "Schnittstellenfehler!", kYesNoQuestion, ui::IDNO);
        EXPECT_EQ(Transact(CmdReadUnitName, 0), ResIncomplete) << int(f);
        EXPECT_EQ(headEnd.requests.size(), 3u);
        EXPECT_EQ(g_units[0].header.Ansi(UnitHeader::kUnitName), "Bleibt");
    }
}

TEST_F(BusTest, HoldingQAbortsTheWaitForTheAnswer) {
    headEnd.Inject(Fault::SlowAnswer, -1, 100);
    sys::SetKeyHeldOverride('Q', true);
    g_probeMode = 1;
    const uint32_t start = clock.Now();
    EXPECT_EQ(Transact(CmdReadVersion), ResNoAnswer);
    // The bound allows the two pauses and 10 ms for each of three waits. An answer needs 100 ms,
    // so waiting for even one would break it.
    EXPECT_LT(clock.Now() - start, 1700u + 3 * 10u);
}

TEST_F(BusTest, ShortAnswerOverAnyLinkIsIncomplete) {
    g_modemOnline = 1;
    g_probeMode = 1;
    // The modem link is a function pointer, so a stub can hand over exact bytes. SealAnswer has to
    // come last, because the check is computed from the bytes before it.
    g_sendFrameModem = [](const BusFrame& rq, BusFrame& a) {
        a[2] = 2;   // address and command only
        a[3] = rq[3];
        a[4] = rq[4];
        a.SealAnswer();
        return 0;
    };
    EXPECT_EQ(Transact(CmdReadVersion), ResIncomplete);
    // ClearBusState does not reset this pointer, so the test takes its stub out itself.
    g_sendFrameModem = nullptr;
}

// A card that is busy answers 1 and 0xFF in bytes 7 and 8; an answer that
// ends at byte 7 has its check byte in place of byte 8, whatever its value.
TEST_F(BusTest, CardFunctionIsBusyOnlyWithBothBytesInTheAnswer) {
    g_modemOnline = 1;
    g_probeMode = 1;
    g_rawStatus = 1;   // a busy card would come back as status 2 at once
    g_sendFrameModem = [](const BusFrame&, BusFrame& a) {
        // Length 06 puts the check at byte 2 + 6 = 8. In hex, 06+01+E7+00+12+01 = 101, so the
        // check becomes FF, just the value that means busy when it is data.
        const uint8_t bytes[] = {0xAA, 0x55, 0x06, 0x01, 0xE7, 0x00, 0x12, 0x01};
        std::memcpy(a.b, bytes, sizeof bytes);
        a.SealAnswer();
        return 0;
    };
    BusFrame shortAnswer;
    // Calling the stub directly proves that the check byte is 0xFF; with another value the test
    // would pass without reaching the case.
    g_sendFrameModem(BusFrame(), shortAnswer);
    ASSERT_EQ(shortAnswer[8], 0xFF);
    uint8_t buffer[kCardFunctionBufferSize] = {1, 0x01};
    EXPECT_EQ(Transact(CmdCardFunction, 0, buffer, 1, 0, kCardFunctionBufferSize), ResInvalidData);
    g_sendFrameModem = nullptr;
}

TEST_F(BusTest, BrokenRequestHeaderGetsNoAnswer) {
    // Three faults match the three silent sends; with one fewer the last send would be answered.
    headEnd.Inject(Fault::WrongHeaderCheck, 3);
    g_probeMode = 1;
    EXPECT_EQ(Transact(CmdReadVersion), ResNoAnswer);
    EXPECT_TRUE(desktop.Boxes().empty());
}

TEST_F(BusTest, OverlongLengthIsReadAs147) {
    headEnd.Inject(Fault::LongLength);
    // Zeros show where the copy ends: 147 less address, command, status and check leaves 143 data
    // bytes, indices 0 to 142.
    uint8_t status[kBusBufferSize] = {};
    EXPECT_EQ(Transact(CmdReadUnitStatus, 0, status), ResOk);
    EXPECT_EQ(status[17], 0x11);       // the padding the head end sent
    EXPECT_EQ(status[142], 0x11);      // answer byte 148, the last data byte of L = 147
    EXPECT_EQ(status[143], 0x00);
}

TEST_F(BusTest, SlowAnswerWithinTheTimeoutIsTaken) {
    // An even command waits 3000 ms, so 2500 ms is still in time; a second request would mean that
    // the first send gave up early.
    headEnd.Inject(Fault::SlowAnswer, 1, 2500);
    uint8_t version[2] = {};
    EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk);
    EXPECT_EQ(headEnd.requests.size(), 1u);
    EXPECT_EQ(version[1], unit.version[1]);
}

TEST_F(BusTest, ShortTimeoutOnceAfterDetection) {
    g_shortTimeoutOnce = 1;
    // An answer after 1000 ms misses the 800 ms wait but falls inside the 1200 ms pause, so it is
    // already on the line at the second send.
    headEnd.Inject(Fault::SlowAnswer, 1, 1000);
    const uint32_t start = clock.Now();
    // The first send gives up after 800 ms; its late answer is dropped before the second.
    EXPECT_EQ(Transact(CmdReadVersion), ResOk);
    // The flag covers one wait only; left set, it would cut the next exchange short as well.
    EXPECT_EQ(g_shortTimeoutOnce, 0);
    EXPECT_EQ(headEnd.requests.size(), 2u);
    EXPECT_GE(clock.Now() - start, 800u + 1200u);
    EXPECT_LT(clock.Now() - start, 900u + 1200u);
}

// --- Single step -----------------------------------------------------------------------

TEST_F(BusTest, SingleStepYesSendsNoSkipsCancelEnds) {
    g_stepMode = 1;
    uint8_t version[2] = {};
    // The box comes before the send and shows the finished frame. No skips the send and still
    // gives ResOk, so in step mode that code does not prove that data arrived.
    desktop.ExpectMessageBox("--> 55-AA-03-01-42-BA", "Funktion ausführen?", ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION,
                             ui::IDNO);
    EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk);
    EXPECT_TRUE(headEnd.requests.empty());

    desktop.ExpectMessageBox("", "Funktion ausführen?", std::nullopt, ui::IDCANCEL);
    EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResCancelled);

    // After the send a second box shows both frames and offers a repeat. A repeat does not ask the
    // first question again: one execute box and two repeat boxes make two requests.
    desktop.ExpectMessageBox("", "Funktion ausführen?", std::nullopt, ui::IDYES);
    desktop.ExpectMessageBox("--> 55-AA-03-01-42-BA\n\n<-- AA-55-06-01-42-00-01-20-96", "Funktion wiederholen?",
                             kYesNoQuestion, ui::IDYES);
    desktop.ExpectMessageBox("", "Funktion wiederholen?", std::nullopt, ui::IDNO);
    EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk);
    EXPECT_EQ(headEnd.requests.size(), 2u);
    EXPECT_EQ(version[1], 0x20);
}

// --- Trace -------------------------------------------------------------------------------

TEST_F(BusTest, TraceKeepsTenFramesAndWritesDebugFile) {
    g_traceFrames = 1;
    // Eleven exchanges are one more than the lists hold, so the oldest entry drops out there while
    // the file keeps all eleven, each closed by a blank line.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Transact(CmdReadAddress), ResOk);
    ASSERT_EQ(g_sentFrames.size(), 10);
    ASSERT_EQ(g_receivedFrames.size(), 10);
    EXPECT_EQ(g_sentFrames.last(), "-> 55-AA-03-01-10-EC");
    EXPECT_EQ(g_receivedFrames.last(), "<- AA-55-05-01-10-00-01-E9");
    const QByteArray file = programDir.Read("debug.txt");
    EXPECT_TRUE(file.startsWith("-> 55-AA-03-01-10-EC\r\n<- AA-55-05-01-10-00-01-E9\r\n\r\n"));
    EXPECT_EQ(file.count("\r\n\r\n"), 11);

    headEnd.Inject(Fault::NoAnswer, -1);
    g_probeMode = 1;
    EXPECT_EQ(Transact(CmdReadAddress), ResNoAnswer);
    EXPECT_EQ(g_receivedFrames.last(), "<- Keine Antwort vom Gerät!");
    // The file is in Latin-1, so the umlaut has to be compared as one byte and not as the two of
    // UTF-8.
    EXPECT_TRUE(programDir.Read("debug.txt").endsWith(QString("<- Keine Antwort vom Gerät!\r\n\r\n").toLatin1()));
}

TEST_F(BusTest, DebugFileStartsAgainBeyondSixtyThousandBytes) {
    g_traceFrames = 1;
    // The limit itself still counts as room: 60001 bytes start the file afresh, while exactly
    // 60000 are appended to.
    programDir.Write("debug.txt", QByteArray(60001, 'x'));
    EXPECT_EQ(Transact(CmdReadAddress), ResOk);
    EXPECT_TRUE(programDir.Read("debug.txt").startsWith("-> 55-AA"));
    programDir.Write("debug.txt", QByteArray(60000, 'x'));
    EXPECT_EQ(Transact(CmdReadAddress), ResOk);
    EXPECT_GT(programDir.Read("debug.txt").size(), 60000);
}

TEST_F(BusTest, NoTraceWithoutTheFlag) {
    EXPECT_EQ(Transact(CmdReadAddress), ResOk);
    EXPECT_TRUE(g_sentFrames.isEmpty());
    EXPECT_FALSE(programDir.Exists("debug.txt"));
}

// --- Transport choice ----------------------------------------------------------------

TEST_F(BusTest, RefusedInterfaceEndsWithOneAtOnce) {
    // An unchecked interface is checked before anything is sent. The refusal shows an OK box
    // without a repeat, unlike the port error above, where the interface already counted as
    // checked.
    g_interfaceChecked = 0;
    port.failOpen = true;
    desktop.ExpectMessageBox("COM1 kann nicht geöffnet werden!", "Schnittstellenfehler!", ui::MB_OK);
    EXPECT_EQ(Transact(CmdReadVersion), ResNoInterface);
    EXPECT_TRUE(headEnd.requests.empty());
}

TEST_F(BusTest, LanWithoutConnectionAsksAfterTheFirstAttempt) {
    g_project.SetI32(ProjectBlock::kUseTcpIp, 1);
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    g_project.SetAnsi(ProjectBlock::kBusControllerIp, "10.0.0.2");
    // The box names the configured address, and one No ends the call with a code that belongs to
    // the missing connection.
    desktop.ExpectMessageBox("Es konnte keine Verbindung zu (10.0.0.2) hergestellt werden!\n\nVorgang wiederholen?",
                             "Schnittstellenfehler!", kYesNoQuestion, ui::IDNO);
    EXPECT_EQ(Transact(CmdReadVersion), ResNoConnection);
}

}  // namespace
