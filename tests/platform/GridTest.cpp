// The grid control: matrix, fixed part, current cell and selection, cell
// look, sorting, scrolling and the mouse cell.
#include "platform/ui/Dialog.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTableWidget>
#include <QFont>
#include <QFontMetricsF>
#include <QStyle>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int IDC_GRID = 300;

class GridFixture : public ::testing::Test {
protected:
    static ui::DialogTemplate Template() {
        ui::DialogTemplate t;
        t.resourceId = 9300;
        t.cx = 300;
        t.cy = 200;
        t.controls = {{IDC_GRID, ui::Kind::Grid, "", 5, 5, 290, 120, 0, 0}};
        return t;
    }
    void SetUp() override { dlg.CreateForModal(); }
    void TearDown() override {
        dlg.EndDialog(ui::IDCANCEL);
        dlg.ExecModalLoop();
    }
    ui::Grid& grid() { return dlg.Get<ui::Grid>(IDC_GRID); }
    QTableWidget* table() { return static_cast<QTableWidget*>(grid().Widget()); }
    // Fills a column with keys and the next column with row tags.
    void FillRows(const QStringList& keys) {
        grid().SetRows(1 + keys.size());
        grid().SetCols(3);
        for (int i = 0; i < keys.size(); ++i) {
            grid().SetTextMatrix(1 + i, 1, keys[i]);
            grid().SetTextMatrix(1 + i, 2, QString("r%1").arg(i));
        }
    }
    QStringList Column(int col) {
        QStringList out;
        for (int r = grid().FixedRows(); r < grid().Rows(); ++r) out << grid().TextMatrix(r, col);
        return out;
    }

    ui::Dialog dlg{Template()};
};

}  // namespace

TEST_F(GridFixture, StartsSmallAndResizesWithClampedState) {
    ui::Grid& g = grid();
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);

    g.SetRows(10);
    g.SetCols(4);
    g.SetTextMatrix(9, 3, "Ende");
    g.SetTextMatrix(0, 0, "Nr.");
    EXPECT_EQ(g.TextMatrix(9, 3), "Ende");
    EXPECT_EQ(g.TextMatrix(0, 0), "Nr.");
    g.SetTextMatrix(10, 0, "außerhalb");   // outside the matrix: ignored
    EXPECT_EQ(g.TextMatrix(10, 0), "");

    g.SetRow(8);
    g.SetRows(5);   // the current row moves into the smaller grid
    EXPECT_EQ(g.Row(), 4);
    g.SetFixedRows(9);
    EXPECT_EQ(g.FixedRows(), 5);
    g.SetFixedRows(2);
    g.SetFixedCols(0);
    EXPECT_EQ(g.FixedRows(), 2);
    EXPECT_EQ(g.FixedCols(), 0);
}

// Widths in twips were chosen for the program's original dialog font: the
// columns grow with the font in use, so that their headings still fit.
TEST_F(GridFixture, ColumnWidthsAreInTwipsThatScaleWithTheFont) {
    ui::Grid& g = grid();
    g.SetCols(3);
    g.SetColWidth(1, 1440);
    EXPECT_NEAR(g.ColWidth(1), 1440, 30);
    const int inch = table()->columnWidth(1);
    g.SetColWidth(-1, 720);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(table()->columnWidth(c), inch / 2, 1);

    QFont wider = table()->font();
    wider.setPointSizeF(wider.pointSizeF() * 2);
    table()->setFont(wider);
    g.SetColWidth(1, 1440);
    EXPECT_NEAR(table()->columnWidth(1), 2 * inch, inch / 5);
    EXPECT_NEAR(g.ColWidth(1), 1440, 30);
}

