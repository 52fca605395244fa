// The USB adapter on the fake HID device and the COM port over a real
// pseudo-terminal.
#include <QFile>
#include <cstdlib>

#include "BusTestSupport.h"
#include "bus/BusUtilities.h"
#include "platform/ui/Desktop.h"
#include "sim/PtyHeadEnd.h"

namespace {

using bustest::BusTest;

// Selects the USB path by interface name and marks the adapter as present. The HID device is tied
// to the head end of the base class, which is constructed earlier and destroyed later, so the
// reference stays valid.
class UsbTest : public BusTest {
protected:
    UsbTest() {
        std::strcpy(g_interfaceName, "USB");
        g_usbAdapterPresent = 1;
    }
    sim::SimHidDevice hid{headEnd};
};

// The count 56 gives L = 56 + 6 = 62 and a frame of 65 bytes, one more than two 32-byte reports
// hold.
TEST_F(UsbTest, LongFrameGoesOutInThreeReports) {
    PlugCard(0, 0x70);
    uint8_t buffer[kCardFunctionBufferSize] = {56, 0x01};
    EXPECT_EQ(Transact(CmdCardFunction, 0, buffer, 1, 0, kCardFunctionBufferSize), ResOk);   // L = 62
    EXPECT_EQ(headEnd.requests.back()[2], 62);
    EXPECT_EQ(hid.reportsWritten, 3);
    ASSERT_EQ(unit.cards[0].functionCalls.size(), 1u);
    EXPECT_EQ(unit.cards[0].functionCalls[0].size(), 57u);
}

// The frame is 147 + 3 = 150 bytes, which needs five reports since four hold 128. Without address,
// wire code, status and check, 143 data bytes remain, so status[142] is the last one and proves
// that the fifth report was used.
TEST_F(UsbTest, LongAnswerIsReadFromSeveralReports) {
    uint8_t status[kBusBufferSize] = {};
    unit.Register(0xF2) = sim::Bytes(8, 0x21);
    headEnd.Inject(sim::Fault::LongLength);   // 147 bytes after the length: five reports
    EXPECT_EQ(Transact(CmdReadUnitStatus, 0, status), ResOk);
    EXPECT_EQ(hid.reportsRead, 5);
    EXPECT_EQ(status[0], 0x21);
    EXPECT_EQ(status[142], 0x11);
}

TEST_F(UsbTest, AnswerJustOverOneReportTakesTheSecond) {
    // L = 44: the check byte lies in the second report.
    unit.DefineRegister(0xF2, false, 40);
    // With 40 data bytes the frame is 47 bytes long. status[39] comes from frame index 45, so it
    // too can only arrive with the second report.
    unit.Register(0xF2) = sim::Bytes(40, 0x21);
    uint8_t status[kBusBufferSize] = {};
    EXPECT_EQ(Transact(CmdReadUnitStatus, 0, status), ResOk);
    EXPECT_EQ(hid.reportsRead, 2);
    EXPECT_EQ(status[39], 0x21);
}

// A frame of L + 3 bytes fills 32-byte reports; at each length where one more
// report is needed, and one byte on either side, the request goes out in
// exactly the reports it fills and the answer is read from exactly those.
TEST_F(UsbTest, ReportCountChangesWhereTheFrameOutgrowsAReport) {
    PlugCard(0, 0x70);
    for (const int l : {28, 29, 30, 60, 61, 62, 92, 93, 94}) {
        SCOPED_TRACE(l);
        // Rounds up to whole reports: L = 29 makes 32 bytes and one report, L = 30 makes 33 bytes
        // and two.
        const int reports = (l + 3 + io::kHidReportSize - 1) / io::kHidReportSize;

        // A card function frame has L = count + 6, so the count is worked back from the wanted L.
        uint8_t buffer[kCardFunctionBufferSize] = {static_cast<uint8_t>(l - 6)};
        // Fills up to buffer[l - 6], the last byte the count covers. At l = 94 that is 0xA0 + 88 =
        // 0xF8, so the values stay distinct without wrapping round.
        for (int k = 2; k < l - 5; ++k) buffer[k] = static_cast<uint8_t>(0xA0 + k);
        buffer[1] = 0x01;
        hid.reportsWritten = 0;
        unit.cards[0].functionCalls.clear();
        EXPECT_EQ(Transact(CmdCardFunction, 0, buffer, 1, 0, kCardFunctionBufferSize), ResOk);
        EXPECT_EQ(headEnd.requests.back()[2], l);
        EXPECT_EQ(hid.reportsWritten, reports);
        ASSERT_EQ(unit.cards[0].functionCalls.size(), 1u);
        EXPECT_EQ(unit.cards[0].functionCalls[0].back(), static_cast<uint8_t>(0xA0 + l - 6));

        // A status register of l - 4 bytes answers with that L (address,
        // command, status and check besides the data).
        unit.DefineRegister(0xF2, false, l - 4);
        for (int k = 0; k < l - 4; ++k) unit.Register(0xF2)[size_t(k)] = static_cast<uint8_t>(0x40 + k);
        uint8_t status[kBusBufferSize] = {};
        // Reset only now, because the answer to the card function above was read through the same
        // device and would otherwise be counted here.
        hid.reportsRead = 0;
        EXPECT_EQ(Transact(CmdReadUnitStatus, 0, status), ResOk);
        EXPECT_EQ(hid.reportsRead, reports);
        EXPECT_EQ(status[l - 5], static_cast<uint8_t>(0x40 + l - 5));
    }
}

// Three unanswered attempts at the full 5000 ms plus 1700 ms of waits make at least 16700 ms,
// although probe mode is on. Probe mode still suppresses the message box.
TEST_F(UsbTest, CardFunctionC3KeepsTheNormalTimeoutInProbeMode) {
    PlugCard(0, 0x70);
    headEnd.Inject(sim::Fault::NoAnswer, 3);
    g_probeMode = 1;
    uint8_t buffer[kCardFunctionBufferSize] = {1, 0xC3};
    const uint32_t start = clock.Now();
    EXPECT_EQ(Transact(CmdCardFunction, 0, buffer, 1, 0, kCardFunctionBufferSize), ResNoAnswer);
    EXPECT_GE(clock.Now() - start, 3 * 5000u + 1700u);
    EXPECT_TRUE(desktop.Boxes().empty());
}

// The counterpart to the C3 case: in probe mode an ordinary command gives up after about 500 ms
// per attempt, so three attempts and the waits stay below 3350 ms.
TEST_F(UsbTest, NoAnswerAndProbeTimeout) {
    headEnd.Inject(sim::Fault::NoAnswer, 3);
    g_probeMode = 1;
    const uint32_t start = clock.Now();
    EXPECT_EQ(Transact(CmdReadVersion), ResNoAnswer);
    EXPECT_LT(clock.Now() - start, 3 * 550u + 1700u);
    EXPECT_TRUE(desktop.Boxes().empty());
}

TEST_F(UsbTest, MissingAdapterIsRefusedBeforeTheFirstFrame) {
    // The adapter is looked for only while this flag is 0, so it must be cleared for the missing
    // device to be noticed.
    g_interfaceChecked = 0;
    g_usbAdapterPresent = 0;
    desktop.ExpectMessageBox("Es ist kein kompatibles USB-Gerät angeschlossen!", "Information", ui::MB_OK);
    EXPECT_EQ(Transact(CmdReadVersion), ResNoInterface);
    EXPECT_EQ(hid.reportsWritten, 0);
}

TEST_F(UsbTest, StaleReportsAreDiscardedBeforeTheRequest) {
    headEnd.Inject(sim::Fault::LateAnswer);
    EXPECT_EQ(Transact(CmdReadAddress), ResOk);
    // Without this step the late copy would not be due yet. If it were not thrown away, the
    // version request would find the reply to the address request waiting first.
    clock.Advance(100);   // the late copy is waiting when the next request goes out
    uint8_t version[2] = {};
    EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk);
    EXPECT_EQ(version[1], unit.version[1]);
}

