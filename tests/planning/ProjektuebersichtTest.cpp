/*
 * Drives the project overview window against project files written to a temporary directory and
 * checks the grid it builds from them. The files must exist before CreateModeless, which fills the
 * grid; a file saved later appears after ScanProjectFiles followed by FillGrid. Grid row 0 carries
 * the captions, so the first project stands in row 1. The press, double-click, timer and wheel
 * handlers are mostly called directly, which lets a test choose the moment of each event, while
 * one test sends real Qt mouse events through the table.
 */
#include "planning/Projektuebersicht.h"

#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "model/ProjectFile.h"
#include "model/Store.h"
#include "planning/TimerId.h"
#include "platform/ui/Grid.h"
#include "resources/ProjektuebersichtResource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QFontMetricsF>
#include <QStyle>
#include <QTableWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// One project file to write. The file name has no extension, because WriteSites appends ".m16";
// the texts are read as UTF-8, the address as Latin-1.
struct Site {
    const char* file;
    const char* place;
    const char* street;
    const char* ip;
};

class ProjektuebersichtTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProject(); }
    void TearDown() override {
        overview_.DestroyWindow();
        // The hook outlives a test, and the lambda one test puts there captures its locals by
        // reference, so leaving it set would let a later test call into a dead stack frame.
        projectFileHooks().queryCloseProject = nullptr;
    }

    // A project file as the writer begins it: the project block first.
    QByteArray ProjectFile(const Site& s) const {
        ProjectBlock b;
        b.Clear();
        b.SetText(ProjectBlock::kSitePlace, QString::fromUtf8(s.place));
        b.SetText(ProjectBlock::kSiteStreet, QString::fromUtf8(s.street));
        // Name 1 is built from the file name, "Ulm-Nord" giving "N1 Ulm-Nord", so the grid shows
        // whether a row's data came from its own file.
        b.SetText(ProjectBlock::kSiteName1, QStringLiteral("N1 ") + QString::fromUtf8(s.file));
        b.SetText(ProjectBlock::kSiteName2, QStringLiteral("N2"));
        b.SetText(ProjectBlock::kBusControllerIp, QString::fromLatin1(s.ip));
        QByteArray bytes("[Projektdaten]\r\n");
        // The length is passed because the block is binary: without it QByteArray would stop at
        // the first zero byte.
        bytes.append(reinterpret_cast<const char*>(b.Bytes()), sizeof b);
        return bytes + "\r\n";
    }
    void WriteSites(std::initializer_list<Site> sites) {
        for (const Site& s : sites) dir_.Write(QString::fromUtf8(s.file) + ".m16", ProjectFile(s));
    }
    ui::Grid& Grid() { return overview_.GridControl(); }
    // Reads a column from row 1 down, leaving out the caption. Empty cells stay in the list as
    // empty strings, so positions match the rows.
    QStringList Column(int col) {
        QStringList texts;
        for (int r = 1; r < Grid().Rows(); ++r) texts << Grid().TextMatrix(r, col);
        return texts;
    }

    // Members are destroyed in reverse order, so the directory declared first still exists while
    // the window declared last goes away.
    test::TempProgramDir dir_;
    test::ScriptedDesktop desk_;
    Projektuebersicht overview_;
};

