// What the online routing computes from the input tables: stream texts, the
// output stream with its conflicts and reserve, and the exchange of the pass
// marks with the filter blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "cards/routers/OnlineRoutingModel.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"

namespace {

using namespace routers;
using S = CardStreamRecord;

// These tests need no window: they fill the global tables by hand, call the model functions and
// look at the tables or the card record. Since all of this is global, the constructor wipes it
// before each test. The output table g_outputPids is read after a call of ComputeOutputStream,
// which fills it.
class OnlineModelTest : public ::testing::Test {
protected:
    OnlineModelTest() {
        // The model functions take an output number but neither unit nor slot; they find the card
        // through these two globals, which must match the records prepared below.
        g_currentUnit = 0;
        g_currentSlot = 0;
        // A wiped record means pass filters without entries, no remaps and no SI handling. The
        // tests build on this and set just what differs. The cast to void* tells the compiler that
        // overwriting the raw bytes is intended.
        std::memset(static_cast<void*>(&CardStream(0, 0)), 0, sizeof(CardStreamRecord));
        std::memset(static_cast<void*>(&Card(0, 0)), 0, sizeof(CardRecord));
        Card(0, 0).SetU8(CardRecord::kCardType, 248);
        for (auto& set : g_inputServices)
            for (auto& t : set) std::memset(static_cast<void*>(&t), 0, sizeof t);
        for (auto& set : g_inputPids)
            for (auto& t : set) std::memset(static_cast<void*>(&t), 0, sizeof t);
    }
    // The short accessors are fixed to output 0; the index chooses the input, 0 for A and 1 for B.
    static InputServiceTable& T(int i) { return g_inputServices[0][i]; }
    static InputPidTable& P(int i) { return g_inputPids[0][i]; }
    static CardStreamRecord& R() { return CardStream(0, 0); }

