/*
 * Checks the satellite file reader and writer, the rules for database names and paths, and the
 * line reader. The transfer tests fill or inspect a Tables object and pass it to Read or Write,
 * which call the same function with a different mode. Input files are mostly built from the byte
 * layout in the support header, so reading and writing are compared with known bytes and not
 * merely with each other. Failures show as message boxes on the scripted desktop, which is why an
 * expected box is announced before the call that raises it.
 */
#include "satellite/SatelliteFile.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "satellite/SatTestFiles.h"

namespace {

using sattest::AnalogLine;
using sattest::DigitalLine;
using sattest::SatFile;

// The transfer gets bare pointers without lengths, so both tables must have the full maximum size
// even when a test uses one record. A fresh object counts as empty: an empty name or package in a
// record marks an unused entry.
struct Tables {
    std::vector<SatAnalogRecord> analog = std::vector<SatAnalogRecord>(kMaxSatAnalogPrograms);
    std::vector<SatDigitalRecord> digital = std::vector<SatDigitalRecord>(kMaxSatTransponders);
};

class SatelliteFileTest : public ::testing::Test {
protected:
    void Read(const QString& name, Tables& t) { TransferSatelliteFile(nullptr, kSatRead, dir.FilePath(name), t.analog.data(), t.digital.data()); }
    void Write(const QString& name, Tables& t) { TransferSatelliteFile(nullptr, kSatWrite, dir.FilePath(name), t.analog.data(), t.digital.data()); }

