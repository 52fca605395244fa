/*
 * Edits a channel number table from a pool of services, shown in two grids. The lists pool_ and
 * table_ hold the data; the grids only show it, so a handler changes a list, refills the grid and
 * then sets the selection again. Opening reads both lists from files, and OK writes them after
 * checking the numbers against the chosen mode. A timer that re-arms itself runs Highlight, which
 * marks the current row of each grid and scrolls to it after keys. The id texts in both lists
 * follow g_lcnHexDisplay and have to be converted whenever it flips.
 */
#include "network/LCN_Dlg.h"

#include "bus/ConfigTable.h"
#include "model/OutputChannels.h"
#include "model/Store.h"
#include "model/TypedIds.h"
#include "model/typerules/Network.h"
#include "network/LCN_ImportDlg.h"
#include "network/LCN_InputDlg.h"
#include "network/LcnRows.h"
#include "network/NitGrid.h"
#include "planning/TimerId.h"
#include "platform/ui/Controls.h"
#include "resources/LcnDialogResources.h"
#include "shell/controls/CMSFlexGrid.h"
#include "shell/controls/TexteingabeDlg.h"

#include <QColor>

namespace {

// These also index marked_, up_ and down_. The table has one column more than the pool, for the
// LCN in front.
constexpr int kPool = 0, kTable = 1;
constexpr int kPoolColumns = 5, kTableColumns = 6;
constexpr int kScrollBack = 21;   // rows shown above a row reached with the down keys

int RegisteredTemplate() {
    res::RegisterLcnTemplate();
    return IDD_LCN;
}

int Generation() { return g_busController.U8(BusControllerBlock::kControllerGeneration); }

QString IdUnit() { return g_lcnHexDisplay ? QStringLiteral("[hex]") : QStringLiteral("[dez]"); }

// Cells of a row as the grid shows them, from column `first` on.
void WriteRow(CMSFlexGrid& g, int row, int first, const LcnGridRow& r) {
    const QString cells[] = {r.name, r.type, r.serviceId, r.tsId, r.onId};
    for (int c = 0; c < 5; ++c) g.SetTextMatrix(row, first + c, cells[c]);
}

void SetBlockLook(CMSFlexGrid& g, int row0, int row1, int col0, int col1, int align, bool bold) {
    // An empty pool gives an end row before the start row and must leave here, before a selection
    // is set.
    if (row1 < row0) return;
    // Repeat spreads the cell settings over the whole selection; Single is put back so that later
    // ones reach one cell. The block also moves the current cell, so callers restore row and
    // column afterwards.
    g.SetFillStyle(ui::Grid::Fill::Repeat);
    g.SetRow(row0);
    g.SetCol(col0);
    g.SetRowSel(row1);
    g.SetColSel(col1);
    g.SetCellAlignment(align);
    if (bold) g.SetCellFontBold(true);
    g.SetFillStyle(ui::Grid::Fill::Single);
}

void SetHeaders(CMSFlexGrid& g, int first, bool withLcn) {
    struct Column {
        const char* title;
        int twips;
    };
    static const Column kColumns[] = {{"Programm", 2500}, {"Typ", 940}, {"Serv-ID", 940}, {"TS-ID", 940}, {"ON-ID", 940}};
    if (withLcn) {
        g.SetTextMatrix(0, 0, QStringLiteral("LCN"));
        g.SetColWidth(0, 500);
    }
    for (int c = 0; c < 5; ++c) {
        g.SetTextMatrix(0, first + c, QString::fromLatin1(kColumns[c].title));
        g.SetColWidth(first + c, kColumns[c].twips);
    }
    // The second header row has the number format under the three id columns only: columns 2 to 4
    // in the pool, 3 to 5 in the table.
    for (int c = 2; c < 5; ++c) g.SetTextMatrix(1, first + c, IdUnit());
}

}  // namespace