// The files are written out of order and must be listed by name. The .txt file is left out and
// "Alt.M16" is accepted despite its upper-case extension, so three projects and the caption make
// four rows.
TEST_F(ProjektuebersichtTest, ListsTheProjectFilesWithTheirData) {
    WriteSites({{"Ulm-Nord", "Ulm", "Bahnhofstr. 1", "10.0.0.7"}, {"Augsburg", "Augsburg", "Domweg 3", ""}});
    dir_.Write(QStringLiteral("notiz.txt"), "x");
    dir_.Write(QStringLiteral("Alt.M16"), ProjectFile({"Alt", "Köln", "Ring", "1.2.3.4"}));
    ASSERT_TRUE(overview_.CreateModeless());
    EXPECT_EQ(overview_.GetWindowText(), "Projektübersicht");
    ui::Grid& g = Grid();
    ASSERT_EQ(g.Rows(), 4);
    ASSERT_EQ(g.Cols(), 7);
    EXPECT_EQ(g.FixedRows(), 1);
    const QStringList captions = {"Pos", "Projekt-Dateien (*.m16)", "IP-Adresse", "Ort", "Strasse", "Name 1", "Name 2"};
    const int widths[] = {450, 2100, 1400, 2200, 2200, 2100, 2100};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(g.TextMatrix(0, c), captions[c]);
        // The width may differ by up to 20 either way: for the first column anything from 430 to
        // 470 passes.
        EXPECT_NEAR(g.ColWidth(c), widths[c], 20) << c;
    }
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(1), QStringList({"Alt", "Augsburg", "Ulm-Nord"}));
    EXPECT_EQ(Column(2), QStringList({"1.2.3.4", "", "10.0.0.7"}));
    EXPECT_EQ(Column(3), QStringList({"Köln", "Augsburg", "Ulm"}));
    EXPECT_EQ(Column(4), QStringList({"Ring", "Domweg 3", "Bahnhofstr. 1"}));
    EXPECT_EQ(Column(5), QStringList({"N1 Alt", "N1 Augsburg", "N1 Ulm-Nord"}));
    EXPECT_EQ(Column(6), QStringList({"N2", "N2", "N2"}));
    // CellAlignment reports on the current cell, so row and column are set first; the second check
    // changes the column and stays in row 1.
    g.SetRow(1);
    g.SetCol(6);
    EXPECT_EQ(g.CellAlignment(), ui::Grid::AlignCenterTop);
    g.SetCol(3);
    EXPECT_EQ(g.CellAlignment(), ui::Grid::AlignLeftCenter);
}

// Every cell shows its text whole at the longest a project can give it: a
// file name of 50 characters, place, street and names of 30, the full
// address of the bus controller.
TEST_F(ProjektuebersichtTest, EveryColumnShowsItsLongestTextWhole) {
    // Repeats a phrase of 29 characters until the length is reached, then cuts it: for 50 it
    // appends twice to 58 and keeps the first 50.
    const auto longest = [](int length) {
        QString text;
        while (text.size() < length) text += QStringLiteral("Übergabepunkt Wohnanlage Süd ");
        return text.left(length);
    };
    const QString file = longest(50);
    ProjectBlock b;
    b.Clear();
    for (TextField f : {ProjectBlock::kSitePlace, ProjectBlock::kSiteStreet, ProjectBlock::kSiteName1,
                        ProjectBlock::kSiteName2})
        b.SetText(f, longest(int(f.width) - 1));
    b.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("255.255.255.255"));
    QByteArray bytes("[Projektdaten]\r\n");
    bytes.append(reinterpret_cast<const char*>(b.Bytes()), sizeof b);
    dir_.Write(file + ".m16", bytes + "\r\n");
    ASSERT_TRUE(overview_.CreateModeless());
    auto* table = static_cast<QTableWidget*>(Grid().Widget());
    ASSERT_EQ(Grid().Rows(), 2);
    EXPECT_EQ(Grid().TextMatrix(1, 1), file);
    // The room the style keeps free beside the text on both sides, plus one pixel. A focus margin
    // of 2 gives 2 * (2 + 1) + 1 = 7 pixels that the text cannot use.
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
    for (int c = 0; c < Grid().Cols(); ++c) {
        const QTableWidgetItem* it = table->item(1, c);
        ASSERT_NE(it, nullptr) << c;
        EXPECT_FALSE(it->text().isEmpty()) << c;
        // An item's font may set just some attributes; resolve takes the others from the table's
        // font, so the text is measured as it is drawn. The width is then rounded up, since 83.2
        // pixels need 84.
        const double advance = QFontMetricsF(it->font().resolve(table->font())).horizontalAdvance(it->text());
        EXPECT_LE(std::ceil(advance) + margin, table->columnWidth(c)) << c << " \"" << it->text().toStdString() << "\"";
    }
}

// Three-digit numbers make name order equal number order, so the hundred kept out of 120 are P000
// to P099. The grid has one row more for the caption.
TEST_F(ProjektuebersichtTest, ListsAtMostHundredProjects) {
    for (int i = 0; i < 120; ++i)
        dir_.Write(QString::asprintf("P%03d.m16", i), ProjectFile({"x", "Ort", "", ""}));
    ASSERT_TRUE(overview_.CreateModeless());
    ASSERT_EQ(overview_.Projects().size(), 100u);
    EXPECT_EQ(overview_.Projects().back().name, "P099");
    EXPECT_EQ(Grid().Rows(), 101);
}

