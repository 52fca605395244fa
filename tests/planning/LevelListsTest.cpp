// The entry lists of the level dialogs, the byte of each list index by row
// kind, and the HF-offset texts.
#include "planning/LevelLists.h"

#include <gtest/gtest.h>

#include "model/TypedHfOffset.h"

namespace {

// Checks the conversions behind the level dialogs without opening one: entry texts by index, the
// byte that belongs to an index and back, and HF offsets between text and hundredths of a
// kilohertz. The functions are called directly, with no card and no shared state, so the cases are
// independent and can be reordered or extended freely. Index and byte must agree in both
// directions, since a dialog picks its entry from the stored byte and stores the byte of the entry
// chosen.
TEST(LevelListsTest, ListsHaveTheirLengthsAndTexts) {
    struct Case {
        const char* name;
        QStringList list;
        int count;
        const char* first;
        const char* last;
    };
    // A count is the range divided by the step, plus one for the first entry: +4.5 to -30.0 dB in
    // half steps is 34.5 / 0.5 + 1 = 70.
    const Case cases[] = {
        {"half-dB default", LevelEntryTexts(0.0, -15.5, 0.5), 32, "0.0 dB", "-15.5 dB"},
        {"half-dB from +5", LevelEntryTexts(5.0, -15.5, 0.5), 42, "+5.0 dB", "-15.5 dB"},
        {"down to -25", LevelEntryTexts(0.0, -25.0, 0.5), 51, "0.0 dB", "-25.0 dB"},
        {"down to -30", LevelEntryTexts(0.0, -30.0, 0.5), 61, "0.0 dB", "-30.0 dB"},
        {"tenth-dB", LevelEntryTexts(0.0, -15.5, 0.1), 156, "0.0 dB", "-15.5 dB"},
        {"tilt", TiltEntryTexts(), 41, "-2.0 dB", "+2.0 dB"},
        {"IF", IfEntryTexts(), 21, "0.0 dB", "-10.0 dB"},
        {"T", TEntryTexts(), 129, "-64", "+64"},
        {"Tentrix", TentrixEntryTexts(), 70, "+4.5 dB", "-30.0 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops at a wrong length, because first and last must not be called on an empty list.
        ASSERT_EQ(c.list.size(), c.count);
        EXPECT_EQ(c.list.first(), QString::fromLatin1(c.first));
        EXPECT_EQ(c.list.last(), QString::fromLatin1(c.last));
    }
    const QStringList plus = LevelEntryTexts(5.0, -15.5, 0.5);
    EXPECT_EQ(plus[10], QStringLiteral("0.0 dB"));
    EXPECT_EQ(plus[11], QStringLiteral("-0.5 dB"));
    EXPECT_EQ(LevelEntryTexts(0.0, -15.5, 0.1)[1], QStringLiteral("-0.1 dB"));
    const QStringList tilt = TiltEntryTexts();
    // The entries around zero are checked for their sign: 0.0 dB carries none, while the T row
    // writes its zero as "+00".
    EXPECT_EQ(tilt[19], QStringLiteral("-0.1 dB"));
    EXPECT_EQ(tilt[20], QStringLiteral("0.0 dB"));
    EXPECT_EQ(tilt[21], QStringLiteral("+0.1 dB"));
    EXPECT_EQ(IfEntryTexts()[1], QStringLiteral("-0.5 dB"));
    EXPECT_EQ(TEntryTexts()[64], QStringLiteral("+00"));
    EXPECT_EQ(TEntryTexts()[69], QStringLiteral("+05"));
    EXPECT_EQ(TentrixEntryTexts()[9], QStringLiteral("0.0 dB"));
}

TEST(LevelListsTest, IndexesAndBytesConvertByRowKind) {
    struct Case {
        LevelRow row;
        double levelMax;
        int index;
        int byte;
    };
    // Bytes above zero level wrap below 0x100. With a list from +5.0 dB, index 0 is -10, 0xF6,
    // index 10 is 0 and index 41 is 31. FiveTenths stores five per entry, so index 50 is 250; Tilt
    // is index minus 20 and Tentrix index minus 9.
    const Case both[] = {
        {LevelRow::HalfDb, 0.0, 0, 0},        {LevelRow::HalfDb, 0.0, 31, 31},
        {LevelRow::HalfDb, 5.0, 0, 0xF6},     {LevelRow::HalfDb, 5.0, 10, 0},
        {LevelRow::HalfDb, 5.0, 41, 31},      {LevelRow::TenthDb, 0.0, 155, 155},
        {LevelRow::FiveTenths, 0.0, 50, 250}, {LevelRow::Tilt, 0.0, 0, 0xEC},
        {LevelRow::Tilt, 0.0, 20, 0},         {LevelRow::Tilt, 0.0, 40, 20},
        {LevelRow::If, 0.0, 20, 20},          {LevelRow::T, 0.0, 64, 64},
        {LevelRow::Tentrix, 0.0, 0, 0xF7},    {LevelRow::Tentrix, 0.0, 69, 60},
    };
    for (const Case& c : both) {
        SCOPED_TRACE(testing::Message() << int(c.row) << " index " << c.index);
        EXPECT_EQ(LevelByteOfIndex(c.row, c.index, c.levelMax), std::optional<uint8_t>(uint8_t(c.byte)));
        EXPECT_EQ(LevelIndexOfByte(c.row, uint8_t(c.byte), c.levelMax), c.index);
    }
    // Bytes between the 0.5 dB entries of a 5 x i row show the entry below.
    EXPECT_EQ(LevelIndexOfByte(LevelRow::FiveTenths, 253), 50);
    // +5.0 dB stored while the list starts at 0.0 dB lies outside it.
    EXPECT_GE(LevelIndexOfByte(LevelRow::HalfDb, 0xF6, 0.0), 32);
    // A list without a selection stores nothing.
    for (LevelRow row : {LevelRow::HalfDb, LevelRow::Tilt, LevelRow::Tentrix, LevelRow::T})
        EXPECT_EQ(LevelByteOfIndex(row, -1, 5.0), std::nullopt);
}

TEST(LevelListsTest, HfOffsetsAreDecimalKilohertz) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Digits beyond the second decimal are cut off, not rounded, toward zero on both sides:
    // "1,234" gives 123 and "-1,239" gives -123. Either side of the comma may be empty, but not
    // both. Spaces around the number are accepted, inside it they are not, and neither is a
    // decimal point or a plus sign.
    const Case cases[] = {
        {"120,00", 12000}, {"120,01", 12001}, {"12,5", 1250}, {"12,05", 1205}, {"-0,5", -50}, {"-0,50", -50},
        {"7", 700},        {" -60,00 ", -6000}, {"0", 0},     {"", std::nullopt}, {"-", std::nullopt},
        {"12,", 1200}, {"1,234", 123}, {"-1,239", -123}, {"0,005", 0}, {"1.5", std::nullopt}, {"+5", std::nullopt},
        {"--1", std::nullopt}, {"1a", std::nullopt}, {",5", 50}, {"-,5", -50}, {"5,", 500}, {"-5,", -500},
        {",", std::nullopt}, {"-,", std::nullopt}, {"- 5", std::nullopt}, {"1,2,3", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHfOffset(QString::fromLatin1(c.text)), c.value) << c.text;

    // -50 must keep its minus although its whole part is zero, and 7 needs the padding zero to
    // read "0,07" and not "0,7".
    for (auto [v, text] : {std::pair{-50, "-0,50"}, {1205, "12,05"}, {0, "0,00"}, {-12000, "-120,00"}, {7, "0,07"}})
        EXPECT_EQ(HfOffsetText(v), QString::fromLatin1(text)) << v;
}

TEST(LevelListsTest, HfOffsetChecksBoundsAndSpan) {
    struct Case {
        const char* text;
        std::optional<int> channelA;
        HfOffsetCheck result;
    };
    // The bounds are tested on the cut value: "-120,009" becomes -12000 and passes, "120,019"
    // becomes 12001 and fails. They also come before the span: "120,01" against -6000 breaks both
    // rules and is reported as Invalid.
    const Case cases[] = {
        {"120,00", std::nullopt, HfOffsetCheck::Accepted}, {"120,01", std::nullopt, HfOffsetCheck::Invalid},
        {"-120,00", std::nullopt, HfOffsetCheck::Accepted}, {"-120,01", std::nullopt, HfOffsetCheck::Invalid},
        {"x", std::nullopt, HfOffsetCheck::Invalid},        {"60,00", -6000, HfOffsetCheck::Accepted},
        {"60,01", -6000, HfOffsetCheck::BadSpan},           {"-120,00", 12000, HfOffsetCheck::Accepted},
        {"120,01", -6000, HfOffsetCheck::Invalid},          {"-120,009", std::nullopt, HfOffsetCheck::Accepted},
        {"120,019", std::nullopt, HfOffsetCheck::Invalid},  {",5", std::nullopt, HfOffsetCheck::Accepted},
        {"120,", std::nullopt, HfOffsetCheck::Accepted},    {"-,01", std::nullopt, HfOffsetCheck::Accepted},
    };
    for (const Case& c : cases) {
        // A marker that no case parses to; a refused text must leave the caller's value as it was.
        int value = 777;
        const int a = c.channelA.value_or(0);
        // A null pointer means there is no channel A to compare with, so the span is not tested;
        // that differs from a channel A of 0.
        EXPECT_EQ(CheckHfOffsetText(QString::fromLatin1(c.text), c.channelA ? &a : nullptr, &value), c.result) << c.text;
        if (c.result != HfOffsetCheck::Accepted) {
            EXPECT_EQ(value, 777) << c.text;
        }
    }
}

}  // namespace
