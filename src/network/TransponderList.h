#pragma once
// The outputs of the head end that can be the source of a taken-over cable
// NIT: every named output of a card that carries a transport stream, with
// its unit's bus address and its slot code. Rebuilt on demand, never stored.
#include <QByteArray>
#include <cstdint>
#include <vector>

// Slot codes name a card's output: slot number 1-8, plus these bits.
inline constexpr uint8_t kSlotCodeOutputsCD = 0x40;
inline constexpr uint8_t kSlotCodeChannelB = 0x80;

struct TransponderListEntry {
    QByteArray name;   // the output-channel name, as stored (Windows-1252)
    uint8_t busAddress = 0;
    uint8_t slotCode = 0;
};

extern std::vector<TransponderListEntry> g_transponderList;

// Rebuilds g_transponderList from all units and slots, sorted by name;
// returns the row count. Every named output gets its row, also beyond the
// 120 that an NIT can carry.
int BuildTransponderList();

// Cards whose two extra outputs C and D count as transponders.
bool HasOutputsCD(int cardType);

struct CardStreamRecord;
// Bit 0 of an input option word switches output C (output 2) or D (3) on.
bool ExtraOutputOn(const CardStreamRecord& stream, int output);
