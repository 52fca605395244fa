#include "sim/DemoHeadEnd.h"

namespace sim {

UnitCards BuildDemoHeadEnd(HeadEnd& headEnd) {
    headEnd.AddController();
    UnitCards cards = InstallUnitCards(headEnd);
    BaseUnit& first = headEnd.AddUnit(1, 0x6001);
    cards.Insert(first, 0, 0x61);
    cards.Insert(first, 1, 0x68);
    cards.Insert(first, 2, 0x9A);
    cards.Insert(first, 3, 248);   // router
    BaseUnit& second = headEnd.AddUnit(2, 0x6005);
    cards.Insert(second, 0, 0x70);
    cards.Insert(second, 3, 0xD5);
    cards.Insert(second, 4, 193);  // four-channel router
    headEnd.AddField(31);
    return cards;
}

}  // namespace sim
