// The project file reader: files of every revision written from the byte
// layout, round trips with the writer, the checks after loading and files
// that are broken in the ways files break.
#include "ProjectFileTestSupport.h"
#include "harness/OversizedFile.h"
#include "model/SectionFile.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using namespace test;

const QString kIncompatible = QStringLiteral("Die Konfigurationsdatei ist mit dieser \n\nSoftwareversion nicht kompatibel!");
const QString kSkippedSections = QStringLiteral("Abschnitte mit ungültiger Länge");
const QString kCutFile = QStringLiteral("Die Projektdatei ist unvollständig!");
const QString kUnits = kCutFile + "\n\nFolgende Einheiten konnten nicht vollständig geladen werden: ";
const QString kUnitOne = kUnits + "1";

// A project block that is zero except for the unit count at offset 128. The builder puts the
// revision into byte 0.
QByteArray Block(int unitCount) {
    QByteArray block(824, '\0');
    PutI32(block, 128, unitCount);
    return block;
}

// Fills the store with a project that a load must replace completely.
void FillPreviousProject() {
    g_project.SetI32(ProjectBlock::kUnitCount, 20);
    // Pattern yields no zero byte, so anything a load forgets to clear shows up in the IsZero
    // checks. Of the stream records just the first 4096 bytes of one per unit are filled.
    for (int u = 0; u < kMaxUnits; ++u) {
        std::memcpy(g_units[u].Bytes(), Pattern(sizeof(UnitRecord), u).constData(), sizeof(UnitRecord));
        std::memcpy(CardStream(u, 1).Bytes(), Pattern(4096, u).constData(), 4096);
    }
    std::memcpy(g_busController.Bytes(), Pattern(510, 7).constData(), 510);
    // The cast to void* keeps the compiler from warning about a raw copy over objects of class
    // type.
    std::memcpy(static_cast<void*>(g_satIfFields), Pattern(sizeof g_satIfFields, 8).constData(), sizeof g_satIfFields);
    std::memcpy(static_cast<void*>(g_hardwareInfo), Pattern(sizeof g_hardwareInfo, 9).constData(), sizeof g_hardwareInfo);
    g_segmentNames.SetU32(SegmentNames::kCount, 24);
}

bool IsZero(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + n, [](uint8_t x) { return x == 0; });
}

using ProjectFileReaderTest = ProjectFileFixture;

// --- Round trips ------------------------------------------------------------------------

TEST_F(ProjectFileReaderTest, SaveLoadSaveIsByteIdentical) {
    FillSampleProject();
    std::vector<UnitRecord> units(g_units, g_units + 3);
    const BusControllerBlock bus = g_busController;
    const QByteArray cam = Record(CardStream(0, 1).At(CardStreamRecord::kCamInfo), 1408);
    ASSERT_EQ(Save(dir.FilePath("a.m16")), 1);
    // The block is copied after the save, unlike the units above, so that anything the save itself
    // enters in it, such as the save time, is part of the comparison.
    const ProjectBlock saved = g_project;

    ResetProject();
    // The foreign content makes sure that equal data after the load was read from the file and did
    // not simply stay in the store.
    FillPreviousProject();
    ASSERT_EQ(Load(dir.FilePath("a.m16")), 1);
    EXPECT_EQ(FirstDifference(&g_project, &saved, sizeof saved), -1);
    for (int u = 0; u < 3; ++u) EXPECT_EQ(FirstDifference(&g_units[u], &units[size_t(u)], sizeof(UnitRecord)), -1) << u;
    EXPECT_EQ(FirstDifference(&g_busController, &bus, sizeof bus), -1);
    EXPECT_EQ(Record(CardStream(0, 1).At(CardStreamRecord::kCamInfo), 1408), cam);
    EXPECT_EQ(g_segmentNames.Ansi(SegmentNames::kNames.Entry(23)), "Segment 24");
    EXPECT_EQ(g_showIdsHex, 1);

    ASSERT_EQ(Save(dir.FilePath("b.m16")), 1);
    // The date line holds the time of the save, so it is left out on both sides; all other bytes
    // must agree.
    EXPECT_EQ(WithoutDateLine(dir.Read("b.m16")), WithoutDateLine(dir.Read("a.m16")));
}

// Every section is written behind a CR LF; binary data that itself begins
// with a line end must not lose it to the tag search.
TEST_F(ProjectFileReaderTest, SectionDataBeginningWithALineEndLoadsUnchanged) {
    FillSampleProject();
    // Three forms of the problem: the second unit's header begins with a full CR LF, while the bus
    // controller and the first SAT-IF field begin with a lone LF.
    g_units[1].header.SetU8(0, '\r');
    g_units[1].header.SetU8(1, '\n');
    g_busController.SetU8(0, '\n');
    g_satIfFields[0].SetU8(0, '\n');
    const std::vector<UnitRecord> units(g_units, g_units + 3);
    const BusControllerBlock bus = g_busController;
    const SatIfFieldRecord field = g_satIfFields[0];
    ASSERT_EQ(Save(dir.FilePath("a.m16")), 1);
    // Makes sure that the case is really in the file: the first CR LF ends the tag line, the
    // second is data.
    ASSERT_TRUE(dir.Read("a.m16").contains("[2. Einheit]\r\n\r\n"));

    ResetProject();
    FillPreviousProject();
    ASSERT_EQ(Load(dir.FilePath("a.m16")), 1);
    for (int u = 0; u < 3; ++u) EXPECT_EQ(FirstDifference(&g_units[u], &units[size_t(u)], sizeof(UnitRecord)), -1) << u;
    EXPECT_EQ(FirstDifference(&g_busController, &bus, sizeof bus), -1);
    EXPECT_EQ(FirstDifference(&g_satIfFields[0], &field, sizeof field), -1);
    ASSERT_EQ(Save(dir.FilePath("b.m16")), 1);
    EXPECT_EQ(WithoutDateLine(dir.Read("b.m16")), WithoutDateLine(dir.Read("a.m16")));
}

// The sample project's file, with the store reset behind it.
QByteArray SampleFileOnCleanStore(const QByteArray& table, const QByteArray& xml) {
    // The reset belongs here because filling the sample leaves its data in the store, where a load
    // that read nothing would still seem to have worked.
    FillSampleProject();
    const QByteArray file = SampleFile(table, xml);
    ResetProject();
    return file;
}

