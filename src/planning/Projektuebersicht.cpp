/*
 * Lists the *.m16 files of the program directory in a grid and turns a double-click on a row into
 * a recorded open request, a path plus a flag that stay until ClearOpenRequest. OnInitDialog scans
 * before it fills, because the grid shows only what the scan left in projects_. Presses, drags and
 * the wheel arrive through an event filter on the table, the double-click through a dialog
 * notification. Sorting rearranges the grid but not projects_, so after a sort a grid row no
 * longer leads to its vector entry, and the path to open is built from the grid's text.
 */
#include "planning/Projektuebersicht.h"

#include "model/ProjectFile.h"
#include "model/ProjectFileFormat.h"
#include "model/SectionFile.h"
#include "model/StoreRecords.h"
#include "planning/TimerId.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Grid.h"
#include "resources/ProjektuebersichtResource.h"

#include <QDir>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>

namespace {

// The template must be registered before the base class looks it up.
int RegisteredTemplate() {
    res::RegisterProjektuebersichtTemplate();
    return IDD_PROJEKTUEBERSICHT;
}

struct Column {
    const char* caption;
    int twips;
};
// The index is the grid column. FillGrid fills columns 1 to 6 by number and the double-click takes
// the file name from column 1, so reordering entries here means changing both. Inside the class,
// kColumns is the count and ::kColumns this array.
constexpr Column kColumns[Projektuebersicht::kColumns] = {
    {"Pos", 450},         {"Projekt-Dateien (*.m16)", 2100}, {"IP-Adresse", 1400}, {"Ort", 2200},
    {"Strasse", 2200},    {"Name 1", 2100},                  {"Name 2", 2100},
};
const QColor kHighlight(208, 208, 208);
const QColor kPlain(255, 255, 255);

// Presses, drags and the wheel over the grid's cells go to the overview.
class GridMouseWatch : public QObject {
public:
    // The table is the QObject parent and deletes the watch with itself. The overview is held by
    // reference and must live as long as the table delivers events.
    GridMouseWatch(QTableWidget* table, Projektuebersicht& owner) : QObject(table), table_(table), owner_(owner) {}

protected:
    // Presses and moves return false, so the table still handles them and moves its current cell.
    // The wheel returns true, otherwise the table would scroll a second time. rowAt gives -1 below
    // the last row, which OnTimer later ignores.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            owner_.OnGridPressed(table_->rowAt(int(m->position().y())));
            break;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->buttons() & Qt::LeftButton) owner_.OnGridPressed(table_->rowAt(int(m->position().y())));
            break;
        }
        case QEvent::Wheel:
            owner_.OnGridWheel(static_cast<QWheelEvent*>(e)->angleDelta().y());
            return true;
        default: break;
        }
        return false;
    }

private:
    QTableWidget* table_;
    Projektuebersicht& owner_;
};

QString FieldText(const ProjectBlock& b, TextField f) { return b.Text(f); }

}  // namespace

Projektuebersicht::Projektuebersicht(ui::Window* owner) : ui::Dialog(RegisteredTemplate(), owner) {
    On(IDC_PROJEKTUEBERSICHT_GRID, ui::Notify::DblClick, [this] {
        const ui::Grid& g = GridControl();
        OnGridDoubleClick(g.MouseRow(), g.MouseCol());
    });
}

bool Projektuebersicht::CreateModeless() { return Create(Parent()); }

ui::Grid& Projektuebersicht::GridControl() const { return Get<ui::Grid>(IDC_PROJEKTUEBERSICHT_GRID); }

bool Projektuebersicht::OnInitDialog() {
    Dialog::OnInitDialog();
    // Qt delivers an item view's mouse events to its viewport, and rowAt expects viewport
    // coordinates, so the filter sits there and not on the table.
    if (auto* table = qobject_cast<QTableWidget*>(GridControl().Widget()))
        table->viewport()->installEventFilter(new GridMouseWatch(table, *this));
    PlaceBelowOwnersBars();
    highlightedRow_ = -1;
    mouseRow_ = -1;
    sortDescending_ = false;
    ClearOpenRequest();
    ScanProjectFiles();
    FillGrid();
    return true;
}

