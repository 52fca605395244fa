#pragma once
// Where the lists of the twin-4 cards, the DVB-to-FM receivers and the four-channel FM converter keep the entry chosen (see ListPlaces.h).
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include <QString>

#include "ListPlaces.h"
#include "ListPlacesRds.h"
#include "cards/receivers/TentrixEditor.h"
#include "model/TvNorm.h"

namespace fieldwalk {

namespace twin4fm_places {
inline const std::vector<int> kTwin4{117, 118, 244, 247};
inline const std::vector<int> kSearchMode{244, 247};
// The cards with FM programmes: the DVB-to-FM receivers and the FM converter.
inline const std::vector<int> kFm{128, 130, 131, 132, 162, 220, 221};
inline const std::vector<int> kFmTuners{128, 130, 131, 132, 220, 221};
inline const std::vector<int> kDvbS{130, 131, 221};
// The FM cards with programmes 3 and 4, and with 5 to 8 (130 and 220 have
// two, 131 and 162 four): their RDS dialogs open only for those.
inline const std::vector<int> kProgrammes3To4{128, 131, 132, 162, 221};
inline const std::vector<int> kProgrammes5To8{128, 132, 221};
// The FM converter's deviation: 40 + 2 x the level in dB.
inline EntryCode Deviation() { return ByNumber(2, 40, -9, 9); }
inline EntryCode FmAudioMode() { return Entries({{"Mono", 0}, {"Auto", 1}}); }

// The RDS dialog of programme p + 1 keeps its RDS word at +752 + 4p (TP,
// PTY in bits 5-9, M/S in bit 4) and its PI at +754 + 4p (country code in
// bits 12-15, area code in bits 8-11); the caption names the programme.
inline const char* const kRdsCaptions[] = {
    "RDS-Konfiguration des 1. Programms", "RDS-Konfiguration des 2. Programms", "RDS-Konfiguration des 3. Programms",
    "RDS-Konfiguration des 4. Programms", "RDS-Konfiguration des 5. Programms", "RDS-Konfiguration des 6. Programms",
    "RDS-Konfiguration des 7. Programms", "RDS-Konfiguration des 8. Programms"};
inline std::vector<ListPlace> RdsPlaces() {
    std::vector<ListPlace> out;
    for (size_t p = 0; p < std::size(kRdsCaptions); ++p) {
        const std::vector<int> types = p < 2 ? kFm : p < 4 ? kProgrammes3To4 : kProgrammes5To8;
        const size_t word = 752 + 4 * p, pi = 754 + 4 * p;
        out.push_back({types, 1497, {}, Kept::Card, word, 5, 5, rds_places::ProgrammeType(), "the programme type (PTY)", kRdsCaptions[p]});
        out.push_back({types, 1512, {}, Kept::Card, word, 4, 1, Entries({{"Sprache", 0}, {"Musik", 1}}), "the music/speech flag",
                       kRdsCaptions[p]});
        out.push_back({types, 1498, {}, Kept::Card, pi, 12, 4, ByNumber(1, 0, 1, 15), "the PI's country code", kRdsCaptions[p]});
        out.push_back({types, 1499, {}, Kept::Card, pi, 8, 4, rds_places::Area(), "the PI's area code", kRdsCaptions[p]});
    }
    return out;
}

// The DVB-to-FM receivers' programme rows: row p keeps its mode byte (audio
// mode in bits 0-1) at +286 + 4p and its deviation code (40 + 2 x the level
// in dB) after it; programmes 1 and 2 also in their copies in the channel
// fields, which the editor reads.
inline std::vector<ListPlace> ProgrammeRowPlaces() {
    std::vector<ListPlace> out;
    const EntryCode mode = Entries({{"Mono", 0}, {"Stereo", 1}, {"Auto", 2}});
    for (size_t p = 0; p < std::size(kTentrixRows); ++p) {
        const std::vector<int> types = p < 2 ? kFmTuners : p < 4 ? std::vector<int>{128, 131, 132, 221} : std::vector<int>{128, 132, 221};
        const size_t row = 286 + 4 * p;
        out.push_back({types, kTentrixRows[p].audioMode, {"Ausgangsparameter"}, Kept::Card, row, 0, 2, mode, "the programme's audio mode"});
        out.push_back({types, kTentrixRows[p].deviation, {"Ausgangsparameter"}, Kept::Card, row + 1, 0, 8, Deviation(),
                       "the programme's deviation"});
        if (p < 2) {
            const size_t copy = p == 0 ? 34 : 840;
            out.push_back({types, kTentrixRows[p].audioMode, {"Ausgangsparameter"}, Kept::Card, copy, 0, 2, mode,
                           "the programme's audio mode (copy)"});
            out.push_back({types, kTentrixRows[p].deviation, {"Ausgangsparameter"}, Kept::Card, copy + 1, 0, 8, Deviation(),
                           "the programme's deviation (copy)"});
        }
    }
    return out;
}
}  // namespace twin4fm_places

inline const std::vector<ListPlace> kTwin4FmListPlaces = [] {
    std::vector<ListPlace> places = {
    // The twin-4 channel pages: channel A keeps its output, channel B only its input.
    {twin4fm_places::kTwin4, 1221, {"Kanal A"}, Kept::Card, 44, 0, 16,
     SymbolRateDigits(),
     "the output symbol rate (packed BCD, +45 the high pair)"},
    {twin4fm_places::kSearchMode, 1228, {"Kanal A"}, Kept::Card, 42, 0, 8,
     ChannelSearchMode(), "the search mode of channel A"},
    {twin4fm_places::kSearchMode, 1228, {"Kanal B"}, Kept::Card, 844, 0, 8,
     ChannelSearchMode(), "the search mode of channel B"},
    {twin4fm_places::kTwin4, 1222, {"Kanal A"}, Kept::Card, 43, 4, 4, ModulationIndex(),
     "the output modulation (high nibble)"},
    {{247}, 1630, {"Kanal A"}, Kept::Card, 29, 6, 1, NoFilterBit(), "no output-channel filter"},

    // The DVB-to-FM receivers' inputs: a DVB-S tuner's code rate, a DVB-C tuner's modulation index.
    {twin4fm_places::kDvbS, 1215, {"Eingangsparameter"}, Kept::Card, 42, 0, 8, CodeRateByte(),
     "tuner A's code rate"},
    {twin4fm_places::kDvbS, 1217, {"Eingangsparameter"}, Kept::Card, 844, 0, 8, CodeRateByte(),
     "tuner B's code rate"},
    {{132}, 1042, {"Eingangsparameter"}, Kept::Card, 27, 0, 16, RasterChannel(RasterWord::Centre),
     "tuner A's input channel (channel centre)", nullptr, {"frei"}},
    {{132}, 1043, {"Eingangsparameter"}, Kept::Card, 833, 0, 16, RasterChannel(RasterWord::Centre),
     "tuner B's input channel (channel centre)", nullptr, {"frei"}},
    {{132}, 1508, {"Eingangsparameter"}, Kept::Card, 43, 0, 8, ModulationIndex(), "tuner A's modulation index"},
    {{132}, 1509, {"Eingangsparameter"}, Kept::Card, 845, 0, 8, ModulationIndex(), "tuner B's modulation index"},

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
    for (ListPlace& rds : twin4fm_places::RdsPlaces()) places.push_back(std::move(rds));
    for (ListPlace& row : twin4fm_places::ProgrammeRowPlaces()) places.push_back(std::move(row));
    return places;
}();

inline const std::vector<ListKeptNowhere> kTwin4FmListsKeptNowhere = {};

}  // namespace fieldwalk
