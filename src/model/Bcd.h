#pragma once
// Packed-BCD values: frequencies and symbol rates travel between the program
// and the cards as four decimal digits packed two to a byte. Which byte comes
// first, the unit and the place of the decimal comma belong to the field, so
// the word itself carries only the digits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Four digits d1 d2 d3 d4 in the nibbles 15..0 of value: 0x1234 holds 1234.
struct BcdWord {
    uint16_t value = 0;

    constexpr uint8_t HighPair() const { return static_cast<uint8_t>(value >> 8); }   // d1 d2
    constexpr uint8_t LowPair() const { return static_cast<uint8_t>(value & 0xFF); }  // d3 d4
    static constexpr BcdWord FromPairs(uint8_t high, uint8_t low) {
        return BcdWord{static_cast<uint16_t>((high << 8) | low)};
    }
    friend constexpr bool operator==(BcdWord, BcdWord) = default;
};

// Byte order of a BcdWord inside a record: card and stream records keep the
// low pair (d3 d4) at the lower offset, the channel raster the high pair.
enum class BcdOrder { LowPairFirst, HighPairFirst };

// (high >> 4)·1000 + (high & 15)·100 + (low >> 4)·10 + (low & 15); nibbles
// above 9 count as they are.
int BcdToInt(uint8_t high, uint8_t low);

// The four digits as characters '0' + nibble (a nibble above 9 gives one of
// ':' to '?').
std::string BcdToDigits(BcdWord w);

// n = 0..9999 to its digits (1234 -> 0x1234) and back. Numbers outside the
// range are clamped to it.
BcdWord IntToBcdWord(int n);
int BcdWordToInt(BcdWord w);

// The packing the cards use for their channel fields, into two bytes: high
// := (v / 1000)·16 + (v mod 1000) / 100, low := ((v mod 100) / 10)·16 + v mod 10.
// Above 9999 the thousands run on in the high nibble (12345 -> C3 45), which
// BcdToInt reads back unchanged; only what four nibbles cannot hold is
// clamped: below 0 gives 0, above 15999 gives 15999.
void IntToBcd(long long value, uint8_t& high, uint8_t& low);
// The same as one word.
BcdWord IntToBcdNibbles(long long value);

// Digits of a text packed into out[0] (d1 d2) and out[1] (d3 d4). A text of
// exactly three characters is read right-aligned; otherwise the first four
// characters count, missing ones and non-digits as 0.
void DecimalTextToBcd(std::string_view text, uint8_t out[2]);

// Length field of a tag-length-value table: below 128 one byte, then 0x81,
// 0x82 or 0x83 followed by one to three length bytes, high byte first.
// Writes into dest (at least 4 bytes) and returns the number of bytes
// written; a length above 16,777,215 cannot be encoded and writes nothing.
int EncodeLengthField(uint8_t* dest, uint32_t length);