// --- COM over a pseudo-terminal, real time ------------------------------------------------

class PtyTest : public ::testing::Test {
protected:
    // Sets up one unit at address 1 with the same card type in the simulated unit and in the
    // project record. The interface counts as unchecked, so the first transaction has to open the
    // port itself.
    PtyTest() {
        bustest::ClearBusState();
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        g_project.SetBusAddress(0, 1);
        std::strcpy(g_interfaceName, "COM7");
        g_interfaceChecked = 0;
        unit.InsertCard(0, 0x61);
        Card(0, 0).SetU8(CardRecord::kCardType, 0x61);
    }
    ~PtyTest() override {
        // The port is closed here, while the pseudo-terminal member still exists; members are
        // destroyed only after this body has run.
        CloseComPort(true);
        unsetenv("COM7");
        bustest::ClearBusState();
    }
    // Starts the pseudo-terminal and publishes its path in the environment variable COM7, where
    // the port code looks up the device. It is kept out of the constructor so that a failed start
    // can be asserted and a test can name another path.
    bool Serve() {
        if (!pty.Start()) return false;
        setenv("COM7", pty.Path().toLocal8Bit().constData(), 1);
        return true;
    }

    test::ScriptedDesktop desktop;
    // Must be declared before unit and pty, which are initialised from it in declaration order.
    sim::HeadEnd headEnd;
    sim::BaseUnit& unit = headEnd.AddUnit(1, 0x6005);
    sim::PtyHeadEnd pty{headEnd};
};

