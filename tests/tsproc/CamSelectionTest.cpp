// The CAM choice of the service-filter cards on tables and records, without windows.
#include "cards/tsproc/CamSelection.h"

#include <gtest/gtest.h>

#include <vector>

#include "ServFilterCamTestSupport.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"

namespace {

using namespace camtest;
using namespace servfilter;
using B = ServiceComponentBlock;
using S = CardStreamRecord;

// Fixture with one card record and one input of three services. The marks run parallel to the
// table: marks[s].components[k] belongs to services[s].streams[k], so the indexes used in the
// tests follow the order of the lists below.
struct CamSelection : ::testing::Test {
    CamSelection() {
        record->Clear();
        in->CopyFrom(*Table(0x0400, 0x0085));
        // Video, two audios (German, English), teletext, with PMT, PCR and an ECM.
        AddService(in->table, 0x0101, "Eins",
                   {{kStreamTypePmt, 0x100}, {kStreamTypePcr, 0x101}, {2, 0x101}, {3, 0x102, 0, "deu"},
                    {3, 0x103, 1, "eng"}, {6, 0x104}, {kStreamTypeEcm, 0x105}});
        AddService(in->table, 0x0102, "Zwei", {{kStreamTypePmt, 0x200}, {2, 0x201}, {4, 0x202, 0, "deu"}});
        AddService(in->table, 0x0103, "Drei", {{2, 0x301}});
    }
    void TickAll(int s, bool on) {
        // Goes over all component slots of the service, also those behind its last stream; Ticks()
        // looks only at the streams that exist.
        for (auto& c : in->marks[s].components) c.tick = on;
        in->marks[s].tick = on;
    }
    std::vector<bool> Ticks(int s) const {
        std::vector<bool> out;
        for (int k = 0; k < in->table.services[s].streamCount; ++k) out.push_back(in->marks[s].components[k].tick);
        return out;
    }
    B& Block(int cam) { return CamSelectionBlock(*record, cam); }

    std::unique_ptr<S> record = std::make_unique<S>();
    std::unique_ptr<CamInput> in = std::make_unique<CamInput>();
};

// Stores a whole and a partial choice, then loads both into a reading with other PIDs, to show
// that a component is recognised by stream type, ordinal and language.
TEST_F(CamSelection, WholeAndPartialServicesRoundTripByTypeOrdinalAndLanguage) {
    TickAll(0, true);
    // Of "Zwei" only the audio: a partial service with one entry.
    in->marks[1].components[2].tick = true;
    in->marks[1].tick = true;
    // A service of which only PMT, PCR or ECM would be ticked is not stored.
    in->marks[2].tick = false;
    StoreCamSelection(*in, Block(0), *record, 0x0000);

    const B& b = Block(0);
    EXPECT_EQ(b.Count(), 2);
    // The two words identify the stream the choice was made on: TS-ID 0x0400 and ON-ID 0x0085, as
    // given to Table() in the fixture.
    EXPECT_EQ(b.U16(B::kWord1), 0x0400);
    EXPECT_EQ(b.U16(B::kWord2), 0x0085);
    EXPECT_EQ(b.U16(B::Entry(0)), 0x0101);
    EXPECT_EQ(b.ComponentCount(0), 0);   // every component: the whole service
    EXPECT_EQ(b.U16(B::Entry(1)), 0x0102);
    ASSERT_EQ(b.ComponentCount(1), 1);
    const size_t c = B::Component(1, 0);
    // The third stream of "Zwei" as stored: type 4, PID 0x202, ordinal 0 and the language. The PID
    // is written too, but the part below shows that loading doesn't depend on it.
    EXPECT_EQ(b.U16(c), 4);
    EXPECT_EQ(b.U16(c + B::kComponentPid), 0x202);
    EXPECT_EQ(b.U8(c + B::kComponentValue), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.At(c + B::kComponentExtra)), 3), "deu");

    // Back on a new reading whose PIDs moved: the same components come back.
    auto fresh = std::make_unique<CamInput>();
    fresh->CopyFrom(in->table);
    // Moves the audio of "Zwei" from 0x202 to 0x212, so that the stored PID matches no component
    // any more.
    for (auto& comp : fresh->table.services[1].streams) comp.pid = static_cast<uint16_t>(comp.pid + 0x10);
    in->CopyFrom(fresh->table);
    ApplyStoredCamSelection(*in, b);
    // The stored count of 0 ticks all seven streams, PMT, PCR and ECM included, not just those
    // that the tree lists.
    EXPECT_EQ(Ticks(0), std::vector<bool>(7, true));
    EXPECT_EQ(Ticks(1), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(in->marks[0].tick && in->marks[1].tick);
    EXPECT_FALSE(in->marks[2].tick);
}

