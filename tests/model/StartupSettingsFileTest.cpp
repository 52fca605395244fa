// The settings files read at start and written later: one that exists but
// could not be read is reported once and never written in that run, a choice
// that cannot be saved in it is reported once, and a failed write names it.
#include "model/CardTypeSettings.h"
#include "model/CardTypeTable.h"
#include "model/PcSettings.h"
#include "model/SectionFile.h"
#include "model/Store.h"
#include "model/TvNorm.h"

#include "harness/FileSizeLimit.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "harness/UnreadableFile.h"

#include <QDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

using test::Unreadable;

// One settings file: its name, content the program reads, how the program
// reads it at start, and a choice of the user's that writes it.
struct SettingsFile {
    const char* name;
    QByteArray content;
    std::function<void()> read;
    std::function<void()> choose;
};

const SettingsFile kFiles[] = {
    {"Karten.cfg", QByteArray("[Kartentypen]\r\n\x6E\0\r\n\xFF\xFF\r\n", 23), [] { ReadCardSettings(); },
     [] {
         g_projectDir = QStringLiteral("/neu");
         WriteCardSettings();
     }},
    {"ornix_pc.cfg", "[SETUP-PC]\r\nUSB   \r\n[PROJECT_1]\r\n/alt.m16\n", [] { ReadPcSettings(); },
     [] {
         g_projectPath = QStringLiteral("/neu.m16");
         WritePcSettings(1);
     }},
    {"NORM_TV.CFG", "[TV_Norm]\r\nEigen\r\n", [] { ReadTvNorm(); },
     [] {
         std::strcpy(g_tvNormName, "Andere");
         WriteTvNorm();
     }},
};

class StartupSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        ResetCardTypeTable();
        g_projectDir.clear();
        g_projectPath.clear();
        std::memcpy(g_interfaceName, "COM1\0\0", 6);
        for (QString& p : g_recentProjects) p.clear();
        std::strcpy(g_tvNormName, kDefaultTvNorm);
    }
    QString PathOf(const char* name) const { return QDir(dir_.Path()).filePath(QString::fromLatin1(name)); }

    test::TempProgramDir dir_;
};