    // A service with streams {type, PID}; PMT and PCR are types 256 and 257.
    static InputServiceEntry& AddService(int i, uint16_t sid, const char* name,
                                         std::initializer_list<std::pair<uint16_t, uint16_t>> streams, bool passed) {
        InputServiceTable& t = T(i);
        t.filled = 1;
        t.flags = 1;
        // Any non-null value will do as the root: storing looks at whether an input has a tree and
        // leaves the blocks of an input without one alone.
        t.rootItem = reinterpret_cast<void*>(1);
        InputServiceEntry& e = t.services[t.serviceCount++];
        e.serviceId = sid;
        // strncpy writes no terminator when the name fills the whole length, so the entry relies
        // on the table having been zeroed.
        std::strncpy(e.name, name, InputServiceEntry::kMaxNameLength);
        e.passed = passed;
        for (auto [type, pid] : streams) {
            StreamEntry& s = e.streams[e.streamCount];
            // The occurrence numbers streams of equal type within the service. For {4, 0x102} and
            // {4, 0x103} it becomes 0 and 1, which is how a filter can tell two audio streams
            // apart. The count is raised after the loop, so the new entry is not compared with
            // itself.
            for (int k = 0; k < e.streamCount; ++k)
                if (e.streams[k].streamType == type) ++s.occurrence;
            s.streamType = type;
            s.pid = pid;
            // The streams start with the mark of their service. A partly passed service is made by
            // changing single streams afterwards.
            s.passed = passed;
            ++e.streamCount;
        }
        return e;
    }
    static StreamEntry& AddPid(int i, uint16_t pid, bool passed) {
        StreamEntry& e = P(i).entries[P(i).count++];
        e.pid = pid;
        e.passed = passed;
        return e;
    }
    static void SetSi(int o, int word, uint16_t v) { SiConfigOf(R(), o).Set(word, v); }
};

TEST_F(OnlineModelTest, StreamDescriptions) {
    const char deu[4] = {'d', 'e', 'u', 0};
    // The first byte decides whether there is a language: it is zero here, so the "xy" behind it
    // must not appear in the text.
    const char empty[4] = {0, 'x', 'y', 0};
    const char mlg[4] = {'m', 'l', 'g', 0};
    // After the type come the PID, the remap flag and new PID, the rate flag and rate in Mbps, the
    // CA system id and the language. A value whose flag is 0 is left out of the text.
    EXPECT_EQ(FormatPidDescription(0x0F, 0x0101, 0, 0, 0, 0, 0, deu), QStringLiteral("(0x0101) - ISO/IEC 13818-7 (deu)"));
    EXPECT_EQ(FormatPidDescription(241, 0x0200, 0, 0, 0, 0, 0, empty), QStringLiteral("(0x0200) - Teletext"));
    // Type 243 yields a fixed text. PID, remap, rate and language are all supplied to show that
    // they are ignored.
    EXPECT_EQ(FormatPidDescription(243, 0x0300, 1, 0x0400, 1, 2.5, 0x0B00, deu), QStringLiteral("Service not running"));
    EXPECT_EQ(FormatPidDescription(258, 0x0100, 1, 0x0200, 1, 0.0123, 0x0B00, nullptr),
              QStringLiteral("(0x0100 ==> 0x0200 - 0.012 Mbps) - ECM (CAS_ID 0x0B00)"));
    // The language code "mlg" is written out as "multilingual", while others such as "deu" appear
    // as they are.
    EXPECT_EQ(FormatPidDescription(4, 0x0abc, 1, 0x1ff0, 0, 0, 0, mlg),
              QStringLiteral("(0x0ABC ==> 0x1FF0) - Audio MPEG-2 (multilingual)"));
    EXPECT_EQ(FormatPidDescription(2, 0x0100, 0, 0, 1, 1.5, 0, nullptr), QStringLiteral("(0x0100 - 1.500 Mbps) - Video MPEG-2"));
    // The types are chosen at the edges of ranges: 128 and 239 enclose one stretch of "User
    // private", and 244 and 255 another. 27 has its own name between neighbours that share one.
    // From 256 on the values lie beyond a byte and are used for entries such as PMT and PCR.
    const std::pair<int, const char*> names[] = {
        {0, "Unknown type"}, {14, "ITU-T Rec. H.222.0"}, {27, "ITU-T Rec. H.264"}, {28, "ITU-T Rec. H.222.0"},
        {126, "ITU-T Rec. H.222.0"}, {127, "IPMP stream"}, {128, "User private"}, {239, "User private"},
        {240, "DVB AC-3"}, {242, "DVB subtitles"}, {244, "User private"}, {255, "User private"}, {256, "PMT"},
        {257, "PCR"}, {259, "Unknown type"}, {25, "Metadata (ISO/IEC 13818-6)"}, {21, "Metadata (PES-packets)"}};
    for (auto [type, name] : names)
        EXPECT_EQ(FormatPidDescription(uint16_t(type), 1, 0, 0, 0, 0, 0, nullptr),
                  QStringLiteral("(0x0001) - ") + QLatin1String(name))
            << type;
}

TEST_F(OnlineModelTest, PidConflictsBetweenInputsAndDoubledServiceIds) {
    // The two services share the id 0x0010 but use different PIDs, so the id conflict comes from
    // the services and the PID conflict from the PID tables filled below.
    AddService(0, 0x0010, "Eins", {{256, 0x0050}, {2, 0x0100}}, true);
    AddService(1, 0x0010, "Zwei", {{256, 0x0060}, {2, 0x0200}}, true);
    AddPid(0, 0x0100, true);
    AddPid(1, 0x0100, true);   // a PID outside the services on input B
    AddPid(1, 0x0200, true);
    T(0).rootPassed = T(1).rootPassed = 1;
    const OutputStream out = ComputeOutputStream(0, g_inputServices[0], g_inputPids[0]);
    // 0x0100 is passed by both inputs and so conflicts. 0x0200 leaves on input B alone, although
    // it is listed both as a stream and as a PID.
    EXPECT_EQ(out.conflictPids, (std::vector<uint16_t>{0x0100}));
    EXPECT_TRUE(out.pidConflict);
    EXPECT_TRUE(out.sidConflict);
    ASSERT_EQ(out.services.size(), 2u);
    EXPECT_TRUE(out.services[0].conflict && out.services[1].conflict);
    // Both conflicts exist at this point; the label names the doubled service id first.
    EXPECT_EQ(ConflictLabelText(out, true), QStringLiteral(">>> SID-Konflikt! <<<"));
    const OutputPidTable& table = g_outputPids[0];
    int red = 0;
    // The conflicting PID is listed once for each input it comes from, and both entries are
    // marked, so the user sees both sources.
    for (int k = 0; k < table.count; ++k) red += table.entries[k].conflict && table.entries[k].pid == 0x0100;
    EXPECT_EQ(red, 2);

    // Without the doubled id: the service view points at the PID view unless a service holds the PID.
    T(1).services[0].serviceId = 0x0011;
    OutputStream again = ComputeOutputStream(0, g_inputServices[0], g_inputPids[0]);
    EXPECT_EQ(ConflictLabelText(again, false), QStringLiteral(">>> PID-Konflikt! <<<"));
    EXPECT_EQ(ConflictLabelText(again, true), QStringLiteral(">>> PID-Konflikt! <<<"));   // input A's service holds it
    // Input A's video moves to 0x0150, so no service holds 0x0100 any more, while both PID tables
    // still pass it. In the service view nothing would explain the conflict, hence the added hint.
    T(0).services[0].streams[1].pid = 0x0150;
    again = ComputeOutputStream(0, g_inputServices[0], g_inputPids[0]);
    EXPECT_EQ(ConflictLabelText(again, true), QStringLiteral(">>> PID-Konflikt! <<<\n(siehe PID-Ansicht)"));
    EXPECT_FALSE(again.duplicateTable);
}

TEST_F(OnlineModelTest, ConfiguredTablesAndDuplicates) {
    // SI/PSI caching on, PAT "auto": the card's own PAT carries the rate of the last ticked input's PAT.
    SetSi(0, SiConfigRecord::kFlags, SiConfigRecord::kSiPsiCaching);
    // In a wiped record these PIDs would be 0x0000, the same as the PAT's. They get their usual
    // values so that the entry for the PAT stands for the PAT alone.
    SetSi(0, SiConfigRecord::kCatPid, 0x0001);
    SetSi(0, SiConfigRecord::kSdtActualPid, 0x0011);
    AddService(0, 1, "A", {}, false);
    AddService(1, 2, "B", {}, false);
    T(0).rootPassed = T(1).rootPassed = 1;
    // The two PATs get different rates so that the result reveals its source: 200 is that of input
    // B, the last one ticked.
    AddPid(0, 0x0000, true).rate = 100;
    AddPid(1, 0x0000, true).rate = 200;
    OutputStream out = ComputeOutputStream(0, g_inputServices[0], g_inputPids[0]);
    ASSERT_GE(g_outputPids[0].count, 1);
    const OutputPidEntry& pat = g_outputPids[0].entries[0];
    EXPECT_EQ(pat.pid, 0x0000);
    // The card replaces the incoming PATs by one of its own. It therefore belongs to no input, is
    // shown as [X], and cannot be a duplicate although both inputs have theirs ticked.
    EXPECT_EQ(pat.input, kSelfProducedInput);
    EXPECT_EQ(pat.rate, 200u);
    EXPECT_EQ(OutputPidText(pat, false), QStringLiteral("[X] PID (0x0000)"));
    EXPECT_FALSE(out.duplicateTable);

    // Caching off: two PATs passed are a duplicate table, not a PID conflict.
    SetSi(0, SiConfigRecord::kFlags, 0);
    out = ComputeOutputStream(0, g_inputServices[0], g_inputPids[0]);
    EXPECT_TRUE(out.duplicateTable);
    EXPECT_FALSE(out.pidConflict);
    EXPECT_EQ(OutputPidText(g_outputPids[0].entries[0], false), QStringLiteral("[A] PID (0x0000)"));
    // The fields are input, outgoing PID, original PID, rate in bit/s and conflict. 1500000 gives
    // 1.500, and input 1 gives the letter B. The original PID is named because it differs from the
    // outgoing one.
    OutputPidEntry remapped{1, 0x0200, 0x0100, 1500000, false};
    EXPECT_EQ(OutputPidText(remapped, true), QStringLiteral("[B] PID (0x0200 - 1.500 Mbs) - Orig. PID (0x0100)"));
    EXPECT_EQ(OutputPidText(remapped, false), QStringLiteral("[B] PID (0x0200) - Original PID (0x0100)"));
}

// With NIT caching the NIT comes from the input its mode names (1-4 are
// inputs A-D), or is the card's own (8, 16).
TEST_F(OnlineModelTest, TheCachedNitComesFromTheInputItsModeNames) {
    SetSi(0, SiConfigRecord::kFlags, SiConfigRecord::kNitCaching);
    SetSi(0, SiConfigRecord::kNitPid, 0x0010);
    const struct {
        int mode, input;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {8, kSelfProducedInput}, {16, kSelfProducedInput}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The loop changes nothing but the mode, and every call computes the output anew from the
        // same record. For modes 1 to 4 the input index is the mode less one.
        SetSi(0, SiConfigRecord::kNitMode, c.mode);
        ComputeOutputStream(0, g_inputServices[0], g_inputPids[0]);
        // The PID is searched for because its position in the output table is not part of what is
        // tested. The pointer is checked before use, as a missing NIT leaves it null.
        const OutputPidEntry* nit = nullptr;
        for (int k = 0; k < g_outputPids[0].count; ++k)
            if (g_outputPids[0].entries[k].pid == 0x0010) nit = &g_outputPids[0].entries[k];
        ASSERT_NE(nit, nullptr);
        EXPECT_EQ(nit->input, c.input);
    }
}

TEST_F(OnlineModelTest, PermittedRateAndReserve) {
    // The rate is symbol rate times bits per symbol, less the share of the error protection, 188
    // of 204 bytes. For 6900 kBd and 6 bits that is about 38.153 Mbps.
    Card(0, 0).SetU8(CardRecord::kOutputModulation, 0x30);   // 64-QAM: 6 bits
    Card(0, 0).SetBcd(CardRecord::kOutputSymbolRate, BcdWord::FromPairs(0x69, 0x00));   // 6900, low pair first
    EXPECT_NEAR(PermittedRateMbps(0), 6900 * 188.0 / 204.0 * 6 / 1000.0, 1e-9);
    // Output B has modulation and symbol rate fields of its own. The value 0x00 means 2 bits per
    // symbol, so the same symbol rate gives about 12.718 Mbps.
    Card(0, 0).SetU8(CardRecord::kOutputModulationB, 0x00);
    Card(0, 0).SetBcd(CardRecord::kOutputSymbolRateB, BcdWord::FromPairs(0x69, 0x00));
    EXPECT_NEAR(PermittedRateMbps(1), 6900 * 188.0 / 204.0 * 2 / 1000.0, 1e-9);
    // Output C has no modulation to calculate with: its rate is stored directly, 38000 for 38.0
    // Mbps.
    R().SetU32(0xDC, 38000);
    EXPECT_DOUBLE_EQ(PermittedRateMbps(2), 38.0);

    // A small reserve is given as an upper bound in half steps, 0.3 as "< 0.500" and 1.2 as "<
    // 1.500", while 2.25 is shown as it is. A negative one is shown as zero and reported as an
    // overflow.
    struct Case {
        double reserve;
        const char* text;
        QColor color;
        bool overflow;
    } cases[] = {{0.3, "Nullpaketrate:\n< 0.500 Mbps", QColor(255, 0, 0), false},
                 {1.2, "Nullpaketrate:\n< 1.500 Mbps", QColor(255, 127, 0), false},
                 {-0.2, "Nullpaketrate:\n0.000 Mbps", QColor(255, 0, 0), true},
                 {2.25, "Nullpaketrate:\n 2.250 Mbps", QColor(0, 176, 80), false}};
    for (const Case& c : cases) {
        const ReserveLabel l = ReserveLabelFor(c.reserve);
        EXPECT_EQ(l.text, QString::fromUtf8(c.text)) << c.reserve;
        EXPECT_EQ(l.color, c.color) << c.reserve;
        EXPECT_EQ(l.overflow, c.overflow) << c.reserve;
    }
}

TEST_F(OnlineModelTest, OnlyTheFirstNineNamedServicesGoIntoTheCardRecord) {
    for (int k = 0; k < 12; ++k) {
        // Service 1 has no name and must not use up an entry. The other names differ only at their
        // end, behind the 20 characters an entry takes.
        const std::string name = k == 1 ? std::string() : "Programm mit langem Namen " + std::to_string(k);
        AddService(k < 6 ? 0 : 1, uint16_t(0x10 + k), name.c_str(), {}, true);
    }
    // The last of the nine entries holds an old name, so the test also notices if filling stops
    // one too early.
    Card(0, 0).SetAnsi(CardRecord::kProgramNames.Entry(8), "alt");
    ComputeOutputStream(0, g_inputServices[0], g_inputPids[0]);
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNames.Entry(0)), "Programm mit langem ");
    // The nameless service is skipped, so entry 1 holds the name of service 2. Counting on like
    // this, entry 8 gets service 9, which already comes from input B.
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNames.Entry(1)), "Programm mit langem ");
    for (int k = 0; k < 9; ++k) EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNames.Entry(k)).size(), 20u) << k;
    // Output B has its own list of names. Computing output A must not touch it, even though more
    // named services are left than fit.
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNamesB.Entry(0)), "");
}

