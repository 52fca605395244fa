#pragma once
// Where the lists of the transport-stream cards: service filters, routers, transmodulators keep the entry chosen (see ListPlaces.h).
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

inline const std::vector<ListPlace> kTsListPlaces = {
};

inline const std::vector<ListKeptNowhere> kTsListsKeptNowhere = {
};

}  // namespace fieldwalk
