// "&Drucken...": the report choice, the print dialog, the order of the
// reports and their copies, and the document that reaches the printer.
#include "MainFrameFixture.h"
#include "ReportTestSupport.h"
#include "harness/PdfPages.h"

#include "resources/MainFrameIds.h"
#include "shell/DruckausgabeDlg.h"
#include "shell/PrintDialog.h"
#include "platform/ui/Controls.h"

#include <QFile>
#include <QPrinter>

namespace test {
namespace {

using PrintJob = MainFrameFixture;

// Only these four fields are written, so a card already there keeps its other data. The type must
// fit in a byte, and the frequency is passed as its decimal digits: 1752 becomes the BCD digits 1,
// 7, 5, 2.
CardRecord& PutCard(int u, int s, int type, const char* name, const char* channel, int digits) {
    CardRecord& c = Card(u, s);
    c.SetU8(CardRecord::kCardType, uint8_t(type));
    c.SetAnsi(CardRecord::kName, name);
    c.SetAnsi(CardRecord::kOutputChannel, channel);
    c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(digits));
    return c;
}

// What each page of a document is: its subtitle, or the unit line of a
// system-configuration page.
std::vector<QString> PageKinds(const RecordingPainter& p) {
    std::vector<QString> kinds;
    for (int page = 0; page < p.pages; ++page) {
        const std::vector<QString> sub = p.At(1000, -200, page), unit = p.At(1000, -70, page);
        // A text at y -70 wins over the subtitle at y -200 and is cut to two characters, so a unit
        // line beginning with "1." gives "1.". A page with neither gives an empty string, which
        // keeps one entry per started page.
        kinds.push_back(!unit.empty() ? unit.front().left(2) : sub.empty() ? QString() : sub.front());
    }
    return kinds;
}

TEST_F(PrintJob, DialogListsTheUnitsAndOffersLcnByControllerGeneration) {
    TestFrame& f = Start();
    g_project.SetI32(ProjectBlock::kUnitCount, 3);
    const struct {
        int busSystem, generation;
        bool lcn;
    } cases[] = {{1, 3, true}, {1, 2, true}, {1, 1, false}, {1, 0, false}, {0, 3, false}};
    // LCN needs both a bus system and a generation of at least 2; the last case has generation 3
    // without a bus system and expects the box disabled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.generation);
        g_project.SetI32(ProjectBlock::kHasBusSystem, c.busSystem);
        g_busController.SetU8(BusControllerBlock::kControllerGeneration, uint8_t(c.generation));
        desktop.OnModal<DruckausgabeDlg>(IDD_DRUCKAUSGABE, [&](DruckausgabeDlg& d) -> int {
            EXPECT_EQ(d.GetWindowText(), "Druckausgaben wählen");
            ui::ComboBox& first = d.Combo(IDC_PRINT_FIRST_UNIT);
            ui::ComboBox& last = d.Combo(IDC_PRINT_LAST_UNIT);
            // "Kein Ausdruck" takes index 0 of the first box, so with three units "3. Einheit" is
            // index 3 there but index 2 in the last box.
            EXPECT_EQ(first.GetCount(), 4);
            EXPECT_EQ(last.GetCount(), 3);
            EXPECT_EQ(first.GetLBText(0), "Kein Ausdruck");
            EXPECT_EQ(first.GetLBText(3), "3. Einheit");
            EXPECT_EQ(last.GetLBText(0), "1. Einheit");
            EXPECT_EQ(first.GetCurSel(), 0);
            EXPECT_EQ(last.GetLBText(last.GetCurSel()), "3. Einheit");
            for (int id : {IDC_PRINT_ANALOG, IDC_PRINT_DIGITAL, IDC_PRINT_RADIO})
                EXPECT_EQ(d.IsButtonChecked(id), ui::BST_CHECKED);
            for (int id : {IDC_PRINT_LCN, IDC_PRINT_CAM}) EXPECT_EQ(d.IsButtonChecked(id), ui::BST_UNCHECKED);
            EXPECT_EQ(d.Item(IDC_PRINT_LCN)->IsEnabled(), c.lcn);
            return ui::IDCANCEL;
        });
        f.SendCommand(ID_PRINT_REPORTS);
    }
}

