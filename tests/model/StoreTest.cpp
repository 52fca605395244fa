// The store's byte layouts, its accessors, the project reset and the
// per-card stream helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "model/Store.h"
#include "model/StreamBlocks.h"

namespace {

// --- Accessors -----------------------------------------------------------------

TEST(StoreBytes, IntegersAreLittleEndianAtTheirOffsets) {
    CardRecord c{};
    c.SetU16(CardRecord::kTsId, 0x1234);
    // Two neighbouring 32-bit words are written, one signed and one unsigned, so that the eight
    // bytes at 266 can be compared at once: -2 is FE FF FF FF, and A1B2C3D4 follows as D4 C3 B2
    // A1.
    c.SetI32(CardRecord::kParamWords, -2);
    c.SetU32(CardRecord::kParamWords + 4, 0xA1B2C3D4u);
    EXPECT_EQ(c.b[244], 0x34);
    EXPECT_EQ(c.b[245], 0x12);
    EXPECT_EQ(std::memcmp(c.b + 266, "\xFE\xFF\xFF\xFF\xD4\xC3\xB2\xA1", 8), 0);
    EXPECT_EQ(c.I32(CardRecord::kParamWords), -2);
    EXPECT_EQ(c.U32(CardRecord::kParamWords + 4), 0xA1B2C3D4u);
    c.SetI16(CardRecord::kRdsPi, -300);
    EXPECT_EQ(c.I16(CardRecord::kRdsPi), -300);
}

TEST(StoreBytes, BcdWordsKeepTheFieldsByteOrder) {
    CardRecord c{};
    // The value holds one decimal digit in each four bits, so 0x4740 stands for the digits 4740,
    // and a pair is one byte.
    c.SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4740});
    EXPECT_EQ(c.b[36], 0x40);   // card records: low pair first
    EXPECT_EQ(c.b[37], 0x47);
    EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequency).value, 0x4740);
    EXPECT_EQ(c.U16(CardRecord::kOutputFrequency), 0x4740);   // the same as a little-endian word

    OutputChannelEntry e{};
    // Output channel entries keep the pairs the other way round. The order is passed with each
    // access and not stored, so reader and writer must name the same one.
    e.SetBcd(OutputChannelEntry::kFrequency1, BcdWord{0x4740}, BcdOrder::HighPairFirst);
    EXPECT_EQ(e.b[32], 0x47);
    EXPECT_EQ(e.b[33], 0x40);
    EXPECT_EQ(e.Bcd(OutputChannelEntry::kFrequency1, BcdOrder::HighPairFirst).value, 0x4740);
}

TEST(StoreBytes, TextWritersStopOneShortOfTheWidthAndKeepTheBytesBehindTheNul) {
    ProjectBlock p{};
    // The filler makes it visible which bytes a writer touches: whatever still reads 'x' was left
    // alone.
    std::memset(p.b, 'x', sizeof p.b);
    const TextField f = ProjectBlock::kIdentificationCode;   // char[9] at 157

    p.SetAnsi(f, "12345678");   // width - 1 characters fit
    EXPECT_EQ(p.Ansi(f), "12345678");
    EXPECT_EQ(p.b[157 + 8], 0);
    EXPECT_EQ(p.b[157 + 9], 'x');   // the next field is untouched

    // The nine-byte field takes eight characters and the NUL, so "9ABC" is dropped and byte 166
    // still belongs to the next field.
    p.SetAnsi(f, "123456789ABC");   // longer: cut to width - 1
    EXPECT_EQ(p.Ansi(f), "12345678");
    EXPECT_EQ(p.b[157 + 9], 'x');

    // "ab" and its NUL cover bytes 0 to 2 of the former "12345678", so byte 3 is still the '4'.
    // Such remains go into a byte-for-byte comparison of the records, which is why they are pinned
    // here.
    p.SetAnsi(f, "ab");
    EXPECT_EQ(p.Ansi(f), "ab");
    EXPECT_EQ(p.b[157 + 2], 0);
    EXPECT_EQ(p.b[157 + 3], '4');   // bytes after the NUL keep what they held

    // An empty text writes just the NUL at byte 0; the 'b' of the text before stays behind it.
    p.SetAnsi(f, "");
    EXPECT_EQ(p.Ansi(f), "");
    EXPECT_EQ(p.b[157 + 1], 'b');
}

