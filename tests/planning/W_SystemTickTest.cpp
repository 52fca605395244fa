// The planning window's tick, its close, the status lamps and the
// identification of the connected unit against the simulated head end.
#include <QWidget>
#include <cstring>

#include "bus/BusGlobals.h"
#include "bus/BusTransact.h"
#include "bus/BusTransport.h"
#include "harness/VirtualClock.h"
#include "model/PcSettings.h"
#include "planning/PlanningTestSupport.h"
#include "sim/HeadEnd.h"
#include "sim/SimLinks.h"

namespace {

// Fixture for the tests that talk to a unit. Bus settings and port state are globals, so the
// constructor sets them afresh and closes the port both before and after each test. The simulated
// head end answers in place of hardware, and tests change `unit` to decide what it reports.
class W_SystemTickTest : public planningtest::PlanningTest {
protected:
    W_SystemTickTest() {
        std::strcpy(g_interfaceName, "COM1");
        g_interfaceChecked = 1;
        g_comBaudRate = 19200;
        CloseComPort(true);
        SetDevice(0, kDeviceEightSlot);
    }
    // This body runs before the members are destroyed, so the COM port is closed while the
    // simulated port and head end still exist.
    ~W_SystemTickTest() override { CloseComPort(true); }

    // One exchange with the unit opens the COM port and restarts the idle count.
    void UseComPort() {
        // The ASSERT macros need a function returning void, and a failure leaves this helper, not
        // the test that called it.
        uint8_t version[2] = {};
        ASSERT_EQ(BusTransact(nullptr, CmdReadVersion, 0, 0, version, 1, 2), 0);
        ASSERT_TRUE(ComPortOpen());
    }
    // Calls the timer handler directly, so n ticks pass without waiting and a test can count them
    // exactly.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) dlg.OnTimer(TiPlanningTick);
    }

    test::ScopedVirtualClock clock;
    // The order of these members matters: `unit` refers into `headEnd` and `port` is built on it,
    // so `headEnd` has to be constructed first and destroyed last.
    sim::HeadEnd headEnd;
    sim::BaseUnit& unit = headEnd.AddUnit(1, 0x6005);
    sim::SimSerialPort port{headEnd};
};

TEST_F(W_SystemTickTest, TheEleventhIdleTickClosesTheComPort) {
    Open();
    UseComPort();
    // The rate is raised after the port is open, so that finding 19200 again at the end proves the
    // close put it back. Starting from 19200 would prove nothing.
    g_comBaudRate = 115200;
    Tick(10);
    EXPECT_TRUE(ComPortOpen());
    Tick();
    EXPECT_FALSE(ComPortOpen());
    EXPECT_EQ(g_comBaudRate, 19200);
    // The next frame opens it again.
    UseComPort();
    // One opening for each UseComPort call: neither opening the window nor the eleven ticks opened
    // the port by themselves.
    EXPECT_EQ(port.opens, 2);
}

TEST_F(W_SystemTickTest, ClosingTheWindowClosesTheComPortAtNormalSpeed) {
    Open();
    UseComPort();
    g_comBaudRate = 115200;
    dlg.SendNotify(IDC_CLOSE8, ui::Notify::Clicked);
    EXPECT_FALSE(ComPortOpen());
    EXPECT_EQ(g_comBaudRate, 19200);
}

TEST_F(W_SystemTickTest, TheTickKeepsUnitAndPlacementInTheProject) {
    // Unit index 16 is the seventeenth unit, so the project must count 17 for it to exist.
    g_project.SetI32(ProjectBlock::kUnitCount, 17);
    SetDevice(16, kDeviceEightSlot);
    Open(16);
    Tick();
    // Index 16 is 0x10, and the stored byte carries the top bit as well: 0x80 + 0x10 = 0x90.
    EXPECT_EQ(g_project.U8(ProjectBlock::kPlanningUnit), 0x90);
    const QRect r = dlg.Widget()->frameGeometry();
    // The placement is kept as 16-bit words, with the left edge at offset 0 and the height in the
    // fourth word at offset 6. The frame geometry is compared, which includes the title bar and
    // borders.
    EXPECT_EQ(g_project.I16(ProjectBlock::kPlanningRect), r.left());
    EXPECT_EQ(g_project.I16(ProjectBlock::kPlanningRect + 6), r.height());
}

