/*
 * Covers where the program looks for its files and how it treats their names. The directory is
 * process-wide state, so a test changes it through an object that puts it back at the end of its
 * scope. The name checks work on a temporary folder or on plain strings.
 */
#include "harness/TempDir.h"
#include "platform/sys/ProgramDir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(ProgramDir, TempProgramDirIsSetAndRestored) {
    const QString before = sys::ProgramDir();
    {
        test::TempProgramDir dir;
        EXPECT_EQ(sys::ProgramDir(), dir.Path());
        EXPECT_TRUE(QDir(sys::ProgramDir()).exists());
    }
    EXPECT_EQ(sys::ProgramDir(), before);
}

TEST(ProgramDir, FindFileNoCaseMatchesNamesCopiedFromWindows) {
    test::TempDir dir;
    dir.Write("KARTEN.CFG", "x");
    dir.Write("norm_tv.cfg", "x");
    dir.Write("Satelliten/Astra 19.2E.SAT", "x");
    // These two names can exist side by side only on a file system that tells case apart.
    dir.Write("a.txt", "lower");
    dir.Write("A.txt", "upper");

    const QString root = dir.Path() + '/';
    EXPECT_EQ(sys::FindFileNoCase(dir.Path(), "Karten.cfg"), root + "KARTEN.CFG");
    EXPECT_EQ(sys::FindFileNoCase(dir.Path(), "NORM_TV.CFG"), root + "norm_tv.cfg");
    // Every part of the path is matched without regard to case, the folder as well as the file.
    EXPECT_EQ(sys::FindFileNoCase(dir.Path(), "satelliten/astra 19.2e.sat"), root + "Satelliten/Astra 19.2E.SAT");
    // The exact spelling wins over another that differs only in case.
    EXPECT_EQ(sys::FindFileNoCase(dir.Path(), "A.txt"), root + "A.txt");
    EXPECT_EQ(sys::FindFileNoCase(dir.Path(), "a.txt"), root + "a.txt");
    // Missing: the plain joined path, ready for creating the file.
    EXPECT_EQ(sys::FindFileNoCase(dir.Path(), "ornix_pc.cfg"), root + "ornix_pc.cfg");
    EXPECT_EQ(sys::FindFileNoCase(dir.Path(), "Fehlt/Astra.sat"), root + "Fehlt/Astra.sat");
}

TEST(ProgramDir, IsPlainFileName) {
    struct Case {
        QString name;
        bool plain;
    };
    // Two leading dots are fine in "..m16"; only the whole names "." and ".." are refused. A
    // backslash counts as a separator on every platform, and an embedded null character is refused
    // too.
    const Case cases[] = {
        {"projekt.m16", true}, {"Astra 19.2E.sat", true}, {"..m16", true}, {".hidden", true},
        {"", false},           {".", false},               {"..", false},  {"../x.m16", false},
        {"a/b", false},        {"/etc/passwd", false},     {"..\\x", false}, {QString("a") + QChar(0) + "b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::IsPlainFileName(c.name), c.plain) << c.name.toStdString();
}

}  // namespace
