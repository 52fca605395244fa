// The grid wrapper: made in a window or taken over from a template, and
// sorting the selected rows by the selected columns.
#include "ControlsDialog.h"
#include "shell/controls/CMSFlexGrid.h"

#include <QTableWidget>

using namespace shelltest;

namespace {

class FlexGridFixture : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        // Takes over the template's grid, so the tests work on the widget that the dialog made.
        grid = &CMSFlexGrid::Attach(dlg, IDC_GRID);
    }
    // One fixed row and column; column 1 and 2 are keys, column 3 tags the row.
    void Fill(const std::vector<std::pair<QString, QString>>& keys) {
        // Setting the texts again puts the rows back in their first order. The tags r0, r1 and so
        // on name that order, which makes a row recognisable after sorting.
        grid->SetRows(1 + int(keys.size()));
        grid->SetCols(4);
        grid->SetTextMatrix(0, 1, "Kopf");
        for (int i = 0; i < int(keys.size()); ++i) {
            grid->SetTextMatrix(1 + i, 1, keys[i].first);
            grid->SetTextMatrix(1 + i, 2, keys[i].second);
            grid->SetTextMatrix(1 + i, 3, QString("r%1").arg(i));
        }
    }
    QStringList Tags() const {
        QStringList out;
        // Starts at the fixed row, whose tag is empty, so each expected list begins with an empty
        // text.
        for (int r = 0; r < grid->GetRows(); ++r) out << grid->GetTextMatrix(r, 3);
        return out;
    }
    // The start of the selection goes before its end, because MSFlexGrid resets RowSel and ColSel
    // when Row or Col is set. The end may lie above or left of the start.
    void Select(int row, int rowSel, int col, int colSel) {
        grid->SetRow(row);
        grid->SetRowSel(rowSel);
        grid->SetCol(col);
        grid->SetColSel(colSel);
    }

    CMSFlexGrid* grid = nullptr;
};

}  // namespace

TEST_F(FlexGridFixture, CreatedOrTakenOverTheGridDrivesTheSameWidget) {
    EXPECT_EQ(&dlg.Get<ui::Grid>(IDC_GRID), grid);
    EXPECT_EQ(&CMSFlexGrid::Attach(dlg, IDC_GRID), grid);

    CMSFlexGrid* made = CMSFlexGrid::Create(dlg, QRect(10, 150, 200, 80), 2050);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dlg.Item(2050), made);
    EXPECT_EQ(made->Widget()->parentWidget(), dlg.Widget());
    EXPECT_EQ(made->Widget()->geometry(), QRect(10, 150, 200, 80));
    EXPECT_TRUE(made->Widget()->isVisible());
    EXPECT_EQ(made->GetRows(), 2);
    EXPECT_EQ(made->FixedRows(), 1);

    made->SetCols(3);
    made->SetColWidth(2, 1440);
    // Widths are in twips, 1440 to the inch, but the widget keeps whole pixels. At 96 dpi a pixel
    // is 15 twips, so the tolerance allows two pixels.
    EXPECT_NEAR(made->ColWidth(2), 1440, 30);

    // A window that was never created has no widget to hold the grid, so Create returns null.
    ui::Window bare;
    EXPECT_EQ(CMSFlexGrid::Create(bare, QRect(0, 0, 10, 10), 1), nullptr);
}

TEST_F(FlexGridFixture, SortTakesTheSelectedRowsAndColumns) {
    const std::vector<std::pair<QString, QString>> keys = {{"b", "2"}, {"a", "9"}, {"b", "1"}, {"a", "10"}, {"c", "0"}};
    struct Case {
        const char* name;
        int row, rowSel, col, colSel, how;
        QStringList tags;
    };
    // With two keys, code 1 puts "a" first and then 9 before 10, so r1 precedes r3: the second key
    // is compared as numbers, since as text "10" would come first. Equal keys keep their order, as
    // r1 and r3 do in the first case. For rows 2 to 4 the keys are a, b, a, and descending gives
    // r2, r1, r3, while r0 and r4 stay in place.
    const Case cases[] = {
        {"one row selected: all rows, one key", 3, 3, 1, 1, 7, {"", "r1", "r3", "r0", "r2", "r4"}},
        {"two keys, left first", 1, 5, 1, 2, 1, {"", "r1", "r3", "r2", "r0", "r4"}},
        {"two keys descending, selected backwards", 5, 1, 2, 1, 2, {"", "r4", "r0", "r2", "r3", "r1"}},
        {"only rows 2..4", 2, 4, 1, 1, 8, {"", "r0", "r2", "r1", "r3", "r4"}},
        {"the fixed row stays", 0, 2, 1, 1, 5, {"", "r1", "r0", "r2", "r3", "r4"}},
        {"code 0 sorts nothing", 1, 5, 1, 1, 0, {"", "r0", "r1", "r2", "r3", "r4"}},
        {"unknown code sorts nothing", 1, 5, 1, 1, 9, {"", "r0", "r1", "r2", "r3", "r4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from unsorted rows, since the one before has moved them.
        Fill(keys);
        Select(c.row, c.rowSel, c.col, c.colSel);
        grid->SetSort(c.how);
        EXPECT_EQ(Tags(), c.tags);
        EXPECT_EQ(grid->GetTextMatrix(0, 1), "Kopf");
    }
}

TEST_F(FlexGridFixture, CellLookGoesToTheCurrentCell) {
    Fill({{"x", "1"}, {"y", "2"}});
    // The selection spans two rows and two columns, yet the colour, bold and alignment set below
    // reach only the cell at row 1, column 1. The moves to row 2 and column 2 then show a cell
    // without them.
    Select(1, 2, 1, 2);
    EXPECT_EQ(grid->GetRowSel(), 2);
    grid->SetCellBackColor(Qt::yellow);
    grid->SetCellFontBold(true);
    grid->SetCellAlignment(ui::Grid::AlignCenterCenter);
    EXPECT_EQ(grid->CellBackColor(), QColor(Qt::yellow));
    grid->SetRow(2);
    grid->SetCol(2);
    EXPECT_FALSE(grid->CellBackColor().isValid());
    EXPECT_FALSE(grid->CellFontBold());
    EXPECT_EQ(grid->CellAlignment(), ui::Grid::AlignGeneral);

    // Clear empties the texts but keeps the size: one fixed row and the two filled ones. The first
    // row that scrolls is therefore still row 1.
    grid->Clear();
    EXPECT_EQ(grid->GetRows(), 3);
    EXPECT_EQ(grid->GetTextMatrix(1, 1), "");
    EXPECT_EQ(grid->GetTopRow(), 1);
    EXPECT_TRUE(grid->GetRowIsVisible(1));
}
