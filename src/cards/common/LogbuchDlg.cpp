/*
 * Shows, saves, prints and clears the event log of one card. OnRead fills m_entries, and the list,
 * the saved file and the printout all draw on that buffer, so there is nothing to show before a
 * read. The buffer keeps read order; FillList and PrintLogbook each turn it round with the same
 * index formula, so number 1 on screen and on paper is the same entry. The card is looked up
 * through g_currentUnit and g_currentSlot at each use and is not stored in the dialog.
 */
#include "cards/common/LogbuchDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include "model/SectionFile.h"
#include "model/Store.h"
#include "platform/sys/LocalTime.h"
#include "platform/sys/Numbers.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/PagePainter.h"
#include "shell/PrintDialog.h"
#include "shell/PrinterPagePainter.h"
#include "shell/ReportSupport.h"

namespace {

const QString kLogbookTitle = QStringLiteral("Logbuch!");
const QString kInformation = QStringLiteral("Information");

// Registers the layout and returns its id, so the constructor can call it as the base class
// argument and the template exists before ui::Dialog is built.
int LogbookTemplate() {
    ui::RegisterTemplateOnce(IDD_LOGBUCH, [] {
        ui::DialogTemplate t;
        t.resourceId = IDD_LOGBUCH;
        t.caption = QStringLiteral("Logbuch");
        t.cx = 362;
        t.cy = 214;
        t.controls = {
            {IDC_LOGBOOK_LIST, ui::Kind::ListView, QString(), 7, 7, 270, 180, ui::S_BORDER | ui::S_SINGLESEL, 0},
            {IDC_LOGBOOK_READ, ui::Kind::Button, QStringLiteral("Logbuch &lesen"), 285, 7, 70, 14, 0, 0},
            {IDC_LOGBOOK_CLEAR, ui::Kind::Button, QStringLiteral("Logbuch lös&chen"), 285, 25, 70, 14, 0, 0},
            {IDC_LOGBOOK_PRINT, ui::Kind::Button, QStringLiteral("&Drucken"), 285, 43, 70, 14, 0, 0},
            {IDC_LOGBOOK_SAVE, ui::Kind::Button, QStringLiteral("S&ichern"), 285, 61, 70, 14, 0, 0},
            {ui::IDOK, ui::Kind::Button, QStringLiteral("&Schließen"), 285, 173, 70, 14, ui::S_DEFAULT, 0},
            {IDC_LOGBOOK_PROGRESS, ui::Kind::Label, QString(), 7, 195, 270, 10, 0, 0},
        };
        return t;
    });
    return IDD_LOGBUCH;
}

// Columns of the printed page in 0.1 mm: left and right edge, text anchor.
struct PrintColumn {
    // Neighbouring columns share an edge: 480 ends the number column and starts the date column.
    // Move both together, or the printed cells gap or overlap. The fixed text positions 475 and
    // 885 in PrintLogbook depend on these edges as well.
    int left, right;
    const char* heading;
};
constexpr PrintColumn kNumberColumn{380, 480, "Nr."};
constexpr PrintColumn kDateColumn{480, 680, "Datum"};
constexpr PrintColumn kTimeColumn{680, 880, "Uhrzeit"};
constexpr PrintColumn kEventColumn{880, 1680, "Ereignis"};
constexpr PrintColumn kColumns[] = {kNumberColumn, kDateColumn, kTimeColumn, kEventColumn};

// Midpoint in the same units, for example (480 + 680) / 2 = 580 for the date column.
int Centre(const PrintColumn& c) { return (c.left + c.right) / 2; }

// Unit and slot count from 0 in the code and from 1 on paper: unit 0, slot 2 reads "1.
// Grundeinheit / 3. Einsteckkarte".
void PrintPageHead(PagePainter& p, int unit, int slot) {
    const CardRecord& card = Card(unit, slot);
    PrintReportTitle(p, QStringLiteral("Logbuch"),
                     QStringLiteral("%1. Grundeinheit / %2. Einsteckkarte").arg(unit + 1).arg(slot + 1), PrintFont::Heading);
    if (LogbookFamilyOf(card.U8(CardRecord::kCardType)) != LogbookFamily::Router)
        p.Text(1000, -275, TextAlign::Centre,
               card.Text(CardRecord::kName) + QStringLiteral(" / Ausgangskanal: ") + card.Text(CardRecord::kOutputChannel));
    p.SetFont(PrintFont::Heading);
    for (const PrintColumn& c : kColumns) PrintHeaderCell(p, c.left, c.right, Centre(c), QString::fromLatin1(c.heading));
}

// Vertical positions are negative and run down the page, so -2800 lies below -2700. The place line
// is dropped when the project names none, which avoids a bare "Kopfstelle: ".
void PrintPageFooter(PagePainter& p, int page, int pages, const QDate& today) {
    p.SetFont(PrintFont::Body);
    p.Text(1000, -2700, TextAlign::Centre, QStringLiteral("Seite %1 von %2").arg(page).arg(pages));
    p.Text(1880, -2700, TextAlign::Right, ReportDateText(today));
    const QString place = g_project.Text(ProjectBlock::kSitePlace);
    if (!place.isEmpty()) p.Text(150, -2800, TextAlign::Left, QStringLiteral("Kopfstelle: ") + place);
}

}  // namespace

