// Packed-BCD conversions and the length field of the card tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Bcd.h"

namespace {

// Two digits share a byte, high nibble first: 0x12 and 0x34 read as 12 * 100 + 34 = 1234.
TEST(Bcd, DigitsOfBytesAndWords) {
    EXPECT_EQ(BcdToInt(0x12, 0x34), 1234);
    EXPECT_EQ(BcdToInt(0x0A, 0x00), 1000);   // nibbles above 9 count as they are
    EXPECT_EQ(BcdToDigits(BcdWord{0x0482}), "0482");
    // Each nibble is added to the character '0' without a range check, so A becomes ':' and F
    // becomes '?'.
    EXPECT_EQ(BcdToDigits(BcdWord{0x0AF1}), "0:?1");
    EXPECT_EQ(IntToBcdWord(9999).value, 0x9999);
    EXPECT_EQ(IntToBcdWord(40).value, 0x0040);
    EXPECT_EQ(IntToBcdWord(1234).value, 0x1234);
    EXPECT_EQ(BcdWordToInt(BcdWord{0x0105}), 105);
}

// Covers the whole four-digit range and also holds the two packers to the same bytes. ASSERT ends
// the loop at the first wrong number instead of reporting thousands.
TEST(Bcd, EveryNumberRoundTrips) {
    for (int n = 0; n <= 9999; ++n) {
        uint8_t high = 0, low = 0;
        IntToBcd(n, high, low);
        ASSERT_EQ(BcdToInt(high, low), n);
        ASSERT_EQ(BcdWordToInt(IntToBcdWord(n)), n);
        ASSERT_EQ(IntToBcdWord(n), BcdWord::FromPairs(high, low));
    }
}

TEST(Bcd, NumbersOutsideTheRangeAreClamped) {
    EXPECT_EQ(IntToBcdWord(12345).value, 0x9999);
    EXPECT_EQ(IntToBcdWord(-1).value, 0x0000);
}

// Channel fields keep the cards' packing above 9999: the thousands run on in
// the high nibble and read back unchanged; only what four nibbles cannot hold
// is clamped. The four-digit word stays within 0..9999.
TEST(Bcd, IntToBcdBeyondFourDigits) {
    // For 12345 the thousands are 12, or C, which gives 0xC3 0x45 and reads back as 12 * 1000 +
    // 345. The largest value that fits is F999, or 15999, so 16000 reads back as 15999.
    struct Case {
        long long value;
        uint8_t high, low;
        int readBack;
        uint16_t word;   // IntToBcdWord
    };
    // The low 32 bits of 1LL << 40 are all zero, so narrowing it to int before the clamp would
    // give 0 instead of 0xF999.
    for (const Case& c : {Case{0, 0x00, 0x00, 0, 0x0000}, Case{9999, 0x99, 0x99, 9999, 0x9999},
                          Case{10000, 0xA0, 0x00, 10000, 0x9999}, Case{12345, 0xC3, 0x45, 12345, 0x9999},
                          Case{15999, 0xF9, 0x99, 15999, 0x9999}, Case{16000, 0xF9, 0x99, 15999, 0x9999},
                          Case{-1, 0x00, 0x00, 0, 0x0000}, Case{1LL << 40, 0xF9, 0x99, 15999, 0x9999}}) {
        SCOPED_TRACE(c.value);
        uint8_t high = 0, low = 0;
        IntToBcd(c.value, high, low);
        EXPECT_EQ(high, c.high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(BcdToInt(high, low), c.readBack);
        EXPECT_EQ(IntToBcdNibbles(c.value), BcdWord::FromPairs(c.high, c.low));
        // IntToBcdWord is only tried with values that survive the cast to int; 1LL << 40 does not
        // and is skipped.
        if (c.value == static_cast<int>(c.value)) { EXPECT_EQ(IntToBcdWord(static_cast<int>(c.value)).value, c.word); }
    }
}

TEST(Bcd, IntToBcdPacksHighAndLowPairs) {
    uint8_t high = 0, low = 0;
    IntToBcd(8552, high, low);
    EXPECT_EQ(high, 0x85);
    EXPECT_EQ(low, 0x52);
    // high still holds 0x85 from the call before, so this also shows that a zero byte is written
    // out.
    IntToBcd(7, high, low);
    EXPECT_EQ(high, 0x00);
    EXPECT_EQ(low, 0x07);
}

struct DecimalCase {
    const char* text;
    uint8_t high;
    uint8_t low;
};

// Only a three-character text is shifted right: "855" is read as 0855, while "12" fills from the
// left and gives 1200. In "6,9" the shift and the comma counted as 0 give 0609.
TEST(Bcd, DecimalTextToBcd) {
    const std::vector<DecimalCase> cases = {
        {"855", 0x08, 0x55},      // three characters are right-aligned
        {"1234", 0x12, 0x34},
        {"12a4", 0x12, 0x04},     // a non-digit counts as 0
        {"12", 0x12, 0x00},       // missing positions count as 0
        {"123456", 0x12, 0x34},   // characters beyond the fourth are ignored
        {"8552", 0x85, 0x52},
        {"", 0x00, 0x00},
        {"0950", 0x09, 0x50},
        {"6,9", 0x06, 0x09},
    };
    for (const DecimalCase& c : cases) {
        // The filler 0xEE shows that both bytes are written even for an empty text.
        uint8_t out[2] = {0xEE, 0xEE};
        DecimalTextToBcd(c.text, out);
        EXPECT_EQ(out[0], c.high) << c.text;
        EXPECT_EQ(out[1], c.low) << c.text;
    }
}

// Lengths below 128 take one byte. From 128 on, the first byte is 0x80 plus the number of length
// bytes, which follow with the highest first: 300 is 0x012C and becomes 82 01 2C.
TEST(Bcd, EncodeLengthField) {
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> cases = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x80}},
        {255, {0x81, 0xFF}},
        {256, {0x82, 0x01, 0x00}},
        {300, {0x82, 0x01, 0x2C}},
        {65535, {0x82, 0xFF, 0xFF}},
        {65536, {0x83, 0x01, 0x00, 0x00}},
        {16777215, {0x83, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& [length, bytes] : cases) {
        uint8_t out[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        ASSERT_EQ(EncodeLengthField(out, length), static_cast<int>(bytes.size())) << length;
        EXPECT_EQ(std::vector<uint8_t>(out, out + bytes.size()), bytes) << length;
        // The byte behind the field must keep its filler, so a caller can place data there.
        EXPECT_EQ(out[bytes.size()], 0xEE) << length;
    }
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // 16777216 needs a fourth length byte, which is refused: the result is 0 and the first byte
    // stays as it was.
    EXPECT_EQ(EncodeLengthField(out, 16777216), 0);
    EXPECT_EQ(out[0], 0xEE);
}

}  // namespace
