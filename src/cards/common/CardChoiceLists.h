#pragma once
// The drop-down lists the card editors share. Entries depend on the type of
// the card of g_currentUnit and g_currentSlot and on its unit's device type;
// an entry's index is its position. The output-channel list is
// FillOutputChannelCombo of the planning window.
#include <cstdint>

namespace ui { class ComboBox; }

// SAT input: "X", "Y", "Extern 1", "Extern 2" on five-slot and two-slot
// units; "In1".."In4" for the four-input cards; "1".."16" otherwise.
void FillInputCombo(ui::ComboBox& combo);
void SelectInputCombo(ui::ComboBox& combo, int channelB);
// Five-slot and two-slot units keep the input in bits 0-1 of the channel's
// flags (no selection gives 3, the other bits stay); others in the input byte.
void StoreInputSelection(const ui::ComboBox& combo, int channelB);
// The SAT input index (from 0) the list chooses as its store keeps it in the
// input byte; with no entry chosen, or where the unit keeps the input in the
// flags, the stored input byte.
int ChosenInputIndex(const ui::ComboBox& combo, int channelB);

// Input channels of the raster (digital or analogue labels by card type and
// the PAL bit of flags), then "frei".
void FillInputChannelCombo(ui::ComboBox& combo, uint8_t flags);

void FillCodeRateCombo(ui::ComboBox& combo, int withAuto);
void SelectCodeRateCombo(ui::ComboBox& combo, int channelB, int reset);

// Output symbol-rate presets: set 0 the 1,725..6,900 steps, others 4,375..7,146;
// the combo takes the characters its store reads, as many as in "7,500".
void FillSymbolRatePresets(ui::ComboBox& combo, int set);
// Selects the stored output symbol rate of output k; an unset word (high
// pair 0, below 1,000 MS/s) selects "6,900", which is why the store refuses
// such rates; a value not in the list goes into the edit field.
void SelectSymbolRateCombo(ui::ComboBox& combo, int output);

void FillModulationCombo(ui::ComboBox& combo);
void FillBandwidthCombo(ui::ComboBox& combo, int with5MHz, int digitsOnly);
void FillGuardIntervalCombo(ui::ComboBox& combo);
void FillAudioModeCombo(ui::ComboBox& combo);
void FillTvNormCombo(ui::ComboBox& combo);
// Output levels in dB, "+ 3,0 dB" down to "- 9,0 dB" as the card type has
// them; extended adds -10 to -20 dB where the type allows.
void FillOutputLevelCombo(ui::ComboBox& combo, int extended);
// The entry "0,0 dB" of a list FillOutputLevelCombo filled: the level a
// new programme gets.
int ZeroDbEntry(const ui::ComboBox& combo);
void FillChannelSpacingCombo(ui::ComboBox& combo);
void FillNoYesCombo(ui::ComboBox& combo);