TEST(StoreBytes, TextReadersStayInsideAFieldWithoutNul) {
    CardRecord c{};
    // With no NUL in the whole record, a reader that looked for one would run through the
    // neighbouring fields; the result must end with the field.
    std::memset(c.b, 'N', sizeof c.b);
    EXPECT_EQ(c.Ansi(CardRecord::kName), std::string(20, 'N'));
    EXPECT_EQ(c.Ansi(CardRecord::kOutputChannel), "NNNN");
}

TEST(StoreBytes, WideTextsAreWindows1252InTheRecord) {
    UnitHeader h{};
    h.SetText(UnitHeader::kUnitName, QString::fromUtf8("Tonträger €"));
    // Each character takes one byte, so the ä is byte 5 and the euro sign, 0x80 in this code page,
    // is byte 10 of the name. In UTF-8 the ä alone would take two and shift the rest.
    EXPECT_EQ(h.U8(453 + 5), 0xE4);
    EXPECT_EQ(h.U8(453 + 10), 0x80);
    EXPECT_EQ(h.Text(UnitHeader::kUnitName), QString::fromUtf8("Tonträger €"));

    // The cut counts the umlauts as one character each: "Überlänge-" gives 10 and "Einhei" the
    // remaining 6.
    h.SetText(UnitHeader::kUnitName, QString::fromUtf8("Überlänge-Einheit-1234"));
    EXPECT_EQ(h.Text(UnitHeader::kUnitName), QString::fromUtf8("Überlänge-Einhei"));   // 16 characters
}

TEST(StoreBytes, TextArraysStepByTheirWidth) {
    // Entry n lies at the array's offset plus n times the entry width, the NUL included: name 8 is
    // at 46 + 168 = 214.
    EXPECT_EQ(CardRecord::kProgramNames.Entry(8).offset, 46u + 8 * 21);
    EXPECT_EQ(BusControllerBlock::kPhoneNumbers.Entry(2).offset, 50u + 2 * 21);
    EXPECT_EQ(SegmentNames::kNames.Entry(23).offset, 4u + 23 * 31);
}

// --- Layout of the nested records -------------------------------------------------

TEST(StoreLayout, UnitRecordsAndTheirCardsLieWhereTheFileExpectsThem) {
    // Distances are taken between raw addresses, so padding that a compiler put into the nested
    // records would show up here.
    const auto base = reinterpret_cast<const uint8_t*>(&g_units[0]);
    // The parts add up: eight cards of 1616 bytes run from 634 to 13562, where the multiswitch
    // block starts, and 58 more bytes reach the next unit at 13620.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&g_units[1]) - base, 13620);
    EXPECT_EQ(g_units[0].cards[3].Bytes() - base, 634 + 3 * 1616);
    EXPECT_EQ(g_units[0].multiswitch.Bytes() - base, 13562);
    EXPECT_EQ(g_units[0].header.satInputs[15].Bytes() - base, 4 + 15 * 28);
    EXPECT_EQ(g_satIfFields[0].inputs[1].Bytes() - g_satIfFields[0].Bytes(), 44);
    // The stream records form one flat array indexed by unit * 8 + slot, here 3 * 8 + 5 = 29.
    EXPECT_EQ(&CardStream(3, 5), &g_cardStreams[29]);
    EXPECT_EQ(&Card(3, 5), &g_units[3].cards[5]);
    // The totals pin count and record size together: 160 stream records of 479928 bytes, 160
    // segment assignments of 41 and 120 output channels of 44.
    EXPECT_EQ(sizeof g_cardStreams, 76788480u);
    EXPECT_EQ(sizeof g_segmentAssignment, 6560u);
    EXPECT_EQ(sizeof g_outputChannels, 5280u);
}

