/*
 * Builds input service tables in memory, as if a card had reported them: Table makes one with its
 * stream ids and no services, and AddService then appends services with their components in call
 * order.
 */
#pragma once
// Input tables of the service-filter cards built by hand for the CAM and
// export tests.
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "bus/OnlineRecords.h"

namespace camtest {

struct Comp {
    uint16_t type;
    uint16_t pid;
    uint8_t ordinal = 0;
    const char* language = "";
    bool passed = true;
};

inline void AddService(InputServiceTable& t, uint16_t serviceId, const std::string& name, std::initializer_list<Comp> comps,
                       bool passed = true) {
    // Takes the next free entry and clears it before filling, so streamCount starts at 0. The
    // caller keeps within the table's capacity.
    InputServiceEntry& e = t.services[t.serviceCount++];
    e = InputServiceEntry{};
    e.serviceId = serviceId;
    std::strncpy(e.name, name.c_str(), InputServiceEntry::kMaxNameLength);
    e.passed = passed;
    for (const Comp& c : comps) {
        StreamEntry& s = e.streams[e.streamCount++];
        s.streamType = c.type;
        s.pid = c.pid;
        s.occurrence = c.ordinal;
        std::strncpy(s.language, c.language, 4);
        s.passed = c.passed;
    }
}

inline std::unique_ptr<InputServiceTable> Table(uint16_t tsId, uint16_t onId) {
    auto t = std::make_unique<InputServiceTable>();
    t->flags = 1;
    t->tsId = tsId;
    t->onId = onId;
    return t;
}

}  // namespace camtest
