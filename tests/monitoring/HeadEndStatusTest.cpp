// The head-end status as the poll stores and judges it.
#include <functional>

#include "MonitoringTestSupport.h"

namespace monitoringtest {
namespace {

using U = UnitStatusRecord;

// One row of the table below. The setup runs after the reset and the device type are in place, so
// it writes just the bytes its case depends on. The expected value is the whole error byte, not a
// mask.
struct ErrorCase {
    const char* name;
    int deviceType;
    std::function<void(UnitStatusRecord&)> setup;
    uint8_t expected;
};

class UnitError : public StoreTest {};

TEST_F(UnitError, ValueByDeviceTypeAndCardFamily) {
    // The error value joins the bits of the slots and, depending on the device type, of the unit
    // byte. Several rows set more bits than they expect back, which pins the masks; a row
    // expecting 0 pins a condition that must hold before a byte counts.
    const ErrorCase cases[] = {
        {"status pair", kDeviceEightSlot,
         [](U& s) {
             // The two bytes of slot 2 are joined bit by bit: 0x02 | 0x40 gives 0x42.
             Plan(0, 2, 100);
             s.SetU8(StatusAt(U::kInputStatus, 2, 0), 0x02);
             s.SetU8(StatusAt(U::kInputStatus, 2, 1), 0x40);
         },
         0x42},
        {"types 1 and 103 left out", kDeviceEightSlot,
         [](U& s) {
             Plan(0, 0, 1);
             Plan(0, 1, 103);
             s.SetU8(StatusAt(U::kInputStatus, 0, 0), 0x04);
             s.SetU8(StatusAt(U::kInputStatus, 1, 1), 0x04);
         },
         0},
        {"empty slot counts", kDeviceEightSlot, [](U& s) { s.SetU8(StatusAt(U::kInputStatus, 7, 1), 0x08); }, 0x08},
        {"output A in use: table bits 4 and 0, second bit 0", kDeviceEightSlot,
         [](U& s) {
             // With the output word set, 0xFF in kErrorsB passes as 0x11. Of kErrorsA just bit 0
             // counts, and 0xFE leaves it clear, so its seven set bits must not show.
             Plan(0, 3, 149);
             SetOutputWord(0, 3, 0);
             s.SetU8(StatusAt(U::kErrorsB, 3, 0), 0xFF);
             s.SetU8(StatusAt(U::kErrorsA, 3, 0), 0xFE);
         },
         0x11},
        {"output B (0xD0) in use", kDeviceEightSlot,
         [](U& s) {
             Plan(0, 3, 252);
             SetOutputWord(0, 3, 1);
             s.SetU8(StatusAt(U::kErrorsA, 3, 1), 0x03);
         },
         0x01},
        {"output words clear: table ignored", kDeviceEightSlot,
         [](U& s) {
             Plan(0, 3, 149);
             s.SetU8(StatusAt(U::kErrorsB, 3, 0), 0xFF);
             s.SetU8(StatusAt(U::kErrorsA, 3, 1), 0xFF);
         },
         0},
        {"248 input C: 0x52 and 0xD8", kDeviceEightSlot,
         [](U& s) {
             // With a valid entry and both words set, 0x80 of kLockState, the low two bits of 0x07
             // in kErrorsA and 0x40 of kErrorsB make 0xC3.
             Plan(0, 0, 248);
             s.SetU32(ValidAt(0, 2), 1);
             SetInputWord(0, 0, 2);
             SetOutputWord(0, 0, 2);
             s.SetU8(StatusAt(U::kLockState, 0, 2), 0x81);
             s.SetU8(StatusAt(U::kErrorsA, 0, 2), 0x07);
             s.SetU8(StatusAt(U::kErrorsB, 0, 2), 0x40);
         },
         0xC3},
        {"248 input D: 0xE0 alone", kDeviceEightSlot,
         [](U& s) {
             // No input word is set here, so kLockState and kErrorsA drop out although both hold
             // error bits. kErrorsB needs the output word but not the input word, and 0x24
             // remains.
             Plan(0, 0, 248);
             s.SetU32(ValidAt(0, 3), 1);
             SetOutputWord(0, 0, 3);
             s.SetU8(StatusAt(U::kLockState, 0, 3), 0x80);
             s.SetU8(StatusAt(U::kErrorsA, 0, 3), 0x03);
             s.SetU8(StatusAt(U::kErrorsB, 0, 3), 0x24);
         },
         0x24},
        {"248 input C without valid entry", kDeviceEightSlot,
         [](U& s) {
             Plan(0, 0, 248);
             SetInputWord(0, 0, 2);
             SetOutputWord(0, 0, 2);
             s.SetU8(StatusAt(U::kErrorsB, 0, 2), 0x40);
         },
         0},
        {"four-input D: 0xE0 with 0x54", kDeviceEightSlot,
         [](U& s) {
             // 0x80 from 0x81, 0x02 from 0x06 and 0x10 join to 0x92: bit 0 of kLockState and bit 2
             // of kErrorsA are masked out.
             Plan(0, 1, 150);
             s.SetU32(ValidAt(1, 3), 1);
             SetOutputWord(0, 1, 3);
             SetInputWord(0, 1, 3);
             s.SetU8(StatusAt(U::kLockState, 1, 3), 0x81);
             s.SetU8(StatusAt(U::kErrorsA, 1, 3), 0x06);
             s.SetU8(StatusAt(U::kErrorsB, 1, 3), 0x10);
         },
         0x92},
        {"four-input C: 0x52 without 0xD8", kDeviceEightSlot,
         [](U& s) {
             // The counterpart of the row with 0xE0 alone: the input word without the output word
             // is not enough for kLockState and kErrorsA to count.
             Plan(0, 1, 193);
             s.SetU32(ValidAt(1, 2), 1);
             SetInputWord(0, 1, 2);
             s.SetU8(StatusAt(U::kLockState, 1, 2), 0x80);
             s.SetU8(StatusAt(U::kErrorsA, 1, 2), 0x03);
         },
         0},
        {"quad family has no inputs C/D", kDeviceEightSlot,
         [](U& s) {
             // Valid entry and output word are both set, so it is the type alone that keeps 0x40
             // out of the result.
             Plan(0, 1, 152);
             s.SetU32(ValidAt(1, 2), 1);
             SetOutputWord(0, 1, 2);
             s.SetU8(StatusAt(U::kErrorsB, 1, 2), 0x40);
         },
         0},
        {"one-slot fan", kDeviceOneSlot, [](U& s) { s.SetU8(U::kUnitStatusFlags, 0x0F); }, 0x08},
        {"16-input supplies", kDevice16Input, [](U& s) { s.SetU8(U::kUnitStatusFlags, 0x0F); }, 0x03},
        {"eight-slot supplies", kDeviceEightSlot, [](U& s) { s.SetU8(U::kUnitStatusFlags, 0x0E); }, 0x02},
        {"five-slot: no unit byte", kDeviceFiveSlot, [](U& s) { s.SetU8(U::kUnitStatusFlags, 0x0F); }, 0},
        {"twin: no unit byte", kDeviceTwoSlotTwin, [](U& s) { s.SetU8(U::kUnitStatusFlags, 0x0F); }, 0},
    };
    for (const ErrorCase& c : cases) {
        // The rows share global plan and status records. Without this reset, bits left by an
        // earlier row would be joined into the next result.
        ResetMonitoringState();
        SetDevice(0, c.deviceType);
        c.setup(st);
        EXPECT_EQ(UnitErrorValue(0), c.expected) << c.name;
    }
}

TEST_F(UnitError, SixteenInputSupplyAnswerRewritesThreeFlagBits) {
    struct Case {
        uint8_t before, answer, after;
    };
    // Bits 7, 1 and 0 are rewritten and bits 2 to 6 kept. Bit 7 follows answer bit 7, bit 1 is set
    // by answer bit 7 or 6, and bit 0 follows answer bit 4. So 0xFF with answer 0x20 falls to
    // 0x7C, and 0x04 with 0x4F becomes 0x06.
    for (const Case& c : {Case{0x7E, 0x80, 0xFE}, Case{0x00, 0x30, 0x01}, Case{0xFF, 0x20, 0x7C}, Case{0x04, 0x4F, 0x06}}) {
        g_units[0].header.SetU8(UnitHeader::kUnitFlags, c.before);
        ApplySupplyConfigAnswer(0, c.answer);
        EXPECT_EQ(g_units[0].header.U8(UnitHeader::kUnitFlags), c.after) << int(c.answer);
    }
}

TEST_F(UnitError, StatusPairKeepsBytesAnsweredAs0xFF) {
    st.SetU8(StatusAt(U::kInputStatus, 4, 0), 0x02);
    st.SetU8(StatusAt(U::kInputStatus, 4, 1), 0x04);
    // 0xFF leaves the stored byte alone, while 0x00 is a real value and must clear the old 0x04.
    StoreSlotStatusPair(0, 4, 0xFF, 0x00);
    EXPECT_EQ(st.U8(StatusAt(U::kInputStatus, 4, 0)), 0x02);
    EXPECT_EQ(st.U8(StatusAt(U::kInputStatus, 4, 1)), 0x00);
}

TEST_F(UnitError, FiveSlotCardCopyRules) {
    struct Case {
        const char* name;
        uint8_t type, flagsA, flagsB, byte7;
        uint8_t channelA, channelB;
        bool channelBValid;
    };
    // Type 100 is 0x64, which lacks bit 0x10 and is not above 111, so channel B is neither stored
    // nor valid. A channel switched off by bit 0x10 of its flags stays valid but loses its low
    // bits: 0x12 becomes 0x10 and 0x34 becomes 0x30.
    const Case cases[] = {
        {"single channel", 100, 0, 0, 0, 0x12, 0, false},
        {"both bits 0x50", 0x50, 0, 0, 0, 0x12, 0x34, true},
        {"above 111", 112, 0, 0, 0, 0x12, 0x34, true},
        {"channel A off", 120, 0x10, 0, 0, 0x10, 0x34, true},
        {"channel B off", 120, 0, 0x10, 0, 0x12, 0x30, true},
        {"channel B off but byte 7 is 117", 120, 0, 0x10, 117, 0x12, 0x34, true},
    };
    for (const Case& c : cases) {
        ResetMonitoringState();
        uint8_t card[32] = {};
        card[0] = c.type;
        card[3] = c.flagsA;
        card[16] = c.flagsB;
        card[7] = c.byte7;
        const uint8_t status[4] = {0x12, 0x34, 0x56, 0x78};
        StoreCardCopyStatus(0, 2, card, status);
        EXPECT_EQ(st.U32(ValidAt(2, 0)), 1u) << c.name;
        EXPECT_EQ(st.U8(StatusAt(U::kInputStatus, 2, 0)), c.channelA) << c.name;
        EXPECT_EQ(st.U32(ValidAt(2, 1)), c.channelBValid ? 1u : 0u) << c.name;
        EXPECT_EQ(st.U8(StatusAt(U::kInputStatus, 2, 1)), c.channelB) << c.name;
    }
}

TEST_F(UnitError, ChannelErrorByteFoldsTheTableIn) {
    struct Case {
        uint8_t status, errorsA, errorsB, expected;
    };
    // Status bit 0 is dropped and taken instead from bit 4 of kErrorsB, so 0x02 with 0x10 gives
    // 0x03. Bit 0 of either error byte sets 0x80; bit 1 of kErrorsA and bit 5 of kErrorsB change
    // nothing.
    for (const Case& c : {Case{0x03, 0, 0x00, 0x02}, Case{0x02, 0, 0x10, 0x03}, Case{0x00, 0, 0x01, 0x80},
                          Case{0x00, 0x01, 0, 0x80}, Case{0x40, 0x02, 0x20, 0x40}}) {
        st.SetU8(StatusAt(U::kInputStatus, 1, 2), c.status);
        st.SetU8(StatusAt(U::kErrorsA, 1, 2), c.errorsA);
        st.SetU8(StatusAt(U::kErrorsB, 1, 2), c.errorsB);
        EXPECT_EQ(ChannelErrorByte(0, 1, 2), c.expected) << int(c.status) << "/" << int(c.errorsB);
    }
}

TEST(Temperature, LargerOfBothSensorsOrTheFirst) {
    // The sensors sit in bytes 0 and 2. The flag decides whether the second one takes part at all.
    const uint8_t answer[4] = {54, 0, 57, 0};
    EXPECT_EQ(AnswerTemperature(answer, true), 57);
    EXPECT_EQ(AnswerTemperature(answer, false), 54);
}

}  // namespace
}  // namespace monitoringtest
