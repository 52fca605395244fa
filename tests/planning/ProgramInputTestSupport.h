#pragma once
// Satellite inputs and program lists of unit 1, as the input pages of the
// stream cards list them.
#include <cstdint>
#include <cstring>

#include "model/Store.h"
#include "satellite/ProgramLists.h"

namespace programinputtest {

// SAT input k of unit 1: satellite name and band.
inline void SetSatInput(int k, const char* name, char band) {
    SatInputEntry& e = g_units[0].header.satInputs[k];
    e.SetAnsi(SatInputEntry::kSatelliteName, name);
    e.SetU8(SatInputEntry::kBand, uint8_t(band));
}

// A program of unit 1's list on that input; the list owns it as the program's do.
inline ProgramListEntry& AddProgram(int input, uint8_t kind, const char* name) {
    auto* e = new ProgramListEntry{};
    e->input = uint8_t(input);
    e->kind = kind;
    std::strncpy(e->name, name, sizeof e->name - 1);
    g_programLists[0][g_programListCounts[0]++] = e;
    return *e;
}

}  // namespace programinputtest