TEST_F(W_SystemTickTest, ReplacedSlotsAreMarkedAndBlocked) {
    Plan(0, 1, 98);
    // Unit index 3 gets bus address 5, which the mark must show instead of the index.
    g_project.SetBusAddress(3, 5);
    UnitStatusRecord& st = g_unitStatus[0];
    // These status fields are byte arrays indexed by slot, so + 1 is the second row and + 2 the
    // third.
    st.SetU8(UnitStatusRecord::kFailedPending + 1, 1);
    st.SetU8(UnitStatusRecord::kPartnerUnit + 1, 3);
    st.SetU8(UnitStatusRecord::kPartnerSlot + 1, 2);
    st.SetU8(UnitStatusRecord::kFailedPending + 2, 1);
    st.SetU8(UnitStatusRecord::kPartnerUnit + 2, 200);   // a unit index from outside the project
    g_replacementsPending = 1;
    Open();
    // While replacements are pending the new window leaves the card types as the resource has them.
    EXPECT_FALSE(dlg.TypeCombo(0).IsEnabled());
    Tick();
    EXPECT_TRUE(dlg.Item(kReplacementIds[1])->IsVisible());
    // Partner slot index 2 is shown counted from one, as #3, and partner unit 3 by its address, 5.
    EXPECT_EQ(dlg.GetItemText(kReplacementIds[1]), QStringLiteral("->#3 in Adr.5"));
    // Unit 200 has no address in the project, so the mark shows address 0. The partner slot was
    // left at 0 and reads #1.
    EXPECT_EQ(dlg.GetItemText(kReplacementIds[2]), QStringLiteral("->#1 in Adr.0"));
    EXPECT_FALSE(dlg.Item(kReplacementIds[0])->IsVisible());
    for (int id : {kProgramAIds[1], kOutputAIds[1], kOutputBIds[1], kDetailsIds[1], IDC_PROGRAM_UNIT, IDC_DEVICE_TYPE,
                   IDC_PROGRAM_SYSTEM8, IDC_PROGRAM_SYSTEM5})
        EXPECT_FALSE(dlg.Item(id)->IsEnabled()) << id;
    EXPECT_TRUE(dlg.Item(kProgramAIds[0])->IsEnabled());

    // The unit's own failed-slot bytes stay set here; clearing the global alone is enough for the
    // next tick to hide the marks.
    g_replacementsPending = 0;
    Tick();
    EXPECT_FALSE(dlg.Item(kReplacementIds[1])->IsVisible());
    EXPECT_FALSE(dlg.Item(IDC_PROGRAM_UNIT)->IsEnabled());   // the tick re-enables nothing
}

TEST_F(W_SystemTickTest, PendingReplacementsElsewhereOnlyBlockProgramming) {
    // The global is set while no slot of this unit is marked as failed, so no row gets a mark, but
    // programming is blocked all the same. Reading the unit stays possible.
    g_replacementsPending = 1;
    Open();
    Tick();
    for (int id : kReplacementIds) EXPECT_FALSE(dlg.Item(id)->IsVisible());
    EXPECT_FALSE(dlg.Item(IDC_PROGRAM_UNIT)->IsEnabled());
    EXPECT_FALSE(dlg.Item(IDC_DEVICE_TYPE)->IsEnabled());
    EXPECT_TRUE(dlg.Item(IDC_READ_UNIT)->IsEnabled());
}

