// The frequency readers: each text a field admits is read as the number typed,
// in its kind's unit, or refused with the kind's range.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

#include "model/TypedFrequency.h"

namespace {

// Shared by the readers that give a 16-bit value. The number is in the reader's own unit, so 8552
// may stand for 855,2 MHz and 950 for 950 MHz.
struct Case {
    const char* text;
    std::optional<uint16_t> value;   // none: refused
};

// Runs one reader over its cases. A result carries either a value or a range text, never both: an
// accepted text must leave the range empty, and a refused one must name the range the user can
// type. The range goes through fromUtf8 because of its umlaut.
void ExpectReads(Typed<uint16_t> (*read)(const QString&), std::initializer_list<Case> cases, const char* range) {
    for (const Case& c : cases) {
        const Typed<uint16_t> r = read(QString::fromLatin1(c.text));
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.range, c.value ? QString() : QString::fromUtf8(range)) << c.text;
    }
}

// The second decimal is cut, not rounded, so 855,25 gives 8552. The limit applies to the scaled
// number: 1200,55 would be 12005, above 9999, and is refused instead of being shortened to four
// digits.
TEST(TypedFrequency, TvFrequencyInTenthsKeepsTheTenth) {
    ExpectReads(ReadTvFrequency,
                {{"855,25", 8552},
                 {"855.2", 8552},
                 {"0855", 8550},   // a leading zero is no digit
                 {"48,2", 482},
                 {"5", 50},
                 {"000,0", 0},     // the raster's "frei"
                 {"999,9", 9999},
                 {"855,20", 8552},
                 {"1200,55", std::nullopt},
                 {"2000,5", std::nullopt},
                 {"9999,5", std::nullopt},
                 {"1000", std::nullopt},
                 {"", std::nullopt},
                 {",", std::nullopt},
                 {"8,5,5", std::nullopt}},
                "Gültige Eingaben: 0,0 bis 999,9 MHz");
}

// Both band edges are included: 8750 and 10800 pass, while 87,49 and 108,01 miss by one step.
// "10,5" is read as 10,50 MHz and refused, not stretched to 105.
TEST(TypedFrequency, FmFrequencyInHundredthsWithinTheBand) {
    ExpectReads(ReadFmFrequency,
                {{"87,5", 8750},
                 {"87,50", 8750},
                 {"087,5", 8750},   // not 108,75
                 {"0088", 8800},    // not 100,88
                 {"99,6", 9960},
                 {"104,5", 10450},
                 {"104.50", 10450},
                 {"108,00", 10800},
                 {"104,500", 10450},   // direct entry's extra zero
                 {"110,5", std::nullopt},
                 {"108,01", std::nullopt},
                 {"87,49", std::nullopt},
                 {"200", std::nullopt},
                 {"10,5", std::nullopt},
                 {"", std::nullopt}},
                "Gültige Eingaben: 87,50 bis 108,00 MHz");
}

// This unit has no decimals, so a comma is refused even where the number before it would fit.
// Leading zeros do not change the value: "0950" is 950.
TEST(TypedFrequency, InputFrequencyInWholeMegahertz) {
    ExpectReads(ReadInputFrequency,
                {{"950", 950},
                 {"0950", 950},
                 {"9", 9},   // not 900
                 {"1550", 1550},
                 {"9999", 9999},
                 {"0000", 0},
                 {"99999", std::nullopt},
                 {"12345", std::nullopt},
                 {"10000", std::nullopt},
                 {"12,5", std::nullopt},
                 {"", std::nullopt}},
                "Gültige Eingaben: 0 bis 9999 MHz");
}

// Same unit and limit as the TV field: whole megahertz are multiplied by ten, so "0474" gives
// 4740, and 48,25 is cut to 482.
TEST(TypedFrequency, DecimalInputFrequencyInTenths) {
    ExpectReads(ReadDecimalInputFrequency,
                {{"123,4", 1234},
                 {"48,25", 482},
                 {"123", 1230},
                 {"0474", 4740},
                 {"999,9", 9999},
                 {"9999,5", std::nullopt},
                 {"1200,5", std::nullopt},
                 {"", std::nullopt}},
                "Gültige Eingaben: 0,0 bis 999,9 MHz");
}

