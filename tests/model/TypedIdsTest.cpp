// The readers of typed ids, PIDs and channel numbers: the value typed or a
// refusal with the range, never the low bits of a longer number.
#include <gtest/gtest.h>

#include "model/TypedIds.h"

namespace {

struct Case {
    const char* text;
    std::optional<uint16_t> value;   // none: refused
};

void ExpectReads(Typed<uint16_t> (*read)(const QString&, bool), bool hex, std::initializer_list<Case> cases,
                 const char* range) {
    for (const Case& c : cases) {
        const Typed<uint16_t> t = read(QString::fromLatin1(c.text), hex);
        EXPECT_EQ(t.value, c.value) << c.text << (hex ? " hex" : " dec");
        EXPECT_EQ(t.range, c.value ? QString() : QString::fromUtf8(range)) << c.text;
    }
}

TEST(TypedIds, DecimalIdIsTheNumberTypedOrRefused) {
    ExpectReads(ReadTypedId, false,
                {{"0", 0}, {"4660", 4660}, {"0042", 42}, {" 32768 ", 32768}, {"65535", 65535},
                 {"99999", std::nullopt}, {"70000", std::nullopt}, {"65536", std::nullopt}, {"-1", std::nullopt},
                 {"", std::nullopt}, {"12a", std::nullopt}, {"1 2", std::nullopt}, {"123456789", std::nullopt}},
                "Gültige Eingaben: 0 bis 65535");
}

TEST(TypedIds, HexadecimalIdIsTheNumberTypedOrRefused) {
    ExpectReads(ReadTypedId, true,
                {{"0", 0}, {"1a2B", 0x1A2B}, {"00FF", 0xFF}, {"FFFF", 0xFFFF}, {"0FFFF", 0xFFFF},
                 {"ABCDEF", std::nullopt}, {"10000", std::nullopt}, {"12345", std::nullopt}, {"-1", std::nullopt},
                 {"0x12", std::nullopt}, {"", std::nullopt}, {"G1", std::nullopt}},
                "Gültige Eingaben: 0000 bis FFFF");
}

TEST(TypedIds, PidsAboveThirteenBitsAreRefused) {
    ExpectReads(ReadTypedPid, true,
                {{"0", 0}, {"0010", 0x10}, {"1FFE", 0x1FFE}, {"1fff", 0x1FFF}, {"2000", std::nullopt},
                 {"2100", std::nullopt}, {"8010", std::nullopt}, {"FFFF", std::nullopt}, {"11FFF", std::nullopt},
                 {"", std::nullopt}},
                "Gültige Eingaben: 0000 bis 1FFF");
    // Where the ids are shown in decimal, a PID is typed so too.
    ExpectReads(ReadTypedPid, false, {{"8191", 0x1FFF}, {"8192", std::nullopt}, {"65535", std::nullopt}},
                "Gültige Eingaben: 0 bis 8191");
}

// A channel number goes no further than the descriptor of the chosen mode
// carries: 14 bits (NorDig) or 10 bits (IEC 62216-1).
TEST(TypedIds, ChannelNumbersAreWholeNumbersUpToTheHighestGiven) {
    const struct {
        const char* text;
        uint16_t highest;
        std::optional<uint16_t> value;
    } cases[] = {{"20", 16383, 20},           {" 7 ", 1023, 7},           {"0", 1023, 0},
                 {"16383", 16383, 16383},     {"16384", 16383, {}},       {"20000", 16383, {}},
                 {"1023", 1023, 1023},        {"1024", 1023, {}},         {"65536", 16383, {}},
                 {"99999", 16383, {}},        {"-1", 1023, {}},           {"1.5", 1023, {}},
                 {"12a", 16383, {}},          {"", 1023, {}}};
    for (const auto& c : cases) {
        const Typed<uint16_t> t = ReadTypedLcn(QString::fromLatin1(c.text), c.highest);
        EXPECT_EQ(t.value, c.value) << c.text << " / " << c.highest;
        EXPECT_EQ(t.range, c.value ? QString() : QStringLiteral("Gültige Eingaben: 0 bis %1").arg(c.highest)) << c.text;
    }
}

// A prompt admits four hex digits: what it gives is the id typed, in every
// digit count, and a prompt left empty gives 0 as it always did.
TEST(TypedIds, PromptGivesTheHexDigitsTyped) {
    const struct {
        const char* text;
        uint16_t id;
    } cases[] = {{"", 0}, {"0", 0}, {"0010", 0x10}, {"10", 0x10}, {"1a2B", 0x1A2B}, {" 1FFF ", 0x1FFF}, {"FFFF", 0xFFFF}};
    for (const auto& c : cases) EXPECT_EQ(ReadPromptId(QString::fromLatin1(c.text)), c.id) << c.text;
}

}  // namespace
