// The project's LCN file, the pool of known services and the upload table
// taken from the LCN file.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "bus/BusGlobals.h"
#include "harness/OversizedFile.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "model/SectionFile.h"
#include "model/Store.h"
#include "network/LcnFiles.h"

namespace {

const QByteArray kTableHead =
    ";Valid values for LCN-Mode: 0 = NorDig, 1 = IEC62216-1\r\n[LCN-Mode]\r\n";
QByteArray FormatHead(const char* format) {
    return QByteArray(";Valid Input format of the IDs: hex or dec\r\n[ID-Format]\r\n") + format +
           "\r\n;LCN;TS-ID;ON-ID;Service-ID;Type;Program name\r\n;Valid values for type: 1 = SD-TV, 2 = HD-TV, 10 = "
           "Radio\r\n[LCN-Tab]\r\n";
}

class LcnFilesTest : public ::testing::Test {
protected:
    LcnFilesTest() {
        g_projectPath = dir.FilePath(QStringLiteral("Anlage.m16"));
        g_lcnHexDisplay = 0;
        g_useImportedSatDb = 0;
        g_lcnTable.Clear();
    }
    ~LcnFilesTest() override {
        g_projectPath.clear();
        g_lcnHexDisplay = 0;
        g_useImportedSatDb = 0;
        g_lcnTable.Clear();
    }
    static int Row(int row, size_t field) {
        const size_t at = kLcnRows + kLcnRowSize * size_t(row) + field;
        return field == 0 ? g_lcnTable.U8(at) : g_lcnTable.U16(at);
    }
    // LCN, TS-ID, ON-ID, service id and type of an upload row.
    static std::vector<int> Upload(int row) { return {Row(row, 8), Row(row, 4), Row(row, 2), Row(row, 6), Row(row, 0)}; }
    void WriteLcnFile(const QByteArray& bytes) { dir.Write(QStringLiteral("Anlage.lcn"), bytes); }

    test::TempProgramDir dir;
    test::ScriptedDesktop desktop;
};

// Cells as the grids show them in decimal and in hexadecimal.
std::vector<LcnGridRow> Table(bool hex) {
    if (hex)
        return {{"12", "Das Erste HD", "HD-TV", "6D66", "0001", "0001"}, {"7", "Ö1", "Radio", "9C40", "041B", "0001"}};
    return {{"12", "Das Erste HD", "HD-TV", "28006", "1", "1"}, {"7", "Ö1", "Radio", "40000", "1051", "1"}};
}
std::vector<LcnGridRow> Pool(bool hex) {
    if (hex) return {{"", "arte", "SD-TV", "2B66", "0401", "0001"}, {"", "Info", "?", "0010", "0002", "0003"}};
    return {{"", "arte", "SD-TV", "11110", "1025", "1"}, {"", "Info", "?", "16", "2", "3"}};
}

TEST_F(LcnFilesTest, FilesAreWrittenByteForByteInEitherIdFormatAndReadBack) {
    struct Case {
        bool hex;
        QByteArray tableLines, poolLines;
    };
    const Case cases[] = {
        {false, "0012;1;1;28006;2;Das Erste HD\r\n0007;1051;1;-25536;10;\xD6" "1\r\n",
         "0001;1025;1;11110;1;arte\r\n0002;2;3;16;0;Info\r\n"},
        {true, "0012;1;1;6d66;2;Das Erste HD\r\n0007;41b;1;9c40;10;\xD6" "1\r\n",
         "0001;401;1;2b66;1;arte\r\n0002;2;3;10;0;Info\r\n"},
    };
    ASSERT_TRUE(QDir().mkpath(dir.FilePath(QStringLiteral("Satelliten"))));
    for (const Case& c : cases) {
        g_lcnHexDisplay = c.hex;
        ASSERT_TRUE(WriteLcnFiles(nullptr, Table(c.hex), kLcnIec62216, Pool(c.hex)));
        const char* format = c.hex ? "hex" : "dec";
        EXPECT_EQ(dir.Read(QStringLiteral("Anlage.lcn")), kTableHead + "1\r\n" + FormatHead(format) + c.tableLines);
        EXPECT_EQ(dir.Read(QStringLiteral("Satelliten/lcn_database.dat")), FormatHead(format) + c.poolLines);

        // The file names its own id format: read back in either display, the values stay.
        for (bool display : {false, true}) {
            g_lcnHexDisplay = display;
            std::vector<LcnGridRow> table, pool;
            int mode = -1;
            EXPECT_EQ(ReadLcnFile(table, mode), RewriteRead::Read);
            EXPECT_EQ(ReadLcnDatabase(pool), RewriteRead::Read);
            EXPECT_EQ(mode, kLcnIec62216);
            EXPECT_EQ(table, Table(display)) << format << " read with hex " << display;
            EXPECT_EQ(pool, Pool(display)) << format << " read with hex " << display;
            EXPECT_EQ(LoadLcnUploadTable(), 2);
            EXPECT_EQ(Upload(0), (std::vector<int>{12, 1, 1, 28006, 2}));
            EXPECT_EQ(Upload(1), (std::vector<int>{7, 1051, 1, 40000, 10}));
        }
    }
    // Every pool write keeps the one before it.
    EXPECT_EQ(dir.Read(QStringLiteral("Satelliten/lcn_database.old")),
              FormatHead("dec") + "0001;1025;1;11110;1;arte\r\n0002;2;3;16;0;Info\r\n");
}

// The editor takes LCNs up to 65535: they are written, read back and shown
// unsigned, and one an earlier version wrote signed ("-25536") is 40000.
TEST_F(LcnFilesTest, LcnsAboveSignedShortAreReadBackUnsigned) {
    const std::vector<LcnGridRow> table = {{"40000", "A", "SD-TV", "1", "1", "1"},
                                           {"65535", "B", "HD-TV", "2", "1", "1"},
                                           {"32768", "C", "Radio", "3", "1", "1"}};
    ASSERT_TRUE(QDir().mkpath(dir.FilePath(QStringLiteral("Satelliten"))));
    ASSERT_TRUE(WriteLcnFiles(nullptr, table, kLcnNorDig, Pool(false)));
    std::vector<LcnGridRow> read;
    int mode = -1;
    EXPECT_EQ(ReadLcnFile(read, mode), RewriteRead::Read);
    EXPECT_EQ(read, table);
    EXPECT_EQ(LoadLcnUploadTable(), 3);
    EXPECT_EQ(Upload(0)[0], 40000);
    EXPECT_EQ(Upload(1)[0], 65535);

    WriteLcnFile("[LCN-Tab]\r\n-25536;1;1;1;1;Alt\r\n");
    EXPECT_EQ(ReadLcnFile(read, mode), RewriteRead::Read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].lcn, QStringLiteral("40000"));
    EXPECT_EQ(LoadLcnUploadTable(), 1);
    EXPECT_EQ(Upload(0)[0], 40000);
}