TEST(StoreLayout, ChannelBFieldsAndStreamBlocks) {
    // The second channel's name takes 21 bytes, so its output channel follows at 806 + 21 = 827.
    EXPECT_EQ(CardRecord::kNameB.offset, 806u);
    EXPECT_EQ(CardRecord::kOutputChannelB.offset, 827u);
    EXPECT_EQ(CardRecord::kTsIdB, 1050u);
    EXPECT_EQ(CardRecord::kOnIdB, 1052u);
    using S = CardStreamRecord;
    // The end of the last block, index 3 and 3, is checked, which fails if the start, the step
    // between blocks or the block size is off.
    EXPECT_EQ(S::ServiceFilter(3, 3) + S::kServiceFilterSize, 0x42278u);
    EXPECT_EQ(S::OpIdList(3, 3) + S::kOpIdListSize, 0x4a8b8u);
    EXPECT_EQ(S::RateLimit(3) + S::kRateLimitSize, sizeof(S) - 4);
    // The first index is the output and the second the input. One selection takes 34 bytes, so an
    // output's four take 136 and the third of them starts 68 bytes in.
    EXPECT_EQ(S::CaIdSelect(1, 2), 0x4a278u + 136 + 68);
}

// --- ResetProject ------------------------------------------------------------------

TEST(ResetProject, GivesAnEmptyUntitledProjectOfEightSlotUnits) {
    // Only its address is used, as a list entry that is not null; nothing reads through the
    // pointer, which has the wrong type.
    static int dummyEntry;
    g_project.SetI32(ProjectBlock::kUnitCount, 7);
    g_project.SetU8(ProjectBlock::kSatIfFieldCount, 4);
    g_project.SetText(ProjectBlock::kSiteName1, "Alt");
    // The last card of the last unit is written, and below also the last byte of the last stream
    // record, so that a clear which stops too early is noticed.
    g_units[19].cards[7].SetU8(CardRecord::kCardType, 149);
    g_units[4].header.SetU8(UnitHeader::kDeviceType, kDeviceExternal);
    CardStream(19, 7).SetU8(CardStreamRecord::kTunerB, 5);
    CardStream(19, 7).SetU8(sizeof(CardStreamRecord) - 1, 0xAA);
    g_programLists[2][599] = reinterpret_cast<ProgramListEntry*>(&dummyEntry);
    g_programListCounts[2] = 600;
    g_busController.SetU8(BusControllerBlock::kModemType, 2);
    g_satIfFields[19].SetU8(SatIfFieldRecord::kBusAddress, 50);
    g_unitStatus[0].SetU8(UnitStatusRecord::kUnitStatusFlags, 1);
    g_hardwareInfo[0].SetU8(HardwareInfo::kUnitVersion, 0x12);
    g_outputChannels[119].SetU8(OutputChannelEntry::kCardType, 110);
    g_segmentNames.SetU32(SegmentNames::kCount, 3);
    g_segmentAssignment[159].SetU8(40, 1);
    g_currentUnit = 5;
    g_currentSlot = 6;
    g_projectPath = "/tmp/x.m16";
    g_projectUntitled = 0;
    g_projectModified = 1;
    // Each flag is set to the opposite of what the reset must give. The two in the next statement
    // start at 0 because a new project has them at 1.
    g_unitConfigPending = g_replacementsPending = g_busSystemBoxState = 1;
    g_controllerProjectCheck = g_programNameWarningShown = 0;
    g_importedSatDbAvailable = g_useImportedSatDb = g_probeMode = g_rawStatus = 1;
    g_mtpUnlocked = g_debugInfoReading = 1;
    // Settings that outlive a project.
    g_comBaudRate = 115200;
    g_traceFrames = 1;
    g_lcnTable.SetU8(0, 9);

    ResetProject();

    EXPECT_EQ(g_project.I32(ProjectBlock::kUnitCount), 0);
    EXPECT_EQ(g_project.U8(ProjectBlock::kSatIfFieldCount), 0);
    EXPECT_EQ(g_project.Ansi(ProjectBlock::kSiteName1), "");
    // These are defaults other than zero, so clearing the records is not enough: the reset has to
    // fill in the bus address and the device type of each unit, and the controller generation
    // further down.
    for (int u = 0; u < kMaxUnits; ++u) {
        EXPECT_EQ(g_project.BusAddress(u), 241) << u;
        EXPECT_EQ(g_units[u].header.U8(UnitHeader::kDeviceType), kDeviceEightSlot) << u;
        EXPECT_EQ(g_programListCounts[u], 0) << u;
    }
    EXPECT_EQ(g_project.U8(ProjectBlock::kBusAddresses + 20), 0);   // the reserved bytes behind the table
    EXPECT_EQ(g_units[19].cards[7].U8(CardRecord::kCardType), 0);
    EXPECT_EQ(CardStream(19, 7).U8(CardStreamRecord::kTunerB), 0);
    EXPECT_EQ(CardStream(19, 7).U8(sizeof(CardStreamRecord) - 1), 0);
    EXPECT_EQ(g_programLists[2][599], nullptr);
    EXPECT_EQ(g_busController.U8(BusControllerBlock::kModemType), 0);
    EXPECT_EQ(g_busController.U8(BusControllerBlock::kControllerGeneration), 1);
    EXPECT_EQ(g_satIfFields[19].U8(SatIfFieldRecord::kBusAddress), 0);
    EXPECT_EQ(g_unitStatus[0].U8(UnitStatusRecord::kUnitStatusFlags), 0);
    EXPECT_EQ(g_hardwareInfo[0].U8(HardwareInfo::kUnitVersion), 0);
    EXPECT_EQ(g_outputChannels[119].U8(OutputChannelEntry::kCardType), 0);
    EXPECT_EQ(g_segmentNames.U32(SegmentNames::kCount), 0u);
    EXPECT_EQ(g_segmentAssignment[159].U8(40), 0);

    EXPECT_EQ(g_currentUnit, 0);
    EXPECT_EQ(g_currentSlot, 0);
    EXPECT_TRUE(g_projectPath.isEmpty());
    EXPECT_EQ(g_projectUntitled, 1);
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_EQ(g_controllerProjectCheck, 1);
    EXPECT_EQ(g_programNameWarningShown, 1);
    // The flags are copied into the list when the loop starts, after the reset has run. The
    // message of a failure shows the value but not which flag it was.
    for (int flag : {g_unitConfigPending, g_replacementsPending, g_busSystemBoxState, g_importedSatDbAvailable,
                     g_useImportedSatDb, g_probeMode, g_rawStatus, g_mtpUnlocked, g_debugInfoReading})
        EXPECT_EQ(flag, 0);

    EXPECT_EQ(g_comBaudRate, 115200);
    EXPECT_EQ(g_traceFrames, 1);
    EXPECT_EQ(g_lcnTable.U8(0), 9);
    // The reset leaves these settings alone, as just checked, so the test has to put them back
    // itself or later tests would see them.
    g_comBaudRate = 19200;
    g_traceFrames = 0;
    g_lcnTable.Clear();
}

