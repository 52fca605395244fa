#pragma once
// Where the lists of the transport-stream routers keep the entry chosen (see ListPlaces.h).
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

inline const std::vector<ListPlace> kRoutersListPlaces = {
};

inline const std::vector<ListKeptNowhere> kRoutersListsKeptNowhere = {
};

}  // namespace fieldwalk
