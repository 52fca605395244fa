// The project file writer against the byte layout, and what a failed save leaves.
#include "ProjectFileTestSupport.h"
#include "harness/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace {

using namespace test;

using ProjectFileWriterTest = ProjectFileFixture;

// The expected bytes are built separately with ProjectFileBuilder and compared as a whole. The
// loop runs with the network segment extension off and on, because the trailer is built
// differently for the two.
TEST_F(ProjectFileWriterTest, ProjectWithoutUnitsHoldsOnlyTheProjectWideSections) {
    for (bool segments : {false, true}) {
        SCOPED_TRACE(segments);
        g_extendedFunctions = segments ? kExtNetworkSegments : 0;
        ASSERT_EQ(Save(dir.FilePath("leer.m16")), 1);
        ProjectFileBuilder expected(86);
        expected.Project(SavedBlock());
        AppendTrailer(expected, segments);
        const QByteArray file = dir.Read("leer.m16");
        EXPECT_EQ(WithoutDateLine(file), expected.Bytes());
        EXPECT_TRUE(file.endsWith("\r\n"));
        // Only the length of the date line is checked, since its content depends on when the save
        // ran: 6 for the label, 10 for the day, 3 for the dash, 8 for the time and 2 for CR LF
        // make 29.
        EXPECT_EQ(file.mid(file.lastIndexOf("Date: ")).size(), qsizetype(strlen("Date: 01.02.2020 - 03:04:05\r\n")));
    }
}

TEST_F(ProjectFileWriterTest, WritesEverySectionOfTheLayout) {
    FillSampleProject();
    ASSERT_EQ(Save(dir.FilePath("p.m16")), 1);
    const QByteArray file = dir.Read("p.m16");
    // Without codecs installed the cards get an empty table, four zero bytes, and an empty XML
    // text.
    const QByteArray expected = SampleFile(QByteArray(4, '\0'), QByteArray());
    // Gives the offset of the first differing byte, or -1, which is easier to place in the layout
    // than two dumped arrays. It covers just the expected length, so the size check below is
    // needed to catch surplus bytes.
    EXPECT_EQ(FirstDifference(file.constData(), expected.constData(), size_t(expected.size())), -1);
    EXPECT_EQ(WithoutDateLine(file).size(), expected.size());

    // The tag of the CAM list follows the table block directly.
    EXPECT_TRUE(file.contains(QByteArray(4, '\0') + "[1. Einheit / 2. Karte-R_CAM_Info]\r\n"));
    // The first two bytes of a unit's first card stand at the end of the unit section and in the card section.
    const qsizetype unit = file.indexOf("[1. Einheit]\r\n") + 14;
    // Cards start at byte 634 of a unit record, so these two bytes belong to card 1 although they
    // are read from the unit section.
    EXPECT_EQ(file.mid(unit + 634, 2), Record(Card(0, 0).Bytes(), 2));
    EXPECT_EQ(file.count("\r\n[Buscontroller]\r\n" + Record(g_busController)), 3);
    // A successful save also stamps revision and tick into the project in memory; after a failed
    // one both are expected to stay 0.
    EXPECT_EQ(g_project.U8(ProjectBlock::kRevision), 86);
    EXPECT_EQ(g_project.U32(ProjectBlock::kSaveTickCount), kSaveTick);
    EXPECT_EQ(g_segmentNames.U32(SegmentNames::kCount), 24u);
}

TEST_F(ProjectFileWriterTest, SavingTwiceChangesOnlyTheSaveTickAndTheDate) {
    FillSampleProject();
    ASSERT_EQ(Save(dir.FilePath("a.m16")), 1);
    clock.Advance(5000);
    ASSERT_EQ(Save(dir.FilePath("b.m16")), 1);
    QByteArray a = WithoutDateLine(dir.Read("a.m16"));
    QByteArray b = WithoutDateLine(dir.Read("b.m16"));
    // 16 is the length of "[Projektdaten]" with its CR LF, 820 the offset of the tick in the
    // project block. The four bytes are checked first and then cut from both files, so that the
    // rest must be equal.
    const qsizetype tick = 16 + 820;
    EXPECT_EQ(b.mid(tick, 4), LittleEndian32(kSaveTick + 5000));
    a.remove(tick, 4);
    b.remove(tick, 4);
    EXPECT_EQ(a, b);
}

