// The sets of card-type codes every type rule is written as: single codes and
// ranges, both ends of a range included, over all four words of the set.
#include <gtest/gtest.h>

#include "model/CodeSet.h"

namespace {

TEST(CodeSet, RangesKeepBothEndsAndNothingBeside) {
    // A range across a word boundary, single codes at each word's first and
    // last code, and the ends of the code space.
    constexpr CodeSet set{0, {60, 67}, 127, 128, {190, 193}, 255};
    const int members[] = {0, 60, 61, 63, 64, 66, 67, 127, 128, 190, 191, 192, 193, 255};
    const int others[] = {-1, 1, 59, 68, 126, 129, 189, 194, 254, 256, 1000};
    for (const int code : members) EXPECT_TRUE(set.Has(code)) << code;
    for (const int code : others) EXPECT_FALSE(set.Has(code)) << code;

    // A one-code range is that code alone; codes outside 0..255 are dropped.
    constexpr CodeSet single{{100, 100}, {-5, -1}, {256, 300}};
    for (int code = -10; code < 310; ++code) EXPECT_EQ(single.Has(code), code == 100) << code;
    static_assert(set.Has(67) && !set.Has(68));
}

}  // namespace