// The sort ignores case: by character code "bonn" would come after "Celle". A second double-click
// on the same caption reverses the order. The file names move with their rows, while the Pos
// column is numbered anew from 1.
TEST_F(ProjektuebersichtTest, CaptionDoubleClickSortsUpAndDownAndRenumbers) {
    WriteSites({{"A", "bonn", "", ""}, {"B", "Aachen", "", ""}, {"C", "Celle", "", ""}});
    ASSERT_TRUE(overview_.CreateModeless());
    overview_.OnGridDoubleClick(0, 3);
    EXPECT_EQ(Column(3), QStringList({"Aachen", "bonn", "Celle"}));
    EXPECT_EQ(Column(1), QStringList({"B", "A", "C"}));
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3"}));
    overview_.OnGridDoubleClick(0, 3);
    EXPECT_EQ(Column(3), QStringList({"Celle", "bonn", "Aachen"}));
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3"}));
    // Row 0 is the caption, so a double-click there must not count as opening a project.
    EXPECT_FALSE(overview_.HasOpenRequest());
}

TEST_F(ProjektuebersichtTest, RowDoubleClickRunsTheClosePromptAndLeavesAnOpenRequest) {
    WriteSites({{"A", "Ort", "", ""}, {"B", "Ort", "", ""}});
    ASSERT_TRUE(overview_.CreateModeless());
    int prompts = 0;
    bool allow = false;
    // The lambda holds both variables by reference, so changing allow further down changes the
    // answer without setting the hook again.
    projectFileHooks().queryCloseProject = [&] {
        ++prompts;
        return allow;
    };
    overview_.OnGridDoubleClick(2, 4);
    EXPECT_EQ(prompts, 1);
    // A refused prompt was still asked once but leaves no request. After consent the request holds
    // the full path of row 2, project B, until ClearOpenRequest removes it.
    EXPECT_FALSE(overview_.HasOpenRequest());

    allow = true;
    overview_.OnGridDoubleClick(2, 4);
    EXPECT_EQ(prompts, 2);
    ASSERT_TRUE(overview_.HasOpenRequest());
    EXPECT_EQ(overview_.OpenRequestPath(), QDir(dir_.Path()).filePath("B.m16"));
    overview_.ClearOpenRequest();
    EXPECT_FALSE(overview_.HasOpenRequest());
}

TEST_F(ProjektuebersichtTest, OpenRequestFindsAnUpperCaseExtension) {
    dir_.Write(QStringLiteral("Alt.M16"), ProjectFile({"Alt", "Köln", "", ""}));
    ASSERT_TRUE(overview_.CreateModeless());
    overview_.OnGridDoubleClick(1, 1);
    // The path must keep the extension as it is on disk; where file names are case-sensitive, the
    // name with ".m16" appended would point to no file.
    EXPECT_EQ(overview_.OpenRequestPath(), QDir(dir_.Path()).filePath("Alt.M16"));
}

// A press just starts the timer; the colouring happens in OnTimer, which also ends the timer.
// Calling OnTimer by hand saves the wait, and going from row 3 to row 2 shows that the old row
// turns white again.
TEST_F(ProjektuebersichtTest, PressHighlightsTheCurrentRowAfterItsTimer) {
    WriteSites({{"A", "", "", ""}, {"B", "", "", ""}, {"C", "", "", ""}});
    ASSERT_TRUE(overview_.CreateModeless());
    ui::Grid& g = Grid();
    for (int row : {3, 2}) {
        // The colour checks below move the current cell, so the row has to be set again for each
        // round.
        g.SetRow(row);
        overview_.OnGridPressed(row);
        EXPECT_TRUE(overview_.HasTimer(TiRowHighlight));
        overview_.OnTimer(TiRowHighlight);
        EXPECT_FALSE(overview_.HasTimer(TiRowHighlight));
        EXPECT_EQ(overview_.HighlightedRow(), row);
        for (int r = 1; r < 4; ++r)
            for (int c = 1; c < 7; ++c) {
                g.SetRow(r);
                g.SetCol(c);
                EXPECT_EQ(g.CellBackColor(), r == row ? QColor(208, 208, 208) : QColor(Qt::white)) << r << "," << c;
            }
    }
    // A press on the caption row highlights nothing.
    g.SetRow(1);
    // The current row is 1 and the pressed row 0, so a highlight still on row 2 shows that neither
    // was taken.
    overview_.OnGridPressed(0);
    overview_.OnTimer(TiRowHighlight);
    EXPECT_EQ(overview_.HighlightedRow(), 2);
}

