#pragma once
// Where the lists of the analogue receivers, twin analogue receivers and ADR/radio cards keep the entry chosen (see ListPlaces.h).
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

namespace analogue_places {
inline const std::vector<int> kSingle{64, 65, 66, 67, 68, 69, 74, 75, 76, 77};
inline const std::vector<int> kSatIf{64, 65, 66, 67, 68, 69};
}  // namespace analogue_places

inline const std::vector<ListPlace> kAnalogueListPlaces = {
    // The single analogue receivers: the audio byte (+34) and the flags (+29).
    {analogue_places::kSingle, 1034, {}, Kept::Card, 34, 6, 2, Entries({{"280 kHz", 0}, {"500 kHz", 1}, {"Weg. Panda", 3}}),
     "the sound bandwidth"},
    {analogue_places::kSingle, 1035, {}, Kept::Card, 34, 4, 2, Entries({{"50µs", 0}, {"Weg. Panda", 1}, {"J17", 3}}),
     "the de-emphasis"},
    {analogue_places::kSingle, 1038, {}, Kept::Card, 34, 0, 3,
     Entries({{"Mono", 0}, {"Stereo", 1}, {"2-Kanal", 2}, {"Automatisch", 4}}), "the audio mode"},
    {analogue_places::kSingle, 1039, {}, Kept::Card, 35, 0, 8, ByNumber(1, 112, -9, 3), "the audio deviation (112 + dB)"},
    {analogue_places::kSingle, 1041, {}, Kept::Card, 34, 3, 1, Entries({{"Intern", 1}, {"Extern", 0}}),
     "the audio from inside"},
    {analogue_places::kSatIf, 1040, {}, Kept::Card, 29, 6, 1, Entries({{"Intern", 0}, {"Extern", 1}}),
     "the video from outside"},
    {{77}, 1632, {}, Kept::Card, 29, 6, 1, Entries({{"Nein", 1}, {"Ja", 0}}), "no output-channel filter"},
};

inline const std::vector<ListKeptNowhere> kAnalogueListsKeptNowhere = {
};

}  // namespace fieldwalk