TEST_F(LcnFilesTest, UploadTableTakesServiceLinesOnly) {
    WriteLcnFile("[LCN-Mode]\r\n3\r\n[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n"
                 "0012;1;1;28006;2;Das Erste HD\r\n"
                 "\r\n"
                 ";a comment of some length\r\n"
                 "0005;2;3;-25536;1;SD\r\n"
                 "0006;2;3;4;12345678;Typ zu lang\r\n");
    EXPECT_EQ(LoadLcnUploadTable(), 3);
    EXPECT_EQ(g_lcnTable.I32(kLcnRowCount), 3);
    EXPECT_EQ(g_lcnTable.U8(kLcnMode), 3);
    EXPECT_EQ(Upload(0), (std::vector<int>{12, 1, 1, 28006, 2}));
    EXPECT_EQ(Upload(1), (std::vector<int>{5, 2, 3, 40000, 1}));
    // A type of more than 4 characters counts as its first four ("1234"), in a byte.
    EXPECT_EQ(Upload(2), (std::vector<int>{6, 2, 3, 4, 1234 & 0xFF}));
}

// Hand-edited files may end their lines with a lone LF; the mode is a digit
// or the default NorDig.
TEST_F(LcnFilesTest, ModeFormatAndFirstRowWithEitherLineEnd) {
    struct Case {
        const char* name;
        QByteArray file;
        int mode;
    };
    const Case cases[] = {
        {"CR LF", "[LCN-Mode]\r\n1\r\n[ID-Format]\r\nhex\r\n[LCN-Tab]\r\n12;1;2;6d66;2;Erstes\r\n", 1},
        {"LF", "[LCN-Mode]\n1\n[ID-Format]\nhex\n[LCN-Tab]\n12;1;2;6d66;2;Erstes\n", 1},
        {"mode 3", "[LCN-Mode]\n3\n[ID-Format]\nhex\n[LCN-Tab]\n12;1;2;6d66;2;Erstes\n", 3},
        {"mode ':'", "[LCN-Mode]\r\n:\r\n[ID-Format]\r\nhex\r\n[LCN-Tab]\r\n12;1;2;6d66;2;Erstes\r\n", 0},
        {"empty mode line", "[LCN-Mode]\r\n\r\n[ID-Format]\r\nhex\r\n[LCN-Tab]\r\n12;1;2;6d66;2;Erstes\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLcnFile(c.file);
        ASSERT_EQ(LoadLcnUploadTable(), 1);
        EXPECT_EQ(g_lcnTable.U8(kLcnMode), c.mode);
        EXPECT_EQ(Upload(0), (std::vector<int>{12, 1, 2, 0x6d66, 2}));
        std::vector<LcnGridRow> table;
        int mode = -1;
        EXPECT_EQ(ReadLcnFile(table, mode), RewriteRead::Read);
        EXPECT_EQ(mode, c.mode);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table[0].name, QStringLiteral("Erstes"));
    }
}

