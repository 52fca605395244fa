// What the bus-controller dialogs compute without a window: the settings
// record both ways, type and version texts, partition counts, the SMS info
// text, switching times, the candidate cards of time partitioning, the card
// clock's texts and the judgement of a dial answer.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cstring>
#include <utility>
#include <vector>

#include "model/CardDate.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/TypedClockTime.h"
#include "monitoring/BusControllerSettings.h"

namespace {

using F = ControllerFields;

// Fixture for the tests that need a settings block. The constructor clears it, so whatever a test
// leaves unset reads as zero or empty; UsedTimesSortAroundUnusedRows needs that, since its row 1
// is never written.
class ControllerSettings : public ::testing::Test {
protected:
    ControllerSettings() { block.Clear(); }
    BusControllerBlock block;
};

// Ring choices travel as odd bytes: index 0 becomes 1, index 1 becomes 3, and index 4 becomes 2 *
// 5 - 1 = 9. Both directions are run for each index, so a change to one function alone breaks the
// round trip.
TEST_F(ControllerSettings, RingByteBothWays) {
    for (int index = 0; index < kRingChoices; ++index) {
        EXPECT_EQ(RingByte(index), 2 * (index + 1) - 1) << index;
        EXPECT_EQ(RingIndexOfByte(RingByte(index)), index) << index;
    }
    // A literal beside the formula: index 8 gives 17, the byte RecordIntoTheBlock feeds in to get
    // index 8 back.
    EXPECT_EQ(RingByte(8), 17);
}

// The PIN stays in the block for all three modem types, but its six record bytes are filled for
// type 1 alone. For types 0 and 2 they must be zeros, so the PIN does not leave the block where it
// has no use.
TEST_F(ControllerSettings, RecordCarriesThePinOnlyForTheGsmModem) {
    block.SetAnsi(F::kIdentificationCode, "KOPF1");
    block.SetAnsi(F::kSimPin, "1234");
    // Four consecutive block bytes get 7, 8, 9 and 10; checking the first and last of them in the
    // record, at 16 and 19, shows that the whole group moved in order.
    for (int i = 0; i < 4; ++i) block.SetU8(F::kAlarmConditions + size_t(i), uint8_t(7 + i));
    struct Case {
        int modemType;
        uint8_t pin[6];
    };
    // An empty brace list zero-fills pin, so the same six-byte comparison expects the digits for
    // type 1 and zeros for the others.
    for (const Case& c : {Case{1, {'1', '2', '3', '4', 0, 0}}, Case{0, {}}, Case{2, {}}}) {
        block.SetU8(F::kModemType, uint8_t(c.modemType));
        uint8_t record[kSettingsRecordSize];
        // The 4 is a ring index handed in separately from the block; it arrives in record[8] as
        // its ring byte, 9.
        BuildSettingsRecord(block, 4, record);
        EXPECT_EQ(std::memcmp(record, "KOPF1\0\0\0", 8), 0);
        EXPECT_EQ(record[8], 9);
        EXPECT_EQ(record[9], c.modemType);
        EXPECT_EQ(std::memcmp(record + 10, c.pin, 6), 0) << c.modemType;
        EXPECT_EQ(record[16], 7);
        EXPECT_EQ(record[19], 10);
    }
}

// Bytes an older, longer code left behind its end never reach the controller.
TEST_F(ControllerSettings, RecordEndsTheCodeWithZeros) {
    block.SetAnsi(F::kIdentificationCode, "ABCDEFGH");
    block.SetAnsi(F::kIdentificationCode, "XY");
    uint8_t record[kSettingsRecordSize];
    BuildSettingsRecord(block, 0, record);
    // All eight bytes are compared with memcmp, because a string comparison would stop at the
    // first zero and miss a leftover "CDEFGH".
    EXPECT_EQ(std::memcmp(record, "XY\0\0\0\0\0\0", 8), 0);
}

// The way back, with awkward input on purpose: a code without room for a terminator, a modem type
// with bit 7 set, and PIN bytes that are no digits.
TEST_F(ControllerSettings, RecordIntoTheBlock) {
    // Record layout as these tests use it: bytes 0-7 the code, 8 the ring byte, 9 the modem type,
    // 10-15 the PIN, 16 the alarm conditions, 17 the temperature threshold, 18 and 19 address and
    // slot of the time reference.
    const uint8_t record[kSettingsRecordSize] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 17, 0x81,
                                                 '1', '2', 'A', '4', 0xFF, '9', 5, 70, 3, 0x82};
    // Filled with 0xEE instead of zeros, so a zero found later was really written and an 0xEE
    // shows a byte left alone.
    block.Fill(0, sizeof block, 0xEE);
    ApplySettingsRecord(record, block);
    EXPECT_EQ(block.Text(F::kIdentificationCode), QStringLiteral("ABCDEFGH"));
    // A code of eight characters takes up all its record bytes, so the terminating zero has to be
    // added on the way into the block. Without it this byte would still be 0xEE and the text would
    // run on.
    EXPECT_EQ(block.U8(11), 0);
    // Ring byte 17 turns back into (17 + 1) / 2 - 1 = 8.
    EXPECT_EQ(block.U8(F::kRingIndex), 8);
    EXPECT_EQ(block.U8(F::kModemType), 1);   // bit 7 cleared
    // A byte that is no digit is stored as 0.
    const uint8_t pin[7] = {'1', '2', 0, '4', 0, '9', 0};
    // Seven bytes for six digits: the last is the terminator in the block. 'A' and 0xFF become 0
    // in their own places, and the digits behind them do not move up.
    EXPECT_EQ(std::memcmp(block.At(F::kSimPin.offset), pin, 7), 0);
    EXPECT_EQ(block.U8(F::kAlarmConditions), 5);
    EXPECT_EQ(block.U8(F::kTemperatureThreshold), 70);
    EXPECT_EQ(block.U8(F::kTimeReferenceAddress), 3);
    EXPECT_EQ(block.U8(F::kTimeReferenceSlot), 0x82);
    EXPECT_EQ(block.U8(117), 0xEE) << "the byte after the record's fields stays";
    // Bits 0-6 of the modem type travel, each of them; bit 7 never does.
    for (const auto& [byte, type] : std::vector<std::pair<uint8_t, int>>{{0x7F, 0x7F}, {0xFE, 0x7E}, {0x40, 0x40}, {0x80, 0}}) {
        uint8_t other[kSettingsRecordSize];
        // Each case starts from the same good record and differs in byte 9 alone, so the result
        // depends on the mask: 0xFE & 0x7F gives 0x7E, and 0x80 gives 0.
        std::memcpy(other, record, sizeof other);
        other[9] = byte;
        ApplySettingsRecord(other, block);
        EXPECT_EQ(block.U8(F::kModemType), type) << int(byte);
    }
}

