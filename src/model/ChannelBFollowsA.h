#pragma once
// Where the planning window puts the output that follows channel A (channel
// B; on type 88 output 1B after 1A, and 2B after 2A; on the four-output cards
// output 4 after output 3) whenever it applies a named leader: after every
// card editor, a unit read, a load and the row's own choice. The card editors
// keep a typed follower only where the window keeps it, so both take it from
// here.
#include <cstddef>
#include <optional>

#include "model/StoreRecords.h"
#include "model/StoreStreamRecord.h"

// The next channel after f (0.1 MHz): the norm's step, and from 294,2 MHz
// over the band gap to 303,2 MHz where asked.
int NextChannel(int f, bool overBandGap);

// On the two-channel QAM types: B's distance above A's former frequency
// stays where it lies within keptLow..keptHigh, any other becomes
// `otherwise` (all in 0.1 MHz above A).
struct ChannelBDistance {
    int keptLow, keptHigh, otherwise;
    int Above(int d) const { return d >= keptLow && d <= keptHigh ? d : otherwise; }
};
// On the types whose outputs 3 and 4 follow channel A, they lie this far
// (0.1 MHz) above channel B and above output 3.
inline constexpr int kOutputs34Step = 80;

struct ChannelBRule {
    enum class Kind {
        None,          // the follower keeps its own frequency
        NextChannel,   // the channel after the leader
        SameAsLeader,  // the leader's frequency
        Distance,      // a distance above the leader (`distance`)
        Zero,          // the card keeps no frequency there: 0
    };
    Kind kind = Kind::None;
    bool overBandGap = false;
    ChannelBDistance distance{0, 0, 0};
    // The leader's frequency word and channel text, the follower's word: in
    // the card record, or (outputs 3 and 4) in the card's stream record.
    bool inStream = false;
    size_t leader = CardRecord::kOutputFrequency;
    TextField leaderChannel = CardRecord::kOutputChannel;
    size_t follower = CardRecord::kOutputFrequencyB;

    bool Follows() const { return kind != Kind::None; }
    // The follower beside a leader at a, the follower having lain d above
    // the leader's former frequency (all 0.1 MHz).
    int Place(int a, int d) const;
    // The followers that stay beside a leader at a: keptLow(a)..keptHigh(a).
    int KeptLow(int a) const;
    int KeptHigh(int a) const;
    // Exactly one follower stays: an editor has nothing to let the user choose.
    bool OneValue() const { return kind != Kind::Distance; }
};

// The rule of the card's type (and flags) for the pair of outputs: 0 for
// channel A and its follower; 1 for type 88's 2A and 2B, and for outputs 3
// and 4 of the four-output service filters (149, 150, 192, 195: a distance
// above 3) and transmodulators (198-201, 206: the channel after 3), kept in
// the stream record (None elsewhere).
ChannelBRule ChannelBRuleOf(const CardRecord& card, int pair = 0);

// One card's records: the rule's words lie in one of them.
struct CardRecords {
    const CardRecord& card;
    const CardStreamRecord& stream;
};
// The leader's and the follower's frequency (0.1 MHz) and the leader's channel text.
int LeaderTenths(const ChannelBRule& rule, CardRecords records);
int FollowerTenths(const ChannelBRule& rule, CardRecords records);
QString LeaderChannelText(const ChannelBRule& rule, CardRecords records);

// True while the card's leader of the pair is on a named channel, so that
// the planning window moves the follower by the rule.
bool ChannelBFollowsNamedLeader(CardRecords records, int pair = 0);

// The follower (0.1 MHz) the planning window will put beside the card's
// leader as stored, where the rule leaves exactly one: the editors grey its
// field, show it there and store it. None while the leader is free, or where
// the follower keeps a range of its own (typed and checked then).
std::optional<int> FixedFollower(CardRecords records, int pair = 0);