// The mouse as the user works it: press, release and double-click on a cell.
void MouseOnCell(QTableWidget* table, int row, int col, bool doubleClick) {
    // visualRect answers in viewport coordinates, and the viewport is the widget that receives an
    // item view's mouse events. The cell must be scrolled into view for the point to hit it.
    const QPoint p = table->visualRect(table->model()->index(row, col)).center();
    QWidget* view = table->viewport();
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, p, view->mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (!doubleClick) return;
    // Qt delivers the second press of a double-click as a double-click event in place of a press,
    // followed by its own release.
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

TEST_F(ProjektuebersichtTest, MouseHighlightsAndCaptionDoubleClickSorts) {
    WriteSites({{"A", "bonn", "", ""}, {"B", "Aachen", "", ""}, {"C", "Celle", "", ""}});
    ASSERT_TRUE(overview_.CreateModeless());
    auto* table = qobject_cast<QTableWidget*>(Grid().Widget());
    ASSERT_NE(table, nullptr);
    MouseOnCell(table, 2, 3, false);
    // The highlight comes from a real timer, so the event loop must run. The limit of 2 seconds
    // turns a missing highlight into a failed check instead of an endless loop.
    QElapsedTimer waited;
    waited.start();
    while (overview_.HighlightedRow() != 2 && waited.elapsed() < 2000) QApplication::processEvents();
    EXPECT_EQ(overview_.HighlightedRow(), 2);

    MouseOnCell(table, 0, 3, true);
    EXPECT_EQ(Column(3), QStringList({"Aachen", "bonn", "Celle"}));
    EXPECT_FALSE(overview_.HasOpenRequest());
    MouseOnCell(table, 3, 2, true);
    EXPECT_EQ(overview_.OpenRequestPath(), QDir(dir_.Path()).filePath("C.m16"));
}

TEST_F(ProjektuebersichtTest, WheelScrollsOneRowPerTurn) {
    for (int i = 0; i < 60; ++i) dir_.Write(QString::asprintf("P%02d.m16", i), ProjectFile({"x", "", "", ""}));
    ASSERT_TRUE(overview_.CreateModeless());
    auto* table = qobject_cast<QTableWidget*>(Grid().Widget());
    ASSERT_NE(table, nullptr);
    QScrollBar* bar = table->verticalScrollBar();
    // With too little to scroll, the bar would stop at its maximum and the position checks below
    // would mean nothing.
    ASSERT_GT(bar->maximum(), 2);
    bar->setValue(0);
    // A wheel step is 120 units, negative towards the user. Two steps down take the bar from 0 to
    // 2, one step up brings it back to 1.
    overview_.OnGridWheel(-120);
    overview_.OnGridWheel(-120);
    EXPECT_EQ(bar->value(), 2);
    overview_.OnGridWheel(120);
    EXPECT_EQ(bar->value(), 1);
}

TEST_F(ProjektuebersichtTest, RescanAfterASaveShowsTheNewProject) {
    WriteSites({{"A", "Alt", "", ""}});
    ASSERT_TRUE(overview_.CreateModeless());
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    g_project.SetText(ProjectBlock::kSitePlace, QStringLiteral("Neustadt"));
    g_projectPath = QDir(dir_.Path()).filePath("Neu.m16");
    // This file comes from the program's own writer and not from the helper above, so the scan is
    // also checked against what saving really produces.
    ASSERT_EQ(WriteProjectFile(), 1);
    overview_.ScanProjectFiles();
    overview_.FillGrid();
    EXPECT_EQ(Column(1), QStringList({"A", "Neu"}));
    EXPECT_EQ(Column(3), QStringList({"Alt", "Neustadt"}));
}

}  // namespace
