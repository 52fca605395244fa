// The prompts' ID reader and the ASI data-rate reader the stream-card editors share.
#include "cards/common/CardConversions.h"
#include "model/TypedIds.h"

#include "CardsTestSupport.h"

namespace {

using cardstest::CardsTest;

// The text prompts that ask for a hexadecimal id keep their own rule: the
// first six characters, the number's low 16 bits. The fields read ids
// through the id reader, which refuses what does not fit.
TEST(PromptHexIdTest, ReadsSixCharactersIntoSixteenBits) {
    struct IdCase {
        const char* text;
        uint16_t value;
    };
    const IdCase cases[] = {
        {"1234", 0x1234},  {"0x1a2B", 0x1A2B}, {"FFFF", 0xFFFF}, {"12345", 0x2345},   // "12345" adds 2345
        {"1FFFF", 0xFFFF}, {"ABCDEF", 0xCDEF}, {"1234567", 0x3456},                  // "123456" only
        {"-1", 0xFFFF},    {" 42", 0x42},      {"", 0},          {"zz", 0},          {"12zz", 0x12},
    };
    for (const IdCase& c : cases) EXPECT_EQ(ReadPromptHexId(QString::fromLatin1(c.text)), c.value) << c.text;
}

class AsiRateTest : public CardsTest {};

TEST_F(AsiRateTest, CommaPlacesScaleTheRateAndTheLimitKeepsThePreviousValue) {
    struct Case {
        const char* text;
        bool accepted;
        uint32_t rate;
    };
    const Case cases[] = {
        {"10", true, 10000},   {"10,5", true, 10500},     {"10,25", true, 10250}, {"10,000", true, 10000},
        {"100", true, 100000}, {"100,000", true, 100000}, {"auto", true, 777},    {"0,5", true, 500},
        {"1,2345", true, 1234}, {"", true, 0},
        {"100,001", false, 777}, {",", false, 777}, {"123456789", false, 777}, {"999999999", false, 777},
    };
    for (const Case& c : cases) {
        uint32_t rate = 777;
        if (!c.accepted)
            desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsdatenrate ist ungültig!\n\nMax. Eingabe: 100,000 Mbit/s"),
                                     QStringLiteral("Ausgang B (ASI)"));
        EXPECT_EQ(ParseAsiDataRate(host.get(), 0, 1, QString::fromLatin1(c.text), rate), c.accepted) << c.text;
        EXPECT_EQ(rate, c.rate) << c.text;
    }
}

}  // namespace
