#pragma once
// Brings the planned programs of the cards up to date with the satellite
// databases: every channel whose program name and SAT input match an entry
// of its unit's program list is compared with that entry and, where a value
// differs, the user is asked whether to take the database's values.
#include <QString>
#include <cstdint>

namespace ui { class Window; }

// Rebuilds the program lists of all units of the project, asks one question
// per differing channel and ends with a report box. Touches only the store.
void OnMatchProgramData(ui::Window* owner);

// The database's symbol rate text as the card's four digits in 10 kS/s:
// blanks removed, a value below 10000 gets a leading "0" ("27500" gives
// 27 50, "6111" gives 06 11). out[0] holds digits 1-2.
void SymbolRateTextToBcd(const char* text, uint8_t out[2]);

// The card's code-rate byte of a database FEC text by its first character
// ("1/2" 0x12, "2/3" 0x23, "3/4" 0x34, "5/6" 0x56, "7/8" 0x78, "auto" 0);
// false for a text that names no known rate.
bool FecTextToCode(const char* fec, uint8_t& code);
// The card's sound byte of a database program: bits 0-2 the sound mode, 4-5
// the deemphasis, 6-7 the bandwidth; card type 81 codes the mode its own way.
uint8_t SoundByteOf(char mode, char bandwidth, char deemphasis, int cardType);