// The window keeps no placement of its own: it opens at the top left of the
// main window's client area, below the menu and the toolbar it would cover.
void Projektuebersicht::PlaceBelowOwnersBars() {
    ui::Window* owner = Parent();
    QWidget* frame = owner && owner->Widget() ? owner->Widget()->window() : nullptr;
    if (!frame || !Widget()) return;
    // The frame may not have laid out its bars yet when it opens this window.
    if (frame->layout()) frame->layout()->activate();
    auto* main = qobject_cast<QMainWindow*>(frame);
    // The central widget begins below the bars, so its origin is the wanted corner. A frame that
    // is no QMainWindow, or has no central widget, gives its own origin.
    QWidget* client = main && main->centralWidget() ? main->centralWidget() : frame;
    Widget()->move(client->mapToGlobal(QPoint(0, 0)));
}

void Projektuebersicht::ClearOpenRequest() {
    openRequested_ = false;
    openPath_.clear();
}

// A file that cannot be opened, or has no project section, still gets an entry with its name and
// empty fields. Files come in name order without regard to case, so of 120 files the first 100 by
// name are listed.
void Projektuebersicht::ScanProjectFiles() {
    projects_.clear();
    const QFileInfoList files = QDir(sys::ProgramDir())
                                    .entryInfoList({QStringLiteral("*.m16")}, QDir::Files,
                                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (int(projects_.size()) >= kMaxProjects) break;
        ProjectEntry e;
        // Cuts the four characters of the extension. The directory filter ignores case, so
        // "Plant.M16" is found too and becomes "Plant"; OnGridDoubleClick puts ".m16" back on.
        e.name = file.fileName().chopped(4);
        SectionFile f;
        if (!f.Open(file.filePath())) {
            ui::MessageBox(this, QStringLiteral("Datei kann nicht geöffnet werden!"), QStringLiteral("Dateifehler!"),
                           ui::MB_OK | ui::MB_ICONWARNING);
        } else if (projectfile::FindDataSection(f, projectfile::kProjectTag)) {
            ProjectBlock b;
            b.Clear();
            f.Read(b.Bytes(), sizeof b);
            e.siteName1 = FieldText(b, ProjectBlock::kSiteName1);
            e.siteName2 = FieldText(b, ProjectBlock::kSiteName2);
            e.siteStreet = FieldText(b, ProjectBlock::kSiteStreet);
            e.sitePlace = FieldText(b, ProjectBlock::kSitePlace);
            e.busControllerIp = FieldText(b, ProjectBlock::kBusControllerIp);
        }
        projects_.push_back(std::move(e));
    }
}

void Projektuebersicht::FillGrid() {
    if (!IsCreated()) return;
    ui::Grid& g = GridControl();
    g.SetCols(kColumns);
    g.SetRows(1 + int(projects_.size()));
    g.SetFixedRows(1);
    g.Clear();
    for (int c = 0; c < kColumns; ++c) {
        g.SetTextMatrix(0, c, QString::fromUtf8(::kColumns[c].caption));
        g.SetColWidth(c, ::kColumns[c].twips);
    }
    for (int i = 0; i < int(projects_.size()); ++i) {
        const ProjectEntry& e = projects_[size_t(i)];
        const int row = i + 1;
        g.SetTextMatrix(row, 1, e.name);
        g.SetTextMatrix(row, 2, e.busControllerIp);
        g.SetTextMatrix(row, 3, e.sitePlace);
        g.SetTextMatrix(row, 4, e.siteStreet);
        g.SetTextMatrix(row, 5, e.siteName1);
        g.SetTextMatrix(row, 6, e.siteName2);
    }
    NumberRows();
    // With Fill::Repeat a cell property applies to the whole range from Row/Col to RowSel/ColSel.
    // Without a project there is no row 1 to select, hence the test. Single fill and cell (1, 1)
    // are restored at the end, so later property changes touch one cell only.
    if (!projects_.empty()) {
        g.SetFillStyle(ui::Grid::Fill::Repeat);
        g.SetRow(1);
        g.SetRowSel(g.Rows() - 1);
        g.SetCol(1);
        g.SetColSel(5);
        g.SetCellAlignment(ui::Grid::AlignLeftCenter);
        g.SetRow(1);
        g.SetRowSel(g.Rows() - 1);
        g.SetCol(6);
        g.SetCellAlignment(ui::Grid::AlignCenterTop);
        g.SetFillStyle(ui::Grid::Fill::Single);
        g.SetRow(1);
        g.SetCol(1);
    }
}

