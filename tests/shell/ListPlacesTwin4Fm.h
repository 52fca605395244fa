#pragma once
// Where the lists of the twin-4 cards, the DVB-to-FM receivers and the four-channel FM converter keep the entry chosen (see ListPlaces.h).
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

inline const std::vector<ListPlace> kTwin4FmListPlaces = {
};

inline const std::vector<ListKeptNowhere> kTwin4FmListsKeptNowhere = {
};

}  // namespace fieldwalk
