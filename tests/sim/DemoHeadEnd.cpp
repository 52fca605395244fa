#include "sim/DemoHeadEnd.h"

namespace sim {

UnitCards BuildDemoHeadEnd(HeadEnd& headEnd) {
    headEnd.AddController();
    UnitCards cards = InstallUnitCards(headEnd);
    BaseUnit& first = headEnd.AddUnit(1, 0x6001);
    cards.Insert(first, 0, 0x61);
    cards.Insert(first, 1, 0x68);
    cards.Insert(first, 2, 0x9A);
    SimCard& router = cards.Insert(first, 3, 248);   // router
    // Input A of the router receives a small stream: a free and a scrambled service.
    StreamCard::CardState::Input& in = cards.Family(248).State(router).inputs[1];
    in.tsId = 0x0401;
    in.onId = 0x0001;
    in.emms = {{0x0B00, 0x0300}};
    StreamCard::CardState::Service free{0x0101, 1, "Das Erste", {2, 4, 4}, 0x100, 0x101, {0x101, 0x102, 0x103},
                                        {"", "deu", "eng"}, {}};
    StreamCard::CardState::Service pay{0x0102, 1, "Pay TV", {27, 4}, 0x110, 0x111, {0x111, 0x112}, {}, {{0x0B00, 0x120}}};
    in.services = {free, pay};
    in.pids = {0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014, 0x0100, 0x0101, 0x0102,
               0x0103, 0x0110, 0x0111, 0x0112, 0x0120, 0x0300, 0x1FFF};
    for (uint16_t pid : in.pids) cards.Family(248).State(router).pidRates[pid] = uint16_t(pid == 0x1FFF ? 900 : 40 + pid % 64);
    BaseUnit& second = headEnd.AddUnit(2, 0x6005);
    cards.Insert(second, 0, 0x70);
    cards.Insert(second, 3, 0xD5);
    cards.Insert(second, 4, 193);  // four-channel router
    // Twin QAM cards with barker channel: one with barker lists, one with MTP
    // function whose useful channel carries two services.
    cards.Insert(second, 1, 117);
    SimCard& mtp = cards.Insert(second, 2, 244);
    StreamCard::CardState& live = cards.Family(244).State(mtp);
    live.streamIdScript = {{0x0401, 0x0001, 0x01, 0x0402, 0x0001, 0x01}};
    live.live.services = {{0x0101, "Das Erste", {{2, 0x100}, {2, 0x101}, {2, 0x101}, {4, 0x102}}},
                          {0x0102, "Pay TV", {{2, 0x110}, {27, 0x111}, {27, 0x111}, {4, 0x112}}}};
    live.live.usefulPids = {0x0000, 0x0010, 0x0011, 0x0100, 0x0101, 0x0102, 0x0110, 0x0111, 0x0112};
    live.live.barkerPids = {0x0000, 0x0010, 0x0200, 0x0201, 0x0202};
    headEnd.AddField(31);
    return cards;
}

}  // namespace sim