// The word has four BCD digits in hundredths, which is one too few from 100 MHz on. There the
// hundred is left out: 10450 less 10000 is 450, stored as 0x0450. This stays unambiguous because
// the band starts at 87,50 and ends at 108,00, so words up to 0x0800 can only mean 100 MHz more.
TEST(TypedFrequency, FmWordKeepsHundredMegahertzAndAboveLessHundred) {
    EXPECT_EQ(FmFrequencyWord(8750).value, 0x8750);
    EXPECT_EQ(FmFrequencyWord(9999).value, 0x9999);
    EXPECT_EQ(FmFrequencyWord(10000).value, 0x0000);
    EXPECT_EQ(FmFrequencyWord(10450).value, 0x0450);
    EXPECT_EQ(FmFrequencyWord(10800).value, 0x0800);
}

// Counted in thousandths of a megahertz, so 6,5 gives 6500. Both limits are inclusive, and 4,999
// lies one step below the lower one.
TEST(TypedFrequency, SoundCarrierKeepsOneWholeDigitAndThreeDecimals) {
    ExpectReads(ReadSoundCarrier,
                {{"6,5", 6500},
                 {"5", 5000},
                 {"05,5", 5500},    // a leading zero is no digit
                 {"9,999", 9999},
                 {"7,2505", 7250},  // a fourth decimal is dropped
                 {"4,999", std::nullopt},
                 {"10", std::nullopt},   // its word would read back 1,000
                 {"10,5", std::nullopt},
                 {"", std::nullopt}},
                "Gültige Eingaben: 5,000 bis 9,999 MHz");
}

// One megahertz is 2000000 steps of half a hertz, so 8,2 gives 16400000. At seven decimals a step
// is five units of the last place, hence 5,7421875 is 57421875 / 5 = 11484375, while 51234567 is
// not divisible by five and is refused. The result must lie between 1 and 0xFFFFFF, the 24 bits of
// the field.
TEST(TypedFrequency, SoundSpacingInHalfHertzKeepsSevenDecimalsInSteps) {
    const struct {
        const char* text;
        std::optional<uint32_t> halfHz;   // none: refused
    } cases[] = {
        {"8,2", 16400000},        // not 16399999 from a double
        {"5,7421875", 11484375},  {"5.5", 11000000}, {"05,5", 11000000}, {"0,0000005", 1},
        {"8,3886075", 0xFFFFFF},  {" 6,5 ", 13000000},
        {"8,388608", std::nullopt},    // one step past the field
        {"8,3886080", std::nullopt},   {"0", std::nullopt},          {"0,0000000", std::nullopt},
        {"5,1234567", std::nullopt},   // between two steps
        // decimals past the seventh are dropped, as in every decimal field
        {"5,50000005", 11000000},      {"5,50000000", 11000000},     {"8,38860759", 0xFFFFFF},
        {"0,00000059", 1},
        {"0,00000004", std::nullopt},  // nothing left after the cut
        {"5,12345675", std::nullopt},  // still between two steps after the cut
        {"999999999999", std::nullopt}, {"", std::nullopt},          {"-1", std::nullopt},
        {"nan", std::nullopt},         {"1e3", std::nullopt},        {"5,5,5", std::nullopt},
    };
    for (const auto& c : cases) {
        const Typed<uint32_t> r = ReadSoundSpacing(QString::fromLatin1(c.text));
        EXPECT_EQ(r.value, c.halfHz) << c.text;
        // As in ExpectReads, only a refusal carries a range. This one also names the step, since a
        // number inside the limits can be refused for falling between two steps.
        EXPECT_EQ(r.range, c.halfHz ? QString()
                                    : QStringLiteral("Gültige Eingaben: 0,0000005 bis 8,3886075 MHz in Schritten von 0,0000005 MHz"))
            << c.text;
    }
}

}  // namespace