namespace {

// Pages of the stream block that are resident at the moment (looked at before
// reading the block, which would map the zero page), apart from the partial
// pages at its ends.
size_t ResidentPages(const void* block, size_t size) {
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    // mincore wants an address on a page boundary. With pages of 4096 bytes a block at 0x10010
    // gives 0x12000 and one at 0x10000 gives 0x11000, so the page where the block begins is left
    // out in both cases.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + 2 * page - 1) & ~(page - 1);
    // Two pages fewer than fit into the size keep the range inside the block wherever it starts.
    // The block must be larger than two pages, since the subtraction is unsigned.
    const size_t pages = size / page - 2;
    std::vector<unsigned char> resident(pages);
    // One byte comes back for each page, and only its lowest bit says whether the page is
    // resident; the other bits have no defined meaning and are masked out.
    EXPECT_EQ(mincore(reinterpret_cast<void*>(first), pages * page, resident.data()), 0);
    return size_t(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}
size_t ResidentStreamPages() { return ResidentPages(g_cardStreams, sizeof g_cardStreams); }

// Hands the whole pages of a block back to the system, as at start-up.
void Untouch(void* block, size_t size) {
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    // Rounds up to the first page boundary inside the block, so bytes of a neighbouring variable
    // in the same page are not thrown away.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    // What remains behind the rounded start is cut to whole pages: for 0x5000 bytes at 0x10010 the
    // start is 0x11000 and 0x4000 bytes are dropped. They read as zero when next touched. The
    // partial pages at both ends keep their content.
    ASSERT_EQ(madvise(reinterpret_cast<void*>(first), (size - (first - reinterpret_cast<uintptr_t>(block))) / page * page,
                      MADV_DONTNEED),
              0);
}

// Compares in pieces of 4096 bytes and stops at the first that is not zero, so the offset in the
// message is the start of that piece. Reading brings the pages into memory; count resident pages
// before calling this.
void ExpectStreamBlockZero() {
    const auto* begin = reinterpret_cast<const uint8_t*>(g_cardStreams);
    const size_t size = sizeof g_cardStreams;
    static const uint8_t zero[4096] = {};
    for (size_t at = 0; at < size; at += sizeof zero)
        ASSERT_EQ(std::memcmp(begin + at, zero, std::min(sizeof zero, size - at)), 0) << "stream byte " << at;
}

}  // namespace

// A large project touched every stream record: the reset leaves them as a new
// project has them, all zero.
TEST(ResetProject, ClearsEveryStreamRecordOfALargeProject) {
    // The fill goes through Bytes(), so the writes are noted; the same memset on the bare array
    // would be missed by the reset.
    for (CardStreamRecord& r : g_cardStreams) std::memset(r.Bytes(), 0x5A, sizeof r);
    ResetProject();
    ExpectStreamBlockZero();
}

// A reset costs what was used: pages a project never wrote, and the pages of
// write marks that note nothing, are not brought into memory (as at start-up,
// when nothing was written), and a record that was written is cleared.
TEST(ResetProject, LeavesPagesNoProjectWroteUntouched) {
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    ASSERT_EQ(madvise(reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(g_cardStreams) + page - 1) & ~(page - 1)),
                      (sizeof g_cardStreams / page - 1) * page, MADV_DONTNEED),
              0);
    // The marks are dropped together with the stream pages they describe. If they still named
    // chunks as written, the reset would clear those and bring their pages back.
    Untouch(storewrites::g_writtenChunks, sizeof(uint64_t) * storewrites::kWrittenChunkWords);
    ResetProject();
    // Both counts are taken before anything reads the blocks, and they must be exactly zero: even
    // a reset that merely wrote zeros over zeros would fail.
    EXPECT_EQ(ResidentStreamPages(), 0u);
    EXPECT_EQ(ResidentPages(storewrites::g_writtenChunks, sizeof(uint64_t) * storewrites::kWrittenChunkWords), 0u);

    std::memset(CardStream(3, 5).Bytes(), 0x5A, sizeof(CardStreamRecord));
    ResetProject();
    // With pages of 4096 bytes a record of 479928 bytes fills 117 whole pages, and 2 more allow
    // for a start and an end in the middle of a page. The count has to come before the zero check,
    // which reads the whole block.
    EXPECT_LE(ResidentStreamPages(), sizeof(CardStreamRecord) / page + 2);
    ExpectStreamBlockZero();
}

