#pragma once
// Brings the planned programs of the cards up to date with the satellite
// databases: every channel whose program name and SAT input match an entry
// of its unit's program list is compared with that entry and, where a value
// differs, the user is asked whether to take the database's values.
#include <QString>
#include <cstdint>
#include <string_view>

#include "model/Bcd.h"
#include "model/TypedNumber.h"

namespace ui { class Window; }

// Rebuilds the program lists of all units of the project, asks one question
// per differing channel and ends with a report box. Touches only the store.
void OnMatchProgramData(ui::Window* owner);

// A database rate as a card's input word keeps it: kS/s divided by 10,
// rounded half up, or cut on the cards that take it cut (those that keep the
// fifth digit, which is then given in fifth, and the FM card 128).
struct CardSymbolRateWord {
    BcdWord word;
    uint8_t fifth = 0;
};
// The database's rate text (whole kS/s, "27500") as a card of the type takes
// it over, whichever way it is taken (a program chosen in the planning
// window, matching, a package picked on an input page); refused for a text
// that is no rate of 1000 to 99990 kS/s, or above 65530 kS/s on a card whose
// configuration table carries the rate.
Typed<CardSymbolRateWord> DatabaseSymbolRateWord(std::string_view text, int cardType);
// Whether a card of the type keeps the fifth digit of its input rates.
bool KeepsFifthSymbolRateDigit(int cardType);
// The byte whose high nibble keeps the fifth digit of channel A's (B's) rate
// on a card of the type; 0 where the card keeps none.
size_t FifthSymbolRateDigitByte(int cardType, bool channelB);
// The rate as the card's input field shows it: "22,01", with the fifth
// digit "22,005".
QString SymbolRateFieldText(const CardSymbolRateWord& rate, bool fifthDigit);
// The database's sound carrier ("7,020") as the card's word in kHz, read by
// the card's carrier reader; refused for a carrier the card cannot keep.
Typed<BcdWord> DatabaseSoundCarrierWord(std::string_view text);
// Tells the user that the database value named by what ("Die Symbolrate")
// was not taken over to a card, which keeps its own, and why (range).
void TellNotTakenOver(ui::Window* owner, const QString& title, const QString& what, std::string_view value,
                      const QString& range);

// The card's code-rate byte of a database FEC text by its first character
// ("1/2" 0x12, "2/3" 0x23, "3/4" 0x34, "5/6" 0x56, "7/8" 0x78, "auto" 0);
// false for a text that names no known rate.
bool FecTextToCode(const char* fec, uint8_t& code);
// The card's sound byte of a database program: bits 0-2 the sound mode, 4-5
// the deemphasis, 6-7 the bandwidth; card type 81 codes the mode its own way.
uint8_t SoundByteOf(char mode, char bandwidth, char deemphasis, int cardType);
