// The logbook dialog against the simulated head end: read and list, the
// messages of an empty or busy card, clear, the *.log file, and the printout
// with its pages and copies.
#include "cards/common/LogbuchDlg.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "CardsTestSupport.h"
#include "TestEditors.h"
#include "harness/FileSizeLimit.h"
#include "harness/PdfPages.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "platform/sys/LocalTime.h"
#include "platform/ui/Controls.h"
#include "shell/PrintDialog.h"
#include "shell/RecordingPainter.h"
#include "sim/StreamCard.h"

namespace {

constexpr uint32_t k2000 = 946684800;   // 01.01.2000 00:00 as seconds since 1970
// The editor classes the planning window opens for the test card.
const char* const kEditorClasses[] = {"Karte_A_Dlg", "Karte_D_Dlg"};
// Raised when a read finds nothing: both when the first entry ends the logbook and when the card's
// logbook has just been cleared.
const QString kNoEntries = QStringLiteral("Keine Einträge vorhanden!");
const QString kWriteFailure =
    QStringLiteral("Datei kann nicht geschrieben werden!\n\nMöglicherweise ist die Datei schreibgeschützt!");

// Builds one 8-byte entry: the time in four bytes, high byte first, then the event code, one data
// byte and two zeros. TimedEntry(k2000, 3) gives 38 6D 43 80 03 00 00 00. It suits the cards whose
// tests expect plain seconds; the tests of types 64 and 118 write their day and time words out by
// hand.
sim::Bytes TimedEntry(uint32_t t, int code, int d1 = 0) {
    return {uint8_t(t >> 24), uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t), uint8_t(code), uint8_t(d1), 0, 0};
}

// The texts of one list row in column order: number, date, time, event. Row 0 is the newest entry,
// since the list runs backwards through what the card sent.
QStringList Row(LogbuchDlg& d, int row) {
    const ui::ListView& list = d.ListViewItem(IDC_LOGBOOK_LIST);
    QStringList cells;
    for (int col = 0; col < 4; ++col) cells << list.GetItemText(row, col);
    return cells;
}

int Rows(LogbuchDlg& d) { return d.ListViewItem(IDC_LOGBOOK_LIST).GetItemCount(); }

void Click(LogbuchDlg& d, int id) { d.ButtonItem(id).Click(); }

// Sets up a head end with one stream card as the current card. A test calls Insert to plan and
// plug the card, fills the returned state's logbook, then calls Run to work inside the modal
// dialog. Insert has to come first, because the dialog takes its card from the current unit and
// slot.
class LogbookDialogTest : public planningtest::HeadEndTest {
protected:
    // The print dialog and the clock are process-wide, so they are replaced here for the length of
    // one test. The fixed day is what the printout's "Ausdruck vom 09.03.2026" is checked against.
    LogbookDialogTest() {
        Open();
        g_printDialog = &printDialog;
        sys::SetLocalTimeSource([] { return QDateTime(QDate(2026, 3, 9), QTime(10, 0)); });
    }
    // Runs before the members are destroyed, so the global pointer is cleared while printDialog
    // still exists and no later test finds it dangling.
    ~LogbookDialogTest() override {
        g_printDialog = nullptr;
        sys::SetLocalTimeSource(nullptr);
    }

    // The current card: planned and installed at the slot.
    sim::StreamCard::CardState& Insert(int slot, int type) {
        // Name and channel are set because the printed page heads its list with them: "Paket 1 /
        // Ausgangskanal: S21".
        CardRecord& c = Plan(0, slot, type);
        c.SetAnsi(CardRecord::kName, "Paket 1");
        c.SetAnsi(CardRecord::kOutputChannel, "S21");
        card = &unit.InsertCard(slot, uint8_t(type));
        // A fresh state drops the entries of an earlier Insert, so a test may fill the same slot
        // several times in a loop without the logbooks adding up.
        stream->State(*card) = sim::StreamCard::CardState();
        // Unit and slot count from 0 here, while the printout counts from 1: slot 2 is printed as
        // "3. Einsteckkarte".
        g_currentUnit = 0;
        g_currentSlot = slot;
        return stream->State(*card);
    }
    // Opens the dialog on the current card; fn runs inside it.
    void Run(std::function<void(LogbuchDlg&)> fn) {
        // The handler must be in place before OpenLogbook, which runs the dialog modally and
        // returns only when it has ended. The handler therefore closes the dialog itself unless fn
        // has already done so.
        desktop.OnModal<LogbuchDlg>(IDD_LOGBUCH, [fn](LogbuchDlg& d) {
            fn(d);
            if (d.IsModalRunning()) d.EndDialog(ui::IDOK);
        });
        OpenLogbook(nullptr);
        // A message box or file dialog that a test announced but the dialog never raised is caught
        // here, so the tests need no check of their own.
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }

