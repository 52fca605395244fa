#pragma once
// Where the lists of the transmodulators keep the entry chosen (see ListPlaces.h).
#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

namespace transmod_places {
inline const std::vector<int> kAll{198, 199, 200, 201, 202, 203, 204, 205, 206};
inline const std::vector<int> kFourOutputs{198, 199, 200, 201, 206};
inline const std::vector<int> kTwoOutputs{202, 203, 204, 205};
inline const std::vector<int> kSatInputs{198, 199, 202, 203, 206};   // the two SAT inputs' page
inline const std::vector<int> kReceiverChannels{200, 201};          // the four receiver channels' page
inline const std::vector<int> kMultiStandard{204, 205};
inline const std::vector<int> kFilterPairs{199, 201};   // filter A for A1/A2, filter B for B1/B2
inline const std::vector<int> kFilterEach{203, 205};    // filter A and filter B, one per output

inline constexpr const char* kInput = "Eingangsparameter";
inline constexpr const char* kOutput = "Ausgangsparameter";

// The output's entry of the transmodulator outputs and of their decoder
// settings in the card's stream record.
inline constexpr size_t kTcOutputs = 0x744b0, kTcOutputSize = 40;
inline constexpr size_t kTcSettings = 0x74550, kTcSettingsSize = 380;

// The high half (sign bit left out) of the double the entry's number in
// MHz is kept as: sign, exponent and the leading bits tell the spacings
// of a list apart.
inline EntryCode DoubleHighHalf() {
    return [](const QString& text) -> std::optional<int> {
        const std::optional<double> mhz = NumberIn(text);
        if (!mhz) return std::nullopt;
        uint64_t bits = 0;
        std::memcpy(&bits, &*mhz, sizeof bits);
        return int((bits >> 32) & 0x3fffffff);
    };
}

// The dialogs one output's button opens are told apart by their caption,
// which names the output.
inline const char* const kOptionsFour[4] = {"Optionen - Ausgang A1", "Optionen - Ausgang A2", "Optionen - Ausgang B1",
                                            "Optionen - Ausgang B2"};
inline const char* const kOptionsTwo[2] = {"Optionen - Ausgang A", "Optionen - Ausgang B"};
inline const char* const kSoundFour[4] = {"Einstellung der Tonnorm für Ausgang A1", "Einstellung der Tonnorm für Ausgang A2",
                                          "Einstellung der Tonnorm für Ausgang B1", "Einstellung der Tonnorm für Ausgang B2"};
inline const char* const kSoundTwo[2] = {"Einstellung der Tonnorm für Ausgang A", "Einstellung der Tonnorm für Ausgang B"};

// The same field of each output, in the dialog of that output (captioned
// `captions[output]`).
inline void EachOutput(std::vector<ListPlace>& out, const std::vector<int>& types, const char* const* captions, int list,
                       size_t base, size_t size, int outputs, size_t field, int shift, int width, const EntryCode& code,
                       const char* what) {
    for (int o = 0; o < outputs; ++o) {
        ListPlace p{types, list, {}, Kept::Stream, base + size * size_t(o) + field, shift, width, code, what};
        p.dialog = captions[o];
        out.push_back(std::move(p));
    }
}

inline std::vector<ListPlace> Places() {
    std::vector<ListPlace> p;
    const EntryCode searchMode = InputSearchMode();
    // The input flags word of each input: bits 2-3 the search mode.
    for (const auto& [list, offset] : {std::pair{1228, 0x4e}, {1229, 0x50}})
        p.push_back({kSatInputs, list, {kInput}, Kept::Stream, size_t(offset), 2, 2, searchMode, "the input's search mode"});
    for (const auto& [list, offset] : {std::pair{1228, 0x4e}, {1229, 0x50}, {1231, 0x52}, {1234, 0x54}})
        p.push_back({kReceiverChannels, list, {kInput}, Kept::Stream, size_t(offset), 2, 2, searchMode, "the channel's search mode"});
    // The package name of each receiver channel: A and B in the card record,
    // C and D in their channel name blocks.
    p.push_back({kReceiverChannels, 1236, {kInput}, Kept::Card, 5, 0, 24, NameBytes(5), "channel A's package name (chars 5-7)"});
    p.push_back({kReceiverChannels, 1237, {kInput}, Kept::Card, 806 + 5, 0, 24, NameBytes(5), "channel B's package name (chars 5-7)"});
    p.push_back({kReceiverChannels, 1238, {kInput}, Kept::Stream, 0x8e + 5, 0, 24, NameBytes(5), "channel C's package name (chars 5-7)"});
    p.push_back({kReceiverChannels, 1239, {kInput}, Kept::Stream, 0xaa + 5, 0, 24, NameBytes(5), "channel D's package name (chars 5-7)"});
    // The multi-standard inputs: the tuner mode in the high nibble of the
    // tuner byte, the bandwidth code in bits 3-5 of the symbol-rate byte.
    const EntryCode tunerMode = TunerMode();
    const EntryCode bandwidth = InputBandwidthCode();
    p.push_back({kMultiStandard, 2392, {kInput}, Kept::Stream, 0x48, 4, 4, tunerMode, "input A's tuner mode"});
    p.push_back({kMultiStandard, 2405, {kInput}, Kept::Stream, 0x49, 4, 4, tunerMode, "input B's tuner mode"});
    p.push_back({kMultiStandard, 2414, {kInput}, Kept::Card, 41, 3, 3, bandwidth, "input A's bandwidth code"});
    p.push_back({kMultiStandard, 2415, {kInput}, Kept::Card, 843, 3, 3, bandwidth, "input B's bandwidth code"});

    // The output page: each output's entry of the transmodulator outputs
    // (norm, audio mode, the two deviation codes) and its RF level index.
    const EntryCode norm = Entries({{"PAL", 0}, {"SECAM", 1}});
    const EntryCode audioMode = Entries({{"Mono", 0}, {"Stereo", 1}, {"Dual L (R)", 2}, {"Dual R (L)", 3}, {"Auto-Mode", 4},
                                         {"dual 2PIDs", 5}, {"auto 2PIDs", 6}});
    const EntryCode deviation = ByNumber(1, 20, -20, 6);   // dB + 20
    const EntryCode level = ByNumber(-2, 0, -15.5, 0);     // 0 dB first, a step each -0.5 dB
    struct OutputLists {
        int norm, mode, deviation, dual, level;
        size_t levelAt;
    };
    const OutputLists outputs[] = {{2146, 2138, 2142, 2150, 2156, 396},
                                   {2147, 2139, 2143, 2151, 2157, 397},
                                   {2148, 2140, 2144, 2152, 2158, 401},
                                   {2149, 2141, 2145, 2154, 2159, 402}};
    for (size_t o = 0; o < 4; ++o) {
        const OutputLists& l = outputs[o];
        const size_t entry = kTcOutputs + kTcOutputSize * o;
        p.push_back({kAll, l.norm, {kOutput}, Kept::Stream, entry + 2, 0, 8, norm, "the output's TV norm"});
        p.push_back({kAll, l.mode, {kOutput}, Kept::Stream, entry + 3, 0, 8, audioMode, "the output's audio mode"});
        p.push_back({kAll, l.deviation, {kOutput}, Kept::Stream, entry + 4, 0, 8, deviation, "the output's audio deviation code (dB + 20)"});
        p.push_back({kAll, l.dual, {kOutput}, Kept::Stream, entry + 5, 0, 8, deviation, "the output's dual-sound deviation code (dB + 20)"});
        p.push_back({kAll, l.level, {kOutput}, Kept::Card, l.levelAt, 0, 8, level, "the output's RF level index"});
    }
    // The channel filters: bit 6 of the channel flags says "no filter" (outputs
    // A1/A and A2/B), bit 2 of the output word says "filter fitted".
    const EntryCode noFilter = NoFilterBit();
    const EntryCode filter = FilterBit();
    p.push_back({kFilterPairs, 1630, {kOutput}, Kept::Card, 29, 6, 1, noFilter, "no channel filter on output A1"});
    p.push_back({kFilterPairs, 1630, {kOutput}, Kept::Card, 835, 6, 1, noFilter, "no channel filter on output A2"});
    p.push_back({kFilterPairs, 1630, {kOutput}, Kept::Stream, 0xc8, 2, 1, filter, "the channel filter of output word A1"});
    p.push_back({kFilterPairs, 1630, {kOutput}, Kept::Stream, 0xd0, 2, 1, filter, "the channel filter of output word A2"});
    p.push_back({kFilterPairs, 2015, {kOutput}, Kept::Stream, 0xd8, 2, 1, filter, "the channel filter of output word B1"});
    p.push_back({kFilterPairs, 2015, {kOutput}, Kept::Stream, 0xe0, 2, 1, filter, "the channel filter of output word B2"});
    p.push_back({kFilterEach, 1630, {kOutput}, Kept::Card, 29, 6, 1, noFilter, "no channel filter on output A"});
    p.push_back({kFilterEach, 1630, {kOutput}, Kept::Stream, 0xc8, 2, 1, filter, "the channel filter of output word A"});
    p.push_back({kFilterEach, 1632, {kOutput}, Kept::Card, 835, 6, 1, noFilter, "no channel filter on output B"});
    p.push_back({kFilterEach, 1632, {kOutput}, Kept::Stream, 0xd0, 2, 1, filter, "the channel filter of output word B"});

    // The sound standard of one output (its "Tonnorm" button): the two
    // sound-carrier spacings, doubles in MHz.
    struct Outputs {
        const std::vector<int>& types;
        int count;
        const char* const* options;
        const char* const* sound;
    };
    const Outputs layouts[] = {{kFourOutputs, 4, kOptionsFour, kSoundFour}, {kTwoOutputs, 2, kOptionsTwo, kSoundTwo}};
    for (const Outputs& o : layouts) {
        EachOutput(p, o.types, o.sound, 1808, kTcOutputs, kTcOutputSize, o.count, 16 + 4, 0, 30, DoubleHighHalf(),
                   "the output's first sound-carrier spacing (high half of the double)");
        EachOutput(p, o.types, o.sound, 1809, kTcOutputs, kTcOutputSize, o.count, 24 + 4, 0, 30, DoubleHighHalf(),
                   "the output's second sound-carrier spacing (high half of the double)");
    }

    // The options of one output (its "Optionen" button), in the output's
    // decoder settings.
    const EntryCode palette = Entries({{"schwarz", 0}, {"grau", 1}, {"weiss", 2}, {"rot", 3}, {"gelb", 4}, {"grün", 5},
                                       {"cyan", 6}, {"blau", 7}, {"mangenta", 8}});
    const EntryCode alpha = Entries({{"transparent", 0}, {"25%", 1}, {"50%", 2}, {"75%", 3}, {"solid", 4}});
    const EntryCode position = Entries({{"oben", 0}, {"zentriert oben", 1}, {"zentriert", 2}, {"zentriert unten", 3}, {"unten", 4}});
    const EntryCode lineWidth = [](const QString& text) -> std::optional<int> {
        if (text == QStringLiteral("keine")) return 0;
        return ByNumber(1, 0, 1, 10)(text);
    };
    const EntryCode wss = Entries({{"Auto Mode", 0}, {"Decoder Format", 1}, {"4:3 Format", 2}, {"16:9 Format", 3},
                                   {"laut Konvertierung", 3}, {"Aus", 4}});
    for (const Outputs& o : layouts) {
        const auto each = [&](int list, size_t field, int shift, int width, const EntryCode& code, const char* what) {
            EachOutput(p, o.types, o.options, list, kTcSettings, kTcSettingsSize, o.count, field, shift, width, code, what);
        };
        each(2200, 8, 0, 4, wss, "the output's WSS mode");
        each(1643, 220, 0, 8, position, "the output's OSD position");
        each(1644, 222, 0, 8, palette, "the output's OSD text colour");
        each(1646, 223, 0, 8, palette, "the output's OSD border colour");
        each(1648, 224, 0, 8, palette, "the output's OSD background colour");
        each(1645, 225, 0, 8, alpha, "the output's OSD text transparency");
        each(1647, 226, 0, 8, alpha, "the output's OSD border transparency");
        each(1649, 227, 0, 8, alpha, "the output's OSD background transparency");
        each(1650, 228, 0, 8, lineWidth, "the output's OSD border line width");
        each(2195, 230, 0, 16, ByNumber(1, 0, 5, 60), "the output's error text delay in seconds");
        // The timed running text's start and end: day, month, year, hour, minute.
        const EntryCode month = Entries({{"Jan", 1}, {"Feb", 2}, {"Mär", 3}, {"Apr", 4}, {"Mai", 5}, {"Jun", 6}, {"Jul", 7},
                                         {"Aug", 8}, {"Sep", 9}, {"Okt", 10}, {"Nov", 11}, {"Dez", 12}});
        each(1651, 366, 0, 8, ByNumber(1, 0, 1, 31), "the running text's start day");
        each(1654, 367, 0, 8, month, "the running text's start month");
        each(1653, 368, 0, 16, ByNumber(1, 0, 2000, 2099), "the running text's start year");
        each(1655, 370, 0, 8, ByNumber(1, 0, 0, 23), "the running text's start hour");
        each(1656, 371, 0, 8, ByNumber(1, 0, 0, 59), "the running text's start minute");
        each(1659, 372, 0, 8, ByNumber(1, 0, 1, 31), "the running text's end day");
        each(1661, 373, 0, 8, month, "the running text's end month");
        each(1660, 374, 0, 16, ByNumber(1, 0, 2000, 2099), "the running text's end year");
        each(1662, 376, 0, 8, ByNumber(1, 0, 0, 23), "the running text's end hour");
        each(1663, 377, 0, 8, ByNumber(1, 0, 0, 59), "the running text's end minute");
        // The manual programme: the PID mode (bit 13 of the decoder flags)
        // and the input it decodes (bits 16-18), "Aus" keeping the input.
        const size_t before = p.size();
        each(2227, 0, 13, 6, Entries({{"Eingang A", 0x09}, {"Eingang B", 0x11}, {"Eingang C", 0x19}, {"Eingang D", 0x21}}),
             "the output's PID mode and the input of its manual programme");
        for (size_t k = before; k < p.size(); ++k) p[k].elsewhere = {"Aus"};
        // The PID types, kept as the entry's text.
        each(1652, 36, 0, 24, NameBytes(0), "the output's video PID type (chars 0-2)");
        each(1657, 42, 0, 24, NameBytes(0), "the output's first audio PID type (chars 0-2)");
    }
    // The running text's time source: one for the card, in output 1's settings.
    p.push_back({kAll, 1664, {}, Kept::Stream, kTcSettings + 360, 0, 8,
                 Entries({{"Eingang A", 1}, {"Eingang B", 2}, {"Eingang C", 3}, {"Eingang D", 4}}), "the card's time source input"});
    EachOutput(p, kFourOutputs, kOptionsFour, 2193, kTcSettings, kTcSettingsSize, 4, 221, 0, 8,
               Entries({{"langsam", 3}, {"normal", 6}, {"schnell", 9}}), "the output's OSD speed");
    EachOutput(p, kTwoOutputs, kOptionsTwo, 2193, kTcSettings, kTcSettingsSize, 2, 221, 0, 8,
               Entries({{"keine", 0}, {"langsam", 2}, {"normal", 5}, {"schnell", 9}}), "the output's OSD speed");
    // The expert settings of the two-output types.
    EachOutput(p, kTwoOutputs, kOptionsTwo, 2201, kTcSettings, kTcSettingsSize, 2, 8, 4, 4,
               Entries({{"letterbox 16:9", 0}, {"letterbox 14:9", 1}, {"anamorph", 2}}), "the output's 16:9 conversion");
    EachOutput(p, kTwoOutputs, kOptionsTwo, 2212, kTcSettings, kTcSettingsSize, 2, 378, 2, 2,
               Entries({{"Aus", 0}, {"1", 1}, {"2", 2}, {"3", 3}}), "the output's video filter");
    EachOutput(p, kTwoOutputs, kOptionsTwo, 2216, kTcSettings, kTcSettingsSize, 2, 378, 4, 4,
               Entries({{"3px links", 5}, {"2px links", 3}, {"1px links", 1}, {"Aus", 0}, {"1px rechts", 9}, {"2px rechts", 10},
                        {"3px rechts", 11}}),
               "the output's chroma shift code");
    return p;
}
}  // namespace transmod_places

inline const std::vector<ListPlace> kTransmodListPlaces = [] {
    std::vector<ListPlace> out = transmod_places::Places();
    // The multi-standard inputs keep a raster channel as its channel centre,
    // named by its second label ("frei" keeps the frequency typed).
    out.push_back({transmod_places::kMultiStandard, 2393, {}, Kept::Card, 27, 0, 16, RasterChannel(RasterWord::Centre, true),
                   "input A's channel (channel centre)", nullptr, {"frei"}});
    out.push_back({transmod_places::kMultiStandard, 2406, {}, Kept::Card, 833, 0, 16, RasterChannel(RasterWord::Centre, true),
                   "input B's channel (channel centre)", nullptr, {"frei"}});
    return out;
}();

inline const std::vector<ListKeptNowhere> kTransmodListsKeptNowhere = {};

}  // namespace fieldwalk
