/*
 * Checks which targets may be handed to the desktop and how the launcher's result is read. The
 * fixture fills a temporary program directory with documents, programs and a link, and installs a
 * recording opener. The first test judges targets, the second reads what the opener recorded, and
 * the last removes it and puts its own xdg-open first on PATH.
 */
#include "harness/TempDir.h"
#include "platform/sys/Shell.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Global because the opener is a bare function with no fixture to write to; SetUp empties it
// before each test.
QStringList g_opened;
bool RecordOpen(const QString& url) {
    g_opened << url;
    return true;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_opened.clear();
        previous_ = sys::SetShellOpener(&RecordOpen);
        dir_.Write("KorvaHilfe.chm", "help");
        dir_.Write("Anleitung.pdf", "pdf");
        dir_.Write("tool.bin", "elf");
        QFile::setPermissions(dir_.FilePath("tool.bin"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // These exist on disk, so a refusal cannot come from a missing file.
        for (const char* name : {"setup.exe", "Install.BAT", "run.sh", "start.desktop", "x.AppImage", "a.jar", "s.py"})
            dir_.Write(name, "program");
        dir_.Write("evil.sh", "program");
        // The link's own name ends in .pdf, so judged by name alone it would pass as a document.
        QFile::link(dir_.FilePath("evil.sh"), dir_.FilePath("readme.pdf"));
        dir_.Write("Sub/doc.txt", "text");
    }
    void TearDown() override { sys::SetShellOpener(previous_); }

    sys::ShellOpener previous_ = nullptr;

    test::TempProgramDir dir_;
};

TEST_F(ShellTest, OnlyWebMailAndPlainDocumentsAreSafe) {
    struct Case {
        QString target;
        bool safe;
    };
    const Case cases[] = {
        {"http://www.example.com/update", true},
        {"https://example.com", true},
        {"HTTPS://EXAMPLE.COM/a?b=c", true},
        {"mailto:service@example.com", true},
        {"KorvaHilfe.chm", true},   // relative: in the program directory
        {dir_.FilePath("Anleitung.pdf"), true},
        {"file://" + dir_.FilePath("Anleitung.pdf"), true},
        {"Sub/doc.txt", true},
        {"", false},
        {"http://", false},
        {"mailto:", false},
        {"ftp://example.com/file.zip", false},
        {"javascript:alert(1)", false},
        {"smb://server/share/setup.exe", false},
        {"file:///usr/bin/env", false},
        {"Fehlt.pdf", false},
        {"Sub", false},   // a folder
        {dir_.Path(), false},
        {"tool.bin", false},   // execute permission
        {"setup.exe", false},
        {"Install.BAT", false},
        {"run.sh", false},
        {"start.desktop", false},
        {"x.AppImage", false},
        {"a.jar", false},
        {"s.py", false},
        {"readme.pdf", false},   // a link to a script
        {"/dev/null", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::IsSafeToOpen(c.target), c.safe) << c.target.toStdString();
}

TEST_F(ShellTest, ShellOpenHandsOnlySafeTargetsToTheDesktop) {
    EXPECT_TRUE(sys::ShellOpen("https://example.com/x"));
    EXPECT_TRUE(sys::ShellOpen("KorvaHilfe.chm"));
    EXPECT_FALSE(sys::ShellOpen("setup.exe"));
    EXPECT_FALSE(sys::ShellOpen("Fehlt.chm"));
    // Four calls leave two entries, as refused targets never reach the opener. A mismatch stops
    // here because the indexing below needs both.
    ASSERT_EQ(g_opened.size(), 2);
    EXPECT_EQ(g_opened[0], "https://example.com/x");
    EXPECT_EQ(g_opened[1], "file://" + dir_.FilePath("KorvaHilfe.chm"));
}

// The desktop's launcher runs with the document and tells by its exit code
// whether a viewer took it; one that keeps running is running the viewer.
TEST_F(ShellTest, DocumentOpensOnlyWhenTheLauncherFindsAViewer) {
    struct Case {
        const char* body;
        bool opened;
    };
    const Case cases[] = {
        {"exit 3", false},   // no method available for opening the document
        {"exit 4", false},   // the viewer failed
        {"exit 0", true},
        {"sleep 3", true},   // the viewer runs in the launcher's foreground
    };
    // With no opener set, ShellOpen goes through xdg-open; TearDown still puts the previous opener
    // back.
    sys::SetShellOpener(nullptr);
    const QByteArray path = qgetenv("PATH");
    test::TempDir bin;
    // This directory comes first so its xdg-open is found before an installed one; the old PATH
    // stays for commands such as sleep.
    qputenv("PATH", bin.Path().toLocal8Bit() + ":" + path);
    for (const Case& c : cases) {
        // The script writes its first argument beside itself, to xdg-open.arg, then ends as the
        // case says.
        const QString script = bin.Write("xdg-open", QByteArray("#!/bin/sh\necho \"$1\" > \"$0.arg\"\n") + c.body + "\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Otherwise the argument left by the previous case could satisfy the check below.
        QFile::remove(script + ".arg");
        EXPECT_EQ(sys::ShellOpen("KorvaHilfe.chm"), c.opened) << c.body;
        EXPECT_EQ(bin.Read("xdg-open.arg").trimmed(), dir_.FilePath("KorvaHilfe.chm").toLocal8Bit()) << c.body;
    }
    qputenv("PATH", path);
}

}  // namespace
