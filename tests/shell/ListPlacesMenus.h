#pragma once
// Where the lists of the dialogs of the menus and of the planning window keep the entry chosen (see ListPlaces.h).
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

inline const std::vector<ListPlace> kMenusListPlaces = {
};

inline const std::vector<ListKeptNowhere> kMenusListsKeptNowhere = {
};

}  // namespace fieldwalk
