#pragma once
// Holds each list the state walk's list rounds choose to the place its
// rule names (see ListPlaces.h).
#include <QString>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "DialogStates.h"
#include "FieldWalk.h"
#include "ListPlaces.h"

// The tables, a file for each kind of card and one for the other dialogs.
#include "ListPlacesAnalogue.h"
#include "ListPlacesDvbPal.h"
#include "ListPlacesDvbQam.h"
#include "ListPlacesLevels.h"
#include "ListPlacesMenus.h"
#include "ListPlacesRds.h"
#include "ListPlacesRouters.h"
#include "ListPlacesServFilter.h"
#include "ListPlacesTransmod.h"
#include "ListPlacesTwin4Fm.h"

namespace fieldwalk {

inline const ListPlaceTable kListPlaceTables[] = {
    {&kAnalogueListPlaces, &kAnalogueListsKeptNowhere},       {&kDvbPalListPlaces, &kDvbPalListsKeptNowhere},
    {&kDvbQamListPlaces, &kDvbQamListsKeptNowhere},           {&kTwin4FmListPlaces, &kTwin4FmListsKeptNowhere},
    {&kServFilterListPlaces, &kServFilterListsKeptNowhere},   {&kRoutersListPlaces, &kRoutersListsKeptNowhere},
    {&kTransmodListPlaces, &kTransmodListsKeptNowhere},       {&kMenusListPlaces, &kMenusListsKeptNowhere},
    {&kLevelsListPlaces, &kLevelsListsKeptNowhere},         {&kRdsListPlaces, &kRdsListsKeptNowhere},
};

inline bool StandsOn(const std::vector<const char*>& pages, const std::vector<QString>& tabs) {
    return std::all_of(pages.begin(), pages.end(), [&](const char* p) {
        return std::any_of(tabs.begin(), tabs.end(), [&](const QString& t) { return t.trimmed() == QString::fromUtf8(p); });
    });
}

inline std::vector<const ListPlace*> PlacesOf(int type, const ListShown& l) {
    std::vector<const ListPlace*> out;
    for (const ListPlaceTable& t : kListPlaceTables)
        for (const ListPlace& p : *t.places) {
            if (p.list == l.at.id && std::count(p.types.begin(), p.types.end(), type) && StandsOn(p.pages, l.at.tabs) &&
                (!p.dialog || l.dialog == QString::fromUtf8(p.dialog)))
                out.push_back(&p);
        }
    return out;
}

inline const ListKeptNowhere* KeptNowhere(int type, int list) {
    for (const ListPlaceTable& t : kListPlaceTables)
        for (const ListKeptNowhere& n : *t.nowhere)
            if (n.list == list && std::count(n.types.begin(), n.types.end(), type)) return &n;
    return nullptr;
}

// The rounds' choices of one list against a place at byte `offset`: the
// problems, and what each round was found to hold.
inline std::string JudgePlace(const ListPlace& p, size_t offset, const ListShown& l, const std::vector<ListRound>& rounds,
                              const std::string& where, std::vector<std::string>& problems) {
    const int mask = (1 << p.width) - 1;
    std::string told;
    for (const ListRound& r : rounds)
        for (const ListChosen& c : r.chosen) {
            if (c.at.id != l.at.id || c.at.tabs != l.at.tabs || c.at.path != l.at.path) continue;
            if (std::any_of(p.elsewhere.begin(), p.elsewhere.end(), [&](const char* e) { return c.text.trimmed() == QString::fromUtf8(e); }))
                continue;
            const std::string place = where + ": \"" + c.text.toStdString() + "\" chosen and stored, ";
            const std::optional<int> code = p.code(c.text.trimmed());
            const std::vector<uint8_t>& bytes = BytesKept(r.kept, p.record);
            if (!code) {
                problems.push_back(place + "an entry the rule for " + p.what + " names no code for");
                continue;
            }
            const size_t span = size_t(p.shift + p.width + 7) / 8;
            if (offset + span > bytes.size()) {
                problems.push_back(place + "the rule's bytes lie past the " + NameOf(p.record));
                continue;
            }
            uint32_t value = 0;
            for (size_t b = 0; b < span; ++b) value |= uint32_t(bytes[offset + b]) << (8 * b);
            const int held = int(value >> p.shift) & mask;
            if (held != (*code & mask))
                problems.push_back(place + "the " + NameOf(p.record) + " +" + std::to_string(offset) + " bits " + std::to_string(p.shift) +
                                   "-" + std::to_string(p.shift + p.width - 1) + " hold " + std::to_string(held) + " where " + p.what +
                                   " is " + std::to_string(*code & mask));
            else
                told += std::string(told.empty() ? "" : ", ") + "\"" + c.text.trimmed().toStdString() + "\" " + std::to_string(held);
        }
    return told;
}

// Each list the rounds chose keeps, in every round, the code of the entry
// chosen at the place its rule names. A list of one entry offers no choice;
// a list judged by the codes found anywhere in the card's records
// (`JudgeListCodes`: its entries are a code list of its own) or by the
// channel names it keeps needs no place; any other list needs a place or a
// reason why it keeps none.
inline void JudgeListPlaces(const std::vector<const ListShown*>& lists, const std::vector<ListRound>& rounds, WalkDesktop& walk,
                            const std::string& subject) {
    for (const ListShown* l : lists) {
        const std::string list = ListName(*l);
        const std::vector<const ListPlace*> places = PlacesOf(walk.cardType, *l);
        if (places.empty()) {
            if (l->entries.size() < 2 || IsOutputChannelList(*l) || (walk.cardType != 0 && CodesOf(*l)) || KeptNowhere(walk.cardType, l->at.id))
                continue;
            std::string entries;
            for (const QString& e : l->entries) entries += std::string(entries.empty() ? "\"" : ", \"") + e.toStdString() + "\"";
            walk.problems.push_back(subject + ", " + list + " (" + entries +
                                    "): no rule names where the entry chosen is kept, nor why it is kept nowhere");
            continue;
        }
        // Each place holds, at its byte or at one of its alternatives, the
        // code of every round; what it found, or the problems at its byte.
        struct Found {
            bool holds = false;
            size_t offset = 0;
            std::string told;
            std::vector<std::string> problems;
        };
        std::vector<Found> found(places.size());
        for (size_t i = 0; i < places.size(); ++i) {
            const ListPlace* p = places[i];
            std::vector<size_t> offsets{p->offset};
            if (p->orAtFrom && !walk.opener.isEmpty() && walk.opener.trimmed() == QString::fromUtf8(p->orAtFrom))
                offsets = p->orAt;
            else if (!p->orAtFrom || walk.opener.isEmpty())
                offsets.insert(offsets.end(), p->orAt.begin(), p->orAt.end());
            for (size_t o = 0; o < offsets.size() && !found[i].holds; ++o) {
                std::vector<std::string> problems;
                const std::string told = JudgePlace(*p, offsets[o], *l, rounds, subject + ", " + list, problems);
                if (problems.empty()) found[i] = {true, offsets[o], told, {}};
                else if (o == 0) found[i].problems = problems;
            }
        }
        // Places of one list that name the same field are that field of
        // several outputs, each edited in a dialog of its own whose button
        // the walk's subject does not tell apart: the list keeps its entry in
        // the one of them that holds every round's code.
        for (size_t i = 0; i < places.size(); ++i) {
            bool first = true, oneHolds = false, anyTold = false;
            for (size_t j = 0; j < places.size(); ++j) {
                if (std::string(places[j]->what) != places[i]->what) continue;
                first = first && j >= i;
                oneHolds = oneHolds || (found[j].holds && !found[j].told.empty());
                anyTold = anyTold || !found[j].told.empty() || !found[j].problems.empty();
            }
            if (!anyTold) continue;
            if (!oneHolds) {
                if (first) walk.problems.insert(walk.problems.end(), found[i].problems.begin(), found[i].problems.end());
                continue;
            }
            if (!found[i].holds || found[i].told.empty()) continue;
            const ListPlace* p = places[i];
            std::cout << subject << ", " << list << ": " << p->what << " at the " << NameOf(p->record) << " +" << found[i].offset
                      << " bits " << p->shift << "-" << p->shift + p->width - 1 << " (" << found[i].told << ")\n";
        }
    }
}

}  // namespace fieldwalk