LCN_Dlg::LCN_Dlg(ui::Window* owner) : ui::Dialog(RegisteredTemplate(), owner) {
    using N = ui::Notify;
    On(IDC_LCN_TAKE_OVER, N::Clicked, &LCN_Dlg::TakeOverService);
    On(IDC_LCN_POOL, N::DblClick, &LCN_Dlg::TakeOverService);
    On(IDC_LCN_EDIT, N::Clicked, &LCN_Dlg::EditLcn);
    On(IDC_LCN_TABLE, N::DblClick, &LCN_Dlg::EditLcn);
    On(IDC_LCN_DELETE, N::Clicked, &LCN_Dlg::DeleteProjectRow);
    On(IDC_LCN_POS_UP, N::Clicked, [this] { MoveRow(-1); });
    On(IDC_LCN_POS_DOWN, N::Clicked, [this] { MoveRow(+1); });
    On(IDC_LCN_ADD_SERVICE, N::Clicked, &LCN_Dlg::AddService);
    On(IDC_LCN_EDIT_SERVICE, N::Clicked, &LCN_Dlg::EditService);
    On(IDC_LCN_DELETE_SERVICE, N::Clicked, &LCN_Dlg::DeleteSelectionRow);
    On(IDC_LCN_IMPORT, N::Clicked, &LCN_Dlg::OnImport);
    On(IDC_LCN_HEX, N::Clicked, &LCN_Dlg::OnToggleHex);
}

CMSFlexGrid& LCN_Dlg::PoolGrid() const { return Get<CMSFlexGrid>(IDC_LCN_POOL); }
CMSFlexGrid& LCN_Dlg::TableGrid() const { return Get<CMSFlexGrid>(IDC_LCN_TABLE); }

// Read from the radio buttons at every call, so a switched mode takes effect at once in EditLcn
// and OnOK.
int LCN_Dlg::Mode() const { return IsButtonChecked(IDC_LCN_IEC) == ui::BST_CHECKED ? kLcnIec62216 : kLcnNorDig; }

bool LCN_Dlg::OnInitDialog() {
    poolMissing_ = false;
    marked_[kPool] = marked_[kTable] = -1;
    for (int grid : {kPool, kTable}) {
        CMSFlexGrid& g = CMSFlexGrid::Attach(*this, grid == kPool ? IDC_LCN_POOL : IDC_LCN_TABLE);
        g.SetWheelRows(kGridHeaderRows);
        g.OnKeyUp([this, grid](int key) { OnGridKeyUp(grid, key); });
    }

    // The channel table must be built before the loop reads it; one channel with a card type from
    // the set is enough to show the import button.
    BuildOutputChannelTable();
    bool importable = false;
    for (int i = 0; i < OutputChannelCount(); ++i)
        importable = importable ||
                     cardtypes::network::kLcnImportOffered.Has(g_outputChannels[i].U8(OutputChannelEntry::kCardType));
    ShowItem(IDC_LCN_IMPORT, importable);

    ShowMoveArrows(*this, IDC_LCN_POS_UP, IDC_LCN_POS_DOWN);
    SetItemText(IDC_LCN_POOL_PATH, g_useImportedSatDb ? QStringLiteral("(..\\NK_Import\\Satelliten\\lcn_database.dat)")
                                                      : QStringLiteral("(..\\Satelliten\\lcn_database.dat)"));
    CheckButton(IDC_LCN_HEX, g_lcnHexDisplay ? ui::BST_CHECKED : ui::BST_UNCHECKED);

    // A pool that is there but could not be read has been reported already;
    // it is not the missing database the timer reports.
    const RewriteRead pool = ReadLcnDatabase(pool_, this);
    kept_.pool = pool == RewriteRead::Kept;
    if (pool == RewriteRead::Read) {
        SortPool(pool_);
        // The first tick comes after 100 ms, or 400 ms if the pool was not read; from then on
        // OnTimer re-arms itself with 10 ms.
        SetTimer(TiGridRefresh, 100);
    } else {
        poolMissing_ = pool == RewriteRead::Missing;
        SetTimer(TiGridRefresh, 400);
    }
    int mode = kLcnNorDig;
    kept_.table = ReadLcnFile(table_, mode, this) == RewriteRead::Kept;
    // The table and mode as read are kept apart from later edits, because OnOK hands
    // FirstRowBeyondMode the file's state along with the edited one.
    readTable_ = table_;
    readMode_ = mode;
    CheckRadioButton(IDC_LCN_NORDIG, IDC_LCN_IEC, mode == kLcnIec62216 ? IDC_LCN_IEC : IDC_LCN_NORDIG);
    FillPool();
    FillTable();
    return true;
}

