#include "sim/DemoHeadEnd.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/DvbReceiverCard.h"
#include "sim/NitSim.h"
#include "sim/PlantStreams.h"
#include "sim/RouterCards.h"
#include "sim/ServFilterCamSim.h"
#include "sim/SimClock.h"

namespace sim {

namespace {

// Where the read answer carries a card's frequency words (the record offset
// less 26 for the first block; the channel-B block follows from byte 14).
constexpr int kInputA = 1;      // SAT-IF input in MHz; a cable tuner's in 0.1 MHz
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

// The transport streams the plant receives, each with its one list of
// services: the satellite transponders the units receive (by SAT IF in MHz,
// DVB-S2 at 27,500 MS/s), the two each router receives, and the cable feed
// of the cable tuners (S 26 and S 27, by centre frequency in 0.1 MHz). The
// output streams of the service filters are new streams of the cable
// network.
constexpr uint16_t kSatNetwork = 0x0001;
constexpr uint16_t kFeedNetwork = 0x0085;
constexpr uint16_t kCableNetwork = 0x0001;
using Transponder = PlantStream;
using Service = StreamCard::CardState::Service;
constexpr uint16_t kScrambled = 0x8000;   // the card's mark on a scrambled component's PID
constexpr uint16_t kCa = 0x0B00;          // the CA system of the scrambled services
constexpr uint8_t kAc3 = 0xF0;            // the stream type the cards report for AC-3 sound
// QPSK 3/4 at 27,500 MS/s carries 38,0 Mbit/s; a cable stream in 64-QAM at
// 6,900 kS/s about as much.
constexpr int kTransponderKbit = 38000;
// The routers' transponders, DVB-S2 in QPSK 3/5, carry about 32,5 Mbit/s,
// which their 64-QAM outputs at 6,900 MS/s (38,1 Mbit/s) take whole.
constexpr int kRouterTransponderKbit = 32500;

// What every card measures on the plant's carriers: the transponders at
// 27,500 MS/s with 11,2 dB C/N, quasi error-free, the cable feed 64-QAM at
// 6,900 kS/s with a bit-error rate of 2.5E-009; no packet lost in the hour
// the cards count over. Status, level (dBµV), C/N (0.1 dB), BER mantissa
// and exponent, symbol rate (kS/s), mode byte, PER and its seconds.
const CarrierMeasurement kCableMeasurement{0x00, 64, 364, 25, 9, 6900, 0x30, 0, 3600};
constexpr int kModcodQpsk34 = 7, kModcodQpsk35 = 5, kCodeRate34 = 3;

const Transponder kSat1236{
    1236, 0x0403, kSatNetwork,
    {Service{0x6D66, 0x19, "Nordlicht HD", {0x1B, 0x04, 0x04, kAc3}, 0x1400, 0x1401, {0x1401, 0x1402, 0x1403, 0x1406},
             {"", "deu", "mis", "deu"}, {}},
     Service{0x2EE3, 0x01, "Talblick", {0x02, 0x04, 0x04}, 0x0064, 0x006D, {0x006D, 0x006E, 0x006F}, {"", "deu", "mis"}, {}}},
    {}, kTransponderKbit};
const Transponder kSat1194{
    1194, 0x040D, kSatNetwork,
    {Service{0x0301, 0x01, "Kino Plus", {0x02, kAc3}, 0x0200, 0x0201, {0x0201 | kScrambled, 0x0202 | kScrambled}, {"", "deu"},
             {{kCa, 0x0208}}},
     Service{0x0302, 0x02, "Radio Hafen", {0x04}, 0x0210, 0x0212, {0x0212}, {"deu"}, {}},
     Service{0x6D67, 0x19, "Kultura HD", {0x1B, 0x04, 0x04}, 0x1600, 0x1601, {0x1601, 0x1602, 0x1603}, {"", "deu", "fra"}, {}}},
    {{kCa, 0x0250}}, kTransponderKbit};
const Transponder kSat1101{
    1101, 0x0404, kSatNetwork,
    {Service{0x2EE4, 0x19, "Seeblick HD", {0x1B, 0x04}, 0x0070, 0x0071, {0x0071, 0x0072}, {"", "deu"}, {}}},
    {}, kTransponderKbit};
const Transponder kSat1019{
    1019, 0x0405, kSatNetwork,
    {Service{0x2EE5, 0x19, "Bergblick HD", {0x1B, 0x04}, 0x0080, 0x0081, {0x0081, 0x0082}, {"", "deu"}, {}},
     Service{0x2EE6, 0x01, "Gipfel Kino", {0x02, 0x04}, 0x0090, 0x0091, {0x0091 | kScrambled, 0x0092 | kScrambled}, {"", "deu"},
             {{kCa, 0x0098}}}},
    {{kCa, 0x00A0}}, kTransponderKbit};
const Transponder kFeedS26{
    3460, 0x0401, kFeedNetwork,
    {Service{0x0C01, 0x01, "Seeblick", {0x02, 0x04}, 0x0300, 0x0310, {0x0310, 0x0301}, {"", "deu"}, {}},
     Service{0x0C02, 0x02, "Strandradio", {0x04}, 0x0320, 0x0321, {0x0321}, {"deu"}, {}}},
    {}, kTransponderKbit};
const Transponder kFeedS27{
    3540, 0x0402, kFeedNetwork,
    {Service{0x0D01, 0x01, "Hafenkino", {0x02, 0x04}, 0x0400, 0x0410, {0x0410, 0x0401}, {"", "deu"}, {}}},
    {}, kTransponderKbit};
// The router of unit 1: a free and a scrambled service on input A, one free
// service on input B.
const Transponder kRouterA{
    1180, 0x0401, kSatNetwork,
    {Service{0x0101, 0x01, "Nordlicht", {0x02, 0x04, 0x04}, 0x100, 0x101, {0x101, 0x102, 0x103}, {"", "deu", "eng"}, {}},
     Service{0x0102, 0x01, "Pay TV", {0x1B, 0x04}, 0x110, 0x111, {0x111, 0x112}, {}, {{kCa, 0x120}}}},
    {{kCa, 0x0300}}, kRouterTransponderKbit};
const Transponder kRouterB{
    1200, 0x0402, kSatNetwork,
    {Service{0x0201, 0x01, "Talblick", {0x02, 0x04}, 0x200, 0x201, {0x201, 0x202}, {"", "deu"}, {}}},
    {}, kRouterTransponderKbit};
// The four-channel router of unit 2.
const Transponder kQuadRouterA{
    1303, 0x0406, kSatNetwork,
    {Service{0x0601, 0x01, "Seenland", {0x02, 0x04}, 0x600, 0x601, {0x601, 0x602}, {"", "deu"}, {}},
     Service{0x0602, 0x02, "Radio Seenland", {0x04}, 0x610, 0x611, {0x611}, {"deu"}, {}}},
    {}, kRouterTransponderKbit};
const Transponder kQuadRouterB{
    1341, 0x0407, kSatNetwork,
    {Service{0x0701, 0x01, "Bergfunk TV", {0x02, 0x04}, 0x700, 0x701, {0x701, 0x702}, {"", "deu"}, {}}},
    {}, kRouterTransponderKbit};

// The transponders that the DVB-S cards receive (the DVB-S to PAL card and
// the QAM twins) are DVB-S in QPSK 3/4, the others DVB-S2 with pilots: QPSK
// 3/4, the routers' QPSK 3/5.
bool IsDvbS(const Transponder& t) { return &t == &kSat1236 || &t == &kSat1194 || &t == &kSat1101; }
CarrierMeasurement SatMeasurement(const Transponder& t) {
    if (IsDvbS(t)) return DvbSCarrier(kCodeRate34, 58, 112, 27500);
    const bool router = &t == &kRouterA || &t == &kRouterB || &t == &kQuadRouterA || &t == &kQuadRouterB;
    return DvbS2Carrier(router ? kModcodQpsk35 : kModcodQpsk34, 58, 112, 27500);
}
// A satellite input's search mode (bits 2-3 of its input word): DVB-S 1, DVB-S2 2.
int SearchModeBits(const Transponder& t) { return IsDvbS(t) ? 1 : 2; }
// The same in a card record's code-rate byte: DVB-S 0x00, DVB-S2 0xFF.
uint8_t SearchModeByte(const Transponder& t) { return IsDvbS(t) ? 0x00 : 0xFF; }

// Three bytes high first, as the cards' measurements count bytes and packets.
void Put24(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }
void Put16(Bytes& b, uint16_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }

// What a twin QAM card in service measures besides its inputs, which
// measure what they are tuned to. Its TS-FIFO (5,400 packets) is filled to
// some 5 %, its highest level was some 8 %, no packet was lost. Where both
// inputs lock on QPSK 3/4 at 27,500 MS/s (38,0 Mbit/s net), a
// barker card takes about 29 % of its useful and 5 % of its barker input,
// together about a quarter of its 256-QAM output (50,9 Mbit/s), which the
// output counters report as that share less than the whole.
void MeasureTwinQam(StreamCard::CardState& state, bool barker) {
    constexpr uint32_t kPacket = 188;
    Bytes fifo;
    Put24(fifo, 432 * kPacket);
    Put24(fifo, 0);
    Put24(fifo, 270 * kPacket);
    state.answers[{0x48, -1}] = fifo;
    if (!barker) return;
    // Rate counters, page 0 of channel A and B: the page, one value, the
    // share of the input in 1/1024, a spare word, the counter value.
    for (auto [page, share] : {std::pair{0x00, 300}, std::pair{0x80, 50}}) {
        Bytes counters{uint8_t(page), 1};
        Put16(counters, uint16_t(share));
        Put16(counters, 0);
        Put16(counters, uint16_t(share * 4));
        state.answers[{0x6E, page}] = counters;
    }
    Bytes output{0x80, 0};
    Put24(output, 270 * kPacket);
    Put16(output, 1000);   // output counter 1
    Put16(output, 953);    // output counter 2: the free share of what the useful input leaves
    state.answers[{0x7A, 0x80}] = output;
}

// A twin QAM card tuned to two transponders, 256-QAM out, channel A on a
// cable channel. Channel B has a channel of its own, or (channel 0) is the
// barker input of channel A's output: its packets go out in A's stream, so
// the card reports A's output parameters for B, whose own output is off.
// Each channel measures and identifies what its record tunes.
SimCard& InsertTwinQam(const UnitCards& cards, BaseUnit& unit, int slot, int type, const Transponder& a, int channelA,
                       const Transponder& b, int channelB) {
    SimCard& card = cards.Insert(unit, slot, type);
    Tune(card, a.frequency, Centre(channelA));
    PutWord(card, kInputB, b.frequency);
    if (channelB != 0) PutWord(card, kOutputB, Centre(channelB));
    QamOutput(card, false);
    QamOutput(card, true);
    if (channelB == 0) card.payload[16] = 0x10;   // channel B's output off
    // The MTP card keeps a search mode in place of the code rate (+42 and
    // +844): each channel searches the standard of its transponder.
    if (type == 244) {
        card.payload[6] = SearchModeByte(a);
        card.payload[19] = SearchModeByte(b);
    }
    StreamCard& family = cards.Family(type);
    StreamCard::CardState& state = family.State(card);
    state.tunedByRecord = true;
    family.MeasureByRecord(card, state);
    MeasureTwinQam(state, channelB == 0);
    return card;
}

// A QAM output record (tag 0x45) of output k as a programmed card keeps
// it: its own TS-ID and ON-ID of the cable network (hand-set), the centre
// frequency (0.1 MHz), 256-QAM.
Bytes QamOutputRecord(int k, uint16_t tsId, int centre) { return OutputRecord(k, tsId, kCableNetwork, true, centre, 5); }

// The SI/PSI configuration (tag 0x4C) of output k as the program stores it
// with SI/PSI processing on (flags 0x33, or 0x11 on the cards that keep no
// EIT processing): the card builds the PAT and the SDTs itself, and the EIT
// with EIT processing; the other tables come from input k.
Bytes SiConfig(int k, uint16_t flags) {
    const bool eit = flags & 0x02;
    const uint16_t words[22] = {flags, 0, 0x0000, 0, 0x0001, uint16_t(k), 0x0010, 0, 0x0011, 0, 0x0011, 0, 0x0011,
                                uint16_t(eit ? 0 : k), 0x0012, uint16_t(eit ? 0 : k), 0x0012, uint16_t(k),
                                uint16_t(eit ? 0 : k), 0x0012, uint16_t(eit ? 0 : k), 0x0012};
    Bytes v = {uint8_t(k)};
    for (uint16_t w : words) v.insert(v.end(), {uint8_t(w >> 8), uint8_t(w)});
    return v;
}

// The satellite input records of a card whose inputs 1, 2, ... are in use,
// at 27,500 MS/s on the SAT IF frequencies (MHz) and in the standard of
// these transponders, whose streams they receive; on four-input cards input k
// takes card input In<k>.
void UseSatInputs(StreamCard& family, StreamCard::CardState& state, std::initializer_list<const Transponder*> streams,
                  bool cardInputs) {
    int k = 0;
    for (const Transponder* t : streams) {
        ++k;
        const uint16_t word = uint16_t(0x01 | SearchModeBits(*t) << 2 | (cardInputs ? (k - 1) << 8 : 0));
        family.TuneInput(state, 0x48, SatInputRecord(k, t->tsId, t->onId, word, t->frequency, 2750));
    }
}

// A cable input record (tag 0x49) of input k in use: the stream it locks on,
// its centre frequency (0.1 MHz) and the feed's symbol rate (kS/s);
// modulation automatic.
Bytes CableInputRecord(int k, const Transponder& t) {
    const uint16_t rate = kCableMeasurement.symbolRateKs;
    return {uint8_t(k), uint8_t(t.tsId >> 8), uint8_t(t.tsId), uint8_t(t.onId >> 8), uint8_t(t.onId),
            0x00, 0x01, uint8_t(t.frequency >> 8), uint8_t(t.frequency), uint8_t(rate >> 8), uint8_t(rate), 0};
}

// A pass filter (tag 0x81) of output o that takes these whole services of input i.
Bytes PassFilter(int o, int i, const StreamCard::CardState::Input& in, std::initializer_list<uint16_t> services) {
    Bytes v = {uint8_t(o), uint8_t(i), 0x00, uint8_t(in.tsId >> 8), uint8_t(in.tsId), uint8_t(in.onId >> 8),
               uint8_t(in.onId), uint8_t(services.size())};
    for (uint16_t sid : services) {
        v.push_back(uint8_t(sid >> 8));
        v.push_back(uint8_t(sid));
        v.push_back(0);   // the whole service
    }
    return v;
}

// Twin DVB-to-PAL cards with their option blocks as programmed: VPS on and
// the test lines CCIR 17 in line 17, CCIR 18 in line 18 and sin x/x in line
// 330 on both channels, block 2 present (bit 6 of channel A's first byte,
// which channel B has not) with CCIR 331 in line 331 and the ramp in line
// 329: each line one that takes a test line, none twice.
void SetPalOptionBlocks(DvbReceiverCard::State& s) {
    const Bytes block1 = {0x79, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x12, 0xCA};
    const Bytes block2 = {0x05, 0xC9, 0, 0xCB, 0, 0, 0, 0, 0, 0, 0, 0};
    s.block1 = block1;
    s.block1.insert(s.block1.end(), block1.begin(), block1.end());
    s.block1[12] = 0x39;
    s.block2 = block2;
    s.block2.insert(s.block2.end(), block2.begin(), block2.end());
}

}  // namespace

UnitCards BuildDemoHeadEnd(HeadEnd& headEnd, const LocalDateTime& start) {
    headEnd.AddController();
    UnitCards cards = InstallUnitCards(headEnd);
    // The DVB receivers with PAL output keep their programme lists; the twin
    // one keeps the head end's clock, the time reference of the channel both
    // share by time partitioning.
    const std::shared_ptr<DvbReceiverCard> receivers = DvbReceiverCard::Install(headEnd, {104, 213});
    // They find a signal on the plant's carriers only: the satellite
    // transponders (27,500 MS/s) of their standard and the cable feed
    // (6,900 kS/s), and measure what the other cards measure there.
    for (const Transponder* t : {&kSat1236, &kSat1194, &kSat1101, &kSat1019})
        receivers->carriers.push_back({t->frequency, 2750, SatMeasurement(*t)});
    for (const Transponder* t : {&kFeedS26, &kFeedS27})
        receivers->carriers.push_back({t->frequency, 6900, kCableMeasurement});
    // So do the transport-stream cards, the routers' transponders included;
    // what an input receives and measures follows the carrier it is tuned to.
    for (const Transponder* t : {&kSat1236, &kSat1194, &kSat1101, &kSat1019, &kRouterA, &kRouterB, &kQuadRouterA,
                                 &kQuadRouterB}) {
        cards.stream->carriers.push_back({0x48, t->frequency, SatMeasurement(*t), InputStream(*t)});
        cards.xml->carriers.push_back(
            {t->frequency, SatMeasurement(*t), XmlTransmodulatorCard::Stream{t->tsId, t->onId, XmlServices(*t)}});
    }
    for (const Transponder* t : {&kFeedS26, &kFeedS27})
        cards.stream->carriers.push_back({0x49, t->frequency, kCableMeasurement, InputStream(*t)});
    const auto clock = std::make_shared<const SimClock>(start);
    // A plant in service: the measured rates move, and the logbooks note
    // restarts and inputs that lose or find their signal.
    cards.stream->ratesWander = true;
    cards.stream->clock = clock;
    cards.xml->clock = clock;
    BaseUnit& first = headEnd.AddUnit(1, 0x6001);
    SimCard& dvbsQam = cards.Insert(first, 0, 0x61);
    Tune(dvbsQam, 1236, Centre(21));
    QamOutput(dvbsQam, false);
    // The DVB-S to PAL card receives the services of a DVB-S transponder
    // (27,500 MS/s) and puts out a free one on K 23, which it shares with
    // the twin DVB-C to PAL card by time partitioning: in the time slot now
    // current the twin is on air, and the controller has switched this
    // card's output off (flags byte +29, bit 4).
    SimCard& dvbsPal = cards.Insert(first, 1, 0x68);
    Tune(dvbsPal, kSat1194.frequency, Vision(23));
    dvbsPal.payload[3] |= 0x10;
    PutWord(dvbsPal, 4, 2750);
    DvbReceiverCard::State& dvbsPalState = receivers->StateOf(dvbsPal);
    dvbsPalState.programmes = Programmes(kSat1194);
    dvbsPalState.current = 3;
    dvbsPalState.levels = Bytes(10, 0x10);
    // The quad service filter with cable tuners takes two streams of the
    // cable feed and puts each out on a channel of its own; as a card of its
    // type keeps it, each output drops nothing and builds its own tables.
    SimCard& cableFilter = cards.Insert(first, 2, 0x9A);
    Tune(cableFilter, kFeedS26.frequency, Centre(25), kFeedS27.frequency, Centre(26));
    QamOutput(cableFilter, false);
    QamOutput(cableFilter, true);
    StreamCard::CardState& cableFilterState = cards.Family(154).State(cableFilter);
    cableFilterState.Put(0x04, {0x05, 0x05, 0, 0, 0, 0});   // DVB-C tuners on both inputs
    cards.stream->TuneInput(cableFilterState, 0x49, CableInputRecord(1, kFeedS26));
    cards.stream->TuneInput(cableFilterState, 0x49, CableInputRecord(2, kFeedS27));
    cableFilterState.Put(0x45, QamOutputRecord(1, 0x0409, Centre(25)));
    cableFilterState.Put(0x45, QamOutputRecord(2, 0x040A, Centre(26)));
    for (int k : {1, 2}) cableFilterState.Put(0x4C, SiConfig(k, 0x11));
    SimCard& router = cards.Insert(first, 3, 248);   // router
    StreamCard::CardState& routerState = cards.Family(248).State(router);
    ReceiveStream(routerState, 1, kRouterA);
    ReceiveStream(routerState, 2, kRouterB);
    // Both routers read as cards in service: every RF output has a drop filter,
    // and each puts its two streams out on channels of its own.
    SetRouterCardInService(router, routerState,
                           {kRouterA.tsId, kRouterB.tsId, uint16_t(Centre(53)), uint16_t(Centre(54)), kRouterA.frequency,
                            kRouterB.frequency});
    // A service-filter card with CI hardware (software 41.20, which carries it)
    // on two transponders of SAT inputs X and Y.
    SimCard& serviceFilter = cards.Insert(first, 4, 250);
    Tune(serviceFilter, kSat1101.frequency, Centre(27), kSat1194.frequency, Centre(28));
    QamOutput(serviceFilter, false);
    QamOutput(serviceFilter, true);
    serviceFilter.payload[16] = 0x01;   // channel B on SAT input Y
    serviceFilter.identity[1] = 0x41;
    StreamCard::CardState& serviceFilterState = cards.Family(250).State(serviceFilter);
    serviceFilterState.Put(4, {0x00, 0x00, 0x80, 0x00, 0x00, 0x00});
    UseSatInputs(*cards.stream, serviceFilterState, {&kSat1101, &kSat1194}, false);
    serviceFilterState.Put(0x45, QamOutputRecord(1, 0x040B, Centre(27)));
    serviceFilterState.Put(0x45, QamOutputRecord(2, 0x040C, Centre(28)));
    // Each output passes services of its own input and builds its own tables.
    serviceFilterState.Put(0x81, PassFilter(1, 1, serviceFilterState.inputs[1], {0x2EE4}));
    serviceFilterState.Put(0x81, PassFilter(2, 2, serviceFilterState.inputs[2], {0x0301, 0x0302}));
    for (int k : {1, 2}) serviceFilterState.Put(0x4C, SiConfig(k, 0x33));
    InstallDemoCamSlots(serviceFilterState);
    BaseUnit& second = headEnd.AddUnit(2, 0x6005);
    second.Register(0xF4) = {38, 0, 41, 0};   // the unit's two temperature sensors, °C
    // The QAM twin and the twin QAM cards with barker channel (one with
    // barker lists, one with MTP function whose useful channel carries two
    // services) lock on the transport streams of their transponders.
    InsertTwinQam(cards, second, 0, 112, kSat1236, 29, kSat1194, 30);
    InsertTwinQam(cards, second, 1, 117, kSat1101, 31, kSat1194, 0);
    SimCard& mtp = InsertTwinQam(cards, second, 2, 244, kSat1019, 33, kSat1101, 0);
    StreamCard::CardState& live = cards.Family(244).State(mtp);
    // The lock information it keeps: the useful and the barker channel's streams.
    cards.Answer(mtp, 0x4A,
                 {uint8_t(kSat1019.tsId >> 8), uint8_t(kSat1019.tsId), 0, uint8_t(kSatNetwork), 0x01,
                  uint8_t(kSat1101.tsId >> 8), uint8_t(kSat1101.tsId), 0, uint8_t(kSatNetwork), 0x01});
    live.live.services = LiveServices(kSat1019);
    live.live.usefulPids = PidsOf(kSat1019);
    live.live.barkerPids = PidsOf(kSat1101);
    // The twin DVB-C to PAL card takes the two streams of the cable feed;
    // channel A shares K 23 with the DVB-S to PAL card of unit 1 and is on
    // air in the current time slot, channel B lies on the channel after it.
    SimCard& palTwin = cards.Insert(second, 3, 0xD5);
    Tune(palTwin, kFeedS26.frequency, Vision(23), kFeedS27.frequency, Vision(24));
    for (int block : {0, kInputB - kInputA}) {
        PutWord(palTwin, block + 4, 6900);   // symbol rate, kS/s
        palTwin.payload[size_t(block) + 7] = 0x03;   // 64-QAM
    }
    for (int channel : {0, 1}) {
        DvbReceiverCard::State& s = receivers->StateOf(palTwin, channel);
        s.programmes = Programmes(channel == 0 ? kFeedS26 : kFeedS27);
        s.current = 1;
    }
    DvbReceiverCard::State& palTwinState = receivers->StateOf(palTwin);
    SetPalOptionBlocks(palTwinState);
    palTwinState.levels = Bytes(10, 0x10);
    palTwinState.clock = clock;
    SimCard& quadRouter = cards.Insert(second, 4, 193);  // four-channel router
    StreamCard::CardState& quadRouterState = cards.Family(193).State(quadRouter);
    // Its inputs A and B receive transponders of their own.
    ReceiveStream(quadRouterState, 1, kQuadRouterA);
    ReceiveStream(quadRouterState, 2, kQuadRouterB);
    SetRouterCardInService(quadRouter, quadRouterState,
                           {kQuadRouterA.tsId, kQuadRouterB.tsId, uint16_t(Centre(55)), uint16_t(Centre(56)),
                            kQuadRouterA.frequency, kQuadRouterB.frequency});
    // Two transmodulators to PAL: a two-output card with CAM slots and a
    // four-channel card. Their inputs take transponders of the unit, the
    // first scrambled service on input B, each output decodes a service of
    // its own input, and the outputs take three seconds to start after each
    // programming (less than the unit programming waits). The card records
    // carry the picture carriers of outputs A and B (A1 and A2) and the
    // symbol rates of inputs A and B (0.01 MS/s) that the XML names too
    // (symrate, 0.001 MS/s).
    for (auto [slot, type, visionA, visionB] : {std::tuple{5, 203, 39, 41}, std::tuple{6, 200, 43, 44}}) {
        SimCard& tc = cards.Insert(second, slot, type);
        Tune(tc, kSat1236.frequency, Vision(visionA), kSat1194.frequency, Vision(visionB));
        PutWord(tc, 4, 2750);
        PutWord(tc, kInputB - kInputA + 4, 2750);
    }
    // The two-output card takes SAT input 1 on both inputs; the four-channel
    // card feeds its inputs 1 to 4 from the card inputs In1 to In4, which
    // the unit's SAT inputs 1 to 4 feed.
    const Transponder* const tcInputs[] = {&kSat1236, &kSat1194, &kSat1101, &kSat1019};
    const char* const packages[] = {"Nord", "Hafen", "See", "Berg"};
    for (int input = 0; input < 4; ++input) {
        const Transponder& t = *tcInputs[input];
        const char* const mode = IsDvbS(t) ? "dvbs" : "dvbs2";
        if (input < 2)
            cards.xml->ScriptSatInput(2, 5, input, {packages[input], 1, 0, t.frequency, 27500, t.tsId, kSatNetwork, mode});
        cards.xml->ScriptSatInput(2, 6, input,
                                  {packages[input], input + 1, input + 1, t.frequency, 27500, t.tsId, kSatNetwork, mode});
    }
    for (int slot : {5, 6}) {
        // Each input lists the stream of the carrier it tunes; input A has
        // just tuned and names its stream once before it lists services.
        cards.xml->State(2, slot).emptyStreamPolls[0] = 1;
        // Their time base is the head end's clock (below); they last
        // synchronised it at three in the morning of the start day.
        char startDay[16];
        std::snprintf(startDay, sizeof startDay, "%02d.%02d.%04d", start.day, start.month, start.year);
        for (int output = 0; output < 4; ++output)
            cards.xml->ScriptDecoderInfo(2, slot, output, 0, startDay, "00:00", startDay, "03:00");
    }
    // The four-channel card's second output of each pair (A2, B2) lies on
    // the channel after its first (A1, B1).
    const std::vector<std::pair<int, std::vector<int>>> pictureChannels = {{5, {39, 41}}, {6, {43, 44, 47, 48}}};
    for (const auto& [slot, channels] : pictureChannels)
        for (size_t output = 0; output < channels.size(); ++output)
            cards.xml->ScriptModulator(2, slot, static_cast<int>(output), PictureCarrier(channels[output]));
    // What each output decodes: stereo sound, the bilingual service as two mono channels.
    cards.xml->ScriptDecoder(2, 5, 0, 1, 0x6D66, "Nordlicht HD", "stereo");
    cards.xml->ScriptDecoder(2, 5, 1, 2, 0x0301, "Kino Plus", "stereo");
    cards.xml->ScriptDecoder(2, 6, 0, 1, 0x6D66, "Nordlicht HD", "stereo");
    cards.xml->ScriptDecoder(2, 6, 1, 2, 0x6D67, "Kultura HD", "dual");
    cards.xml->ScriptDecoder(2, 6, 2, 3, 0x2EE4, "Seeblick HD", "stereo");
    cards.xml->ScriptDecoder(2, 6, 3, 4, 0x2EE5, "Bergblick HD", "stereo");
    cards.xml->ScriptCamInfo(2, 5, {true, true, "Musterkrypt CI"}, {false, false, ""});
    cards.xml->ScriptHardwareInfo(2, 5, true, true);
    cards.xml->ScriptHardwareInfo(2, 6, false, false);
    cards.xml->busyMsAfterWrite = 3000;
    SimCard& quadFilter = cards.Insert(second, 7, 192);  // four-input service filter
    Tune(quadFilter, kSat1236.frequency, Centre(51), kSat1194.frequency, Centre(52));
    QamOutput(quadFilter, false);
    QamOutput(quadFilter, true);
    StreamCard::CardState& quadFilterState = cards.Family(192).State(quadFilter);
    // Its channels A1, A2, B1 and B2 take the card inputs In1 to In4, which
    // the unit's SAT inputs 1 to 4 feed; all four are in use.
    quadFilterState.Put(0x10, {1, 2, 3, 4});
    UseSatInputs(*cards.stream, quadFilterState, {tcInputs[0], tcInputs[1], tcInputs[2], tcInputs[3]}, true);
    quadFilterState.Put(0x45, QamOutputRecord(1, 0x040E, Centre(51)));
    quadFilterState.Put(0x45, QamOutputRecord(2, 0x040F, Centre(52)));
    // Outputs A1 and A2 pass services of their own inputs and build their own tables.
    quadFilterState.Put(0x81, PassFilter(1, 1, quadFilterState.inputs[1], {0x6D66, 0x2EE3}));
    quadFilterState.Put(0x81, PassFilter(2, 2, quadFilterState.inputs[2], {0x6D67}));
    for (int k : {1, 2}) quadFilterState.Put(0x4C, SiConfig(k, 0x33));
    // A third, five-slot unit with analogue satellite receivers on PAL
    // channels. Card 1 has failed: the controller switched its output off
    // and its spare of the same type in card 4 on, with card 1's settings
    // (DemoReplaceStatus); card 1 reports a hardware fault.
    BaseUnit& third = headEnd.AddUnit(3, 0x6001);
    SimCard& failed = cards.Insert(third, 0, 66);
    TuneSatAnalogue(failed, kSat1236.frequency, SpecialVision(12));
    constexpr uint8_t kOutputOff = 0x10;   // in the flags byte (+29)
    constexpr uint8_t kHardwareFault = 0x80;
    failed.payload[3] |= kOutputOff;
    failed.payload[13] = kHardwareFault;   // the record's status byte (+39)
    failed.status[0] = kHardwareFault;
    TuneSatAnalogue(cards.Insert(third, 1, 67), kSat1194.frequency, Vision(42), '8');
    TuneSatAnalogue(cards.Insert(third, 2, 64), kSat1019.frequency, SpecialVision(14));
    TuneSatAnalogue(cards.Insert(third, 3, 66), kSat1236.frequency, SpecialVision(12));
    // The cable NIT the controller generated for every digital output: the
    // QAM outputs at 256-QAM and the two routers' streams at 64-QAM.
    SimNit nit;
    nit.networkId = 0x3001;
    nit.name = "Demo-Kabelnetz";
    struct Entry {
        uint16_t tsId;
        int channel;
        uint8_t modulation;   // 3 64-QAM, 5 256-QAM
    };
    for (const Entry& e : {Entry{0x0408, 21, 5}, {0x0409, 25, 5}, {0x040A, 26, 5}, {0x040B, 27, 5}, {0x040C, 28, 5},
                           {kSat1236.tsId, 29, 5}, {kSat1194.tsId, 30, 5}, {kSat1101.tsId, 31, 5}, {kSat1019.tsId, 33, 5},
                           {0x040E, 51, 5}, {0x040F, 52, 5}, {0x0401, 53, 3}, {0x0402, 54, 3}, {0x0406, 55, 3},
                           {0x0407, 56, 3}})
        nit.streams.push_back({e.tsId, kCableNetwork, NitFrequency(Centre(e.channel)), e.modulation, 0x0069000});
    headEnd.Controller()->nitSections = {BuildNitSection(nit)};
    // The SAT-IF field feeds an LNC on each input (0,35 and 0,30 A).
    SatIfField& field = headEnd.AddField(31);
    field.temperatures = {36, 37};
    field.currents = {35, 30};
    return cards;
}

std::string DemoReplaceStatus() { return "Card,3,1,3,4\r\n"; }

}  // namespace sim
