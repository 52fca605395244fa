// Where channel B goes beside a named channel A.
#include <gtest/gtest.h>

#include "model/ChannelBFollowsA.h"
#include "model/Store.h"

namespace {

// The raster an editor's channel A chooses for B (up to 10 MHz) stays beside
// a named A on every card whose editor offers one; the others put B 8 MHz
// above (114 8,2 MHz where it keeps no distance of its own). In 0.1 MHz.
TEST(ChannelBFollowsATest, TheDistanceAnEditorChoseStaysWhereItOffersOne) {
    struct Case {
        int type, distance, placed;
    } cases[] = {{114, 70, 70}, {114, 100, 100}, {114, 101, 82}, {114, 0, 82},
                 {124, 70, 70}, {112, 70, 80},   {116, 100, 80}};
    ResetProject();
    CardRecord& card = Card(0, 0);
    for (const Case& c : cases) {
        card.SetU8(CardRecord::kCardType, static_cast<uint8_t>(c.type));
        EXPECT_EQ(ChannelBRuleOf(card).Place(4712, c.distance), 4712 + c.placed) << c.type << " / " << c.distance;
    }
    ResetProject();
}

}  // namespace