// Whatever a file holds comes back unchanged after a read and a write, and
// again after the next: long names, rows without a type (the writer gives
// them type 0), and lines longer than any line buffer, read whole up to
// their line end. The longest line a 259-character reader took whole (248
// name characters behind "12;1;1;5;2;") comes back two characters longer
// from the writer's "0012"; a line of exactly 259 characters left its line
// end behind as a line of its own, a service with ids 0 in the pool.
TEST_F(LcnFilesTest, ReadAndWriteKeepWholeLines) {
    ASSERT_TRUE(QDir().mkpath(dir.FilePath(QStringLiteral("Satelliten"))));
    const QByteArray name120(120, 'N'), name248(248, 'M'), name400(400, 'L'), name246(246, 'P');
    const QByteArray line259 = "0001;1;1;5;1;" + name246;
    ASSERT_EQ(line259.size(), 259);
    struct Case {
        const char* name;
        QByteArray tableLines, poolLines;   // the rows as on disk
        std::vector<QByteArray> tableNames, poolNames;
        QByteArray tableSaved, poolSaved;   // the rows as every save writes them
    };
    const Case cases[] = {
        {"rows without type",
         "0012;1;1;28006;2;" + name120 + "\r\n0013;1;1;5;" + name120 + "\r\n",
         "0001;1;1;5;1;" + name120 + "\r\n0002;1;1;6;" + name120 + "\r\n",
         {name120, name120},
         {name120, name120},
         "0012;1;1;28006;2;" + name120 + "\r\n0013;1;1;5;0;" + name120 + "\r\n",
         "0001;1;1;5;1;" + name120 + "\r\n0002;1;1;6;0;" + name120 + "\r\n"},
        {"long lines and blank ones",
         "12;1;1;5;2;" + name248 + "\r\n0013;1;1;6;1;" + name400 + "\r\n\r\n",
         line259 + "\r\n\r\n0002;1;1;6;2;" + name400 + "\r\n",
         {name248, name400},
         {name246, name400},
         "0012;1;1;5;2;" + name248 + "\r\n0013;1;1;6;1;" + name400 + "\r\n",
         line259 + "\r\n0002;1;1;6;2;" + name400 + "\r\n"},
    };
    const auto names = [](const std::vector<LcnGridRow>& rows) {
        std::vector<QByteArray> out;
        for (const LcnGridRow& row : rows) out.push_back(row.name.toLatin1());
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLcnFile(kTableHead + "0\r\n" + FormatHead("dec") + c.tableLines);
        dir.Write(QStringLiteral("Satelliten/lcn_database.dat"), FormatHead("dec") + c.poolLines);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            std::vector<LcnGridRow> table, pool;
            int mode = -1;
            ASSERT_EQ(ReadLcnFile(table, mode), RewriteRead::Read);
            ASSERT_EQ(ReadLcnDatabase(pool), RewriteRead::Read);
            EXPECT_EQ(names(table), c.tableNames);
            EXPECT_EQ(names(pool), c.poolNames);
            EXPECT_EQ(LoadLcnUploadTable(), 2);
            ASSERT_TRUE(WriteLcnFiles(nullptr, table, mode, pool));
            EXPECT_EQ(dir.Read(QStringLiteral("Anlage.lcn")), kTableHead + "0\r\n" + FormatHead("dec") + c.tableSaved);
            EXPECT_EQ(dir.Read(QStringLiteral("Satelliten/lcn_database.dat")), FormatHead("dec") + c.poolSaved);
        }
    }
    EXPECT_EQ(Upload(1), (std::vector<int>{13, 1, 1, 6, 1}));
}

TEST_F(LcnFilesTest, FileAboveSixteenMegabytesIsRefusedWithAMessage) {
    WriteLcnFile("[LCN-Tab]\r\n12;1;2;3;1;Programm\r\n");
    const QString path = dir.FilePath(QStringLiteral("Anlage.lcn"));
    ASSERT_TRUE(test::GrowPast(path, kMaxChosenFileBytes));
    g_lcnTable.SetI32(kLcnRowCount, 5);
    test::ExpectChosenFileTooLarge(desktop, path);
    EXPECT_EQ(LoadLcnUploadTable(), 0);
    EXPECT_EQ(g_lcnTable.I32(kLcnRowCount), 0);
}