// --- Grids ---------------------------------------------------------------------------------

void LCN_Dlg::FillPool() {
    CMSFlexGrid& g = PoolGrid();
    // The refill and the formatting below move the current cell, so the row is saved here and set
    // again at the end.
    const int row = g.Row();
    g.Clear();
    g.SetCols(kPoolColumns);
    g.SetRows(kGridHeaderRows + int(pool_.size()));
    g.SetFixedRows(kGridHeaderRows);
    g.SetFixedCols(0);
    for (size_t i = 0; i < pool_.size(); ++i) WriteRow(g, kGridHeaderRows + int(i), 0, pool_[i]);
    const int last = g.GetRows() - 1;
    SetBlockLook(g, 0, last, 1, kPoolColumns - 1, ui::Grid::AlignCenterCenter, true);
    SetBlockLook(g, kGridHeaderRows, last, 0, 0, ui::Grid::AlignLeftCenter, true);
    SetBlockLook(g, 0, kGridHeaderRows - 1, 0, 0, ui::Grid::AlignCenterCenter, true);
    UpdateHeaders();
    g.SetRow(row);
    g.SetCol(0);
    marked_[kPool] = -1;
}

void LCN_Dlg::FillTable() {
    CMSFlexGrid& g = TableGrid();
    const int row = g.Row();
    g.Clear();
    g.SetCols(kTableColumns);
    g.SetRows(kGridHeaderRows + int(table_.size()) + 1);   // and the empty row new services go into
    g.SetFixedRows(kGridHeaderRows);
    g.SetFixedCols(0);
    for (size_t i = 0; i < table_.size(); ++i) {
        const int r = kGridHeaderRows + int(i);
        g.SetTextMatrix(r, 0, table_[i].lcn);
        WriteRow(g, r, 1, table_[i]);
    }
    const int last = g.GetRows() - 1;
    SetBlockLook(g, 0, kGridHeaderRows - 1, 0, kTableColumns - 1, ui::Grid::AlignCenterCenter, true);
    SetBlockLook(g, kGridHeaderRows, last, 0, 0, ui::Grid::AlignRightCenter, false);
    SetBlockLook(g, kGridHeaderRows, last, 1, 1, ui::Grid::AlignLeftCenter, false);
    SetBlockLook(g, kGridHeaderRows, last, 2, kTableColumns - 1, ui::Grid::AlignCenterCenter, false);
    UpdateHeaders();
    g.SetRow(row);
    g.SetCol(1);
    marked_[kTable] = -1;
}

void LCN_Dlg::UpdateHeaders() {
    SetHeaders(PoolGrid(), 0, false);
    SetHeaders(TableGrid(), 1, true);
    SetItemText(IDC_LCN_TABLE_LABEL, QStringLiteral("Projektierte LCN-Tabelle: (%1 Programme)").arg(table_.size()));
}

int LCN_Dlg::SelectedPoolRow() const {
    const int r = PoolGrid().Row() - kGridHeaderRows;
    return r >= 0 && r < int(pool_.size()) ? r : -1;
}

