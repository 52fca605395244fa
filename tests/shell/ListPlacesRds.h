#pragma once
// Where the lists of the RDS dialog ("RDS-Informationen") keep the entry
// chosen (see ListPlaces.h): the RDS word (TP, PTY, M/S) and the PI of the
// channel whose page opened the dialog (channel B's 796 bytes after
// channel A's). The FM cards' dialogs, one for each programme, are in their own table.
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

namespace rds_places {
// The cards that keep channel A's RDS word at +266 and its PI at +268.
inline const std::vector<int> kChannelCards{81, 91, 92, 102, 104, 129, 209, 210, 211, 212, 213, 214, 215, 216,
                                            217, 218, 219, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231};
inline EntryCode ProgrammeType() {
    return Entries({{"Keine Kennung", 0}, {"Nachrichten", 1}, {"Politik", 2}, {"Information", 3}, {"Sport", 4},
                    {"Lernen u. Weiterbildg.", 5}, {"Hörspiel u. Literatur", 6}, {"Kultur,Kirche", 7}, {"Wissenschaft", 8},
                    {"Unterhaltendes Wort", 9}, {"Popmusik", 10}, {"Rockmusik", 11}, {"Unterhaltungsmusik", 12},
                    {"Leichte klass. Musik", 13}, {"Ernste klass. Musik", 14}, {"Spezielle Musikprogr.", 15}, {"Alarm", 31}});
}
inline EntryCode Area() {
    std::vector<std::pair<const char*, int>> codes{{"Lokal", 0}, {"International", 1}, {"National", 2}, {"Supra-regional", 3}};
    static const char* regional[] = {"Regional (1)", "Regional (2)", "Regional (3)",  "Regional (4)",
                                     "Regional (5)", "Regional (6)", "Regional (7)",  "Regional (8)",
                                     "Regional (9)", "Regional (10)", "Regional (11)", "Regional (12)"};
    for (int i = 0; i < 12; ++i) codes.push_back({regional[i], 4 + i});
    return Entries(codes);
}
// `channelB`: where channel B's fields lie after channel A's.
inline std::vector<ListPlace> PlacesAt(const std::vector<int>& types, size_t word, size_t pi, const std::vector<int>& withMs,
                                       size_t channelB) {
    const auto orB = [&](size_t at) { return std::vector<size_t>{at + channelB}; };
    std::vector<ListPlace> out = {
        {types, 1497, {}, Kept::Card, word, 5, 5, ProgrammeType(), "the PTY code in the RDS word", nullptr, {}, orB(word), "Kanal B"},
        // The country code is the number the entry shows, " (1) Deutschland" 1.
        {types, 1498, {}, Kept::Card, pi, 12, 4, ByNumber(1, 0, 1, 15), "the country code in the PI", nullptr, {}, orB(pi), "Kanal B"},
        {types, 1499, {}, Kept::Card, pi, 8, 4, Area(), "the area code in the PI", nullptr, {}, orB(pi), "Kanal B"},
    };
    if (!withMs.empty())
        out.push_back({withMs, 1512, {}, Kept::Card, word, 4, 1, Entries({{"Sprache", 0}, {"Musik", 1}}), "the M/S bit of the RDS word",
                       nullptr, {}, orB(word), "Kanal B"});
    return out;
}
}  // namespace rds_places

inline const std::vector<ListPlace> kRdsListPlaces = [] {
    using namespace rds_places;
    return PlacesAt(kChannelCards, 266, 268, {218, 219}, 1062 - 266);
}();

inline const std::vector<ListKeptNowhere> kRdsListsKeptNowhere = {};

}  // namespace fieldwalk
