#pragma once
// Where the lists of the transmodulators keep the entry chosen (see ListPlaces.h).
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

inline const std::vector<ListPlace> kTransmodListPlaces = {
};

inline const std::vector<ListKeptNowhere> kTransmodListsKeptNowhere = {
};

}  // namespace fieldwalk
