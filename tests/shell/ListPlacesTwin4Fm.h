#pragma once
// Where the lists of the twin-4 cards, the DVB-to-FM receivers and the four-channel FM converter keep the entry chosen (see ListPlaces.h).
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

namespace twin4fm_places {
inline const std::vector<int> kTwin4{117, 118, 244, 247};
inline const std::vector<int> kSearchMode{244, 247};
// The cards with FM programmes: the DVB-to-FM receivers and the FM converter.
inline const std::vector<int> kFm{128, 130, 131, 132, 162, 220, 221};
inline const std::vector<int> kFmTuners{128, 130, 131, 132, 220, 221};
// The output level dialog of the FM cards shows programmes 1-2 on 130 and
// 220, 1-4 on 131 and 162, all eight on the others.
inline const std::vector<int> kLevels34{128, 131, 132, 162, 221};
inline const std::vector<int> kLevels58{128, 132, 221};
// A level of the FM cards' level dialog: a half-dB byte, -2 x the level.
inline EntryCode FmLevel() { return ByNumber(-2, 0, -30, 4.5); }
// The FM converter's deviation: 40 + 2 x the level in dB.
inline EntryCode Deviation() { return ByNumber(2, 40, -9, 9); }
inline EntryCode FmAudioMode() { return Entries({{"Mono", 0}, {"Auto", 1}}); }
}  // namespace twin4fm_places

