/*
 * Builds a spreadsheet-like grid on a QTableWidget and gives the program a cell-by-cell interface
 * to it. CreateGridControl assembles the table, a delegate and two event filters, then wraps the
 * table in a Grid. The state lives in the delegate, not in Grid: the methods reach it through
 * StateOf, the filters write to it or read it, and painting consults it. User moves arrive through
 * currentCellChanged and update that state before the owner is notified; program moves change the
 * state first and are then shown on the table with its signals blocked.
 */
#include "platform/ui/Grid.h"

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <functional>

namespace ui {

namespace {

// Item data role under which SetCellAlignment stores its code. Painting and CellAlignment read the
// same role, and a cell without it counts as AlignGeneral.
constexpr int kAlignRole = Qt::UserRole + 2;

// Paints fixed cells like headers and applies the stored alignments; it also
// keeps the grid's state, so any wrapper of the widget sees the same grid.
class GridState : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Fixed rows and columns are ordinary table cells that are only painted differently. The
    // defaults suit the 2 by 2 table made in CreateGridControl: one fixed row and column, with
    // cell (1, 1) as the first free one.
    int fixedRows = 1, fixedCols = 1;
    // The selection is the block between (row, col) and (rowSel, colSel). Either corner may be the
    // larger one, so readers take the minimum and maximum.
    int row = 1, col = 1, rowSel = 1, colSel = 1;
    // Stays -1 until the first press, and becomes -1 again when a press lands outside the rows or
    // columns.
    int mouseRow = -1, mouseCol = -1;
    std::function<void(int)> keyUp;
    // A negative value leaves the wheel to Qt; zero or more makes KeyAndWheelWatch scroll and is
    // the smallest row it puts at the top.
    int wheelMinTopRow = -1;
    Grid::Fill fill = Grid::Fill::Single;

protected:
    void initStyleOption(QStyleOptionViewItem* opt, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(opt, index);
        const QVariant align = index.data(kAlignRole);
        const int a = align.isValid() ? align.toInt() : Grid::AlignGeneral;
        opt->displayAlignment = AlignmentOf(a, opt->text);
        // A background set on the cell wins over the header shade, so a fixed cell can still be
        // coloured; clearing that colour brings the shade back.
        const bool fixed = index.row() < fixedRows || index.column() < fixedCols;
        if (fixed && !index.data(Qt::BackgroundRole).isValid())
            opt->backgroundBrush = opt->palette.brush(QPalette::Button);
    }

private:
    static Qt::Alignment AlignmentOf(int a, const QString& text) {
        // General alignment depends on the text: "12.5" goes to the right, "abc" and an empty cell
        // to the left. The number is read in the C locale, so the user's regional settings don't
        // change the layout.
        if (a < 0 || a >= Grid::AlignGeneral) {
            bool number = false;
            QLocale::c().toDouble(text.trimmed(), &number);
            return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        }
        // The code counts through the vertical positions first, then the horizontal ones. Code 7
        // gives 7 / 3 = 2, right, and 7 % 3 = 1, centred vertically.
        static const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        static const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        return h[a / 3] | v[a % 3];
    }
};

// Remembers the cell under each mouse press, as the grid's mouse row and column.
class PressWatch : public QObject {
public:
    // The table is the parent, so the filter is destroyed along with the table and state it points
    // to.
    PressWatch(QTableWidget* t, GridState* s) : QObject(t), table_(t), state_(s) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            // The filter sits on the viewport, so the position is already in the coordinates rowAt
            // and columnAt expect. It runs before the table handles the press, so a click handler
            // already sees the new mouse cell.
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
            state_->mouseRow = table_->rowAt(p.y());
            state_->mouseCol = table_->columnAt(p.x());
        }
        return false;
    }

private:
    QTableWidget* table_;
    GridState* state_;
};