// Returns -1 for the header rows and for the empty row at the end. TakeOverService then appends,
// EditLcn asks for a choice, and deleting or moving does nothing.
int LCN_Dlg::SelectedTableRow() const {
    const int r = TableGrid().Row() - kGridHeaderRows;
    return r >= 0 && r < int(table_.size()) ? r : -1;
}

void LCN_Dlg::Inform(const QString& text, const QString& caption) { ui::MessageBox(this, text, caption); }

// --- The table -----------------------------------------------------------------------------

void LCN_Dlg::TakeOverService() {
    const int chosen = SelectedPoolRow();
    if (chosen < 0) {
        Inform(QStringLiteral("Bitte wählen Sie ein Programm aus!"), QStringLiteral("Information!"));
        return;
    }
    if (const QString refusal = TakeOverRefusal(Generation(), int(table_.size())); !refusal.isEmpty()) {
        Inform(refusal, QStringLiteral("Information!"));
        return;
    }
    const LcnGridRow service = pool_[size_t(chosen)];
    // Each row that already has the service asks its own question, and a single No leaves the
    // table as it was.
    for (int row : RowsWithService(table_, service)) {
        const QString text = QStringLiteral("Diesem Service wurde bereits der Programmplatz %1 zugeordnet!\n\n"
                                            "Service in die LCN-Tabelle übernehmen?")
                                 .arg(table_[size_t(row)].lcn);
        if (ui::MessageBox(this, text, QStringLiteral("LCN-Hinweis - %1").arg(service.name), ui::MB_YESNO) != ui::IDYES)
            return;
    }
    const int selected = SelectedTableRow();
    // The :: reaches the free function, as the plain name would find this method. With no row
    // selected the position is the table size, which is the end.
    const int at = ::TakeOverService(table_, selected < 0 ? int(table_.size()) : selected, service);
    FillTable();
    // The selection goes one row past the returned position; if that was the last service, it
    // lands on the empty row and the next take-over appends again.
    TableGrid().SetRow(kGridHeaderRows + at + 1);
}

void LCN_Dlg::EditLcn() {
    const int row = SelectedTableRow();
    if (row < 0) {
        Inform(QStringLiteral("Bitte wählen Sie ein Programm aus!"), QStringLiteral("Information!"));
        return;
    }
    QString typed = table_[size_t(row)].lcn;
    // Starting as refused makes the loop run at least once; it ends by Cancel, with the table
    // untouched, or with a value that *n can read.
    Typed<uint16_t> n = Typed<uint16_t>::Refused(QString());
    // A number out of range is refused and asked for again with the text
    // typed; the table changes only with a number it takes.
    while (!n) {
        TexteingabeDlg prompt(this);
        prompt.prompt = QStringLiteral("Neuer LCN:");
        prompt.input = typed;
        prompt.SetInputRule(ui::IR_DIGITS, 5);
        if (prompt.DoModal() != ui::IDOK) return;
        typed = prompt.input;
        n = ReadTypedLcn(typed, HighestLcn(Mode()));
        if (!n) RefuseTypedLcn(this, 0, n);
    }
    EditLcnRun(table_, row, *n);
    FillTable();
    TableGrid().SetRow(kGridHeaderRows + row);
}

void LCN_Dlg::DeleteProjectRow() {
    const int row = SelectedTableRow();
    if (row < 0) return;
    DeleteTableRow(table_, row);
    FillTable();
    // The grid row stays, so the selection falls on the service that moved up, or on the empty row
    // after the last one was deleted.
    TableGrid().SetRow(kGridHeaderRows + row);
}

void LCN_Dlg::MoveRow(int direction) {
    const int row = SelectedTableRow();
    if (row < 0 || !MoveTableRow(table_, row, direction)) return;
    FillTable();
    CMSFlexGrid& g = TableGrid();
    const int target = kGridHeaderRows + row + direction;
    g.SetRow(target);
    g.SetCol(1);
    if (!g.GetRowIsVisible(target)) g.SetTopRow(std::max(kGridHeaderRows, g.GetTopRow() + direction));
    Highlight();
}

