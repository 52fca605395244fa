#include "sim/DemoHeadEnd.h"

#include "sim/RouterCards.h"
#include "sim/ServiceFilterStreams.h"
#include "sim/ServFilterCamSim.h"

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
    // Input B receives one free service.
    StreamCard::CardState::Input& inB = cards.Family(248).State(router).inputs[2];
    inB.tsId = 0x0402;
    inB.onId = 0x0001;
    inB.services = {{0x0201, 1, "ZDF", {2, 4}, 0x200, 0x201, {0x201, 0x202}, {"", "deu"}, {}}};
    inB.pids = {0x0000, 0x0010, 0x0011, 0x0012, 0x0200, 0x0201, 0x0202, 0x1FFF};
    // Both routers read as cards in service: every RF output has a drop filter.
    SetRouterCardInService(router, cards.Family(248).State(router));
    // A service-filter card with CI hardware (software 41.20, which carries it).
    SimCard& serviceFilter = cards.Insert(first, 4, 250);
    serviceFilter.identity[1] = 0x41;
    cards.Family(250).State(serviceFilter).Put(4, {0x00, 0x00, 0x80, 0x00, 0x00, 0x00});
    ScriptServiceFilterInputs(cards.Family(250).State(serviceFilter), 2);
    InstallDemoCamSlots(cards.Family(250).State(serviceFilter));
    BaseUnit& second = headEnd.AddUnit(2, 0x6005);
    cards.Insert(second, 0, 0x70);
    cards.Insert(second, 3, 0xD5);
    SimCard& quadRouter = cards.Insert(second, 4, 193);  // four-channel router
    SetRouterCardInService(quadRouter, cards.Family(193).State(quadRouter));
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
    // Two transmodulators to PAL: a two-output card with CAM slots and a
    // four-channel card. Their inputs carry a few services, the first
    // scrambled one on input B, and the outputs take two status reads to
    // start after each programming.
    cards.Insert(second, 5, 203);
    cards.Insert(second, 6, 200);
    using Tc = XmlTransmodulatorCard;
    const std::vector<Tc::Service> astra = {
        {0x6D66, "Das Erste HD", false, true, {{"deu", 0x1402, "mpg"}, {"mis", 0x1403, "mpg"}, {"deu", 0x1406, "ac3"}}, {"deu"}},
        {0x6D67, "arte HD", false, true, {{"deu", 0x1602, "mpg"}, {"fra", 0x1603, "mpg"}}, {}},
        {0x2EE3, "ZDF", false, true, {{"deu", 0x006E, "mpg"}, {"mis", 0x006F, "mpg"}}, {"deu"}},
    };
    const std::vector<Tc::Service> sky = {
        {0x0301, "Sky Cinema", true, true, {{"deu", 0x0202, "ac3"}}, {}},
        {0x0302, "Radio Bremen", false, false, {{"deu", 0x0212, "mpg"}}, {}},
    };
    for (int slot : {5, 6}) {
        cards.xml->ScriptStreamInfo(2, slot, 0, 1019, 1, astra, 1);
        cards.xml->ScriptStreamInfo(2, slot, 1, 1057, 133, sky);
        for (int output = 0; output < 4; ++output) cards.xml->ScriptDecoderInfo(2, slot, output, 0, "14.12.2026", "16:00", "14.12.2026", "03:00");
    }
    cards.xml->ScriptStreamInfo(2, 6, 2, 1101, 1, {astra[2]});
    cards.xml->ScriptStreamInfo(2, 6, 3, 1101, 1, {astra[0]});
    cards.xml->ScriptCamInfo(2, 5, {true, true, "AlphaCrypt"}, {false, false, ""});
    cards.xml->ScriptHardwareInfo(2, 5, true, true);
    cards.xml->ScriptHardwareInfo(2, 6, false, false);
    cards.xml->busyReadsAfterWrite = 2;
    SimCard& quadFilter = cards.Insert(second, 7, 192);  // four-input service filter
    ScriptServiceFilterInputs(cards.Family(192).State(quadFilter), 4);
    headEnd.AddField(31);
    return cards;
}

}  // namespace sim
