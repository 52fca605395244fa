#pragma once
// The grid as the program's dialogs drive it: rows and columns with fixed
// leading ones, a text matrix, column widths in twips, a current cell with a
// selection, per-cell look and sorting. The setters of the cell look change
// the current cell.
#include "platform/ui/Grid.h"

#include <QRect>

class CMSFlexGrid : public ui::Grid {
public:
    using ui::Grid::Grid;

    // Makes a new grid in the parent window at a pixel rectangle; null when
    // the parent has no window yet.
    static CMSFlexGrid* Create(ui::Window& parent, const QRect& rect, int id);
    // Takes over the grid a dialog template made for that id.
    static CMSFlexGrid& Attach(ui::Window& owner, int id);

    // Sort codes: 0 none; 1/2 generic ascending/descending; 3/4 numeric;
    // 5/6 text without case; 7/8 text. The non-fixed rows from Row to RowSel
    // (all of them when Row equals RowSel) are sorted by the columns Col..ColSel.
    void SetSort(int how);

    int GetRows() const { return Rows(); }
    int GetRowSel() const { return RowSel(); }
    int GetTopRow() const { return TopRow(); }
    int GetMouseRow() const { return MouseRow(); }
    int GetMouseCol() const { return MouseCol(); }
    bool GetRowIsVisible(int row) const { return RowIsVisible(row); }
    QString GetTextMatrix(int row, int col) const { return TextMatrix(row, col); }
};
