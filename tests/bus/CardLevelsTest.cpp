// Output levels with the check of the positive range, the bus-speed switch
// with its fall-back, and the card status read.
#include <cstring>

#include "BusTestSupport.h"
#include "bus/CardLevels.h"
#include "sim/StreamCard.h"

namespace {

using Bytes = std::vector<uint8_t>;
using C = CardRecord;

// Drives the level, speed and status functions against a simulated unit and bus controller, then
// compares the bytes these received with what the program's own records hold afterwards. Slot 0 of
// unit 0 carries the card in nearly every case.
class CardLevelsTest : public bustest::BusTest {
protected:
    // Both are globals that outlive the fixture. A LanLink left installed would answer later
    // frames through lanHeadEnd, which would still point at the head end of the finished test.
    ~CardLevelsTest() override {
        g_unitStatus[0].Clear();
        g_sendFrameLan = nullptr;
    }
    // A card whose identity reports this hardware and software version and letter.
    CardRecord& Plug(int type, uint8_t hardware = 0x13, uint8_t software = 0x23, uint8_t letter = 0) {
        // A test may plug several cards in turn, so levels and the stored flag of the previous one
        // must not leak into the next case.
        Card(0, 0).Clear();
        sim::SimCard& c = PlugCard(0, uint8_t(type));
        // The versions are read as hex digits, so 0x13 shows as "13". The defaults 0x13 and 0x23
        // are the lowest pair that accepts positive levels.
        c.identity = {uint8_t(type), hardware, software, letter, 0};
        return Card(0, 0);
    }
    // In each recorded call the first byte counts the bytes after it: {1, 0xA4} is a bare read,
    // and a write of ten levels starts with 11, 0xA5.
    const std::vector<Bytes>& Calls() { return unit.cards[0].functionCalls; }
    void Answer(int sub, const Bytes& data) { card->State(unit.cards[0]).answers[{sub, -1}] = data; }
    Bytes UnitSpeedRegister() { return unit.Register(0xF0); }
    // otherCommands collects further controller traffic too, so the speed command 0xF1 is picked
    // out before a test counts it.
    std::vector<sim::Request> ControllerSpeedWrites() {
        std::vector<sim::Request> out;
        for (const sim::Request& r : controller.otherCommands)
            if (r.command == 0xF1) out.push_back(r);
        return out;
    }

