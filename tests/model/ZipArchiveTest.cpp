/*
 * Writes archives and reads them back, and checks what the reader refuses. Well-formed archives
 * come from ZipWriter, where Create, AddFile and Close must run in that order before a reader
 * opens the result. Archives with odd entries or altered counts come from the test helpers, which
 * patch a file already written. ZipReader first accepts or refuses the whole archive in Open, then
 * judges a single entry in Extract against a size limit. Two free functions turn entry names into
 * a file name or a relative path, with an empty result for a refusal.
 */
#include "model/ZipArchive.h"

#include "ZipTestFiles.h"
#include "harness/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(ZipArchive, FilesComeBackByteForByte) {
    test::TempDir dir;
    QByteArray big(200000, '\0');
    // The pattern repeats every 251 bytes, which matches no power-of-two buffer size, so a lost,
    // doubled or swapped block would show in the comparison.
    for (int i = 0; i < big.size(); ++i) big[i] = char((i * 7) % 251);
    dir.Write(QStringLiteral("a.m16"), "Projekt");
    dir.Write(QStringLiteral("big.sat"), big);

    zip::ZipWriter w;
    ASSERT_TRUE(w.Create(dir.FilePath(QStringLiteral("t.zip"))));
    EXPECT_TRUE(w.AddFile(dir.FilePath(QStringLiteral("a.m16")), QStringLiteral("Anlage.m16")));
    EXPECT_TRUE(w.AddFile(dir.FilePath(QStringLiteral("big.sat")), QStringLiteral("Satelliten/Türksat.sat")));
    // A source that cannot be read fails this call only. The writer stays usable and the archive
    // ends up with two entries.
    EXPECT_FALSE(w.AddFile(dir.FilePath(QStringLiteral("missing")), QStringLiteral("missing")));
    // A ZIP file's directory stands at its end, so the archive is complete only after a successful
    // Close.
    ASSERT_TRUE(w.Close());

    zip::ZipReader r;
    ASSERT_TRUE(r.Open(dir.FilePath(QStringLiteral("t.zip"))));
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Entry(0).name, QStringLiteral("Anlage.m16"));
    EXPECT_EQ(r.Entry(1).name, QStringLiteral("Satelliten/Türksat.sat"));
    EXPECT_EQ(r.Entry(1).size, quint64(big.size()));
    qint64 written = 0;
    // The limit equals the entry's size, which is just enough.
    ASSERT_TRUE(r.Extract(1, dir.FilePath(QStringLiteral("out.sat")), big.size(), &written));
    EXPECT_EQ(written, big.size());
    EXPECT_EQ(dir.Read(QStringLiteral("out.sat")), big);
    // The extracted file must not be executable for its owner.
    EXPECT_FALSE(QFileInfo(dir.FilePath(QStringLiteral("out.sat"))).permissions() & QFileDevice::ExeOwner);
    // One byte under the size refuses the entry and leaves the old file.
    dir.Write(QStringLiteral("old.sat"), "alt");
    EXPECT_FALSE(r.Extract(1, dir.FilePath(QStringLiteral("old.sat")), big.size() - 1));
    EXPECT_EQ(dir.Read(QStringLiteral("old.sat")), QByteArray("alt"));

    // The reader still has an archive open here, and a file that is no ZIP is refused all the
    // same. The writer in turn does not create a missing folder.
    EXPECT_FALSE(r.Open(dir.FilePath(QStringLiteral("a.m16"))));
    EXPECT_FALSE(w.Create(dir.FilePath(QStringLiteral("nowhere/t.zip"))));
}

TEST(ZipArchive, ForgedEntriesLeaveNothingBehind) {
    test::TempDir dir;
    const QString archive = dir.FilePath(QStringLiteral("h.zip"));
    // The first entry is a link. The next two state sizes of 4 and 50 for ten bytes of content, so
    // one yields more than it states and the other less. The last is a folder. Only ok.m16 can be
    // extracted.
    ASSERT_TRUE(test::WriteRawZip(archive, {
                                               {"link.m16", "/etc/passwd", true},
                                               {"short.m16", "0123456789", false, 4},
                                               {"long.m16", "0123456789", false, 50},
                                               {"ok.m16", "0123456789"},
                                               {"Satelliten/", ""},
                                           }));
    zip::ZipReader r;
    ASSERT_TRUE(r.Open(archive));
    ASSERT_EQ(r.Count(), 5);
    EXPECT_TRUE(r.Entry(0).isLink);
    EXPECT_TRUE(r.Entry(4).isFolder);
    // The limit of 1 MiB is far above these contents, so the refusals come from the entries
    // themselves and not from their size.
    for (int i : {0, 1, 2, 4}) {
        EXPECT_FALSE(r.Extract(i, dir.FilePath(QStringLiteral("x%1").arg(i)), 1 << 20)) << i;
        EXPECT_FALSE(dir.Exists(QStringLiteral("x%1").arg(i))) << i;
    }
    EXPECT_TRUE(r.Extract(3, dir.FilePath(QStringLiteral("x3")), 10));
    // Hidden files are counted too, so a temporary file left by a refused extraction would raise
    // the number.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 2);   // h.zip and x3, no leftovers
}