    std::shared_ptr<sim::StreamCard> stream = sim::StreamCard::Install(headEnd, {64, 149, 156, 248, 118});
    // Null until Insert has run; afterwards the card plugged last, for looking at the function
    // calls it received.
    sim::SimCard* card = nullptr;
    // Constructed before the constructor body hands its address to g_printDialog.
    PrintDialog printDialog{nullptr};
};

TEST_F(LogbookDialogTest, OpensFromTheEditorsLogbookButtonAndListsTheLastEntryFirst) {
    // Both class names get the same small test editor, which has nothing but the logbook button to
    // contribute here.
    for (const char* name : kEditorClasses)
        planning::RegisterCardEditor(name, [] { return std::make_unique<cardstest::SingleTestEditor>(); });
    auto& state = Insert(2, 64);
    // In the order the card sends them, oldest first, so the list shows them reversed: the entry
    // with code 0x18 becomes row 0, "Logbook cleared", and the one with code 0x81 becomes row 2.
    state.logbook = {{0xC9, 0x58, 0x68, 0x05, 0x81, 0, 0, 0}, {0xCF, 0x0D, 0x00, 0x00, 0xC3, 0, 0, 0},
                     {0xCF, 0x0E, 0xBF, 0x7D, 0x18, 0, 0, 0}};
    // Two handlers are queued because the dialogs nest: the click inside the editor opens the
    // logbook, whose handler runs to its end before the editor is closed.
    desktop.OnModal<cardstest::SingleTestEditor>(cardstest::SingleTestEditor::kResource,
                                                 [](cardstest::SingleTestEditor& e) {
                                                     e.ButtonItem(IDC_CARD_LOGBOOK).Click();
                                                     e.EndDialog(ui::IDCANCEL);
                                                 });
    desktop.OnModal<LogbuchDlg>(IDD_LOGBUCH, [](LogbuchDlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Logbuch");
        const auto* table = qobject_cast<QTableWidget*>(d.ListViewItem(IDC_LOGBOOK_LIST).Widget());
        ASSERT_NE(table, nullptr);
        QStringList headings;
        for (int c = 0; c < table->columnCount(); ++c) headings << table->horizontalHeaderItem(c)->text();
        EXPECT_EQ(headings, QStringList({"Nr.", "Datum", "Uhrzeit", "Ereignis"}));
        // Opening the dialog reads nothing; the list fills only after the read button.
        EXPECT_EQ(Rows(d), 0);
        Click(d, IDC_LOGBOOK_READ);
        ASSERT_EQ(Rows(d), 3);
        EXPECT_EQ(Row(d, 0), QStringList({"0001", "02.01.2004", "23:59:58", "Logbook cleared"}));
        EXPECT_EQ(Row(d, 1), QStringList({"0002", "no RTC", "00:00:00", "Nutzkanal ==>Tuner is locked"}));
        EXPECT_EQ(Row(d, 2), QStringList({"0003", "01.01.2000", "13:00:10", "Barker ==>Tuner is unlocked"}));
        EXPECT_EQ(table->item(0, 0)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(table->item(0, 3)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        // The progress text is gone once a read has completed. Compare the read that breaks off
        // midway, where it stays.
        EXPECT_EQ(d.GetItemText(IDC_LOGBOOK_PROGRESS), QString());
        d.EndDialog(ui::IDOK);
    });
    // Slots count from 1 in this call, so 3 opens the card inserted at slot 2.
    dlg.OpenCardEditor(3);
    Deliver();
    EXPECT_EQ(card->functionCalls.front(), (sim::Bytes{3, 0x70, 0x00, 0x00}));
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    // The registry outlives the test, so the test editor is taken out again.
    for (const char* name : kEditorClasses) planning::RegisterCardEditor(name, nullptr);
}

TEST_F(LogbookDialogTest, CardWhoseFirstEntryEndsTheLogbookHasNoEntries) {
    auto& state = Insert(0, 149);
    // Code 3 is an ordinary event, so this read lists one row. The same entry with code 0 marks
    // the end of the logbook, and whatever stood in the list and in Entries() must then disappear.
    state.logbook = {TimedEntry(k2000, 3)};
    Run([&](LogbuchDlg& d) {
        Click(d, IDC_LOGBOOK_READ);
        EXPECT_EQ(Rows(d), 1);
        // The card's first entry now ends its logbook: the rows of the read before go.
        state.logbook = {TimedEntry(k2000, 0)};
        desktop.ExpectMessageBox(kNoEntries, QStringLiteral("Logbuch!"), ui::MB_OK | ui::MB_ICONINFORMATION);
        Click(d, IDC_LOGBOOK_READ);
        EXPECT_EQ(Rows(d), 0);
        EXPECT_TRUE(d.Entries().empty());
    });
}

TEST_F(LogbookDialogTest, FourInputCardListsItsFirstThousandEntries) {
    auto& state = Insert(1, 149);
    // Three entries more than the list takes, with data that identifies each one. Entry 999
    // carries 1998 seconds, 00:33:18, and 99 degrees, and must be the top row; entries 1000 to
    // 1002 must not appear.
    for (uint32_t i = 0; i < 1003; ++i) state.logbook.push_back(TimedEntry(k2000 + 2 * i, 25, int(i % 100)));
    Run([&](LogbuchDlg& d) {
        Click(d, IDC_LOGBOOK_READ);
        ASSERT_EQ(Rows(d), 1000);
        // Eight entries come with each call, so 125 calls give exactly 1000 and the read stops
        // without asking for the rest.
        EXPECT_EQ(card->functionCalls.size(), 125u);
        EXPECT_EQ(Row(d, 0), QStringList({"0001", "01.01.2000", "00:33:18", "Temperature: 99\u00B0C"}));
        EXPECT_EQ(Row(d, 999), QStringList({"1000", "01.01.2000", "00:00:00", "Temperature: 0\u00B0C"}));
        // Scrolled to the oldest entry at the bottom.
        const auto* table = qobject_cast<QTableWidget*>(d.ListViewItem(IDC_LOGBOOK_LIST).Widget());
        EXPECT_GT(table->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
    });
}

// Every cell reads whole in the list's font: a full date, a time, a number of
// four digits and the longest events, none of them ending in "...".
TEST_F(LogbookDialogTest, EveryColumnShowsItsTextsWhole) {
    auto& state = Insert(1, 149);
    const uint32_t late = k2000 + 9847u * 86400u + 86399u;   // 17.12.2026 23:59:59
    // Eleven codes with 91 entries each make 1001, just enough to fill the list to its limit and
    // so bring the four-digit number 1000 into the first column.
    for (int code : {1, 6, 7, 9, 25, 42, 43, 48, 65, 99, 0x5A})
        for (int i = 0; i < 91; ++i) state.logbook.push_back(TimedEntry(late, code, 0xFF));
    Run([&](LogbuchDlg& d) {
        Click(d, IDC_LOGBOOK_READ);
        ASSERT_EQ(Rows(d), 1000);
        const auto* table = qobject_cast<QTableWidget*>(d.ListViewItem(IDC_LOGBOOK_LIST).Widget());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(Row(d, 999)[0], "1000");
        EXPECT_EQ(Row(d, 0)[1], "17.12.2026");
        const QFontMetricsF fm(table->font());
        // The item view keeps the focus frame margin plus one pixel free on both sides of a text,
        // so a column must be wider than the bare text by this much to avoid the dots.
        const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        std::set<QString> checked;
        for (int row = 0; row < Rows(d); ++row)
            for (int col = 0; col < 4; ++col) {
                const QString text = Row(d, row)[col];
                // Texts repeat over a thousand rows, so each is measured once per column. The
                // column number is part of the key because the columns differ in width.
                if (!checked.insert(QString::number(col) + text).second) continue;
                EXPECT_LE(std::ceil(fm.horizontalAdvance(text)) + margin, table->columnWidth(col))
                    << "column " << col << ": " << text.toStdString();
            }
        EXPECT_GT(checked.size(), 10u);
    });
}

TEST_F(LogbookDialogTest, FiveBusyAnswersOverTheReadAreAReadError) {
    auto& state = Insert(0, 149);
    for (int i = 0; i < 12; ++i) state.logbook.push_back(TimedEntry(k2000, 1));
    // The keys are byte offsets: eight entries of eight bytes put the second page at 64. Two busy
    // answers before the first page and three before the second reach five only if the count
    // carries on over a page that was read successfully.
    state.logbookBusy[0] = 2;
    state.logbookBusy[64] = 3;
    Run([&](LogbuchDlg& d) {
        desktop.ExpectMessageBox(QStringLiteral("Auslesefehler!"), QStringLiteral("Logbuch!"),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        Click(d, IDC_LOGBOOK_READ);
        EXPECT_EQ(Rows(d), 0);
        EXPECT_EQ(d.GetItemText(IDC_LOGBOOK_PROGRESS), QString());
        EXPECT_EQ(d.Entries().size(), 8u);   // the first page, not shown
    });
    // Four waits of 100 ms; the fifth busy answer ends the read at once.
    EXPECT_GE(clock.TotalSlept(), 400u);   // 100 ms after each busy answer but the fifth
}

TEST_F(LogbookDialogTest, FailureMidReadKeepsTheProgressAndShowsNothing) {
    auto& state = Insert(0, 156);
    for (int i = 0; i < 20; ++i) state.logbook.push_back(TimedEntry(k2000, 1));
    // Twenty entries need three pages of eight, so the card vanishes with 16 read and four
    // outstanding.
    card->answersBeforePull = 2;   // two pages, then the slot is empty
    Run([&](LogbuchDlg& d) {
        Click(d, IDC_LOGBOOK_READ);
        EXPECT_EQ(Rows(d), 0);
        // Two pages of eight entries. No message box is announced for this failure, so the text
        // left standing is what shows how far the read came.
        EXPECT_EQ(d.GetItemText(IDC_LOGBOOK_PROGRESS), "16 Logbucheinträge wurden gelesen! (max. 1000 Einträge)");
        EXPECT_EQ(d.Entries().size(), 16u);
    });
    EXPECT_EQ(card->functionCalls.size(), 2u);
}

TEST_F(LogbookDialogTest, RouterReadsItsTableAndClearKeepsTheEntriesForSaving) {
    auto& state = Insert(3, 248);
    // High word of the time value first; the second entry has time value 0.
    state.Put(0x03, {0x38, 0x6D, 0x43, 0x80, 64, 3, 0, 0, 0x00, 0x00, 0x00, 0x00, 24, 0, 0, 0});
    // The same dialog goes through read, refused clear, clear, save and a second read; each step
    // relies on what the one before left in the list and in the card.
    Run([&](LogbuchDlg& d) {
        Click(d, IDC_LOGBOOK_READ);
        ASSERT_EQ(Rows(d), 2);
        EXPECT_EQ(Row(d, 0), QStringList({"0001", "no RTC", "00:00:00", "Logbook cleared"}));
        EXPECT_EQ(Row(d, 1), QStringList({"0002", "01.01.2000", "00:00:00", "ASI is unlocked (Input C)"}));

        const QString question = QStringLiteral("Das Logbuch der Karte wirklich löschen?");
        // Answering no must reach neither the card nor the list.
        desktop.ExpectMessageBox(question, QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
        Click(d, IDC_LOGBOOK_CLEAR);
        EXPECT_EQ(state.logbookClears, 0);
        EXPECT_EQ(Rows(d), 2);

        desktop.ExpectMessageBox(question, ui::IDYES);
        Click(d, IDC_LOGBOOK_CLEAR);
        EXPECT_EQ(state.logbookClears, 1);
        EXPECT_EQ(Rows(d), 0);

        desktop.ExpectFileDialog(QStringLiteral("Router.log"));
        Click(d, IDC_LOGBOOK_SAVE);
        // The list is empty by now, so these lines come from the entries kept in memory. "no RTC"
        // is padded with two blanks on each side to the ten characters of a date, which keeps the
        // columns aligned, and lines end in CR LF.
        EXPECT_EQ(dir.Read(QStringLiteral("Router.log")),
                  QByteArray("0001\t  no RTC  \t00:00:00\tLogbook cleared\r\n"
                             "0002\t01.01.2000\t00:00:00\tASI is unlocked (Input C)\r\n"));

        desktop.ExpectMessageBox(kNoEntries);
        Click(d, IDC_LOGBOOK_READ);   // the card's logbook is empty now
    });
}

TEST_F(LogbookDialogTest, SaveWritesTheListedLinesAndStartsFromTheLastPath) {
    auto& state = Insert(0, 118);
    // Day and time words as the card sends them: 01.01.2004 has no clock date.
    state.logbook = {{0xC9, 0x58, 0x68, 0x05, 0x81, 0, 0, 0}, {0xCF, 0x0D, 0x00, 0x3C, 0x19, 0x2F, 0, 0},
                     {0xCF, 0x0E, 0xBF, 0x7D, 0x10, 0, 0, 0}};
    Run([&](LogbuchDlg& d) {
        // Before any read the file is created empty.
        desktop.ExpectFileDialog(QStringLiteral("leer.log"));
        Click(d, IDC_LOGBOOK_SAVE);
        ASSERT_EQ(desktop.FileDialogs().size(), 1u);
        const ui::FileDialogRequest& first = desktop.FileDialogs()[0].request;
        EXPECT_TRUE(first.save);
        EXPECT_EQ(first.filter, "Logbuch (*.log)|*.log||");
        EXPECT_EQ(first.fileName, QDir(dir.Path()).filePath("*.log"));
        EXPECT_TRUE(dir.Exists(QStringLiteral("leer.log")));
        EXPECT_EQ(dir.Read(QStringLiteral("leer.log")), QByteArray());

        Click(d, IDC_LOGBOOK_READ);
        desktop.ExpectFileDialog(QStringLiteral("Karte"));   // the extension is added
        Click(d, IDC_LOGBOOK_SAVE);
        EXPECT_EQ(desktop.FileDialogs()[1].request.fileName, dir.FilePath(QStringLiteral("leer.log")));
        // Newest first, as in the list. The code 0x19 has no text on this card type and is written
        // as its code and three data bytes in hexadecimal, while the four-input card shows the
        // same code, 25, as a temperature.
        const QByteArray expected("0001\t02.01.2004\t23:59:58\tData rate OK\r\n"
                                  "0002\t  no RTC  \t00:01:56\tEvent (19,2f,00,00)\r\n"
                                  "0003\t01.01.2000\t13:00:10\tBarker ==>Tuner is unlocked\r\n");
        EXPECT_EQ(dir.Read(QStringLiteral("Karte.log")), expected);
        EXPECT_EQ(d.SavePath(), dir.FilePath(QStringLiteral("Karte.log")));

        // A write that fails part-way leaves the old file and nothing beside it.
        desktop.ExpectFileDialog(QStringLiteral("Karte.log"));
        desktop.ExpectMessageBox(kWriteFailure, QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
        {
            // The first line alone takes 39 bytes, so writing starts and then breaks off in the
            // second line. The inner block lifts the limit again before the files are examined.
            test::FileSizeLimit limit(40);
            Click(d, IDC_LOGBOOK_SAVE);
        }
        EXPECT_EQ(dir.Read(QStringLiteral("Karte.log")), expected);
        // The pattern ends in an asterisk so that a temporary file named after the log with
        // something appended would be found too.
        EXPECT_EQ(QDir(dir.Path()).entryList({"*.log*"}, QDir::Files), QStringList({"Karte.log", "leer.log"}));
    });
}

// --- Printing -----------------------------------------------------------------------

class LogbookPrintTest : public LogbookDialogTest {
protected:
    // n entries on a four-input card, a second apart from 01.01.2000 on.
    void Fill(int n, int type = 149) {
        auto& state = Insert(2, type);
        // The router keeps its logbook in table 0x03 instead of the entry list, so its entries are
        // laid end to end and stored in one go, in the byte order of TimedEntry.
        if (type == 248) {
            sim::Bytes table;
            for (int i = 0; i < n; ++i) {
                const uint32_t t = k2000 + uint32_t(2 * i);
                table.insert(table.end(), {uint8_t(t >> 24), uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t), 3, 0, 0, 0});
            }
            state.Put(0x03, table);
        } else {
            // Entry i lies 2 * i seconds after the start: with 46 entries the last is stamped
            // 00:01:30 and heads the printed list.
            for (int i = 0; i < n; ++i) state.logbook.push_back(TimedEntry(k2000 + uint32_t(2 * i), 3));
        }
    }
    // Reads the logbook and prints it on the chosen copies; documents are
    // recorded when asked, else they go to a PDF file.
    void ReadAndPrint(int copies, bool collate, std::vector<std::unique_ptr<test::RecordingPainter>>* documents = nullptr,
                      std::function<void(QPrinter&)> duringJob = nullptr) {
        // Reading comes first because printing with no entries only raises a message. The document
        // hook has to be set before the click, which runs the whole print job.
        Run([&](LogbuchDlg& d) {
            Click(d, IDC_LOGBOOK_READ);
            desktop.ExpectPrintDialog(copies, collate);
            if (documents)
                d.newDocument = [&](QPrinter& printer, ui::Window*) -> std::unique_ptr<PagePainter> {
                    // Called once for every document the job creates, with the printer as it is
                    // set up at that moment; this is how the copies test sees the copy count used
                    // during printing.
                    if (duringJob) duringJob(printer);
                    documents->push_back(std::make_unique<test::RecordingPainter>());
                    // The dialog owns and destroys the painter it is given, but the recording is
                    // examined after the dialog has closed. So the recorder stays in the test's
                    // vector and the dialog gets only a forwarder. Growth of the vector moves the
                    // pointers, not the recorders, so the reference stays valid.
                    return std::make_unique<Forward>(*documents->back());
                };
            Click(d, IDC_LOGBOOK_PRINT);
        });
    }
    // Hands the calls on to a recorder the test keeps.
    struct Forward : PagePainter {
        explicit Forward(test::RecordingPainter& r) : r(r) {}
        bool StartPage() override { return r.StartPage(); }
        void EndPage() override { r.EndPage(); }
        bool Failed() const override { return r.Failed(); }
        void SetFont(PrintFont f) override { r.SetFont(f); }
        void Text(int x, int y, TextAlign a, const QString& t) override { r.Text(x, y, a, t); }
        void Line(int x1, int y1, int x2, int y2) override { r.Line(x1, y1, x2, y2); }
        void Outline(int l, int t, int rr, int b) override { r.Outline(l, t, rr, b); }
        test::RecordingPainter& r;
    };
};

TEST_F(LogbookPrintTest, FortyFiveEntriesFillOnePageAndFortySixTwo) {
    for (const auto& [entries, pages] : {std::pair{45, 1}, std::pair{46, 2}}) {
        SCOPED_TRACE(entries);
        Fill(entries);
        ReadAndPrint(1, false);
        // The real painter is used here, so the page count is taken from the PDF file the print
        // dialog was given.
        QFile pdf(desktop.PrintDialogs().back().outputFile);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_EQ(test::PdfPages(pdf.readAll()), pages);
        EXPECT_EQ(printDialog.Printer().docName(), "Druck");
    }
}

TEST_F(LogbookPrintTest, PageLayout) {
    // Gives the footer its "Kopfstelle" line; the router test leaves the place unset and expects
    // no footer text there.
    g_project.SetAnsi(ProjectBlock::kSitePlace, "Musterstadt");
    Fill(46);
    std::vector<std::unique_ptr<test::RecordingPainter>> docs;
    ReadAndPrint(1, false, &docs);
    ASSERT_EQ(docs.size(), 1u);
    const test::RecordingPainter& p = *docs[0];
    ASSERT_EQ(p.pages, 2);
    EXPECT_EQ(p.endedPages, 2);
    // Headings, column titles and footer are repeated on each page; only the page number differs.
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(p.TextAt(1000, -100, page), "Logbuch");
        EXPECT_EQ(p.TextAt(1000, -200, page), "1. Grundeinheit / 3. Einsteckkarte");
        EXPECT_EQ(p.TextAt(1000, -275, page), "Paket 1 / Ausgangskanal: S21");
        EXPECT_EQ(p.TextAt(430, -358, page), "Nr.");
        EXPECT_EQ(p.TextAt(1280, -358, page), "Ereignis");
        EXPECT_EQ(p.TextAt(1000, -2700, page), QString::asprintf("Seite %d von 2", page + 1));
        EXPECT_EQ(p.TextAt(1880, -2700, page), "Ausdruck vom 09.03.2026");
        EXPECT_EQ(p.TextAt(150, -2800, page), "Kopfstelle: Musterstadt");
    }
    // List order: the last entry read first; row 46 opens the second page.
    EXPECT_EQ(p.TextAt(475, -408, 0), "1.");
    EXPECT_EQ(p.TextAt(780, -408, 0), "00:01:30");
    EXPECT_EQ(p.TextAt(580, -408, 0), "01.01.2000");
    EXPECT_EQ(p.TextAt(885, -408, 0), "Status OK");
    // Rows are 50 units apart, so the 45th lies 44 rows below the first, at -2608, and is the last
    // before the footer at -2700.
    EXPECT_EQ(p.TextAt(475, -408 - 44 * 50, 0), "45.");
    EXPECT_EQ(p.TextAt(475, -408, 1), "46.");
    EXPECT_EQ(p.TextAt(780, -408, 1), "00:00:00");
    EXPECT_EQ(p.TextAt(475, -458, 1), "<none>");
    // The left and right edges of the four columns. On the second page each has a box for its
    // title and one for row 46, and no empty boxes follow.
    for (auto [l, r] : {std::pair{380, 480}, {480, 680}, {680, 880}, {880, 1680}}) {
        EXPECT_TRUE(p.HasOutline(l, -350, r, -400, 1));
        EXPECT_TRUE(p.HasOutline(l, -400, r, -450, 1));
        EXPECT_FALSE(p.HasOutline(l, -450, r, -500, 1));
    }
}

TEST_F(LogbookPrintTest, RouterPagesLeaveOutTheCardLineAndOnePageIsNumbered) {
    Fill(2, 248);
    std::vector<std::unique_ptr<test::RecordingPainter>> docs;
    ReadAndPrint(1, false, &docs);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->pages, 1);
    EXPECT_EQ(docs[0]->TextAt(1000, -275), "<none>");
    EXPECT_EQ(docs[0]->TextAt(1000, -2700), "Seite 1 von 1");
    EXPECT_EQ(docs[0]->TextAt(150, -2800), "<none>");   // no place of the head end
}

TEST_F(LogbookPrintTest, CollatedCopiesAreWholeDocumentsOtherwiseThePrinterCopies) {
    struct Case {
        bool collate;
        size_t documents;
        int printerCopies;
    } cases[] = {{true, 3, 1}, {false, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collate);
        // Fifty entries need two pages, so whole documents repeated in order can be told from
        // single pages repeated.
        Fill(50);
        std::vector<std::unique_ptr<test::RecordingPainter>> docs;
        std::vector<int> copies;
        ReadAndPrint(3, c.collate, &docs, [&](QPrinter& printer) { copies.push_back(printer.copyCount()); });
        ASSERT_EQ(docs.size(), c.documents);
        for (const auto& doc : docs) EXPECT_EQ(doc->pages, 2);
        // The two ways must not multiply: three documents go out with a printer count of 1, one
        // document with a count of 3. Either way three copies result.
        EXPECT_EQ(copies, std::vector<int>(c.documents, c.printerCopies));
        EXPECT_EQ(printDialog.Printer().copyCount(), 3);   // offered again next time
    }
}

TEST_F(LogbookPrintTest, NothingReadOrNoPrinterChosenPrintsNothing) {
    Fill(3);
    Run([&](LogbuchDlg& d) {
        desktop.ExpectMessageBox(QStringLiteral("Keine Einträge im Logbuch!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        Click(d, IDC_LOGBOOK_PRINT);
        // With no entries the print dialog is not even offered.
        EXPECT_TRUE(desktop.PrintDialogs().empty());

        Click(d, IDC_LOGBOOK_READ);
        int documents = 0;
        d.newDocument = [&](QPrinter&, ui::Window*) -> std::unique_ptr<PagePainter> {
            ++documents;
            return std::make_unique<test::RecordingPainter>();
        };
        // Cancelling must stop the job before any document is created, which the counter in the
        // hook shows.
        desktop.ExpectPrintDialogCancel();
        Click(d, IDC_LOGBOOK_PRINT);
        EXPECT_EQ(documents, 0);
    });
}

}  // namespace