TEST_F(CamSelection, OneStoredAudioTicksOnlyTheComponentOfThatOrdinalAndLanguage) {
    in->marks[0].components[4].tick = true;   // the English audio, ordinal 1
    StoreCamSelection(*in, Block(0), *record, 0x0000);
    ASSERT_EQ(Block(0).ComponentCount(0), 1);
    // The German audio has type 3 too, but ordinal 0 and another language.
    in->table.services[0].streams[3].pid = 0x103;
    ApplyStoredCamSelection(*in, Block(0));
    EXPECT_EQ(Ticks(0), (std::vector<bool>{false, false, false, false, true, false, false}));
}

TEST_F(CamSelection, WithoutStreamInformationNothingChangesAndNothingIsTicked) {
    TickAll(0, true);
    // A real choice is stored first, so the block has content that a wrong store could destroy.
    StoreCamSelection(*in, Block(1), *record, 0x0101);
    const std::vector<uint8_t> before(Block(1).Bytes(), Block(1).Bytes() + sizeof(B));
    auto empty = std::make_unique<CamInput>();
    StoreCamSelection(*empty, Block(1), *record, 0x0101);
    // Compared byte by byte over the whole block: an input without services must not even set the
    // count to 0, or a lost signal would wipe the user's choice.
    EXPECT_EQ(std::vector<uint8_t>(Block(1).Bytes(), Block(1).Bytes() + sizeof(B)), before);
    ApplyStoredCamSelection(*empty, Block(1));
    EXPECT_FALSE(empty->marks[0].tick);
}