TEST_F(ProjectFileReaderTest, TablesAndXmlTextsSurviveALoadAndASaveUnchanged) {
    // The table starts with a 2 and a length of three bytes, highest first. Here that is 5, for
    // the five bytes from 0x10 to 0xCC, so 9 bytes in all.
    const QByteArray file = SampleFileOnCleanStore(QByteArray("\x02\x00\x00\x05\x10\x03\xAA\xBB\xCC", 9),
                                                   "<read><input num=\"1\">&#x00e4;</input></read>");

    ASSERT_EQ(LoadBytes(file, "p.m16"), 1);
    ASSERT_EQ(Save(g_projectPath), 1);
    EXPECT_EQ(WithoutDateLine(dir.Read("p.m16")), WithoutDateLine(file));

    // A card that changed its type has no table of its own any more.
    Card(0, 3).SetU8(CardRecord::kCardType, 195);
    ASSERT_EQ(Save(g_projectPath), 1);
    // The section itself is still written, but with four zero bytes, which is a table of length
    // zero.
    EXPECT_TRUE(dir.Read("p.m16").contains(Bin("[1. Einheit / 4. Karte-R_Tab]\r\n\0\0\0\0\r\n")));

    // Nor does a new project that is saved under the same name.
    const QString path = g_projectPath;
    ResetProject();
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    Card(0, 1).SetU8(CardRecord::kCardType, 196);
    ASSERT_EQ(Save(path), 1);
    // For type 196 the next tag follows the table without a line break, unlike the CR LF behind
    // the table of type 195 above.
    EXPECT_TRUE(dir.Read("p.m16").contains(Bin("[1. Einheit / 2. Karte-R_Tab]\r\n\0\0\0\0[1. Einheit")));
}

TEST_F(ProjectFileReaderTest, CodecsReceiveTheSectionsInTheTransferBuffer) {
    const QByteArray table("\x02\x00\x00\x03xyz", 7);
    const QByteArray xml("<read></read>");
    const QByteArray file = SampleFileOnCleanStore(table, xml);

    std::vector<QByteArray> tables, texts;
    // The unit and the slot are folded into one number, so "2:" means the third card of the first
    // unit. The length covers the four leading bytes too, since the whole table is compared.
    ProjectFileCodec(CardSection::ConfigTable).parse = [&](int unit, int slot) {
        tables.push_back(QByteArray::number(unit * 8 + slot) + ":" + Record(g_cardXmlBuffer, size_t(g_configTableLength)));
    };
    ProjectFileCodec(CardSection::Xml).parse = [&](int unit, int slot) {
        texts.push_back(QByteArray::number(unit * 8 + slot) + ":" + Record(g_cardXmlBuffer, g_cardXmlLength));
        // The parser gets a NUL behind the text and may treat the buffer as a C string.
        EXPECT_EQ(g_cardXmlBuffer[g_cardXmlLength], 0);
    };
    ASSERT_EQ(LoadBytes(file), 1);
    // Three cards carry the same table, but just the third also has an XML text, so the XML codec
    // runs once.
    EXPECT_EQ(tables, (std::vector<QByteArray>{"1:" + table, "2:" + table, "3:" + table}));
    EXPECT_EQ(texts, (std::vector<QByteArray>{"2:" + xml}));
}

// --- Revisions ----------------------------------------------------------------------------

// Which optional sections each revision reads, from a file that carries all of them.
TEST_F(ProjectFileReaderTest, EachRevisionReadsItsOwnSections) {
    struct Case {
        int revision;
        int busControllerBytes;   // bytes of the block taken from the file
        // Of these revisions 83 alone loses the login. The block marks the password as stored, so
        // an empty one cannot be due to the rule that drops unstored passwords.
        bool satIf, hardware, loginKept;
    };
    const Case cases[] = {
        // Each revision where a section changes, and one on either side.
        {53, 0, false, false, true},    {64, 71, false, false, true},  {65, 71, false, false, true},
        {66, 71, false, false, true},   {67, 366, false, false, true}, {68, 366, false, false, true},
        {69, 366, true, false, true},   {70, 366, true, false, true},  {71, 350, true, false, true},
        {72, 350, true, false, true},   {73, 510, true, false, true},  {82, 510, true, false, true},
        {83, 510, true, false, false},  {84, 510, true, false, true},  {85, 510, true, true, true},
        {86, 510, true, true, true},    {120, 510, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision);
        ResetProject();
        FillPreviousProject();
        // Cleared so that the segment flag, when it is found set below, must have come from the
        // load.
        g_extendedFunctions = 0;

        QByteArray block = Block(1);
        PutText(block, 781, "admin");
        PutText(block, 797, "pw");
        PutI32(block, 816, 1);
        const QByteArray bus = Pattern(510, 3);
        // The section is a count of four bytes and then 24 entries of 33 bytes: two leading bytes
        // and a name field of 31.
        QByteArray segments = LittleEndian32(24);
        for (int k = 0; k < 24; ++k) segments += QByteArray(2, '\0') + ProjectFileBuilder::Sized("Netz", 31);
        ProjectFileBuilder b(c.revision);
        b.Project(block).Unit(0, "").EmptyCards(0).Multiswitch(0, "");
        // Written with Section instead of BusController, which would cut the data to the
        // revision's size. All 510 bytes are in the file, and the reader must take just its share
        // and still find the next tag.
        b.Section("[Buscontroller]", bus);
        b.Section("[Z711]", Pattern(1440, 4))
            .Section("[Netzsegmentnamen]", segments)
            .Section("[Netzsegmentzuordnung]", Pattern(6560, 5))
            .Section("[SW-Informationen]", Pattern(920, 6))
            .StoreInformation("Version: 7.40");
        ASSERT_EQ(LoadBytes(b.Bytes()), 1);

        BusControllerBlock expected;
        // What the file does not supply keeps the state after a reset, which is zero except for a
        // 1 in byte 1. For revision 53 the copy below takes 0 bytes, and this state remains as it
        // is.
        expected.Clear();
        expected.SetU8(1, 1);
        std::memcpy(expected.Bytes(), bus.constData(), size_t(c.busControllerBytes));
        // In these revisions the 144 bytes from 214 on are not taken over. Of the 366 bytes read,
        // 0 to 213 and 358 to 365 remain.
        if (c.revision >= 67 && c.revision <= 70) expected.Fill(214, 144, 0);
        EXPECT_EQ(FirstDifference(&g_busController, &expected, sizeof expected), -1);
        EXPECT_EQ(Record(g_satIfFields, sizeof g_satIfFields) == Pattern(1440, 4), c.satIf);
        if (!c.satIf) {
            EXPECT_TRUE(IsZero(g_satIfFields, sizeof g_satIfFields));
        }
        // Reading the segment sections also switches the network segments on, so the flag follows
        // the same border as the SAT-IF fields, revision 69.
        EXPECT_EQ((g_extendedFunctions & kExtNetworkSegments) != 0, c.satIf);
        EXPECT_EQ(g_segmentNames.Ansi(SegmentNames::kNames.Entry(0)) == "Netz", c.satIf);
        EXPECT_EQ(Record(g_segmentAssignment, sizeof g_segmentAssignment) == Pattern(6560, 5), c.satIf);
        EXPECT_EQ(Record(g_hardwareInfo, sizeof g_hardwareInfo) == Pattern(920, 6), c.hardware);
        if (!c.hardware) {
            EXPECT_TRUE(IsZero(g_hardwareInfo, sizeof g_hardwareInfo));
        }
        EXPECT_EQ(g_project.Ansi(ProjectBlock::kLoginUser) == "admin", c.loginKept);
        EXPECT_EQ(g_project.Ansi(ProjectBlock::kLoginPassword) == "pw", c.loginKept);
    }
}

