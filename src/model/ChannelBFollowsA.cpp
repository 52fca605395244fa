/*
 * Decides where a card's second output frequency lies in relation to the first. ChannelBRuleOf
 * turns the type code and flags into a rule that names the kind of relation and where leader and
 * follower are stored; the other functions apply such a rule to the card and stream records.
 * Frequencies are whole tenths of a MHz. The type sets overlap in places, so the order of the
 * tests in ChannelBRuleOf is part of the result.
 */
#include "model/ChannelBFollowsA.h"

#include "model/Bcd.h"
#include "model/CardTypeRules.h"
#include "model/TvNorm.h"

namespace {

namespace tr = cardtypes::system;

// While these flags hold, a PAL twin's channel B stands in for A on A's frequency.
constexpr int kPalTwinSharesA = 0xA0;

}  // namespace

// Only the exact value 2942 jumps the gap, by 90 to 3032; from other frequencies the step is the
// channel spacing at f.
int NextChannel(int f, bool overBandGap) { return overBandGap && f == 2942 ? 3032 : f + ChannelSpacingAt(f); }

// The wanted distance d matters only for Distance, which may adjust it, and for None, which takes
// it as it is: 3060 with d = 100 gives 3160. A new kind without a case of its own would also end
// at a + d.
int ChannelBRule::Place(int a, int d) const {
    switch (kind) {
    case Kind::NextChannel: return NextChannel(a, overBandGap);
    case Kind::SameAsLeader: return a;
    case Kind::Distance: return a + distance.Above(d);
    case Kind::Zero: return 0;
    case Kind::None: break;
    }
    return a + d;
}

// KeptLow and KeptHigh bound the follower values that may stay as they are. With keptLow 1 and
// keptHigh 100, a leader at 3060 allows 3061 to 3160; for the other kinds both ends are the same
// value.
int ChannelBRule::KeptLow(int a) const { return kind == Kind::Distance ? a + distance.keptLow : Place(a, 0); }
int ChannelBRule::KeptHigh(int a) const { return kind == Kind::Distance ? a + distance.keptHigh : Place(a, 0); }

// Pair 1 is the second pair of outputs; other values are handled as the first. A type that matches
// no set gets the rule with its default values.
ChannelBRule ChannelBRuleOf(const CardRecord& card, int pair) {
    const int t = card.U8(CardRecord::kCardType);
    ChannelBRule rule;
    if (pair == 1) {
        if (tr::kSecondProgramOnNextChannel.Has(t)) {
            // Type 88's second pair: 2B on the channel after 2A.
            rule.kind = ChannelBRule::Kind::NextChannel;
            rule.overBandGap = true;
            rule.leader = CardRecord::kOutputFrequencyB;
            rule.leaderChannel = CardRecord::kOutputChannelB;
            rule.follower = CardRecord::kOutputFrequency2B;
        } else if (tr::kOutput3StreamTypes.Has(t) || tr::kOutput3TcTypes.Has(t)) {
            // Output 4 beside output 3, the leader of the row's second list.
            rule.inStream = true;
            rule.leaderChannel = TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(2)), 5};
            if (tr::kOutput3StreamTypes.Has(t)) {
                rule.kind = ChannelBRule::Kind::Distance;
                rule.distance = ChannelBDistance{1, 100, 80};
                rule.leader = CardStreamRecord::OutputTuning(2);
                rule.follower = CardStreamRecord::OutputTuning(3);
            } else {
                rule.kind = ChannelBRule::Kind::NextChannel;
                rule.overBandGap = tr::kBandGapTypes.Has(t);
                // Entries count from 0, so two entry sizes lead to output 3, and one more to the
                // same field of output 4.
                rule.leader = CardStreamRecord::kTcOutputs + 2 * TcOutputEntry::kSize + TcOutputEntry::kPictureCarrier;
                rule.follower = rule.leader + TcOutputEntry::kSize;
            }
        }
        return rule;
    }
    // Codes from 112 on pass as twins by number, while a lower one must be in kTwinLowTypes. This
    // also holds for the kSecondProgramOnNextChannel branch below: type 88 gets there only through
    // that set.
    if (tr::kOwnOutputTypes.Has(t) || (!IsTwinFamily(t) && !tr::kTwinLowTypes.Has(t))) return rule;
    if (tr::kNextChannelTypes.Has(t)) {
        // Either bit of the mask is enough, so a flags byte of 0x20 alone already puts channel B
        // on A's frequency.
        const bool shares = tr::kPalTwinTypes.Has(t) && (card.U8(CardRecord::kFlags) & kPalTwinSharesA);
        rule.kind = shares ? ChannelBRule::Kind::SameAsLeader : ChannelBRule::Kind::NextChannel;
        rule.overBandGap = tr::kBandGapTypes.Has(t);
    } else if (tr::kSecondProgramOnNextChannel.Has(t)) {
        rule.kind = ChannelBRule::Kind::NextChannel;
        rule.overBandGap = true;
        rule.follower = CardRecord::kOutputFrequency2;
    } else if (tr::kQamTwinTypes.Has(t)) {
        rule.kind = ChannelBRule::Kind::Distance;
        // Type 114's channel B lies 0,2 MHz higher still; it keeps no distance.
        const int step = tr::kChannelBOffsetBy2.Has(t) ? 82 : 80;
        // Types that keep their distance accept a range, the others just one value: for a leader
        // at 3060 that is 3140 with step 80 and 3142 with step 82.
        rule.distance = tr::kKeepsDistanceTypes.Has(t) ? ChannelBDistance{1, 100, step} : ChannelBDistance{step, step, step};
    } else if (tr::kSingleOutputTypes.Has(t)) {
        rule.kind = ChannelBRule::Kind::Zero;
    } else {
        rule.kind = ChannelBRule::Kind::SameAsLeader;
    }
    return rule;
}

// Leader and follower are offsets into the same record, and inStream says which. Reading them from
// the other record would give unrelated bytes.
int LeaderTenths(const ChannelBRule& rule, CardRecords records) {
    return BcdWordToInt(rule.inStream ? records.stream.Bcd(rule.leader) : records.card.Bcd(rule.leader));
}

int FollowerTenths(const ChannelBRule& rule, CardRecords records) {
    return BcdWordToInt(rule.inStream ? records.stream.Bcd(rule.follower) : records.card.Bcd(rule.follower));
}

QString LeaderChannelText(const ChannelBRule& rule, CardRecords records) {
    return rule.inStream ? records.stream.Text(rule.leaderChannel) : records.card.Text(rule.leaderChannel);
}

bool ChannelBFollowsNamedLeader(CardRecords records, int pair) {
    const ChannelBRule rule = ChannelBRuleOf(records.card, pair);
    if (!rule.Follows()) return false;
    const std::string_view label = rule.inStream ? records.stream.Ansi(rule.leaderChannel) : records.card.Ansi(rule.leaderChannel);
    // The comparison is exact, so an empty label or "fm" still counts as a named channel.
    return label != "frei" && label != "FM";
}

std::optional<int> FixedFollower(CardRecords records, int pair) {
    const ChannelBRule rule = ChannelBRuleOf(records.card, pair);
    // An empty result means that nothing is prescribed. It differs from 0, which is what Place
    // gives for the Zero kind, so callers should test for a value and not for a non-zero number.
    if (!rule.OneValue() || !ChannelBFollowsNamedLeader(records, pair)) return std::nullopt;
    return rule.Place(LeaderTenths(rule, records), 0);
}