TEST_F(CamSelection, CamInfoListHasNoCountAndCutsNamesAndKeepsAtMost32Entries) {
    const std::string longName(40, 'N');
    auto many = std::make_unique<CamWorkTable[]>(2);
    // CAM 1 gets 20 services on input A and CAM 2 gets 20 on input B, together 40 and so 8 more
    // than the info list holds.
    for (int k = 0; k < 2; ++k) {
        CamInput& input = many[k].inputs[k];
        input.CopyFrom(*Table(uint16_t(0x10 + k), 0x20));
        for (int s = 0; s < 20; ++s) {
            AddService(input.table, uint16_t(0x1000 * (k + 1) + s), longName, {{2, 0x100}});
            input.marks[s].components[0].tick = true;
        }
    }
    // What a former store left behind in the list goes.
    record->Fill(S::kCamInfo, S::kCamInfoEntrySize * S::kCamInfoCount, 0xEE);
    // make_unique gives a pointer to the first table, while the function wants a reference to an
    // array of two, hence the cast. The braces hold the mode 2 flag of each CAM, and the final 1
    // is the index of the input that CAM 2 uses.
    StoreCamChoices(*record, {false, true}, reinterpret_cast<const CamWorkTable (&)[2]>(*many.get()), 1);

    // The limit of 32 concerns the shared info list only; each CAM's own block keeps all 20
    // services.
    EXPECT_EQ(Block(0).Count(), 20);
    EXPECT_EQ(Block(1).Count(), 20);
    EXPECT_EQ(Block(0).U8(0) & kCaMode2, 0);
    EXPECT_EQ(Block(1).U8(0) & kCaMode2, kCaMode2);
    // CAM 1's 20 services, then 12 of CAM 2's.
    const size_t first = S::CamInfo(0), twentieth = S::CamInfo(20), last = S::CamInfo(31);
    EXPECT_EQ(record->U16(first), 0x0000);
    EXPECT_EQ(record->U16(first + 4), 0x10);
    EXPECT_EQ(record->U16(first + 6), 0x20);
    EXPECT_EQ(record->U16(first + 8), 0x1000);
    // The name starts at offset 10 and is cut from 40 to 32 characters. Reading it as a C string
    // works only because the byte behind it, at offset 42, is zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->At(first + 10))), std::string(32, 'N'));
    EXPECT_EQ(record->U16(twentieth), 0x0101);
    EXPECT_EQ(record->U16(twentieth + 8), 0x2000);
    // Entry 31 is the twelfth service of CAM 2: 0x2000 + 11 = 0x200B. Its last eight services are
    // left out.
    EXPECT_EQ(record->U16(last + 8), 0x200B);
    // 1408 bytes are 32 entries of 44. Offsets 2, 3, 42 and 43 of an entry carry no data and must
    // be zero, which shows that the 0xEE filling was cleared and not just partly overwritten.
    for (size_t off = S::kCamInfo; off < S::kCamInfo + 1408; ++off) {
        const size_t inEntry = (off - S::kCamInfo) % 44;
        if (inEntry == 2 || inEntry == 3 || inEntry >= 42) {
            ASSERT_EQ(record->U8(off), 0) << off;
        }
    }

    // A second store with one service less leaves zeros behind the list's end.
    many[0].inputs[0].marks[19].components[0].tick = false;
    // The marks of services 5 to 19 stay ticked, but they lie behind the new count and must not be
    // stored.
    many[1].inputs[1].table.serviceCount = 5;
    StoreCamChoices(*record, {false, false}, reinterpret_cast<const CamWorkTable (&)[2]>(*many.get()), 1);
    // CAM 1 now has 19 services and CAM 2 has 5, so 24 entries are used. Entry 23 is CAM 2's fifth
    // service, 0x2004, and entry 24 is the first empty one.
    EXPECT_EQ(record->U16(S::CamInfo(23) + 8), 0x2004);
    EXPECT_EQ(record->U16(S::CamInfo(24) + 8), 0);
    EXPECT_EQ(record->U16(S::CamInfo(24)), 0);
}

TEST_F(CamSelection, ACamWithoutStreamInformationKeepsItsEntriesOfTheInfoList) {
    auto tables = std::make_unique<CamWorkTable[]>(2);
    auto& t = reinterpret_cast<CamWorkTable (&)[2]>(*tables.get());
    t[0].inputs[0].CopyFrom(in->table);
    // CAM 1 chooses "Drei" and CAM 2 "Zwei", which gives one info entry each: 0 for CAM 1 and 1
    // for CAM 2.
    t[0].inputs[0].marks[2].components[0].tick = true;
    t[1].inputs[1].CopyFrom(in->table);
    t[1].inputs[1].marks[1].components[1].tick = true;
    StoreCamChoices(*record, {false, false}, t, 1);
    ASSERT_EQ(record->U16(S::CamInfo(1) + 8), 0x0102);

    // CAM 1's input lost its stream information; CAM 2 chooses anew.
    t[0].inputs[0].Clear();
    t[1].inputs[1].marks[1].components[1].tick = false;
    t[1].inputs[1].marks[0].components[2].tick = true;
    StoreCamChoices(*record, {false, false}, t, 1);
    EXPECT_EQ(Block(0).U16(B::Entry(0)), 0x0103);
    // CAM 1 has nothing to build its entry from, so the former one must be carried over while CAM
    // 2's is written anew behind it. Emptying the list first without keeping CAM 1's part would
    // lose "Drei".
    EXPECT_EQ(record->U16(S::CamInfo(0)), 0x0000);
    EXPECT_EQ(record->U16(S::CamInfo(0) + 8), 0x0103);
    EXPECT_EQ(record->U16(S::CamInfo(1)), 0x0101);
    EXPECT_EQ(record->U16(S::CamInfo(1) + 8), 0x0101);
    // CAM 2's former entry for "Zwei" is replaced by "Eins", not kept beside it.
    EXPECT_EQ(record->U16(S::CamInfo(2) + 8), 0);
}

