// The simulated transmodulator card: its scripted monitoring answers and the
// outputs that keep starting for some status reads after a card write.
#include <memory>

#include "bus/BusTestSupport.h"
#include "bus/CardLevels.h"
#include "bus/OnlineRecords.h"
#include "bus/XmlAnswer.h"
#include "bus/XmlTestSupport.h"
#include "bus/XmlTransfer.h"
#include "sim/XmlTransmodulatorCard.h"

namespace {

using bustest::BusTest;
using Sim = sim::XmlTransmodulatorCard;

// The default initializer of `family` runs before the constructor body, so the simulated card type
// is already installed in `headEnd` when `PlugCard` plugs a card. `ClearCard` runs on both sides
// of each test so that no XML state passes from one test to the next.
class TcSimCard : public BusTest {
protected:
    TcSimCard() {
        xmltest::ClearCard();
        PlugCard(0, 203);
    }
    ~TcSimCard() override { xmltest::ClearCard(); }
    int Read(int section, int number) { return TransferXmlDocument(nullptr, 0, 0, 0, section, number); }

    std::shared_ptr<Sim> family = Sim::Install(headEnd);
};

// The last script argument sets how many reads come back without services. With 2, polls 0 and 1
// already carry the stream id 1019 but a service count of 0, and the third read delivers both
// services.
TEST_F(TcSimCard, StreamInfoListsServicesAfterTheEmptyPolls) {
    Sim::Service tv{0x2EE3, "Das Erste <HD>", false, true, {{"deu", 0x1402, "mpg"}, {"", 0x1406, "ac3"}}, {"deu"}};
    Sim::Service pay{0x0301, "Sky", true, true, {{"eng", 0x0202, "ac3"}}, {}};
    family->ScriptStreamInfo(1, 0, 1, 1019, 1, {tv, pay}, 2);

    auto info = std::make_unique<StreamInfoRecord>();
    *info = StreamInfoRecord{};
    g_streamInfoTarget = info.get();
    for (int poll = 0; poll < 2; ++poll) {
        ASSERT_EQ(Read(XsStreamInfo, 2), 0);
        EXPECT_EQ(info->tsId, 1019);
        EXPECT_EQ(info->serviceCount, 0) << poll;
    }
    ASSERT_EQ(Read(XsStreamInfo, 2), 0);
    // The global holds a plain pointer to a record this test owns, so it is reset after the last
    // read; left set, it would dangle once the test returns.
    g_streamInfoTarget = nullptr;
    // Reads are counted per number, with number 2 at index 1: two empty polls plus the full answer
    // make 3, and index 0 stays untouched.
    EXPECT_EQ(family->State(1, 0).streamInfoReads[1], 3);
    EXPECT_EQ(family->State(1, 0).streamInfoReads[0], 0);

    ASSERT_EQ(info->serviceCount, 2);
    const StreamServiceEntry& s = info->services[0];
    EXPECT_EQ(s.serviceId, 0x2EE3);
    EXPECT_STREQ(s.name, "Das Erste <HD>");
    EXPECT_EQ(s.serviceFlags & 0xC0, 0);
    ASSERT_EQ(s.audioCount, 2);
    EXPECT_STREQ(s.audios[0].lang, "deu");
    EXPECT_STREQ(s.audios[0].type, "mpg");
    EXPECT_STREQ(s.audios[1].lang, "???");   // no language named
    EXPECT_STREQ(s.audios[1].type, "ac3");
    EXPECT_EQ(s.audios[1].pid, 0x1406);
    ASSERT_EQ(s.subtitleCount, 1);
    EXPECT_STREQ(s.subtitles[0].lang, "deu");
    EXPECT_EQ(info->services[1].serviceFlags & 0x40, 0x40);   // scrambled
}

TEST_F(TcSimCard, DecoderCamAndHardwareInformation) {
    family->ScriptDecoderInfo(1, 0, 1, 0x8005, "24.12.2026", "18:30", "24.12.2026", "03:00");
    family->ScriptDecoderInfo(1, 0, 0, 0);
    const UnitStatusRecord& st = g_unitStatus[0];
    ASSERT_EQ(Read(XsDecoderInfo, 2), 0);
    // The status words lie four bytes apart: number 2 fills the one at +4, number 1 the one at +0.
    EXPECT_EQ(st.I32(UnitStatusRecord::kDecoderStatus + 4), 0x8005);
    EXPECT_EQ(st.Ansi(UnitStatusRecord::kCurrentDate), "24.12.2026");
    EXPECT_EQ(st.Ansi(UnitStatusRecord::kLastSyncTime), "03:00");
    // A card without a clock: the texts begin with "?".
    ASSERT_EQ(Read(XsDecoderInfo, 1), 0);
    EXPECT_EQ(st.I32(UnitStatusRecord::kDecoderStatus), 0);
    EXPECT_EQ(st.Ansi(UnitStatusRecord::kCurrentDate).substr(0, 1), "?");

    family->ScriptCamInfo(1, 0, {true, true, "AlphaCrypt"}, {false, false, ""});
    // Cleared first, so the bits checked below can only come from this read. One read fills both
    // entries.
    for (auto& b : g_onlineComponents) b.Clear();
    ASSERT_EQ(Read(XsCamInfo, 1), 0);
    EXPECT_EQ(g_onlineComponents[0].U8(0) & 0x60, 0x60);
    EXPECT_EQ(g_onlineComponents[1].U8(0) & 0x60, 0);

    g_cardHardwareFlags = 0;
    family->ScriptHardwareInfo(1, 0, true, true);
    ASSERT_EQ(Read(XsHardwareInfo, 1), 0);
    EXPECT_EQ(g_cardHardwareFlags, 0xA0);
    family->ScriptHardwareInfo(1, 0, true, false);
    ASSERT_EQ(Read(XsHardwareInfo, 1), 0);
    // The flags are not zeroed between the two reads, so 0xA0 turning into 0x80 shows that a read
    // also takes away the 0x20 bit instead of only adding bits.
    EXPECT_EQ(g_cardHardwareFlags, 0x80);
}

TEST_F(TcSimCard, OutputsReportStartingForSomeReadsAfterAWrite) {
    family->busyReadsAfterWrite = 2;
    // Looks at the global status record, so it shows the state as of the latest `ReadCardStatus`.
    const auto outputStatus = [] { return g_unitStatus[0].U8(UnitStatusRecord::kInputStatus) & 0x04; };
    ASSERT_EQ(ReadCardStatus(nullptr, 0, 0, 0), 0);
    EXPECT_EQ(outputStatus(), 0);   // nothing written yet

    uint8_t record[kBusBufferSize] = {};
    ASSERT_EQ(Transact(CmdWriteCard, 0, record), 0);
    for (int read = 0; read < 3; ++read) {
        ASSERT_EQ(ReadCardStatus(nullptr, 0, 0, 0), 0);
        // The count starts at the write: reads 0 and 1 use up the two busy answers, and read 2
        // finds the outputs running.
        EXPECT_EQ(outputStatus(), read < 2 ? 0x04 : 0) << read;
    }
}

// A card given a starting time reports its outputs starting until that time
// has passed on the program's clock, however often it is asked, and from then
// on running; each write starts the time again.
TEST_F(TcSimCard, OutputsReportStartingForATimeAfterAWrite) {
    family->busyMsAfterWrite = 3000;
    const auto outputStatus = [] { return g_unitStatus[0].U8(UnitStatusRecord::kInputStatus) & 0x04; };
    uint8_t record[kBusBufferSize] = {};
    for (int write = 0; write < 2; ++write) {
        SCOPED_TRACE(write);
        ASSERT_EQ(Transact(CmdWriteCard, 0, record), 0);
        const uint32_t written = clock.Now();
        for (int read = 0; read < 5; ++read) {
            ASSERT_EQ(ReadCardStatus(nullptr, 0, 0, 0), 0);
            EXPECT_EQ(outputStatus(), 0x04) << read;
        }
        // Set from the time noted after the write, not from the current time, to test the limit
        // exactly: at 2900 ms the outputs still start, at 3000 ms they already run.
        clock.Set(written + 2900);
        ASSERT_EQ(ReadCardStatus(nullptr, 0, 0, 0), 0);
        EXPECT_EQ(outputStatus(), 0x04);
        clock.Set(written + 3000);
        ASSERT_EQ(ReadCardStatus(nullptr, 0, 0, 0), 0);
        EXPECT_EQ(outputStatus(), 0);
    }
}

}  // namespace