// --- The pool ------------------------------------------------------------------------------

void LCN_Dlg::SelectPoolRowNamed(const QString& name, bool alwaysScroll) {
    // Takes the first row with the name, so of several equal names a later one is not found;
    // without a match the selection stays.
    for (size_t i = 0; i < pool_.size(); ++i) {
        if (pool_[i].name != name) continue;
        CMSFlexGrid& g = PoolGrid();
        const int row = kGridHeaderRows + int(i);
        g.SetRow(row);
        // From grid row 8 on, five rows are left in view above: row 12 puts row 7 on top, while
        // row 6 goes on top itself.
        if (alwaysScroll || !g.GetRowIsVisible(row)) g.SetTopRow(row >= 8 ? row - 5 : row);
        return;
    }
}

void LCN_Dlg::AddService() {
    LCN_InputDlg input(this);
    input.caption = QStringLiteral("LCN-Auswahl: Programm einfügen");
    if (input.DoModal() != ui::IDOK) return;
    LcnGridRow row;
    row.name = input.name;
    row.type = LcnTypeOfIndex(input.typeIndex);
    QString* ids[] = {&row.serviceId, &row.tsId, &row.onId};
    const QString typed[] = {input.serviceId, input.tsId, input.onId};
    // In hex mode the typed text is read and written again with four digits, so 1f becomes 001F; a
    // text that gives no number becomes 0000. Decimal text is kept as typed.
    for (int k = 0; k < 3; ++k)
        *ids[k] = g_lcnHexDisplay ? QString::asprintf("%.4X", unsigned(ReadTypedId(typed[k], true).value.value_or(0)))
                                  : typed[k];
    pool_.push_back(row);
    SortPool(pool_);
    FillPool();
    SelectPoolRowNamed(row.name, true);
}

void LCN_Dlg::EditService() {
    const int chosen = SelectedPoolRow();
    if (chosen < 0) {
        Inform(QStringLiteral("Bitte wählen Sie ein Programm aus!"), QStringLiteral("Information!"));
        return;
    }
    LcnGridRow& row = pool_[size_t(chosen)];
    LCN_InputDlg input(this);
    input.caption = QStringLiteral("LCN-Auswahl: Programm bearbeiten");
    input.typeIndex = LcnIndexOfType(row.type);
    input.name = row.name;
    input.serviceId = row.serviceId;
    input.tsId = row.tsId;
    input.onId = row.onId;
    if (input.DoModal() != ui::IDOK) return;
    row.name = input.name;
    row.type = LcnTypeOfIndex(input.typeIndex);
    row.serviceId = input.serviceId;
    row.tsId = input.tsId;
    row.onId = input.onId;
    // Sorting moves the rows, and the reference could then name another service, so the name is
    // copied before.
    const QString name = row.name;
    SortPool(pool_);
    FillPool();
    SelectPoolRowNamed(name, false);
}

void LCN_Dlg::DeleteSelectionRow() {
    const int chosen = SelectedPoolRow();
    if (chosen < 0) return;
    pool_.erase(pool_.begin() + chosen);
    FillPool();
    // Keeps the index, or steps back to the new last row: deleting index 4 of five selects 3. With
    // an emptied pool it lands on a header row, which counts as no selection.
    PoolGrid().SetRow(kGridHeaderRows + std::min(chosen, int(pool_.size()) - 1));
}

void LCN_Dlg::OnImport() {
    // The import dialog gets pool_ itself, not a copy, and a callback that refills the grid behind
    // it while it is open.
    LCN_ImportDlg import(this);
    import.pool = &pool_;
    import.poolChanged = [this] { FillPool(); };
    import.DoModal();
    FillPool();
}