// Only the value 1 counts as consent. The 2 is tried to show that a non-zero value alone does not
// put the password into the file.
TEST_F(ProjectFileWriterTest, LoginPasswordIsWrittenOnlyWhenTheUserAskedForIt) {
    FillSampleProject();
    for (int store : {0, 1, 2}) {
        SCOPED_TRACE(store);
        g_project.SetI32(ProjectBlock::kStoreLoginPassword, store);
        ASSERT_EQ(Save(dir.FilePath("p.m16")), 1);
        // Skips the 16-byte tag line; the project block behind it is 824 bytes long, with the
        // password at 797 to 812.
        const QByteArray block = dir.Read("p.m16").mid(16, 824);
        EXPECT_EQ(block.mid(797, 16), store == 1 ? Record(g_project.At(797), 16) : QByteArray(16, '\0'));
        EXPECT_EQ(block.mid(781, 6), QByteArray("admin\0", 6));
        // The session keeps the password for the LAN login.
        EXPECT_EQ(g_project.Ansi(ProjectBlock::kLoginPassword), "geheim");
    }
}

// Only a file that holds the login password is made private; any other keeps
// the mode the user gave it, and a new one follows the umask.
TEST_F(ProjectFileWriterTest, SavedFileKeepsItsModeUnlessItHoldsThePassword) {
    struct Case {
        const char* name;
        int storePassword;
        std::optional<mode_t> existing;   // none: a new file
        mode_t umask;
        mode_t expected;
    };
    // A new file gets 0666 less the umask: 022 gives 0644 and 077 gives 0600. The 0664 file under
    // umask 077 shows that an existing mode is carried over and not derived afresh from the umask.
    const Case cases[] = {
        {"existing file readable by others", 0, 0644, 022, 0644},
        {"existing group-writable file", 0, 0664, 077, 0664},
        {"new file, open umask", 0, std::nullopt, 022, 0644},
        {"new file, private umask", 0, std::nullopt, 077, 0600},
        {"existing file, password stored", 1, 0644, 022, 0600},
        {"new file, password stored", 1, std::nullopt, 022, 0600},
    };
    FillSampleProject();
    const QString path = dir.FilePath("modus.m16");
    const QByteArray pathBytes = QFile::encodeName(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, or the mode left by the case before would pass for an
        // existing one.
        QFile::remove(path);
        if (c.existing) {
            dir.Write("modus.m16", "alt");
            // chmod is not subject to the umask, so the file has exactly the wanted mode before
            // the save.
            ASSERT_EQ(::chmod(pathBytes.constData(), *c.existing), 0);
        }
        g_project.SetI32(ProjectBlock::kStoreLoginPassword, c.storePassword);
        // The umask belongs to the whole process. It is put back before the result is asserted,
        // because a failing ASSERT leaves the function and later tests would run with the changed
        // mask.
        const mode_t previousMask = ::umask(c.umask);
        const int saved = Save(path);
        ::umask(previousMask);
        ASSERT_EQ(saved, 1);
        struct stat st {};
        ASSERT_EQ(::stat(pathBytes.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.expected);
    }
}

TEST_F(ProjectFileWriterTest, SpareCardSwitchingsAreUndoneForTheFileOnly) {
    FillSampleProject();
    g_replacementsPending = 1;
    std::vector<std::string> calls;
    // The two hooks stand for the switching of spare cards: revert gives the card its planned
    // name, reapply the substitute's. The file must hold the first and memory the second, so the
    // writing has to happen between the two calls.
    projectFileHooks().revertReplacements = [&] {
        calls.push_back("revert");
        Card(0, 0).SetAnsi(CardRecord::kName, "geplant");
        return true;
    };
    projectFileHooks().reapplyReplacements = [&] {
        calls.push_back("reapply");
        Card(0, 0).SetAnsi(CardRecord::kName, "Ersatz");
    };
    ASSERT_EQ(Save(dir.FilePath("p.m16")), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"revert", "reapply"}));
    EXPECT_TRUE(dir.Read("p.m16").contains("[1. Einheit / 1. Karte]\r\ngeplant"));
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kName), "Ersatz");
}