TEST_F(OnlineModelTest, MeasuredListsAndOutputStreamsStopAt512) {
    // Input B routes 20 services of 30 streams each: 600 PIDs.
    for (int s = 0; s < 20; ++s) {
        InputServiceEntry& e = AddService(1, uint16_t(s + 1), "x", {}, true);
        for (int j = 0; j < 30; ++j) {
            // The PIDs run on without a gap or repetition from 0x1000, so a position in the list
            // can be checked by its value.
            e.streams[j].pid = uint16_t(0x1000 + 30 * s + j);
            e.streams[j].streamType = 6;
            e.streams[j].passed = 1;
            // The PID table has a fixed size and is filled to its limit and no further, while the
            // services go on to 600 streams.
            if (P(1).count < InputPidTable::kMaxPids) AddPid(1, e.streams[j].pid, true);
        }
        e.streamCount = 30;
    }
    const std::vector<uint16_t> list = MeasuredPidList(0, 1, 0, T(1), P(1));
    ASSERT_EQ(list.size(), 512u);
    EXPECT_EQ(list.front(), 0x1000);
    // The list is cut at the end and keeps its order: the last of the 512 entries is 0x1000 + 511,
    // which is 0x11FF.
    EXPECT_EQ(list.back(), 0x1000 + 511);
    // 512 PIDs of input B and one of input A: the output stream lists 512.
    AddPid(0, 0x0050, true);
    ComputeOutputStream(0, g_inputServices[0], g_inputPids[0]);
    EXPECT_EQ(g_outputPids[0].count, OutputPidTable::kMaxEntries);
}