// After a logout ends the switchings, the main window lays the planning window out
// again, which gives back what the tick took, in every layout.
TEST_F(W_SystemTickTest, TheLayoutGivesTheButtonsBackWhenTheSwitchingsEnd) {
    // The five-slot layout has its own buttons for reading card types and programming the system;
    // the other layouts share the eight-slot ones. An external device ends with its unit buttons
    // disabled even without replacements.
    const struct {
        int device;
        int readCardTypes, programSystem;
        bool external;
    } cases[] = {{kDeviceEightSlot, IDC_READ_CARD_TYPES8, IDC_PROGRAM_SYSTEM8, false},
                 {kDeviceFiveSlot, IDC_READ_CARD_TYPES5, IDC_PROGRAM_SYSTEM5, false},
                 {kDeviceOneSlot, IDC_READ_CARD_TYPES8, IDC_PROGRAM_SYSTEM8, false},
                 {kDeviceTwoSlotTwin, IDC_READ_CARD_TYPES8, IDC_PROGRAM_SYSTEM8, false},
                 {kDeviceExternal, IDC_READ_CARD_TYPES8, IDC_PROGRAM_SYSTEM8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        SetDevice(0, c.device);
        g_replacementsPending = 1;
        Open();
        Tick();
        for (int id : {IDC_PROGRAM_UNIT, IDC_DEVICE_TYPE, c.programSystem}) EXPECT_FALSE(dlg.Item(id)->IsEnabled()) << id;

        g_replacementsPending = 0;
        // The layout must run after the global is cleared. The tick that follows checks that
        // nothing is taken away again.
        dlg.ClearRows();
        dlg.RefreshUnitView();
        Tick();
        EXPECT_TRUE(dlg.Item(IDC_DEVICE_TYPE)->IsEnabled());
        for (int id : {IDC_PROGRAM_UNIT, IDC_READ_UNIT, c.readCardTypes, c.programSystem})
            EXPECT_EQ(dlg.Item(id)->IsEnabled(), !c.external) << id;
        dlg.DestroyWindow();
    }
}

TEST_F(W_SystemTickTest, IdentifyingATwinAsksBeforeDroppingCards) {
    // Cards in slots 0 to 3 put two within a twin's two slots and two beyond them, so both keeping
    // and dropping can be seen.
    for (int s = 0; s < 4; ++s) Plan(0, s, 64);
    unit.deviceCode = 0x6006;
    Open();
    const QString question =
        QStringLiteral("Geräte-Typ \"W-2 twin\" erkannt!\n\nDie Eingaben der Karten 3-8 werden gelöscht!\n\nFunktion weiter ausführen?");
    desktop.ExpectMessageBox(question, QStringLiteral("Information"), ui::MB_YESNO, ui::IDNO);
    // Answering No returns 0 and leaves cards and slot count alone, although the version read from
    // the unit is already shown.
    EXPECT_EQ(dlg.IdentifyBaseUnit(255), 0);
    EXPECT_EQ(dlg.GetItemText(IDC_UNIT_GROUP), QStringLiteral("Grundeinheit: Version 01.20"));
    EXPECT_EQ(Card(0, 3).U8(CardRecord::kCardType), 64);
    EXPECT_EQ(g_unitSlotCount, 8);

    // An explicit unit is only counted.
    EXPECT_EQ(dlg.IdentifyBaseUnit(0), 1);
    EXPECT_EQ(g_unitSlotCount, 2);
    EXPECT_EQ(g_progressFactor, 5);
    EXPECT_EQ(Card(0, 3).U8(CardRecord::kCardType), 64);

    // The explicit call lowered the count to 2, so it is put back to 8 before the window's own
    // unit is identified again.
    g_unitSlotCount = 8;
    desktop.ExpectMessageBox(question, QStringLiteral("Information"), ui::MB_YESNO, ui::IDYES);
    EXPECT_EQ(dlg.IdentifyBaseUnit(255), 1);
    EXPECT_EQ(Card(0, 1).U8(CardRecord::kCardType), 64);
    // Slot index 2 is card 3, the first one the question announced as deleted. Its row disappears
    // too, because the window takes on the twin's layout.
    EXPECT_EQ(Card(0, 2).U8(CardRecord::kCardType), 0);
    EXPECT_EQ(g_units[0].header.U8(UnitHeader::kDeviceType), kDeviceTwoSlotTwin);
    EXPECT_FALSE(dlg.Item(kCardTypeIds[2])->IsVisible());
}

TEST_F(W_SystemTickTest, IdentifyingOtherUnits) {
    Open();
    unit.deviceCode = 0x6004;
    // The count is set to five by hand, so that the step up to eight slots has cards 6-8 to
    // announce.
    g_unitSlotCount = 5;
    desktop.ExpectMessageBox(QStringLiteral("M16 erkannt!\n\nDie Karten 6-8 werden aktiviert!"), QStringLiteral("Information"),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    EXPECT_EQ(dlg.IdentifyBaseUnit(255), 1);
    EXPECT_EQ(g_units[0].header.U8(UnitHeader::kDeviceType), kDevice16Input);
    EXPECT_EQ(g_unitSlotCount, 8);

    unit.deviceCode = 0x1234;
    desktop.ExpectMessageBox(QStringLiteral("Das angeschlossene Gerät ist nicht kompatibel!"), QStringLiteral("Information"),
                             ui::MB_OK | ui::MB_ICONERROR);
    EXPECT_EQ(dlg.IdentifyBaseUnit(255), 0);
    EXPECT_EQ(g_progressFactor, 13);
    EXPECT_EQ(g_unitSlotCount, 0);

    // The unit still reports the unknown code 0x1234, yet an external device is accepted with 1
    // and no message is expected.
    SetDevice(0, kDeviceExternal);
    EXPECT_EQ(dlg.IdentifyBaseUnit(255), 1);
}

// Lamp tests need no bus: they write the status records directly and read back what the window
// shows.
class W_SystemLampTest : public planningtest::PlanningTest {
protected:
    W_SystemLampTest() { SetDevice(0, kDeviceEightSlot); }
    static void Status(int slot, int k, uint32_t valid, uint8_t status) {
        // Each slot has four entries. Slot 2, entry 1 is number 4 * 2 + 1 = 9: its 32-bit valid
        // word lies at byte 36, its status at byte 9.
        g_unitStatus[0].SetU32(UnitStatusRecord::kStatusValid + 4 * (4 * static_cast<size_t>(slot) + k), valid);
        g_unitStatus[0].SetU8(UnitStatusRecord::kInputStatus + 4 * static_cast<size_t>(slot) + k, status);
    }
    std::vector<int> Lamps(int row) {
        // A hidden lamp is reported as 0, which keeps it distinct from a visible lamp showing the
        // off image.
        std::vector<int> out;
        for (int k = 0; k < 4; ++k) out.push_back(dlg.Item(kLampIds[row][k])->IsVisible() ? dlg.LampImage(row, k) : 0);
        return out;
    }
};

TEST_F(W_SystemLampTest, LampsFollowTheCardAndItsStatus) {
    constexpr int G = IDB_LAMP_GOOD, F = IDB_LAMP_FAULT, O = IDB_LAMP_OFF, N = IDB_LAMP_NEUTRAL;
    Plan(0, 0, 98);
    Status(0, 0, 1, 0);
    Plan(0, 1, 112).SetU8(CardRecord::kFlagsB, 0x10);
    Status(1, 0, 1, 3);
    // Only entries 0 and 1 are filled for this card, yet lamps 3 and 4 come out good without valid
    // entries of their own.
    CardRecord& twin88 = Plan(0, 2, 88);
    twin88.SetU8(CardRecord::kFlags2, 0x10);
    Status(2, 0, 1, 0x05);
    Status(2, 1, 1, 0x00);
    Plan(0, 3, 64);
    Plan(0, 4, 150);
    // Output 3 is switched on and its status byte is 0, so the fault in lamp 3 comes from the
    // error byte set below. Lamp 2 has no valid status and stays neutral.
    CardStream(0, 4).SetU16(CardStreamRecord::OutputFlags(2), 1);
    Status(4, 0, 1, 0);
    Status(4, 2, 1, 0);
    g_unitStatus[0].SetU8(UnitStatusRecord::kErrorsA + 4 * 4 + 2, 2);
    // The same flag bit as on row 1, but with no valid status: lamp 2 is neutral here instead of
    // off.
    Plan(0, 5, 118).SetU8(CardRecord::kFlagsB, 0x10);
    Open();
    EXPECT_EQ(Lamps(0), (std::vector<int>{G, 0, 0, 0}));
    EXPECT_EQ(Lamps(1), (std::vector<int>{F, O, 0, 0}));
    EXPECT_EQ(Lamps(2), (std::vector<int>{F, O, G, G}));
    EXPECT_EQ(Lamps(3), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Lamps(4), (std::vector<int>{G, N, F, O}));
    EXPECT_EQ(Lamps(5), (std::vector<int>{N, N, 0, 0}));
}

// The input lamps of the stream routers (inputs 3 and 4 in lamps 3 and 4):
// an input in use shows a fault for either of its two error bits, each alone
// or both, and for a lost lock; a bit beside the error bits, or an input out
// of use, shows none. Outputs 3 and 4 are switched off, so the lamp shows
// off wherever the input shows no fault.
TEST_F(W_SystemLampTest, InputLampsShowEachErrorBitOfAnInputInUse) {
    constexpr int F = IDB_LAMP_FAULT;
    struct Case {
        uint8_t errors, lock;
        bool used, fault;
    };
    const Case cases[] = {{0x01, 0, true, true},  {0x02, 0, true, true},  {0x03, 0, true, true},
                          {0x04, 0, true, false}, {0x00, 0x80, true, true}, {0x00, 0x40, true, false},
                          {0x03, 0x80, false, false}, {0x00, 0, true, false}};
    for (int type : {193, 194, 248}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", errors " << int(c.errors) << ", lock "
                                            << int(c.lock) << (c.used ? ", in use" : ", out of use"));
            Plan(0, 0, type);
            for (int o : {2, 3}) {
                CardStream(0, 0).SetU16(CardStreamRecord::OutputFlags(o), 0);
                CardStream(0, 0).SetU16(CardStreamRecord::InputOptionWord(o), c.used ? 1 : 0);
                // A valid status of 0 reports no fault itself, so a fault lamp can come only from
                // the error or lock byte under test.
                Status(0, o, 1, 0);
                g_unitStatus[0].SetU8(UnitStatusRecord::kErrorsA + size_t(o), c.errors);
                g_unitStatus[0].SetU8(UnitStatusRecord::kErrorsB + size_t(o), 0);
                g_unitStatus[0].SetU8(UnitStatusRecord::kLockState + size_t(o), c.lock);
            }
            // The window opens once, on the first case. Later cases rewrite the records under it
            // and redraw row 0, so every field a case depends on is set each time.
            if (!dlg.Widget()) Open();
            dlg.UpdateRowLamps(0);
            const std::vector<int> lamps = Lamps(0);
            for (int o : {2, 3}) EXPECT_EQ(lamps[size_t(o)] == F, c.fault) << "lamp " << o + 1 << ": " << lamps[size_t(o)];
        }
    }
}

}  // namespace

