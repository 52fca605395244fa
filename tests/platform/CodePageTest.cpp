/*
 * Checks the conversion between Windows-1252 bytes and Unicode, for single characters and whole
 * strings. Each byte from 1 to 255 decodes to a character that encodes back to it. Where no byte
 * exists, the single-character call returns -1 and the string form writes a question mark.
 */
#include "platform/sys/CodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, EveryByteRoundTrips) {
    std::string all;
    // Zero is left out because string decoding stops at NUL, which would break the size check of
    // 255.
    for (int b = 1; b < 256; ++b) {
        EXPECT_EQ(sys::UnicodeToCp1252(sys::Cp1252ToUnicode(static_cast<unsigned char>(b))), b) << "byte " << b;
        all.push_back(static_cast<char>(b));
    }
    const QString text = sys::FromCp1252(all);
    ASSERT_EQ(text.size(), 255);
    EXPECT_EQ(sys::ToCp1252(text), QByteArray::fromStdString(all));
}

TEST(CodePage, KnownMappings) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    const Case cases[] = {
        {0x41, u'A'},    {0x80, u'€'},    {0x81, 0x0081},  {0x8A, u'Š'},    {0x8D, 0x008D},
        {0x8F, 0x008F},  {0x90, 0x0090},  {0x96, u'–'},    {0x9D, 0x009D},  {0x9F, u'Ÿ'},
        {0xA0, 0x00A0},  {0xB0, u'°'},    {0xC4, u'Ä'},    {0xDF, u'ß'},    {0xE4, u'ä'},
        {0xFC, u'ü'},    {0xFF, u'ÿ'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sys::Cp1252ToUnicode(c.byte), c.unicode) << "byte " << int(c.byte);
        EXPECT_EQ(sys::UnicodeToCp1252(c.unicode), c.byte) << "byte " << int(c.byte);
    }
    EXPECT_EQ(sys::ToCp1252(QStringLiteral("Tonträger 5 €")), QByteArray("Tontr\xE4ger 5 \x80"));
}

TEST(CodePage, UnmappableCharactersBecomeOneQuestionMarkEach) {
    // U+0080 is a C1 control whose byte already stands for the euro sign.
    EXPECT_EQ(sys::UnicodeToCp1252(0x0080), -1);
    EXPECT_EQ(sys::UnicodeToCp1252(0x0100), -1);
    EXPECT_EQ(sys::ToCp1252(QStringLiteral("a\u0080b\u0100c\u65E5d")), QByteArray("a?b?c?d"));
    // QString holds this character as a surrogate pair, two code units, yet one question mark
    // comes out.
    EXPECT_EQ(sys::ToCp1252(QString::fromUtf8("x\xF0\x9F\x93\xA1y")), QByteArray("x?y"));   // outside the BMP
}

TEST(CodePage, ReadingStopsAtNulAndAtTheFieldEnd) {
    // The explicit length carries the view past the embedded NUL, so it is the decoder that stops
    // there.
    EXPECT_EQ(sys::FromCp1252(std::string_view("ab\0cd", 5)), QStringLiteral("ab"));
    const char field[4] = {'K', '\xE4', 'l', 't'};   // a full field carries no NUL
    EXPECT_EQ(sys::FromCp1252(field, sizeof field), QStringLiteral("Kält"));
    EXPECT_EQ(sys::FromCp1252(field, 2), QStringLiteral("Kä"));
    EXPECT_EQ(sys::FromCp1252(nullptr, 8), QString());
}

}  // namespace