// --- Store and load ---------------------------------------------------------------------

TEST_F(OnlineModelTest, APartlyPassedServiceIsStoredByComponentsAndLoadsBack) {
    // Pass filter: PMT, PCR, video and the first audio ticked, the second audio not.
    InputServiceEntry& e =
        AddService(0, 0x0101, "Eins", {{256, 0x100}, {257, 0x101}, {2, 0x101}, {4, 0x102}, {4, 0x103}}, true);
    e.streams[4].passed = 0;
    // A service the card does not carry now keeps its filter.
    ServiceFilterBlock& sf = ServiceFilterOf(R(), 0, 0);
    sf.SetU16(ServiceFilterBlock::Entry(0), 0x0777);
    sf.SetCount(1);
    ASSERT_TRUE(StoreOutputSelection(0, g_inputServices[0], g_inputPids[0]));
    EXPECT_EQ(sf.U8(ServiceFilterBlock::kFlags) & 1, 0);
    ASSERT_EQ(sf.Count(), 2);
    EXPECT_EQ(sf.ServiceId(0), 0x0101);
    // The two components are counted in the low bits, and bit 7 is set besides. A selection of 0
    // would mean the whole service.
    EXPECT_EQ(sf.Selection(0), 0x82);
    EXPECT_EQ(sf.U16(ServiceFilterBlock::Component(0, 0)), 2);
    EXPECT_EQ(sf.U16(ServiceFilterBlock::Component(0, 1)), 4);
    // A component consists of the stream type in two bytes and the occurrence behind it. 0 names
    // the first audio stream, 0x102, so the second one stays out.
    EXPECT_EQ(sf.U8(ServiceFilterBlock::Component(0, 1) + 2), 0);
    // The entry of the absent service stood first and has moved behind the one of the present
    // service, with its id and selection unchanged.
    EXPECT_EQ(sf.ServiceId(1), 0x0777);
    EXPECT_EQ(sf.Selection(1), 0);

    // All marks are cleared so that whatever is ticked afterwards must have come from the stored
    // blocks.
    for (int j = 0; j < e.streamCount; ++j) e.streams[j].passed = 0;
    e.passed = 0;
    LoadOutputSelection(0, g_inputServices[0], g_inputPids[0]);
    EXPECT_EQ(e.passed, 1);
    std::vector<int> marks;
    for (int j = 0; j < e.streamCount; ++j) marks.push_back(e.streams[j].passed);
    // PMT and PCR are ticked again although neither is among the stored components.
    EXPECT_EQ(marks, (std::vector<int>{1, 1, 1, 1, 0}));
}

