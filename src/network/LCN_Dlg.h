#pragma once
// "LCN-Bearbeitung": the pool of known services on the left, the project's
// channel numbers on the right. Services are taken over into the table,
// numbered, moved and deleted; the pool is kept by hand or filled from what
// the transport-stream cards receive. Both files are written only when the
// editor closes with "&Schließen", and only when they were read or missing.
// The rules over the rows are in LcnRows.h; the dialog moves rows between
// its grids and those rules.
#include "network/LcnFiles.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CMSFlexGrid;

class LCN_Dlg : public ui::Dialog {
public:
    explicit LCN_Dlg(ui::Window* owner = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnTimer(int timerId) override;

    void TakeOverService();
    void EditLcn();
    void DeleteProjectRow();
    // -1 "Pos++" (up), +1 "Pos--" (down).
    void MoveRow(int direction);
    void AddService();
    void EditService();
    void DeleteSelectionRow();
    void OnImport();
    void OnToggleHex();

    CMSFlexGrid& PoolGrid() const;
    CMSFlexGrid& TableGrid() const;
    const std::vector<LcnGridRow>& Pool() const { return pool_; }
    const std::vector<LcnGridRow>& Table() const { return table_; }
    int Mode() const;

private:
    void FillPool();
    void FillTable();
    void UpdateHeaders();
    // The selected data row of a grid (0 = first), or -1.
    int SelectedPoolRow() const;
    int SelectedTableRow() const;
    void SelectPoolRowNamed(const QString& name, bool alwaysScroll);
    void OnGridKeyUp(int grid, int key);
    void Highlight();
    void Inform(const QString& text, const QString& caption);

    std::vector<LcnGridRow> pool_, table_;
    // The table and its mode as read from the file: rows the user has left
    // as they were are not refused on closing.
    std::vector<LcnGridRow> readTable_;
    int readMode_ = kLcnNorDig;
    bool poolMissing_ = false;
    // Files found but not read: closing leaves them as they are.
    LcnFilesKept kept_;
    int marked_[2] = {-1, -1};
    bool up_[2] = {}, down_[2] = {};
};