// The file is reported at the read, naming it and why; choices after it are
// reported once, naming it; the file is not written until a later read
// succeeds.
TEST_F(StartupSettingsFileTest, AnUnreadableFileIsReportedOnceAndNeverWritten) {
    for (const SettingsFile& file : kFiles) {
        for (const Unreadable how : {Unreadable::Folder, Unreadable::TooLarge, Unreadable::ReadError}) {
            SCOPED_TRACE(std::string(file.name) + " " + test::UnreadableName(how));
            Clear();
            const QString path = PathOf(file.name);
            ASSERT_TRUE(test::MakeUnreadable(path, how, kMaxSectionFileBytes, file.content));
            const test::FileFingerprint before = test::Fingerprint(path);
            {
                test::ScriptedDesktop desktop;
                desktop.ExpectMessageBox(test::NotReadText(path, how), QStringLiteral("Dateifehler!"));
                file.read();
                desktop.ExpectMessageBox(QStringLiteral("Die Einstellung kann nicht gespeichert werden!\n\n\"%1\"\n\n"
                                                        "Die Datei konnte beim Programmstart nicht gelesen werden. "
                                                        "Die Datei bleibt unverändert und wird nicht überschrieben.")
                                             .arg(path),
                                         QStringLiteral("Dateifehler!"));
                file.choose();
                file.choose();
                EXPECT_EQ(desktop.Boxes().size(), 2u);
            }
            EXPECT_TRUE(test::Fingerprint(path) == before);
            EXPECT_EQ(QDir(dir_.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                      QStringList{QString::fromLatin1(file.name)});
            // The next start that reads the file writes it again.
            QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
            dir_.Write(QString::fromLatin1(file.name), file.content);
            test::ScriptedDesktop desktop;
            file.read();
            file.choose();
            EXPECT_NE(dir_.Read(QString::fromLatin1(file.name)), file.content);
            QFile::remove(path);
        }
    }
}

// A file that was read, or did not exist, and whose write fails: the message names it.
TEST_F(StartupSettingsFileTest, AFailedWriteNamesTheFile) {
    for (const SettingsFile& file : kFiles) {
        SCOPED_TRACE(file.name);
        const QString path = dir_.Write(QString::fromLatin1(file.name), file.content);
        test::ScriptedDesktop desktop;
        file.read();
        desktop.ExpectMessageBox(QStringLiteral("Datei kann nicht geschrieben werden!\n\n\"%1\"").arg(path),
                                 QStringLiteral("Dateifehler!"));
        {
            test::FileSizeLimit limit(4);
            file.choose();
        }
        EXPECT_EQ(dir_.Read(QString::fromLatin1(file.name)), file.content);
        QFile::remove(path);
    }
}

// korva.ini stands in for a Karten.cfg that is missing, never for one that
// could not be read: the types are then the defaults.
TEST_F(StartupSettingsFileTest, KorvaIniIsReadOnlyWhenKartenCfgIsMissing) {
    dir_.Write("korva.ini", QByteArray("[Kartentypen]\r\n\x62\0\r\n\xFF\xFF\r\n", 23));
    ReadCardSettings();
    EXPECT_TRUE(IsCardTypeEnabled(98, 0));
    EXPECT_FALSE(IsCardTypeEnabled(110, 0));

    ResetCardTypeTable();
    ASSERT_TRUE(test::MakeUnreadable(PathOf("Karten.cfg"), Unreadable::Folder, kMaxSectionFileBytes, {}));
    test::ScriptedDesktop desktop;
    desktop.ExpectMessageBox(test::NotReadText(PathOf("Karten.cfg"), Unreadable::Folder));
    ReadCardSettings();
    EXPECT_TRUE(IsCardTypeEnabled(98, 0));
    EXPECT_TRUE(IsCardTypeEnabled(110, 0));
    EXPECT_FALSE(IsCardTypeEnabled(64, 0));
}

// Rewriting the PC settings as they are (each start, each close) is no
// choice: it says nothing about a file it cannot write.
TEST_F(StartupSettingsFileTest, RewritingThePcSettingsUnchangedSaysNothing) {
    const QString path = PathOf("ornix_pc.cfg");
    ASSERT_TRUE(test::MakeUnreadable(path, Unreadable::Folder, kMaxSectionFileBytes, {}));
    test::ScriptedDesktop desktop;
    desktop.ExpectMessageBox(test::NotReadText(path, Unreadable::Folder));
    EXPECT_EQ(ReadPcSettings(), 0);
    WritePcSettings(1);
    EXPECT_EQ(desktop.Boxes().size(), 1u);
    // Opening a project is one: it is said once, and the list stays as the file has it.
    desktop.ExpectMessageBox(QStringLiteral("Die Einstellung kann nicht gespeichert werden!\n\n\"%1\"").arg(path));
    g_projectPath = QStringLiteral("/a.m16");
    WritePcSettings(1);
    EXPECT_TRUE(g_recentProjects[0].isEmpty());
    WritePcSettings(0);
    EXPECT_EQ(desktop.Boxes().size(), 2u);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(ReadWholeFileTest, AReadErrorIsNoWholeFile) {
    test::TempDir dir;
    const QString path = dir.FilePath(QStringLiteral("a.cfg"));
    ASSERT_TRUE(test::MakeUnreadable(path, Unreadable::ReadError, kMaxSectionFileBytes, {}));
    QByteArray data("alt");
    EXPECT_EQ(ReadWholeFile(path, kMaxSectionFileBytes, data), FileRead::ReadError);
    EXPECT_EQ(data, "alt");
    SectionFile f;
    EXPECT_FALSE(f.Open(path));
}

}  // namespace
