#pragma once
// The head-end wide list of the services that the other transport-stream
// cards already filter. It is rebuilt before a router or service-filter
// card's tables are written and sent to that card; it is never stored.
#include <cstdint>

namespace ui { class Window; }

struct HeadEndServiceFilters {
    static constexpr int kMaxEntries = 512;
    struct Entry {
        uint16_t tsId;
        uint16_t onId;
        uint16_t serviceId;
    };
    int count = 0;
    Entry entries[kMaxEntries] = {};
};
extern HeadEndServiceFilters g_headEndServiceFilters;

// Gathers the whole-service filters of every card of the project except the
// one at unit and slot. Returns 1 when the list is complete; 0 when a 513th
// entry was due (the list keeps 512), after the warning box unless quiet is
// set (building a table for the project file shows nothing).
int CollectProjectServiceFilters(ui::Window* owner, int unit, int slot, bool quiet = false);
