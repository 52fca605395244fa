#pragma once
// Where the lists of the DVB receivers and transmodulators to QAM, the terrestrial twins and the A/V encoders keep the entry chosen (see ListPlaces.h).
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

inline const std::vector<ListPlace> kDvbQamListPlaces = {
};

inline const std::vector<ListKeptNowhere> kDvbQamListsKeptNowhere = {
};

}  // namespace fieldwalk