// Rounds up: 45 entries give 89 / 45 = 1 page, 46 give 90 / 45 = 2, and 0 give 44 / 45 = 0.
int LogbookPageCount(int entries) { return (entries + kLogbookRowsPerPage - 1) / kLogbookRowsPerPage; }

// An empty log has zero pages and returns true without starting one. When a page cannot start, the
// function stops at once and the remaining pages are not attempted.
bool PrintLogbook(PagePainter& p, int unit, int slot, const std::vector<LogbookEntry>& entries, const QDate& today) {
    const int type = Card(unit, slot).U8(CardRecord::kCardType);
    const int count = int(entries.size());
    const int pages = LogbookPageCount(count);
    for (int page = 0; page < pages; ++page) {
        if (!p.StartPage()) return false;
        PrintPageHead(p, unit, slot);
        // PrintPageHead sets the heading font, so the body font has to be chosen again on each
        // page.
        p.SetFont(PrintFont::Body);
        for (int row = 0; row < kLogbookRowsPerPage; ++row) {
            const int i = page * kLogbookRowsPerPage + row;   // position in list order
            if (i >= count) break;
            // Reads the buffer from its end: with 100 entries, the first row of the second page
            // has i = 45 and takes entries[54].
            const LogbookEntry& e = entries[size_t(count - 1 - i)];
            const int top = ReportRowTop(row);
            for (const PrintColumn& c : kColumns) PrintRowCell(p, c.left, c.right, top);
            // Texts keep 5 units from the cell edge: the number ends at 475 before the edge at
            // 480, and the event starts at 885 after the edge at 880.
            p.Text(475, top - 8, TextAlign::Right, QStringLiteral("%1.").arg(i + 1));
            p.Text(Centre(kDateColumn), top - 8, TextAlign::Centre, LogbookDateText(e.day));
            p.Text(Centre(kTimeColumn), top - 8, TextAlign::Centre, LogbookTimeText(e.time));
            p.Text(885, top - 8, TextAlign::Left, LogbookEventText(type, e));
        }
        PrintPageFooter(p, page + 1, pages, today);
        p.EndPage();
    }
    return true;
}

LogbuchDlg::LogbuchDlg(ui::Window* parent) : ui::Dialog(LogbookTemplate(), parent) {
    On(IDC_LOGBOOK_READ, ui::Notify::Clicked, &LogbuchDlg::OnRead);
    On(IDC_LOGBOOK_CLEAR, ui::Notify::Clicked, &LogbuchDlg::OnClear);
    On(IDC_LOGBOOK_PRINT, ui::Notify::Clicked, &LogbuchDlg::OnPrint);
    On(IDC_LOGBOOK_SAVE, ui::Notify::Clicked, &LogbuchDlg::OnSave);
}

bool LogbuchDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Each opening forgets the last file, so the first save offers the program directory again.
    m_savePath.clear();
    ui::ListView& list = ListViewItem(IDC_LOGBOOK_LIST);
    list.InsertColumn(0, QStringLiteral("Nr."), 46, ui::ColumnAlign::Centre);
    list.InsertColumn(1, QStringLiteral("Datum"), 66, ui::ColumnAlign::Centre);
    list.InsertColumn(2, QStringLiteral("Uhrzeit"), 66, ui::ColumnAlign::Centre);
    list.InsertColumn(3, QStringLiteral("Ereignis"), 230, ui::ColumnAlign::Left);
    return true;
}

int LogbuchDlg::CardType() const { return Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType); }