TEST_F(ProjectFileReaderTest, Revision53ProjectIsConvertedAndGetsTheNewExtension) {
    FillPreviousProject();
    // Everything from the modem port on stood 20 bytes earlier.
    QByteArray block = Block(2);
    PutText(block, 196, "Altes Netz");
    // Add 20 to get the place in later revisions: 227 becomes 247, and the planning byte at 238
    // becomes 258, where the planning test below writes it directly.
    PutU8(block, 227, 7);              // modem port
    PutU8(block, 238, 0x81);           // planning unit 2
    PutU16(block, 244, 500);           // planning window width
    // The addresses lie in front of the shifted part and keep their offset. Units 0 to 9 get 1 to
    // 10, and the others get 99, which the load replaces with 241.
    for (int u = 0; u < 20; ++u) PutU8(block, 166 + u, uint8_t(u < 10 ? u + 1 : 99));
    QByteArray header(520, '\0');
    header[0] = char(kDeviceFiveSlot);
    QByteArray first(728, '\0'), second(728, '\0');
    PutText(first, 0, "Kanal A");
    // Offset 26 holds the card type. Channel B begins at 257 in this revision and at 806 in a
    // current record.
    PutU8(first, 26, 101);
    PutText(first, 257, "Kanal B");
    PutText(second, 0, "Zweite Karte");
    PutU8(second, 26, 102);

    ProjectFileBuilder b(53);
    b.Project(block).Unit(0, header).Card(0, 0, first).Card(0, 1, second).EmptyCards(0, 2).Multiswitch(0, "MS");
    b.Unit(1, header).EmptyCards(1).Multiswitch(1, "");
    // Both sections are in the file although revision 53 does not read them, so the checks at the
    // end show that they were passed over.
    b.Section("[Buscontroller]", Pattern(510, 1)).Section("[Z711]", Pattern(1440, 1));
    ASSERT_EQ(LoadBytes(b.Bytes(), "alt.w10"), 1);

    // A .w10 file is opened under the .m16 name, so a later save does not go to the old file.
    EXPECT_EQ(g_projectPath, dir.FilePath("alt.m16"));
    EXPECT_EQ(g_project.U8(ProjectBlock::kModemComPort), 7);
    EXPECT_EQ(g_project.Ansi(ProjectBlock::kNetworkName), "Altes Netz");
    // Moving the rest up by 20 opens a gap at 227, which must not keep the old bytes.
    EXPECT_TRUE(IsZero(g_project.At(227), 20));
    // The conversion adds 16 to the stored width, so 500 becomes 516.
    EXPECT_EQ(g_project.I16(ProjectBlock::kPlanningRect + 4), 516);
    // 0x81 is bit 7, which makes the value count, and unit 1 counted from 0, the second unit of
    // this file.
    EXPECT_EQ(g_currentUnit, 1);
    for (int u = 0; u < 20; ++u) EXPECT_EQ(g_project.BusAddress(u), u < 10 ? u + 1 : 241) << u;

    const CardRecord& card = Card(0, 0);
    EXPECT_EQ(card.Ansi(CardRecord::kName), "Kanal A");
    EXPECT_EQ(card.Ansi(CardRecord::kNameB), "Kanal B");
    // The 319 bytes from 257 on, where the old channel B began, are cleared once it has been moved
    // to its new place.
    EXPECT_TRUE(IsZero(card.At(257), 319));
    // The move back of the file position finds the next card where it is.
    EXPECT_EQ(Card(0, 1).Ansi(CardRecord::kName), "Zweite Karte");
    EXPECT_EQ(g_units[0].multiswitch.Ansi(TextField{0, 3}), "MS");
    // No bus controller and no SAT-IF fields in this revision: both as after a reset.
    EXPECT_EQ(g_busController.U8(BusControllerBlock::kControllerGeneration), 1);
    // Byte 1 is the generation checked above, so the other 508 of the 510 bytes are left to be
    // zero.
    EXPECT_TRUE(IsZero(g_busController.At(2), 508));
    EXPECT_TRUE(IsZero(g_satIfFields, sizeof g_satIfFields));
}

