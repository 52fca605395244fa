#pragma once
// The card-type settings file Karten.cfg (korva.ini when it is missing): which
// card types the planning window offers, the extended functions and the last
// project folder.
#include <QString>
#include <cstdint>

// Bits of g_extendedFunctions.
enum : uint8_t {
    kExtOpIdProcessing = 0x01,          // "OP-ID Processing"
    kExtAlternativeOutputParams = 0x02, // "Alternative Ausgangsparameter"
    kExtAdaptiveSymbolRates = 0x04,     // "Adaptive Symbolraten"
    kExtNetworkSegments = 0x08,         // "Netzsegmente verwenden"
};

extern uint8_t g_extendedFunctions;
// Set when the data file of the eight-slot unit's extended types exists.
extern int g_eightSlotExtendedTypes;
// The folder of the last opened or saved project (at most kMaxPathChars characters).
extern QString g_projectDir;

// Reads the settings once at start, after the program directory is known.
void ReadCardSettings();
// Writes Karten.cfg from the table's enabled rows, the option byte and the project folder.
void WriteCardSettings();