// Both casts are unchecked. They rely on the widget coming from CreateGridControl and on its item
// delegate staying the GridState installed there; replacing the delegate would break every method
// that uses the state.
QTableWidget* TableOf(QWidget* w) { return static_cast<QTableWidget*>(w); }
GridState& StateOf(QWidget* w) { return *static_cast<GridState*>(TableOf(w)->itemDelegate()); }

// Key releases of the grid, and the wheel over its cells while the grid
// moves its top row itself.
class KeyAndWheelWatch : public QObject {
public:
    KeyAndWheelWatch(QTableWidget* t, GridState* s) : QObject(t), table_(t), state_(s) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease) {
            // The event goes on to the table after the handler has run, so the handler observes
            // keys without consuming them.
            if (state_->keyUp) state_->keyUp(static_cast<QKeyEvent*>(e)->key());
            return false;
        }
        if (e->type() == QEvent::Wheel && state_->wheelMinTopRow >= 0) {
            const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
            // With per-item scrolling the scroll bar's value counts rows, not pixels, which is why
            // it can be used as a row here.
            const int top = std::max(table_->verticalScrollBar()->value(), state_->fixedRows);
            // A usual wheel notch is 120, and 120 / 100 is 1 in integer division, so one notch
            // moves one row. From top row 5, a notch up gives 4 and a notch down gives 6; a result
            // below the minimum is raised to it.
            const int row = std::max(top - delta / 100, state_->wheelMinTopRow);
            if (row < table_->rowCount() && table_->columnCount() > 0) {
                QTableWidgetItem* it = table_->item(row, 0);
                // scrollToItem needs an item, and an empty cell may have none, so a blank one is
                // created; the table takes ownership of it.
                if (!it) table_->setItem(row, 0, it = new QTableWidgetItem);
                table_->scrollToItem(it, QAbstractItemView::PositionAtTop);
            }
            // The event is consumed even when the target row is past the end, otherwise the table
            // would add its own scrolling.
            return true;
        }
        return false;
    }

private:
    QTableWidget* table_;
    GridState* state_;
};

// Reads the number a text starts with: "12 kg" gives 12 and "-3.5x" gives -3.5. A sign counts only
// in first place. Text without a readable number, such as "abc" or "1.2.3", counts as 0 and sorts
// among the zeros.
double LeadingNumber(const QString& s) {
    const QString t = s.trimmed();
    int n = 0;
    while (n < t.size() && (t[n].isDigit() || t[n] == '.' || ((t[n] == '-' || t[n] == '+') && n == 0))) ++n;
    bool ok = false;
    const double v = QLocale::c().toDouble(t.left(n), &ok);
    return ok ? v : 0.0;
}

// The whole trimmed text must be a number, unlike in LeadingNumber: "12 kg" and an empty text both
// fail. Use the output value only when the result is true.
bool IsNumber(const QString& s, double* v) {
    bool ok = false;
    *v = QLocale::c().toDouble(s.trimmed(), &ok);
    // "nan" would compare equal to every number and break the sort order.
    return ok && std::isfinite(*v);
}

