// The reader of short digits-only fields (test lines, OSD seconds): the
// number typed, an empty field as 0, anything else refused.
#include <gtest/gtest.h>

#include "model/TypedDigits.h"

namespace {

TEST(TypedDigits, ReadsTheDigitsTypedUpToTheFieldsMaximum) {
    const struct {
        const char* text;
        std::optional<uint16_t> value;   // none: refused
    } cases[] = {{"17", 17},  {"017", 17}, {" 335 ", 335},        {"999", 999},         {"0", 0},
                 {"", 0},     {"  ", 0},   {"1000", std::nullopt}, {"-1", std::nullopt}, {"3,3", std::nullopt},
                 {"1a7", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ReadDigitsField(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(ReadDigitsField(QStringLiteral("60"), 59), std::nullopt);
    EXPECT_EQ(ReadDigitsField(QStringLiteral("59"), 59), std::optional<uint16_t>(59));
}

}  // namespace