TEST_F(PrintJob, NothingChosenEndsBeforeThePrintDialog) {
    TestFrame& f = Start();
    g_project.SetI32(ProjectBlock::kUnitCount, 2);
    desktop.OnModal<DruckausgabeDlg>(IDD_DRUCKAUSGABE, [](DruckausgabeDlg& d) {
        // The unit box starts on "Kein Ausdruck" and LCN and CAM start unchecked, so clearing
        // these three leaves nothing to print. The dialog still ends with OK, which sets this case
        // apart from a cancel.
        for (int id : {IDC_PRINT_ANALOG, IDC_PRINT_DIGITAL, IDC_PRINT_RADIO}) d.CheckButton(id, ui::BST_UNCHECKED);
        return ui::IDOK;
    });
    f.SendCommand(ID_PRINT_REPORTS);
    EXPECT_TRUE(desktop.PrintDialogs().empty());
}

// Calls PrintChosenReports directly with a choice filled by hand, so neither dialog has to be
// scripted and the painter keeps the pages for PageKinds.
class PrintOrder : public PrintJob {
protected:
    // The main window starts with an empty project; the cards come after.
    TestFrame& StartWithCards() {
        TestFrame& f = Start();
        // One card per list, all in unit 0, so each list gives a single page. Unit 1 gets no card,
        // yet its page "2." is still expected.
        PutCard(0, 0, 2, "Analog", "K5", 1752);
        PutCard(0, 1, 146, "Digital", "S30", 3780);
        PutCard(0, 2, 81, "Radio", "FM", 8750);
        PutCard(0, 3, 250, "CAM", "S31", 3860);
        // The CAM entry is written by offset from CamInfo(0): a 16-bit value at 8 and the text in
        // the 34 bytes from 10 to 43.
        CardStream(0, 3).SetU16(CardStreamRecord::CamInfo(0) + 8, 1);
        CardStream(0, 3).SetAnsi(TextField{uint32_t(CardStreamRecord::CamInfo(0) + 10), 34}, "Dienst");
        choice.m_printAnalog = choice.m_printDigital = choice.m_printRadio = choice.m_printCam = 1;
        // Units count from 1 here and 0 means no unit page, like the indexes of the dialog's first
        // box.
        choice.m_firstUnit = 1;
        choice.m_lastUnit = 2;
        return f;
    }
    DruckausgabeDlg choice;
    RecordingPainter painter;
};

TEST_F(PrintOrder, CollatedCopiesRepeatTheWholeSet) {
    TestFrame& f = StartWithCards();
    f.PrintChosenReports(painter, choice, 3, true);
    std::vector<QString> set = {"Analoge Programme", "Digitale Programme", "Radioprogramme",
                                "(ID-Format: dezimal)", "1.", "2."};
    std::vector<QString> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), set.begin(), set.end());
    EXPECT_EQ(PageKinds(painter), expected);
    EXPECT_EQ(painter.endedPages, painter.pages);
}

TEST_F(PrintOrder, UncollatedCopiesRepeatEachReport) {
    TestFrame& f = StartWithCards();
    f.PrintChosenReports(painter, choice, 3, false);
    std::vector<QString> expected;
    // The same 18 pages as in the collated test, but with the copies in the inner loop: three
    // analogue pages, then three digital ones, and so on.
    for (const char* kind : {"Analoge Programme", "Digitale Programme", "Radioprogramme", "(ID-Format: dezimal)", "1.",
                             "2."})
        for (int i = 0; i < 3; ++i) expected.push_back(QString::fromUtf8(kind));
    EXPECT_EQ(PageKinds(painter), expected);
}

TEST_F(PrintOrder, FirstUnitAfterLastPrintsNoUnitPage) {
    TestFrame& f = StartWithCards();
    // The range 2 to 1 is empty and is not turned round. The analogue list stays on so that the
    // job still has a page.
    choice.m_firstUnit = 2;
    choice.m_lastUnit = 1;
    choice.m_printDigital = choice.m_printRadio = choice.m_printCam = 0;
    f.PrintChosenReports(painter, choice, 1, false);
    EXPECT_EQ(PageKinds(painter), Q({"Analoge Programme"}));
}

