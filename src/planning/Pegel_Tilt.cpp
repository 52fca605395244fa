/*
 * Edits output levels and tilts of a card with one, two or four outputs. LayoutOf maps the card
 * type to rows and their level bytes, and filling, loading and storing all use it, so they agree
 * on the rows. Reading updates the stored levels and reloads the lists. Writing stores the lists
 * first and sends the tables unless the write is deferred.
 */
#include "planning/Pegel_Tilt.h"

#include "bus/BusUtilities.h"
#include "model/Store.h"
#include "model/typerules/SystemDialog.h"

namespace tr = cardtypes::system;

namespace {

// One entry per row: its label and the level bytes behind its two lists. Entries from index rows
// on are fillers that the loops do not reach; their 0 would otherwise name the first level byte.
struct Layout {
    int rows;
    const char* labels[4];
    int levelFields[4];
    int tiltFields[4];
};

// Tilt bytes are the card's outputExtra values, bytes 4-7 of its levels.
Layout LayoutOf(int t) {
    if (tr::kTiltOutputsA1ToA4.Has(t))
        return {4, {"Kanal A1:", "Kanal A2:", "Kanal A3:", "Kanal A4:"}, {0, 1, kLevelOutput3, kLevelOutput4}, {4, 5, 6, 7}};
    // Here the third row, "Kanal B1:", has its level in kLevelOutput3 and its tilt in byte 6.
    if (tr::kTiltFourOutputs.Has(t))
        return {4, {"Kanal A1:", "Kanal A2:", "Kanal B1:", "Kanal B2:"}, {0, 1, kLevelOutput3, kLevelOutput4}, {4, 5, 6, 7}};
    if (tr::kTiltChannelsAB.Has(t)) return {2, {"Kanal A:", "Kanal B:", "", ""}, {0, 1, 0, 0}, {4, 5, 0, 0}};
    // 110, 111 and any other type: one output.
    return {1, {"Kanal:", "", "", ""}, {0, 0, 0, 0}, {4, 0, 0, 0}};
}

}  // namespace

Pegel_Tilt::Pegel_Tilt(ui::Window* parent) : LevelDialog((res::RegisterPegelTiltTemplate(), IDD_PEGEL_TILT), parent) {
    On(IDC_LEVEL_READ, ui::Notify::Clicked, &Pegel_Tilt::OnReadLevels);
    On(IDC_LEVEL_WRITE, ui::Notify::Clicked, &Pegel_Tilt::OnWriteLevels);
    On(kLevelLabelIds[0], ui::Notify::DblClick, &Pegel_Tilt::OnToggleTilt);
}

bool Pegel_Tilt::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    tiltShown = 0;
    // FillLevelCombos builds the entries from these three values, so they must be set before it
    // runs. From 0.0 down to -15.5 in steps of 0.1 makes 156 values, both ends counted.
    levelMax = 0.0;
    levelMin = -15.5;
    levelStep = 0.1;
    writePending = 0;
    EnableItem(IDC_LEVEL_WRITE, true);
    EnableItem(kLevelListIds[0], true);
    FillLevelCombos();
    const Layout layout = LayoutOf(CardType());
    for (int r = 0; r < 4; ++r) {
        const bool shown = r < layout.rows;
        ShowRow(kLevelLabelIds[r], kLevelListIds[r], shown);
        if (!shown) continue;
        SetItemText(kLevelLabelIds[r], QString::fromUtf8(layout.labels[r]));
        // The tilt rows get their labels now although they are still hidden, since OnToggleTilt
        // merely shows or hides them.
        SetItemText(kTiltLabelIds[r], QString::fromUtf8(layout.labels[r]));
    }
    // Comes after the filling, because a stored value can only be selected in a list that has its
    // entries.
    LoadLevelControls();
    return true;
}

void Pegel_Tilt::FillLevelCombos() {
    const int rows = LayoutOf(CardType()).rows;
    const QStringList levels = LevelEntryTexts(levelMax, levelMin, levelStep);
    const QStringList tilts = TiltEntryTexts();
    for (int r = 0; r < rows; ++r) {
        FillList(kLevelListIds[r], levels);
        FillList(kTiltListIds[r], tilts);
    }
}

void Pegel_Tilt::OnToggleTilt() {
    tiltShown = !tiltShown;
    const int rows = LayoutOf(CardType()).rows;
    ShowItem(IDC_TILT_GROUP, tiltShown);
    for (int r = 0; r < rows; ++r) ShowRow(kTiltLabelIds[r], kTiltListIds[r], tiltShown);
}

void Pegel_Tilt::LoadLevelControls() {
    const Layout layout = LayoutOf(CardType());
    for (int r = 0; r < layout.rows; ++r) {
        LoadRow(kLevelListIds[r], layout.levelFields[r], LevelRow::TenthDb);
        // Loaded even while the tilt rows are hidden: StoreLevelControls writes them back in
        // either state, so they must hold the card's values.
        LoadRow(kTiltListIds[r], layout.tiltFields[r], LevelRow::Tilt);
    }
}

bool Pegel_Tilt::StoreLevelControls() {
    const Layout layout = LayoutOf(CardType());
    for (int r = 0; r < layout.rows; ++r) {
        StoreRow(kLevelListIds[r], layout.levelFields[r], LevelRow::TenthDb);
        StoreRow(kTiltListIds[r], layout.tiltFields[r], LevelRow::Tilt);
    }
    return true;
}

void Pegel_Tilt::OnReadLevels() {
    if (!DetectBaseUnitType(this)) return;
    if (!ReadOutputTables()) return;
    LoadLevelControls();
    EnableItem(IDC_LEVEL_WRITE, true);
    EnableItem(kLevelListIds[0], true);
}

void Pegel_Tilt::OnWriteLevels() {
    if (!StoreLevelControls()) return;
    // The lists are already stored here, so a deferred write still keeps the user's settings in
    // the card's levels.
    if (DeferWrite()) return;
    // A new deferral starts only when the tables were sent.
    if (SendEachOutputTable()) StartWriteDeferral();
}