// An output's selection is loaded into its own four input tables: the next
// output's tables, which follow them in memory, keep what they show.
TEST_F(OnlineModelTest, LoadingAnOutputLeavesTheNextOutputsTables) {
    AddService(0, 0x0222, "nebenan", {{256, 0x100}, {2, 0x101}}, true);
    AddPid(0, 0x0101, true);
    // Output B gets the same services and PIDs as output A. Output A's empty pass filter matches
    // none of them, so a load that ran on into these tables would clear their marks.
    g_inputServices[1][0] = T(0);
    g_inputPids[1][0] = P(0);
    const InputServiceTable services = g_inputServices[1][0];
    const InputPidTable pids = g_inputPids[1][0];
    LoadOutputSelection(0, g_inputServices[0], g_inputPids[0]);
    EXPECT_EQ(std::memcmp(&g_inputServices[1][0], &services, sizeof services), 0);
    EXPECT_EQ(std::memcmp(&g_inputPids[1][0], &pids, sizeof pids), 0);
}

TEST_F(OnlineModelTest, DropFilterCasesAndPidsTheServiceCovers) {
    T(0).rootPassed = 1;   // drop filter
    AddService(0, 0x0101, "weg", {{256, 0x100}, {2, 0x101}}, false);
    AddService(0, 0x0102, "alles", {{256, 0x110}, {2, 0x111}}, true);
    AddPid(0, 0x0111, true);    // carried by the ticked service
    AddPid(0, 0x0200, false);   // a PID of no service, dropped
    AddPid(0, 0x0101, false);   // the unticked service's stream
    StreamEntry& remapped = AddPid(0, 0x0300, true);
    remapped.remapped = 1;
    remapped.newPid = 0x0301;
    ASSERT_TRUE(StoreOutputSelection(0, g_inputServices[0], g_inputPids[0]));
    const ServiceFilterBlock& sf = ServiceFilterOf(R(), 0, 0);
    EXPECT_EQ(sf.U8(ServiceFilterBlock::kFlags) & 1, 1);
    // A drop filter lists what is missing: the unticked service gets an entry, with selection 0
    // for all of it, and the ticked one needs none.
    ASSERT_EQ(sf.Count(), 1);
    EXPECT_EQ(sf.ServiceId(0), 0x0101);
    EXPECT_EQ(sf.Selection(0), 0);
    const PidFilterBlock& pf = PidFilterOf(R(), 0, 0);
    // Of the PIDs, 0x0200 alone needs an entry. 0x0111 and 0x0300 pass, and 0x0101 is already
    // dropped with its service.
    ASSERT_EQ(pf.Count(), 1);
    EXPECT_EQ(pf.Pid(0), 0x0200);
    EXPECT_EQ(pf.U8(PidFilterBlock::kFlags) & 1, 1);
    const PidRemapBlock& pr = PidRemapOf(R(), 0, 0);
    // The remap has its own block. PID 0x0300 appears there although it is in no filter, and
    // Second is the PID it leaves with.
    ASSERT_EQ(pr.Count(), 1);
    EXPECT_EQ(pr.Second(0), 0x0301);
}

