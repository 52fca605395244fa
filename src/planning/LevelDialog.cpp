#include "planning/LevelDialog.h"

#include "bus/ConfigTable.h"
#include "bus/ConfigTableFields.h"
#include "model/Store.h"
#include "model/CodeSet.h"
#include "planning/TimerId.h"

namespace {

constexpr int kDeferredWriteMs = 3000;

// Cards that keep their levels in output records 0x45, and those with four such outputs.
constexpr CodeSet kOutputRecordLevels{110, 111, {149, 156}, {192, 195}, {248, 250}};
constexpr CodeSet kFourLevelOutputs{{149, 151}, 192, 195};
constexpr CodeSet kOneLevelOutput{110, 111};
// The COFDM modulators keep theirs in records 0x4D.
constexpr CodeSet kCofdmLevels{251, 252};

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

void LevelDialog::LoadRow(int listId, int field, LevelRow kind) {
    Combo(listId).SetCurSel(LevelIndexOfByte(kind, LevelFieldByte(Unit(), Slot(), field), levelMax));
}

void LevelDialog::StoreRow(int listId, int field, LevelRow kind) {
    if (const std::optional<uint8_t> b = LevelByteOfIndex(kind, Combo(listId).GetCurSel(), levelMax))
        SetLevelFieldByte(Unit(), Slot(), field, *b);
}

bool LevelDialog::ReadOutputTables() {
    const int t = CardType();
    const bool cofdm = kCofdmLevels.Has(t);
    if (!cofdm && !kOutputRecordLevels.Has(t)) return true;
    const int outputs = cofdm ? 2 : kFourLevelOutputs.Has(t) ? 4 : kOneLevelOutput.Has(t) ? 1 : 2;
    for (int k = 1; k <= outputs; ++k)
        if (TransferConfigTable(this, Unit(), Slot(), TmRead, kTableConfig, cofdm ? TagCofdmOutput : TagOutput, k, 0,
                                nullptr, 0) != 0)
            return false;
    writePending = 0;
    return true;
}

bool LevelDialog::SendEachOutputTable() {
    const int t = CardType();
    const int outputs = kOneLevelOutput.Has(t) ? 1 : kFourLevelOutputs.Has(t) ? 4 : 2;
    for (int k = 1; k <= outputs; ++k)
        if (TransferConfigTable(this, Unit(), Slot(), TmStartSend, kTableLiveLevels, TagOutput, k, 0, nullptr, 0) != 0)
            return false;
    return true;
}

bool LevelDialog::DeferWrite() {
    if (!writePending) return false;
    writeAgain = 1;
    return true;
}

void LevelDialog::StartWriteDeferral() {
    writePending = 1;
    writeAgain = 0;
    SetTimer(TiDeferredWrite, kDeferredWriteMs);
}

void LevelDialog::OnTimer(int timerId) {
    if (timerId == TiDeferredWrite) {
        writePending = 0;
        KillTimer(TiDeferredWrite);
        if (writeAgain) OnWriteLevels();
    }
    ui::Dialog::OnTimer(timerId);
}

void LevelDialog::OnOK() {
    StoreLevelControls();
    ui::Dialog::OnOK();
}
