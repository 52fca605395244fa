#pragma once
// Card-editor functions that the planning window needs as well: the output
// channel list from the channel raster, the channel name of a stored output
// frequency, the program name from the unit's satellite program list and the
// card's software version. They work on the card of g_currentUnit and
// g_currentSlot unless their arguments say otherwise.
#include <QString>

namespace ui { class ComboBox; }

// Adds the raster rows first..last (inclusive, rows labelled "----" left
// out) with their analogue or (digital) their second label, each followed
// by " / ", the frequency text and " MHz" when asked; then the closing
// entry "FM " for the FM cards and "frei " for the others. A first row
// above the last adds only the closing entry. Each entry carries its raster
// row as item data (the closing entry -1), since the left-out rows shift
// the entries against the rows.
void FillOutputChannelCombo(int first, int last, int channelB, ui::ComboBox& combo, int digital, int withFrequency);

// Writes the channel label of a stored output frequency (output 0..3) into
// the output's channel text; "frei" when no raster row matches.
void UpdateOutputChannelName(int unit, int slot, int output, int digital);

// After a card read: takes the name (and the ids of digital cards) of the
// channel's program from the unit's program list, found by input and IF.
void MatchProgramFromSatList(int channel, int digital);

// The software version of the current card ("02.20", with its revision
// letter "02.20B" on the cards that have one).
void FormatCardSoftwareVersion(QString& text);