// The other large records cost what was touched, too: a reset of a store as
// the system gave it writes only the unit headers' device type, and a
// written record is still cleared.
TEST(ResetProject, ClearsTheUnitRecordsAtTheCostOfTouchedPages) {
    // Untouch cannot drop the partial pages at the ends of a block, so this first reset clears
    // what earlier tests left there.
    ResetProject();
    Untouch(g_units, sizeof g_units);
    Untouch(g_programLists, sizeof g_programLists);
    ResetProject();
    // The device type is one byte in each header, so at most one page per unit may come in.
    // Clearing all 20 records would touch about 66 pages of 4096 bytes.
    EXPECT_LE(ResidentPages(g_units, sizeof g_units), size_t(kMaxUnits));
    // An empty list is made of null pointers, which the dropped pages already hold, so no page
    // needs to be written.
    EXPECT_EQ(ResidentPages(g_programLists, sizeof g_programLists), 0u);

    static int entry;
    // Now one card and one list entry in the middle are written, to show that sparing untouched
    // pages does not skip used ones.
    g_units[11].cards[3].SetU8(CardRecord::kCardType, 149);
    g_programLists[7][300] = reinterpret_cast<ProgramListEntry*>(&entry);
    ResetProject();
    EXPECT_EQ(g_units[11].cards[3].U8(CardRecord::kCardType), 0);
    EXPECT_EQ(g_programLists[7][300], nullptr);
    EXPECT_EQ(g_units[11].header.U8(UnitHeader::kDeviceType), kDeviceEightSlot);
}

