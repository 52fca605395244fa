#include "sim/DemoHeadEnd.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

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

// The QAM output of channel A or B as the cable NIT states it: 256-QAM at
// 6,900 MS/s, from a satellite stream of 27,500 MS/s.
void QamOutput(SimCard& card, bool channelB) {
    const int block = channelB ? kInputB - kInputA : 0;
    PutWord(card, block + 4, 2750);      // input symbol rate, 0.01 MS/s (+40)
    card.payload[static_cast<size_t>(block) + 7] = 0x50;   // 256-QAM in the high four bits (+43)
    PutWord(card, block + 8, 6900);      // output symbol rate, 0.001 MS/s (+44)
}

// The stream on input k of a router: its TS-ID (ON-ID 1), its services and
// its PIDs with their measured rates (units of 752 bit/s).
StreamCard::CardState::Input& ScriptRouterInput(StreamCard::CardState& state, int k, uint16_t tsId,
                                                std::vector<StreamCard::CardState::Service> services,
                                                std::vector<uint16_t> pids) {
    StreamCard::CardState::Input& in = state.inputs[k];
    in.tsId = tsId;
    in.onId = 0x0001;
    in.services = std::move(services);
    in.pids = std::move(pids);
    for (uint16_t pid : in.pids) state.pidRates[pid] = uint16_t(pid == 0x1FFF ? 900 : 40 + pid % 64);
    return in;
}

// The satellite input records of a card whose inputs 1, 2, ... are in use,
// DVB-S2 at 27,500 MS/s on these SAT IF frequencies (MHz), locking on the
// streams scripted for them; on four-input cards input k takes card input In<k>.
void UseSatInputs(StreamCard::CardState& state, std::initializer_list<uint16_t> satIfs, bool cardInputs) {
    int k = 0;
    for (uint16_t satIf : satIfs) {
        ++k;
        const uint16_t word = uint16_t(0x01 | 2 << 2 | (cardInputs ? (k - 1) << 8 : 0));
        state.Put(0x48, SatInputRecord(k, state.inputs[k].tsId, state.inputs[k].onId, word, satIf, 2750));
    }
}

}  // namespace

