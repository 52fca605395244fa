/*
 * Checks how the interface name and the list of recent projects travel between the globals and the
 * settings file ornix_pc.cfg. Since the state is global, the fixture resets it before and after
 * each test, and its TempProgramDir member supplies the folder for the file. Some tests fill the
 * globals, let WritePcSettings produce the file and look at what ReadPcSettings brings back, while
 * others write the bytes by hand to reach input the writer would not produce.
 */
#include "model/PcSettings.h"

#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "model/Store.h"

#include <QDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class PcSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        // Copies all six bytes, so the tail of a longer name such as COM12 from an earlier step is
        // overwritten as well.
        std::memcpy(g_interfaceName, "COM1\0\0", 6);
        for (QString& p : g_recentProjects) p.clear();
        g_projectPath.clear();
    }
    // Opening a project: the menu rebuild puts it first.
    static void Open(const QString& path) {
        // The path has to be in the global before the call, because WritePcSettings takes no path
        // of its own.
        g_projectPath = path;
        WritePcSettings(1);
    }
    static QStringList Recent() {
        QStringList l;
        for (const QString& p : g_recentProjects) l << p;
        return l;
    }

    test::TempProgramDir dir_;
};

TEST_F(PcSettingsTest, MissingFileReturnsZero) {
    EXPECT_EQ(ReadPcSettings(), 0);
    EXPECT_STREQ(g_interfaceName, "COM1");
}

TEST_F(PcSettingsTest, WritesAndReadsBackByteExact) {
    std::memcpy(g_interfaceName, "COM12\0", 6);
    g_recentProjects[0] = QStringLiteral("C:\\Köpfe\\a.m16");
    g_recentProjects[2] = QStringLiteral("/tmp/c.m16");
    WritePcSettings(0);
    // The length is given because the text holds a NUL: 12 bytes of tag line, 6 of name and 2 of
    // line end make 20. Slot 1 is empty and gets no section, and the umlaut is a single byte.
    const QByteArray expected = QByteArray("[SETUP-PC]\r\nCOM12\0\r\n", 20) +
                                "[PROJECT_1]\r\nC:\\K\xF6pfe\\a.m16\n[PROJECT_3]\r\n/tmp/c.m16\n";
    EXPECT_EQ(dir_.Read("ornix_pc.cfg"), expected);

    Clear();
    // The file has no PROJECT_2 section, so this entry must survive the read.
    g_recentProjects[1] = QStringLiteral("bleibt");
    EXPECT_EQ(ReadPcSettings(), 1);
    EXPECT_STREQ(g_interfaceName, "COM12");
    EXPECT_EQ(Recent(), QStringList({"C:\\Köpfe\\a.m16", "bleibt", "/tmp/c.m16", "", "", "", "", "", "", ""}));
}

TEST_F(PcSettingsTest, RecentListKeepsTenDistinctNewestFirst) {
    Open("A");
    Open("B");
    Open("A");
    EXPECT_EQ(Recent().mid(0, 3), QStringList({"A", "B", ""}));
    Open("*.m16");   // the filter pattern of the file dialog is never a project
    EXPECT_EQ(Recent().mid(0, 3), QStringList({"A", "B", ""}));
    // Ten further projects fill the ten slots, which pushes both A and B out.
    for (int i = 1; i <= 10; ++i) Open(QString("P%1").arg(i));
    EXPECT_EQ(Recent(), QStringList({"P10", "P9", "P8", "P7", "P6", "P5", "P4", "P3", "P2", "P1"}));
    for (QString& p : g_recentProjects) p.clear();
    EXPECT_EQ(ReadPcSettings(), 1);
    EXPECT_EQ(Recent().first(), "P10");
    EXPECT_EQ(Recent().last(), "P1");
}

TEST_F(PcSettingsTest, InterfaceNameIsAcceptedOnlyWhenKnown) {
    struct Case { QByteArray bytes; const char* expected; };
    for (const Case& c : {Case{QByteArray("USB\0\0\0", 6), "USB"}, Case{"USB   ", "USB  "},
                          Case{QByteArray("COM50\0", 6), "COM50"}, Case{QByteArray("COM51\0", 6), "COM1"},
                          Case{QByteArray("COM0\0\0", 6), "COM1"}, Case{QByteArray("COM07\0", 6), "COM1"},
                          Case{"/dev/x", "COM1"}, Case{"COM123", "COM1"}, Case{"US", "COM1"}}) {
        // COM9 is neither the default nor an expected result, so COM1 afterwards shows a real
        // fallback and not a name left alone.
        std::memcpy(g_interfaceName, "COM9\0\0", 6);
        dir_.Write("ornix_pc.cfg", "[SETUP-PC]\r\n" + c.bytes);
        ReadPcSettings();
        EXPECT_STREQ(g_interfaceName, c.expected) << c.bytes.toStdString();
        EXPECT_EQ(g_interfaceName[5], '\0');
    }
}

TEST_F(PcSettingsTest, OverlongProjectLineIsCut) {
    const QByteArray longPath(600, 'x');
    // The file name is in capitals and must still be found. The surplus of the 600 characters has
    // to be consumed, or PROJECT_2 would not be recognised.
    dir_.Write("ORNIX_PC.CFG", QByteArray("[SETUP-PC]\r\nCOM2\0\0\r\n[PROJECT_1]\r\n", 33) + longPath + "\n[PROJECT_2]\r\nB\n");
    EXPECT_EQ(ReadPcSettings(), 1);
    EXPECT_EQ(g_recentProjects[0].size(), kMaxPathChars);
    EXPECT_EQ(g_recentProjects[1], "B");
}

TEST_F(PcSettingsTest, FailedWriteKeepsOldFileAndListAndSaysSo) {
    // A folder in the file's place makes every write fail.
    ASSERT_TRUE(QDir(dir_.Path()).mkdir("ornix_pc.cfg"));
    g_recentProjects[0] = "alt";
    test::ScriptedDesktop desktop;
    desktop.ExpectMessageBox(
        QStringLiteral("Datei kann nicht geschrieben werden!\n\n\"%1\"").arg(QDir(dir_.Path()).filePath("ornix_pc.cfg")),
        "Dateifehler!");
    Open("neu");
    EXPECT_EQ(g_recentProjects[0], "alt");
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// Every start writes the settings: the first creates the file (umask mode,
// no temporary file left), later starts with nothing new leave it as it is,
// and a change replaces it.
TEST_F(PcSettingsTest, UnchangedSettingsAreNotRewritten) {
    const QByteArray path = QFile::encodeName(QDir(dir_.Path()).filePath("ornix_pc.cfg"));
    // A file replaced through a temporary one gets a new inode, so equal inodes mean that nothing
    // was rewritten.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    // With the mask fixed at 022 a file created with 0666 ends up as 0644, whatever the
    // environment has set.
    const mode_t mask = ::umask(022);
    WritePcSettings(1);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(QDir(dir_.Path()).entryList(QDir::Files), QStringList{"ornix_pc.cfg"});

    const ino_t first = inode();
    WritePcSettings(1);
    EXPECT_EQ(inode(), first);
    Open("neu");
    EXPECT_NE(inode(), first);
    EXPECT_EQ(ReadPcSettings(), 1);
    EXPECT_EQ(g_recentProjects[0], "neu");
}

}  // namespace