// Channel B of an old card record moves into place and the position goes back
// by the surplus read, so the next card and the next unit are found; a record
// of 71 on is taken as stored. The file ends as its revision wrote it, close
// behind the last card: read whole, it warns of nothing.
TEST_F(ProjectFileReaderTest, OldCardRecordsMoveChannelBIntoPlace) {
    // The decoder PIDs lie 236 bytes into channel B in revision 53 and from 71 on (806 + 236 =
    // 1042), but 235 bytes in between. A plain move of channel B would therefore leave them one
    // byte off in 64 to 70.
    struct Case {
        int revision;
        int channelBAt;    // where channel B stood in the file's record; 806 when in place
        int decoderBAt;    // where its first decoder PID stood
    };
    const Case cases[] = {
        {53, 257, 257 + 236}, {64, 489, 489 + 235}, {65, 489, 489 + 235},
        {70, 489, 489 + 235}, {71, 806, 1042},      {85, 806, 1042},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision);
        ResetProject();
        const int size = ProjectFileBuilder::CardRecordSize(c.revision);
        QByteArray card(size, '\0');
        PutText(card, 0, "Kanal A");
        PutU8(card, 26, 104);
        PutU16(card, 554, 0x1234);   // in the old layouts no PID filter
        // What stands where channel B now begins is channel B only in a record of 71 on.
        if (c.channelBAt != 806 && 806 + 8 <= size) PutText(card, 806, "Falsch");
        PutText(card, c.channelBAt, "Kanal B");
        PutU16(card, c.decoderBAt, 0x8123);
        QByteArray next(size, '\0');
        PutText(next, 0, "Naechste");
        PutU8(next, 26, 105);

        ProjectFileBuilder b(c.revision);
        const QByteArray bus = Pattern(ProjectFileBuilder::BusControllerSize(c.revision), 2);
        b.Project(Block(2)).Unit(0, "").Card(0, 0, card).Card(0, 1, next).EmptyCards(0, 2).Multiswitch(0, "");
        // Revision 53 has a size of zero and gets no section at all, as PlainUnit does it for the
        // second unit.
        if (!bus.isEmpty()) b.BusController(bus);
        b.PlainUnit(1, "U2", bus).EndSections();
        // The boxes of earlier cases stay in the list, so the test compares against the count
        // before this load.
        const size_t shown = desktop.Boxes().size();
        ASSERT_EQ(LoadBytes(b.Bytes()), 1);

        EXPECT_EQ(desktop.Boxes().size(), shown);
        EXPECT_EQ(g_projectUntitled, 0);
        const CardRecord& r = Card(0, 0);
        EXPECT_EQ(r.Ansi(CardRecord::kName), "Kanal A");
        EXPECT_EQ(r.Ansi(CardRecord::kNameB), "Kanal B");
        EXPECT_EQ(r.U16(CardRecord::kDecoderPidsB), 0x8123);
        // The value 0x1234 is a PID filter just in the new layout; after a conversion the filter
        // must be 0 and not what happened to lie at offset 554.
        EXPECT_EQ(r.U16(CardRecord::kPidFilter), c.channelBAt == 806 ? 0x1234 : 0);
        if (c.channelBAt == 489) {
            // These are the last 252 bytes of the 1616. An old record has just 941, so anything
            // found here would have come from the data behind it.
            EXPECT_TRUE(IsZero(r.At(1364), 252));
        }
        EXPECT_EQ(Card(0, 1).Ansi(CardRecord::kName), "Naechste");
        EXPECT_EQ(g_units[1].header.Ansi(TextField{0, 3}), "U2");
    }
}

TEST_F(ProjectFileReaderTest, Revision71BusControllerIsFollowedByTheNextUnit) {
    const QByteArray bus = Pattern(350, 9);
    QByteArray header(456, '\0');
    // The first satellite name starts at offset 4 of the unit header. It serves as proof that the
    // second unit is read from the right position behind a block of 350 bytes.
    PutText(header, 4, "Zweite");
    ProjectFileBuilder b(71);
    b.Project(Block(2)).PlainUnit(0, "", bus).PlainUnit(1, header, bus);
    b.Section("[Z711]", Pattern(1440, 2));
    ASSERT_EQ(LoadBytes(b.Bytes()), 1);

    EXPECT_EQ(Record(g_busController.Bytes(), 350), bus);
    // What follows the short block in the file is not taken into it.
    EXPECT_TRUE(IsZero(g_busController.At(350), 160));
    EXPECT_EQ(g_units[1].header.satInputs[0].Ansi(SatInputEntry::kSatelliteName), "Zweite");
    EXPECT_EQ(Record(g_satIfFields, sizeof g_satIfFields), Pattern(1440, 2));
}

// --- After loading ---------------------------------------------------------------------

TEST_F(ProjectFileReaderTest, VersionCheckAsksOnlyForNewerFiles) {
    struct Case {
        const char* line;
        const char* shown;   // version in the question, null when none is asked
    };
    // The border is 7.40, and a suffix makes a version newer than the same one without. The
    // question shows at least two digits of the minor number, so 8.5 appears as 8.05, and at most
    // four characters of the suffix, so rc12x appears as rc12.
    const Case cases[] = {
        {"Version: 7.40", nullptr}, {"Version: 7.39", nullptr}, {"Version: 6.99z", nullptr},
        {"Version: 7.40a", "7.40a"}, {"Version: 7.41", "7.41"},  {"Version: 8.5", "8.05"},
        {"Version: 7.41beta", "7.41beta"}, {"Version: 7.40rc12x", "7.40rc12"},
        // Numbers beyond what an int times 100 holds: compared without overflow,
        // and one too large to compare at all counts as newer.
        {"Version: 000000000597065055.5", "597065055.05"}, {"Version: 0000007.40", nullptr},
        {"Version: 99999999999999999999.1", "99999999999999999999.01"},
        {"Version: 7.99999999999999999999", "7.99999999999999999999"},
        {"Version: -2147483648.99", nullptr},
        // A version that cannot be read loads without a question.
        {"Version: x.99", nullptr}, {"Version: 9", nullptr},
    };
    for (const Case& c : cases) {
        // Lines that raise no question run with both answers too, and must load each time.
        for (int answer : {ui::IDYES, ui::IDNO}) {
            SCOPED_TRACE(std::string(c.line) + (answer == ui::IDYES ? " yes" : " no"));
            ResetProject();
            FillPreviousProject();
            const size_t before = StoreFingerprint();
            ProjectFileBuilder b(86);
            // A file without units is enough here, since the version stands in the last section.
            b.Project(Block(0)).EndSections().StoreInformation(c.line);
            if (c.shown)
                desktop.ExpectMessageBox(QStringLiteral("Die ausgewählte Konfigurationdatei ist mit einer neueren Version\n"
                                                        "der ORNIX-Programmiersoftware (Ver. %1) gespeichert worden!\n\n"
                                                        "Achtung, es können Konfigurationsparameter verloren gehen!\n\n"
                                                        "Konfigurationdatei trotzdem laden?")
                                             .arg(c.shown),
                                         QStringLiteral("Versionskonflikt!"), ui::MB_YESNO | ui::MB_ICONQUESTION, answer);
            const bool loads = !c.shown || answer == ui::IDYES;
            EXPECT_EQ(LoadBytes(b.Bytes()), loads ? 1 : 0);
            if (!loads) {
                // The version comes last in the file, but a No must leave the store untouched, so
                // the reader has to settle the question before it changes anything.
                EXPECT_EQ(StoreFingerprint(), before);
            }
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        }
    }
}