// <0, 0, >0 as a is before, equal to or after b in ascending order.
int CompareCells(const QString& a, const QString& b, Grid::Sort how) {
    switch (how) {
    case Grid::Sort::GenericAscending:
    case Grid::Sort::GenericDescending: {
        double x, y;
        // Two numbers compare by value, so "9" comes before "10"; if either side is not a number,
        // both are compared as text.
        if (IsNumber(a, &x) && IsNumber(b, &y)) return x < y ? -1 : x > y ? 1 : 0;
        return a.compare(b, Qt::CaseInsensitive);
    }
    case Grid::Sort::NumericAscending:
    case Grid::Sort::NumericDescending: {
        const double x = LeadingNumber(a), y = LeadingNumber(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case Grid::Sort::StringNoCaseAscending:
    case Grid::Sort::StringNoCaseDescending: return a.compare(b, Qt::CaseInsensitive);
    case Grid::Sort::StringAscending:
    case Grid::Sort::StringDescending: return a.compare(b, Qt::CaseSensitive);
    }
    // A result of 0 makes rows tie, and the stable sort then leaves them in their present order.
    return 0;
}

// CompareCells treats both directions alike, so the direction is applied separately, by SortRows.
bool IsDescending(Grid::Sort how) {
    return how == Grid::Sort::GenericDescending || how == Grid::Sort::NumericDescending ||
           how == Grid::Sort::StringNoCaseDescending || how == Grid::Sort::StringDescending;
}

}  // namespace

std::unique_ptr<Control> CreateGridControl(Window& owner, int id, QWidget* host) {
    auto* t = new QTableWidget(2, 2, host);
    // Tab leaves the grid for the next control; the arrow keys move in it.
    t->setTabKeyNavigation(false);
    // The table doesn't take ownership of a delegate passed to setItemDelegate; making the table
    // its parent is what ties their lifetimes together.
    auto* state = new GridState(t);
    t->setItemDelegate(state);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 4);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // TopRow and the wheel code depend on this mode, since they read the scroll bar's value as a
    // row number.
    t->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    t->viewport()->installEventFilter(new PressWatch(t, state));
    auto* keys = new KeyAndWheelWatch(t, state);
    t->installEventFilter(keys);
    // The filter is installed on both widgets because key releases go to the table while wheel
    // events go to its viewport.
    t->viewport()->installEventFilter(keys);
    auto selChange = owner.Notifier(id, Notify::SelChange);
    QObject::connect(t, &QTableWidget::currentCellChanged, t, [state, selChange](int r, int c) {
        // Qt reports -1 when there is no current cell; the state then keeps its last position and
        // the owner isn't notified.
        if (r < 0 || c < 0) return;
        // A move by the user collapses the selection to the new cell. The state is written before
        // selChange runs, so a handler that asks for Row or Col gets the new cell.
        state->row = state->rowSel = r;
        state->col = state->colSel = c;
        selChange();
    });
    QObject::connect(t, &QTableWidget::cellClicked, t, owner.Notifier(id, Notify::Clicked));
    QObject::connect(t, &QTableWidget::cellDoubleClicked, t, owner.Notifier(id, Notify::DblClick));
    return std::make_unique<Grid>(owner, id, t);
}

// ---- size and fixed part -------------------------------------------------

static int Clamp(int v, int lo, int hi) { return hi < lo ? lo : std::clamp(v, lo, hi); }

void Grid::SetRows(int n) {
    QTableWidget* t = TableOf(widget_);
    GridState& s = StateOf(widget_);
    n = std::max(n, 0);
    // Removing rows can move the table's current cell. With signals blocked, that neither
    // overwrites the state nor notifies the owner; the state is clamped below instead.
    const QSignalBlocker quiet(t);
    t->setRowCount(n);
    s.fixedRows = std::min(s.fixedRows, n);
    // With no rows left the upper bound is -1 and Clamp gives 0, so the state may name a cell that
    // doesn't exist. Code that uses it has to check the range, as CellItem and ShowSelection do.
    s.row = Clamp(s.row, 0, n - 1);
    s.rowSel = Clamp(s.rowSel, 0, n - 1);
}

int Grid::Rows() const { return TableOf(widget_)->rowCount(); }

void Grid::SetCols(int n) {
    QTableWidget* t = TableOf(widget_);
    GridState& s = StateOf(widget_);
    n = std::max(n, 0);
    const QSignalBlocker quiet(t);
    t->setColumnCount(n);
    s.fixedCols = std::min(s.fixedCols, n);
    s.col = Clamp(s.col, 0, n - 1);
    s.colSel = Clamp(s.colSel, 0, n - 1);
}

int Grid::Cols() const { return TableOf(widget_)->columnCount(); }

void Grid::SetFixedRows(int n) {
    StateOf(widget_).fixedRows = Clamp(n, 0, Rows());
    widget_->update();
}

int Grid::FixedRows() const { return StateOf(widget_).fixedRows; }

