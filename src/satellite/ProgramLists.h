#pragma once
// The program list of each base unit: every satellite program and
// transponder that the unit's SAT inputs receive, read from the satellite
// databases of its inputs and reduced to each input's polarisation and band,
// with the frequency turned into the IF behind the input's LNC.
#include <cstddef>
#include <cstdint>

namespace ui { class Window; }

// One program (analogue) or transponder (digital) of a unit's list. The card
// editors read it by these offsets, so the layout is fixed.
struct ProgramListEntry {
    uint8_t input;             // SAT input 0..15; 0 and 1 are the switchable X and Y
    uint8_t kind;              // 0 analogue, 1 DVB-S, 2 DVB-S2
    char name[21];             // program or package name
    char band;                 // 'h', 'v', 'H', 'V', the band of the input
    char ifFrequency[5];       // IF in MHz, decimal text of 1 to 4 digits
    char sound1[6];            // analogue: "7,020"
    char sound2[6];
    char soundMode;            // analogue: 'A', 'S', 'M', '2'
    char soundBandwidth;       // analogue: 'P', '2', '5'
    char deemphasis;           // analogue: 'P', '5', 'J'
    char programs[9][21];      // digital: the programs of the transponder
    char symbolRate[6];        // digital: kS/s
    char fec[5];               // digital: "auto", "1/2", ...
    char tsId[6];              // digital: decimal text
    char onId[6];
};
static_assert(sizeof(ProgramListEntry) == 256);
static_assert(offsetof(ProgramListEntry, ifFrequency) == 24);
static_assert(offsetof(ProgramListEntry, sound1) == 29);
static_assert(offsetof(ProgramListEntry, programs) == 44);
static_assert(offsetof(ProgramListEntry, tsId) == 244);
static_assert(offsetof(ProgramListEntry, onId) == 250);

enum : uint8_t { kProgramAnalog = 0, kProgramDvbS = 1, kProgramDvbS2 = 2 };

// Frees the unit's entries and builds its list anew from the databases of its
// inputs (the imported ones while g_useImportedSatDb is set). A file that is
// missing or broken ends the rebuild after one box owned by owner; the entries
// read before it stay. At most 600 entries a unit.
void LoadProgramLists(ui::Window* owner, int unit);

// Frees the entries of one unit, or of all units (closing a project).
void FreeProgramLists(int unit);
void FreeAllProgramLists();

// The IF text of a satellite frequency (MHz) behind an LNC oscillator given
// as text; an empty or zero oscillator is 9750 MHz for the low bands 'h' and
// 'v' and 10600 MHz otherwise.
void FormatIfFrequency(int frequency, const char* oscillator, char band, char (&out)[5]);
