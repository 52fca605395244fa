// The readers of typed symbol rates: the rate typed, or a refusal with its range.
#include <gtest/gtest.h>

#include "model/TypedSymbolRate.h"

namespace {

constexpr uint32_t kRefused = 0xFFFFFFFF;

uint32_t Value(const Typed<uint32_t>& t) { return t ? *t : kRefused; }

TEST(TypedSymbolRate, InputRateIsTheRateTypedInKsps) {
    struct Case {
        const char* text;
        bool fifth;
        uint32_t kSps;
    };
    const Case cases[] = {
        {"0,5", false, kRefused},     // below 1 MS/s
        {"100", false, kRefused},     // above 99 MS/s
        {"6950", false, kRefused},
        {"033", false, 33000},        // a leading zero is no digit
        {"6,9", false, 6900},
        {"27,5", false, 27500},
        {"99", false, 99000},
        {"99,99", false, 99990},
        {"1", false, 1000},
        {"0,99", false, kRefused},
        {"00,00", false, kRefused},   // below the range: only the program's own "00,00" is kept
        {"0", true, kRefused},
        {"27,505", false, 27500},     // the word keeps two decimals
        {"27,505", true, 27505},
        {"99,999", true, 99999},
        {"0,999", true, kRefused},
        {"100", true, kRefused},
        {"6.9", false, kRefused},     // the field takes a comma only
        {"", false, kRefused},
        {",", false, kRefused},
        {"6,9,1", false, kRefused},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(ReadInputSymbolRate(QString::fromLatin1(c.text), c.fifth)), c.kSps) << c.text << c.fifth;
    EXPECT_EQ(ReadInputSymbolRate(QStringLiteral("100"), false).range, QStringLiteral("Gültige Eingaben: 1,00 bis 99,99 MS/s"));
    EXPECT_EQ(ReadInputSymbolRate(QStringLiteral("100"), true).range, QStringLiteral("Gültige Eingaben: 1,000 bis 99,999 MS/s"));
    // The fields take as many characters as the reader reads.
    EXPECT_EQ(InputSymbolRateChars(false), 5);
    EXPECT_EQ(InputSymbolRateChars(true), 6);
}

// A SAT input that a configuration table carries takes what the table's
// 16 bits of kS/s keep.
TEST(TypedSymbolRate, TableInputRateStopsWhereTheTableDoes) {
    struct Case {
        const char* text;
        uint32_t kSps;
    };
    const Case cases[] = {
        {"65,53", 65530}, {"65,539", 65530},   // the third decimal is dropped, as the word keeps two
        {"65,54", kRefused}, {"99,99", kRefused}, {"66", kRefused},
        {"1", 1000},      {"0,99", kRefused},  {"00,00", kRefused}, {"27,5", 27500}, {"", kRefused},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(ReadTableInputSymbolRate(QString::fromLatin1(c.text))), c.kSps) << c.text;
    EXPECT_EQ(ReadTableInputSymbolRate(QStringLiteral("99,99")).range, QStringLiteral("Gültige Eingaben: 1,00 bis 65,53 MS/s"));
    EXPECT_EQ(ReadTableInputSymbolRate(QStringLiteral("0,5")).range, QStringLiteral("Gültige Eingaben: 1,00 bis 65,53 MS/s"));
}

TEST(TypedSymbolRate, CableRateIsWholeKsps) {
    struct Case {
        const char* text;
        uint32_t kSps;
    };
    const Case cases[] = {{"6900", 6900}, {"69", 69}, {"0690", 690}, {"9999", 9999}, {"10000", kRefused},
                          {"", kRefused}, {"6,9", kRefused}};
    for (const Case& c : cases) EXPECT_EQ(Value(ReadCableSymbolRate(QString::fromLatin1(c.text))), c.kSps) << c.text;
    EXPECT_EQ(ReadCableSymbolRate(QString()).range, QStringLiteral("Gültige Eingaben: 0 bis 9999 kS/s"));
    // Where 0 means "not set" to the card, the range starts at 1.
    for (const Case& c : {Case{"0", kRefused}, Case{"0000", kRefused}, Case{"1", 1}, Case{"9999", 9999}, Case{"", kRefused}})
        EXPECT_EQ(Value(ReadCableSymbolRate(QString::fromLatin1(c.text), true)), c.kSps) << c.text;
    EXPECT_EQ(ReadCableSymbolRate(QStringLiteral("0"), true).range, QStringLiteral("Gültige Eingaben: 1 bis 9999 kS/s"));
}

TEST(TypedSymbolRate, OutputRateIsTheRateTypedOrRefused) {
    struct Case {
        const char* text;
        bool checked;   // the output has a name
        uint32_t kSps;
    };
    const Case cases[] = {
        {"6,875", true, 6875}, {"6,9", true, 6900},      {"7", true, 7000},         {"1,000", true, 1000},
        {"7,500", true, 7500}, {"06,900", true, 6900},   {"10", true, kRefused},    {"99999", true, kRefused},
        {"0,999", true, kRefused}, {"7,501", true, kRefused}, {"", true, kRefused}, {"1", false, 1000},
        {"9,999", false, 9999}, {"10", false, kRefused},
        // Below 1,000 the word means "not set" and would come back as 6,900.
        {"0,999", false, kRefused}, {"0", false, kRefused}, {"0,05", false, kRefused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value(ReadOutputSymbolRate(QString::fromLatin1(c.text), c.checked)), c.kSps) << c.text << c.checked;
    EXPECT_EQ(ReadOutputSymbolRate(QStringLiteral("10"), true).range, QStringLiteral("Gültige Eingaben: 1,000 bis 7,500 MS/s"));
    for (const char* text : {"10", "0"})
        EXPECT_EQ(ReadOutputSymbolRate(QString::fromLatin1(text), false).range, QStringLiteral("Gültige Eingaben: 1,000 bis 9,999 MS/s"));
}

}  // namespace