// A column the program gives a width to still shows every text of its
// cells whole, whichever comes first: the text, the width, or the bold look
// (a heading, a mark); a short text keeps the width given.
TEST_F(GridFixture, AColumnShowsTheWidestTextOfItsCellsWhole) {
    const QString name = QStringLiteral("Übergabepunkt Kopfstelle Wohnanlage Süd-Nordost");
    const auto fits = [this](int row, int col) {
        const QTableWidgetItem* it = table()->item(row, col);
        const int margin = 2 * (table()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
        return std::ceil(QFontMetricsF(it->font().resolve(table()->font())).horizontalAdvance(it->text())) + margin <=
               table()->columnWidth(col);
    };
    enum class Order { TextThenWidth, WidthThenText, BoldAfterText };
    for (Order order : {Order::TextThenWidth, Order::WidthThenText, Order::BoldAfterText}) {
        SCOPED_TRACE(int(order));
        ui::Grid& g = grid();
        g.SetRows(3);
        g.SetCols(3);
        if (order != Order::TextThenWidth) g.SetColWidth(1, 600);
        g.SetTextMatrix(2, 1, name);
        g.SetTextMatrix(1, 2, QStringLiteral("K 21"));
        if (order == Order::TextThenWidth) g.SetColWidth(1, 600);
        g.SetColWidth(2, 600);
        if (order == Order::BoldAfterText) {
            g.SetRow(2);
            g.SetCol(1);
            g.SetCellFontBold(true);
        }
        EXPECT_TRUE(fits(2, 1));
        EXPECT_NEAR(g.ColWidth(2), 600, 30);
        g.Clear();
    }
}

TEST_F(GridFixture, CellLookGoesToTheCurrentCellOrTheWholeSelection) {
    ui::Grid& g = grid();
    g.SetRows(5);
    g.SetCols(5);
    g.SetRow(3);
    g.SetCol(3);
    g.SetRowSel(1);   // a selection may run upwards and to the left
    g.SetColSel(2);
    g.SetCellBackColor(Qt::yellow);   // single fill: the current cell only
    auto painted = [&] {
        int n = 0;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                g.SetRow(r);
                g.SetCol(c);
                n += g.CellBackColor() == QColor(Qt::yellow);
            }
        return n;
    };
    EXPECT_EQ(painted(), 1);

    g.SetRow(3);
    g.SetCol(3);
    g.SetRowSel(1);
    g.SetColSel(2);
    g.SetFillStyle(ui::Grid::Fill::Repeat);
    g.SetCellBackColor(Qt::yellow);
    g.SetCellFontBold(true);
    g.SetCellAlignment(ui::Grid::AlignCenterCenter);
    EXPECT_EQ(painted(), 6);   // rows 1-3 by columns 2-3

    g.SetRow(2);
    g.SetCol(2);   // setting the cell collapses the selection
    EXPECT_EQ(g.RowSel(), 2);
    EXPECT_EQ(g.ColSel(), 2);
    EXPECT_TRUE(g.CellFontBold());
    EXPECT_EQ(g.CellAlignment(), ui::Grid::AlignCenterCenter);
    g.SetCellBackColor(QColor());
    EXPECT_FALSE(g.CellBackColor().isValid());
    g.SetRow(4);
    EXPECT_FALSE(g.CellFontBold());
    EXPECT_EQ(g.CellAlignment(), ui::Grid::AlignGeneral);
}

TEST_F(GridFixture, SortsRowsBelowTheFixedOnes) {
    using S = ui::Grid::Sort;
    struct Case {
        S how;
        QStringList want;
    };
    const QStringList keys = {"10", "9", "b", "A", "2"};
    const Case cases[] = {
        {S::GenericAscending, {"2", "9", "10", "A", "b"}},
        {S::GenericDescending, {"b", "A", "10", "9", "2"}},
        {S::NumericAscending, {"b", "A", "2", "9", "10"}},   // text counts as 0; equal keys keep their order
        {S::NumericDescending, {"10", "9", "2", "b", "A"}},
        {S::StringAscending, {"10", "2", "9", "A", "b"}},
        {S::StringNoCaseDescending, {"b", "A", "9", "2", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.how));
        FillRows(keys);
        grid().SetTextMatrix(0, 1, "Kopf");
        grid().SortRows(1, c.how);
        EXPECT_EQ(Column(1), c.want);
        EXPECT_EQ(grid().TextMatrix(0, 1), "Kopf");
        // Each row moved as a whole.
        for (int r = 1; r < grid().Rows(); ++r)
            EXPECT_EQ(grid().TextMatrix(r, 2), QString("r%1").arg(keys.indexOf(grid().TextMatrix(r, 1))));
    }
}