void Grid::SetFixedCols(int n) {
    StateOf(widget_).fixedCols = Clamp(n, 0, Cols());
    widget_->update();
}

int Grid::FixedCols() const { return StateOf(widget_).fixedCols; }

// ---- text and widths -----------------------------------------------------

static QTableWidgetItem* CellItem(QTableWidget* t, int row, int col) {
    // Returns null outside the grid. Inside it, a missing item is created, so callers can write to
    // a cell that was empty.
    if (row < 0 || row >= t->rowCount() || col < 0 || col >= t->columnCount()) return nullptr;
    QTableWidgetItem* it = t->item(row, col);
    if (!it) t->setItem(row, col, it = new QTableWidgetItem);
    return it;
}

// A column is at least as wide as the widest text its cells hold, each in
// its own font (a bold heading, a bold mark): a name or a number reads whole
// instead of ending in "...". The width the program gives is the least; the
// grid scrolls across where the columns grow beyond it.
static void FitCell(QTableWidget* t, const QTableWidgetItem* it) {
    // A cell's font may set only some attributes, such as bold; resolve takes the others from the
    // table's font, so the text is measured as it is drawn.
    WidenColumnFor(t, it->column(), it->text(), it->font().resolve(t->font()));
}

static void FitColumn(QTableWidget* t, int col) {
    for (int r = 0; r < t->rowCount(); ++r)
        if (const QTableWidgetItem* it = t->item(r, col)) FitCell(t, it);
}

void Grid::SetTextMatrix(int row, int col, const QString& text) {
    QTableWidget* t = TableOf(widget_);
    if (QTableWidgetItem* it = CellItem(t, row, col)) {
        it->setText(text);
        FitCell(t, it);
    }
}

// Reading doesn't create an item: an empty cell and a position outside the grid both give an empty
// string.
QString Grid::TextMatrix(int row, int col) const {
    const QTableWidgetItem* it = TableOf(widget_)->item(row, col);
    return it ? it->text() : QString();
}

// Pixels per twip. The widths were chosen for a dialog font whose letters
// average 6 pixels across at 96 dpi; columns grow and shrink with the font in
// use, so that the headings they were made for still fit.
static double PixelsPerTwip(const QWidget* w) {
    // The resolution cancels out, leaving the font's base width / 90 pixels per twip. A width of
    // 1440 twips is 96 pixels when the base width is 6, and 128 when it is 8.
    const double referenceBaseX = 6.0 * w->logicalDpiX() / 96.0;
    return w->logicalDpiX() / 1440.0 * BaseUnitX(QFontMetrics(w->font())) / referenceBaseX;
}

void Grid::SetColWidth(int col, int twips) {
    QTableWidget* t = TableOf(widget_);
    const int px = int(std::lround(twips * PixelsPerTwip(widget_)));
    // Column -1 stands for all columns. The width is set first and the texts are fitted
    // afterwards; in the other order the given width would undo the fitting.
    if (col == -1) {
        for (int c = 0; c < t->columnCount(); ++c) {
            t->setColumnWidth(c, px);
            FitColumn(t, c);
        }
    } else if (col >= 0 && col < t->columnCount()) {
        t->setColumnWidth(col, px);
        FitColumn(t, col);
    }
}

// May differ from the width that was set, because the column may have been widened for its texts
// and pixels are whole. At 1/15 pixel per twip, 1000 twips become 67 pixels and read back as 1005.
int Grid::ColWidth(int col) const {
    const int px = TableOf(widget_)->columnWidth(col);
    return int(std::lround(px / PixelsPerTwip(widget_)));
}

// ---- current cell and selection -------------------------------------------

static void ShowSelection(QWidget* w) {
    QTableWidget* t = TableOf(w);
    const GridState& s = StateOf(w);
    const QSignalBlocker quiet(t);
    if (s.row < 0 || s.col < 0 || s.row >= t->rowCount() || s.col >= t->columnCount()) return;
    // NoUpdate moves the current cell without touching the selection, which is then rebuilt as one
    // block. With row 4 and rowSel 2, rows 2 to 4 are selected.
    t->setCurrentCell(s.row, s.col, QItemSelectionModel::NoUpdate);
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(std::min(s.row, s.rowSel), std::min(s.col, s.colSel),
                                                   std::max(s.row, s.rowSel), std::max(s.col, s.colSel)),
                        true);
}

