#pragma once
// Where the lists of the DVB-to-PAL receivers (single, twin, their options) keep the entry chosen (see ListPlaces.h).
#include <cstring>
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

namespace dvbpal_places {
// The twins' pages, each with the card record offsets of its channel's fields.
struct Channel {
    const char* page;
    size_t inputFrequency, flags, audioMode, level, dvbt, searchMode, tvNorm, videoLevel;
};
inline const Channel kChannels[] = {{"Kanal A", 27, 29, 34, 35, 41, 42, 45, 30}, {"Kanal B", 833, 835, 840, 841, 843, 844, 847, 836}};

inline const std::vector<int> kTwinDvbt{212, 214, 223, 224, 227, 229};
// The twins' input channel lists show the raster's second label on these types, the first on the others.
inline const std::vector<int> kTwinSecondLabel{212, 213, 214, 215, 224, 225, 231};
inline const std::vector<int> kTwinFirstLabel{218, 222, 223, 227, 229};
// The twins with an output level list ("Audio-Hub"): all but the A/V and ASI-output types.
inline const std::vector<int> kTwinHub{209, 210, 211, 212, 213, 214, 215, 216, 224, 225, 226, 227, 228, 229, 230, 231};
inline const std::vector<int> kTwinFm{218, 219};
inline const std::vector<int> kTwinAudioMode{91,  92,  209, 210, 211, 212, 213, 214, 215, 216, 218,
                                             219, 224, 225, 226, 227, 228, 229, 230, 231};
inline const std::vector<int> kTwinMode{129, 209, 210, 211, 212, 213, 214, 215, 216, 217, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231};
inline const std::vector<int> kTwinPal{209, 210, 211, 212, 213, 214, 215, 216, 224, 225, 226, 227, 228, 229, 230, 231};
inline const std::vector<int> kAv{91, 92};
inline const std::vector<int> kTwinFilter{92, 209, 211, 212, 213, 216, 224, 225};
inline const std::vector<int> kSoundStandard{91, 92, 211, 216, 224, 225, 226, 227, 228, 229, 230, 231};
inline const std::vector<int> kSinglePal{105, 106, 107, 108};
inline const std::vector<int> kSingleHub{102, 104, 105, 106, 107, 108};

// The level code of an "Audio-Hub" list: the entries below the one chosen,
// the lowest entry -20 dB in steps of 1 dB (the FM twins: -9 dB in steps of
// 0.5 dB).
inline EntryCode HubCode() { return ByNumber(1, 20, -20, 6); }
inline EntryCode FmHubCode() { return ByNumber(2, 18, -9, 6); }

inline EntryCode AudioMode() {
    return Entries({{"Mono", 0}, {"Stereo", 1}, {"2-Kanal", 2}, {"Dual L (R)", 2}, {"Dual R (L)", 3}, {"Mono L", 2}, {"Mono R", 3},
                    {"Auto-Mode", 4}, {"dual 2PIDs", 5}, {"auto 2PIDs", 6}});
}
inline EntryCode TvNorm() { return Entries({{"PAL", 0}, {"SECAM", 1}, {"SECAM_L", 2}}); }
inline EntryCode Guard() { return Entries({{"1/4", 0}, {"1/8", 1}, {"1/16", 2}, {"1/32", 3}, {"auto", 4}}); }
inline EntryCode Bandwidth() { return Entries({{"6 MHz", 0}, {"7 MHz", 1}, {"8 MHz", 2}}); }
inline EntryCode FftMode() { return Entries({{"2k", 0}, {"8k", 1}, {"auto", 2}}); }
// "Nein" switches the RF channel filter off: the bit set.

// The options' block 2 of channel A (+1107); channel B's lies 12 bytes after it.
inline constexpr size_t kBlock2 = 1107;
inline EntryCode TestPicture() {
    return Entries({{"Nein", 0}, {"Schwarzbild", 1}, {"Farbbalken 75%", 2}, {"Farbbalken 100%", 3}, {"Weissbild (229)", 4},
                    {"Weissbild (235)", 5}, {"Weissbild (255)", 6}});
}
inline EntryCode Wss() {
    return Entries({{"Auto Mode", 0}, {"Decoder Format", 1}, {"4:3 Format", 2}, {"16:9 Format", 3}, {"aus", 4}});
}
// The crawl height in bits 3-7, bit 0 (pan and scan) stored clear.
inline EntryCode Crawl() {
    return [](const QString& text) -> std::optional<int> {
        if (text == QStringLiteral("aus")) return 0;
        const std::optional<double> h = NumberIn(text);
        if (!text.startsWith(QStringLiteral("Höhe")) || !h || *h < 1 || *h > 31) return std::nullopt;
        return int(*h) << 3;
    };
}

// A sound-carrier spacing in MHz as the sound block keeps it: 0.5 Hz units
// cut to an integer, 24 bits high byte first (read here low byte first).
inline EntryCode SoundCarrier() {
    return [](const QString& text) -> std::optional<int> {
        bool ok = false;
        const double mhz = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || mhz <= 0 || mhz >= 8.388) return std::nullopt;
        const auto v = uint32_t(mhz * 2000000.0);
        return int(((v & 0xFF) << 16) | (v & 0xFF00) | (v >> 16));
    };
}

