// Frequency texts and the 8-bit text conversions at the edge of the windows.
#include <gtest/gtest.h>

#include "model/StoreRecords.h"
#include "model/ValueText.h"

namespace {

// FM words up to 0x0800 get 100 MHz added, the counterpart of leaving out the hundred when the
// word is made: 0x0474 is 4,74 and shows as 104,74. TV words are plain tenths.
TEST(ValueText, FormatBcdFrequency) {
    struct Case {
        uint16_t digits;
        bool fm;
        const char* text;
    };
    const Case cases[] = {
        {0x0482, false, "048,2"},   // leading zeros stay
        {0x8552, false, "855,2"},
        {0x8750, true, "87,50"},
        {0x0801, true, "08,01"},    // above 800: the value as it stands
        {0x0800, true, "108,00"},   // from 800 down: 100 MHz more
        {0x0474, true, "104,74"},
        {0x0000, true, "100,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatBcdFrequency(BcdWord{c.digits}, c.fm), QString::fromLatin1(c.text)) << c.text;
}

TEST(ValueText, FormatsTheCardRecordsByteOrder) {
    CardRecord c{};
    // The record stores the low byte first, so the bytes 82 04 have to come back as the word
    // 0x0482.
    c.b[CardRecord::kOutputFrequency] = 0x82;       // d3 d4 first
    c.b[CardRecord::kOutputFrequency + 1] = 0x04;   // d1 d2
    EXPECT_EQ(FormatBcdFrequency(c.Bcd(CardRecord::kOutputFrequency), false), "048,2");
}

TEST(ValueText, WideToAnsiIsWindows1252) {
    EXPECT_EQ(WideToAnsi(QString::fromUtf8("Tonträger")), QByteArray("Tontr\xE4ger"));
    // The literal is split after \xDF because the hex escape would otherwise take the following
    // "e" as another digit.
    EXPECT_EQ(WideToAnsi(QString::fromUtf8("Schließen €")), QByteArray("Schlie\xDF" "en \x80"));
    EXPECT_EQ(WideToAnsi(QString::fromUtf8("Ж")), QByteArray("?"));
    // Longer text is cut to 259 bytes, and exactly 259 still fits.
    EXPECT_EQ(WideToAnsi(QString(300, QChar('a'))).size(), 259);
    EXPECT_EQ(WideToAnsi(QString(259, QChar('a'))).size(), 259);
}

TEST(ValueText, AnsiToWideStopsAtTheNul) {
    EXPECT_EQ(AnsiToWide(std::string_view("Tontr\xE4ger")), QString::fromUtf8("Tonträger"));
    // The explicit length 5 puts the NUL inside the view. Built from the pointer alone, the view
    // would end there and the test would prove nothing.
    EXPECT_EQ(AnsiToWide(std::string_view("ab\0cd", 5)), "ab");
    EXPECT_EQ(AnsiToWide(QByteArray("\x80 5")), QString::fromUtf8("€ 5"));
    EXPECT_EQ(AnsiToWide(WideToAnsi(QString::fromUtf8("Größe ÄÖÜ"))), QString::fromUtf8("Größe ÄÖÜ"));
}

}  // namespace
