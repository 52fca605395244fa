#include "sim/DemoHeadEnd.h"

#include <string>

#include "sim/NitSim.h"
#include "sim/RouterCards.h"
#include "sim/ServiceFilterStreams.h"
#include "sim/ServFilterCamSim.h"

namespace sim {

namespace {

// Where the read answer carries a card's frequency words (the record offset
// less 26 for the first block; the channel-B block follows from byte 14).
constexpr int kInputA = 1;      // SAT-IF input, MHz
constexpr int kOutputA = 10;    // output, 0.1 MHz
constexpr int kInputB = 14;
constexpr int kOutputB = 23;

// Four decimal digits as the card records keep them: BCD, the low pair first.
void PutWord(SimCard& card, int at, int value) {
    auto pair = [](int v) { return static_cast<uint8_t>((v / 10 % 10) << 4 | v % 10); };
    card.payload[static_cast<size_t>(at)] = pair(value % 100);
    card.payload[static_cast<size_t>(at) + 1] = pair(value / 100 % 100);
}

// Channels K 21 to K 69 of the cable raster, 0.1 MHz: the vision carrier of
// an analogue output and the centre of a digital one.
int Vision(int channel) { return 4712 + 80 * (channel - 21); }
int Centre(int channel) { return Vision(channel) + 28; }
// Vision carriers of the special channels S 11 to S 20, 0.1 MHz.
int SpecialVision(int channel) { return 2312 + 70 * (channel - 11); }

// A centre frequency as the cable delivery descriptor codes it: eight BCD
// digits, four before the point.
uint32_t NitFrequency(int tenths) {
    uint32_t bcd = 0;
    int value = tenths * 1000;
    for (int shift = 0; shift < 32; shift += 4, value /= 10) bcd |= static_cast<uint32_t>(value % 10) << shift;
    return bcd;
}

// The picture carrier of a transmodulator output as the card writes it.
std::string PictureCarrier(int channel) {
    const int mhz100 = Vision(channel) * 10 + 5;   // x,x5 MHz
    return std::to_string(mhz100 / 100) + "." + std::to_string(mhz100 % 100);
}

// A card's two channels: the SAT-IF inputs they tune (MHz) and the output
// words they put out (0.1 MHz: the centre of a digital output, the vision
// carrier of a PAL one); channel B only where it is given.
void Tune(SimCard& card, int inputA, int outputA, int inputB = 0, int outputB = 0) {
    PutWord(card, kInputA, inputA);
    PutWord(card, kOutputA, outputA);
    if (outputB == 0) return;
    PutWord(card, kInputB, inputB);
    PutWord(card, kOutputB, outputB);
}

// An analogue satellite receiver with PAL output: SAT-IF input, the two
// sound carriers (7,02 and 7,20 MHz), stereo from inside at 0 dB deviation,
// output vision carrier (in the band the type covers), software 2.20 and the
// variant digit.
void TuneSatAnalogue(SimCard& card, int input, int vision, char variant = 0) {
    Tune(card, input, vision);
    PutWord(card, 4, 7020);
    PutWord(card, 6, 7200);
    card.payload[8] = 0x09;
    card.payload[9] = 112;
    card.payload[12] = 0xA2;
    card.payload[13] = static_cast<uint8_t>(variant);
}

}  // namespace

UnitCards BuildDemoHeadEnd(HeadEnd& headEnd) {
    headEnd.AddController();
    UnitCards cards = InstallUnitCards(headEnd);
    BaseUnit& first = headEnd.AddUnit(1, 0x6001);
    Tune(cards.Insert(first, 0, 0x61), 1236, Centre(21));
    Tune(cards.Insert(first, 1, 0x68), 1194, Vision(23));
    Tune(cards.Insert(first, 2, 0x9A), 1019, Centre(25), 1057, Centre(26));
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
    Tune(serviceFilter, 1101, Centre(27), 1101, Centre(28));
    serviceFilter.identity[1] = 0x41;
    cards.Family(250).State(serviceFilter).Put(4, {0x00, 0x00, 0x80, 0x00, 0x00, 0x00});
    ScriptServiceFilterInputs(cards.Family(250).State(serviceFilter), 2);
    InstallDemoCamSlots(cards.Family(250).State(serviceFilter));
    BaseUnit& second = headEnd.AddUnit(2, 0x6005);
    Tune(cards.Insert(second, 0, 0x70), 1236, Centre(29), 1194, Centre(30));
    Tune(cards.Insert(second, 3, 0xD5), 1019, Vision(35), 1057, Vision(37));
    SimCard& quadRouter = cards.Insert(second, 4, 193);  // four-channel router
    SetRouterCardInService(quadRouter, cards.Family(193).State(quadRouter));
    // Twin QAM cards with barker channel: one with barker lists, one with MTP
    // function whose useful channel carries two services.
    // Both have one output.
    Tune(cards.Insert(second, 1, 117), 1101, Centre(31));
    SimCard& mtp = cards.Insert(second, 2, 244);
    Tune(mtp, 1019, Centre(33));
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
    // The four-channel card's second output lies on the channel after its first.
    const std::vector<std::pair<int, std::vector<int>>> pictureChannels = {{5, {39, 41}}, {6, {43, 44, 47, 49}}};
    for (const auto& [slot, channels] : pictureChannels)
        for (size_t output = 0; output < channels.size(); ++output)
            cards.xml->ScriptModulator(2, slot, static_cast<int>(output), PictureCarrier(channels[output]));
    cards.xml->ScriptStreamInfo(2, 6, 2, 1101, 1, {astra[2]});
    cards.xml->ScriptStreamInfo(2, 6, 3, 1101, 1, {astra[0]});
    cards.xml->ScriptCamInfo(2, 5, {true, true, "AlphaCrypt"}, {false, false, ""});
    cards.xml->ScriptHardwareInfo(2, 5, true, true);
    cards.xml->ScriptHardwareInfo(2, 6, false, false);
    cards.xml->busyReadsAfterWrite = 2;
    SimCard& quadFilter = cards.Insert(second, 7, 192);  // four-input service filter
    Tune(quadFilter, 1236, Centre(51), 1194, Centre(52));
    ScriptServiceFilterInputs(cards.Family(192).State(quadFilter), 4);
    // A third, five-slot unit with analogue satellite receivers on PAL channels.
    BaseUnit& third = headEnd.AddUnit(3, 0x6001);
    TuneSatAnalogue(cards.Insert(third, 0, 66), 1236, SpecialVision(12));
    TuneSatAnalogue(cards.Insert(third, 1, 67), 1194, Vision(42), '8');
    TuneSatAnalogue(cards.Insert(third, 2, 64), 1019, SpecialVision(14));
    // The cable NIT the controller generated for the digital outputs.
    SimNit nit;
    nit.networkId = 0x3001;
    nit.name = "Demo-Kabelnetz";
    for (auto [tsId, channel] : {std::pair{0x0401, 21}, {0x0402, 25}, {0x0403, 29}, {0x0404, 31}, {0x0405, 33}})
        nit.streams.push_back({static_cast<uint16_t>(tsId), 0x0001, NitFrequency(Centre(channel)), 5, 0x0069000});
    headEnd.Controller()->nitSections = {BuildNitSection(nit)};
    headEnd.AddField(31);
    return cards;
}

}  // namespace sim