void LCN_Dlg::OnToggleHex() {
    // All three lists are converted with the old format before the flag flips, readTable_ too, so
    // that its texts stay in the same format as table_. The grids are refilled last because their
    // headers read the new flag.
    const bool fromHex = g_lcnHexDisplay != 0;
    ToggleIdFormat(pool_, fromHex);
    ToggleIdFormat(table_, fromHex);
    ToggleIdFormat(readTable_, fromHex);
    g_lcnHexDisplay = fromHex ? 0 : 1;
    CheckButton(IDC_LCN_HEX, g_lcnHexDisplay ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    FillPool();
    FillTable();
}

// --- Keys, timer, closing ------------------------------------------------------------------

void LCN_Dlg::OnGridKeyUp(int grid, int key) {
    // Only notes the direction; the next Highlight uses it to choose how to scroll and then clears
    // it.
    if (key == Qt::Key_Up || key == Qt::Key_PageUp) up_[grid] = true;
    if (key == Qt::Key_Down || key == Qt::Key_PageDown) down_[grid] = true;
}

void LCN_Dlg::Highlight() {
    for (int grid : {kPool, kTable}) {
        CMSFlexGrid& g = grid == kPool ? PoolGrid() : TableGrid();
        const int row = g.Row();
        const int dataRows = grid == kPool ? int(pool_.size()) : int(table_.size());
        // A header row or the empty last row is left unmarked, and the noted keys wait for a data
        // row.
        if (row < kGridHeaderRows || row >= kGridHeaderRows + dataRows) continue;
        marked_[grid] = grid == kPool ? MarkSelectedRow(g, marked_[grid], 0, kPoolColumns - 1)
                                      : MarkSelectedRow(g, marked_[grid], 1, kTableColumns - 1);
        // Scrolls only if the row is out of sight. Moving down to row 40 puts row 19 on top;
        // moving up makes the row itself the top one, and up wins if both were noted.
        if (!g.GetRowIsVisible(row)) {
            if (down_[grid] && row > kScrollBack) g.SetTopRow(row - kScrollBack);
            if (up_[grid]) g.SetTopRow(row);
        }
        up_[grid] = down_[grid] = false;
    }
}

void LCN_Dlg::OnTimer(int timerId) {
    if (timerId != TiGridRefresh) return;
    // The timer stops first, so that no tick of it arrives while the message box is open; the flag
    // is cleared before the box, so the text shows once.
    KillTimer(TiGridRefresh);
    if (poolMissing_) {
        poolMissing_ = false;
        Inform(QStringLiteral("Keine LCN-Datenbank für die LCN-Auswahl gefunden!\n\nBitte geben Sie Programme manuell ein "
                              "oder kopieren eine gültige\nLCN-Datenbank (lcn_database.dat) in das Unterverzeichnis "
                              "'Satelliten'!"),
               QStringLiteral("Information"));
    }
    Highlight();
    SetTimer(TiGridRefresh, 10);
}

void LCN_Dlg::OnOK() {
    // A number the chosen mode cannot carry would reach no receiver as
    // typed: the row is shown and nothing is written.
    if (const int row = FirstRowBeyondMode(table_, Mode(), readTable_, readMode_); row >= 0) {
        CMSFlexGrid& g = TableGrid();
        g.SetRow(kGridHeaderRows + row);
        g.SetCol(1);
        if (!g.GetRowIsVisible(kGridHeaderRows + row)) g.SetTopRow(kGridHeaderRows + row);
        Highlight();
        RefuseTyped(this, IDC_LCN_TABLE,
                    QStringLiteral("Der LCN %1 des Programms \"%2\" ist im gewählten Modus ungültig!")
                        .arg(table_[size_t(row)].lcn.trimmed(), table_[size_t(row)].name),
                    LcnRange(HighestLcn(Mode())), QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    // A project table that could not be written keeps the editor open, so the table is not lost.
    if (!WriteLcnFiles(this, table_, Mode(), pool_, kept_)) return;
    EndDialog(ui::IDOK);
}