TEST_F(LcnFilesTest, UploadTableStopsAtThousandRowsAndIsEmptyWithoutFile) {
    QByteArray file = "[LCN-Tab]\r\n";
    for (int i = 1; i <= 1001; ++i) file += QByteArray::number(i) + ";1;2;3;1;Programm\r\n";
    WriteLcnFile(file);
    EXPECT_EQ(LoadLcnUploadTable(), 1000);
    EXPECT_EQ(Row(999, 8), 1000);
    EXPECT_EQ(g_lcnTable.U8(kLcnMode), kLcnNorDig);

    for (const QString& path : {QString(), QStringLiteral("a.b"), dir.FilePath(QStringLiteral("Andere.m16"))}) {
        g_projectPath = path;
        EXPECT_EQ(LoadLcnUploadTable(), 0) << path.toStdString();
        EXPECT_EQ(g_lcnTable.I32(kLcnRowCount), 0);
        EXPECT_EQ(Row(0, 8), 0);
    }
}

TEST_F(LcnFilesTest, TheImportedSatelliteFolderIsMadeWhenMissing) {
    // A project taken from the bus controller: NK_Import holds no Satelliten folder.
    g_useImportedSatDb = 1;
    EXPECT_TRUE(WriteLcnFiles(nullptr, Table(false), kLcnNorDig, Pool(false)));
    EXPECT_TRUE(dir.Exists(QStringLiteral("Anlage.lcn")));
    EXPECT_EQ(dir.Read(QStringLiteral("NK_Import/Satelliten/lcn_database.dat")),
              FormatHead("dec") + "0001;1025;1;11110;1;arte\r\n0002;2;3;16;0;Info\r\n");
}

TEST_F(LcnFilesTest, AFileThatCannotBeWrittenStaysAndOnlyTheTableKeepsTheEditorOpen) {
    // The pool cannot be written (its name is taken by a folder): one message naming it,
    // the table is written, and the editor may close.
    QDir().mkpath(dir.FilePath(QStringLiteral("Satelliten/lcn_database.dat")));
    const QString pool = QDir::toNativeSeparators(dir.FilePath(QStringLiteral("Satelliten/lcn_database.dat")));
    desktop.ExpectMessageBox(QStringLiteral("Datei kann nicht geschrieben werden!\n\n%1\n\nMöglicherweise ist die Datei "
                                            "schreibgeschützt!").arg(pool),
                             QStringLiteral("Dateifehler!"));
    EXPECT_TRUE(WriteLcnFiles(nullptr, Table(false), kLcnNorDig, Pool(false)));
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_TRUE(dir.Exists(QStringLiteral("Anlage.lcn")));
    EXPECT_TRUE(QFileInfo(dir.FilePath(QStringLiteral("Satelliten/lcn_database.dat"))).isDir());

    // A project in a missing folder: nothing is written, the pool stays, the editor stays open.
    QDir(dir.FilePath(QStringLiteral("Satelliten/lcn_database.dat"))).removeRecursively();
    dir.Write(QStringLiteral("Satelliten/lcn_database.dat"), "alt");
    g_projectPath = dir.FilePath(QStringLiteral("fehlt/Anlage.m16"));
    desktop.ExpectMessageBox(QStringLiteral("Datei kann nicht geschrieben werden!\n\nMöglicherweise ist die Datei schreibgeschützt!"),
                             QStringLiteral("Dateifehler!"));
    EXPECT_FALSE(WriteLcnFiles(nullptr, Table(false), kLcnNorDig, Pool(false)));
    EXPECT_EQ(dir.Read(QStringLiteral("Satelliten/lcn_database.dat")), "alt");
}

TEST_F(LcnFilesTest, EmptyPoolIsWrittenOnlyWhenTheUserWantsItCleared) {
    dir.Write(QStringLiteral("satelliten/LCN_Database.dat"), "alt");
    desktop.ExpectMessageBox(QStringLiteral("Komplette LCN-Auswahl löschen?"), QStringLiteral("LCN-Bearbeitung!"),
                             ui::MB_YESNO, ui::IDNO);
    EXPECT_TRUE(WriteLcnFiles(nullptr, {}, kLcnNorDig, {}));
    EXPECT_EQ(dir.Read(QStringLiteral("satelliten/LCN_Database.dat")), "alt");

    desktop.ExpectMessageBox(QStringLiteral("Komplette LCN-Auswahl löschen?"), ui::IDYES);
    EXPECT_TRUE(WriteLcnFiles(nullptr, {}, kLcnNorDig, {}));
    EXPECT_EQ(dir.Read(QStringLiteral("satelliten/LCN_Database.dat")), FormatHead("dec"));
    EXPECT_EQ(dir.Read(QStringLiteral("Anlage.lcn")), kTableHead + "0\r\n" + FormatHead("dec"));
}

}  // namespace