TEST_F(OnlineModelTest, AnInputWithoutTreeKeepsItsBlocksAndEcmsAreNoComponents) {
    AddService(1, 0x0101, "x", {{2, 0x101}}, true);
    // AddService has just given the input a root; taking it away makes it an input whose tree was
    // not built.
    T(1).rootItem = nullptr;
    // The count of 3 stands for an earlier selection. Ticked service or not, storing must leave
    // it, or an input that is not shown would lose its settings.
    ServiceFilterOf(R(), 0, 1).SetCount(3);
    // Pass filter, video unticked: the passed ECM is not stored as a component (its type does not fit a byte).
    InputServiceEntry& e = AddService(0, 0x0102, "Pay", {{256, 0x110}, {2, 0x111}, {4, 0x112}, {258, 0x120}}, true);
    e.streams[1].passed = 0;
    ASSERT_TRUE(StoreOutputSelection(0, g_inputServices[0], g_inputPids[0]));
    EXPECT_EQ(ServiceFilterOf(R(), 0, 1).Count(), 3);
    const ServiceFilterBlock& sf = ServiceFilterOf(R(), 0, 0);
    ASSERT_EQ(sf.Count(), 1);
    // Of the three passed streams, the audio alone counts as a component. Leaving out the video is
    // what forces a list instead of the whole service.
    EXPECT_EQ(sf.Selection(0), 1);
    EXPECT_EQ(sf.U16(ServiceFilterBlock::Component(0, 0)), 4);
}