void Grid::SetRow(int row) {
    GridState& s = StateOf(widget_);
    // Setting the row also resets the far end of the selection, so a range needs SetRow before
    // SetRowSel: 2, then 5, selects rows 2 to 5. SetCol and SetColSel work the same way for
    // columns.
    s.row = s.rowSel = Clamp(row, 0, Rows() - 1);
    ShowSelection(widget_);
}

int Grid::Row() const { return StateOf(widget_).row; }

void Grid::SetCol(int col) {
    GridState& s = StateOf(widget_);
    s.col = s.colSel = Clamp(col, 0, Cols() - 1);
    ShowSelection(widget_);
}

int Grid::Col() const { return StateOf(widget_).col; }

void Grid::SetRowSel(int row) {
    StateOf(widget_).rowSel = Clamp(row, 0, Rows() - 1);
    ShowSelection(widget_);
}

int Grid::RowSel() const { return StateOf(widget_).rowSel; }

void Grid::SetColSel(int col) {
    StateOf(widget_).colSel = Clamp(col, 0, Cols() - 1);
    ShowSelection(widget_);
}

int Grid::ColSel() const { return StateOf(widget_).colSel; }

// ---- cell look --------------------------------------------------------------

void Grid::SetFillStyle(Fill f) { StateOf(widget_).fill = f; }
Grid::Fill Grid::FillStyle() const { return StateOf(widget_).fill; }

