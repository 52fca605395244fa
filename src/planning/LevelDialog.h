#pragma once
// What the level dialogs share: the card they work on (the current unit and
// slot), the level fields of its store, loading and storing one list row,
// the table transfers of the transport-stream cards and the deferral that
// gathers quick repeated writes into one.
#include <QStringList>
#include <cstdint>

#include "planning/LevelLists.h"
#include "platform/ui/Dialog.h"

// A level field of the card: byte k (0..9) of its levels, or the level byte
// of output 3 or 4 of its stream record.
inline constexpr int kLevelOutput3 = -3;
inline constexpr int kLevelOutput4 = -4;
uint8_t LevelFieldByte(int unit, int slot, int field);
void SetLevelFieldByte(int unit, int slot, int field, uint8_t value);

class LevelDialog : public ui::Dialog {
public:
    // The range of the level lists in dB.
    double levelMax = 0.0;
    double levelMin = -15.5;
    double levelStep = 0.5;
    // A table write went out less than 3000 ms ago; a write was asked for meanwhile.
    int writePending = 0;
    int writeAgain = 0;

    virtual void LoadLevelControls() = 0;
    // Stores the controls; false after a refusal (the dialog stays open with
    // the focus in the refused field, and nothing is written to the card).
    virtual bool StoreLevelControls() = 0;
    virtual void OnReadLevels() = 0;
    virtual void OnWriteLevels() = 0;
    void OnOK() override;
    void OnTimer(int timerId) override;

protected:
    LevelDialog(int resourceId, ui::Window* parent);

    static int Unit();
    static int Slot();
    static int CardType();

    void FillList(int listId, const QStringList& entries);
    void ShowRow(int labelId, int listId, bool show);
    // Selects the entry that shows the field's byte (none when outside the list).
    void LoadRow(int listId, int field, LevelRow kind);
    // Stores the selected entry; a list without a selection keeps the byte.
    void StoreRow(int listId, int field, LevelRow kind);

    // Whether an exchange with the card (a bus result or a helper's 0) went
    // through; after a failed one, says so when the card did not answer, so
    // that a failed read or write never looks like a done one. Every exchange
    // of a level dialog is judged here.
    bool Exchanged(int result);

    // Reads the output records of a table card (tag 0x45, or 0x4D for 251 and
    // 252) into the store; clears writePending. False after a failed read
    // (judged by Exchanged).
    bool ReadOutputTables();
    // Sends each output as a table of its own (tag 0x45); false after a failed
    // send (judged by Exchanged).
    bool SendEachOutputTable();
    // While a write is pending, remembers the wish and returns true.
    bool DeferWrite();
    void StartWriteDeferral();
};