TEST_F(OnlineModelTest, StoringRespectsTheBlockCapacities) {
    // 100 services passed now and 40 filters of missing services: 128 entries, current ones first.
    for (int k = 0; k < 100; ++k) AddService(0, uint16_t(0x1000 + k), "s", {{2, uint16_t(0x100 + k)}}, true);
    ServiceFilterBlock& sf = ServiceFilterOf(R(), 0, 0);
    for (int k = 0; k < 40; ++k) sf.SetU16(ServiceFilterBlock::Entry(k), uint16_t(0x2000 + k));
    sf.SetCount(40);
    // A service with 40 components passes whole under a pass filter.
    InputServiceEntry& big = AddService(1, 0x0500, "viele", {}, true);
    // The last stream is left unticked, so the service counts as partly passed and would need 40
    // components, more than an entry holds.
    for (int k = 0; k < 41; ++k) {
        big.streams[k].streamType = 6;
        big.streams[k].occurrence = uint8_t(k);
        big.streams[k].pid = uint16_t(0x600 + k);
        big.streams[k].passed = k != 40;
    }
    big.streamCount = 41;
    // 300 PIDs to pass: 255 fit.
    for (int k = 0; k < 300; ++k) AddPid(0, uint16_t(0x1000 + k), true);
    // The return value tells the caller that not everything fitted. What does fit is stored all
    // the same.
    EXPECT_FALSE(StoreOutputSelection(0, g_inputServices[0], g_inputPids[0]));
    EXPECT_EQ(sf.Count(), 128);
    EXPECT_EQ(sf.ServiceId(99), 0x1000 + 99);
    // The 100 current services leave room for 28 of the 40 old entries, 0x2000 to 0x201B; the
    // other 12 are given up.
    EXPECT_EQ(sf.ServiceId(127), 0x2000 + 27);
    EXPECT_EQ(PidFilterOf(R(), 0, 0).Count(), 255);
    const ServiceFilterBlock& bigBlock = ServiceFilterOf(R(), 0, 1);
    ASSERT_EQ(bigBlock.Count(), 1);
    // If the components do not fit, the whole service passes: the user gets one stream too many
    // rather than losing the 40 that were ticked.
    EXPECT_EQ(bigBlock.Selection(0), 0);
    // Under a drop filter, with 40 streams dropped, it gets no entry.
    T(1).rootPassed = 1;
    // The marks are turned round: 40 streams are to be dropped and one is to pass. An entry for
    // the whole service would drop that one as well.
    for (int k = 0; k < 41; ++k) big.streams[k].passed = k == 40;
    StoreOutputSelection(0, g_inputServices[0], g_inputPids[0]);
    EXPECT_EQ(ServiceFilterOf(R(), 0, 1).Count(), 0);
}