TEST_F(PtyTest, CardWrittenAndReadBackThroughTheSerialPort) {
    ASSERT_TRUE(Serve());
    CardRecord& c = Card(0, 0);
    for (int i = 27; i < 40; ++i) c.SetU8(static_cast<size_t>(i), static_cast<uint8_t>(0x40 + i));
    c.SetU8(CardRecord::kFlags, 0);
    EXPECT_EQ(BusTransact(nullptr, CmdWriteCard, 0, 0, nullptr, 1), ResOk);
    EXPECT_EQ(g_interfaceChecked, 1);
    EXPECT_TRUE(ComPortOpen());
    // A copy, not a reference: c is the live record that is cleared and then read into again.
    const CardRecord written = c;
    // Clears bytes 27 to 39, so matching values there can only have come back over the line. Byte
    // 26 is outside this range and keeps its value even before the read.
    c.Fill(27, 13, 0);
    EXPECT_EQ(BusTransact(nullptr, CmdReadCard, 0, 0, nullptr, 1), ResOk);
    // Types 0x60 and up move their bytes around on the wire; these travel straight.
    for (size_t i : {26u, 27u, 28u, 29u, 36u, 37u, 38u}) EXPECT_EQ(c.U8(i), written.U8(i)) << i;
    g_currentUnit = 0;
    EXPECT_EQ(DetectBaseUnitType(nullptr), 1);
    EXPECT_EQ(g_units[0].header.U8(UnitHeader::kDeviceType), kDeviceEightSlot);
}

TEST_F(PtyTest, FaultsOverTheLine) {
    ASSERT_TRUE(Serve());
    uint8_t version[2] = {};
    {
        // Faults are queued under the head end's mutex because the line is served while the test
        // runs. The block ends before the transaction, so the lock is not held while an answer is
        // awaited.
        std::lock_guard<std::mutex> lock(headEnd.mutex);
        headEnd.Inject(sim::Fault::NoiseBeforeStart);
        headEnd.Inject(sim::Fault::DoubleStart);
    }
    EXPECT_EQ(BusTransact(nullptr, CmdReadVersion, 0, 0, version, 1), ResOk);
    EXPECT_EQ(version[1], unit.version[1]);

    g_probeMode = 1;   // 500 ms per attempt, and A cuts the waits between them
    sys::SetKeyHeldOverride('A', true);
    {
        std::lock_guard<std::mutex> lock(headEnd.mutex);
        // Three faults, one for each attempt, so no retry can succeed and the result is
        // ResIncomplete. The port is closed after such a failure.
        headEnd.Inject(sim::Fault::Truncated, 3);
    }
    EXPECT_EQ(BusTransact(nullptr, CmdReadVersion, 0, 0, version, 1), ResIncomplete);
    EXPECT_FALSE(ComPortOpen());
    EXPECT_TRUE(desktop.Boxes().empty());
}

TEST_F(PtyTest, UnknownDeviceCannotBeOpened) {
    // Serve is not called here; the variable points to a path that does not exist, so opening
    // fails, the box is shown and no request is sent.
    setenv("COM7", "/nonexistent/tty", 1);
    desktop.ExpectMessageBox("COM7 kann nicht geöffnet werden!", "Schnittstellenfehler!", ui::MB_OK);
    EXPECT_EQ(BusTransact(nullptr, CmdReadVersion, 0, 0, nullptr, 1), ResNoInterface);
}

}  // namespace