UnitCards BuildDemoHeadEnd(HeadEnd& headEnd) {
    headEnd.AddController();
    UnitCards cards = InstallUnitCards(headEnd);
    BaseUnit& first = headEnd.AddUnit(1, 0x6001);
    SimCard& dvbsQam = cards.Insert(first, 0, 0x61);
    Tune(dvbsQam, 1236, Centre(21));
    QamOutput(dvbsQam, false);
    Tune(cards.Insert(first, 1, 0x68), 1194, Vision(23));
    SimCard& cableFilter = cards.Insert(first, 2, 0x9A);
    Tune(cableFilter, 1019, Centre(25), 1057, Centre(26));
    QamOutput(cableFilter, false);
    QamOutput(cableFilter, true);
    SimCard& router = cards.Insert(first, 3, 248);   // router
    StreamCard::CardState& routerState = cards.Family(248).State(router);
    // Input A of the router receives a small stream: a free and a scrambled service.
    StreamCard::CardState::Service free{0x0101, 1, "Nordlicht", {2, 4, 4}, 0x100, 0x101, {0x101, 0x102, 0x103},
                                        {"", "deu", "eng"}, {}};
    StreamCard::CardState::Service pay{0x0102, 1, "Pay TV", {27, 4}, 0x110, 0x111, {0x111, 0x112}, {}, {{0x0B00, 0x120}}};
    ScriptRouterInput(routerState, 1, 0x0401, {free, pay},
                      {0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014, 0x0100, 0x0101, 0x0102, 0x0103, 0x0110, 0x0111,
                       0x0112, 0x0120, 0x0300, 0x1FFF})
        .emms = {{0x0B00, 0x0300}};
    // Input B receives one free service.
    ScriptRouterInput(routerState, 2, 0x0402,
                      {{0x0201, 1, "Talblick", {2, 4}, 0x200, 0x201, {0x201, 0x202}, {"", "deu"}, {}}},
                      {0x0000, 0x0010, 0x0011, 0x0012, 0x0200, 0x0201, 0x0202, 0x1FFF});
    // Both routers read as cards in service: every RF output has a drop filter,
    // and each puts its two streams out on channels of its own.
    SetRouterCardInService(router, routerState, {0x0401, 0x0402, uint16_t(Centre(53)), uint16_t(Centre(54))});
    // A service-filter card with CI hardware (software 41.20, which carries it).
    SimCard& serviceFilter = cards.Insert(first, 4, 250);
    Tune(serviceFilter, 1101, Centre(27), 1101, Centre(28));
    QamOutput(serviceFilter, false);
    QamOutput(serviceFilter, true);
    serviceFilter.identity[1] = 0x41;
    cards.Family(250).State(serviceFilter).Put(4, {0x00, 0x00, 0x80, 0x00, 0x00, 0x00});
    ScriptServiceFilterInputs(cards.Family(250).State(serviceFilter), 2);
    UseSatInputs(cards.Family(250).State(serviceFilter), {1101, 1101}, false);
    InstallDemoCamSlots(cards.Family(250).State(serviceFilter));
    BaseUnit& second = headEnd.AddUnit(2, 0x6005);
    second.Register(0xF4) = {38, 0, 41, 0};   // the unit's two temperature sensors, °C
    SimCard& qamTwin = cards.Insert(second, 0, 0x70);
    Tune(qamTwin, 1236, Centre(29), 1194, Centre(30));
    QamOutput(qamTwin, false);
    QamOutput(qamTwin, true);
    Tune(cards.Insert(second, 3, 0xD5), 1019, Vision(35), 1057, Vision(37));
    SimCard& quadRouter = cards.Insert(second, 4, 193);  // four-channel router
    StreamCard::CardState& quadRouterState = cards.Family(193).State(quadRouter);
    // Its inputs A and B receive streams of their own.
    ScriptRouterInput(quadRouterState, 1, 0x0406,
                      {{0x0601, 1, "Seenland", {2, 4}, 0x600, 0x601, {0x601, 0x602}, {"", "deu"}, {}},
                       {0x0602, 2, "Radio Hafen", {4}, 0x610, 0x611, {0x611}, {"deu"}, {}}},
                      {0x0000, 0x0010, 0x0011, 0x0012, 0x0600, 0x0601, 0x0602, 0x0610, 0x0611, 0x1FFF});
    ScriptRouterInput(quadRouterState, 2, 0x0407,
                      {{0x0701, 1, "Bergfunk TV", {2, 4}, 0x700, 0x701, {0x701, 0x702}, {"", "deu"}, {}}},
                      {0x0000, 0x0010, 0x0011, 0x0012, 0x0700, 0x0701, 0x0702, 0x1FFF});
    SetRouterCardInService(quadRouter, quadRouterState, {0x0406, 0x0407, uint16_t(Centre(55)), uint16_t(Centre(56))});
    // Twin QAM cards with barker channel: one with barker lists, one with MTP
    // function whose useful channel carries two services.
    // Both have one output.
    SimCard& barker = cards.Insert(second, 1, 117);
    Tune(barker, 1101, Centre(31));
    QamOutput(barker, false);
    SimCard& mtp = cards.Insert(second, 2, 244);
    Tune(mtp, 1019, Centre(33));
    QamOutput(mtp, false);
    StreamCard::CardState& live = cards.Family(244).State(mtp);
    live.streamIdScript = {{0x0401, 0x0001, 0x01, 0x0402, 0x0001, 0x01}};
    live.live.services = {{0x0101, "Nordlicht", {{2, 0x100}, {2, 0x101}, {2, 0x101}, {4, 0x102}}},
                          {0x0102, "Pay TV", {{2, 0x110}, {27, 0x111}, {27, 0x111}, {4, 0x112}}}};
    live.live.usefulPids = {0x0000, 0x0010, 0x0011, 0x0100, 0x0101, 0x0102, 0x0110, 0x0111, 0x0112};
    live.live.barkerPids = {0x0000, 0x0010, 0x0200, 0x0201, 0x0202};
    // Two transmodulators to PAL: a two-output card with CAM slots and a
    // four-channel card. Their inputs carry a few services, the first
    // scrambled one on input B, and the outputs take two status reads to
    // start after each programming. The card records carry the picture
    // carriers of outputs A and B (A1 and A2) that the XML names too.
    Tune(cards.Insert(second, 5, 203), 1236, Vision(39), 1194, Vision(41));
    Tune(cards.Insert(second, 6, 200), 1236, Vision(43), 1194, Vision(44));
    using Tc = XmlTransmodulatorCard;
    const std::vector<Tc::Service> freeServices = {
        {0x6D66, "Nordlicht HD", false, true, {{"deu", 0x1402, "mpg"}, {"mis", 0x1403, "mpg"}, {"deu", 0x1406, "ac3"}}, {"deu"}},
        {0x6D67, "Kultura HD", false, true, {{"deu", 0x1602, "mpg"}, {"fra", 0x1603, "mpg"}}, {}},
        {0x2EE3, "Talblick", false, true, {{"deu", 0x006E, "mpg"}, {"mis", 0x006F, "mpg"}}, {"deu"}},
    };
    const std::vector<Tc::Service> payServices = {
        {0x0301, "Kino Plus", true, true, {{"deu", 0x0202, "ac3"}}, {}},
        {0x0302, "Radio Hafen", false, false, {{"deu", 0x0212, "mpg"}}, {}},
    };
    for (int slot : {5, 6}) {
        cards.xml->ScriptStreamInfo(2, slot, 0, 1019, 1, freeServices, 1);
        cards.xml->ScriptStreamInfo(2, slot, 1, 1057, 133, payServices);
        for (int output = 0; output < 4; ++output) cards.xml->ScriptDecoderInfo(2, slot, output, 0, "14.12.2026", "16:00", "14.12.2026", "03:00");
    }
    // The four-channel card's second output lies on the channel after its first.
    const std::vector<std::pair<int, std::vector<int>>> pictureChannels = {{5, {39, 41}}, {6, {43, 44, 47, 49}}};
    for (const auto& [slot, channels] : pictureChannels)
        for (size_t output = 0; output < channels.size(); ++output)
            cards.xml->ScriptModulator(2, slot, static_cast<int>(output), PictureCarrier(channels[output]));
    cards.xml->ScriptStreamInfo(2, 6, 2, 1101, 1, {freeServices[2]});
    cards.xml->ScriptStreamInfo(2, 6, 3, 1101, 1, {freeServices[0]});
    // What each output decodes: stereo sound, the bilingual service as two mono channels.
    cards.xml->ScriptDecoder(2, 5, 0, 1, 0x6D66, "Nordlicht HD", "stereo");
    cards.xml->ScriptDecoder(2, 5, 1, 2, 0x0301, "Kino Plus", "stereo");
    cards.xml->ScriptDecoder(2, 6, 0, 1, 0x6D66, "Nordlicht HD", "stereo");
    cards.xml->ScriptDecoder(2, 6, 1, 1, 0x6D67, "Kultura HD", "dual");
    cards.xml->ScriptDecoder(2, 6, 2, 3, 0x2EE3, "Talblick", "stereo");
    cards.xml->ScriptDecoder(2, 6, 3, 4, 0x6D66, "Nordlicht HD", "stereo");
    cards.xml->ScriptCamInfo(2, 5, {true, true, "Musterkrypt CI"}, {false, false, ""});
    cards.xml->ScriptHardwareInfo(2, 5, true, true);
    cards.xml->ScriptHardwareInfo(2, 6, false, false);
    cards.xml->busyReadsAfterWrite = 2;
    SimCard& quadFilter = cards.Insert(second, 7, 192);  // four-input service filter
    Tune(quadFilter, 1236, Centre(51), 1194, Centre(52));
    QamOutput(quadFilter, false);
    QamOutput(quadFilter, true);
    StreamCard::CardState& quadFilterState = cards.Family(192).State(quadFilter);
    ScriptServiceFilterInputs(quadFilterState, 4);
    // Its channels A1, A2, B1 and B2 take the card inputs In1 to In4, which
    // the unit's SAT inputs 1 to 4 feed; all four are in use.
    quadFilterState.Put(0x10, {1, 2, 3, 4});
    UseSatInputs(quadFilterState, {1236, 1194, 1101, 1019}, true);
    // A third, five-slot unit with analogue satellite receivers on PAL
    // channels; card 4 is the spare of card 1, of the same type.
    BaseUnit& third = headEnd.AddUnit(3, 0x6001);
    TuneSatAnalogue(cards.Insert(third, 0, 66), 1236, SpecialVision(12));
    TuneSatAnalogue(cards.Insert(third, 1, 67), 1194, Vision(42), '8');
    TuneSatAnalogue(cards.Insert(third, 2, 64), 1019, SpecialVision(14));
    TuneSatAnalogue(cards.Insert(third, 3, 66), 1236, SpecialVision(16));
    // The cable NIT the controller generated for the digital outputs: the
    // DVB-S to QAM card, channel A of the cable service filter, the QAM
    // twins of unit 2 at 256-QAM and the two routers' streams at 64-QAM.
    SimNit nit;
    nit.networkId = 0x3001;
    nit.name = "Demo-Kabelnetz";
    struct Entry {
        uint16_t tsId;
        int channel;
        uint8_t modulation;   // 3 64-QAM, 5 256-QAM
    };
    for (const Entry& e : {Entry{0x0408, 21, 5}, {0x0409, 25, 5}, {0x0403, 29, 5}, {0x0404, 31, 5}, {0x0405, 33, 5},
                           {0x0401, 53, 3}, {0x0402, 54, 3}, {0x0406, 55, 3}, {0x0407, 56, 3}})
        nit.streams.push_back({e.tsId, 0x0001, NitFrequency(Centre(e.channel)), e.modulation, 0x0069000});
    headEnd.Controller()->nitSections = {BuildNitSection(nit)};
    headEnd.AddField(31).temperatures = {36, 37};
    return cards;
}

std::string DemoReplaceStatus() { return "Card,3,1,3,4\r\n"; }

}  // namespace sim
