#pragma once
// The frequencies the card editors read from their fields, one reader per
// kind. Each gives the value the text stands for, in the unit the card keeps,
// or a refusal with the valid range; a leading zero is no digit ("0855" is
// 855 MHz), and decimals beyond what the kind keeps are dropped.
#include <QString>
#include <cstdint>

#include "model/Bcd.h"
#include "model/TypedNumber.h"

// The characters each kind's field takes: what its reader reads.
inline constexpr int kTvFrequencyChars = 5;            // "855,2"
inline constexpr int kFmFrequencyChars = 6;            // "104,50"
inline constexpr int kInputFrequencyChars = 4;         // "1550"
inline constexpr int kDecimalInputFrequencyChars = 5;  // "474,0"

// Output frequency of a TV channel in 0.1 MHz, 0,0 to 999,9 MHz; the tenth
// is kept and the rest dropped ("855,25" is 8552), which the channel raster
// relies on.
Typed<uint16_t> ReadTvFrequency(const QString& text);

// FM frequency in 0.01 MHz within the FM band, 87,50 to 108,00 MHz
// ("87,5" is 8750, "104,5" is 10450).
Typed<uint16_t> ReadFmFrequency(const QString& text);

// SAT-IF input frequency in whole MHz, 0 to 9999.
Typed<uint16_t> ReadInputFrequency(const QString& text);

// A program's or transponder's frequency in a satellite database, whole MHz
// from 0 to 22999: a unit's program list gives a card the IF |frequency -
// oscillator|, which the card keeps in four digits (9999 MHz at most), and
// the SAT inputs take oscillators up to 13000 MHz, so a frequency above
// 22999 MHz becomes a true IF on no input.
inline constexpr int kSatelliteFrequencyChars = 5;   // "11000"
Typed<uint16_t> ReadSatelliteFrequency(const QString& text);

// Input frequency with one decimal (terrestrial, cable and input-channel
// inputs) in 0.1 MHz, 0,0 to 999,9 MHz.
Typed<uint16_t> ReadDecimalInputFrequency(const QString& text);

// Sound carrier of an analogue channel in kHz, 5,000 to 9,999 MHz: its word
// keeps one whole MHz digit and three decimals, so 10 MHz and more cannot be
// stored ("6,5" is 6500).
Typed<uint16_t> ReadSoundCarrier(const QString& text);

// Sound-carrier spacing of a sound standard in half hertz, 0,0000005 to
// 8,3886075 MHz: the card's 24-bit field counts 0.5 Hz, so a text keeps
// seven decimals and its seventh is 0 or 5 ("8,2" is 16400000,
// "5,7421875" is 11484375); further decimals are dropped ("5,50000009" is
// 11000000).
Typed<uint32_t> ReadSoundSpacing(const QString& text);

// The word of an FM frequency (8750..10800): from 100 MHz on the cards keep
// it less 100 MHz ("104,50" is 0450, "87,50" is 8750).
BcdWord FmFrequencyWord(uint16_t hundredths);
