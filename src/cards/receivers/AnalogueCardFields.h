#pragma once
// What the analogue receiver, twin and radio editors share: the audio lists
// and their bits in the audio byte, the audio deviation, sound-carrier texts,
// the channel-raster lists with their vision-carrier lookups and the status
// box of one channel. They work on the card of g_currentUnit and g_currentSlot.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "model/Store.h"

namespace ui { class ComboBox; class Window; }

namespace analogue {

// Sound bandwidth ("280 kHz", "500 kHz", "Weg. Panda") in bits 6-7 and
// de-emphasis ("50µs", "Weg. Panda", "J17") in bits 4-5 of the audio byte.
void FillSoundBandwidthCombo(ui::ComboBox& combo);
void FillDeemphasisCombo(ui::ComboBox& combo);
void SelectSoundBandwidth(ui::ComboBox& combo, uint8_t audio);
// 0x20 in bits 4-5 names no entry and leaves the selection as it is.
void SelectDeemphasis(ui::ComboBox& combo, uint8_t audio);
uint8_t SoundBandwidthBits(const ui::ComboBox& combo);
uint8_t DeemphasisBits(const ui::ComboBox& combo);
// Audio mode index 1, 2, 3 as bit 0x01, 0x02, 0x04; index 0 (and none) 0.
uint8_t AudioModeBit(int index);

// The audio deviation byte is 112 + dB; the list runs from its first entry
// (+3 dB) down, so the byte is count - index + 102 either way.
void SelectDeviation(ui::ComboBox& combo, uint8_t deviation);
uint8_t DeviationFrom(const ui::ComboBox& combo);

// Sound carrier word (low pair at lowPair) as "6,500".
QString FormatSoundCarrier(const CardRecord& card, size_t lowPair);
// Reads the carrier of field into the word at lowPair as the number typed.
// A text that is no carrier of 5,000 to 9,999 MHz is refused, on a channel in
// use or not: `message` (string id) and the range under `title`, the focus
// back in the field, the word as it was. A disabled field is not read, and a
// field still showing the program's text is stored only where it is a
// carrier; otherwise the word stays.
bool StoreSoundCarrier(ui::Window* owner, int field, size_t lowPair, int message, int title);

// A word of 0.1 MHz (low pair at lowPair) as "855,2".
QString FormatTenths(const CardRecord& card, size_t lowPair);

// The raster rows' first labels (rows labelled "----" left out) with the
// row as item data, then "frei". Rows given as inclusive ranges.
struct RowRange {
    int first;
    int last;
};
void FillRasterCombo(ui::ComboBox& combo, std::initializer_list<RowRange> ranges);
inline constexpr intptr_t kFreeEntry = -1;
// The raster row of an entry (kFreeEntry for "frei" and no selection).
int RasterRowOf(const ui::ComboBox& combo, int index);
// Selects "frei", then the entry of the first row whose vision carrier is
// the word; true when a row matched.
bool SelectRasterByVision(ui::ComboBox& combo, BcdWord word);
// After a choice in a raster list: "frei" lets the user type the frequency
// into the edit, a raster row puts its vision carrier there.
void TakeRasterChoice(ui::Window& w, int listId, int editId);
// The vision-carrier text of a row ("48,2").
QString VisionText(int row);

// A frequency text in MHz plus mhz, with one decimal and a decimal comma.
QString AddMegahertz(const QString& text, double mhz);
// A decimal text with comma or point as a number (0 when it is none).
double DecimalValue(const QString& text);

// An FM frequency field must hold a frequency of the band, 87,50 to 108,00
// MHz, as the FM reader reads it; else heading and the band show under
// "Fehleingabe!", the field gets the focus and the result is false.
bool CheckFmFrequency(ui::Window* owner, int fieldId, const QString& heading);
// The field's FM frequency, once CheckFmFrequency has passed it, into the
// word whose digits 1-2 byte is highPair; false after the refusal.
bool StoreFmFrequency(ui::Window* owner, int fieldId, const QString& heading, uint8_t* highPair);

// Device types that keep the input in the flag byte.
bool InputInFlags();

}  // namespace analogue