// Every way of writing a stream record is cleared by the next reset: setters,
// blocks reached through their accessors, whole-block copies, raw spans.
TEST(ResetProject, ClearsWhatEachWayOfWritingLeft) {
    // Starts from a cleared block, so whatever the final check finds was left by one of the writes
    // below.
    ResetProject();
    CardStreamRecord& s = CardStream(7, 2);
    s.SetU16(CardStreamRecord::kStreamOptions, 0x1234);
    ServiceFilterOf(s, 1, 2).SetCount(5);
    ServiceFilterOf(s, 1, 2).SetU16(ServiceFilterBlock::Entry(4), 0xBEEF);
    CaIdSelectOf(s, 3, 0).SetCount(2);
    CaIdSelectOf(s, 3, 1).CopyFrom(CaIdSelectOf(s, 3, 0));
    // Span hands out a bare pointer, and writes through it cannot be seen one by one. The length
    // asked for therefore has to cover all that is written.
    std::memset(s.Span(CardStreamRecord::kCamInfo, 64), 0x77, 64);
    // The last eight bytes of the last record, which are also the end of the whole stream block.
    std::memset(CardStream(19, 7).At(sizeof(CardStreamRecord) - 8), 0x11, 8);
    ResetProject();
    ExpectStreamBlockZero();
}

#ifndef NDEBUG
// A write around the accessors is not noted, so the clear would leave it to
// the next project: debug builds stop there and name the byte.
// The check reads the touched pages from /proc/self/pagemap, opened once by
// the process that first clears: a forked child would read its parent's
// pages, so the child starts afresh.
TEST(ResetProjectDeathTest, AWriteAroundTheAccessorsStopsTheDebugBuild) {
    // In this style the child runs the test program anew instead of going on from a plain fork, so
    // it opens the page map itself and sees its own pages.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The reset inside the statement gives the child a clean start, so the single byte written
    // through the cast is what the clear stops at.
    EXPECT_DEATH(
        {
            ResetProject();
            reinterpret_cast<uint8_t*>(&g_cardStreams[5])[100] = 1;
            ClearCardStreams();
        },
        "written past the records' accessors");
}
#endif

// --- ResetCardStreamRecord -----------------------------------------------------------

struct StreamResetCase {
    // Stored in the card record before the reset, which picks what to keep by it. The keeps flags
    // tell whether a field filled with ones must survive or become zero.
    int type;
    bool keepsTuners;
    bool keepsInputWords34;
    bool keepsIdFlags12;
    bool keepsIdFlags34;
    uint8_t streamOptionsAfter;   // from 0xFF
    bool keepsOutputFlags34;
};

class ResetCardStreamRecordTest : public ::testing::TestWithParam<StreamResetCase> {
protected:
    static constexpr int kUnit = 3, kSlot = 5;
    using S = CardStreamRecord;

    void SetUp() override {
        S& r = CardStream(kUnit, kSlot);
        // Ones are filled in so that a cleared field differs from a kept one. The second range
        // ends at kExtraInputTuning, which stays zero and shows whether the reset writes too far.
        r.Fill(0, S::kRouterBlockSize, 0xFF);
        r.Fill(S::kCaIdSelect, S::kExtraInputTuning - S::kCaIdSelect, 0xFF);
        Card(kUnit, kSlot).SetU8(CardRecord::kCardType, static_cast<uint8_t>(GetParam().type));
    }
    void TearDown() override {
        // Both records are global, and the filled bytes would otherwise reach the tests that
        // follow.
        CardStream(kUnit, kSlot).Clear();
        Card(kUnit, kSlot).Clear();
    }
};

