// The ID reader and the ASI data-rate reader the stream-card editors share.
#include "cards/common/CardConversions.h"

#include "CardsTestSupport.h"

namespace {

using cardstest::CardsTest;

struct IdCase {
    const char* text;
    bool hex;
    uint16_t value;
};

TEST(ParseIdTextTest, ReadsSixCharactersIntoSixteenBits) {
    const IdCase cases[] = {
        {"4660", false, 4660},     {"1234", true, 0x1234},   {"0x1a2B", true, 0x1A2B},
        {"32768", false, 32768},   {"65535", false, 65535},  {"65536", false, 0},       // wraps, no overflow
        {"123456789", false, 0xE240},                                                    // "123456" only
        {"-1", false, 0xFFFF},     {" 42", false, 42},       {"", false, 0},
        {"abc", false, 0},         {"12ab", false, 12},      {"FFFF", true, 0xFFFF},
        {"1FFFF", true, 0xFFFF},   {"0031", false, 31},      {"0031", true, 0x31},
    };
    for (const IdCase& c : cases)
        EXPECT_EQ(ParseIdText(QString::fromLatin1(c.text), c.hex), c.value) << c.text << (c.hex ? " hex" : " dec");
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
        {"100,001", false, 777}, {"123456789", false, 777}, {"999999999", false, 777},
    };
    for (const Case& c : cases) {
        uint32_t rate = 777;
        if (!c.accepted)
            desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsdatenrate ist ungültig!\n\nMax. Eingabe: 100,000 Mbit/s"),
                                     QStringLiteral("Ausgang B (ASI)"));
        EXPECT_EQ(ParseAsiDataRate(host.get(), 1, QString::fromLatin1(c.text), rate), c.accepted) << c.text;
        EXPECT_EQ(rate, c.rate) << c.text;
    }
}

}  // namespace