// Applies fn to the current cell, or to the selection when the fill style says so.
template <class Fn> static void ForFilledCells(QWidget* w, Fn fn) {
    QTableWidget* t = TableOf(w);
    const GridState& s = StateOf(w);
    // Single fill covers just the current cell, even when a larger block is selected.
    int r0 = s.row, r1 = s.row, c0 = s.col, c1 = s.col;
    if (s.fill == Grid::Fill::Repeat) {
        r0 = std::min(s.row, s.rowSel), r1 = std::max(s.row, s.rowSel);
        c0 = std::min(s.col, s.colSel), c1 = std::max(s.col, s.colSel);
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (QTableWidgetItem* it = CellItem(t, r, c)) fn(it);
}

// Null when the cell is empty or outside the grid; the getters below turn that into their default
// value.
static const QTableWidgetItem* CurrentItem(QWidget* w) {
    const GridState& s = StateOf(w);
    return TableOf(w)->item(s.row, s.col);
}

void Grid::SetCellBackColor(const QColor& c) {
    ForFilledCells(widget_, [&](QTableWidgetItem* it) {
        // An invalid colour removes the stored background instead of painting one, and
        // CellBackColor then returns an invalid colour again.
        it->setData(Qt::BackgroundRole, c.isValid() ? QVariant(QBrush(c)) : QVariant());
    });
}

QColor Grid::CellBackColor() const {
    const QTableWidgetItem* it = CurrentItem(widget_);
    const QVariant v = it ? it->data(Qt::BackgroundRole) : QVariant();
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

void Grid::SetCellAlignment(int align) {
    ForFilledCells(widget_, [&](QTableWidgetItem* it) { it->setData(kAlignRole, align); });
}

int Grid::CellAlignment() const {
    const QTableWidgetItem* it = CurrentItem(widget_);
    const QVariant v = it ? it->data(kAlignRole) : QVariant();
    return v.isValid() ? v.toInt() : AlignGeneral;
}

void Grid::SetCellFontBold(bool on) {
    QTableWidget* t = TableOf(widget_);
    ForFilledCells(widget_, [&](QTableWidgetItem* it) {
        QFont f = it->font();
        f.setBold(on);
        it->setFont(f);
        // Bold text is wider, so the column is fitted again after the font has changed.
        FitCell(t, it);
    });
}

bool Grid::CellFontBold() const {
    const QTableWidgetItem* it = CurrentItem(widget_);
    return it && it->font().bold();
}

// ---- sorting ----------------------------------------------------------------

void Grid::SortRows(int col, Sort how) { SortRows(FixedRows(), Rows() - 1, col, col, how); }

// Sorts whole rows by the texts in firstCol to lastCol, the leftmost column deciding first. Fixed
// rows are left out even if the range includes them. Nothing happens for an invalid column range
// or fewer than two rows.
void Grid::SortRows(int firstRow, int lastRow, int firstCol, int lastCol, Sort how) {
    QTableWidget* t = TableOf(widget_);
    const int cols = t->columnCount();
    const int first = std::max(firstRow, FixedRows()), last = std::min(lastRow, t->rowCount() - 1);
    if (firstCol < 0 || lastCol >= cols || firstCol > lastCol || last - first < 1) return;
    struct RowCells {
        QStringList keys;
        std::vector<QTableWidgetItem*> items;
    };
    std::vector<RowCells> all;
    all.reserve(last - first + 1);
    const QSignalBlocker quiet(t);
    for (int r = first; r <= last; ++r) {
        RowCells rc;
        // The keys must be read before takeItem empties the cells. From then until setItem the
        // items belong to this function, so it must not return in between.
        for (int c = firstCol; c <= lastCol; ++c) rc.keys.push_back(TextMatrix(r, c));
        for (int c = 0; c < cols; ++c) rc.items.push_back(t->takeItem(r, c));
        all.push_back(std::move(rc));
    }
    const bool desc = IsDescending(how);
    std::stable_sort(all.begin(), all.end(), [&](const RowCells& a, const RowCells& b) {
        // The first differing column decides. Descending order flips the test rather than
        // reversing the result, so equal rows keep their order in both directions.
        for (int k = 0; k < a.keys.size(); ++k)
            if (const int order = CompareCells(a.keys[k], b.keys[k], how); order != 0) return desc ? order > 0 : order < 0;
        return false;
    });
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < cols; ++c)
            if (QTableWidgetItem* it = all[r - first].items[c]) t->setItem(r, c, it);
}

// ---- scrolling and mouse ----------------------------------------------------

int Grid::TopRow() const {
    // At scroll position 0 with one fixed row this gives 1, the first row that isn't fixed.
    return std::max(TableOf(widget_)->verticalScrollBar()->value(), FixedRows());
}

void Grid::SetTopRow(int row) {
    QTableWidget* t = TableOf(widget_);
    if (row < 0 || row >= t->rowCount()) return;
    t->scrollToItem(CellItem(t, row, 0), QAbstractItemView::PositionAtTop);
}

void Grid::OnKeyUp(std::function<void(int key)> handler) { StateOf(widget_).keyUp = std::move(handler); }
void Grid::SetWheelRows(int minTopRow) { StateOf(widget_).wheelMinTopRow = minTopRow; }

int Grid::MouseRow() const { return StateOf(widget_).mouseRow; }
int Grid::MouseCol() const { return StateOf(widget_).mouseCol; }

bool Grid::RowIsVisible(int row) const {
    QTableWidget* t = TableOf(widget_);
    if (row < 0 || row >= t->rowCount() || t->isRowHidden(row)) return false;
    const int y = t->rowViewportPosition(row);
    // A partly visible row counts: one 20 pixels high at -10 still shows its lower half. A row
    // starting exactly at the viewport's height doesn't.
    return y + t->rowHeight(row) > 0 && y < t->viewport()->height();
}

void Grid::Clear() {
    QTableWidget* t = TableOf(widget_);
    const QSignalBlocker quiet(t);
    // Deletes the items, so colours, alignments and bold go along with the texts. The grid's size,
    // its fixed part and the current cell in the state remain.
    t->clearContents();
}

}  // namespace ui