    test::TempProgramDir dir;
    test::ScriptedDesktop desktop;
};

TEST_F(SatelliteFileTest, EmptyTablesGiveTheThreeSectionLines) {
    Tables t;
    Write("Leer.sat", t);
    EXPECT_EQ(dir.Read("Leer.sat"), QByteArray("SAT-Datei KORVA\r\n***Analoge Programme***\r\n***Digitale Programme***\r\n"
                                               "***DVB-S2 Transponder***\r\n"));
    // Marks the first records, so that the read has to empty them; without this the checks below
    // would pass even if reading touched nothing.
    std::strcpy(t.analog[0].name, "x");
    std::strcpy(t.digital[0].package, "y");
    Read("Leer.sat", t);
    EXPECT_EQ(t.analog[0].name[0], '\0');
    EXPECT_EQ(t.digital[0].package[0], '\0');
}

// Read and written again, a file comes back byte for byte (only the old first
// line becomes the current one), and the records hold the file's fields.
TEST_F(SatelliteFileTest, RoundTripIsByteExact) {
    // The frequency and symbol rate fields are five bytes wide, so "1234" is given with its NUL
    // padding to match what the writer must produce. The mid(15) takes off the first line's text,
    // "SAT-Datei KORVA", and leaves the body starting at its CR LF, ready to follow either first
    // line.
    const QByteArray body = SatFile({AnalogLine("Das Erste", 'h', "11000", "7,020", "7,200", 'S', '2', 'J'),
                                     AnalogLine("Kurz", 'V', QByteArray("1234\0", 5), "6,650", "6,800", 'M', '5', '5')},
                                    {DigitalLine('D', "ARD", 'h', "11836", "1101", "1", "27500", "3/4",
                                                 {"Das Erste", "BR", "", "", "", "", "", "", "arte"}),
                                     DigitalLine('D', "ZDFvision", 'H', "11953", "1079", "1", "27500", "auto", {"ZDF"})},
                                    {DigitalLine('2', "HD", 'V', "12000", "5", "9", QByteArray("2200\0", 5), "auto", {"HD 1", "HD 2"})})
                               .mid(15);
    dir.Write("Satelliten/Astra.sat", "SAT-Datei KENN1" + body);
    Tables t;
    Read("Satelliten/Astra.sat", t);
    EXPECT_TRUE(desktop.Boxes().empty());
    EXPECT_STREQ(t.analog[0].name, "Das Erste");
    EXPECT_EQ(t.analog[0].band, 'h');
    EXPECT_STREQ(t.analog[0].sound2, "7,200");
    EXPECT_EQ(t.analog[0].deemphasis, 'J');
    EXPECT_STREQ(t.analog[1].frequency, "1234");
    EXPECT_EQ(t.analog[2].name[0], '\0');
    // Empty programs keep their place: six of them stand between "BR" at index 1 and "arte" at
    // index 8.
    EXPECT_STREQ(t.digital[0].programs[8], "arte");
    EXPECT_STREQ(t.digital[0].fec, "3/4");
    EXPECT_STREQ(t.digital[1].tsId, "1079");
    // The line's kind becomes the standard, '0' for a 'D' line and '2' for a '2' line. Both
    // sections fill one table, so the DVB-S2 entry follows the two DVB-S ones at index 2.
    EXPECT_EQ(t.digital[1].standard, '0');
    EXPECT_EQ(t.digital[2].standard, '2');
    EXPECT_STREQ(t.digital[2].programs[1], "HD 2");
    EXPECT_STREQ(t.digital[2].symbolRate, "2200");

    Write("Satelliten/Astra.sat", t);
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"), "SAT-Datei KORVA" + body);
}

TEST_F(SatelliteFileTest, DvbS2EntriesAreWrittenAfterTheDvbSOnes) {
    Tables t;
    const char* names[] = {"S-A", "S2-B", "S-C"};
    for (int i = 0; i < 3; ++i) {
        SatDigitalRecord& r = t.digital[i];
        std::strcpy(r.package, names[i]);
        // Puts the DVB-S2 entry in the middle, so table order 0, 1, 2 must come back as 0, 2, 1,
        // with S-A still ahead of S-C.
        r.standard = i == 1 ? '2' : '0';
        r.band = 'h';
        std::strcpy(r.frequency, "11000");
        std::strcpy(r.symbolRate, "27500");
        std::strcpy(r.fec, "auto");
        std::strcpy(r.tsId, "0");
        std::strcpy(r.onId, "0");
    }
    Write("x.sat", t);
    Tables back;
    Read("x.sat", back);
    EXPECT_STREQ(back.digital[0].package, "S-A");
    EXPECT_STREQ(back.digital[1].package, "S-C");
    EXPECT_STREQ(back.digital[2].package, "S2-B");
    EXPECT_EQ(back.digital[2].standard, '2');
}

// The reader keeps to its tables: extra lines are read past, overlong texts cut.
TEST_F(SatelliteFileTest, ReadingIsBoundedByTheTables) {
    std::vector<QByteArray> analog;
    // Five lines more than the table holds: with 120 records the last one kept is P119, and P120
    // to P124 are dropped. The transponders below go the same way, ending at T149.
    for (int i = 0; i < kMaxSatAnalogPrograms + 5; ++i)
        analog.push_back(AnalogLine("P" + QByteArray::number(i), 'h', "11000", "7,020", "7,200", 'S', '2', 'J'));
    analog[0] = AnalogLine("Ein sehr langer Programmname", 'h', "11000", "7,020", "7,200", 'S', '2', 'J');
    std::vector<QByteArray> digital;
    for (int i = 0; i < kMaxSatTransponders + 3; ++i)
        digital.push_back(DigitalLine('D', "T" + QByteArray::number(i), 'h', "11000", "1234567", "2", "27500", "auto-lang",
                                      {"Ein sehr langer Programmname"}));
    // The vector type is spelled out because the template cannot deduce its third argument from a
    // bare braced list. This DVB-S2 line arrives when the transponder table is already full, so it
    // must not displace T149.
    dir.Write("big.sat", SatFile(analog, digital, std::vector<QByteArray>{DigitalLine('2', "late", 'h', "11000", "1", "2", "27500", "auto", {})}));
    Tables t;
    Read("big.sat", t);
    EXPECT_TRUE(desktop.Boxes().empty());
    // Names are cut to 20 characters, the ids to 5 and the code rate to 4, so "1234567" becomes
    // "12345" and "auto-lang" becomes "auto".
    EXPECT_STREQ(t.analog[0].name, "Ein sehr langer Prog");
    EXPECT_STREQ(t.analog[kMaxSatAnalogPrograms - 1].name, "P119");
    EXPECT_STREQ(t.digital[0].tsId, "12345");
    EXPECT_STREQ(t.digital[0].fec, "auto");
    EXPECT_STREQ(t.digital[0].programs[0], "Ein sehr langer Prog");
    EXPECT_STREQ(t.digital[kMaxSatTransponders - 1].package, "T149");
}

TEST_F(SatelliteFileTest, BrokenFilesShowTheirMessage) {
    struct Case {
        QByteArray bytes;
        const char* message;
        int analogKept;
    } cases[] = {
        {QByteArray(), "Datei kann nicht geöffnet werden!", 0},
        {"SAT-Datei XYZ12\r\n***Analoge Programme***\r\n", "Keine gültige Satelliten-Datei!", 0},
        {"SAT-Datei KORVA\r\n***Analog***\r\n", "Keine gültige Satelliten-Datei!", 0},
        {"SAT-Datei KORVA\r\n***Analoge Programme***\r\n" + AnalogLine("A1", 'h', "11000", "7,020", "7,200", 'S', '2', 'J').mid(2) +
             "\r\n***Digitale***\r\n",
         "Keine gültige Satelliten-Datei!", 1},
    };
    // Empty bytes stand for a file that does not exist. The last case breaks off at the digital
    // section line, after one analogue program was read, and that program stays in the table.
    for (const Case& c : cases) {
        if (!c.bytes.isEmpty()) dir.Write("b.sat", c.bytes);
        desktop.ExpectMessageBox(QString::fromUtf8(c.message), QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
        // Fresh tables each round, so a kept program can only come from this round's file.
        Tables t;
        Read(c.bytes.isEmpty() ? QStringLiteral("fehlt.sat") : QStringLiteral("b.sat"), t);
        EXPECT_EQ(t.analog[0].name[0] != '\0', c.analogKept == 1) << c.bytes.constData();
    }
    // A file without the DVB-S2 section is complete.
    dir.Write("b.sat", "SAT-Datei KORVA\r\n***Analoge Programme***\r\n***Digitale Programme***\r\n");
    Tables t;
    Read("b.sat", t);
}

TEST_F(SatelliteFileTest, FailedWriteShowsThePath) {
    // A folder where the file should be cannot be replaced.
    dir.Write("x.sat/keep", "old");
    Tables t;
    // The message names the full path, followed by two line feeds, and the folder's content must
    // survive the failed write.
    desktop.ExpectMessageBox(QStringLiteral("Datei kann nicht geschrieben werden!\n\n") + dir.FilePath("x.sat") + "\n\n",
                             QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    Write("x.sat", t);
    EXPECT_EQ(dir.Read("x.sat/keep"), QByteArray("old"));
}

TEST_F(SatelliteFileTest, SatelliteNamesStayInTheirFolder) {
    // Folder and file differ in case from the name asked for; the path must come back as spelled
    // on disk. Hotbird has no file, so its path is composed from the name, and the flag true
    // selects the import folder.
    dir.Write("satelliten/ASTRA 19.2.SAT", "x");
    EXPECT_EQ(SatelliteFilePath(QStringLiteral("Astra 19.2"), false), dir.FilePath("satelliten/ASTRA 19.2.SAT"));
    EXPECT_EQ(SatelliteFilePath(QStringLiteral("Hotbird"), true), dir.FilePath("NK_Import/Satelliten/Hotbird.sat"));
    for (const char* bad : {"../Karten", "a/b", "", ".."}) EXPECT_TRUE(SatelliteFilePath(QString::fromLatin1(bad), false).isEmpty()) << bad;
}

TEST_F(SatelliteFileTest, DatabaseNamesComeFromQualifyingFilesSortedWithoutCase) {
    // Covers both spellings of the extension, and names that merely contain "sat" or continue
    // after it. The umlaut takes two bytes in UTF-8.
    for (const char* name : {"hotbird.sat", "Astra.sat", "ASTRA2.SAT", "X.sat", "a.b.sat", "Eutelsat.Hotbird.13.sat",
                             "Sechzehnzeichen.sat", "Fünfzehnzeiche.sat", "notes.txt", "sat", "Thor.sat.bak"})
        dir.Write(QStringLiteral("Satelliten/") + QString::fromUtf8(name), "x");
    dir.Write("Satelliten/Ordner.sat/inner", "x");
    // "Sechzehnzeichen.sat" has 19 characters and a 15-character name; "X" and
    // "a" are too short, "Eutelsat.Hotbird.13.sat" is too long a file name.
    EXPECT_EQ(SatelliteDatabaseNames(SatelliteFolder(false)),
              (QStringList{"Astra", "ASTRA2", "Fünfzehnzeiche", "hotbird", "Sechzehnzeichen"}));
    EXPECT_TRUE(SatelliteDatabaseNames(SatelliteFolder(true)).isEmpty());
}

TEST(ReadTextLineTest, DropsTheLineEndAndStopsAtTheEnd) {
    QByteArray data("eins\r\nzwei\n\r\n\nlang genug\x01\x02\x03");
    // The buffer works on data through its pointer, so data has to outlive it.
    QBuffer b(&data);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Eight bytes hold seven characters and the terminating NUL. A longer line is continued by the
    // next call, so "lang genug" first gives "lang ge".
    char line[8];
    std::vector<std::string> got;
    while (ReadTextLine(line, sizeof line, b) == 0) got.push_back(line);
    // CR LF and a lone LF both end a line, and an empty line still counts as one with status 0;
    // the end of the data is told by status 2.
    EXPECT_EQ(got, (std::vector<std::string>{"eins", "zwei", "", "", "lang ge", "nug\x01"}));
    EXPECT_EQ(ReadTextLine(line, sizeof line, b), 2);
}

}  // namespace