    std::shared_ptr<sim::StreamCard> card =
        sim::StreamCard::Install(headEnd, {88, 120, 130, 131, 150, 220, 230, 100, 198});
};

TEST_F(CardLevelsTest, PositiveLevelsNeedNewHardwareAndSoftware) {
    struct Case {
        uint8_t hardware, software;
        int levelIndex;
        const char* refusal;   // nullptr: written
    };
    // Each refused case fails one condition alone: software 0x30 is new enough beside hardware
    // 0x12, and 0x22 is one below the limit beside valid hardware. Their level indexes 0 and 1
    // cover both levels that type 220 checks.
    const Case cases[] = {
        {0x12, 0x30, 0, "Hardwareversion 13.xx unterstützt!"},
        {0x13, 0x22, 1, "Softwareversion xx.23 unterstützt!"},
        {0x13, 0x23, 0, nullptr},
        {0x12, 0x22, 3, nullptr},   // type 220 looks at its first two levels only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelIndex);
        CardRecord& r = Plug(220, c.hardware, c.software, 'B');
        // 62 lies above 60, the highest value that does not count as positive.
        r.SetU8(C::kLevels + size_t(c.levelIndex), 62);
        if (c.refusal) {
            desktop.ExpectMessageBox(
                QStringLiteral("Der positive Einstellbereich der HF-Pegel (+0,5..+4,5dB)\nwird erst ab der ") +
                    QString::fromUtf8(c.refusal),
                QString::asprintf("1. Einheit - 1. Karte - Version %2x.%2xB", c.hardware, c.software),
                ui::MB_OK | ui::MB_ICONINFORMATION);
            // A refusal returns 1 before anything goes out, and the stored flag stays 0.
            EXPECT_EQ(WriteOutputLevels(nullptr, 0, 0), 1);
            EXPECT_TRUE(Calls().empty());
            EXPECT_EQ(r.U8(C::kParamsStored), 0);
        } else {
            EXPECT_EQ(WriteOutputLevels(nullptr, 0, 0), 0);
            // Two cases get this far and each expects a single call, which holds because plugging
            // a card starts a new call list.
            ASSERT_EQ(Calls().size(), 1u);
            EXPECT_EQ(Calls()[0].size(), 10u);   // n = 9: the eight-byte block
            EXPECT_EQ(Calls()[0][1], 0xA5);
            EXPECT_EQ(r.U8(C::kParamsStored), 1);
        }
    }
}

TEST_F(CardLevelsTest, RangeCheckCoversTheLevelsOfTheType) {
    // Both versions are below the limit, so a single positive level among those checked is enough
    // for a refusal.
    CardRecord& r = Plug(131, 0x12, 0x22);
    r.SetU8(C::kLevels + 5, 70);   // beyond the four levels of type 131
    // Here 1 means the levels are acceptable and 0 means refused, the reverse of the read and
    // write functions, which return 0 on success.
    EXPECT_EQ(CheckLevelRangeSupport(nullptr, 0, 0), 1);
    // Index 3 is the last of the four levels and 61 the first positive value, so this probes both
    // edges at once.
    r.SetU8(C::kLevels + 3, 61);
    desktop.ExpectMessageBox(QStringLiteral("Hardwareversion 13.xx"), QStringLiteral("1. Einheit - 1. Karte - Version 12.22"),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    // Reading runs the same check on the levels already in the record and gives up before it asks
    // the card.
    EXPECT_EQ(ReadOutputLevels(nullptr, 0, 0), 1);
    EXPECT_TRUE(Calls().empty());
    // A level of 60 is not positive.
    r.SetU8(C::kLevels + 3, 60);
    EXPECT_EQ(CheckLevelRangeSupport(nullptr, 0, 0), 1);
    // No identity, no levels.
    unit.cards[0].type = 0;
    // The record still holds an acceptable 60 at index 3, so the 0 comes from the missing identity
    // alone.
    EXPECT_EQ(CheckLevelRangeSupport(nullptr, 0, 0), 0);
}

TEST_F(CardLevelsTest, LevelsReadIntoTheBlockOnly) {
    CardRecord& r = Plug(120);
    // A marker just behind the ten-byte block: answer bytes 10 to 14 would overwrite it if the
    // copy followed the answer's length.
    r.SetU8(C::kLevels + 10, 0x55);
    Answer(0xA4, Bytes(15, 0x22));   // more than the ten-byte block
    EXPECT_EQ(ReadOutputLevels(nullptr, 0, 0), 0);
    EXPECT_EQ(Calls()[0], (Bytes{1, 0xA4}));
    EXPECT_EQ(r.U8(C::kLevels + 9), 0x22);
    EXPECT_EQ(r.U8(C::kLevels + 10), 0x55);
    EXPECT_EQ(r.U8(C::kParamsStored), 1);

    // Type 88 keeps two of the six answered bytes: the first becomes output level A, the sixth
    // level B. The four between them are dropped, so the byte after level A stays 0.
    CardRecord& dual = Plug(88);
    Answer(0xA4, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(ReadOutputLevels(nullptr, 0, 0), 0);
    EXPECT_EQ(dual.U8(C::kOutputLevel), 1);
    EXPECT_EQ(dual.U8(C::kOutputLevelB), 6);
    EXPECT_EQ(dual.U8(C::kOutputLevel + 1), 0);

    Plug(120);
    Answer(0xA4, {});   // an answer without levels
    // An empty answer gives 2 and leaves the stored flag at 0, so the levels do not pass for
    // known.
    EXPECT_EQ(ReadOutputLevels(nullptr, 0, 0), 2);
    EXPECT_EQ(Card(0, 0).U8(C::kParamsStored), 0);
}

TEST_F(CardLevelsTest, CardsWithoutALevelBlock) {
    // For type 150 a read succeeds without setting the stored flag, while a write sets it.
    // WriteCardTables depends on that flag: while it is 0, it fetches the levels from the card
    // before sending tables.
    CardRecord& qam = Plug(150);
    EXPECT_EQ(ReadOutputLevels(nullptr, 0, 0), 0);
    EXPECT_EQ(qam.U8(C::kParamsStored), 0);   // their levels travel in the tables
    EXPECT_EQ(WriteOutputLevels(nullptr, 0, 0), 0);
    EXPECT_EQ(qam.U8(C::kParamsStored), 1);
    CardRecord& other = Plug(100);
    EXPECT_EQ(ReadOutputLevels(nullptr, 0, 0), 0);
    EXPECT_EQ(other.U8(C::kParamsStored), 1);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CardLevelsTest, WritingLevelsOfType230ClearsItsUnusedOnes) {
    CardRecord& r = Plug(230);
    r.Fill(C::kLevels, 10, 9);
    EXPECT_EQ(WriteOutputLevels(nullptr, 0, 0), 0);
    // Levels 1, 2, 6 and 7, counted from 0, go out as 0 although the record held 9 in all ten.
    EXPECT_EQ(Calls()[0], (Bytes{11, 0xA5, 9, 0, 0, 9, 9, 9, 0, 0, 9, 9}));
    headEnd.Inject(sim::Fault::Status, 1, 0x91);
    // A bad status becomes the fixed result 2 here, whereas ReadCardStatus hands the status byte
    // itself back.
    EXPECT_EQ(WriteOutputLevels(nullptr, 0, 0), 2);
}

// --- Bus speed -------------------------------------------------------------------------------

TEST_F(CardLevelsTest, SpeedCodesForUnitAndController) {
    struct Case {
        int baud;
        bool busSystem;
        uint8_t unitCode;
        int controllerCode;   // -1: not sent
    };
    // Unit and controller number the speeds differently: 115200 is 6 for the unit but 2 for the
    // controller. The last case repeats it without a bus system, where the controller must get
    // nothing.
    const Case cases[] = {{57600, true, 1, 1}, {115200, true, 6, 2}, {19200, true, 0, 0}, {115200, false, 6, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        // The simulated controller keeps its commands from round to round, so without this the
        // count of one write would fail from the second case on.
        controller.otherCommands.clear();
        g_project.SetI32(ProjectBlock::kHasBusSystem, c.busSystem ? 1 : 0);
        EXPECT_EQ(SetBusSpeed(nullptr, 0, 0, c.baud), 0);
        EXPECT_EQ(UnitSpeedRegister(), (Bytes{c.unitCode, 0}));
        const auto writes = ControllerSpeedWrites();
        if (c.controllerCode < 0) {
            EXPECT_TRUE(writes.empty());
        } else {
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].data, (Bytes{uint8_t(c.controllerCode), 0}));
        }
        EXPECT_EQ(g_comBaudRate, c.baud);
    }
    // The next exchange runs at the new speed.
    SetBusSpeed(nullptr, 0, 0, 57600);
    // The port takes up the new rate with an exchange, so its baudRate is looked at after one.
    EXPECT_EQ(Transact(CmdReadVersion, 0, nullptr), 0);
    EXPECT_EQ(port.baudRate, 57600);
}

TEST_F(CardLevelsTest, AFailedSwitchFallsBackTo19200) {
    // Old speed, wanted speed and fall-back are three different values, so ending at 19200 cannot
    // be mistaken for keeping 115200 or reaching 57600.
    g_comBaudRate = 115200;
    headEnd.Inject(sim::Fault::Status, 1, 0x91);
    EXPECT_EQ(SetBusSpeed(nullptr, 0, 0, 57600), 255);
    EXPECT_EQ(g_comBaudRate, 19200);
    EXPECT_TRUE(ControllerSpeedWrites().empty());
    EXPECT_EQ(Transact(CmdReadVersion, 0, nullptr), 0);
    EXPECT_EQ(port.baudRate, 19200);
}

// The link function receives nothing but the two frames, so it finds the test's head end through
// this pointer.
sim::HeadEnd* lanHeadEnd = nullptr;
// Joins the bytes of all deliveries into one answer frame. Bytes beyond the frame buffer are
// dropped, and no bytes at all counts as no answer.
int LanLink(const BusFrame& request, BusFrame& answer) {
    int k = 0;
    for (const sim::Delivery& d : lanHeadEnd->Respond(request.b, request.Size()))
        for (uint8_t b : d.bytes)
            if (k < kFrameBufferSize) answer.b[k++] = b;
    return k > 0 ? ResOk : ResNoAnswer;
}

TEST_F(CardLevelsTest, ControllersOnTheLanDecideThemselves) {
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    g_project.SetI32(ProjectBlock::kUseTcpIp, 1);
    lanHeadEnd = &headEnd;
    g_sendFrameLan = LanLink;
    // An "NK 3" controller working as IP gateway: nothing to switch.
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 2);
    g_busController.SetU8(BusControllerBlock::kModemType, 2);
    // A result of 0 does not prove that the speed changed. g_comBaudRate has to be read for that,
    // and it stays at 19200.
    EXPECT_EQ(SetBusSpeed(nullptr, 0, 0, 115200), 0);
    EXPECT_TRUE(headEnd.requests.empty());
    EXPECT_EQ(g_comBaudRate, 19200);
    // An "NK 4" controller whose version is too old to switch (it reports 0x10).
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    EXPECT_EQ(SetBusSpeed(nullptr, 0, 0, 115200), 0);
    // Exactly one request goes out, and the version in its answer ends the switch before any speed
    // is written.
    ASSERT_EQ(headEnd.requests.size(), 1u);
    EXPECT_EQ(headEnd.requests[0][4], 0x42);
    EXPECT_EQ(g_comBaudRate, 19200);
}

// --- Card status -------------------------------------------------------------------------------

TEST_F(CardLevelsTest, StatusOfFourInputsOrTwoAndExtraBytes) {
    // The valid marks are 32-bit words, one per input, so input i sits at 4 * i, while the status
    // values are single bytes.
    const size_t valid = UnitStatusRecord::kStatusValid, status = UnitStatusRecord::kInputStatus,
                 extra = UnitStatusRecord::kStatusExtra;
    Plug(198);
    unit.cards[0].status = {1, 2, 3, 4};
    EXPECT_EQ(ReadCardStatus(nullptr, 0, 0, 0), 0);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g_unitStatus[0].U32(valid + 4 * i), 1u);
        EXPECT_EQ(g_unitStatus[0].U8(status + i), i + 1);
    }
    // Type 198 has just marked inputs 2 and 3 as valid. Without clearing, those marks would hide
    // whether type 100 leaves them alone.
    g_unitStatus[0].Clear();
    Plug(100);
    unit.cards[0].status = {1, 2, 3, 4};
    EXPECT_EQ(ReadCardStatus(nullptr, 0, 0, 0), 0);
    EXPECT_EQ(g_unitStatus[0].U32(valid + 8), 0u);
    EXPECT_EQ(g_unitStatus[0].U8(status + 1), 2);
    EXPECT_EQ(g_unitStatus[0].U8(status + 2), 0);
    // Bytes 2 and 3 are the slot's two further status bytes, the first two of its four
    // (the twin QAM "Fehlerinfo" and the planning lamps read them there).
    EXPECT_EQ(g_unitStatus[0].U8(extra + 0), 3);
    EXPECT_EQ(g_unitStatus[0].U8(extra + 1), 4);
    EXPECT_EQ(g_unitStatus[0].U8(extra + 2), 0);
    EXPECT_EQ(g_unitStatus[0].U8(extra + 3), 0);
    // Another slot's bytes go to its own four.
    g_unitStatus[0].Clear();
    PlugCard(2, 100).status = {0, 0, 7, 8};
    EXPECT_EQ(ReadCardStatus(nullptr, 0, 2, 0), 0);
    // Each slot owns four extra bytes, so slot 2 starts at 4 * 2 = 8.
    EXPECT_EQ(g_unitStatus[0].U8(extra + 8), 7);
    EXPECT_EQ(g_unitStatus[0].U8(extra + 9), 8);
    headEnd.Inject(sim::Fault::Status, 1, 0x91);
    EXPECT_EQ(ReadCardStatus(nullptr, 0, 0, 0), 0x91);
}

}  // namespace