TEST(ControllerTexts, TypeVersionAndPartitions) {
    // The version bytes are shown as two hexadecimal digits each: 0x12 reads "12", not 18.
    EXPECT_EQ(ControllerVersionText(0x07, 0x12), QStringLiteral("07.12"));
    EXPECT_EQ(ControllerVersionText(0x10, 0x05), QStringLiteral("10.05"));

    struct TypeCase {
        bool busSystem;
        int generation, modemType;
        const char* text;
        bool lan;
    };
    // Generations count from 0, so generation 2 is "NK 3". LAN comes with generation 3, or with
    // generation 2 when the modem type is 2, which also adds the gateway to the name.
    // ControllerOnLan is not told about busSystem, so the last case has no bus system in its text
    // and still gives true.
    for (const TypeCase& c : {TypeCase{true, 0, 1, "NK 1", false}, TypeCase{true, 1, 0, "NK 2", false},
                              TypeCase{true, 2, 0, "NK 3", false}, TypeCase{true, 2, 2, "NK 3 (IP-Gateway)", true},
                              TypeCase{true, 3, 0, "NK 4", true}, TypeCase{false, 3, 0, "Kein Bussystem", true}}) {
        EXPECT_EQ(ControllerTypeText(c.busSystem, c.generation, c.modemType), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(ControllerOnLan(c.generation, c.modemType), c.lan) << c.text;
    }

    struct PartitionCase {
        uint8_t minor;
        int generation, read, program;
    };
    // For generation 1 the minor version decides, with the step between 0x13 (4 partitions) and
    // 0x14 (10). Generations 2 and 3 give 10 even with a lower minor version. Generation 0 is the
    // case where the two counts part: 4 are read but 10 are programmed, so the functions cannot be
    // merged.
    for (const PartitionCase& c : {PartitionCase{0x13, 1, 4, 4}, PartitionCase{0x14, 1, 10, 10},
                                   PartitionCase{0x13, 2, 10, 10}, PartitionCase{0x05, 3, 10, 10},
                                   PartitionCase{0x13, 0, 4, 10}}) {
        EXPECT_EQ(PartitionsToRead(c.minor, c.generation), c.read) << int(c.minor) << "/" << c.generation;
        EXPECT_EQ(PartitionsToProgram(c.minor, c.generation), c.program) << int(c.minor) << "/" << c.generation;
    }
    EXPECT_TRUE(IsControllerDeviceCode(0x1001));
    EXPECT_TRUE(IsControllerDeviceCode(0x1004));
    // The first code past the accepted range; 0x1004 above is the last one inside it.
    EXPECT_FALSE(IsControllerDeviceCode(0x1005));
    EXPECT_FALSE(IsControllerDeviceCode(0x6001));
}

// The text is cut after 30 characters and the rest goes to the second field, which also holds 30.
// From 70 characters the last ten are dropped, so InfoText gives back 60.
TEST_F(ControllerSettings, InfoTextInTwoHalves) {
    struct Case {
        int length;
        int first, second;
    };
    for (const Case& c : {Case{30, 30, 0}, Case{31, 30, 1}, Case{45, 30, 15}, Case{60, 30, 30}, Case{70, 30, 30}}) {
        // A leftover second half must vanish when the new text fits into the first; otherwise the
        // 30-character case would read back with "old" at its end.
        block.SetAnsi(F::kInfoTextSecond, "old");
        QByteArray text;
        // The letters repeat after 26, not 30, so the second half starts with 'e' (30 % 26 = 4)
        // and swapped or shifted halves are noticed.
        for (int i = 0; i < c.length; ++i) text += char('a' + i % 26);
        StoreInfoText(block, text);
        EXPECT_EQ(int(block.Ansi(F::kInfoTextFirst).size()), c.first) << c.length;
        EXPECT_EQ(int(block.Ansi(F::kInfoTextSecond).size()), c.second) << c.length;
        EXPECT_EQ(InfoText(block), text.left(60)) << c.length;
    }
}

TEST(ControllerTexts, ThresholdAsScanfReadsIt) {
    struct Case {
        const char* text;
        bool number;
        uint8_t value;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 7x" is 7. The number is then cut to eight bits: -1 becomes 255 and 300 becomes 300 - 256 =
    // 44. Text without a number is refused.
    for (const Case& c : {Case{"70", true, 70}, Case{" 7x", true, 7}, Case{"-1", true, 255}, Case{"300", true, 44},
                          Case{"", false, 0}, Case{"ab", false, 0}}) {
        uint8_t v = 99;
        EXPECT_EQ(ParseThreshold(QString::fromUtf8(c.text), v), c.number) << c.text;
        // After a refusal the value is not checked, so callers have to go by the result.
        if (c.number) { EXPECT_EQ(v, c.value) << c.text; }
    }
}

// Typed switching times are read as clock times: the time typed or refused,
// never midnight for a time beyond the day or 1:02 for "12".
TEST(SwitchingTimes, TextsToMinutesAndBack) {
    struct Case {
        const char* text;
        int minutes;   // -1: refused
    };
    // A time needs a colon and two minute digits, and must lie between 0:00 and 23:59; the hour
    // may have one digit. "6:30" gives 6 * 60 + 30 = 390, while "630", "12:5" and "6:60" are
    // refused.
    for (const Case& c : {Case{"6:30", 390}, Case{"630", -1}, Case{"06:30", 390}, Case{"12", -1}, Case{"25:00", -1},
                          Case{"24:00", -1}, Case{"23:59", 1439}, Case{"1299", -1}, Case{"", -1}, Case{"-1:00", -1},
                          Case{"7", -1}, Case{"12:5", -1}, Case{"6:60", -1}, Case{"25:99", -1}}) {
        const Typed<ClockTime> t = ReadClockTime(QString::fromUtf8(c.text));
        EXPECT_EQ(t ? (*t).MinutesOfDay() : -1, c.minutes) << c.text;
    }
    // Every time of the day as the dialog shows it reads back as that time.
    for (int m = 0; m < 1440; ++m) {
        const Typed<ClockTime> t = ReadClockTime(SwitchingTimeText(m));
        // ASSERT instead of EXPECT: the next line dereferences t, which must not happen for a
        // refused time.
        ASSERT_TRUE(t) << m;
        EXPECT_EQ((*t).MinutesOfDay(), m);
    }
    EXPECT_EQ(SwitchingTimeText(390), QStringLiteral("6:30"));
    EXPECT_EQ(SwitchingTimeText(0), QStringLiteral("0:00"));
    // 1085 = 18 * 60 + 5. Minutes are padded to two digits, hours are not.
    EXPECT_EQ(SwitchingTimeText(1085), QStringLiteral("18:05"));
}

TEST_F(ControllerSettings, UsedTimesSortAroundUnusedRows) {
    // A row holds the address at offset 0, one more byte at 1 and the minutes of the day as 16
    // bits at 2. Address 0 marks the row as unused.
    auto set = [&](int row, uint8_t address, int minutes) {
        block.SetU8(F::SwitchingTime(2, row), address);
        block.SetU8(F::SwitchingTime(2, row) + 1, 1);
        block.SetU16(F::SwitchingTime(2, row) + 2, uint16_t(minutes));
    };
    set(0, 1, 18 * 60);
    set(2, 1, 6 * 60);
    // Rows 0 (18:00) and 2 (6:00) trade places, while the empty row 1 stays where it is: the sort
    // moves times among used rows and does not close gaps.
    OrderPartition(block, 2);
    EXPECT_EQ(block.U16(F::SwitchingTime(2, 0) + 2), 6 * 60);
    EXPECT_EQ(block.U8(F::SwitchingTime(2, 1)), 0);
    EXPECT_EQ(block.U16(F::SwitchingTime(2, 2) + 2), 18 * 60);

    EXPECT_FALSE(NoPartitionInUse(block));
    // The other partitions are empty since the fixture cleared the block, so wiping the rows of
    // partition 2 is enough to turn the answer.
    block.Fill(F::SwitchingTime(2, 0), 24, 0);
    EXPECT_TRUE(NoPartitionInUse(block));
}

TEST(CardClock, TextsAndTestLine) {
    // The card's clock bytes are binary-coded decimal, so 0x07 and 0x45 read as 07:45. A nonzero
    // first argument gives question marks whatever the bytes hold.
    const uint8_t time[2] = {0x07, 0x45};
    EXPECT_EQ(CardClockText(0, time), QStringLiteral("07:45"));
    EXPECT_EQ(CardClockText(1, time), QStringLiteral("? : ?"));
    // A one-digit day is padded with a blank, not a zero.
    EXPECT_EQ(CardDateText(kMjd2000), QStringLiteral(" 1.01.2000"));
    EXPECT_EQ(TimeTestLine(QDateTime(QDate(2026, 3, 4), QTime(9, 5)), QStringLiteral("09:06")),
              QByteArray("PC: 09:05 04.03.2026 -> Karte: 09:06\r\n"));
}

TEST(Dialling, StepsAnswersAndNumbers) {
    // The same progress values and the same number of commands per step appear in
    // DialsIdentifiesAndCarriesTheBus, where the dialog runs these steps.
    EXPECT_EQ(SetUpStep(DialInitEcho).progress, 15);
    EXPECT_EQ(SetUpStep(DialInitEcho).commands, (std::vector<int>{7, 3}));
    EXPECT_EQ(SetUpStep(DialInitDtr).commands, (std::vector<int>{2}));
    EXPECT_EQ(SetUpStep(DialInitResults).progress, 45);

    struct Case {
        const char* answer;
        DialOutcome outcome;
    };
    // CONNECT counts in either case and may be followed by a speed, but not when seven other
    // characters stand before it. Busy is recognised in small letters alone; "BUSY" is an ordinary
    // failure.
    for (const Case& c : {Case{"CONNECT 9600", DialOutcome::Connected}, Case{"connect", DialOutcome::Connected},
                          Case{"busy", DialOutcome::Busy}, Case{"BUSY", DialOutcome::Failed},
                          Case{"NO CARRIER", DialOutcome::Failed}, Case{"1234567CONNECT", DialOutcome::Failed}}) {
        EXPECT_EQ(JudgeDialAnswer(c.answer), c.outcome) << c.answer;
    }

    EXPECT_TRUE(PhoneNumberAccepted("123456789012345"));
    EXPECT_FALSE(PhoneNumberAccepted("1234567890123456"));
    EXPECT_TRUE(PhoneNumberAccepted("0,W*31#"));
    // A semicolon or a line break would let further text reach the modem as a command of its own,
    // so such numbers are refused although they are short enough.
    EXPECT_FALSE(PhoneNumberAccepted("0815;ath"));
    EXPECT_FALSE(PhoneNumberAccepted("0815\r\nat"));
}

// --- Candidate cards ---------------------------------------------------------------------

class Candidates : public ::testing::Test {
protected:
    // The candidate lists are built from global state, so each test starts from an empty project
    // with the built-in raster. The bus addresses 1 and 7 differ from the unit indices 0 and 1,
    // which shows up any mix of the two.
    Candidates() {
        ResetProject();
        LoadBuiltInChannelRaster();
        g_project.SetI32(ProjectBlock::kUnitCount, 2);
        g_project.SetBusAddress(0, 1);
        g_project.SetBusAddress(1, 7);
        g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceEightSlot);
        g_units[1].header.SetU8(UnitHeader::kDeviceType, kDeviceEightSlot);
    }
    // Resets the raster too, because SecondLabelsNamesAndReferences writes into the global channel
    // table.
    ~Candidates() override {
        ResetProject();
        LoadBuiltInChannelRaster();
    }

    static std::string Row(int row, int which) {
        const TvChannelRow& r = g_tvChannelTable[size_t(row)];
        // A label may fill its six characters without a terminator, hence the bounded length.
        return std::string(which == 0 ? r.label : r.label2, strnlen(which == 0 ? r.label : r.label2, 6));
    }
    // Writes straight into the global card record and returns it, so that a test can add fields
    // such as the service names.
    static CardRecord& Plan(int unit, int slot, int type, const std::string& channel, const char* name,
                            const std::string& channelB = "", const char* nameB = "") {
        CardRecord& c = Card(unit, slot);
        c.SetU8(CardRecord::kCardType, uint8_t(type));
        c.SetAnsi(CardRecord::kOutputChannel, channel);
        c.SetAnsi(CardRecord::kName, name);
        c.SetAnsi(CardRecord::kOutputChannelB, channelB);
        c.SetAnsi(CardRecord::kNameB, nameB);
        return c;
    }
    // Puts text, address and slot byte into one string. The slot byte is the slot index plus 1,
    // with 128 added for channel B: slot 2 gives 3 for channel A and 131 for channel B.
    static std::vector<std::string> Texts(const std::vector<SwitchingCandidate>& list) {
        std::vector<std::string> out;
        for (const SwitchingCandidate& c : list)
            out.push_back(CandidateText(c).toStdString() + " @" + std::to_string(c.address) + "/" +
                          std::to_string(c.slotByte));
        return out;
    }
};

TEST_F(Candidates, OnlySharedChannelsSwitch) {
    const std::string k5 = Row(5, 0), k6 = Row(6, 0), k7 = Row(7, 0);
    Plan(0, 0, 76, k5, "Eins");
    Plan(1, 2, 77, k5, "Zwei");
    Plan(0, 1, 76, k6, "Allein");                      // a channel of one card offers nothing
    Plan(0, 2, 80, k7, "A-Seite", k7, "B-Seite");      // both channels of one card share K 7
    Plan(0, 3, 99, k7, "Kein Kandidat");               // a type that does not switch
    Plan(0, 4, 76, k5, "");                            // no name: not offered
    const CandidateLists lists = BuildCandidateLists();
    // Candidates are grouped by channel: "Zwei" on the second unit comes before the K 7 entries of
    // the first.
    EXPECT_EQ(Texts(lists.switching),
              (std::vector<std::string>{k5 + " - Eins @1/1", k5 + " - Zwei @7/3", k7 + " - A-Seite @1/3",
                                        k7 + " - B-Seite @1/131"}));
    // Type 80 gives the time on channel B only.
    EXPECT_EQ(Texts(lists.reference), (std::vector<std::string>{k7 + " - B-Seite @1/131"}));
}

TEST_F(Candidates, SecondLabelsNamesAndReferences) {
    // A raster whose row 10 has a second label of its own.
    std::strcpy(g_tvChannelTable[10].label2, "Z10");
    const std::string first = Row(10, 0), second = Row(10, 1);
    Plan(0, 0, 122, second, "Zweites Label A", second, "Zweites Label B");   // both without bit 7
    // Shares its channel with the card above and is still left out: type 76 is not matched by the
    // second label.
    Plan(0, 1, 76, second, "Nicht für 76");
    CardRecord& dvb = Plan(0, 5, 209, first, "Kartenname", first, "Name B");
    // For type 209 the service names replace the card names, so "Kartenname" and "Name B" must not
    // appear in the lists.
    dvb.SetAnsi(CardRecord::kServiceName, "Dienst A");
    dvb.SetAnsi(CardRecord::kServiceNameB, "Dienst B");
    const CandidateLists lists = BuildCandidateLists();
    EXPECT_EQ(Texts(lists.switching),
              (std::vector<std::string>{second + " - Zweites Label A @1/1", second + " - Zweites Label B @1/1",
                                        first + " - Dienst A @1/6", first + " - Dienst B @1/134"}));
    // Type 209 gives the time on channel A, where type 80 gives it on channel B; type 122 gives
    // none.
    EXPECT_EQ(Texts(lists.reference), (std::vector<std::string>{first + " - Dienst A @1/6"}));
}

TEST_F(Candidates, ListsStopAt130) {
    const std::string k5 = Row(5, 0);
    g_project.SetI32(ProjectBlock::kUnitCount, 20);
    for (int u = 0; u < 20; ++u) {
        g_units[u].header.SetU8(UnitHeader::kDeviceType, kDeviceEightSlot);
        g_project.SetBusAddress(u, uint8_t(u + 1));
        // 20 units with 8 cards each make 160 cards on one channel, all of a type that belongs in
        // both lists, so each list has to be cut.
        for (int s = 0; s < 8; ++s) Plan(u, s, 107, k5, "Referenz");
    }
    const CandidateLists lists = BuildCandidateLists();
    EXPECT_EQ(lists.switching.size(), size_t(kMaxCandidates));
    EXPECT_EQ(lists.reference.size(), size_t(kMaxCandidates));
    // 0x83 is bit 7 for channel B plus slot 3. With true as the last argument the channel is left
    // out.
    EXPECT_EQ(SlotInfoText(7, 0x83, false), QStringLiteral("007 - 3. Karte - Kanal B"));
    EXPECT_EQ(SlotInfoText(12, 0x02, true), QStringLiteral("012 - 2. Karte"));
    // The slot in bits 0-3, each alone and all four; channel B by bit 7 alone.
    EXPECT_EQ(SlotInfoText(1, 0x01, false), QStringLiteral("001 - 1. Karte - Kanal A"));
    EXPECT_EQ(SlotInfoText(1, 0x84, false), QStringLiteral("001 - 4. Karte - Kanal B"));
    EXPECT_EQ(SlotInfoText(1, 0x08, false), QStringLiteral("001 - 8. Karte - Kanal A"));
    // Bits 4-6 are ignored: 0x7F keeps 15 from its low four bits and, without bit 7, stays channel
    // A.
    EXPECT_EQ(SlotInfoText(1, 0x7F, false), QStringLiteral("001 - 15. Karte - Kanal A"));
    EXPECT_EQ(SlotInfoText(255, 0xF0, true), QStringLiteral("255 - 0. Karte"));
}

}  // namespace
