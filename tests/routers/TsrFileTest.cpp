// TSR files: the layout of one output, the input order between output A and
// the others, the input references and card-wide settings a load keeps, and
// files that are cut short, hostile or cannot be written.
#include <gtest/gtest.h>

#include <cstring>

#include "cards/routers/TsrFile.h"
#include "harness/FileSizeLimit.h"
#include "harness/OversizedFile.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "model/SectionFile.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"

namespace {

using namespace routers;
using S = CardStreamRecord;
using Si = SiConfigRecord;

// Builds TSR files from one card stream record, applies them to a second one and compares the
// blocks, config words and return codes that result. Most tests work on bytes in memory through
// BuildTsrFile and ApplyTsrFile; the last two go through SaveTsrFile and LoadTsrFile, with file
// dialogs and message boxes scripted in advance on the desktop member. Mark gives an input's
// blocks recognisable contents and SameBlocks finds them again after a load, possibly under
// another input. Both records and the remembered file path are globals, so the fixture clears them
// before and after each test.
class TsrFileTest : public ::testing::Test {
protected:
    // Binds references to two slots of the global stream table rather than to copies, so whatever
    // a test writes there outlives it unless it is cleared.
    TsrFileTest() : r(g_cardStreams[3]), other(g_cardStreams[4]) {
        r.Clear();
        other.Clear();
        g_tsrFilePath.clear();
    }
    ~TsrFileTest() override {
        r.Clear();
        other.Clear();
        g_tsrFilePath.clear();
    }
    // Marks every block of (o, i) with a byte of its own.
    static void Mark(S& s, int o, int i, uint8_t tag) {
        ServiceFilterOf(s, o, i).SetCount(1);
        ServiceFilterOf(s, o, i).SetWholeService(0, uint16_t(0x100 * tag + 1));
        PidFilterOf(s, o, i).SetCount(1);
        PidFilterOf(s, o, i).SetPid(0, uint16_t(0x100 * tag + 2));
        ServiceRemapOf(s, o, i).SetCount(1);
        ServiceRemapOf(s, o, i).SetPair(0, tag, uint16_t(tag + 1));
        PidRemapOf(s, o, i).SetCount(1);
        PidRemapOf(s, o, i).SetPair(0, tag, uint16_t(tag + 2));
        CaIdSelectOf(s, o, i).SetListed(1);
        CaIdSelectOf(s, o, i).SetId(0, tag);
        OpIdListOf(s, o, i).SetCount(1);
        OpIdListOf(s, o, i).SetPair(0, tag, 7);
    }
    // Compares the six per-input blocks byte for byte over their full size, unused entries
    // included. The SI config and the repetition words belong to an output as a whole and are not
    // covered here; tests that care about them check them separately.
    static bool SameBlocks(const S& a, int oa, int ia, const S& b, int ob, int ib) {
        // The first argument is one of the record's offset functions: it turns output and input
        // into a byte offset, which At turns into a pointer. That lets one lambda serve all six
        // block types.
        auto same = [&](size_t (*at)(int, int), size_t size) {
            return std::memcmp(a.At(at(oa, ia)), b.At(at(ob, ib)), size) == 0;
        };
        return same(&S::ServiceFilter, S::kServiceFilterSize) && same(&S::PidFilter, S::kPidFilterSize) &&
               same(&S::ServiceRemap, S::kServiceRemapSize) && same(&S::PidRemap, S::kPidRemapSize) &&
               same(&S::CaIdSelect, S::kCaIdSelectSize) && same(&S::OpIdList, S::kOpIdListSize);
    }