namespace {

// Adds nothing to the tick fixture; it gives the status read tests a suite name of their own.
class W_SystemStatusReadTest : public W_SystemTickTest {};

// The status read takes the installed variant of a card of the planned row;
// a card of another row shows in the lamp only, its planned record stays.
TEST_F(W_SystemStatusReadTest, ReadingTheCardStatusKeepsThePlannedTypes) {
    // Slot 0 is planned as type 64 but holds a 98, while slot 1 has the planned type. Payload byte
    // 13 differs between the cards, so each value can be traced to its slot.
    Plan(0, 0, 64).SetAnsi(CardRecord::kName, "RTL");
    unit.InsertCard(0, 98).payload[13] = 0x03;
    Plan(0, 1, 98);
    unit.InsertCard(1, 98).payload[13] = 0x04;
    Open();
    // A copy, not a reference: the read could change the record in place, and the comparison of
    // all its bytes would then miss it.
    const CardRecord planned = Card(0, 0);
    EXPECT_EQ(dlg.ReadUnitCardStatus(255), 1);
    // The read leaves the window busy and its status text standing; RefreshAfterTransfer clears
    // both and fills the rows again.
    EXPECT_EQ(dlg.IsBusy(), 1);
    EXPECT_EQ(std::memcmp(Card(0, 0).Bytes(), planned.Bytes(), sizeof(CardRecord)), 0);
    EXPECT_EQ(Card(0, 1).U8(CardRecord::kCardType), 98);
    EXPECT_EQ(Card(0, 1).U8(CardRecord::kVariant), 0x04);
    for (int slot : {0, 1}) EXPECT_EQ(g_unitStatus[0].U32(UnitStatusRecord::kStatusValid + 16 * slot), 1u) << slot;
    // The lamp of the other card shows what it reported, not what a status read would.
    EXPECT_EQ(g_unitStatus[0].U8(UnitStatusRecord::kInputStatus), 0x03);
    EXPECT_EQ(dlg.GetItemText(IDC_STATUS_TEXT), QStringLiteral("Der Kartenstatus wird gelesen..."));
    dlg.RefreshAfterTransfer();
    EXPECT_EQ(dlg.IsBusy(), 0);
    EXPECT_EQ(Selected(dlg.TypeCombo(0)), QStringLiteral("SAT analog 64"));
    EXPECT_EQ(Selected(dlg.TypeCombo(1)), QStringLiteral("QAM-Twin TM 98"));
    EXPECT_TRUE(dlg.GetItemText(IDC_STATUS_TEXT).isEmpty());
}

}  // namespace

namespace {

TEST_F(W_SystemStatusReadTest, ACardThatDoesNotAnswerIsQuestioned) {
    Plan(0, 0, 98);
    unit.InsertCard(0, 98);
    // A card is planned in slot 1 but none is inserted there, so it cannot answer. The box title
    // counts from one and names the second card.
    Plan(0, 1, 64).SetAnsi(CardRecord::kName, "RTL");
    Open();
    desktop.ExpectMessageBox(QStringLiteral("Die Einsteckkarte ist nicht ansprechbar!\n\nFunktion weiter ausführen?"),
                             QStringLiteral("2. Einsteckkarte"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    // Declining ends the read with 0, even though the card in slot 0 was there to answer.
    EXPECT_EQ(dlg.ReadUnitCardStatus(255), 0);
    // It told nothing: the planned card stays.
    EXPECT_EQ(Card(0, 1).U8(CardRecord::kCardType), 64);
    EXPECT_EQ(Card(0, 1).Ansi(CardRecord::kName), "RTL");
}

}  // namespace
