#pragma once
// Where the lists of the DVB-to-PAL receivers (single, twin, their options) keep the entry chosen (see ListPlaces.h).
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

inline const std::vector<ListPlace> kDvbPalListPlaces = {
};

inline const std::vector<ListKeptNowhere> kDvbPalListsKeptNowhere = {
};

}  // namespace fieldwalk