// A reader's limit on entries is checked against the count in the
// archive's directory before any name is read.
TEST(ZipArchive, EntryCountIsCheckedBeforeTheNames) {
    test::TempDir dir;
    const QString archive = dir.FilePath(QStringLiteral("n.zip"));
    ASSERT_TRUE(test::WriteRawZip(archive, {{"a.m16", "a"}, {"b.sat", "b"}, {"c.sat", "c"}}));
    zip::ZipReader r;
    // The limit is inclusive: three entries pass a limit of three.
    ASSERT_TRUE(r.Open(archive, 3));
    EXPECT_EQ(r.Count(), 3);
    EXPECT_FALSE(r.TooManyEntries());
    // A refused Open also drops the entries of the archive opened before, so Count falls from 3 to
    // 0. The flag belongs to the last Open and is cleared by the next one.
    EXPECT_FALSE(r.Open(archive, 2));
    EXPECT_TRUE(r.TooManyEntries());
    EXPECT_EQ(r.Count(), 0);
    ASSERT_TRUE(r.Open(archive));
    EXPECT_FALSE(r.TooManyEntries());

    // A directory of one entry that claims 1001: refused for its count with
    // a limit of 1000, damaged without one.
    const QString claims = dir.FilePath(QStringLiteral("claims.zip"));
    ASSERT_TRUE(test::WriteRawZip(claims, {{"a.m16", "a"}}));
    ASSERT_TRUE(test::SetDirectoryCount(claims, 1001));
    EXPECT_FALSE(r.Open(claims, 1000));
    EXPECT_TRUE(r.TooManyEntries());
    EXPECT_FALSE(r.Open(claims));
    EXPECT_FALSE(r.TooManyEntries());
}

// A directory read in part refuses the archive: an entry that cannot be
// read, or names listed beyond the end record's count (which the listing
// stops at) or short of it.
TEST(ZipArchive, DirectoryReadInPartRefusesTheArchive) {
    test::TempDir dir;
    struct Case {
        const char* what;
        int count;        // the end record's count; -1: as written
        int nameLength;   // the last entry's name length; -1: as written
        bool opens;
    };
    const Case cases[] = {
        {"count and names agree", -1, -1, true},
        {"two counted, three listed", 2, -1, false},
        {"one counted, three listed", 1, -1, false},
        {"four counted, three listed", 4, -1, false},
        {"last entry unreadable", -1, 4000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name is reused, and each round writes the archive anew, so a patched count or length
        // does not carry over to the next case.
        const QString archive = dir.FilePath(QStringLiteral("d.zip"));
        ASSERT_TRUE(test::WriteRawZip(archive, {{"a.m16", "a"}, {"b.sat", "b"}, {"c.sat", "c"}}));
        if (c.count >= 0) {
            ASSERT_TRUE(test::SetDirectoryCount(archive, quint16(c.count)));
        }
        if (c.nameLength >= 0) {
            // A length of 4000 reaches past the end of this small directory, so the last entry
            // cannot be read although the count is right.
            ASSERT_TRUE(test::SetLastNameLength(archive, quint16(c.nameLength)));
        }
        zip::ZipReader r;
        EXPECT_EQ(r.Open(archive), c.opens);
        // A refused archive offers no entries at all, not even those read before the fault was
        // met.
        EXPECT_EQ(r.Count(), c.opens ? 3 : 0);
        EXPECT_FALSE(r.TooManyEntries());
    }
}

// The base name is what follows the last slash, so it can be had even where the path is refused,
// as for "../x.m16". It is empty for a folder, for ".." and for a name with backslashes. The
// relative path is kept whole or not at all: a leading slash, an empty part, "." or ".." anywhere
// gives an empty result and is never resolved, so "setup/./a.exe" is refused too.
TEST(ZipArchive, EntryNameRules) {
    struct Case {
        const char* name;
        const char* base;       // EntryBaseName
        const char* relative;   // SafeRelativePath
    };
    const Case cases[] = {
        {"Anlage.m16", "Anlage.m16", "Anlage.m16"},
        {"Satelliten/Astra.sat", "Astra.sat", "Satelliten/Astra.sat"},
        {"../x.m16", "x.m16", ""},
        {"/x.sat", "x.sat", ""},
        {"a\\..\\b.m16", "", ""},
        {"Satelliten/../../x.sat", "x.sat", ""},
        {"setup/./a.exe", "a.exe", ""},
        {"setup//a.exe", "a.exe", ""},
        {"dir/", "", ""},
        {"..", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(zip::EntryBaseName(name), QString::fromLatin1(c.base)) << c.name;
        EXPECT_EQ(zip::SafeRelativePath(name), QString::fromLatin1(c.relative)) << c.name;
    }
}

}  // namespace