inline std::vector<ListPlace> TwinChannelPlaces() {
    std::vector<ListPlace> out;
    for (const Channel& c : kChannels) {
        const std::vector<const char*> on{c.page};
        out.push_back({kTwinSecondLabel, 1042, on, Kept::Card, c.inputFrequency, 0, 16, RasterChannel(RasterWord::Centre, true),
                       "the input channel's centre frequency", nullptr, {"frei"}});
        out.push_back({kTwinFirstLabel, 1042, on, Kept::Card, c.inputFrequency, 0, 16, RasterChannel(RasterWord::Centre),
                       "the input channel's centre frequency", nullptr, {"frei"}});
        out.push_back({kTwinDvbt, 1504, on, Kept::Card, c.dvbt, 0, 3, Guard(), "the guard interval index"});
        out.push_back({kTwinDvbt, 1505, on, Kept::Card, c.dvbt, 6, 2, FftMode(), "the FFT mode index"});
        out.push_back({kTwinDvbt, 1506, on, Kept::Card, c.dvbt, 4, 2, Bandwidth(), "the bandwidth index"});
        out.push_back({kTwinHub, 1312, on, Kept::Card, c.level, 0, 8, HubCode(), "the level code of the audio deviation"});
        out.push_back({kTwinFm, 1312, on, Kept::Card, c.level, 0, 8, FmHubCode(), "the level code of the audio deviation"});
        out.push_back({kAv, 1508, on, Kept::Card, c.level, 0, 8, HubCode(), "the level code of the audio level"});
        out.push_back({kAv, 1562, on, Kept::Card, c.videoLevel, 0, 8, ByNumber(1, 0, 80, 150), "the video level in percent"});
        out.push_back({kTwinAudioMode, 1316, on, Kept::Card, c.audioMode, 0, 3, AudioMode(), "the audio mode index"});
        out.push_back({kTwinPal, 1323, on, Kept::Card, c.tvNorm, 0, 8, TvNorm(), "the TV norm index"});
        out.push_back({kAv, 1323, on, Kept::Card, c.tvNorm, 1, 1, Entries({{"negativ", 0}, {"positiv", 1}}),
                       "the positive video modulation"});
        out.push_back({kTwinFilter, 1625, on, Kept::Card, c.flags, 6, 1, NoFilterBit(), "no RF channel filter"});
        out.push_back({{129}, 1814, on, Kept::Card, c.searchMode, 0, 8, ChannelSearchMode(),
                       "the search mode"});
    }
    // Page B's operating mode is kept in channel A's flags.
    out.push_back({kTwinMode, 1317, {"Kanal B"}, Kept::Card, 29, 7, 1,
                   Entries({{"normaler Betrieb", 0}, {"Redundanz für Kanal A", 1}, {"Zeitpartagiert (Datenzeile 16)", 0}}),
                   "channel B as redundancy for channel A"});
    out.push_back({kTwinMode, 1317, {"Kanal B"}, Kept::Card, 29, 5, 1,
                   Entries({{"normaler Betrieb", 0}, {"Redundanz für Kanal A", 0}, {"Zeitpartagiert (Datenzeile 16)", 1}}),
                   "the time-shared operation (data line 16)"});
    return out;
}
}  // namespace dvbpal_places

inline const std::vector<ListPlace> kDvbPalListPlaces = [] {
    using namespace dvbpal_places;
    std::vector<ListPlace> out = {
        // The single receivers' record (no channel B).
        {{105, 106}, 1042, {}, Kept::Card, 27, 0, 16, RasterChannel(RasterWord::Centre, true), "the input channel's centre frequency", nullptr, {"frei"}},
        {{105}, 1504, {}, Kept::Card, 41, 0, 3, Guard(), "the guard interval index"},
        {{105}, 1505, {}, Kept::Card, 41, 6, 2, FftMode(), "the FFT mode index"},
        {{105}, 1506, {}, Kept::Card, 41, 4, 2, Bandwidth(), "the bandwidth index"},
        {kSingleHub, 1312, {}, Kept::Card, 35, 0, 8, HubCode(), "the level code of the audio deviation"},
        {{104, 105, 106, 107, 108}, 1316, {}, Kept::Card, 34, 0, 8, AudioMode(), "the audio mode index"},
        {kSinglePal, 1323, {}, Kept::Card, 845, 0, 8, TvNorm(), "the TV norm index"},
        {{104}, 1323, {}, Kept::Card, 43, 0, 8, TvNorm(), "the TV norm index"},
        {{108}, 1625, {}, Kept::Card, 29, 6, 1, NoFilterBit(), "no RF channel filter"},
        // The options dialog: block 2 of the channel it is opened for.
        {kSinglePal, 1640, {}, Kept::Card, kBlock2, 4, 3, TestPicture(), "the test picture index"},
        {kSinglePal, 1641, {}, Kept::Card, kBlock2 + 6, 0, 8, Wss(), "the WSS mode index"},
        {kTwinPal, 1640, {}, Kept::Card, kBlock2, 4, 3, TestPicture(), "the test picture index", nullptr, {}, {kBlock2 + 12}, "Kanal B"},
        {kTwinPal, 1641, {}, Kept::Card, kBlock2 + 6, 0, 8, Wss(), "the WSS mode index", nullptr, {}, {kBlock2 + 12 + 6}, "Kanal B"},
        {kTwinPal, 1642, {}, Kept::Card, kBlock2 + 7, 0, 8, Crawl(), "the text crawl overlay index", nullptr, {}, {kBlock2 + 12 + 7}, "Kanal B"},
        // The sound standard dialog: the card's sound block (+1140).
        {kSoundStandard, 1808, {}, Kept::Card, 1141, 0, 24, SoundCarrier(), "the 1st sound carrier's spacing (byte-swapped)"},
        {kSoundStandard, 1809, {}, Kept::Card, 1144, 0, 24, SoundCarrier(), "the 2nd sound carrier's spacing (byte-swapped)"},
    };
    for (ListPlace& p : TwinChannelPlaces()) out.push_back(std::move(p));
    return out;
}();

// Every list of these editors keeps its entry in the card record.
inline const std::vector<ListKeptNowhere> kDvbPalListsKeptNowhere = {};

}  // namespace fieldwalk