TEST_F(OnlineModelTest, HandledSiPidsAreNeitherStoredNorLoaded) {
    SetSi(0, SiConfigRecord::kFlags, SiConfigRecord::kSiPsiCaching);
    AddService(0, 0x0101, "x", {}, false);
    AddPid(0, 0x0000, true);
    AddPid(0, 0x0014, true);
    AddPid(0, 0x0010, true);
    StoreOutputSelection(0, g_inputServices[0], g_inputPids[0]);
    const PidFilterBlock& pf = PidFilterOf(R(), 0, 0);
    // The PIDs of PAT and 0x0014 are handled by the card while caching is on, so they take no
    // place in the filter. The NIT on 0x0010 has caching of its own, which is off here, and is
    // stored like any other PID.
    ASSERT_EQ(pf.Count(), 1);
    EXPECT_EQ(pf.Pid(0), 0x0010);
    P(0).entries[0].passed = 0;
    LoadOutputSelection(0, g_inputServices[0], g_inputPids[0]);
    EXPECT_EQ(P(0).entries[0].passed, 0);   // the PAT keeps its mark
    EXPECT_EQ(P(0).entries[2].passed, 1);
}

TEST_F(OnlineModelTest, CatConfigurationBlocksUnselectedCaSystems) {
    StreamEntry ecm;
    ecm.caSystemId = 0x0B00;
    // No CA system is selected, yet nothing is blocked: the selection counts only while CAT
    // editing is on.
    EXPECT_FALSE(IsBlockedByCatConfig(0, 0, ecm));
    SetSi(0, SiConfigRecord::kFlags, SiConfigRecord::kCatEditing);
    EXPECT_TRUE(IsBlockedByCatConfig(0, 0, ecm));
    CaIdSelectBlock& sel = CaIdSelectOf(R(), 0, 0);
    // An id takes effect through the count, so writing it is not enough. Setting the count back to
    // 0 below makes the block empty again although the id is still in it.
    sel.SetId(0, 0x0B00);
    sel.SetCount(1);
    EXPECT_FALSE(IsBlockedByCatConfig(0, 0, ecm));
    sel.SetCount(0);
    // With the list empty, the flag alone must let every CA system through.
    sel.SetU8(CaIdSelectBlock::kFlags, 1);   // "alle"
    EXPECT_FALSE(IsBlockedByCatConfig(0, 0, ecm));
}

}  // namespace