TEST_F(ProjectFileReaderTest, PlanningUnitComesFromTheProjectBlock) {
    // Bit 7 says the unit in bits 0-6 counts: each of those bits alone, the
    // last unit and the first beyond it, and high bits that must not fold.
    const std::pair<uint8_t, int> cases[] = {{0x81, 1},  {0x82, 2},  {0x84, 4},  {0x88, 8},  {0x90, 16}, {0x93, 19},
                                             {0x13, 0},  {0x80, 0},  {0x94, 0},  {0xA1, 0},  {0xC2, 0},  {0xFF, 0}};
    for (auto [planning, unit] : cases) {
        SCOPED_TRACE(planning);
        // Starting from 5 shows that a planning byte which does not count sets the unit to 0 and
        // does not just leave it alone.
        g_currentUnit = 5;
        QByteArray block = Block(0);
        PutU8(block, 258, planning);
        ASSERT_EQ(LoadBytes(ProjectFileBuilder(86).Project(block).EndSections().Bytes()), 1);
        // For example 0x93 is bit 7 and 19, the last unit, and 0x94 gives 20, one too many. 0xA1
        // means 33 and must give 0, not unit 1.
        EXPECT_EQ(g_currentUnit, unit);
    }
}

TEST_F(ProjectFileReaderTest, CardsWithoutStoredParametersArmTheSynchronisation) {
    struct Case {
        uint8_t kind;
        int slot, type, paramsStored;
        bool sync;
    };
    // The card must sit in a slot its device has: slot 4 is the last of a five-slot device, slot 5
    // lies beyond. A stored mark of 1 prevents the synchronisation, while 0 and 2 do not, and
    // types such as 109 do not take part.
    const Case cases[] = {
        {kDeviceFiveSlot, 4, 108, 0, true},   {kDeviceFiveSlot, 5, 108, 0, false},
        {kDeviceFiveSlot, 4, 108, 1, false},  {kDeviceFiveSlot, 4, 109, 0, false},
        {kDeviceOneSlot, 0, 128, 0, true},    {kDeviceOneSlot, 1, 128, 0, false},
        {kDeviceTwoSlotTwin, 1, 245, 2, true}, {kDeviceEightSlot, 7, 230, 0, true},
        {kDeviceExternal, 0, 87, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << "/" << c.slot << "/" << c.type);
        QByteArray header(636, '\0');
        header[0] = char(c.kind);
        QByteArray card(1616, '\0');
        PutU8(card, 26, uint8_t(c.type));
        PutU8(card, 395, uint8_t(c.paramsStored));
        ProjectFileBuilder b(86);
        b.Project(Block(1)).Unit(0, header).EmptyCards(0, 0).Multiswitch(0, "").BusController("").EndSections();
        QByteArray file = b.Bytes();
        const QByteArray tag = ProjectFileBuilder::CardTag(0, c.slot, "") + "\r\n";
        // The builder has written eight empty cards, and the one at the wanted slot is overwritten
        // in place. The record has the same 1616 bytes, so the sections behind it do not move.
        file.replace(file.indexOf(tag) + tag.size(), 1616, card);

        // The optional stays empty if the hook is never called, which a plain bool could not tell
        // from false.
        std::optional<bool> armed;
        projectFileHooks().projectLoaded = [&](bool sync) { armed = sync; };
        ASSERT_EQ(LoadBytes(file), 1);
        EXPECT_EQ(armed, c.sync);
        // The pending mark is set for every case, whether or not the synchronisation is armed.
        EXPECT_EQ(g_unitConfigPending, 1);
    }
}

TEST_F(ProjectFileReaderTest, LoadedProjectReplacesThePreviousOneAndRepairsOldPlaceholders) {
    FillPreviousProject();
    g_projectModified = 1;
    g_projectUntitled = 1;
    QByteArray header(636, '\0');
    PutText(header, 4, "open");
    // The entries for satellite inputs are 28 bytes apart, so this is the second one. A real name
    // must stay while the old placeholder in the first is replaced.
    PutText(header, 4 + 28, "Astra");
    QByteArray card(1616, '\0');
    PutU8(card, 26, 101);
    PutText(card, 21, "free");
    // Channel B starts at 806 and has its output channel at the same offset as channel A: 806 + 21
    // = 827.
    PutText(card, 827, "free");
    ProjectFileBuilder b(86);
    b.Project(Block(1)).Unit(0, header).Card(0, 0, card).EmptyCards(0, 1).Multiswitch(0, "").BusController("");
    b.EndSections();
    ASSERT_EQ(LoadBytes(b.Bytes()), 1);

    EXPECT_EQ(g_units[0].header.satInputs[0].Ansi(SatInputEntry::kSatelliteName), "unbelegt");
    EXPECT_EQ(g_units[0].header.satInputs[1].Ansi(SatInputEntry::kSatelliteName), "Astra");
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kOutputChannel), "frei");
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kOutputChannelB), "frei");
    EXPECT_TRUE(IsZero(g_units + 1, sizeof(UnitRecord) * 19));
    EXPECT_TRUE(IsZero(g_cardStreams, sizeof(CardStreamRecord) * 40));
    EXPECT_TRUE(IsZero(g_hardwareInfo, sizeof g_hardwareInfo));
    EXPECT_TRUE(IsZero(g_satIfFields, sizeof g_satIfFields));
    // The file has no segment sections at all, so the 24 names of the previous project must go by
    // clearing, not by overwriting.
    EXPECT_EQ(g_segmentNames.U32(SegmentNames::kCount), 0u);
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_EQ(g_projectUntitled, 0);
    EXPECT_EQ(g_programNameWarningShown, 0);
}

TEST_F(ProjectFileReaderTest, ProjectTvNormReplacesThePcNormOnlyWhenGiven) {
    std::strcpy(g_tvNormName, "Norm B,G");
    ASSERT_EQ(LoadBytes(ProjectFileBuilder(86).Project(Block(0)).EndSections().Bytes()), 1);
    // The project leaves the field at 760 empty, and an empty norm must not wipe the one set on
    // this PC.
    EXPECT_STREQ(g_tvNormName, "Norm B,G");
    QByteArray block = Block(0);
    PutText(block, 760, "Norm L");
    ASSERT_EQ(LoadBytes(ProjectFileBuilder(86).Project(block).EndSections().Bytes()), 1);
    EXPECT_STREQ(g_tvNormName, "Norm L");
}

