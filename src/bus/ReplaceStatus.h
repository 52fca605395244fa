#pragma once
// Spare-card switchings made on the bus controller's web interface. The
// controller lists them in replace_status.txt; while the LAN connection is
// open they are applied to the card records, and undone before a save and
// when the connection closes.
#include <vector>

namespace ui { class Window; }

extern int g_replacementsApplied;   // the switchings are applied to the card records

// One "Card" line: bus address and card number (1..8) of the failed card,
// then those of the spare card that took over.
struct CardReplacement {
    int failedAddress = 0;
    int failedCard = 0;
    int spareAddress = 0;
    int spareCard = 0;
};

// The "Card" lines of NK_Import/tmp/replace_status.txt; empty when the file is missing.
std::vector<CardReplacement> ReadReplaceStatusLines(bool* fileFound = nullptr);

// Lists the switchings in a message; nothing when the file is missing.
void ShowWebReplacements(ui::Window* owner = nullptr);
// Applies the switchings to the store. Lines naming a unit the project
// lacks or a card number outside the unit's slots are skipped.
void ReadReplaceStatus();
// Gives the failed cards their saved settings back and the spare cards the
// records they had before their first switching.
void RevertWebReplacements();
