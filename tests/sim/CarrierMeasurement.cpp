#include "sim/CarrierMeasurement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>

namespace sim {

namespace {

bool OneOf(int type, std::initializer_list<int> types) {
    for (int t : types)
        if (t == type) return true;
    return false;
}

// The card types whose tuners receive DVB-S only.
bool DvbSOnly(int type) {
    return OneOf(type, {96, 97, 102, 104, 107, 108, 120, 121, 123, 124, 130, 131, 209, 210, 211, 217, 219, 221, 226, 228,
                        230}) ||
           (type >= 112 && type <= 118);
}

// How a family reports its channel: C/N in 0.1 dB and the error count in
// 10^-8 (24 bits); a satellite tuner's raw reading; the 104's own curve on
// channel A; the others a raw reading on the common curve.
enum class Scale { Direct, Satellite, Own104, Raw };

Scale ScaleOf(int type, int channel) {
    if (type == 104 && channel == 0) return Scale::Own104;
    if (OneOf(type, {105, 107, 108})) return channel == 0 ? Scale::Direct : Scale::Raw;
    if (OneOf(type, {128, 130, 131, 132, 208, 209, 210, 211, 213, 215, 216, 217, 219, 220, 221, 222, 225, 226, 228, 230,
                     231}) ||
        (type >= 144 && type <= 148))
        return Scale::Direct;
    if (OneOf(type, {129, 242, 244, 245, 246, 247}) || (type == 98 && channel == 0)) return Scale::Satellite;
    return Scale::Raw;
}

// The cards' C/N curves of a raw reading v: from `from` on, a - b * v dB.
struct Piece {
    int from;
    double a, b;
};
constexpr Piece kOwn104[] = {{0, 25.59, 0.00188}, {6005, 24.69, 0.00173}, {6585, 25.22, 0.00181},
                             {7140, 22.79, 0.00147}, {7820, 23.5, 0.00156}};
constexpr Piece kCommon[] = {{0, 37.53, 0.0073},     {2550, 33.25, 0.00562}, {2730, 31.93, 0.00514},
                             {2925, 29.27, 0.00423}, {3160, 28.23, 0.0039},  {3420, 25.22, 0.00302},
                             {3750, 24.96, 0.00295}, {4090, 23.16, 0.00251}, {4485, 23.65, 0.00262},
                             {4865, 19.03, 0.00165}, {5475, 20.29, 0.00188}, {6005, 19.39, 0.00173},
                             {6585, 19.92, 0.00181}, {7140, 17.49, 0.00147}, {7820, 18.2, 0.00156}};
// A DVB-S satellite tuner's table: raw reading (falling) and C/N in 0.1 dB, between rows linear.
constexpr int kDvbsTable[][2] = {{9600, 15}, {9450, 20}, {9000, 30}, {8600, 40}, {8195, 50}, {7632, 60}, {6992, 70},
                                 {6352, 80}, {5728, 90}, {5184, 100}, {4656, 110}, {4224, 120}, {3780, 130},
                                 {3424, 140}, {3104, 150}, {2816, 160}, {2544, 170}, {2336, 180}, {2128, 190},
                                 {1952, 200}};

template <size_t N> double OnCurve(const Piece (&p)[N], int v) {
    size_t k = 0;
    while (k + 1 < N && v >= p[k + 1].from) ++k;
    return p[k].a - p[k].b * v;
}

int DvbsTableTenths(int c) {
    for (size_t i = 1; i < std::size(kDvbsTable); ++i)
        if (kDvbsTable[i][0] < c) {
            const auto& a = kDvbsTable[i - 1];
            const auto& b = kDvbsTable[i];
            return a[1] + (a[0] - c) * (b[1] - a[1]) / (a[0] - b[0]);
        }
    return 200;
}

// The raw reading in [from, to) whose C/N comes nearest to the carrier's.
template <class F> int NearestReading(int from, int to, int cnTenths, F tenthsOf) {
    int best = from;
    double bestGap = 1e9;
    for (int v = from; v < to; ++v) {
        const double gap = std::abs(tenthsOf(v) - cnTenths);
        if (gap < bestGap) {
            best = v;
            bestGap = gap;
        }
    }
    return best;
}

void PushWord(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }

// The DVB-S code rates (status bits 2-5) as the coded cards number them in word 1, bits 8-10.
int CodedRate(int codeRate) {
    switch (codeRate) {
    case 1: return 4;
    case 2: return 0;
    case 3: return 1;
    case 5: return 2;
    case 7: return 3;
    default: return 0;
    }
}

}  // namespace

double CarrierMeasurement::BitErrorRate() const { return berMantissa / 10.0 * std::pow(10.0, -berExponent); }

CarrierMeasurement DvbS2Carrier(int modcod, uint8_t levelDbuv, int16_t cnTenths, uint16_t symbolRateKs) {
    return {uint8_t(0x01 | modcod << 2 | 0x80), levelDbuv, cnTenths, 0, 10, symbolRateKs, 0x00, 0, 3600};
}

CarrierMeasurement DvbSCarrier(int codeRate, uint8_t levelDbuv, int16_t cnTenths, uint16_t symbolRateKs) {
    return {uint8_t(codeRate << 2), levelDbuv, cnTenths, 0, 10, symbolRateKs, 0x00, 0, 3600};
}

SearchMode RecordSearchMode(const SimCard& card, int channel) {
    // The types whose satellite input has a search mode in place of the code rate.
    if (!OneOf(card.type, {98, 129, 242, 244, 245, 246, 247})) return SearchMode::Auto;
    // The read answer carries +42 at byte 6 and +844 at byte 19.
    const uint8_t byte = card.payload[channel == 0 ? 6 : 19];
    return byte == 0x00 ? SearchMode::DvbS : byte == 0xFF ? SearchMode::DvbS2 : SearchMode::Auto;
}

SearchMode InputWordSearchMode(uint16_t word) {
    const int bits = (word >> 2) & 3;
    return bits == 1 ? SearchMode::DvbS : bits == 2 ? SearchMode::DvbS2 : SearchMode::Auto;
}

SearchMode XmlSearchMode(const std::string& text) {
    return text == "dvbs" ? SearchMode::DvbS : text == "dvbs2" ? SearchMode::DvbS2 : SearchMode::Auto;
}

bool LocksOn(int type, SearchMode mode, const CarrierMeasurement& m) {
    if (m.DvbS2()) return !DvbSOnly(type) && mode != SearchMode::DvbS;
    return mode != SearchMode::DvbS2;
}

Bytes QualityHalf(int type, int channel, const CarrierMeasurement* m) {
    if (m == nullptr) return {0x02, 0, 0, 0, 0, 0, 0};
    const double ber = m->BitErrorRate();
    const int cn = m->cnTenths;
    uint32_t w1 = 0, w2 = 0, w3 = 0;
    switch (ScaleOf(type, channel)) {
    case Scale::Direct: {
        const uint32_t count = uint32_t(std::lround(ber * 1e8)) & 0xFFFFFF;
        w1 = count >> 16;
        if (OneOf(type, {130, 131, 219, 221})) w1 |= uint32_t(CodedRate((m->status >> 2) & 0x0F)) << 8;
        w2 = count & 0xFFFF;
        w3 = uint32_t(std::max(cn, 0));
        break;
    }
    case Scale::Own104:
        w1 = uint32_t(std::lround(ber * 16777216.0));
        // Above 15 dB the curve says no more.
        w3 = cn > 150 ? 0 : uint32_t(NearestReading(5633, 12000, cn, [](int v) { return OnCurve(kOwn104, v) * 10; }));
        break;
    case Scale::Raw:
        w1 = uint32_t(std::lround(ber * 8388608.0));
        w3 = cn > 200 ? 0 : uint32_t(NearestReading(2400, 12000, cn, [](int v) { return OnCurve(kCommon, v) * 10; }));
        break;
    case Scale::Satellite:
        if (type == 129) {
            w3 = uint32_t(std::max(cn, 0));
            const uint32_t count = uint32_t(std::lround(ber * 1e8)) & 0xFFFFFF;
            w1 = count >> 16;
            w2 = count & 0xFFFF;
        } else if (m->DvbS2()) {
            // Noise power against the squared amplitude of the constellation.
            constexpr uint32_t kAmplitude = 200;
            const auto noise = uint32_t(std::lround(kAmplitude * kAmplitude * std::pow(10.0, -cn / 100.0)));
            if (noise > 108 && noise < (8u << 16)) {
                w2 = (noise >> 16) | kAmplitude << 8;
                w3 = noise & 0xFFFF;
            } else {
                w3 = 1;   // beyond what the card resolves: above 20 dB
            }
        } else {
            w1 = uint32_t(std::lround(ber * 8388608.0));
            w3 = cn >= 200 ? 1 : uint32_t(NearestReading(1953, 9600, cn, [](int c) { return double(DvbsTableTenths(c)); }));
        }
        break;
    }
    Bytes half = {m->status};
    for (uint32_t w : {w1, w2, w3}) PushWord(half, w);
    return half;
}

std::string InputQualitySection(const CarrierMeasurement* m) {
    auto element = [](const char* name, const std::string& value) {
        return "<" + std::string(name) + ">" + value + "</" + name + ">\n";
    };
    if (m == nullptr) return element("status", "2");
    char cn[16], ber[16];
    std::snprintf(cn, sizeof cn, "%.1f", m->cnTenths / 10.0);
    std::snprintf(ber, sizeof ber, "%.1E", m->BitErrorRate());
    return element("status", std::to_string(m->status)) + element("level", std::to_string(m->levelDbuv)) +
           element("s_n", cn) + element("ber", ber) + element("per", std::to_string(m->perCount));
}

}  // namespace sim