TEST_F(ProjectFileWriterTest, CodecsBuildTheTablesAndXmlTexts) {
    FillSampleProject();
    std::vector<int> tableCards;
    // Cards are noted as unit * 8 + slot, so 1, 2, 3 below are cards 2 to 4 of the first unit,
    // each built once and in file order.
    ProjectFileCodec(CardSection::ConfigTable).build = [&](int unit, int slot) {
        tableCards.push_back(unit * 8 + slot);
        if (slot == 3) return 255;   // this card's table cannot be built
        // The last byte carries the slot digit, so the file shows whose table was written: slot 1
        // ends in "ab1".
        const uint8_t table[] = {0x07, 0x00, 0x00, 0x03, 'a', 'b', uint8_t('0' + slot)};
        std::memcpy(g_cardXmlBuffer, table, sizeof table);
        return 0;
    };
    ProjectFileCodec(CardSection::Xml).build = [](int, int) {
        const char text[] = "<write></write>";
        std::memcpy(g_cardXmlBuffer, text, sizeof text - 1);
        g_cardXmlLength = sizeof text - 1;
        return 0;
    };
    ASSERT_EQ(Save(dir.FilePath("p.m16")), 1);
    const QByteArray file = dir.Read("p.m16");
    EXPECT_EQ(tableCards, (std::vector<int>{1, 2, 3}));
    // The literal is split behind \x03 because the hex digits "ab1" would otherwise be read as
    // part of the escape.
    EXPECT_TRUE(file.contains(Bin("[1. Einheit / 2. Karte-R_Tab]\r\n\x07\0\0\x03" "ab1[1. Einheit / 2. Karte-R_CAM_Info]")));
    // A table that cannot be built leaves an empty one.
    EXPECT_TRUE(file.contains(Bin("[1. Einheit / 4. Karte-R_Tab]\r\n\0\0\0\0\r\n[1. Einheit / 5. Karte]")));
    // The XML text is preceded by its length as four little-endian bytes; "<write></write>" has 15
    // characters, hence 0f 00 00 00.
    EXPECT_TRUE(file.contains(Bin("[1. Einheit / 3. Karte-XML_Tab]\r\n\x0f\0\0\0<write></write>\r\n")));
}

// --- Failed saves ---------------------------------------------------------------------

using test::FileSizeLimit;

TEST_F(ProjectFileWriterTest, FailedSaveKeepsTheOldFileAndTellsTheUser) {
    FillSampleProject();
    const QByteArray old("[Projektdaten]\r\nalter Stand");

    struct Case {
        const char* name;
        std::function<QString()> prepare;   // returns the path to save to
    };
    // Declared outside the cases so that the limit set while preparing "disk full" is still in
    // force during the save. It is lifted right after, before the next case.
    std::unique_ptr<FileSizeLimit> limit;
    const std::vector<Case> cases = {
        {"disk full", [&] {
             // The old content is far below 4096 bytes and can still be written under the limit,
             // while the sample project cannot.
             limit = std::make_unique<FileSizeLimit>(4096);
             return dir.Write("voll/p.m16", old);
         }},
        {"folder missing", [&] { return dir.FilePath("fehlt/p.m16"); }},
        {"path is a folder", [&] {
             QDir().mkpath(dir.FilePath("ordner.m16"));
             return dir.FilePath("ordner.m16");
         }},
        {"no path", [] { return QString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.prepare();
        desktop.ExpectMessageBox(path + "\n\nMöglicherweise ist die Datei schreibgeschützt!",
                                 QStringLiteral("Die Projektdatei kann nicht gesichert werden!"),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        EXPECT_EQ(Save(path), 0);
        limit.reset();
        EXPECT_EQ(g_project.U32(ProjectBlock::kSaveTickCount), 0u);
        EXPECT_EQ(g_project.U8(ProjectBlock::kRevision), 0);
        // Only "disk full" has a regular file at its path; the other cases have no old content to
        // compare.
        if (QFileInfo(path).isFile()) {
            EXPECT_EQ(dir.Read("voll/p.m16"), old);
            // The old file must be the only one in the folder, so a failed save may not leave a
            // partial or temporary file beside it.
            EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"p.m16"});
        }
    }
}

TEST_F(ProjectFileWriterTest, ReadOnlyFolderKeepsTheOldFile) {
    const QString path = dir.Write("nur-lesen/p.m16", "[Projektdaten]\r\nalt");
    QFile::setPermissions(dir.FilePath("nur-lesen"), QFile::ReadOwner | QFile::ExeOwner);
    // Some users, such as root, are not bound by folder permissions. The probe finds this out by
    // trying, and the test is then skipped because the save would not fail.
    QFile probe(dir.FilePath("nur-lesen/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        // The folder is made writable again before the skip, which leaves the function; otherwise
        // its contents could not be removed.
        QFile::setPermissions(dir.FilePath("nur-lesen"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this user writes into read-only folders";
    }
    desktop.ExpectMessageBox("Möglicherweise ist die Datei schreibgeschützt!");
    EXPECT_EQ(Save(path), 0);
    QFile::setPermissions(dir.FilePath("nur-lesen"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(dir.Read("nur-lesen/p.m16"), QByteArray("[Projektdaten]\r\nalt"));
}

}  // namespace
