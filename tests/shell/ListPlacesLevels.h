#pragma once
// Where the lists of the level dialogs ("Anpassung") keep the entry chosen,
// for every card type whose editor opens one (see ListPlaces.h): the card's
// level block (card record +396, byte k at +396 + k) and, for the quad
// service filters' third and fourth outputs, the level byte of their output
// tuning in the stream record.
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

namespace level_places {
inline constexpr size_t kLevels = 396;
// The level byte of output 3 or 4's tuning entry (6 bytes per output from 0x4a8d0).
inline constexpr size_t OutputLevel(int output) { return 0x4a8d0 + 6 * size_t(output - 1) + 5; }
// A half-dB byte: -2 x the level, two's complement above 0 dB.
inline EntryCode HalfDb() { return ByNumber(-2, 0, -30, 5); }
// A tenth-dB byte: -10 x the level.
inline EntryCode TenthDb() { return ByNumber(-10, 0, -25, 0); }
inline const std::vector<int> kHalfDbLevelA{77,  87,  88,  91,  92,  98,  108, 109, 113, 120, 121, 122, 123, 124, 144, 145, 146, 147,
                                            148, 160, 161, 208, 209, 210, 211, 212, 213, 214, 215, 216, 218, 219, 224, 225, 226, 227,
                                            228, 229, 230, 231, 242, 244, 245, 246, 247};
inline const std::vector<int> kTenthDbLevelA{110, 111, 149, 150, 151, 152, 153, 154, 155, 156, 192, 193, 194, 195, 248, 249, 250, 251, 252};
inline const std::vector<int> kHalfDbLevelAtByte5{88, 160, 161, 218, 219, 228, 229};
inline const std::vector<int> kTenthDbLevelAtByte5{193, 194, 248, 249, 250, 251, 252};
inline const std::vector<int> kTenthDbLevelAtByte1{149, 150, 151, 152, 153, 154, 155, 156, 192, 195};
inline const std::vector<int> kFourOutputs{149, 150, 151, 192, 195};
inline const std::vector<int> kIfLevels{113, 120, 121, 122, 123, 124, 144, 145, 146, 147, 148, 208, 242, 245, 246};
inline const std::vector<int> kProgrammeLevels{128, 130, 131, 132, 162, 220, 221};
}  // namespace level_places

inline const std::vector<ListPlace> kLevelsListPlaces = [] {
    using namespace level_places;
    std::vector<ListPlace> out = {
        {kHalfDbLevelA, 1575, {}, Kept::Card, kLevels, 0, 8, HalfDb(), "the output level of channel A (half-dB byte)"},
        {kTenthDbLevelA, 1575, {}, Kept::Card, kLevels, 0, 8, TenthDb(), "the output level of channel A (tenth-dB byte)"},
        {kHalfDbLevelAtByte5, 1582, {}, Kept::Card, kLevels + 5, 0, 8, HalfDb(), "the second output level (half-dB byte)"},
        {kTenthDbLevelAtByte5, 1582, {}, Kept::Card, kLevels + 5, 0, 8, TenthDb(), "the second output level (tenth-dB byte)"},
        {kTenthDbLevelAtByte1, 1582, {}, Kept::Card, kLevels + 1, 0, 8, TenthDb(), "the level of output 2 (tenth-dB byte)"},
        {kFourOutputs, 1583, {}, Kept::Stream, OutputLevel(3), 0, 8, TenthDb(), "the level of output 3 (tenth-dB byte)"},
        {kFourOutputs, 1584, {}, Kept::Stream, OutputLevel(4), 0, 8, TenthDb(), "the level of output 4 (tenth-dB byte)"},
        {kIfLevels, 1576, {}, Kept::Card, kLevels + 1, 0, 8, HalfDb(), "the IF level of channel A (half-dB byte)"},
        {kIfLevels, 1578, {}, Kept::Card, kLevels + 6, 0, 8, HalfDb(), "the IF level of channel B (half-dB byte)"},
    };
    // Type 87's T1 and T2 values: the value + 64.
    const std::pair<int, size_t> t[] = {{1576, 1}, {1577, 2}, {1578, 6}, {1579, 7}};
    for (const auto& [list, byte] : t)
        out.push_back({{87}, list, {}, Kept::Card, kLevels + byte, 0, 8, ByNumber(1, 64, -64, 64), "a T value (value + 64)"});
    // The FM programmes' levels: programme k in byte k - 1, a half-dB byte.
    for (int k = 0; k < 8; ++k)
        out.push_back({kProgrammeLevels, 1700 + k, {}, Kept::Card, kLevels + size_t(k), 0, 8, HalfDb(), "a programme's level (half-dB byte)"});
    return out;
}();

inline const std::vector<ListKeptNowhere> kLevelsListsKeptNowhere = {};

}  // namespace fieldwalk
