/*
 * Finds the TS-ID and ON-ID an input locks to, and bounds repetition rates by a default and
 * maximum per table. Offset functions and value readers must split the inputs at the same point,
 * since an offset only fits its own record.
 */
#include "model/StreamBlocks.h"

namespace {

struct RateLimits {
    int defaultRate;
    int maxRate;
};

// Default and largest rate in ms of each table, by word index 1..11.
constexpr RateLimits kRates[RepetitionRecord::kRateCount + 1] = {
    {0, 0},          // mode word
    {200, 500},      // PAT
    {200, 500},      // PMT
    {200, 500},      // CAT
    {5000, 10000},   // NIT
    {5000, 10000},   // BAT
    {1000, 2000},    // SDTactual
    {5000, 10000},   // SDTother
    {1000, 2000},    // EITactual (pf)
    {5000, 10000},   // EITother (pf)
    {5000, 10000},   // EITactual (sch)
    {5000, 10000},   // EITother (sch)
};

// Keeps word 0, the mode word, and indexes past 11 out of kRates.
bool IsRate(int rate) { return rate >= RepetitionRecord::kPat && rate <= RepetitionRecord::kEitOtherSch; }

}  // namespace

size_t InputLockTsIdOffset(int input) {
    switch (input) {
    case 0: return CardRecord::kTsId;
    case 1: return CardRecord::kTsIdB;
    // Input 2 gives 0x8e + 24 = 0xa6, counted in the stream record.
    default: return CardStreamRecord::ChannelBlock(input) + CardStreamRecord::kInputTsId;
    }
}

size_t InputLockOnIdOffset(int input) {
    switch (input) {
    case 0: return CardRecord::kOnId;
    case 1: return CardRecord::kOnIdB;
    default: return CardStreamRecord::ChannelBlock(input) + CardStreamRecord::kInputOnId;
    }
}

uint16_t InputLockTsId(int unit, int slot, int input) {
    return input < 2 ? Card(unit, slot).U16(InputLockTsIdOffset(input))
                     : CardStream(unit, slot).U16(InputLockTsIdOffset(input));
}

uint16_t InputLockOnId(int unit, int slot, int input) {
    return input < 2 ? Card(unit, slot).U16(InputLockOnIdOffset(input))
                     : CardStream(unit, slot).U16(InputLockOnIdOffset(input));
}

int RepetitionRecord::DefaultRate(int rate) { return IsRate(rate) ? kRates[rate].defaultRate : 0; }

// The 0 for an unknown index makes RateAccepted refuse every value, as kMinRate is 25.
int RepetitionRecord::MaxRate(int rate) { return IsRate(rate) ? kRates[rate].maxRate : 0; }

int RepetitionRecord::ShownRate(int rate) const {
    if (!IsRate(rate)) return 0;
    const int v = Word(rate);
    // For the PAT, 600 exceeds 500 and shows as 200; a nonzero value below kMinRate shows as
    // stored.
    return v == 0 || v > MaxRate(rate) ? DefaultRate(rate) : v;
}