TEST_F(ProjectFileReaderTest, PasswordIsKeptOnlyWhenTheProjectStoresIt) {
    for (int store : {0, 1, 2}) {
        SCOPED_TRACE(store);
        QByteArray block = Block(0);
        PutText(block, 797, "geheim");
        PutI32(block, 816, store);
        ASSERT_EQ(LoadBytes(ProjectFileBuilder(86).Project(block).EndSections().Bytes()), 1);
        // Just the value 1 counts as stored. Any other, here 2, is turned into 0 and the password
        // is dropped with it.
        EXPECT_EQ(g_project.I32(ProjectBlock::kStoreLoginPassword), store == 1 ? 1 : 0);
        EXPECT_EQ(g_project.Ansi(ProjectBlock::kLoginPassword), store == 1 ? "geheim" : "");
    }
}

// --- Broken files ------------------------------------------------------------------------

// A valid file with two units: a stream card with table and CAM list, a
// transmodulator with its XML text, and a plain card in unit 1.
QByteArray ValidFile() {
    // Type 196 brings a table and a CAM list, type 200 a table and an XML text. The name in the
    // plain card is what later tests look for to see that the second unit was reached.
    QByteArray stream(1616, '\0'), tc(1616, '\0'), plain(1616, '\0');
    PutU8(stream, 26, 196);
    PutU8(tc, 26, 200);
    PutU8(plain, 26, 101);
    PutText(plain, 0, "Letzte");
    ProjectFileBuilder b(86);
    b.Project(Block(2)).Unit(0, "").Card(0, 0, stream);
    b.Section(ProjectFileBuilder::CardTag(0, 0, "-R"), Pattern(504, 1));
    // The length in the table header has its highest byte first, here 2 for "zz". The XML length
    // further down is the other way round, lowest byte first.
    b.Section(ProjectFileBuilder::CardTag(0, 0, "-R_Tab"), QByteArray("\x02\0\0\x02zz", 6));
    // The CAM list follows the table without a CR LF, the order in which the writer leaves them
    // for this card type.
    b.Section(ProjectFileBuilder::CardTag(0, 0, "-R_CAM_Info"), Pattern(1408, 2), false);
    b.Card(0, 1, tc);
    b.Section(ProjectFileBuilder::CardTag(0, 1, "-R"), Pattern(504, 3));
    b.Section(ProjectFileBuilder::CardTag(0, 1, "-R_Tab"), QByteArray(4, '\0'));
    b.Section(ProjectFileBuilder::CardTag(0, 1, "-XML_Tab"), LittleEndian32(6) + "<read>");
    // The two letters fill bytes 0 and 1 of the block, so a controller generation of 'C' later
    // shows that a bus controller section was read.
    b.EmptyCards(0, 2).Multiswitch(0, "").BusController("BC");
    b.Unit(1, "").Card(1, 0, plain).EmptyCards(1, 1).Multiswitch(1, "").BusController("BC");
    QByteArray segments = LittleEndian32(24);
    for (int k = 0; k < 24; ++k) segments += QByteArray(2, '\0') + ProjectFileBuilder::Sized("S", 31);
    b.Section("[Z711]", Pattern(1440, 4)).Section("[Netzsegmentnamen]", segments);
    b.Section("[Netzsegmentzuordnung]", Pattern(6560, 5)).Section("[SW-Informationen]", Pattern(920, 6));
    return b.StoreInformation("Version: 7.40").Bytes();
}

void PutAfter(QByteArray& file, const QByteArray& tag, const QByteArray& bytes) {
    // Overwrites bytes behind the tag line without changing the file's length, so the following
    // sections stay where they are. The tag must be in the file: indexOf gives -1 for a missing
    // one, and the bytes would land somewhere near the start.
    file.replace(file.indexOf(tag + "\r\n") + tag.size() + 2, bytes.size(), bytes);
}

