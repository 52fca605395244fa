/*
 * Edits the output levels of a multi-programme card, one list per programme, and exchanges them
 * with the hardware. The lists work on the card's stored levels: reading fetches those from the
 * device and then reloads the lists, writing stores the lists and then sends the levels.
 */
#include "planning/PegelTentrix.h"

#include "bus/BusUtilities.h"
#include "bus/CardLevels.h"
#include "model/Store.h"
#include "model/typerules/SystemDialog.h"

namespace tr = cardtypes::system;

namespace {

// Programme k edits level byte k - 1.
int ProgrammeCount(int t) {
    if (tr::kTwoProgrammeLevels.Has(t)) return 2;
    if (tr::kFourProgrammeLevels.Has(t)) return 4;
    return 8;
}

}  // namespace

// The comma expression registers the template before the base class receives its number.
PegelTentrix::PegelTentrix(ui::Window* parent)
    : LevelDialog((res::RegisterPegelTentrixTemplate(), IDD_PEGEL_TENTRIX), parent) {
    On(IDC_LEVEL_READ, ui::Notify::Clicked, &PegelTentrix::OnReadLevels);
    On(IDC_LEVEL_WRITE, ui::Notify::Clicked, &PegelTentrix::OnWriteLevels);
}

bool PegelTentrix::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    EnableItem(IDC_LEVEL_WRITE, true);
    const QStringList entries = TentrixEntryTexts();
    const int shown = ProgrammeCount(CardType());
    // Fills all eight lists but hides those past the card's programme count; loading and storing
    // stop at the same count.
    for (int k = 0; k < 8; ++k) {
        FillList(kTentrixListIds[k], entries);
        if (k >= shown) ShowRow(kTentrixLabelIds[k], kTentrixListIds[k], false);
    }
    LoadLevelControls();
    return true;
}

void PegelTentrix::LoadLevelControls() {
    for (int k = 0; k < ProgrammeCount(CardType()); ++k) LoadRow(kTentrixListIds[k], k, LevelRow::Tentrix);
}

bool PegelTentrix::StoreLevelControls() {
    for (int k = 0; k < ProgrammeCount(CardType()); ++k) StoreRow(kTentrixListIds[k], k, LevelRow::Tentrix);
    return true;
}

void PegelTentrix::OnReadLevels() {
    if (!DetectBaseUnitType(this)) return;
    // A failed exchange returns before the reload, so the selections stay.
    if (!Exchanged(ReadOutputLevels(this, Unit(), Slot()))) return;
    LoadLevelControls();
    EnableItem(IDC_LEVEL_WRITE, true);
}

void PegelTentrix::OnWriteLevels() {
    // The levels are stored before the device is contacted and remain so if the exchange fails.
    if (!StoreLevelControls()) return;
    if (!DetectBaseUnitType(this)) return;
    Exchanged(WriteOutputLevels(this, Unit(), Slot()));
}
