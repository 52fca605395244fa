#pragma once
// Where the lists of the DVB receivers and transmodulators to QAM, the terrestrial twins and the A/V encoders keep the entry chosen (see ListPlaces.h).
#include <QString>

#include <optional>
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

namespace dvbqam_places {
// The single DVB-S to QAM transmodulators.
inline const std::vector<int> kSingle{96, 97, 103};
// The twin transmodulators with two channels (type 98 has channel A only, on the tab "Parameter").
inline const std::vector<int> kTwin{112, 113, 114, 115, 116, 120, 121, 122, 123, 124, 144, 145, 146, 147, 148, 208, 242, 245, 246};
// The twins that store the spacing code of channel A (type 114 is not among them).
inline const std::vector<int> kSpacing{113, 120, 121, 122, 123, 124, 144, 145, 146, 147, 148, 208, 242, 245, 246};
inline const std::vector<int> kSearchModeB{242, 245, 246};
inline const std::vector<int> kChannelFilter{121, 122, 144, 148, 242};
inline const std::vector<int> kTerrestrial{144, 145, 208};
inline const std::vector<int> kChannelInput{144, 145, 146, 147, 148, 208};
inline const std::vector<int> kTerrTwins{160, 161};
inline const std::vector<int> kTerrAll{109, 160, 161};
inline const std::vector<int> kEncoders{110, 111};

// The input attenuation of the terrestrial twins: the dB in the byte, the
// bit above it (bit 0 of the byte after) set for a fixed attenuation; "auto"
// keeps both clear.
inline std::optional<int> AttenuationCode(const QString& text) {
    if (text == QStringLiteral("auto")) return 0;
    const std::optional<int> db = ByNumber(-1, 0, -30, 0)(text);
    if (!db || *db % 3) return std::nullopt;
    return 0x100 | *db;
}

inline const EntryCode kTerrBandwidth = Entries({{"6 MHz", 0}, {"7 MHz", 1}, {"8 MHz", 2}});
inline const EntryCode kFftMode = Entries({{"2 k", 0}, {"8 k", 1}, {"auto", 2}});
inline const EntryCode kGuardInterval = Entries({{"1/4", 0}, {"1/8", 1}, {"1/16", 2}, {"1/32", 3}, {"auto", 4}});
inline const EntryCode kInputMode = Entries({{"DVB", 0}, {"PAL", 1}});
inline const EntryCode kBandwidthCode = Entries({{"7 MHz", 1}, {"8 MHz", 2}});
}  // namespace dvbqam_places

