#include "model/SectionFile.h"

#include <QDir>
#include <QFile>
#include <utility>

#include <gtest/gtest.h>

#include "harness/FileSizeLimit.h"
#include "harness/OversizedFile.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"

namespace {

SectionFile Mem(const char* text) { return SectionFile(QByteArray(text)); }

TEST(FindSectionTest, FindsTagForwardAndSkipsLineEnd) {
    SectionFile f = Mem("xx[A]\r\nab[B]\r\ncd");
    ASSERT_EQ(FindSection(f, "[B]", 0, 1), 1);
    EXPECT_EQ(f.GetByte(), 'c');
    // Searching goes forward only: [A] lies behind the position now.
    const int64_t pos = f.Pos();
    EXPECT_EQ(FindSection(f, "[A]", 0, 1), 0);
    EXPECT_EQ(f.Pos(), pos);
    f.Seek(0);
    ASSERT_EQ(FindSection(f, "[A]", 0, 0), 1);
    EXPECT_EQ(f.GetByte(), '\r');
}

// Behind a tag only CR LF or a lone LF is a line end; anything else is data.
TEST(FindSectionTest, SkipsCrLfOrALoneLfAndNothingElse) {
    struct Case {
        const char* name;
        QByteArray file;
        int pos;   // behind the tag's line end
    };
    const Case cases[] = {
        {"CR LF", "[A]\r\nhex", 5},
        {"LF", "[A]\nhex", 4},
        {"CR LF, then LF as data", "[A]\r\n\nx", 5},
        {"LF, then CR LF as data", "[A]\n\r\nx", 4},
        {"CR alone", "[A]\rhex", 3},
        {"no line end", "[A]hex", 3},
        {"tag at the end", "[A]", 3},
        {"CR at the end", "[A]\r", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionFile f(c.file);
        ASSERT_EQ(FindSection(f, "[A]", 0, 1), 1);
        EXPECT_EQ(f.Pos(), c.pos);
        // The second copy's line end is skipped the same way.
        SectionFile g(QByteArray("[A]\r\nold") + c.file);
        ASSERT_EQ(FindSection(g, "[A]", 1, 1), 1);
        EXPECT_EQ(g.Pos(), 8 + c.pos);
    }
}

TEST(FindSectionTest, FindsTagEndingAtEndOfFile) {
    SectionFile f = Mem("abc[END]");
    ASSERT_EQ(FindSection(f, "[END]", 0, 0), 1);
    EXPECT_TRUE(f.AtEnd());
    SectionFile g = Mem("abc[END");
    EXPECT_EQ(FindSection(g, "[END]", 0, 0), 0);
    EXPECT_EQ(g.Pos(), 0);
}

TEST(FindSectionTest, PrefersFilledSecondCopy) {
    SectionFile f = Mem("[S]\r\nold[S]\r\nnew");
    ASSERT_EQ(FindSection(f, "[S]", 1, 1), 1);
    EXPECT_EQ(f.ReadLine(10), QByteArray("new"));

    // An empty second copy, directly followed by the next section, is ignored.
    SectionFile g = Mem("[S]\r\nold[S]\r\n\r\n[T]\r\n");
    ASSERT_EQ(FindSection(g, "[S]", 1, 1), 1);
    EXPECT_EQ(g.ReadLine(3), QByteArray("old"));
}

// The empty copy is told by the same line ends as the skip behind a tag:
// CR LF or a lone LF, in a file edited by hand also mixed.
TEST(FindSectionTest, EmptySecondCopyWithEitherLineEnd) {
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray read;   // what the section then starts with
    };
    const Case cases[] = {
        {"LF, empty copy", "[S]\nold[S]\n\n[T]\nx", "old"},
        {"LF then CR LF, empty copy", "[S]\nold[S]\n\r\n[T]\nx", "old"},
        {"CR LF then LF, empty copy", "[S]\r\nold[S]\r\n\n[T]\nx", "old"},
        {"LF, filled copy", "[S]\nold[S]\nnew\n[T]\nx", "new"},
        {"LF, copy whose data begin with a tag", "[S]\nold[S]\n[T]\nx", "[T]"},
        {"CR alone is no line end", "[S]\nold[S]\n\r[T]\nx", "\r[T]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionFile f(c.file);
        ASSERT_EQ(FindSection(f, "[S]", 1, 1), 1);
        QByteArray got(c.read.size(), '\0');
        f.Read(got.data(), got.size());
        EXPECT_EQ(got, c.read);
    }
}

// A second copy counts only when it starts within 1,000 bytes behind the first.
TEST(FindSectionTest, SecondCopyOnlyWithinItsWindow) {
    for (auto [gap, second] : {std::pair{1, true}, {1000, true}, {1001, false}, {5000, false}}) {
        SCOPED_TRACE(gap);
        // The copy starts gap bytes behind the first tag's line end.
        SectionFile f(QByteArray("[S]\r\n") + QByteArray(gap, 'x') + "[S]\r\nneu");
        ASSERT_EQ(FindSection(f, "[S]", 1, 1), 1);
        EXPECT_EQ(f.ReadLine(3), second ? QByteArray("neu") : QByteArray("xxx"));
    }
}

TEST(ReadTextFieldTest, StopsAtHashOrCrAndAlwaysTerminates) {
    SectionFile f = Mem("K 2#48,2#TOOLONGFIELD#x\r\n");
    char buf[6];
    EXPECT_EQ(ReadTextField(6, buf, f), '#');
    EXPECT_STREQ(buf, "K 2");
    EXPECT_EQ(ReadTextField(6, buf, f), '#');
    EXPECT_STREQ(buf, "48,2");
    // A field longer than its buffer is cut, and the next field still starts at its '#'.
    EXPECT_EQ(ReadTextField(6, buf, f), '#');
    EXPECT_STREQ(buf, "TOOLO");
    EXPECT_EQ(ReadTextField(6, buf, f), '\r');
    EXPECT_STREQ(buf, "x");
    EXPECT_EQ(f.GetByte(), '\n');
    EXPECT_EQ(ReadTextField(6, buf, f), -1);
    EXPECT_STREQ(buf, "");
}

// Sectioned files are read whole, so nothing above 64 MB is read at all; the
// caller sees a file that cannot be opened.
TEST(SectionFileOpenTest, FileAboveTheLimitIsNotRead) {
    test::TempDir dir;
    const QString path = dir.Write(QStringLiteral("gross.m16"), "[Projektdaten]\r\n");
    ASSERT_TRUE(QFile::resize(path, kMaxSectionFileBytes));   // sparse: no disk space taken
    SectionFile f;
    ASSERT_TRUE(f.Open(path));
    EXPECT_EQ(f.Size(), kMaxSectionFileBytes);
    EXPECT_EQ(FindSection(f, "[Projektdaten]", 0, 1), 1);

    ASSERT_TRUE(test::GrowPast(path, kMaxSectionFileBytes));
    EXPECT_FALSE(f.Open(path));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Size(), 0);
    QByteArray data("alt");
    EXPECT_EQ(ReadWholeFile(path, kMaxSectionFileBytes, data), FileRead::TooLarge);
    EXPECT_EQ(data, "alt");
    EXPECT_EQ(ReadWholeFile(dir.FilePath(QStringLiteral("fehlt")), kMaxSectionFileBytes, data), FileRead::CannotOpen);
}

// A small file fits the write buffer: a disk that takes only part of it must
// still fail the save and leave the old file.
TEST(SaveSettingsFileTest, ShortWriteKeepsTheOldFile) {
    test::TempDir dir;
    test::ScriptedDesktop desktop;
    const QString path = dir.Write(QStringLiteral("a.cfg"), "alt");
    desktop.ExpectMessageBox(QStringLiteral("Datei kann nicht geschrieben werden!"), QStringLiteral("Dateifehler!"));
    {
        test::FileSizeLimit limit(10);
        EXPECT_FALSE(SaveSettingsFile(path, QByteArray(100, 'x')));
    }
    EXPECT_EQ(dir.Read(QStringLiteral("a.cfg")), "alt");
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"a.cfg"});

    EXPECT_TRUE(SaveSettingsFile(path, QByteArray(100, 'x')));
    EXPECT_EQ(dir.Read(QStringLiteral("a.cfg")), QByteArray(100, 'x'));
}

}  // namespace