    S& r;
    S& other;
    test::ScriptedDesktop desktop;
};

TEST_F(TsrFileTest, LayoutOfEveryOutput) {
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        for (int i = 0; i < 4; ++i) Mark(r, d, i, uint8_t(0x10 + i));
        // Non-zero values in the config and repetition blocks keep the two comparisons below from
        // merely matching zeros with zeros.
        SiConfigOf(r, d).Set(Si::kCatPid, 0x1234);
        RepetitionOf(r, d).SetWord(RepetitionRecord::kPat, 300);
        const QByteArray f = BuildTsrFile(r, d);
        ASSERT_EQ(f.size(), kTsrFileSize);
        EXPECT_TRUE(f.startsWith("[Header]\r\n"));
        // The ten characters of the header line are followed by the number of the saved output and
        // then the fixed byte 0x55; the first section tag starts right behind them at 12.
        EXPECT_EQ(uint8_t(f[10]), d);
        EXPECT_EQ(uint8_t(f[11]), 0x55);
        // Each offset is the previous one plus tag length plus data. The SI-Config tag at 12 is 15
        // bytes long, so its data starts at 27; 44 data bytes lead to 71. The Service-Filter data
        // starts at 111 + 20 = 131, and four blocks of 16904 bytes lead to 67747. A changed block
        // size moves all later offsets, including those patched in the truncation test.
        const struct {
            int at;
            const char* tag;
        } tags[] = {{12, "\r\n[SI-Config]\r\n"},     {71, "\r\n[Repetition]\r\n"}, {111, "\r\n[Service-Filter]\r\n"},
                    {67747, "\r\n[PID-Filter]\r\n"}, {69811, "\r\n[Service-Remap]\r\n"}, {71886, "\r\n[PID-Remap]\r\n"},
                    {75989, "\r\n[CA_ID_Select]\r\n"}, {76143, "\r\n[OP_ID_List]\r\n"}, {76423, "\r\n[END]"}};
        for (const auto& t : tags) EXPECT_EQ(f.mid(t.at, qsizetype(std::strlen(t.tag))), QByteArray(t.tag)) << t.tag;
        EXPECT_EQ(std::memcmp(f.constData() + 27, r.At(S::SiConfig(d)), 44), 0);
        EXPECT_EQ(std::memcmp(f.constData() + 87, r.At(S::Repetition(d)), 24), 0);
        // Output A keeps A, B, C, D; the others B, A, C, D.
        const int first = d == 0 ? 0 : 1;
        // For outputs B, C and D the first slot holds input B, so first is 1 and the second slot,
        // checked on the next line, holds input 1 - first = 0. Input D sits in slot 3 in either
        // order.
        EXPECT_EQ(std::memcmp(f.constData() + 131, r.At(S::ServiceFilter(d, first)), S::kServiceFilterSize), 0);
        EXPECT_EQ(std::memcmp(f.constData() + 67763 + 512, r.At(S::PidFilter(d, 1 - first)), 512), 0);
        EXPECT_EQ(std::memcmp(f.constData() + 76159 + 3 * 66, r.At(S::OpIdList(d, 3)), 66), 0);
    }
}

TEST_F(TsrFileTest, SavedFromBLoadedIntoAExchangesInputsAAndB) {
    for (int i = 0; i < 4; ++i) Mark(r, 1, i, uint8_t(0x20 + i));
    const QByteArray f = BuildTsrFile(r, 1);
    ASSERT_EQ(ApplyTsrFile(other, 0, f), TsrLoad::Loaded);
    // The file from output B lists its inputs as B, A, C, D, while output A reads the slots as A,
    // B, C, D. Slot 0 therefore lands in A's input A although it came from B's input B.
    EXPECT_TRUE(SameBlocks(other, 0, 0, r, 1, 1));
    EXPECT_TRUE(SameBlocks(other, 0, 1, r, 1, 0));
    EXPECT_TRUE(SameBlocks(other, 0, 2, r, 1, 2));
    EXPECT_TRUE(SameBlocks(other, 0, 3, r, 1, 3));
    // Into another output the order stays.
    ASSERT_EQ(ApplyTsrFile(other, 2, f), TsrLoad::Loaded);
    // Outputs B and C share the B-first order, so writing and reading cancel out and input i comes
    // back as input i.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameBlocks(other, 2, i, r, 1, i)) << i;
}

