#pragma once
// Symbol rates the user types. Input rates of satellite tuners are typed in
// MS/s with two decimals, or three on the cards that keep a fifth digit;
// cable tuners take theirs in kS/s; QAM outputs theirs in MS/s with three
// decimals. Every reader gives the rate in kS/s, or the refusal's range.
#include "model/TypedNumber.h"

#include <QString>
#include <cstdint>

// A satellite tuner's rate, 1 to 99 MS/s ("27,5" is 27500, "6,9" 6900).
// Decimals beyond the field's are dropped, as the word cannot keep them
// ("27,505" without the fifth digit is 27500). A typed 0 is refused as the
// range says; a tuner never given a rate shows "00,00", which the store keeps
// as 0 while the field still shows it (the program's own text).
Typed<uint32_t> ReadInputSymbolRate(const QString& text, bool fifthDigit);
// The characters the reader reads: "99,99", or "99,999" with the fifth digit.
int InputSymbolRateChars(bool fifthDigit);

// The rate of a SAT input that a configuration table carries (the router,
// service-filter, TS-processing QAM and transmodulator cards): the table
// keeps it in kS/s in 16 bits, so the field takes 1,00 to 65,53 MS/s (two
// decimals, 0 allowed as above); a higher rate would reach the card wrapped.
Typed<uint32_t> ReadTableInputSymbolRate(const QString& text);
// The largest rate that table keeps, in kS/s.
inline constexpr uint32_t kTableInputSymbolRateMax = 65530;
inline constexpr const char* kInputSymbolRateHeading = "Die eingegebene Eingangssymbolrate ist ungültig!";

// A cable tuner's rate, four digits in kS/s ("6900"; "69" is 69 kS/s). On
// the cards to which a rate of 0 means "not set" (zeroRefused), 0 is refused
// by the range rather than replaced by their default.
Typed<uint32_t> ReadCableSymbolRate(const QString& text, bool zeroRefused = false);
inline constexpr int kCableSymbolRateChars = 4;

// A QAM output's rate, 1,000 to 7,500 MS/s ("6,9" is 6900, "7" 7000). An
// output without a name (not checked) takes what the four digits of its word
// keep, 1,000 to 9,999 MS/s: a word below 1,000 means "not set" and would be
// shown and programmed as 6,900.
Typed<uint32_t> ReadOutputSymbolRate(const QString& text, bool checked);
// The characters the reader reads: "7,500".
inline constexpr int kOutputSymbolRateChars = 5;
inline constexpr const char* kOutputSymbolRateHeading = "Die eingegebene Ausgangssymbolrate ist ungültig!";

// A transponder's rate in the satellite database, whole kS/s from 1000 to
// 99990 ("27500"; "02750" is 2750): what a card's input word can take over;
// a card whose configuration table carries the rate takes up to max
// (kTableInputSymbolRateMax), and the range says so.
inline constexpr uint32_t kDatabaseSymbolRateMax = 99990;
Typed<uint32_t> ReadDatabaseSymbolRate(const QString& text, uint32_t max = kDatabaseSymbolRateMax);
