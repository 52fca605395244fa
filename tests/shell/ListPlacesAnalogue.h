#pragma once
// Where the lists of the analogue receivers, twin analogue receivers and ADR/radio cards keep the entry chosen (see ListPlaces.h).
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

namespace analogue_places {
inline const std::vector<int> kSingle{64, 65, 66, 67, 68, 69, 74, 75, 76, 77};
inline const std::vector<int> kSatIf{64, 65, 66, 67, 68, 69};
inline const std::vector<int> kSatTwins{80, 85, 87};
inline const std::vector<int> kTwinsWithAudioMode{80, 83, 85, 87};
inline EntryCode SoundBandwidth() { return Entries({{"280 kHz", 0}, {"500 kHz", 1}, {"Weg. Panda", 3}}); }
inline EntryCode DeEmphasis() { return Entries({{"50µs", 0}, {"Weg. Panda", 1}, {"J17", 3}}); }
inline EntryCode AudioMode() { return Entries({{"Mono", 0}, {"Stereo", 1}, {"2-Kanal", 2}, {"Automatisch", 4}}); }
// The audio deviation byte: 112 + dB.
inline EntryCode Deviation() { return ByNumber(1, 112, -9, 3); }
inline EntryCode FirstOirtCarrier() { return Entries({{"5,500 MHz", 85}, {"6,500 MHz", 101}}); }
inline EntryCode SecondOirtCarrier() { return Entries({{"5,742 MHz", 87}, {"6,258 MHz", 98}, {"6,742 MHz", 103}}); }
}  // namespace analogue_places

inline const std::vector<ListPlace> kAnalogueListPlaces = [] {
    using namespace analogue_places;
    std::vector<ListPlace> out = {
        // The single analogue receivers: the audio byte (+34) and the flags (+29).
        {kSingle, 1034, {}, Kept::Card, 34, 6, 2, SoundBandwidth(), "the sound bandwidth"},
        {kSingle, 1035, {}, Kept::Card, 34, 4, 2, DeEmphasis(), "the de-emphasis"},
        {kSingle, 1038, {}, Kept::Card, 34, 0, 3, AudioMode(), "the audio mode"},
        {kSingle, 1039, {}, Kept::Card, 35, 0, 8, Deviation(), "the audio deviation (112 + dB)"},
        {kSingle, 1041, {}, Kept::Card, 34, 3, 1, Entries({{"Intern", 1}, {"Extern", 0}}), "the audio from inside"},
        {kSatIf, 1040, {}, Kept::Card, 29, 6, 1, Entries({{"Intern", 0}, {"Extern", 1}}), "the video from outside"},
        {{77}, 1632, {}, Kept::Card, 29, 6, 1, Entries({{"Nein", 1}, {"Ja", 0}}), "no output-channel filter"},
        // The input channel of types 74, 76 and 77 is kept as its vision carrier.
        {{74, 76, 77}, 1042, {}, Kept::Card, 27, 0, 16, VisionCarrier(), "the input channel's vision carrier", nullptr, {"frei"}},
        // The two-channel receivers: channel A's audio at +34/+35, channel B's at +840/+841.
        {{86}, 1423, {"Kanal A"}, Kept::Card, 27, 0, 16, VisionCarrier(), "channel A's input channel (vision carrier)", nullptr, {"frei"}},
        {{86}, 1423, {"Kanal B"}, Kept::Card, 833, 0, 16, VisionCarrier(), "channel B's input channel (vision carrier)", nullptr, {"frei"}},
        {{87}, 1265, {"Kanal A"}, Kept::Card, 29, 6, 1, Entries({{"Nein", 1}, {"Ja", 0}}), "no output-channel filter"},
        // Type 88: outputs 1A and 2A on a raster channel take its vision carrier.
        {{88}, 1424, {"Kanal 1A"}, Kept::Card, 36, 0, 16, VisionCarrier(), "output 1A's vision carrier", nullptr, {"frei"}},
        {{88}, 1424, {"Kanal 2A"}, Kept::Card, 848, 0, 16, VisionCarrier(), "output 2A's vision carrier", nullptr, {"frei"}},
        // Type 88's audio modes: 1A in +34, 1B in +31, 2A in +840, 2B in +837.
        {{88}, 1263, {"Kanal 1A"}, Kept::Card, 34, 0, 2, AudioMode(), "output 1A's audio mode"},
        {{88}, 1263, {"Kanal 1B"}, Kept::Card, 31, 0, 2, AudioMode(), "output 1B's audio mode"},
        {{88}, 1263, {"Kanal 2A"}, Kept::Card, 840, 0, 2, AudioMode(), "output 2A's audio mode"},
        {{88}, 1263, {"Kanal 2B"}, Kept::Card, 837, 0, 2, AudioMode(), "output 2B's audio mode"},
    };
    for (const auto& [page, audio] : {std::pair<const char*, size_t>{"Kanal A", 34}, {"Kanal B", 840}}) {
        out.push_back({kSatTwins, 1259, {page}, Kept::Card, audio, 6, 2, SoundBandwidth(), "the sound bandwidth"});
        out.push_back({kSatTwins, 1260, {page}, Kept::Card, audio, 4, 2, DeEmphasis(), "the de-emphasis"});
        out.push_back({kTwinsWithAudioMode, 1263, {page}, Kept::Card, audio, 0, 3, AudioMode(), "the audio mode"});
        out.push_back({kSatTwins, 1264, {page}, Kept::Card, audio + 1, 0, 8, Deviation(), "the audio deviation (112 + dB)"});
        // The radio cards: ADR in bit 6 of the flags (+29/+835), the audio byte as the receivers'.
        const size_t flags = audio == 34 ? 29 : 835;
        out.push_back({{81}, 1298, {page}, Kept::Card, flags, 6, 1, Entries({{"analog", 0}, {"ADR", 1}}), "the ADR modulation"});
        out.push_back({{81}, 1299, {page}, Kept::Card, audio, 6, 2, SoundBandwidth(), "the sound bandwidth"});
        out.push_back({{81}, 1300, {page}, Kept::Card, audio, 4, 2, DeEmphasis(), "the de-emphasis"});
        out.push_back({{81}, 1302, {page}, Kept::Card, audio, 0, 2, Entries({{"Ton 1", 0}, {"Ton 2", 1}, {"Stereo", 2}}),
                       "the audio mode"});
        out.push_back({{81}, 1303, {page}, Kept::Card, audio + 1, 0, 8, Deviation(), "the audio deviation (112 + dB)"});
    }
    // Type 88's OIRT sound carriers, two bytes for each output.
    for (const auto& [page, first] : {std::pair<const char*, size_t>{"Kanal 1A", 397}, {"Kanal 1B", 399}, {"Kanal 2A", 402},
                                      {"Kanal 2B", 404}}) {
        out.push_back({{88}, 1271, {page}, Kept::Card, first, 0, 8, FirstOirtCarrier(), "the first OIRT carrier's code"});
        out.push_back({{88}, 1272, {page}, Kept::Card, first + 1, 0, 8, SecondOirtCarrier(), "the second OIRT carrier's code"});
    }
    return out;
}();

inline const std::vector<ListKeptNowhere> kAnalogueListsKeptNowhere = {
};

}  // namespace fieldwalk