TEST_F(TsrFileTest, InputReferencesFollowTheLoadingOutput) {
    SiConfigRecord& si = SiConfigOf(r, 0);
    si.Set(Si::kPatMode, 2);                            // PAT from input B
    si.Set(Si::kBatMode, 0x0A);                         // low bits 2: replaced whole
    si.Set(Si::kCatMode, 0x09);                         // input A with bit 3: bit 3 stays
    si.Set(Si::kSdtActualMode, 3);                      // input C: stays
    si.Set(Si::kEitOtherPfMode, 0x20 | 0x01);           // priority B, input A
    si.Set(Si::kNitMode, 2);
    const QByteArray f = BuildTsrFile(r, 0);
    // References to input A or B turn into the loading output's own input, d + 1. For d = 3, PAT 2
    // becomes 4, CAT 0x09 becomes 0x08 | 4 = 0x0C, and both nibbles of EIT other change, 0x21 to
    // 0x44. BAT 0x0A loses its bit 3 and becomes plain 4.
    struct Case {
        int d;
        uint16_t pat, bat, cat, eitOther;
    } cases[] = {{0, 1, 1, 0x09, 0x11}, {1, 2, 2, 0x0A, 0x22}, {3, 4, 4, 0x0C, 0x44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        other.Clear();
        ASSERT_EQ(ApplyTsrFile(other, c.d, f), TsrLoad::Loaded);
        const SiConfigRecord& got = SiConfigOf(other, c.d);
        EXPECT_EQ(got.Get(Si::kPatMode), c.pat);
        EXPECT_EQ(got.Get(Si::kBatMode), c.bat);
        EXPECT_EQ(got.Get(Si::kCatMode), c.cat);
        EXPECT_EQ(got.Get(Si::kSdtActualMode), 3);
        EXPECT_EQ(got.Get(Si::kEitOtherPfMode), c.eitOther);
    }
}

TEST_F(TsrFileTest, CardWideSettingsStay) {
    // The file: NIT from input B, SDTother/EITother from input C.
    SiConfigRecord& file = SiConfigOf(r, 0);
    file.Set(Si::kFlags, Si::kSiPsiCaching | Si::kSiPsiProcessing | Si::kEitCaching | Si::kEitProcessing |
                             Si::kNitCaching | Si::kNitProcessing);
    file.Set(Si::kNitMode, 2);
    file.Set(Si::kNitPid, 0x0100);
    file.Set(Si::kSdtOtherMode, 3);
    file.Set(Si::kEitOtherPfMode, 3);
    file.Set(Si::kEitOtherSchMode, 3);
    const QByteArray f = BuildTsrFile(r, 0);
    constexpr uint16_t kAll = Si::kSiPsiCaching | Si::kSiPsiProcessing | Si::kEitCaching | Si::kEitProcessing |
                              Si::kNitCaching | Si::kNitProcessing;
    // The first group of values is what output d holds before the load, the want group what it
    // must hold afterwards. wantNitBits is compared only with the NIT caching and processing
    // flags, which together make 0x44.
    struct Case {
        const char* name;
        int d;
        uint16_t flags, nitMode, nitPid, sdtOther, eitOther;   // output d before the load
        uint16_t wantNitMode, wantNitPid, wantSdtOther, wantEitOther, wantNitBits;
    } cases[] = {
        // A static project NIT and global processing on the card: all kept.
        {"static NIT", 0, kAll, 8, 0x0010, 8, 8, 8, 0x0010, 8, 8, 0x44},
        {"dynamic NIT into B", 1, kAll, 16, 0x0010, 8, 0x18, 16, 0x0010, 8, 0x18, 0x44},
        // Without processing the file's values come in; NIT as output A has it.
        {"plain into A", 0, 0, 0, 0, 0, 0, 2, 0x0100, 3, 3, 0x44},
        {"NIT off, into B", 1, Si::kSiPsiCaching, 1, 0x0010, 0, 0, 0, 0, 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed between cases because the previous one loaded into output A and left NIT mode 2
        // there, while the last case expects output A's NIT to be zero.
        other.Clear();
        // A reference into the record, so the checks after the load read the new values through
        // it.
        SiConfigRecord& si = SiConfigOf(other, c.d);
        si.Set(Si::kFlags, c.flags);
        si.Set(Si::kNitMode, c.nitMode);
        si.Set(Si::kNitPid, c.nitPid);
        si.Set(Si::kSdtOtherMode, c.sdtOther);
        si.Set(Si::kEitOtherPfMode, c.eitOther);
        si.Set(Si::kEitOtherSchMode, c.eitOther);
        ASSERT_EQ(ApplyTsrFile(other, c.d, f), TsrLoad::Loaded);
        EXPECT_EQ(si.Get(Si::kNitMode), c.wantNitMode);
        EXPECT_EQ(si.Get(Si::kNitPid), c.wantNitPid);
        EXPECT_EQ(si.Get(Si::kSdtOtherMode), c.wantSdtOther);
        EXPECT_EQ(si.Get(Si::kEitOtherPfMode), c.wantEitOther);
        EXPECT_EQ(si.Get(Si::kEitOtherSchMode), c.wantEitOther);
        EXPECT_EQ(si.Get(Si::kFlags) & (Si::kNitCaching | Si::kNitProcessing), c.wantNitBits);
    }
    // Loading into A hands A's NIT to B, C and D; loading into C takes A's.
    other.Clear();
    ASSERT_EQ(ApplyTsrFile(other, 0, f), TsrLoad::Loaded);
    for (int o = 1; o < 4; ++o) {
        EXPECT_EQ(SiConfigOf(other, o).Get(Si::kNitMode), 2);
        EXPECT_EQ(SiConfigOf(other, o).Get(Si::kNitPid), 0x0100);
        // Compares the whole flags word, so this also proves that only the two NIT flags are
        // handed on; the SI/PSI and EIT flags of the file stay with output A.
        EXPECT_EQ(SiConfigOf(other, o).Get(Si::kFlags), Si::kNitCaching | Si::kNitProcessing);
    }
    // Output A now differs both from the file's NIT mode 2 and from what output C received in the
    // previous load, so a 4 in output C can only have come from output A.
    SiConfigOf(other, 0).Set(Si::kNitMode, 4);
    SiConfigOf(other, 0).Set(Si::kFlags, 0);
    ASSERT_EQ(ApplyTsrFile(other, 2, f), TsrLoad::Loaded);
    EXPECT_EQ(SiConfigOf(other, 2).Get(Si::kNitMode), 4);
    EXPECT_EQ(SiConfigOf(other, 2).Get(Si::kFlags) & (Si::kNitCaching | Si::kNitProcessing), 0);
}

TEST_F(TsrFileTest, MissingSectionsLeaveTheirBlocks) {
    RepetitionOf(r, 0).SetWord(RepetitionRecord::kNit, 777);
    QByteArray f = "[Header]\r\n";
    // Appended as single characters, because a zero byte inside a string literal would end the
    // text there. Output number 0 and 0x55 complete the header.
    f.append('\0').append('\x55');
    f.append("\r\n[Repetition]\r\n");
    f.append(reinterpret_cast<const char*>(r.At(S::Repetition(0))), 24);
    Mark(other, 0, 0, 0x33);
    SiConfigOf(other, 0).Set(Si::kCatPid, 0x0555);
    const auto before = std::make_unique<S>(other);
    // A section that is absent is no error, and neither is the missing end tag: the result is
    // Loaded. Incomplete is for a section that has begun but lacks data, as in the truncation
    // test.
    ASSERT_EQ(ApplyTsrFile(other, 0, f), TsrLoad::Loaded);
    EXPECT_EQ(RepetitionOf(other, 0).Word(RepetitionRecord::kNit), 777);
    EXPECT_TRUE(SameBlocks(other, 0, 0, *before, 0, 0));
    EXPECT_EQ(SiConfigOf(other, 0).Get(Si::kCatPid), 0x0555);

    // The section itself is complete, with all 44 data bytes, but without the header the file is
    // refused and the config word stays as it was.
    EXPECT_EQ(ApplyTsrFile(other, 0, QByteArray("[SI-Config]\r\n") + QByteArray(44, 'x')), TsrLoad::NotTsr);
    EXPECT_EQ(SiConfigOf(other, 0).Get(Si::kCatPid), 0x0555);
}

TEST_F(TsrFileTest, TruncatedFileAndHostileCounts) {
    for (int i = 0; i < 4; ++i) Mark(r, 0, i, uint8_t(0x40 + i));
    QByteArray f = BuildTsrFile(r, 0);
    // Counts no block has room for.
    f[131 + ServiceFilterBlock::kCount] = char(200);
    f[131 + ServiceFilterBlock::Entry(0) + ServiceFilterBlock::kEntrySelection] = char(0xFF);
    f[69830 + ServiceRemapBlock::kCount] = char(250);
    f[76007 + CaIdSelectBlock::kCount] = char(40);
    f[76159 + OpIdListBlock::kCount] = char(99);
    ASSERT_EQ(ApplyTsrFile(other, 0, f), TsrLoad::Loaded);
    EXPECT_EQ(ServiceFilterOf(other, 0, 0).U8(ServiceFilterBlock::kCount), 128);
    // The top bit survives while the lower seven bits are limited: 0xFF holds 0x80 and 127, and
    // 127 is cut to 32.
    EXPECT_EQ(ServiceFilterOf(other, 0, 0).Selection(0), 0x80 | 32);
    EXPECT_EQ(ServiceRemapOf(other, 0, 0).U8(ServiceRemapBlock::kCount), 128);
    EXPECT_EQ(CaIdSelectOf(other, 0, 0).U8(CaIdSelectBlock::kCount), 16);
    EXPECT_EQ(OpIdListOf(other, 0, 0).U8(OpIdListBlock::kCount), 16);

    // Cut inside the PID-Remap section: it and the sections behind it stay.
    other.Clear();
    Mark(other, 0, 0, 0x55);
    SiConfigOf(other, 1).Set(Si::kNitMode, 9);
    const auto before = std::make_unique<S>(other);
    // The PID-Remap data starts at 71901 and one block takes 1022 bytes, so 1000 bytes do not even
    // fill the first block. The sections before it are taken over in spite of the Incomplete
    // result.
    ASSERT_EQ(ApplyTsrFile(other, 0, f.left(71901 + 1000)), TsrLoad::Incomplete);
    // Mark with 0x55 had put 0x56 here; 0x41 is the file's value for tag 0x40.
    EXPECT_EQ(ServiceRemapOf(other, 0, 0).Second(0), 0x41);   // read whole before the cut
    EXPECT_EQ(std::memcmp(other.At(S::PidRemap(0, 0)), before->At(S::PidRemap(0, 0)), S::kPidRemapSize), 0);
    EXPECT_EQ(std::memcmp(other.At(S::CaIdSelect(0, 0)), before->At(S::CaIdSelect(0, 0)), S::kCaIdSelectSize), 0);
    EXPECT_EQ(std::memcmp(other.At(S::OpIdList(0, 0)), before->At(S::OpIdList(0, 0)), S::kOpIdListSize), 0);
    // The card-wide fixes still ran: B took A's NIT.
    EXPECT_EQ(SiConfigOf(other, 1).Get(Si::kNitMode), 0);
}

TEST_F(TsrFileTest, SaveAndLoadThroughTheDesktop) {
    test::TempProgramDir dir;
    Mark(r, 0, 0, 0x61);
    // The name is entered without an extension; the checks below expect the file as konfig.tsr and
    // the same full path in g_tsrFilePath.
    desktop.ExpectFileDialog(QStringLiteral("konfig"));
    desktop.ExpectMessageBox(QStringLiteral("TSR-Konfiguration erfolgreich gespeichert!"), QString(), ui::MB_OK);
    SaveTsrFile(nullptr, r, 0);
    ASSERT_EQ(desktop.FileDialogs().size(), 1u);
    const ui::FileDialogRequest& req = desktop.FileDialogs()[0].request;
    EXPECT_TRUE(req.save);
    EXPECT_EQ(req.filter, QStringLiteral("TSR-Konfiguration (*.tsr)|*.tsr||"));
    EXPECT_EQ(req.fileName, QStringLiteral("*.tsr"));
    EXPECT_EQ(req.initialDir, dir.Path());
    EXPECT_EQ(dir.Read(QStringLiteral("konfig.tsr")), BuildTsrFile(r, 0));
    EXPECT_EQ(g_tsrFilePath, dir.FilePath(QStringLiteral("konfig.tsr")));

    // Counts the runs of the callback passed to LoadTsrFile. It runs after a full and after an
    // incomplete load, but not after a refused file, so it ends at 2.
    int shown = 0;
    desktop.ExpectFileDialog(g_tsrFilePath);
    desktop.ExpectMessageBox(QStringLiteral("TSR-Konfiguration erfolgreich geladen!"), QString(), ui::MB_OK);
    EXPECT_TRUE(LoadTsrFile(nullptr, other, 0, [&] { ++shown; }));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(SameBlocks(other, 0, 0, r, 0, 0));
    EXPECT_EQ(desktop.FileDialogs()[1].request.fileName, g_tsrFilePath);

    // The Service-Remap data starts at 69830, so 70000 bytes end 170 bytes into it. The load still
    // returns true, since the sections before the cut were applied.
    dir.Write(QStringLiteral("kurz.tsr"), BuildTsrFile(r, 0).left(70000));
    desktop.ExpectFileDialog(dir.FilePath(QStringLiteral("kurz.tsr")));
    desktop.ExpectMessageBox(
        QStringLiteral("Die TSR-Konfigurationsdatei ist unvollständig!\n\nNicht alle Einstellungen wurden geladen!"));
    EXPECT_TRUE(LoadTsrFile(nullptr, other, 0, [&] { ++shown; }));

    dir.Write(QStringLiteral("fremd.tsr"), QByteArray("keine TSR-Datei"));
    desktop.ExpectFileDialog(dir.FilePath(QStringLiteral("fremd.tsr")));
    desktop.ExpectMessageBox(QStringLiteral("Keine gültige TSR-Konfigurationdatei!"), QStringLiteral("Information"),
                             ui::MB_OK | ui::MB_ICONERROR);
    EXPECT_FALSE(LoadTsrFile(nullptr, other, 0, [&] { ++shown; }));
    EXPECT_EQ(shown, 2);

    // A complete file padded beyond 16 MB is refused before it is read.
    Mark(r, 0, 0, 0x62);
    const QString huge = dir.Write(QStringLiteral("riesig.tsr"), BuildTsrFile(r, 0));
    // Has to succeed before going on: at its normal size this file is valid and would simply load.
    ASSERT_TRUE(test::GrowPast(huge, kMaxChosenFileBytes));
    desktop.ExpectFileDialog(huge);
    test::ExpectChosenFileTooLarge(desktop, huge);
    EXPECT_FALSE(LoadTsrFile(nullptr, other, 0, [&] { ++shown; }));
    EXPECT_EQ(shown, 2);
    // The file carries tag 0x62 while the record still holds 0x61 from the earlier loads, so equal
    // blocks would mean that the oversized file had been applied.
    EXPECT_FALSE(SameBlocks(other, 0, 0, r, 0, 0));
}

TEST_F(TsrFileTest, FailedSaveKeepsTheOldFile) {
    test::TempProgramDir dir;
    const QString old = dir.Write(QStringLiteral("alt.tsr"), QByteArray("alter Inhalt"));
    {
        // A TSR file is over 76000 bytes long, so a limit of 1000 stops the write partway, inside
        // the Service-Filter data. The object's lifetime ends with this block, before the old file
        // is read back.
        test::FileSizeLimit full(1000);   // the disk fills up while writing
        desktop.ExpectFileDialog(old);
        desktop.ExpectMessageBox(QStringLiteral("Datei kann nicht geschrieben werden!"), QStringLiteral("Dateifehler!"));
        SaveTsrFile(nullptr, r, 0);
    }
    EXPECT_EQ(dir.Read(QStringLiteral("alt.tsr")), QByteArray("alter Inhalt"));
    // A folder that does not exist.
    desktop.ExpectFileDialog(dir.FilePath(QStringLiteral("fehlt/neu.tsr")));
    desktop.ExpectMessageBox(QStringLiteral("Datei kann nicht geschrieben werden!"), QStringLiteral("Dateifehler!"));
    SaveTsrFile(nullptr, r, 0);
    // A failed save must not create the missing folder or leave a file in it; the user gets the
    // same message as for a full disk.
    EXPECT_FALSE(dir.Exists(QStringLiteral("fehlt/neu.tsr")));
}

}  // namespace