inline const std::vector<ListPlace> kTwin4FmListPlaces = {
    // The twin-4 channel pages: channel A keeps its output, channel B only its input.
    {twin4fm_places::kTwin4, 1221, {"Kanal A"}, Kept::Card, 44, 0, 16,
     Entries({{"1,725", 0x1725}, {"3,450", 0x3450}, {"5,175", 0x5175}, {"6,900", 0x6900}}),
     "the output symbol rate (packed BCD, +45 the high pair)"},
    {twin4fm_places::kSearchMode, 1228, {"Kanal A"}, Kept::Card, 42, 0, 8,
     Entries({{"auto", 0x80}, {"DVB-S", 0x00}, {"DVB-S2", 0xFF}}), "the search mode of channel A"},
    {twin4fm_places::kSearchMode, 1228, {"Kanal B"}, Kept::Card, 844, 0, 8,
     Entries({{"auto", 0x80}, {"DVB-S", 0x00}, {"DVB-S2", 0xFF}}), "the search mode of channel B"},
    {{247}, 1630, {"Kanal A"}, Kept::Card, 29, 6, 1, Entries({{"Nein", 1}, {"Ja", 0}}), "no output-channel filter"},
    // Their level dialog: "Kanal A:" is level byte 0, a half-dB byte from 0.0 dB down.
    {twin4fm_places::kSearchMode, 1575, {}, Kept::Card, 396, 0, 8, ByNumber(-2, 0, -15.5, 0), "the output level of channel A"},

    // The output level dialog of the FM cards: programme k's level is level byte k - 1.
    {twin4fm_places::kFm, 1700, {}, Kept::Card, 396, 0, 8, twin4fm_places::FmLevel(), "the level of programme 1"},
    {twin4fm_places::kFm, 1701, {}, Kept::Card, 397, 0, 8, twin4fm_places::FmLevel(), "the level of programme 2"},
    {twin4fm_places::kLevels34, 1702, {}, Kept::Card, 398, 0, 8, twin4fm_places::FmLevel(), "the level of programme 3"},
    {twin4fm_places::kLevels34, 1703, {}, Kept::Card, 399, 0, 8, twin4fm_places::FmLevel(), "the level of programme 4"},
    {twin4fm_places::kLevels58, 1704, {}, Kept::Card, 400, 0, 8, twin4fm_places::FmLevel(), "the level of programme 5"},
    {twin4fm_places::kLevels58, 1705, {}, Kept::Card, 401, 0, 8, twin4fm_places::FmLevel(), "the level of programme 6"},
    {twin4fm_places::kLevels58, 1706, {}, Kept::Card, 402, 0, 8, twin4fm_places::FmLevel(), "the level of programme 7"},
    {twin4fm_places::kLevels58, 1707, {}, Kept::Card, 403, 0, 8, twin4fm_places::FmLevel(), "the level of programme 8"},

    // The RDS time signal source: the CT byte.
    {twin4fm_places::kFm, 1870, {}, Kept::Card, 1162, 2, 3, ByNumber(1, -1, 1, 8), "the programme the clock time comes from"},
    {twin4fm_places::kFmTuners, 1871, {}, Kept::Card, 1162, 0, 1, Entries({{"[A]", 0}, {"[B]", 1}}),
     "the tuner whose TDT makes the clock time"},

    // The FM converter's inputs: the attenuation index, 0.5 dB a step.
    {{162}, 2268, {"Eingangsparameter"}, Kept::Card, 42, 0, 8, ByNumber(2, 0, 0, 31.5), "the attenuation of input 1"},
    {{162}, 2269, {"Eingangsparameter"}, Kept::Card, 44, 0, 8, ByNumber(2, 0, 0, 31.5), "the attenuation of input 2"},
    {{162}, 2270, {"Eingangsparameter"}, Kept::Card, 844, 0, 8, ByNumber(2, 0, 0, 31.5), "the attenuation of input 3"},
    {{162}, 2271, {"Eingangsparameter"}, Kept::Card, 846, 0, 8, ByNumber(2, 0, 0, 31.5), "the attenuation of input 4"},
    // Its outputs: the mode byte and the deviation code of each output's
    // entry, outputs 1 and 2 also in their copies in the channel fields.
    {{162}, 2138, {"Ausgangsparameter"}, Kept::Card, 286, 0, 2, twin4fm_places::FmAudioMode(), "the audio mode of output 1"},
    {{162}, 2138, {"Ausgangsparameter"}, Kept::Card, 34, 0, 2, twin4fm_places::FmAudioMode(), "the audio mode of output 1 (copy)"},
    {{162}, 2139, {"Ausgangsparameter"}, Kept::Card, 290, 0, 2, twin4fm_places::FmAudioMode(), "the audio mode of output 2"},
    {{162}, 2139, {"Ausgangsparameter"}, Kept::Card, 840, 0, 2, twin4fm_places::FmAudioMode(), "the audio mode of output 2 (copy)"},
    {{162}, 2140, {"Ausgangsparameter"}, Kept::Card, 294, 0, 2, twin4fm_places::FmAudioMode(), "the audio mode of output 3"},
    {{162}, 2141, {"Ausgangsparameter"}, Kept::Card, 298, 0, 2, twin4fm_places::FmAudioMode(), "the audio mode of output 4"},
    {{162}, 2142, {"Ausgangsparameter"}, Kept::Card, 287, 0, 8, twin4fm_places::Deviation(), "the deviation of output 1"},
    {{162}, 2142, {"Ausgangsparameter"}, Kept::Card, 35, 0, 8, twin4fm_places::Deviation(), "the deviation of output 1 (copy)"},
    {{162}, 2143, {"Ausgangsparameter"}, Kept::Card, 291, 0, 8, twin4fm_places::Deviation(), "the deviation of output 2"},
    {{162}, 2143, {"Ausgangsparameter"}, Kept::Card, 841, 0, 8, twin4fm_places::Deviation(), "the deviation of output 2 (copy)"},
    {{162}, 2144, {"Ausgangsparameter"}, Kept::Card, 295, 0, 8, twin4fm_places::Deviation(), "the deviation of output 3"},
    {{162}, 2145, {"Ausgangsparameter"}, Kept::Card, 299, 0, 8, twin4fm_places::Deviation(), "the deviation of output 4"},
};

inline const std::vector<ListKeptNowhere> kTwin4FmListsKeptNowhere = {
};

}  // namespace fieldwalk
