/*
 * Converting between numbers and text has to give the same result in any process locale, and
 * parsing has to refuse what is malformed or out of range. The fixture's tests switch the whole
 * process to German first and put the old locale back after; the others run in the locale they
 * find. The parsers and TruncToInt return an optional, which is empty when the input is refused.
 */
#include "platform/sys/Numbers.h"

#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// Numbers must not follow the process locale; a German one writes decimal commas.
class NumbersUnderGermanLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // A null argument only asks for the current locale. The C library may overwrite the
        // returned string on the next call, so it is copied before the switch. TearDown also runs
        // after a skip and needs it.
        old_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        // Proves that printf really writes a comma now; otherwise the tests could pass without
        // testing anything.
        ASSERT_STREQ(probe, "1,5") << "the German locale is not in effect";
    }
    void TearDown() override { std::setlocale(LC_ALL, old_.c_str()); }

private:
    std::string old_;
};

TEST_F(NumbersUnderGermanLocale, FormattingUsesTheDecimalPoint) {
    EXPECT_EQ(sys::FormatDouble(3.5, 2), "3.50");
    EXPECT_EQ(sys::FormatDouble(1234567.891, 3), "1234567.891");
    // 10.75 is exact in binary, so one decimal is a tie and goes to the even digit, 10.8.
    EXPECT_EQ(sys::FormatC("%d;%.4x;%.1f;%s", 42, 0xAB, 10.75, "x"), "42;00ab;10.8;x");
    EXPECT_EQ(sys::QFormatC("%.3f MHz", 474.0), QStringLiteral("474.000 MHz"));
    EXPECT_EQ(sys::FormatInt(1234567), "1234567");
    // The smallest value has no positive counterpart in long long, so negating it before
    // formatting would overflow.
    EXPECT_EQ(sys::FormatInt(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

TEST_F(NumbersUnderGermanLocale, ParsingTakesOnlyTheDecimalPoint) {
    EXPECT_EQ(sys::ParseDouble("1.5"), 1.5);
    EXPECT_EQ(sys::ParseDouble(" -12.25\r\n"), -12.25);
    EXPECT_EQ(sys::ParseDouble("+2"), 2.0);
    // The comma makes the whole text invalid; it does not stop the parse at 1.
    EXPECT_EQ(sys::ParseDouble("1,5"), std::nullopt);
}

TEST(Numbers, ParseIntTakesTheWholeText) {
    struct Case {
        const char* text;
        std::optional<long long> value;
    };
    // Blanks around the number are allowed, but inside it they are not, and only one sign may
    // lead. The twenty nines exceed long long and give none, while its largest value still parses.
    const Case cases[] = {
        {"0", 0},       {" 42 ", 42},   {"-7", -7},      {"+7", 7},         {"\t13\n", 13},
        {"", {}},       {"  ", {}},     {"12a", {}},     {"1 2", {}},       {"0x10", {}},
        {"+", {}},      {"+-1", {}},    {"--1", {}},     {"99999999999999999999", {}},
        {"9223372036854775807", 9223372036854775807LL},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(Numbers, DecimalsAreFiniteOrNone) {
    // 1e400 is well formed but beyond double's range, so overflow yields none just as a
    // spelled-out infinity does.
    for (const char* text : {"nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e400", "-1e400", "+inf"}) {
        EXPECT_EQ(sys::ParseDouble(text), std::nullopt) << text;
        EXPECT_EQ(sys::ParseLeadingDecimal<double>(text), std::nullopt) << text;
        EXPECT_EQ(sys::ParseLeadingDecimal<float>(text), std::nullopt) << text;
    }
    EXPECT_EQ(sys::ParseLeadingDecimal<float>("1e50"), std::nullopt);   // beyond single precision
    EXPECT_EQ(sys::ParseLeadingDecimal<double>("1e50"), 1e50);
    // The leading parse stops at the first character that does not belong to the number, but needs
    // at least one digit before it.
    EXPECT_EQ(sys::ParseLeadingDecimal<double>("+50.5 MHz"), 50.5);
    EXPECT_EQ(sys::ParseLeadingDecimal<double>("MHz"), std::nullopt);
    // Typed text may use the decimal comma, which ParseDouble refuses.
    EXPECT_EQ(sys::ParseTypedDecimal(QStringLiteral(" -13,7 ")), -13.7);
    EXPECT_EQ(sys::ParseTypedDecimal(QStringLiteral("inf")), std::nullopt);
}

TEST(Numbers, TruncToIntTakesOnlyWhatFitsAnInt) {
    struct Case {
        double v;
        std::optional<int> result;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The fraction is dropped before the range counts: 2147483647.9 becomes the largest int, while
    // 2147483648.0 is one too many. The smallest int is written as a subtraction because
    // 2147483648 is not an int literal.
    const Case cases[] = {
        {-1.5, -1},           {1.9, 1},           {0.0, 0},         {2147483647.9, 2147483647}, {2147483648.0, {}},
        {-2147483648.9, -2147483647 - 1}, {-2147483649.0, {}}, {1e20, {}}, {nan, {}}, {inf, {}}, {-inf, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::TruncToInt(c.v), c.result) << c.v;
}

TEST(Numbers, FormatCGrowsBeyondItsFirstBuffer) {
    // With the brackets the result has 1002 characters, and none may be cut off.
    const std::string longText(1000, 'x');
    EXPECT_EQ(sys::FormatC("<%s>", longText.c_str()), "<" + longText + ">");
}

}  // namespace