TEST_F(ProjectFileReaderTest, InvalidFilesAreRefusedAndTheOpenProjectStays) {
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> spoil;
        QString message;
    };
    constexpr int kBlock = 16;   // behind "[Projektdaten]\r\n"
    // The limits are tried from just outside: 21 and -1 units where 0 to 20 are valid, and 63,
    // which lies between revisions 53 and 64. Truncating at 400 cuts the block, which reaches to
    // 16 + 824 = 840.
    const Case cases[] = {
        {"unit count 21", [](QByteArray& f) { PutI32(f, kBlock + 128, 21); }, kIncompatible},
        {"unit count -1", [](QByteArray& f) { PutI32(f, kBlock + 128, -1); }, kIncompatible},
        {"huge unit count", [](QByteArray& f) { PutI32(f, kBlock + 128, 0x7FFFFFFF); }, kIncompatible},
        {"21 SAT-IF fields", [](QByteArray& f) { f[kBlock + 276] = char(21); }, kIncompatible},
        {"revision 63", [](QByteArray& f) { f[kBlock] = char(63); }, kIncompatible},
        {"revision 200", [](QByteArray& f) { f[kBlock] = char(200); }, kIncompatible},
        {"no project block", [](QByteArray& f) { f.replace("[Projektdaten]", "[Projektdatum]"); }, kIncompatible},
        {"cut in the project block", [](QByteArray& f) { f.truncate(400); }, kIncompatible},
        {"not a project file", [](QByteArray& f) { f.prepend("PK"); },
         QStringLiteral("Der Konfigurationsdatei ist mit dieser \n\nSoftwareversion nicht kompatibel!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProject();
        FillPreviousProject();
        // A path that no step of the load could produce, so finding it again proves that the
        // refusal did not touch it.
        g_projectPath = QStringLiteral("/bisher/offen.m16");
        QByteArray file = ValidFile();
        c.spoil(file);
        const size_t before = StoreFingerprint();
        desktop.ExpectMessageBox(c.message, QStringLiteral("Dateifehler!"));
        EXPECT_EQ(OpenProjectFile(dir.Write("kaputt.m16", file)), 0);
        // The checks must be complete before the store is changed, since a refused file may not
        // cost the user the open project.
        EXPECT_EQ(StoreFingerprint(), before);
        EXPECT_EQ(g_projectPath, QStringLiteral("/bisher/offen.m16"));
    }
    desktop.ExpectMessageBox(QStringLiteral("Projektdatei kann nicht geöffnet werden!\n\n\"%1\"").arg(dir.FilePath("fehlt.m16")),
                             QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(OpenProjectFile(dir.FilePath("fehlt.m16")), 0);

    // A file above 64 MB is no project and is not read into memory.
    const QString huge = dir.Write("riesig.m16", ValidFile());
    ASSERT_TRUE(GrowPast(huge, kMaxSectionFileBytes));
    const size_t before = StoreFingerprint();
    desktop.ExpectMessageBox(QStringLiteral("Projektdatei kann nicht geöffnet werden!\n\n\"%1\"").arg(huge),
                             QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(OpenProjectFile(huge), 0);
    EXPECT_EQ(StoreFingerprint(), before);
}

TEST_F(ProjectFileReaderTest, DamagedSectionsAreSkippedAndTheRestLoads) {
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> spoil;
        QString warning;
        std::function<void()> check;
    };
    // Each case names the warning and what must still have been loaded around the damage. The last
    // one cuts 12 bytes after the start of "-XML_Tab]"; tag end and CR LF take 11, so one byte of
    // the four-byte length is left.
    const Case cases[] = {
        {"table longer than the buffer",
         [](QByteArray& f) { PutAfter(f, ProjectFileBuilder::CardTag(0, 0, "-R_Tab"), "\x02\xFF\xFF\xFF"); }, kUnitOne,
         [] { EXPECT_EQ(Record(CardStream(0, 0).At(CardStreamRecord::kCamInfo), 1408), Pattern(1408, 2)); }},
        {"XML text longer than the buffer",
         [](QByteArray& f) { PutAfter(f, ProjectFileBuilder::CardTag(0, 1, "-XML_Tab"), LittleEndian32(32001)); }, kUnitOne,
         [] { EXPECT_EQ(g_cardXmlLength, 0u); }},
        {"two oversized sections, one warning",
         [](QByteArray& f) {
             // With the highest byte first this is 0x010000, or 65536 bytes. The low bytes are
             // zero, so the length looks harmless unless all three are read.
             PutAfter(f, ProjectFileBuilder::CardTag(0, 0, "-R_Tab"), "\x02\x01\x00\x00");
             PutAfter(f, ProjectFileBuilder::CardTag(0, 1, "-XML_Tab"), LittleEndian32(0xFFFFFFFF));
         },
         kUnitOne, [] {}},
        {"25 segment names",
         [](QByteArray& f) { PutAfter(f, "[Netzsegmentnamen]", LittleEndian32(25)); }, kSkippedSections,
         [] {
             // The list holds 24 names. A count of 25 drops the whole section, not just the last
             // name, and the assignment section behind it still loads.
             EXPECT_EQ(g_segmentNames.U32(SegmentNames::kCount), 0u);
             EXPECT_EQ(Record(g_segmentAssignment, sizeof g_segmentAssignment), Pattern(6560, 5));
         }},
        {"missing card section",
         [](QByteArray& f) { f.replace("[1. Einheit / 2. Karte]", "[1. Einheit / 2. Kxxxx]"); }, kUnitOne,
         [] {
             // The card whose tag is gone stays empty instead of keeping the previous project's
             // data, and the second unit is still found.
             EXPECT_TRUE(IsZero(Card(0, 1).Bytes(), sizeof(CardRecord)));
             EXPECT_EQ(Card(1, 0).Ansi(CardRecord::kName), "Letzte");
         }},
        {"cut in the second unit",
         [](QByteArray& f) { f.truncate(f.indexOf("[2. Einheit / 1. Karte]") + 100); }, kUnits + "2",
         [] {
             EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 196);
             // The cut record keeps what the file still had of it.
             EXPECT_EQ(Card(1, 0).Ansi(CardRecord::kName), "Letzte");
             // The tag line takes 25 of the 100 bytes kept, so 75 bytes of the record were in the
             // file and everything from there on must be zero.
             EXPECT_TRUE(IsZero(Card(1, 0).At(75), sizeof(CardRecord) - 75));
             EXPECT_TRUE(IsZero(Card(1, 1).Bytes(), sizeof(CardRecord)));
             // The second unit's section is cut off, so the block read with the first unit stays
             // in force.
             EXPECT_EQ(g_busController.U8(BusControllerBlock::kControllerGeneration), 'C');
         }},
        {"cut in the XML length",
         [](QByteArray& f) { f.truncate(f.indexOf("-XML_Tab]") + 12); }, kCutFile, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProject();
        FillPreviousProject();
        QByteArray file = ValidFile();
        c.spoil(file);
        desktop.ExpectMessageBox(c.warning, QStringLiteral("Dateifehler!"));
        // Damage of this kind leads to a warning, but the load still counts as successful, unlike
        // the refused files above.
        ASSERT_EQ(LoadBytes(file), 1);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        c.check();
        // Whatever was skipped, the next project starts from a clean store.
        EXPECT_TRUE(IsZero(g_units + 2, sizeof(UnitRecord) * 18));
        // What was loaded is no copy of the file: "Speichern" asks for a
        // name, and cancelled it leaves the file as it was.
        EXPECT_EQ(g_projectPath, dir.FilePath(QStringLiteral("p.m16")));
        EXPECT_EQ(g_projectUntitled, 1);
        EXPECT_EQ(g_projectModified, 0);
        desktop.ExpectFileDialogCancel();
        OnSaveProject(nullptr);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(dir.Read(QStringLiteral("p.m16")), file);
    }
}

// The one warning of a file that lacks what it should hold: the units it
// could not load whole, then the sections after the units that are missing.
QString IncompleteText(const char* units, const char* sections) {
    // The line for units comes before the one for sections, and a null pointer leaves its line
    // out. Callers use the text only if at least one of them is given.
    QStringList lines;
    if (units) lines << QStringLiteral("Folgende Einheiten konnten nicht vollständig geladen werden: ") + units;
    if (sections) lines << QStringLiteral("Fehlende Abschnitte: ") + sections;
    return kCutFile + "\n\n" + lines.join('\n');
}

// The two sections behind the units that revision 86 requires, in file order. The segment sections
// stand between them in the file but are optional and so are not named.
const char kTrailing[] = "[Z711], [SW-Informationen]";

// A file that ends early says so once, names the units it ends in or
// before and the sections after the units it lacks; what it still holds is
// loaded. A file that ends where it should says nothing.
TEST_F(ProjectFileReaderTest, CutFileWarnsOnceAndNamesTheUnitsItLacks) {
    struct Case {
        const char* name;
        // Returns how many bytes of the file are kept.
        std::function<qsizetype(const QByteArray&)> cutAt;
        const char* units;      // nullptr: every unit whole
        const char* sections;   // nullptr: no section after the units missing
    };
    auto before = [](const char* tag, int offset = 0) {
        // Searches for the first place of the tag and counts the offset from its opening bracket,
        // so the tag line itself uses up part of it.
        return [=](const QByteArray& f) { return f.indexOf(tag) + offset; };
    };
    // A cut in the first unit names both, because the second is then missing entirely. In the
    // table case 9 of the 12 bytes are tag and line end, which leaves 3 of the 4 header bytes. The
    // bus controller tag carries no unit number, so the second one has to be searched from the
    // end.
    const Case cases[] = {
        {"inside the first unit's section", before("[1. Einheit]", 100), "1, 2", kTrailing},
        {"inside a stream card's table", before("-R_Tab]\r\n", 12), "1, 2", kTrailing},
        {"inside a stream card's CAM list", before("-R_CAM_Info]\r\n", 100), "1, 2", kTrailing},
        {"at a card section of the first unit", before("[1. Einheit / 5. Karte]"), "1, 2", kTrailing},
        {"inside the second unit's section", before("[2. Einheit]", 30), "2", kTrailing},
        {"at the second unit's last card", before("[2. Einheit / 8. Karte]"), "2", kTrailing},
        {"inside the last multiswitch data", before("[2. Einheit / Multischalterdaten]", 40), "2", kTrailing},
        {"before the first bus controller", before("[Buscontroller]"), "1, 2", kTrailing},
        {"inside the last bus controller", [](const QByteArray& f) { return f.lastIndexOf("[Buscontroller]") + 100; },
         "2", kTrailing},
        {"after the last unit", before("[Z711]"), nullptr, kTrailing},
        {"inside the hardware information", before("[SW-Informationen]", 100), nullptr, "[SW-Informationen]"},
        {"before the store information", before("\r\n[Store information]"), nullptr, nullptr},
        {"whole file", [](const QByteArray& f) { return f.size(); }, nullptr, nullptr},
    };
    const QByteArray whole = ValidFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProject();
        const size_t shown = desktop.Boxes().size();
        const bool warns = c.units || c.sections;
        if (warns)
            desktop.ExpectMessageBox(IncompleteText(c.units, c.sections), QStringLiteral("Dateifehler!"),
                                     ui::MB_OK | ui::MB_ICONWARNING);
        ASSERT_EQ(LoadBytes(whole.left(c.cutAt(whole))), 1);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(desktop.Boxes().size() - shown, warns ? 1u : 0u);
        if (warns) {
            // The expectation also accepts a mere part of the text, as other tests use it, so the
            // full wording is compared here to catch a unit or section named too many.
            EXPECT_EQ(desktop.Boxes().back().text, IncompleteText(c.units, c.sections));
        }
        // The count comes from the project block and is kept, even if units it announces are not
        // in the file.
        EXPECT_EQ(g_project.I32(ProjectBlock::kUnitCount), 2);
        // Only a whole file is saved over by "Speichern".
        EXPECT_EQ(g_projectUntitled, warns ? 1 : 0);
    }
}

// Every section the file's revision always wrote is required, wherever it
// is missing; the segment sections (written only while the segments are on)
// and the store information are not. A unit whose section is missing is
// named, and the units behind it still load.
TEST_F(ProjectFileReaderTest, AMissingRequiredSectionIsNamed) {
    struct Case {
        const char* tag;   // spoilt where it first stands
        const char* units;
        const char* sections;
    };
    // The bus controller tag occurs once per unit; the first is spoilt, hence unit 1. The closing
    // bracket in "Karte-R]" keeps that search from hitting the table or CAM tags.
    const Case cases[] = {
        {"[1. Einheit / Multischalterdaten]", "1", nullptr},
        {"[Buscontroller]", "1", nullptr},
        {"[1. Einheit / 1. Karte-R]", "1", nullptr},
        {"[1. Einheit / 2. Karte-R_Tab]", "1", nullptr},
        {"[1. Einheit / 1. Karte-R_CAM_Info]", "1", nullptr},
        {"[1. Einheit / 2. Karte-XML_Tab]", "1", nullptr},
        {"[Z711]", nullptr, "[Z711]"},
        {"[SW-Informationen]", nullptr, "[SW-Informationen]"},
        {"[Netzsegmentnamen]", nullptr, nullptr},
        {"[Netzsegmentzuordnung]", nullptr, nullptr},
        {"[Store information]", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ResetProject();
        QByteArray file = ValidFile();
        const qsizetype at = file.indexOf(c.tag);
        // A tag that is not found gives -1, and the next line would then spoil the very first byte
        // of the file.
        ASSERT_GE(at, 0);
        // Replacing the character behind the bracket makes the tag unknown without changing any
        // length.
        file[at + 1] = 'x';
        const size_t shown = desktop.Boxes().size();
        const bool warns = c.units || c.sections;
        if (warns) desktop.ExpectMessageBox(IncompleteText(c.units, c.sections), QStringLiteral("Dateifehler!"));
        ASSERT_EQ(LoadBytes(file), 1);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(desktop.Boxes().size() - shown, warns ? 1u : 0u);
        if (warns) {
            EXPECT_EQ(desktop.Boxes().back().text, IncompleteText(c.units, c.sections));
        }
        EXPECT_EQ(g_projectUntitled, warns ? 1 : 0);
        // The last card of interest lies behind most of the spoilt tags, so finding it shows that
        // the reader picks up the next tag again.
        EXPECT_EQ(Card(1, 0).Ansi(CardRecord::kName), "Letzte");
    }
}

// Every stream record of a large project was in use: after loading a small
// project they hold what a load into a new store gives, nothing of before.
TEST_F(ProjectFileReaderTest, LoadLeavesNothingOfALargeProjectBehind) {
    const QString path = dir.Write("klein.m16", ValidFile());
    ASSERT_EQ(Load(path), 1);
    // The bytes are copied now, because the same records are overwritten and loaded again below.
    const QByteArray fresh = Record(g_cardStreams, sizeof g_cardStreams);

    // Fills each record completely, since FillPreviousProject reaches just the first 4096 bytes of
    // one record per unit.
    for (CardStreamRecord& r : g_cardStreams) std::memset(r.Bytes(), 0x5A, sizeof r);
    FillPreviousProject();
    ASSERT_EQ(Load(path), 1);
    // Compares the whole array, including the records of units and slots that the small project
    // does not use.
    EXPECT_EQ(FirstDifference(g_cardStreams, fresh.constData(), sizeof g_cardStreams), -1);
}

}  // namespace
