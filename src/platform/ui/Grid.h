#pragma once
// The grid control: a text matrix with fixed (grey) leading rows and
// columns, a current cell (Row/Col) with a selection extent (RowSel/ColSel)
// and per-cell look. Column widths are in twips, as the program gives them.
#include "platform/ui/Controls.h"

#include <functional>
#include <memory>

namespace ui {

class Grid : public Control {
public:
    using Control::Control;

    // Cell alignments, numbered as the program stores them.
    enum Align : int {
        AlignLeftTop = 0, AlignLeftCenter, AlignLeftBottom,
        AlignCenterTop, AlignCenterCenter, AlignCenterBottom,
        AlignRightTop, AlignRightCenter, AlignRightBottom,
        AlignGeneral,   // text left, numbers right
    };
    enum class Sort {
        GenericAscending = 1, GenericDescending,   // numbers as numbers, other text without case
        NumericAscending, NumericDescending,       // text counts as its leading number, else 0
        StringNoCaseAscending, StringNoCaseDescending,
        StringAscending, StringDescending,
    };
    // Whether the cell look setters change the current cell only or the
    // whole selection from Row/Col to RowSel/ColSel.
    enum class Fill { Single, Repeat };

    void SetRows(int n);
    int Rows() const;
    void SetCols(int n);
    int Cols() const;
    void SetFixedRows(int n);
    int FixedRows() const;
    void SetFixedCols(int n);
    int FixedCols() const;

    void SetTextMatrix(int row, int col, const QString& text);
    QString TextMatrix(int row, int col) const;
    void SetColWidth(int col, int twips);   // col -1: every column
    int ColWidth(int col) const;

    // The current cell; setting it collapses the selection to it.
    void SetRow(int row);
    int Row() const;
    void SetCol(int col);
    int Col() const;
    void SetRowSel(int row);
    int RowSel() const;
    void SetColSel(int col);
    int ColSel() const;

    void SetFillStyle(Fill f);
    Fill FillStyle() const;
    void SetCellBackColor(const QColor& c);   // invalid colour: the default look
    QColor CellBackColor() const;
    void SetCellAlignment(int align);
    int CellAlignment() const;
    void SetCellFontBold(bool on);
    bool CellFontBold() const;

    // Sorts the rows below the fixed ones by the text of one column; cells
    // keep their look as they move.
    void SortRows(int col, Sort how);
    // Sorts the rows firstRow..lastRow by the columns firstCol..lastCol, the
    // left column first; fixed rows in the range stay where they are.
    void SortRows(int firstRow, int lastRow, int firstCol, int lastCol, Sort how);

    int TopRow() const;        // first row shown below the fixed rows
    void SetTopRow(int row);
    int MouseRow() const;      // cell under the last mouse press; -1 outside the cells
    int MouseCol() const;
    bool RowIsVisible(int row) const;
    // Called with the key (a Qt::Key) of every key release in the grid.
    void OnKeyUp(std::function<void(int key)> handler);
    // From now on the mouse wheel moves the top row by the wheel's delta / 100
    // rows (120 a notch), never above minTopRow; -1 gives the usual scrolling.
    void SetWheelRows(int minTopRow);
    void Clear();              // empties every cell's text and look; keeps rows and columns
};

// Builds the grid widget with the usual start: 2 rows, 2 columns, one fixed each.
std::unique_ptr<Control> CreateGridControl(Window& owner, int id, QWidget* host);

}  // namespace ui