TEST_F(CamSelection, AStoredCountBeyond32IsReadAs32) {
    B& b = Block(0);
    for (int e = 0; e < 32; ++e) b.SetU16(B::Entry(e), uint16_t(0x5000 + e));
    // Only the last valid entry names a service of the table. It is found if the loop runs up to
    // index 31 in spite of the count of 200.
    b.SetU16(B::Entry(31), 0x0103);
    b.SetU8(B::kCount, 200);
    ApplyStoredCamSelection(*in, b);
    EXPECT_TRUE(in->marks[2].tick);
    EXPECT_FALSE(in->marks[0].tick);
}

TEST_F(CamSelection, TickingAServiceTicksItsListedComponentsAndTheLastUntickUnticksIt) {
    in->marks[0].tick = true;
    // The third argument says where the click was: true passes the service's tick down to its
    // components, false derives the service's tick from them. The fourth limits the listed
    // components to those that pass online.
    SyncServiceTick(*in, 0, true, false);
    // Video, both audios and teletext are ticked. PMT, PCR and ECM at indexes 0, 1 and 6 don't
    // appear in the tree and stay without a tick, hence 4 PIDs.
    EXPECT_EQ(Ticks(0), (std::vector<bool>{false, false, true, true, true, true, false}));
    EXPECT_EQ(CountCamTicks(*in).pids, 4);
    for (int k : {2, 3, 4}) in->marks[0].components[k].tick = false;
    SyncServiceTick(*in, 0, false, false);
    // The teletext at index 5 is still ticked, and one component is enough to keep the service
    // chosen.
    EXPECT_TRUE(in->marks[0].tick);
    in->marks[0].components[5].tick = false;
    SyncServiceTick(*in, 0, false, false);
    EXPECT_FALSE(in->marks[0].tick);
    // The service-filter family lists only what passes online.
    in->table.services[1].streams[2].passed = 0;
    in->marks[1].tick = true;
    SyncServiceTick(*in, 1, true, true);
    // Index 0 is the PMT, which isn't listed, and index 2 is the audio that doesn't pass, so only
    // the video gets the tick.
    EXPECT_EQ(Ticks(1), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(CountCamTicks(*in).services, 1);
}

TEST(CamTables, CascadingShowsInputATwiceAndTheSplitterMergesWhatEitherOutputPasses) {
    auto set0 = std::make_unique<InputServiceTable[]>(kOnlineInputs);
    auto set1 = std::make_unique<InputServiceTable[]>(kOnlineInputs);
    // The last argument is the passed flag. Set 0 passes "A eins" only; set 1 carries the same two
    // services on its second input and passes "A zwei" only, so that neither set alone passes
    // both.
    AddService(set0[0], 0x0A01, "A eins", {{2, 0x100}}, true);
    AddService(set0[0], 0x0A02, "A zwei", {{2, 0x200}}, false);
    AddService(set0[1], 0x0B01, "B eins", {{2, 0x300}});
    AddService(set1[1], 0x0A01, "A eins", {{2, 0x100}}, false);
    AddService(set1[1], 0x0A02, "A zwei", {{2, 0x200}}, true);
    auto& s0 = reinterpret_cast<const InputServiceTable (&)[kOnlineInputs]>(*set0.get());
    auto& s1 = reinterpret_cast<const InputServiceTable (&)[kOnlineInputs]>(*set1.get());
    auto tables = std::make_unique<CamWorkTable[]>(2);
    auto& t = reinterpret_cast<CamWorkTable (&)[2]>(*tables.get());

    // The return value is the index of the input that CAM 2 works on: 0 with cascading, 1 in the
    // other two modes.
    EXPECT_EQ(PrepareCamTables(s0, s1, CamMode::Cascading, t), 0);
    EXPECT_EQ(t[1].inputs[0].table.services[0].serviceId, 0x0A01);
    // Cascading copies the flags of set 0 as they are: "A zwei" stays blocked although set 1
    // passes it.
    EXPECT_EQ(t[1].inputs[0].table.services[1].passed, 0);

    EXPECT_EQ(PrepareCamTables(s0, s1, CamMode::Splitter, t), 1);
    for (const CamInput* input : {&t[0].inputs[0], &t[1].inputs[1]}) {
        // "A eins" passes through set 0 and "A zwei" through set 1. The merged flags must stand in
        // both CAMs' tables.
        EXPECT_EQ(input->table.services[0].passed, 1);
        EXPECT_EQ(input->table.services[1].passed, 1);
    }

    EXPECT_EQ(PrepareCamTables(s0, s1, CamMode::Separate, t), 1);
    // The same work tables are used again after the splitter, so the merged flags must be replaced
    // by those of each CAM's own set.
    EXPECT_EQ(t[1].inputs[1].table.services[0].passed, 0);
    EXPECT_EQ(t[0].inputs[0].table.services[1].passed, 0);
    EXPECT_EQ(CamModeOf(0x80 | 0x40), CamMode::Cascading);
    EXPECT_EQ(CamModeOf(0x80 | 0x10), CamMode::Splitter);
    EXPECT_EQ(CamModeOf(0x80), CamMode::Separate);
}

TEST_F(CamSelection, TheCardsStatusMarksStillScrambledComponentsAndSetsTheLamps) {
    // A mark left over from an earlier status on a service the card doesn't report now;
    // MarkStillScrambled has to remove it.
    in->marks[1].components[1].stillScrambled = true;
    B& status = g_onlineComponents[0];
    status.Clear();
    status.SetU8(0, kCamInstalled | kCamDecodingFault);
    status.SetCount(1);
    status.SetU16(B::Entry(0), 0x0101);
    status.SetU8(B::Entry(0) + B::kEntryComponentByte, 2);
    // The English audio is still scrambled; the video (other PID word) is not.
    status.SetU16(B::Component(0, 0), 3);
    // The bit 0x4000 in the PID word marks the component as still scrambled. The PID 0x999 belongs
    // to no stream, so the match has to come from type 3, ordinal 1 and "eng".
    status.SetU16(B::Component(0, 0) + B::kComponentPid, 0x4000 | 0x999);
    status.SetU8(B::Component(0, 0) + B::kComponentValue, 1);
    // Copies four bytes, the three letters and the zero behind them.
    std::memcpy(status.At(B::Component(0, 0) + B::kComponentExtra), "eng", 4);
    status.SetU16(B::Component(0, 1), 2);
    status.SetU16(B::Component(0, 1) + B::kComponentPid, 0x101);
    MarkStillScrambled(*in, status);
    EXPECT_TRUE(in->marks[0].components[4].stillScrambled);
    // The German audio has the same type but ordinal 0, so it must not take over the mark of the
    // English one.
    EXPECT_FALSE(in->marks[0].components[3].stillScrambled);
    EXPECT_FALSE(in->marks[0].components[2].stillScrambled);
    EXPECT_FALSE(in->marks[1].components[1].stillScrambled);

    EXPECT_EQ(CamLamps(status.U8(0)), (std::array<Lamp, 3>{Lamp::Green, Lamp::Red, Lamp::Red}));
    // The block is a global that other tests read as well, so it is left empty.
    status.Clear();
}

// Installation, initialisation, decoding: a slot without a module decodes
// nothing, whatever its fault bit says.
TEST_F(CamSelection, TheLampsOfEachStatus) {
    constexpr Lamp G = Lamp::Green, R = Lamp::Red;
    // The first two lamps each follow a bit of their own. The third is red on a decoding fault or
    // when no module is installed: the initialised bit alone gives red, green, red, while the
    // installed bit alone leaves it green.
    const struct {
        uint8_t status;
        std::array<Lamp, 3> lamps;
    } cases[] = {
        {kCamInstalled | kCamInitialised, {G, G, G}},
        {kCamInstalled | kCamInitialised | kCamDecodingFault, {G, G, R}},
        {kCamInstalled, {G, R, G}},
        {kCamInitialised, {R, G, R}},
        {0, {R, R, R}},
    };
    // The status is converted to int for the message because a uint8_t would be printed as a
    // character.
    for (const auto& c : cases) EXPECT_EQ(CamLamps(c.status), c.lamps) << "status " << int(c.status);
}

}  // namespace