// Runs the whole read inside the click handler. A failed or busy read returns before the list is
// touched, so the rows of the previous read stay on screen.
void LogbuchDlg::OnRead() {
    const auto progress = [this](const QString& text) {
        SetItemText(IDC_LOGBOOK_PROGRESS, text);
        Item(IDC_LOGBOOK_PROGRESS)->Redraw();   // the read does not return to the event loop
    };
    progress(QStringLiteral("Logbuch wird gelesen.."));
    const LogbookRead result = ReadCardLogbook(this, g_currentUnit, g_currentSlot, m_entries, [&](int count) {
        progress(QStringLiteral("%1 Logbucheinträge wurden gelesen! (max. 1000 Einträge)").arg(count));
    });
    if (result == LogbookRead::Failed) return;   // the bus has reported it
    if (result == LogbookRead::Busy) {
        ui::MessageBox(this, QStringLiteral("Auslesefehler!"), kLogbookTitle, ui::MB_OK | ui::MB_ICONWARNING);
        progress(QString());
        return;
    }
    ui::ListView& list = ListViewItem(IDC_LOGBOOK_LIST);
    // An empty log is a successful read with its own message. The list is emptied here because
    // FillList is not reached.
    if (m_entries.empty()) {
        // Rows of an earlier read would contradict the message.
        list.DeleteAllItems();
        ui::MessageBox(this, QStringLiteral("Keine Einträge vorhanden!"), kLogbookTitle,
                       ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    FillList();
    list.Scroll(int(m_entries.size()) * 100);
    progress(QString());
}

// Rebuilds the list from the buffer, row i showing entry count - 1 - i: with three entries, row 0
// is numbered "0001" and shows entries[2]. The card type is fetched because LogbookEventText needs
// it to word an event.
void LogbuchDlg::FillList() {
    ui::ListView& list = ListViewItem(IDC_LOGBOOK_LIST);
    list.DeleteAllItems();
    const int type = CardType();
    const int count = int(m_entries.size());
    for (int i = 0; i < count; ++i) {
        const LogbookEntry& e = m_entries[size_t(count - 1 - i)];
        // InsertItem creates the row, so it has to come before the texts of columns 1 to 3 are
        // set.
        list.InsertItem(i, sys::QFormatC("%04d", i + 1));
        list.SetItemText(i, 1, LogbookDateText(e.day));
        list.SetItemText(i, 2, LogbookTimeText(e.time));
        list.SetItemText(i, 3, LogbookEventText(type, e));
    }
}

// Any answer but Yes leaves card and list alone. The list is emptied only when ClearCardLogbook
// reports success, so after a failure the rows are still there.
void LogbuchDlg::OnClear() {
    if (ui::MessageBox(this, QStringLiteral("Das Logbuch der Karte wirklich löschen?"), kInformation,
                       ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    // The entries stay in the buffer: save and print still use them.
    if (ClearCardLogbook(this, g_currentUnit, g_currentSlot)) ListViewItem(IDC_LOGBOOK_LIST).DeleteAllItems();
}

// The path lasts as long as the dialog: the first save starts from the pattern *.log in the
// program directory, later ones from the file chosen last.
void LogbuchDlg::OnSave() {
    if (m_savePath.isEmpty()) m_savePath = QDir(sys::ProgramDir()).filePath(QStringLiteral("*.log"));
    ui::FileDialogRequest req;
    req.save = true;
    req.defaultExt = QStringLiteral("log");
    req.filter = QStringLiteral("Logbuch (*.log)|*.log||");
    req.initialDir = QFileInfo(m_savePath).absolutePath();
    req.fileName = m_savePath;
    if (!ui::desktop().FileDialog(this, req)) return;
    // Taken over before the write, so after a failed write the next save offers the same file
    // again.
    m_savePath = req.fileName;
    // Written whole or not at all: a failed write leaves the file as it was.
    SaveSettingsFile(m_savePath, LogbookFile(CardType(), m_entries),
                     QStringLiteral("Datei kann nicht geschrieben werden!\n\nMöglicherweise ist die Datei schreibgeschützt!"),
                     this);
}

// An empty buffer ends here with a message, since PrintLogbook would produce no page for it.
void LogbuchDlg::OnPrint() {
    if (m_entries.empty()) {
        ShowEmptyReport(this, QStringLiteral("Keine Einträge im Logbuch!"));
        return;
    }
    // Taken once before printing, so each page carries the same date even if midnight passes
    // meanwhile.
    const QDate today = sys::LocalNow().date();
    // The callback captures today by reference, so it must run before OnPrint returns. If
    // newDocument is set, it supplies the painter in place of PrinterPagePainter. The painter is
    // destroyed when the callback ends, after the last page.
    PrintReport(this, [&](QPrinter& printer) {
        std::unique_ptr<PagePainter> document =
            newDocument ? newDocument(printer, this) : std::make_unique<PrinterPagePainter>(printer, this);
        return PrintLogbook(*document, g_currentUnit, g_currentSlot, m_entries, today);
    });
}

// The dialog lives on the stack, so its buffer and save path are gone once DoModal returns and the
// next opening starts empty.
int OpenLogbook(ui::Window* owner) {
    LogbuchDlg dlg(owner);
    return dlg.DoModal();
}
