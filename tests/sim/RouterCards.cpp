#include "sim/RouterCards.h"

namespace sim {

namespace {

// Values of the two channels A and B.
struct Channel {
    uint16_t onId;
    uint16_t symbolRate;     // input symbol rate, 0.01 MS/s
    uint8_t satInputIndex;   // the unit's SAT input, counted from 0
};
constexpr Channel kChannels[2] = {{0x0001, 2750, 0}, {0x0001, 2750, 1}};
constexpr uint16_t kOutputSymbolRate = 6900;   // 0.001 MS/s
constexpr uint8_t k64Qam = 0x30;               // modulation index 3 in the high four bits
constexpr uint8_t kInUse = 0x01;               // bit 0 of an input word
constexpr uint8_t kDvbS2 = 2 << 2;             // search mode in bits 2-3
constexpr uint8_t kDrop = 0x01;                // bit 0 of a service filter's flags

uint8_t Bcd(int v) { return uint8_t(((v / 10) % 10) << 4 | (v % 10)); }
// A four-digit packed BCD value, the low pair first as the card record keeps it.
void PutBcd(std::array<uint8_t, 27>& payload, size_t at, int v) {
    payload[at] = Bcd(v % 100);
    payload[at + 1] = Bcd(v / 100);
}
void PushWord(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

}  // namespace

// Index, TS-ID, ON-ID, input word, SAT IF frequency, symbol rate in 0.001 MS/s, code rate.
Bytes SatInputRecord(int k, uint16_t tsId, uint16_t onId, uint16_t word, uint16_t satIf, uint16_t symbolRate) {
    Bytes v = {uint8_t(k)};
    PushWord(v, tsId);
    PushWord(v, onId);
    PushWord(v, word);
    PushWord(v, satIf);
    PushWord(v, uint16_t(symbolRate * 10));
    v.push_back(0);
    return v;
}

Bytes OutputRecord(int k, uint16_t tsId, uint16_t onId, bool handSet, int frequency, uint8_t modulation) {
    constexpr uint8_t kOn = 0x01, kNotMuted = 0x04, kHandSet = 0x08;
    Bytes v = {uint8_t(k)};
    PushWord(v, tsId);
    PushWord(v, onId);
    v.push_back(0);
    v.push_back(uint8_t(kOn | kNotMuted | (handSet ? kHandSet : 0)));
    const uint32_t hundredths = uint32_t(frequency) * 100;
    PushWord(v, uint16_t(hundredths >> 16));
    PushWord(v, uint16_t(hundredths));
    PushWord(v, kOutputSymbolRate);
    v.push_back(modulation);
    v.push_back(0x10);   // level
    return v;
}

void SetRouterCardInService(SimCard& card, StreamCard::CardState& state, const RouterTuning& tuning) {
    const bool router = card.type == 248;
    const uint16_t tsIds[2] = {tuning.tsIdA, tuning.tsIdB};
    const uint16_t satIfs[2] = {tuning.satIfA, tuning.satIfB};
    const uint16_t outputs[2] = {tuning.outputA, tuning.outputB};
    // Tuners of inputs A and B satellite, no global processing, no bypass.
    state.Put(0x04, {0, 0, 0, 0, 0, 0});
    if (!router) state.Put(0x10, {1, 2, 0, 0});   // In1 and In2 take the unit's SAT inputs 1 and 2
    for (int k = 1; k <= 2; ++k) {
        const Channel& c = kChannels[k - 1];
        // The four-channel cards feed channel B from In2 (bits 8-9).
        const uint16_t word = uint16_t(kInUse | kDvbS2 | (router ? 0 : (k - 1) << 8));
        state.Put(0x48, SatInputRecord(k, tsIds[k - 1], c.onId, word, satIfs[k - 1], c.symbolRate));
    }
    for (int k = 3; k <= 4; ++k) {
        if (router)
            state.Put(0x4B, {uint8_t(k), 0, 0, 0, 0, 0, 0});   // ASI inputs C and D out of use
        else
            state.Put(0x48, SatInputRecord(k, 0, 0, 0, 0, 0));
    }
    // RF output A drops through input A, output B through input B; an empty
    // drop list passes the whole stream.
    for (int o = 1; o <= 2; ++o) {
        const Channel& c = kChannels[o - 1];
        Bytes filter = {uint8_t(o), uint8_t(o), kDrop};
        PushWord(filter, tsIds[o - 1]);
        PushWord(filter, c.onId);
        filter.push_back(0);
        state.Put(0x81, filter);
        // The output follows its input: the stream's own identity.
        state.Put(0x45, OutputRecord(o, tsIds[o - 1], c.onId, false, outputs[o - 1], k64Qam >> 4));
    }

    // The card record as the read answers it (record bytes +26 to +45 and
    // +833 to +851): both outputs on, 64-QAM at 6.900 MS/s.
    std::array<uint8_t, 27>& p = card.payload;
    p.fill(0);
    PutBcd(p, 1, tuning.satIfA);              // +27/+28
    PutBcd(p, 4, kChannels[0].symbolRate);    // +40/+41
    p[7] = k64Qam;                            // +43
    PutBcd(p, 8, kOutputSymbolRate);          // +44/+45
    PutBcd(p, 10, tuning.outputA);            // +36/+37
    p[12] = kChannels[0].satInputIndex;       // +38
    PutBcd(p, 14, tuning.satIfB);             // +833/+834
    PutBcd(p, 17, kChannels[1].symbolRate);   // +842/+843
    p[20] = k64Qam;                           // +845
    PutBcd(p, 21, kOutputSymbolRate);         // +846/+847
    PutBcd(p, 23, tuning.outputB);            // +848/+849
    p[25] = kChannels[1].satInputIndex;       // +850
}

}  // namespace sim
