// The texts of the detail dialogs, from what the last poll stored.
#include <functional>

#include "MonitoringTestSupport.h"
#include "monitoring/MonitoringIds.h"
#include "monitoring/StatusDetails.h"

namespace monitoringtest {
namespace {

using U = UnitStatusRecord;

// The tests run on the stored records alone, with no simulated head end or port. StoreTest's
// constructor and destructor reset the project, and st refers to g_unitStatus[0], so writing to it
// stands in for the bytes a poll would have stored for unit 0.
class Details : public StoreTest {};

// Walks one unit through the device types without a reset in between, so the flag bytes set in an
// earlier step still hold in the later ones.
TEST_F(Details, SupplyLinesByDeviceType) {
    SetDevice(0, kDeviceOneSlot);
    // On a one-slot device bit 3 is the fan fault, and the first line carries the fan caption
    // instead of a supply.
    st.SetU8(U::kUnitStatusFlags, 0x08);
    SupplyLines l = UnitSupplyLines(0);
    EXPECT_EQ(l.firstCaption, QString::fromUtf8("Lüfter:"));
    EXPECT_FALSE(l.secondShown);
    EXPECT_EQ(l.first, (LabelState{StatusLook::Error, "Fehler!"}));

    SetDevice(0, kDevice16Input);
    // Bit 1 belongs to the second supply, so the first stays OK. The second label is blank even
    // though its fault bit is set, because bit 7 of the unit flags does not yet mark that supply
    // as fitted.
    st.SetU8(U::kUnitStatusFlags, 0x02);
    l = UnitSupplyLines(0);
    EXPECT_EQ(l.first, (LabelState{StatusLook::Ok, "OK!"}));
    EXPECT_EQ(l.second, LabelState{});   // no second supply fitted
    // With the supply marked as fitted, the same status byte 0x02 now gives an error.
    g_units[0].header.SetU8(UnitHeader::kUnitFlags, 0x80);
    EXPECT_EQ(UnitSupplyLines(0).second, (LabelState{StatusLook::Error, "Fehler!"}));

    // Status 0x02 and unit flag 0x80 are still set here, yet these types report no information on
    // either line.
    for (int type : {kDeviceEightSlot, kDeviceFiveSlot, kDeviceTwoSlotTwin}) {
        SetDevice(0, type);
        l = UnitSupplyLines(0);
        EXPECT_EQ(l.first, (LabelState{StatusLook::NotApplicable, "keine Info"})) << type;
        EXPECT_EQ(l.second, (LabelState{StatusLook::NotApplicable, "keine Info"})) << type;
    }
}

TEST_F(Details, CardRowsByDeviceType) {
    // Each pair is a device type and its number of card rows. All eight slots are probed, so five
    // rows means slots 0 to 4 are shown and 5 to 7 are hidden.
    const std::pair<int, int> shown[] = {{kDeviceOneSlot, 1}, {kDeviceTwoSlotTwin, 2}, {kDeviceFiveSlot, 5},
                                         {kDeviceEightSlot, 8}, {kDevice16Input, 8}};
    for (auto [type, rows] : shown)
        for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(CardRowShown(type, slot), slot < rows) << type << "/" << slot;
}

// One card in slot 0 of unit 0: setup edits its status and plan records, and a and b are the
// expected labels. A default LabelState means a blank label.
struct ChannelCase {
    const char* name;
    int type;
    std::function<void(U&, CardRecord&)> setup;
    LabelState a, b;
};

TEST_F(Details, ChannelTexts) {
    const LabelState ok{StatusLook::Ok, "OK!"};
    const auto err = [](const char* t) { return LabelState{StatusLook::Error, QString::fromUtf8(t)}; };
    const ChannelCase cases[] = {
        {"empty slot", 0, [](U&, CardRecord&) {}, {}, {}},
        {"all clear, two channels", 120, [](U&, CardRecord&) {}, ok, ok},
        {"single channel leaves B empty", 100, [](U&, CardRecord&) {}, ok, {}},
        // A failed card switched off for its spare: the fault the poll kept is shown, as the unit's row counts it.
        {"a card switched off shows its fault", 120,
         [](U& s, CardRecord& c) {
             // Bit 4 of each flag byte switches off its own channel, kFlags for A and kFlagsB for
             // B.
             c.SetU8(CardRecord::kFlags, 0x10);
             c.SetU8(CardRecord::kFlagsB, 0x10);
             s.SetU8(StatusAt(U::kInputStatus, 0, 0), 0x80);
             s.SetU8(StatusAt(U::kInputStatus, 0, 1), 0x02);
         },
         err("Hardwarefehler! - (E80)"), err("Kein Eingangssignal! - (E02)")},
        {"channel A off without a fault shows OK", 120,
         [](U&, CardRecord& c) { c.SetU8(CardRecord::kFlags, 0x10); }, ok, ok},
        {"decoded status byte", 120, [](U& s, CardRecord&) { s.SetU8(StatusAt(U::kInputStatus, 0, 1), 0x02); }, ok,
         err("Kein Eingangssignal! - (E02)")},
        {"pairs of the four-input family", 150,
         [](U& s, CardRecord&) {
             // Inputs k = 0 and 1 form pair A, 2 and 3 pair B. Bit 4 of kErrorsB at k = 0 reads as
             // E01 for A1, and bit 0 of kErrorsA at k = 3 as E80 for B2. A pair with one faulty
             // input names both, so the clear B1 appears as E00.
             s.SetU8(StatusAt(U::kInputStatus, 0, 1), 0x02);
             s.SetU8(StatusAt(U::kErrorsB, 0, 0), 0x10);
             SetOutputWord(0, 0, 3);
             s.SetU8(StatusAt(U::kErrorsA, 0, 3), 0x01);
         },
         err("A1 = (E01)  -  A2 = (E02)"), err("B1 = (E00)  -  B2 = (E80)")},
        {"type 151 names A3 and A4", 151,
         [](U& s, CardRecord&) {
             // Input k = 2 is the first of the second pair, which this type calls A3 and A4 where
             // type 150 says B1 and B2. The clear first pair gives a plain OK.
             SetOutputWord(0, 0, 2);
             s.SetU8(StatusAt(U::kInputStatus, 0, 2), 0x02);
         },
         ok, err("A3 = (E02)  -  A4 = (E00)")},
        {"router input C fault without status byte", 248,
         [](U& s, CardRecord&) {
             // The input word is left clear on purpose: bit 2 of kErrorsB counts without it,
             // unlike the kErrorsA and lock bits in the cases below. Input C is reported in label
             // a, input D in label b.
             s.SetU32(ValidAt(0, 2), 1);
             s.SetU8(StatusAt(U::kErrorsB, 0, 2), 0x04);
         },
         err("Kanal C: ASI-Fehler!"), ok},
        {"router input D via stream byte 0x54", 248,
         [](U& s, CardRecord&) {
             // Bit 0 of input word 3, at 0x4E + 2 * 3 = 0x54, marks input D as in use; without it
             // the lock bit would be ignored.
             s.SetU32(ValidAt(0, 3), 1);
             SetInputWord(0, 0, 3);
             s.SetU8(StatusAt(U::kLockState, 0, 3), 0x80);
         },
         ok, err("Kanal D: ASI-Fehler!")},
        // An input in use is at fault by bit 0 or 1 of its first error byte or
        // bit 7 of its lock byte, each alone; the bits beside count for nothing.
        {"router input C: error bit 0", 248,
         [](U& s, CardRecord&) {
             s.SetU32(ValidAt(0, 2), 1);
             SetInputWord(0, 0, 2);
             s.SetU8(StatusAt(U::kErrorsA, 0, 2), 0x01);
         },
         err("Kanal C: ASI-Fehler!"), ok},
        {"router input D: error bit 1", 248,
         [](U& s, CardRecord&) {
             s.SetU32(ValidAt(0, 3), 1);
             SetInputWord(0, 0, 3);
             s.SetU8(StatusAt(U::kErrorsA, 0, 3), 0x02);
         },
         ok, err("Kanal D: ASI-Fehler!")},
        {"router inputs C and D: the bits beside", 248,
         [](U& s, CardRecord&) {
             // 0xFC is every error bit except 0 and 1, and 0x7F every lock bit except 7.
             for (int k : {2, 3}) {
                 s.SetU32(ValidAt(0, k), 1);
                 SetInputWord(0, 0, k);
                 s.SetU8(StatusAt(U::kErrorsA, 0, k), 0xFC);
                 s.SetU8(StatusAt(U::kLockState, 0, k), 0x7F);
             }
         },
         ok, ok},
        {"router inputs C and D not in use", 248,
         [](U& s, CardRecord&) {
             // These are the very bits that count as faults above, but with no input word set they
             // must not show.
             for (int k : {2, 3}) {
                 s.SetU32(ValidAt(0, k), 1);
                 s.SetU8(StatusAt(U::kErrorsA, 0, k), 0x03);
                 s.SetU8(StatusAt(U::kLockState, 0, k), 0x80);
             }
         },
         ok, ok},
        {"router uses channel A's switch for both", 248,
         [](U& s, CardRecord& c) {
             // kFlagsB stays clear, yet the fault at k = 1 is not shown in label b either. On type
             // 120 a switched-off card still shows its stored fault.
             c.SetU8(CardRecord::kFlags, 0x10);
             s.SetU8(StatusAt(U::kInputStatus, 0, 1), 0x02);
         },
         ok, ok},
        {"193 with only A2 in error", 193, [](U& s, CardRecord&) { s.SetU8(StatusAt(U::kInputStatus, 0, 1), 0x02); },
         err("Kanal C: ASI-Fehler!"), ok},
    };
    for (const ChannelCase& c : cases) {
        // The cases share unit 0, slot 0, so the reset keeps one case's bytes out of the next. It
        // comes before the device type and plan are set, as it would wipe them.
        ResetMonitoringState();
        SetDevice(0, kDeviceEightSlot);
        // Plan writes the card type before setup runs, so setup edits a card that already has its
        // type.
        c.setup(st, Plan(0, 0, c.type));
        const ChannelStates got = CardChannelStates(0, 0);
        EXPECT_EQ(got.a, c.a) << c.name << ": " << got.a.text.toStdString();
        EXPECT_EQ(got.b, c.b) << c.name << ": " << got.b.text.toStdString();
    }
}

// A card is decoded as its own type while the current card is another (an
// analogue card reads code 04 as nothing), and the unit and slot the user
// works on stay current after.
TEST_F(Details, DecodingKeepsTheCurrentUnitAndSlot) {
    Plan(0, 2, 80);
    Plan(1, 4, 120);
    // Slot 4, input 0 lies 4 * 4 = 16 bytes past the start of kInputStatus.
    g_unitStatus[1].SetU8(StatusAt(U::kInputStatus, 4, 0), 0x04);
    g_currentUnit = 0;
    g_currentSlot = 2;
    EXPECT_EQ(CardChannelStates(1, 4).a, (LabelState{StatusLook::Error, "Ausgangs-Symbolrate zu niedrig! - (E04)"}));
    EXPECT_EQ(g_currentUnit, 0);
    EXPECT_EQ(g_currentSlot, 2);
}

// Each bit of the configuration and status bytes alone, all of them, and
// the bits beside those a label reads. Labels: powerA, powerB, remote1,
// remote2 as 'o' (OK), 'x' (error) or '-' (not shown).
TEST_F(Details, FieldLabelsFollowTheConfigurationByte) {
    struct Case {
        uint8_t config, status;
        const char* labels;
    };
    // Config bit 4 shows powerA, bit 5 shows both power labels and bit 2 shows remote2, while
    // remote1 is shown in every case. Status bits 0 to 3 mark powerA, powerB, remote1 and remote2
    // as faulty. So 0x20 with 0x02 gives "oxo-": both supplies shown, the second bad, remote1
    // fine. 0xCB is every config bit except those three.
    const Case cases[] = {
        {0x00, 0x0F, "--x-"}, {0x00, 0x04, "--x-"}, {0x00, 0xFB, "--o-"}, {0xCB, 0xFF, "--x-"},
        {0x10, 0x01, "x-o-"}, {0x10, 0xFE, "o-x-"}, {0x20, 0x02, "oxo-"}, {0x20, 0xFD, "xox-"},
        {0x04, 0x08, "--ox"}, {0x04, 0xF7, "--xo"}, {0x34, 0x00, "oooo"}, {0x34, 0x0F, "xxxx"},
    };
    // A wrong text or look becomes '?', which no expected string contains, so it fails the
    // comparison.
    const auto letter = [](const LabelState& l) {
        if (l == LabelState{}) return '-';
        if (l == LabelState{StatusLook::Ok, "OK!"}) return 'o';
        if (l == LabelState{StatusLook::Error, "Fehler!"}) return 'x';
        return '?';
    };
    // No reset is needed between cases, since each overwrites both bytes that the labels depend
    // on.
    for (const Case& c : cases) {
        g_satIfFields[2].SetU8(SatIfFieldRecord::kConfig, c.config);
        g_satIfStatus[2] = c.status;
        const FieldLabels l = FieldStatusLabels(2);
        const std::string got{letter(l.powerA), letter(l.powerB), letter(l.remote1), letter(l.remote2)};
        // The cast prints the bytes as numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(got, c.labels) << int(c.config) << "/" << int(c.status);
    }
}

// The supply and fan lines read their own bit of the unit byte, each alone
// and beside the others.
TEST_F(Details, SupplyLinesReadTheirOwnBits) {
    struct Case {
        int device;
        uint8_t unitByte;
        bool firstBad, secondBad;
    };
    // Each device gets its fault bits alone and then their complement: 0x08 against 0xF7 for the
    // fan, 0x01 and 0x02 against 0xFC for the two supplies.
    for (const Case& c : {Case{kDeviceOneSlot, 0x08, true, false}, Case{kDeviceOneSlot, 0xF7, false, false},
                          Case{kDevice16Input, 0x01, true, false}, Case{kDevice16Input, 0x02, false, true},
                          Case{kDevice16Input, 0x03, true, true}, Case{kDevice16Input, 0xFC, false, false}}) {
        SetDevice(0, c.device);
        // Marks the second supply as fitted; otherwise its label would be blank and neither OK nor
        // an error.
        g_units[0].header.SetU8(UnitHeader::kUnitFlags, 0x80);
        st.SetU8(U::kUnitStatusFlags, c.unitByte);
        const SupplyLines l = UnitSupplyLines(0);
        const LabelState ok{StatusLook::Ok, "OK!"}, bad{StatusLook::Error, "Fehler!"};
        EXPECT_EQ(l.first, c.firstBad ? bad : ok) << c.device << "/" << int(c.unitByte);
        // A one-slot device does not show a second line, so secondBad is not checked for it.
        if (c.device == kDevice16Input) {
            EXPECT_EQ(l.second, c.secondBad ? bad : ok) << int(c.unitByte);
        }
    }
}

}  // namespace
}  // namespace monitoringtest
