/*
 * Converts between integers, digit texts and packed four-digit values, and encodes length fields.
 * The integer conversions all go through BcdToInt and IntToBcd, so the packing is defined once.
 */
#include "model/Bcd.h"

#include <algorithm>

int BcdToInt(uint8_t high, uint8_t low) {
    return (high >> 4) * 1000 + (high & 15) * 100 + (low >> 4) * 10 + (low & 15);
}

std::string BcdToDigits(BcdWord w) {
    std::string s(4, '0');
    // k = 0 takes bits 15 to 12, so the highest digit comes first.
    for (int k = 0; k < 4; ++k) s[k] = static_cast<char>('0' + ((w.value >> (12 - 4 * k)) & 15));
    return s;
}

void IntToBcd(long long value, uint8_t& high, uint8_t& low) {
    const int v = static_cast<int>(std::clamp(value, 0LL, 15999LL));
    high = static_cast<uint8_t>((v / 1000) * 16 + (v % 1000) / 100);
    low = static_cast<uint8_t>(((v % 100) / 10) * 16 + v % 10);
}

BcdWord IntToBcdNibbles(long long value) {
    uint8_t high = 0, low = 0;
    IntToBcd(value, high, low);
    return BcdWord::FromPairs(high, low);
}

// Clamping to 9999 first keeps each nibble a decimal digit, which IntToBcdNibbles alone does not
// ensure.
BcdWord IntToBcdWord(int n) { return IntToBcdNibbles(std::clamp(n, 0, 9999)); }

int BcdWordToInt(BcdWord w) { return BcdToInt(w.HighPair(), w.LowPair()); }

void DecimalTextToBcd(std::string_view text, uint8_t out[2]) {
    int d[4] = {0, 0, 0, 0};
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
    // "474" becomes 04 74, whereas the two characters "47" fill from the left and become 47 00.
    if (text.size() == 3) {
        for (int k = 0; k < 3; ++k) d[k + 1] = digit(text[k]);
    } else {
        for (size_t k = 0; k < 4 && k < text.size(); ++k) d[k] = digit(text[k]);
    }
    out[0] = static_cast<uint8_t>(d[0] * 16 + d[1]);
    out[1] = static_cast<uint8_t>(d[2] * 16 + d[3]);
}

int EncodeLengthField(uint8_t* dest, uint32_t length) {
    if (length < 128) {
        dest[0] = static_cast<uint8_t>(length);
        return 1;
    }
    int n = 0;
    if (length <= 0xFF) n = 1;
    else if (length <= 0xFFFF) n = 2;
    else if (length <= 0xFFFFFF) n = 3;
    else return 0;
    dest[0] = static_cast<uint8_t>(0x80 + n);
    // A length of 300 needs two bytes and gives 82 01 2C.
    for (int k = 0; k < n; ++k) dest[1 + k] = static_cast<uint8_t>(length >> (8 * (n - 1 - k)));
    return n + 1;
}