TEST_F(GridFixture, SortingCarriesTheCellLook) {
    ui::Grid& g = grid();
    FillRows({"b", "a"});
    g.SetRow(1);
    g.SetCol(2);
    g.SetCellBackColor(Qt::green);
    g.SortRows(1, ui::Grid::Sort::StringAscending);
    g.SetRow(2);
    g.SetCol(2);
    EXPECT_EQ(g.TextMatrix(2, 1), "b");
    EXPECT_EQ(g.CellBackColor(), QColor(Qt::green));
}

TEST_F(GridFixture, ClearEmptiesCellsButKeepsTheShape) {
    ui::Grid& g = grid();
    FillRows({"x", "y"});
    g.SetRow(1);
    g.SetCellFontBold(true);
    g.Clear();
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.TextMatrix(1, 1), "");
    EXPECT_FALSE(g.CellFontBold());
}

TEST_F(GridFixture, TopRowVisibilityAndMouseCell) {
    ui::Grid& g = grid();
    g.SetRows(100);
    g.SetCols(3);
    dlg.Widget()->show();
    QApplication::processEvents();
    EXPECT_EQ(g.TopRow(), 1);   // unscrolled: the first row below the fixed one
    EXPECT_TRUE(g.RowIsVisible(1));
    EXPECT_FALSE(g.RowIsVisible(80));
    g.SetTopRow(50);
    EXPECT_EQ(g.TopRow(), 50);
    EXPECT_TRUE(g.RowIsVisible(50));
    EXPECT_FALSE(g.RowIsVisible(1));

    int clicks = 0;
    dlg.On(IDC_GRID, ui::Notify::Clicked, [&] { ++clicks; });
    const QPoint p(table()->columnViewportPosition(2) + 3, table()->rowViewportPosition(51) + 3);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, p, table()->viewport()->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(table()->viewport(), &e);
    }
    EXPECT_EQ(g.MouseRow(), 51);
    EXPECT_EQ(g.MouseCol(), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g.Row(), 51);   // the click made it the current cell
    EXPECT_EQ(g.Col(), 2);
}

// A row counts as shown only with some of it inside the viewport: one that
// starts right at the bottom edge, or ends right at the top, is not, so that
// the callers scroll to it.
TEST_F(GridFixture, ARowTouchingTheViewportsEdgeIsNotShown) {
    ui::Grid& g = grid();
    g.SetRows(40);
    g.SetCols(2);
    dlg.Widget()->show();
    QApplication::processEvents();
    QTableWidget* t = table();
    const int bottom = t->viewport()->height();
    t->setRowHeight(1, bottom - t->rowViewportPosition(1));   // row 2 starts at the bottom edge
    ASSERT_EQ(t->rowViewportPosition(2), bottom);
    EXPECT_TRUE(g.RowIsVisible(1));
    EXPECT_FALSE(g.RowIsVisible(2));
    g.SetTopRow(4);
    ASSERT_EQ(t->rowViewportPosition(3) + t->rowHeight(3), 0);   // row 3 ends at the top edge
    EXPECT_FALSE(g.RowIsVisible(3));
    EXPECT_TRUE(g.RowIsVisible(4));
}

TEST_F(GridFixture, KeyReleasesReachTheirHandlerAndTheWheelMovesTheTopRowByRows) {
    ui::Grid& g = grid();
    g.SetRows(100);
    g.SetCols(3);
    g.SetFixedRows(2);
    dlg.Widget()->show();
    QApplication::processEvents();
    std::vector<int> keys;
    g.OnKeyUp([&](int key) { keys.push_back(key); });
    for (int key : {int(Qt::Key_Down), int(Qt::Key_PageUp)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier), release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(table(), &press);
        QApplication::sendEvent(table(), &release);
    }
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Down, Qt::Key_PageUp}));

    auto wheel = [&](int delta) {
        const QPoint p(5, 5);
        QWheelEvent e(p, table()->viewport()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(table()->viewport(), &e);
    };
    g.SetWheelRows(2);
    g.SetTopRow(10);
    wheel(-360);   // three notches towards the user: three rows down
    EXPECT_EQ(g.TopRow(), 13);
    wheel(240);
    EXPECT_EQ(g.TopRow(), 11);
    wheel(1200);   // never above the first row below the headers
    EXPECT_EQ(g.TopRow(), 2);
}
