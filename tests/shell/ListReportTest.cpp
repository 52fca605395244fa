/*
 * Checks the printed lists of radio programmes, CAM services and LCN places by printing into a
 * recording painter and comparing the text found at given page coordinates. The radio and CAM
 * cases fill the global project through its card records; the LCN cases write a file beside the
 * project path, which the report then reads. Vertical positions are negative and grow downwards:
 * title at -100, column heads at -358. Where a report has nothing to print, the expected message
 * box is registered before the call, which then returns false.
 */
#include "ReportTestSupport.h"
#include "harness/TempDir.h"
#include "model/ProjectFile.h"
#include "model/ValueText.h"
#include "network/LcnFiles.h"
#include "shell/Reports.h"

#include <QFile>
#include <string>

namespace test {
namespace {

using ListReports = ReportTest;

// --- Radio -----------------------------------------------------------------------------

// An FM program entry: off flag in byte 0, the frequency word from byte 2.
void SetFmProgram(CardRecord& c, int k, const char* name, int digits, bool off = false) {
    // Entries lie 4 bytes apart, so k = 2 starts 8 bytes after kFmPrograms; the name goes into a
    // separate table under the same index.
    const size_t entry = CardRecord::kFmPrograms + 4 * size_t(k);
    c.SetU8(entry, off ? 0x80 : 0);
    // The word counts steps of 10 kHz as BCD digits: 9020 prints as 90,20 MHz.
    c.SetBcd(entry + 2, IntToBcdWord(digits));
    c.SetAnsi(CardRecord::kFmProgramNames.Entry(k), name);
}

// The stored word has no room for the leading 1 of 105,50 MHz and holds 0550. Sorting by the raw
// word would put "Hoch" first; sorting by the whole frequency puts it last, after 99,00.
TEST_F(ListReports, RadioProgramsSortedByTheWholeFrequency) {
    CardRecord& conv = SetCard(0, 0, 81, "Hoch", "", 550);   // 105,50 MHz
    SetChannelB(conv, "Tief", "", 8750);                     // 87,50 MHz
    CardRecord& four = SetCard(0, 1, 162);
    // Five entries are filled, but a card of type 162 has four programmes, so V5 (90,40) must not
    // appear.
    for (int k = 0; k < 5; ++k) SetFmProgram(four, k, ("V" + std::to_string(k + 1)).c_str(), 9000 + 10 * k);
    SetFmProgram(four, 1, "V2", 9010, true);                  // switched off
    CardRecord& two = SetCard(0, 2, 130);
    // Type 130 has two programmes; Z3 is the surplus entry that must stay out of the list.
    for (int k = 0; k < 3; ++k) SetFmProgram(two, k, ("Z" + std::to_string(k + 1)).c_str(), 9500 + 10 * k);
    // For this type the list shows the service name, so "Dienst" is expected and not the channel
    // name "Karte".
    CardRecord& service = SetCard(0, 3, 102, "Karte", "", 9900);
    service.SetAnsi(CardRecord::kServiceName, "Dienst");

    ASSERT_TRUE(PrintRadioTable(nullptr, painter));
    EXPECT_EQ(painter.TextAt(1000, -100), "Frequenzbelegungstabelle");
    EXPECT_EQ(painter.TextAt(1000, -200), "Radioprogramme");
    EXPECT_EQ(painter.TextAt(635, -358), "MHz");
    EXPECT_EQ(painter.TextAt(1035, -358), "Programmname");
    EXPECT_EQ(Column(painter, 590), Q({"87,50", "90,00", "90,20", "90,30", "95,00", "95,10", "99,00", "105,50"}));
    EXPECT_EQ(Column(painter, 760), Q({"Tief", "V1", "V3", "V4", "Z1", "Z2", "Dienst", "Hoch"}));
}

TEST_F(ListReports, RadioAndAnalogueOfNinetyOneFitOnePage) {
    // Eight cards to a unit: the last one, i = 90, lands in unit 11, slot 2, with 88,40 MHz.
    for (int i = 0; i < 91; ++i) SetCard(i / 8, i % 8, 81, "R", "", 8750 + i);
    ASSERT_TRUE(PrintRadioTable(nullptr, painter));
    EXPECT_EQ(painter.pages, 1);
    EXPECT_EQ(Column(painter, 180).size(), 45u);    // left block at 150
    EXPECT_EQ(Column(painter, 1110).size(), 45u);   // right block at 1080
    // The right block repeats the column heads: 1080 + 75 = 1155, the same offset that gives 635
    // for a single block at 560.
    EXPECT_EQ(painter.TextAt(1155, -358), "MHz");
}

TEST_F(ListReports, NoRadioProgramsShowsItsMessage) {
    desktop.ExpectMessageBox(QStringLiteral("Es wurden keine Radioprogramme zugeordnet!"), QStringLiteral("Information"),
                             ui::MB_OK | ui::MB_ICONWARNING);
    SetCard(0, 0, 162);   // no names
    EXPECT_FALSE(PrintRadioTable(nullptr, painter));
    EXPECT_EQ(painter.pages, 0);
}

// --- CAM -------------------------------------------------------------------------------

void SetCam(int u, int s, int n, int camSlot, int tsId, int onId, int serviceId, const char* name) {
    CardStreamRecord& st = CardStream(u, s);
    const size_t at = CardStreamRecord::CamInfo(n);
    // The low bits choose the CAM: 0 prints as A, 1 as B, 2 as C.
    st.SetU8(at, uint8_t(0x30 | camSlot));
    st.SetU16(at + 4, uint16_t(tsId));
    st.SetU16(at + 6, uint16_t(onId));
    st.SetU16(at + 8, uint16_t(serviceId));
    st.SetAnsi(TextField{uint32_t(at + 10), 34}, name);
}

// A record with service id 0 ends the list of its card. That hides "Danach" behind the empty first
// record, and "Hinter der Lücke" because record 3 is left unset. An empty name does not end it.
TEST_F(ListReports, CamServicesOfTheServiceFilterCards) {
    g_project.SetBusAddress(1, 5);
    SetCard(0, 0, 196);
    SetCam(0, 0, 0, 0, 1, 2, 0, "Leer");     // first record without service id: nothing
    SetCam(0, 0, 1, 0, 1, 2, 3, "Danach");
    SetCard(1, 2, 250);
    SetCam(1, 2, 0, 1, 1, 1, 28106, "Eins");
    SetCam(1, 2, 1, 0, 1, 1, 28107, "");      // prints with an empty name cell
    SetCam(1, 2, 2, 2, 1, 1, 28108, "Drei");
    SetCam(1, 2, 4, 2, 1, 1, 28109, "Hinter der Lücke");
    SetCard(2, 0, 98);                        // not a service-filter card
    SetCam(2, 0, 0, 0, 1, 1, 1, "Fremd");

    ASSERT_TRUE(PrintCamServices(nullptr, painter));
    EXPECT_EQ(painter.TextAt(1000, -100), "Serviceübersicht der CAM-Entschlüsselung");
    EXPECT_EQ(painter.TextAt(1000, -200), "(ID-Format: dezimal)");
    EXPECT_EQ(painter.Drawn("(ID-Format: dezimal)").font, PrintFont::Heading);
    EXPECT_EQ(painter.TextAt(500, -358), "Einheit / Karte");
    EXPECT_TRUE(painter.HasOutline(1550, -350, 1750, -400));
    EXPECT_EQ(Column(painter, 340), Q({"1.", "2.", "3."}));
    // The unit is shown by its bus address, 5 for unit 1, and the card by its slot counted from
    // one, so slot 2 prints as 3.
    EXPECT_EQ(Column(painter, 360), Q({"5 / 3 (CAM B)", "5 / 3 (CAM A)", "5 / 3 (CAM C)"}));
    EXPECT_EQ(Column(painter, 660), Q({"Eins", "", "Drei"}));
    EXPECT_EQ(Column(painter, 1650), Q({"28106", "28107", "28108"}));
    // Rows are 50 high and start at -400, so the third one spans -500 to -550.
    EXPECT_TRUE(painter.HasOutline(650, -500, 1150, -550));
}

TEST_F(ListReports, CamIdsInHexadecimal) {
    g_showIdsHex = 1;
    SetCard(0, 0, 252);
    SetCam(0, 0, 0, 0, 1, 0x85, 0xABCD, "Hex");
    ASSERT_TRUE(PrintCamServices(nullptr, painter));
    EXPECT_EQ(painter.TextAt(1000, -200), "(ID-Format: hexadezimal)");
    EXPECT_EQ(painter.TextAt(1250, -408), "0001");
    // Hexadecimal ids are padded to four digits.
    EXPECT_EQ(painter.TextAt(1450, -408), "0085");
    EXPECT_EQ(painter.TextAt(1650, -408), "ABCD");
}

TEST_F(ListReports, CamPagesOfFortyFive) {
    for (const int n : {45, 46}) {
        SCOPED_TRACE(n);
        // Without the reset, cards from the round before would still be in the project.
        ResetProject();
        for (int i = 0; i < n; ++i) {
            SetCard(i / 32, 0, 249);
            // Records fill a card up to 32 and then go on in the next unit: i = 45 is record 13 of
            // unit 1. The service id is i + 1 because an id of 0 would end the card's list.
            SetCam(i / 32, 0, i % 32, 0, 1, 1, i + 1, "S");
        }
        RecordingPainter p;
        ASSERT_TRUE(PrintCamServices(nullptr, p));
        EXPECT_EQ(p.pages, n == 45 ? 1 : 2);
        // A list that fits on one page carries no page number.
        EXPECT_EQ(p.TextAt(1120, -2700), n == 45 ? "<none>" : "Seite 1 von 2");
        if (n == 46) {
            EXPECT_EQ(Column(p, 340, 1), Q({"46."}));
            EXPECT_EQ(p.TextAt(1120, -2700, 1), "Seite 2 von 2");
        }
    }
    desktop.ExpectMessageBox(QStringLiteral("Es wurden keine Services zur CAM-Entschlüsselung gefunden!"),
                             QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    ResetProject();
    EXPECT_FALSE(PrintCamServices(nullptr, painter));
}

// --- LCN -------------------------------------------------------------------------------

class LcnReport : public ReportTest {
protected:
    void WriteLcn(const QByteArray& text) {
        g_projectPath = dir.Path() + "/Anlage.m16";
        g_projectUntitled = 0;
        QFile f(dir.Path() + "/Anlage.lcn");
        // WriteOnly truncates, so a second call within one test replaces the earlier file. The
        // destructor closes the file on return, so the report finds all the bytes on disk.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    TempDir dir;
};

TEST_F(LcnReport, HexadecimalAndDecimalFilesPrintTheSameRowsInFileOrder) {
    // The same rows with their ids written in either format.
    const auto lcnFile = [](const char* format, const char* ids) {
        return QByteArray("[ID-Format]\r\n") + format + "\r\n[LCN-Tab]\r\n12;" + ids + ";1;Das Erste\r\n" +
               "3;1;1;1;1;ZDF\r\nEND\r\n\r\n; Kommentarzeile\r\n7;1;1;1;1;" + QByteArray(80, 'N') + "\r\n";
    };
    // Hexadecimal ids are accepted with or without 0x and in lower case: 0x3F is 63, 85 is 133, ab
    // is 171.
    const QByteArray hexFile = lcnFile("h", "0x3F;85;ab"), decFile = lcnFile("d", "63;133;171");
    for (const QByteArray& file : {hexFile, decFile}) {
        WriteLcn(file);
        RecordingPainter p;
        ASSERT_TRUE(PrintLcnTable(nullptr, p));
        EXPECT_EQ(p.TextAt(1000, -100), "Programmplatzbelegung (LCN / NIT)");
        EXPECT_EQ(p.TextAt(1000, -200), "(vorgegebene Programmtabelle für Empfangsgeräte mit LCN-Suchlauf)");
        EXPECT_EQ(p.TextAt(750, -358), "Nr.");
        EXPECT_EQ(p.TextAt(1100, -358), "Programmname");
        // Short lines are skipped; the comment line counts, with LCN 0.
        EXPECT_EQ(Column(p, 750), Q({"12", "3", "0", "7"}));
        EXPECT_EQ(Column(p, 865), std::vector<QString>({"Das Erste", "ZDF", "", QString(64, 'N')}));
        EXPECT_EQ(p.Drawn("12").align, TextAlign::Centre);
    }
}

// A line longer than any line buffer is one entry, its name cut to 64
// characters; its tail is no entry of its own (one without a name would end
// the report there).
TEST_F(LcnReport, ALongLineIsOneEntry) {
    WriteLcn("[LCN-Tab]\r\n1;1;1;1;1;" + QByteArray(300, 'L') + "\r\n2;1;1;1;1;Zwei\r\n");
    ASSERT_TRUE(PrintLcnTable(nullptr, painter));
    EXPECT_EQ(Column(painter, 750), Q({"1", "2"}));
    EXPECT_EQ(Column(painter, 865), std::vector<QString>({QString(64, 'L'), "Zwei"}));
}

// LCNs run to 65535 and print unsigned, also one an earlier version wrote
// signed ("-25536" is 40000).
TEST_F(LcnReport, LcnsAboveSignedShortPrintUnsigned) {
    // 65536 - 25536 = 40000, so the first two rows share an LCN and both are kept. 32767 and 65535
    // are the signed and unsigned 16-bit maxima.
    WriteLcn("[LCN-Tab]\r\n40000;1;1;1;1;Vierzig\r\n-25536;1;1;1;1;Alt\r\n65535;1;1;1;1;Letzte\r\n32767;1;1;1;1;Mitte\r\n");
    ASSERT_TRUE(PrintLcnTable(nullptr, painter));
    EXPECT_EQ(Column(painter, 750), Q({"40000", "40000", "65535", "32767"}));
}

TEST_F(LcnReport, PagesOfNinetyAndTheThousandRowLimit) {
    QByteArray file = "[LCN-Tab]\r\n";
    // Five rows more than the limit: 1001 to 1005 must be dropped.
    for (int i = 1; i <= 1005; ++i) file += QByteArray::number(i) + ";1;1;1;1;Programm\r\n";
    WriteLcn(file);
    ASSERT_TRUE(PrintLcnTable(nullptr, painter));
    EXPECT_EQ(painter.pages, 12);   // 1000 rows
    EXPECT_EQ(painter.TextAt(1120, -2700, 0), "Seite 1 von 12");
    EXPECT_EQ(painter.TextAt(1280, -358, 0), "Nr.");   // two blocks: 350 and 1180
    // Eleven full pages take 11 x 90 = 990 rows, which leaves 991 to 1000 for page index 11.
    const std::vector<QString> last = Column(painter, 750, 11);   // ten rows left: one block at 650
    ASSERT_EQ(last.size(), 10u);
    EXPECT_EQ(last.front(), "991");
    EXPECT_EQ(last.back(), "1000");
}

// Two ways to have no file lead to the same message: a project path with no LCN file beside it,
// and an untitled project with an empty path.
TEST_F(LcnReport, NoFileOrUntitledProjectGivesTheMessage) {
    const QString message = QStringLiteral("Es wurden keine LCN-Informationen gefunden!");
    desktop.ExpectMessageBox(message, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    g_projectPath = dir.Path() + "/Fehlt.m16";
    EXPECT_FALSE(PrintLcnTable(nullptr, painter));
    desktop.ExpectMessageBox(message);
    g_projectPath.clear();
    g_projectUntitled = 1;
    EXPECT_FALSE(PrintLcnTable(nullptr, painter));
    EXPECT_EQ(painter.pages, 0);
}

// A damaged load leaves the project untitled with the path it came from: the
// report prints the LCN file beside that path, the one the LCN editor reads
// and writes.
TEST_F(LcnReport, ADamagedProjectPrintsTheFileTheEditorReads) {
    // The byte 0xFC is ü in the Windows ANSI code page; the escape ends before the n, which is no
    // hexadecimal digit.
    WriteLcn("[LCN-Tab]\r\n5;1;1;1;1;F\xfcnf\r\n");
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    ASSERT_EQ(WriteProjectFile(), 1);
    QFile project(g_projectPath);
    ASSERT_TRUE(project.open(QIODevice::ReadWrite));
    ASSERT_TRUE(project.resize(project.size() / 2));
    // Closed before the load, so that ReadProjectFile sees the file at its halved length.
    project.close();
    desktop.ExpectMessageBox(QStringLiteral("Die Projektdatei ist unvollständig!"));
    // The load returns 1 despite the message; the damage shows in the untitled flag checked next.
    ASSERT_EQ(ReadProjectFile(), 1);
    ASSERT_EQ(g_projectUntitled, 1);

    std::vector<LcnGridRow> editorRows;
    int mode = 0;
    ASSERT_EQ(ReadLcnFile(editorRows, mode), RewriteRead::Read);
    ASSERT_EQ(editorRows.size(), 1u);
    ASSERT_TRUE(PrintLcnTable(nullptr, painter));
    EXPECT_EQ(Column(painter, 750), Q({"5"}));
    // Comparing with the editor's row, not a literal, ties the report to the same file and the
    // same decoding of the name.
    EXPECT_EQ(Column(painter, 865), std::vector<QString>({editorRows[0].name}));
}

}  // namespace
}  // namespace test