TEST_P(ResetCardStreamRecordTest, ClearsWhatTheCardTypeDoesNotKeep) {
    const StreamResetCase& c = GetParam();
    EXPECT_EQ(ResetCardStreamRecord(kUnit, kSlot), 0);
    const S& r = CardStream(kUnit, kSlot);
    // Turns a flag of the case into the expected value: all ones if the field is kept, else 0.
    const auto kept = [](bool keep, uint32_t all) { return keep ? all : 0u; };

    EXPECT_EQ(r.U8(S::kTunerA), kept(c.keepsTuners, 0xFF));
    EXPECT_EQ(r.U8(S::kTunerB), kept(c.keepsTuners, 0xFF));
    EXPECT_EQ(r.U16(S::InputOptionWord(0)), 0xFFFF);   // inputs 1 and 2 always keep theirs
    // One 32-bit read covers the option words of inputs 3 and 4, which lie side by side.
    EXPECT_EQ(r.U32(S::InputOptionWord(2)), kept(c.keepsInputWords34, 0xFFFFFFFF));
    // Entries 0 to 3 are the inputs and keep their first four bytes for each type; 4 to 7 are the
    // outputs, where these depend on the type in pairs.
    for (int e = 0; e < 4; ++e) EXPECT_EQ(r.U32(S::StreamId(e)), 0xFFFFFFFFu) << "input id " << e;
    EXPECT_EQ(r.U32(S::StreamId(4)), kept(c.keepsIdFlags12, 0xFFFFFFFF));
    EXPECT_EQ(r.U32(S::StreamId(5)), kept(c.keepsIdFlags12, 0xFFFFFFFF));
    EXPECT_EQ(r.U32(S::StreamId(6)), kept(c.keepsIdFlags34, 0xFFFFFFFF));
    EXPECT_EQ(r.U32(S::StreamId(7)), kept(c.keepsIdFlags34, 0xFFFFFFFF));
    EXPECT_EQ(r.U16(S::StreamId(7) + S::kIdTsId), 0xFFFF);   // identifiers themselves stay
    EXPECT_EQ(r.U8(S::kStreamOptions), c.streamOptionsAfter);
    EXPECT_EQ(r.U8(S::kStreamOptions2), 0);
    EXPECT_EQ(r.U8(S::kAsiOutputA), 0);
    EXPECT_EQ(r.U8(S::kAsiOutputB), 0);
    EXPECT_EQ(r.U16(S::OutputFlags(0)), 0xFFFF);
    EXPECT_EQ(r.U16(S::OutputFlags(2)), kept(c.keepsOutputFlags34, 0xFFFF));
    EXPECT_EQ(r.U16(S::OutputFlags(3)), kept(c.keepsOutputFlags34, 0xFFFF));
    EXPECT_EQ(r.U32(S::OutputSettings(3)), 0xFFFFFFFFu);

    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        // Only the first word of an output's repetition block is cleared; the one after it must
        // stay.
        EXPECT_EQ(r.U16(S::Repetition(o)), 0);
        EXPECT_EQ(r.U16(S::Repetition(o) + 2), 0xFFFF);
        // Words in this block are partly kept, partly cleared and partly given defaults. The word
        // at 34 becomes the output's number counted from 1, so output index 2 gets 3.
        const size_t si = S::SiConfig(o);
        EXPECT_EQ(r.U16(si + 0), 0xFFFF);
        EXPECT_EQ(r.U16(si + 2), 0);
        EXPECT_EQ(r.U16(si + 4), 0xFFFF);
        EXPECT_EQ(r.U16(si + 30), 0);
        EXPECT_EQ(r.U16(si + 28), 18);
        EXPECT_EQ(r.U16(si + 42), 18);
        EXPECT_EQ(r.U16(si + 34), o + 1);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // Each output ends up with its own input selected: for output 1 only the entry of
            // input 1 is 1, the other three are 0.
            EXPECT_EQ(r.U8(S::CaIdSelect(o, i)), o == i ? 1 : 0);
            EXPECT_EQ(r.U8(S::CaIdSelect(o, i) + 1), 0);
            EXPECT_EQ(r.U16(S::CaIdSelect(o, i) + 32), 0);
            const uint8_t opIds = o == i ? 0xFF : 0;
            // The OP-ID lists follow the same pairing: the list of an output's own input is kept
            // and the others are cleared. Looking at the first and last byte shows that the clear
            // covers a list to its end.
            EXPECT_EQ(r.U8(S::OpIdList(o, i)), opIds);
            EXPECT_EQ(r.U8(S::OpIdList(o, i) + S::kOpIdListSize - 1), opIds);
        }
    }
    EXPECT_EQ(r.U8(S::kExtraInputTuning), 0);   // nothing behind the OP-ID lists was filled or touched
}

