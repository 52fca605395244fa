#pragma once
// The grid of transport streams that the NIT dialog and the view of the
// generated NIT share: seven columns under two header rows, and the grey
// mark of the selected row.
#include <QRgb>
#include <QString>
#include <cstdint>

class CMSFlexGrid;
namespace ui {
class Window;
}

inline constexpr int kNitGridColumns = 7;
inline constexpr int kGridHeaderRows = 2;
inline constexpr QRgb kGridRowPlain = 0xFFFFFF;
inline constexpr QRgb kGridRowSelected = 0xD0D0D0;

// Clears the grid and sets its columns, headers and row count.
void PrepareNitGrid(CMSFlexGrid& g, int rows);
// Centres every cell and sets the headers bold, once the rows are written.
void FinishNitGrid(CMSFlexGrid& g);

// Four packed BCD digits as "474,0" (comma after the third) and "6,900" (after the first).
QString BcdFrequencyText(uint8_t high, uint8_t low);
QString BcdSymbolRateText(uint8_t high, uint8_t low);

// Paints columns firstCol..lastCol of every data row white and those of the
// selected row grey, when the selection is no longer the row last marked;
// keeps the selection. Returns the row now marked.
int MarkSelectedRow(CMSFlexGrid& g, int lastMarked, int firstCol, int lastCol);

// The two "Pos++" / "Pos--" buttons show arrows; their captions stay as tool tips.
void ShowMoveArrows(ui::Window& w, int upId, int downId);
