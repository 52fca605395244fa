// The simulated head end keeps its own lists of card families, as an
// independent model of the devices. Where it models the same rule as the
// program, both must name the same type codes, or a test against the
// simulation would pass for a card the real head end treats otherwise.
#include <gtest/gtest.h>

#include "model/typerules/Transfers.h"
#include "sim/UnitReadProgramCards.h"

namespace {

struct FamilyCase {
    const char* family;
    bool (*sim)(int type);
    bool (*program)(int type);
};

const FamilyCase kFamilies[] = {
    {"transport-stream and table cards", sim::IsStreamCard,
     [](int t) { return cardtypes::transfers::kTransportStreamTypes.Has(t) || cardtypes::transfers::kTableTypes.Has(t); }},
    {"transmodulators with XML documents", sim::IsXmlCard, [](int t) { return cardtypes::transfers::kXmlTypes.Has(t); }},
    {"FM converters with numbered programmes", sim::IsFmCard,
     [](int t) { return cardtypes::transfers::kFmProgramTypes.Has(t); }},
};

TEST(CardTypeRulesSim, UnitTransferFamiliesMatchTheSimulatedHeadEnd) {
    for (const FamilyCase& f : kFamilies)
        for (int t = 0; t < 256; ++t) EXPECT_EQ(f.sim(t), f.program(t)) << f.family << ", type " << t;
}

}  // namespace