inline const std::vector<ListPlace> kDvbQamListPlaces = {
    // The single transmodulators: the output symbol rate word.
    {dvbqam_places::kSingle, 1131, {}, Kept::Card, 44, 0, 16, SymbolRateDigits(), "the output symbol rate"},

    // The twin transmodulators' channel pages (channel A at +0.., channel B at +806..).
    {{98}, 1221, {"Parameter"}, Kept::Card, 44, 0, 16, SymbolRateDigits(), "the output symbol rate of channel A"},
    {dvbqam_places::kTwin, 1221, {"Kanal A"}, Kept::Card, 44, 0, 16, SymbolRateDigits(),
     "the output symbol rate of channel A"},
    {dvbqam_places::kTwin, 1221, {"Kanal B"}, Kept::Card, 846, 0, 16, SymbolRateDigits(),
     "the output symbol rate of channel B"},
    {dvbqam_places::kSpacing, 1227, {"Kanal A"}, Kept::Card, 43, 0, 2,
     Entries({{"2,00", 0}, {"4,00", 1}, {"6,00", 2}, {"8,00", 3}}), "the channel-spacing code"},
    {{98}, 1228, {"Parameter"}, Kept::Card, 42, 0, 8, ChannelSearchMode(), "the search mode of channel A"},
    {dvbqam_places::kSearchModeB, 1228, {"Kanal A"}, Kept::Card, 42, 0, 8, ChannelSearchMode(),
     "the search mode of channel A"},
    {dvbqam_places::kSearchModeB, 1228, {"Kanal B"}, Kept::Card, 844, 0, 8, ChannelSearchMode(),
     "the search mode of channel B"},
    {dvbqam_places::kChannelFilter, 1630, {"Kanal A"}, Kept::Card, 29, 6, 1, NoFilterBit(),
     "the output channel filter off"},
    {dvbqam_places::kTerrestrial, 1865, {"Kanal A"}, Kept::Card, 41, 4, 2,
     dvbqam_places::kTerrBandwidth, "the input bandwidth of channel A"},
    {dvbqam_places::kTerrestrial, 1865, {"Kanal B"}, Kept::Card, 843, 4, 2,
     dvbqam_places::kTerrBandwidth, "the input bandwidth of channel B"},
    {dvbqam_places::kTerrestrial, 1866, {"Kanal A"}, Kept::Card, 41, 6, 2, dvbqam_places::kFftMode,
     "the FFT mode of channel A"},
    {dvbqam_places::kTerrestrial, 1866, {"Kanal B"}, Kept::Card, 843, 6, 2, dvbqam_places::kFftMode,
     "the FFT mode of channel B"},
    {dvbqam_places::kTerrestrial, 1867, {"Kanal A"}, Kept::Card, 41, 0, 3,
     dvbqam_places::kGuardInterval, "the guard interval of channel A"},
    {dvbqam_places::kTerrestrial, 1867, {"Kanal B"}, Kept::Card, 843, 0, 3,
     dvbqam_places::kGuardInterval, "the guard interval of channel B"},

    // The DVB-T/C inputs: a raster channel is kept as its channel centre ("frei" keeps the frequency typed).
    {dvbqam_places::kChannelInput, 1863, {"Kanal A"}, Kept::Card, 27, 0, 16, RasterChannel(RasterWord::Centre),
     "channel A's input channel (channel centre)", nullptr, {"frei"}},
    {dvbqam_places::kChannelInput, 1863, {"Kanal B"}, Kept::Card, 833, 0, 16, RasterChannel(RasterWord::Centre),
     "channel B's input channel (channel centre)", nullptr, {"frei"}},

    // The terrestrial twins (channel A on "Parameter" or "Kanal A", channel B on "Kanal B").
    {{109}, 1043, {"Parameter"}, Kept::Card, 29, 5, 1, dvbqam_places::kInputMode, "the input mode of channel A"},
    {dvbqam_places::kTerrTwins, 1043, {"Kanal A"}, Kept::Card, 29, 5, 1, dvbqam_places::kInputMode,
     "the input mode of channel A"},
    {dvbqam_places::kTerrTwins, 1043, {"Kanal B"}, Kept::Card, 835, 5, 1, dvbqam_places::kInputMode,
     "the input mode of channel B"},
    {{109}, 1838, {"Parameter"}, Kept::Card, 41, 4, 2, dvbqam_places::kBandwidthCode, "the bandwidth code of channel A"},
    {dvbqam_places::kTerrTwins, 1838, {"Kanal A"}, Kept::Card, 41, 4, 2, dvbqam_places::kBandwidthCode,
     "the bandwidth code of channel A"},
    {dvbqam_places::kTerrTwins, 1838, {"Kanal B"}, Kept::Card, 843, 4, 2, dvbqam_places::kBandwidthCode,
     "the bandwidth code of channel B"},
    {{109}, 1507, {"Parameter"}, Kept::Card, 40, 0, 9, dvbqam_places::AttenuationCode,
     "the input attenuation of channel A (dB, bit 8 fixed)"},
    {dvbqam_places::kTerrTwins, 1507, {"Kanal A"}, Kept::Card, 40, 0, 9, dvbqam_places::AttenuationCode,
     "the input attenuation of channel A (dB, bit 8 fixed)"},
    {dvbqam_places::kTerrTwins, 1507, {"Kanal B"}, Kept::Card, 842, 0, 9, dvbqam_places::AttenuationCode,
     "the input attenuation of channel B (dB, bit 8 fixed)"},
    {{161}, 1844, {"Kanal A"}, Kept::Card, 29, 6, 1, NoFilterBit(), "the output channel filter of A off"},
    {{161}, 1844, {"Kanal B"}, Kept::Card, 835, 6, 1, NoFilterBit(), "the output channel filter of B off"},

    // The A/V encoders: the encoder and ASI settings in the stream record, the RF output in the card record.
    {dvbqam_places::kEncoders, 1134, {}, Kept::Stream, 0x74B82, 0, 8, Entries({{"YPbPr", 0}, {"CVBS", 1}, {"HDMI", 2}}),
     "the video input"},
    {dvbqam_places::kEncoders, 1135, {}, Kept::Stream, 0x74B86, 0, 16, ByNumber(1, 0, 1000, 15000),
     "the system bit rate (kbit/s)"},
    {dvbqam_places::kEncoders, 1136, {}, Kept::Stream, 0x74B88, 0, 16, ByNumber(1, 0, 64, 384), "the audio bit rate (kbit/s)"},
    {dvbqam_places::kEncoders, 1137, {}, Kept::Stream, 0x74B84, 5, 1, Entries({{"mono", 0}, {"stereo", 1}}), "stereo"},
    {dvbqam_places::kEncoders, 1138, {}, Kept::Stream, 0x74B83, 0, 8, ByNumber(1, 0, -16, 16), "the audio gain (dB)"},
    {dvbqam_places::kEncoders, 1139, {}, Kept::Stream, 0xC8, 1, 1, Entries({{"Continuos", 0}, {"Packet (burst)", 1}}),
     "the ASI TS format"},
    {dvbqam_places::kEncoders, 1140, {}, Kept::Stream, 0xC8, 2, 1, Entries({{"188 Bytes", 0}, {"204 Bytes", 1}}),
     "the ASI packet length"},
    {{110}, 1131, {}, Kept::Card, 44, 0, 16, SymbolRateDigits(), "the output symbol rate"},
    {{111}, 1130, {}, Kept::Card, 43, 0, 2, Entries({{"QPSK", 0}, {"16 QAM", 1}, {"64 QAM", 2}}), "the modulation index"},
    {{111}, 1141, {}, Kept::Card, 43, 4, 3, Entries({{"8", 0}, {"7", 1}, {"6", 2}}), "the bandwidth code"},
    {{111}, 1142, {}, Kept::Card, 45, 4, 3, Entries({{"1/32", 0}, {"1/16", 1}, {"1/8", 2}, {"1/4", 3}}),
     "the guard-interval code"},
    {{111}, 1143, {}, Kept::Card, 45, 0, 3, Entries({{"1/2", 0}, {"2/3", 1}, {"3/4", 2}, {"5/6", 3}, {"7/8", 4}}),
     "the code-rate index"},
};

inline const std::vector<ListKeptNowhere> kDvbQamListsKeptNowhere = {
    {dvbqam_places::kTerrAll, 1836,
     "the input channel is kept only as the frequency it fills in (+27/+28, +833/+834): the vision carrier in PAL mode, the "
     "channel centre in DVB mode, labels alike in both, so the text alone does not name the word; the walk compares the field"},
    {{114}, 1227,
     "type 114 stores no spacing code: the choice sets channel B's output frequency, from which reopening reads the spacing back"},
};

}  // namespace fieldwalk
