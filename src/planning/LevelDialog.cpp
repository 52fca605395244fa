/*
 * Carries level bytes between the store, the list rows of a dialog and the card. LoadRow and
 * StoreRow work between store and lists, while the table transfers exchange output records with
 * the card, one output at a time. The card is looked up from the current unit and slot at each
 * call, so changing these redirects every later load and store. DeferWrite, StartWriteDeferral and
 * OnTimer share two flags that limit how often tables are written.
 */
#include "planning/LevelDialog.h"

#include "bus/BusUtilities.h"
#include "bus/ConfigTable.h"
#include "bus/ConfigTableFields.h"
#include "model/Store.h"
#include "model/typerules/SystemDialog.h"
#include "planning/TimerId.h"

namespace tr = cardtypes::system;

namespace {

constexpr int kDeferredWriteMs = 3000;

// Takes negative fields only. The record counts outputs from 0, so output 3 is index 2 and output
// 4 is index 3.
size_t OutputLevelOffset(int field) {
    return CardStreamRecord::OutputTuning(field == kLevelOutput3 ? 2 : 3) + configtable::kTuningLevel;
}

}  // namespace

uint8_t LevelFieldByte(int unit, int slot, int field) {
    if (field < 0) return CardStream(unit, slot).U8(OutputLevelOffset(field));
    return Card(unit, slot).U8(CardRecord::kLevels + size_t(field));
}

void SetLevelFieldByte(int unit, int slot, int field, uint8_t value) {
    if (field < 0)
        CardStream(unit, slot).SetU8(OutputLevelOffset(field), value);
    else
        Card(unit, slot).SetU8(CardRecord::kLevels + size_t(field), value);
}

LevelDialog::LevelDialog(int resourceId, ui::Window* parent) : ui::Dialog(resourceId, parent) {}

int LevelDialog::Unit() { return g_currentUnit; }
int LevelDialog::Slot() { return g_currentSlot; }
int LevelDialog::CardType() { return Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType); }

void LevelDialog::FillList(int listId, const QStringList& entries) {
    ui::ComboBox& list = Combo(listId);
    list.ResetContent();
    for (const QString& e : entries) list.AddString(e);
}

void LevelDialog::ShowRow(int labelId, int listId, bool show) {
    ShowItem(labelId, show);
    ShowItem(listId, show);
}

// With a levelMax of 6.0 a HalfDb row falls back to index 12, its 0 dB entry.
void LevelDialog::LoadRow(int listId, int field, LevelRow kind) {
    // A byte the list lacks shows, and OK stores, the level a new card holds (byte 0).
    Combo(listId).SelectStored(LevelIndexOfByte(kind, LevelFieldByte(Unit(), Slot(), field), levelMax),
                               LevelIndexOfByte(kind, 0, levelMax));
}

void LevelDialog::StoreRow(int listId, int field, LevelRow kind) {
    if (const std::optional<uint8_t> b = LevelByteOfIndex(kind, Combo(listId).GetCurSel(), levelMax))
        SetLevelFieldByte(Unit(), Slot(), field, *b);
}

bool LevelDialog::Exchanged(int result) {
    if (result == 0) return true;
    ExplainCardNotAnswering(this);
    return false;
}

// A card type in neither set succeeds without any transfer. The first failure ends the loop and
// leaves writePending as it was.
bool LevelDialog::ReadOutputTables() {
    const int t = CardType();
    const bool cofdm = tr::kCofdmLevels.Has(t);
    if (!cofdm && !tr::kOutputRecordLevels.Has(t)) return true;
    const int outputs = cofdm ? 2 : tr::kFourLevelOutputs.Has(t) ? 4 : tr::kOneLevelOutput.Has(t) ? 1 : 2;
    for (int k = 1; k <= outputs; ++k)
        if (!Exchanged(TransferConfigTable(this, Unit(), Slot(), TmRead, kTableConfig, cofdm ? TagCofdmOutput : TagOutput,
                                           k, 0, nullptr, 0)))
            return false;
    writePending = 0;
    return true;
}

bool LevelDialog::SendEachOutputTable() {
    const int t = CardType();
    const int outputs = tr::kOneLevelOutput.Has(t) ? 1 : tr::kFourLevelOutputs.Has(t) ? 4 : 2;
    for (int k = 1; k <= outputs; ++k)
        if (!Exchanged(TransferConfigTable(this, Unit(), Slot(), TmStartSend, kTableLiveLevels, TagOutput, k, 0, nullptr, 0)))
            return false;
    return true;
}

// To be asked before a write: true means the caller must not send now, because OnTimer will do it.
bool LevelDialog::DeferWrite() {
    if (!writePending) return false;
    writeAgain = 1;
    return true;
}

// After a write at 0 ms, wishes at 500 and 1200 ms both just set writeAgain, and one write follows
// at about 3000 ms.
void LevelDialog::StartWriteDeferral() {
    writePending = 1;
    writeAgain = 0;
    SetTimer(TiDeferredWrite, kDeferredWriteMs);
}

void LevelDialog::OnTimer(int timerId) {
    if (timerId == TiDeferredWrite) {
        // Both the flag and the timer are cleared before OnWriteLevels runs. A DeferWrite in there
        // would otherwise only note the wish again, and a KillTimer afterwards would end a
        // deferral newly started by that write.
        writePending = 0;
        KillTimer(TiDeferredWrite);
        if (writeAgain) OnWriteLevels();
    }
    ui::Dialog::OnTimer(timerId);
}

void LevelDialog::OnOK() {
    if (!StoreLevelControls()) return;
    ui::Dialog::OnOK();
}
