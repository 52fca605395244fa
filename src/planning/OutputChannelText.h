#pragma once
// The output channel of a card as its row shows it: "K 21 / 471,2 MHz",
// "frei / 474,0 MHz" for a free frequency, "FM / 87,50 MHz" on FM cards.
#include <QString>
#include <cstdint>

// Text of at most 24 characters for channel 0 (A) or 1 (B); empty for cards
// without that output and for a label the raster lacks.
QString FormatOutputChannelText(int unit, int slot, int channel);

// Two packed-BCD bytes (first byte digits 1-2) as a number 0..9999.
int BcdPairToInt(const uint8_t bytes[2]);
// The decimal digits of value as two packed-BCD bytes (first byte digits 1-2).
void IntToBcdPair(int value, uint8_t out[2]);
