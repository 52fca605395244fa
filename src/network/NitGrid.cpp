/*
 * Lays out a flex grid with two header rows, formats packed BCD digits as text and shades the
 * selected row. The order of calls matters: PrepareNitGrid empties and sizes the grid, the caller
 * writes the data rows, and FinishNitGrid then styles the rows the grid has at that moment.
 * Styling works through the grid's own selection in Repeat fill mode, so both styling functions
 * set the mode back to Single when they finish, and MarkSelectedRow also puts the selection back.
 */
#include "network/NitGrid.h"

#include "platform/ui/Window.h"
#include "shell/controls/CMSFlexGrid.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

struct Column {
    const char* title;
    const char* unit;
    int twips;
};
// The widths are minimums in twips; PrepareNitGrid widens a column whose bold header needs more.
constexpr Column kColumns[kNitGridColumns] = {
    {"Pos", "", 400},          {"Programmpaket", "", 1800}, {"TS-ID", "[hex]", 900},    {"ON-ID", "[hex]", 900},
    {"HF-Freq.", "[MHz]", 900}, {"Datenrate", "[MS/s]", 1100}, {"Modulation", "", 1100},
};

// Selects the block of cells for a look that fills the selection.
void SelectBlock(CMSFlexGrid& g, int row0, int col0, int row1, int col1) {
    g.SetRow(row0);
    g.SetCol(col0);
    g.SetRowSel(row1);
    g.SetColSel(col1);
}

}  // namespace

void PrepareNitGrid(CMSFlexGrid& g, int rows) {
    g.Clear();
    g.SetCols(kNitGridColumns);
    g.SetRows(rows);
    g.SetFixedRows(kGridHeaderRows);
    g.SetFixedCols(0);
    // The headers are bold: a column is widened where its width leaves its
    // title or unit too little room in the grid's font.
    const QWidget* w = g.Widget();
    QFont bold = w->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int margin = 2 * (w->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1) + 2;
    const double dpi = w->logicalDpiX() > 0 ? w->logicalDpiX() : 96.0;
    for (int c = 0; c < kNitGridColumns; ++c) {
        const QString title = QString::fromUtf8(kColumns[c].title), unit = QString::fromUtf8(kColumns[c].unit);
        g.SetTextMatrix(0, c, title);
        g.SetTextMatrix(1, c, unit);
        const int needed = std::max(fm.horizontalAdvance(title), fm.horizontalAdvance(unit)) + margin;
        // Pixels become twips at 1440 to the inch: 60 pixels at 96 dpi need 900. Rounding up keeps
        // the header from losing a fraction of a pixel.
        g.SetColWidth(c, std::max(kColumns[c].twips, int(std::ceil(needed * 1440.0 / dpi))));
    }
}

void FinishNitGrid(CMSFlexGrid& g) {
    g.SetFillStyle(ui::Grid::Fill::Repeat);
    SelectBlock(g, 0, 0, g.GetRows() - 1, kNitGridColumns - 1);
    g.SetCellAlignment(ui::Grid::AlignCenterCenter);
    SelectBlock(g, 0, 0, kGridHeaderRows - 1, kNitGridColumns - 1);
    g.SetCellFontBold(true);
    g.SetFillStyle(ui::Grid::Fill::Single);
}

QString BcdFrequencyText(uint8_t high, uint8_t low) {
    // Each nibble prints as one digit: 0x47 and 0x40 give 4, 7, 4 and 0. A nibble above 9 would
    // show as a letter.
    return QString::asprintf("%X%X%X,%X", high >> 4, high & 0x0F, low >> 4, low & 0x0F);
}

QString BcdSymbolRateText(uint8_t high, uint8_t low) {
    return QString::asprintf("%X,%X%X%X", high >> 4, high & 0x0F, low >> 4, low & 0x0F);
}

int MarkSelectedRow(CMSFlexGrid& g, int lastMarked, int firstCol, int lastCol) {
    const int row = g.Row(), col = g.Col();
    if (row == lastMarked) return lastMarked;
    if (g.GetRows() <= kGridHeaderRows) return row;
    g.SetFillStyle(ui::Grid::Fill::Repeat);
    SelectBlock(g, kGridHeaderRows, firstCol, g.GetRows() - 1, lastCol);
    g.SetCellBackColor(QColor(kGridRowPlain));
    // With the selection in the header rows no data row turns grey; the repaint above has then
    // only removed the old mark.
    if (row >= kGridHeaderRows && row < g.GetRows()) {
        SelectBlock(g, row, firstCol, row, lastCol);
        g.SetCellBackColor(QColor(kGridRowSelected));
    }
    g.SetFillStyle(ui::Grid::Fill::Single);
    // Painting moved the selection, so the cell read at the start is selected again.
    g.SetRow(row);
    g.SetCol(col);
    return row;
}

void ShowMoveArrows(ui::Window& w, int upId, int downId) {
    const std::pair<int, QStyle::StandardPixmap> arrows[] = {{upId, QStyle::SP_ArrowUp}, {downId, QStyle::SP_ArrowDown}};
    for (const auto& [id, pixmap] : arrows) {
        if (auto* b = qobject_cast<QPushButton*>(w.ButtonItem(id).Widget())) {
            // The tool tip has to take the caption before it is cleared below.
            b->setToolTip(b->text());
            b->setIcon(QApplication::style()->standardIcon(pixmap));
            b->setText(QString());
        }
    }
}
