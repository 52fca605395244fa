#pragma once
// Where the lists of the service filters (quad and four-input service filters, the service-filter cards) keep the entry chosen (see ListPlaces.h).
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

inline const std::vector<ListPlace> kServFilterListPlaces = {
};

inline const std::vector<ListKeptNowhere> kServFilterListsKeptNowhere = {
};

}  // namespace fieldwalk