// The number is the position in the grid, not a property of the project. Sorting carries column 0
// along with its row, so SortByColumn must call this again.
void Projektuebersicht::NumberRows() {
    ui::Grid& g = GridControl();
    for (int row = 1; row < g.Rows(); ++row) g.SetTextMatrix(row, 0, QString::asprintf("%d", row));
}

// The highlight follows 10 ms after a press or drag, when the grid has moved its current row.
void Projektuebersicht::OnGridPressed(int mouseRow) {
    mouseRow_ = mouseRow;
    SetTimer(TiRowHighlight, 10);
}

void Projektuebersicht::OnTimer(int timerId) {
    if (timerId != TiRowHighlight) return;
    // Stopped at its first tick, so a press repaints once. mouseRow_ only tells whether a data row
    // was hit; the row to colour is the grid's current one.
    KillTimer(TiRowHighlight);
    if (mouseRow_ >= 1) HighlightCurrentRow();
}

// Colours in two passes: all data rows plain, then the one row grey. Selecting these ranges moves
// the grid's current row, so it is saved first and set again at the end. Column 0 keeps its look.
void Projektuebersicht::HighlightCurrentRow() {
    ui::Grid& g = GridControl();
    const int row = g.Row();
    if (row < 1 || row >= g.Rows()) return;
    highlightedRow_ = row;
    g.SetFillStyle(ui::Grid::Fill::Repeat);
    g.SetRow(1);
    g.SetRowSel(g.Rows() - 1);
    g.SetCol(1);
    g.SetColSel(kColumns - 1);
    g.SetCellBackColor(kPlain);
    g.SetRow(row);
    g.SetCol(1);
    g.SetColSel(kColumns - 1);
    g.SetCellBackColor(kHighlight);
    g.SetFillStyle(ui::Grid::Fill::Single);
    g.SetRow(row);
    g.SetCol(1);
    if (!g.RowIsVisible(row)) g.SetTopRow(row);
}

void Projektuebersicht::OnGridDoubleClick(int row, int col) {
    ui::Grid& g = GridControl();
    if (row == 0 && col >= 0 && col < kColumns) {
        SortByColumn(col);
        return;
    }
    if (row < 1 || row >= g.Rows()) return;
    // The project in the window goes first: its changes are offered for saving
    // before the tick loads the other one.
    if (const auto& query = projectFileHooks().queryCloseProject; query && !query()) return;
    // Files copied from Windows may carry ".M16"; the name is matched as Windows would.
    openPath_ = sys::FindFileNoCase(sys::ProgramDir(), g.TextMatrix(row, 1) + QStringLiteral(".m16"));
    openRequested_ = true;
}

void Projektuebersicht::SortByColumn(int col) {
    ui::Grid& g = GridControl();
    // One direction flag serves all columns: after an ascending sort by column 2, a double-click
    // on caption 3 sorts descending. Values compare as text, so position "10" comes before "2".
    g.SortRows(col, sortDescending_ ? ui::Grid::Sort::StringNoCaseDescending : ui::Grid::Sort::StringNoCaseAscending);
    sortDescending_ = !sortDescending_;
    NumberRows();
}

void Projektuebersicht::OnGridWheel(int delta) {
    auto* table = qobject_cast<QTableWidget*>(GridControl().Widget());
    if (!table || delta == 0) return;
    // One row per notch; a wheel turned towards the user moves towards the end.
    QScrollBar* bar = table->verticalScrollBar();
    bar->setValue(bar->value() + (delta < 0 ? 1 : -1));
}
