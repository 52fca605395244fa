// The digit readers every typed-number reader builds on.
#include <gtest/gtest.h>

#include "model/TypedNumber.h"

namespace {

// The limit is compared with the scaled number: with one decimal, "1000" becomes 10000 and exceeds
// 9999. A missing whole part counts as zero, so ",5" gives 5, but a comma alone holds no digit and
// gives nothing. The twenty-digit case must be refused and not wrap round to a small number.
TEST(TypedNumber, ScaledDecimalReadsTheNumberTypedOrNothing) {
    struct Case {
        const char* text;
        int decimals;
        uint32_t max;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {
        {"855,25", 1, 9999, 8552},       // a decimal beyond the field's is dropped
        {"855.2", 1, 9999, 8552},
        {"0855", 1, 9999, 8550},         // a leading zero is no digit
        {" 47 ", 1, 9999, 470},
        {",5", 1, 9999, 5},
        {"1200,55", 1, 9999, std::nullopt},
        {"999,9", 1, 9999, 9999},
        {"1000", 1, 9999, std::nullopt},
        {"", 1, 9999, std::nullopt},
        {",", 1, 9999, std::nullopt},
        {"1,2,3", 1, 9999, std::nullopt},
        {"-5", 1, 9999, std::nullopt},
        {"5a", 1, 9999, std::nullopt},
        {"99999999999999999999", 0, 0xFFFFFFFFu, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadScaledDecimal(QString::fromLatin1(c.text), c.decimals, c.max), c.value) << c.text;
    // The last argument set to false admits the comma only, so a point is refused.
    EXPECT_EQ(ReadScaledDecimal(QStringLiteral("6.9"), 2, 9999, false), std::nullopt);
}

// The flag chooses hexadecimal, in either letter case. The highest value itself passes and the
// next is refused, whatever the digit count: "00ff" is 0xFF.
TEST(TypedNumber, WholeNumberInEitherBase) {
    EXPECT_EQ(ReadWholeNumber(QStringLiteral("1FFF"), true, 0x1FFF), 0x1FFFu);
    EXPECT_EQ(ReadWholeNumber(QStringLiteral("2000"), true, 0x1FFF), std::nullopt);
    EXPECT_EQ(ReadWholeNumber(QStringLiteral("00ff"), true, 0xFFFF), 0xFFu);
    EXPECT_EQ(ReadWholeNumber(QStringLiteral("65535"), false, 0xFFFF), 65535u);
    EXPECT_EQ(ReadWholeNumber(QStringLiteral("65536"), false, 0xFFFF), std::nullopt);
    EXPECT_EQ(ReadWholeNumber(QStringLiteral("1F"), false, 0xFFFF), std::nullopt);
    EXPECT_EQ(ReadWholeNumber(QStringLiteral(""), false, 0xFFFF), std::nullopt);
    // Far beyond 32 bits, so the reader has to notice the overflow even with the largest limit.
    EXPECT_EQ(ReadWholeNumber(QStringLiteral("999999999999999999999"), false, 0xFFFFFFFFu), std::nullopt);
}

}  // namespace
