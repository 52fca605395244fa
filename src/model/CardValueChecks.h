#pragma once
// Small card-value helpers shared by the card editors, the XML readers and
// the status reads: the code of a card's output spacing, the index of a code
// in a code list, and the firmware-update hint.
#include <cstdint>

namespace ui { class Window; }

// Which pair of outputs GetChannelSpacingCode compares.
enum : int { kSpacingChannelsAB = 0, kSpacingOutputs34 = 2 };

// True when the spacing list of `type` offers the alternative spacings
// (7,00 to 10,00 MHz): with "Alternative Ausgangsparameter" on, and always
// on the types whose list never offers the others. The list's fill and the
// code read back from the frequencies follow this one rule, so that the
// entry shown on opening is the one chosen.
bool AlternativeSpacingList(int type);

// Code of the spacing between the current card's two output frequencies
// (g_currentUnit, g_currentSlot). For the service-filter QAM types the code
// is also kept in the low two bits of the first output's modulation byte.
int GetChannelSpacingCode(int source);

// Index of the first of count codes equal to the low 24 bits of value; 0 when
// none is (the first entry and a missing code look the same to callers).
int FindCodeIndex(uint32_t value, const uint32_t* codes, int count);

// Shows which card types of the project need a firmware update, when a card
// of the unit (or only the given slot) reports that it does.
void CheckCardFirmwareUpdate(ui::Window* owner, int unit, int slot, bool onlyThisSlot);