// Types 196 and 250 turn 0xFF into 0xD0, which keeps bits 7, 6 and 4; the others clear the options
// byte. These two rows differ only in the flags of outputs 3 and 4, so the type decides field by
// field and not by one common group.
INSTANTIATE_TEST_SUITE_P(
    CardFamilies, ResetCardStreamRecordTest,
    ::testing::Values(
        //                type  tuners inW34  id12   id34   options outF34
        StreamResetCase{110, false, false, false, false, 0x00, false},
        StreamResetCase{149, false, true, false, false, 0x00, true},
        StreamResetCase{154, true, false, false, false, 0x00, false},
        StreamResetCase{192, false, true, true, true, 0x00, true},
        StreamResetCase{193, false, false, false, false, 0x00, false},
        StreamResetCase{195, false, true, true, true, 0x00, true},
        StreamResetCase{196, true, false, true, false, 0xD0, true},
        StreamResetCase{250, true, false, true, false, 0xD0, false}),
    [](const auto& info) { return "Type" + std::to_string(info.param.type); });

// --- CardHasNitPid ---------------------------------------------------------------------

struct NitPidCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    uint16_t filterCount;
    int filterIndex;   // where 16 stands in the PID filter, -1 nowhere
    uint16_t remapCount;
    int remapWord;     // word index in the remap pairs where 16 stands, -1 nowhere
    int expected;
};

class CardHasNitPidTest : public ::testing::TestWithParam<NitPidCase> {};

TEST_P(CardHasNitPidTest, FindsTheNitPid) {
    const NitPidCase& c = GetParam();
    CardRecord& card = Card(1, 2);
    card.Clear();
    // Other PIDs everywhere, so only the placed 16 can match.
    for (size_t off = CardRecord::kPidFilterB + 2; off < sizeof(CardRecord); off += 2) card.SetU16(off, 0x100);
    // The counts are set after the fill, which also ran over the remap count.
    card.SetU16(CardRecord::kPidFilterB, c.filterCount);
    card.SetU16(CardRecord::kPidRemapB, c.remapCount);
    // The list starts with its count word, so entry n lies 2 + 2 * n bytes behind the field's
    // offset.
    if (c.filterIndex >= 0) card.SetU16(CardRecord::kPidFilterB + 2 + 2 * c.filterIndex, 16);
    // Remap pairs hold the old PID and then the new one, so even words are old and odd words new.
    // Word 3 is the new PID of the second pair and counts as a match, word 2 does not.
    if (c.remapWord >= 0) card.SetU16(CardRecord::kPidRemapB + 2 + 2 * c.remapWord, 16);
    EXPECT_EQ(CardHasNitPid(1, 2), c.expected);
    card.Clear();
}

// The filter holds 32 entries, so index 31 is the last that can match. In the two cases with count
// 0xFFFF the 16 stands behind the list, at filter index 32 and at remap word 17, and a search that
// trusted the count would find it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardHasNitPidTest,
    ::testing::Values(NitPidCase{"BothEmpty", 0, -1, 0, -1, 0},
                      NitPidCase{"InFilter", 3, 2, 0, -1, 1},
                      NitPidCase{"InFilterBeyondCount", 2, 2, 0, -1, 0},
                      NitPidCase{"LastFilterEntry", 32, 31, 0, -1, 1},
                      NitPidCase{"NewPidOfRemapPair", 0, -1, 2, 3, 1},
                      NitPidCase{"OnlyOldPidOfRemapPair", 0, -1, 2, 2, 0},
                      // A count beyond the list must not reach into the next field.
                      NitPidCase{"FilterCountTooLarge", 0xFFFF, 32, 0, -1, 0},
                      NitPidCase{"RemapCountTooLarge", 0, -1, 0xFFFF, 17, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
