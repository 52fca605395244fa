#pragma once
// Spare-card switchings made on the bus controller's web interface. The
// controller lists them in replace_status.txt; while the LAN connection is
// open they are applied to the card records, and undone before a save and
// when the connection closes.
#include <functional>
#include <vector>

#include "model/Store.h"   // g_replacementsPending, g_replacementsApplied

namespace ui { class Window; }

// A login since the switchings were applied fetched the controller's list
// anew: the main window's tick compares it with what is applied.
extern int g_replacementsRenewed;

// One "Card" line: bus address and card number (1..8) of the failed card,
// then those of the spare card that took over.
struct CardReplacement {
    int failedAddress = 0;
    int failedCard = 0;
    int spareAddress = 0;
    int spareCard = 0;
    bool operator==(const CardReplacement&) const = default;
};

// The "Card" lines of NK_Import/tmp/replace_status.txt; empty when the file is missing.
std::vector<CardReplacement> ReadReplaceStatusLines(bool* fileFound = nullptr);

// Lists the switchings in a message; nothing when the file is missing.
void ShowWebReplacements(ui::Window* owner = nullptr);
// Applies the switchings to the store. Lines naming a unit the project
// lacks or a card number outside the unit's slots are skipped.
void ReadReplaceStatus();
// Gives the failed cards their saved settings back, and the spare cards
// that a switching overwrote with a copy the records they had before it; a
// spare that received no copy keeps what it holds.
void RevertWebReplacements();
// Ends every switching with the connection that reported it: none stays
// pending, the applied ones are reverted.
void EndWebReplacements();

// Called after every change of the switchings in the store (applied,
// reverted, ended), so that the windows showing the cards close or open
// their rows at once; the main window installs it. A save's suspension,
// which puts everything back as it was, does not call it.
void SetReplacementsChangedHook(std::function<void()> hook);

// True when replace_status.txt lists other switchings than the ones applied.
bool ReplaceStatusDiffersFromApplied();
// The spare card of this slot holds a switching's copy of a failed card.
bool SpareHoldsCopy(int unit, int slot);
// A spare-card switching is reported or applied. No unit is programmed
// while one stands: programming does not leave the failed slot out, so it
// would write the failed card and the spare's copy. Every way to program a
// unit (the planning window's buttons, the main window's command) asks here,
// and the planning window closes the switched rows by it.
bool SwitchingsStand();

// Around a save: the switchings are taken out of the card records (false
// when none are applied), and afterwards the records, marks and copies are
// put back exactly as they were, without reading replace_status.txt again.
bool SuspendWebReplacements();
void ResumeWebReplacements();