TEST_F(PrintOrder, EmptyAnalogueTableShowsItsMessageAndTheDocumentStartsWithTheDigital) {
    TestFrame& f = StartWithCards();
    // This was the only analogue card, so the message takes the place of that page and the reports
    // after it still print.
    Card(0, 0).Clear();
    desktop.ExpectMessageBox(QStringLiteral("Es wurden keine analogen Programme zugeordnet!"));
    choice.m_firstUnit = 0;
    f.PrintChosenReports(painter, choice, 1, true);
    EXPECT_EQ(PageKinds(painter), Q({"Digitale Programme", "Radioprogramme", "(ID-Format: dezimal)"}));
}

TEST_F(PrintOrder, APageThatCannotStartEndsTheJob) {
    TestFrame& f = StartWithCards();
    // Pages count from 0: the analogue and digital pages start, the radio page is refused. A
    // refused page is not counted, hence 2 instead of the 12 pages of two full sets.
    painter.failAtPage = 2;
    f.PrintChosenReports(painter, choice, 2, true);
    EXPECT_EQ(painter.pages, 2);
}

// --- To a PDF file ---------------------------------------------------------------------------

TEST_F(PrintJob, PrintsToPdfThroughTheMenu) {
    TestFrame& f = Start();
    g_project.SetI32(ProjectBlock::kUnitCount, 2);
    // Eight cards go into each of units 0 to 10 and three into unit 11: the last, i = 90, lands in
    // unit 11, slot 2. The frequencies run from 1000 to 1900 and so keep to four digits.
    for (int i = 0; i < 91; ++i) PutCard(i / 8, i % 8, 146, "Paket", "S30", 1000 + 10 * i);
    desktop.OnModal<DruckausgabeDlg>(IDD_DRUCKAUSGABE, [](DruckausgabeDlg& d) {
        d.CheckButton(IDC_PRINT_ANALOG, ui::BST_UNCHECKED);
        d.CheckButton(IDC_PRINT_RADIO, ui::BST_UNCHECKED);
        // Entry 1 is "1. Einheit"; the last-unit box stays on its default, the highest unit, which
        // gives two unit pages.
        d.Combo(IDC_PRINT_FIRST_UNIT).SetCurSel(1);
        return ui::IDOK;
    });
    desktop.ExpectPrintDialog(1, false);
    f.SendCommand(ID_PRINT_REPORTS);
    ASSERT_EQ(desktop.PrintDialogs().size(), 1u);
    QFile pdf(desktop.PrintDialogs()[0].outputFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_EQ(PdfPages(bytes), 4);   // two digital pages, two units
    EXPECT_TRUE(bytes.contains("LiberationSans")) << "the face Arial should resolve to Liberation Sans";
    ASSERT_NE(g_printDialog, nullptr);
    EXPECT_EQ(g_printDialog->Printer().docName(), "Druck");
}

TEST_F(PrintJob, AJobThatCannotStartSaysSo) {
    TestFrame& f = Start();
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    desktop.OnModal<DruckausgabeDlg>(IDD_DRUCKAUSGABE, [](DruckausgabeDlg& d) {
        for (int id : {IDC_PRINT_ANALOG, IDC_PRINT_DIGITAL, IDC_PRINT_RADIO}) d.CheckButton(id, ui::BST_UNCHECKED);
        // Without a unit the choice would be empty and the command would end before the print
        // dialog.
        d.Combo(IDC_PRINT_FIRST_UNIT).SetCurSel(1);
        return ui::IDOK;
    });
    // The test never creates the folder "fehlt", so the PDF file cannot be opened and the job
    // fails to start.
    desktop.ExpectPrintDialog(2, true, dir.Path() + "/fehlt/Druck.pdf");
    desktop.ExpectMessageBox(QStringLiteral("Der Druckauftrag konnte nicht ausgeführt werden!"),
                             QStringLiteral("Fehler!"), ui::MB_OK | ui::MB_ICONERROR);
    f.SendCommand(ID_PRINT_REPORTS);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

}  // namespace
}  // namespace test
