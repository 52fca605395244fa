// Configuration tables on the bus: block splitting, the running CRCs with a
// rejected and repeated block, and cards that stop answering or answer nonsense.
#include <cstring>

#include "BusTestSupport.h"
#include "bus/ConfigTable.h"
#include "bus/Crc16.h"
#include "bus/OnlineRecords.h"
#include "model/StreamBlocks.h"
#include "sim/StreamCard.h"

namespace {

using Bytes = std::vector<uint8_t>;
using S = CardStreamRecord;

class TableTransferTest : public bustest::BusTest {
protected:
    TableTransferTest() {
        PlugCard(0, 248);
        CardStream(0, 0).Clear();
        for (auto& l : g_onlinePidLists) l = PidRateTable();
    }
    ~TableTransferTest() override { CardStream(0, 0).Clear(); }

    sim::SimCard& SimSlot(int slot = 0) { return unit.cards[size_t(slot)]; }
    sim::StreamCard::CardState& Kept() { return card->State(SimSlot()); }
    std::vector<int> BlockFlags() {
        std::vector<int> flags;
        for (const Bytes& b : SimSlot().blocks) flags.push_back(b.empty() ? -1 : b[0]);
        return flags;
    }
    int Transfer(int mode, int tag, int first = 0, int second = 0, int kind = kTableConfig) {
        return TransferConfigTable(nullptr, 0, 0, mode, kind, tag, first, second, nullptr, 0);
    }
    // Sixteen service-filter records of ten services each kept by the card: about 640 table bytes.
    void KeepLargeFilters() {
        for (int o = 1; o <= 4; ++o)
            for (int i = 1; i <= 4; ++i) {
                Bytes v = {uint8_t(o), uint8_t(i), 0x01, 0x00, uint8_t(o), 0x00, uint8_t(i), 10};
                for (int e = 0; e < 10; ++e) v.insert(v.end(), {uint8_t(o), uint8_t(16 * i + e), 0x00});
                Kept().Put(0x81, v);
            }
    }
    void ExpectLargeFiltersStored() {
        for (int o = 0; o < 4; ++o)
            for (int i = 0; i < 4; ++i) {
                const ServiceFilterBlock& f = ServiceFilterOf(0, 0, o, i);
                ASSERT_EQ(f.Count(), 10);
                EXPECT_EQ(f.ServiceId(9), ((o + 1) << 8) | (16 * (i + 1) + 9));
            }
    }

    std::shared_ptr<sim::StreamCard> card = sim::StreamCard::Install(headEnd, {248});
};

TEST_F(TableTransferTest, ATableOf129BytesTravelsInTwoBlocks) {
    g_onlinePidLists[0].count = 61;   // 0x44 record of 125 bytes: a table of 129
    for (int k = 0; k < 61; ++k) g_onlinePidLists[0].pids[k] = uint16_t(0x100 + k);
    EXPECT_EQ(Transfer(TmStartSend, 0x44, 0, 1), 0);
    EXPECT_EQ(g_configTableLength, 129);
    ASSERT_EQ(BlockFlags(), (std::vector<int>{0x83, 0x03}));
    EXPECT_EQ(SimSlot().blocks[0].size(), 1u + 128 + 2);
    EXPECT_EQ(SimSlot().blocks[1].size(), 1u + 1 + 2);
    EXPECT_EQ(Kept().crcErrors, 0);
    ASSERT_EQ(Kept().tables.size(), 1u);
    EXPECT_EQ(Kept().tables[0], Bytes(g_cardXmlBuffer, g_cardXmlBuffer + 129));
}

TEST_F(TableTransferTest, SmallTablesTravelInOneBlock) {
    EXPECT_EQ(Transfer(TmStart, TagTuners), 0);
    EXPECT_EQ(Transfer(TmAppend, TagCardAddress), 0);
    EXPECT_TRUE(SimSlot().blocks.empty());   // nothing sent while the table grows
    EXPECT_EQ(Transfer(TmAppendSend, TagEmpty), 0);
    EXPECT_EQ(BlockFlags(), (std::vector<int>{0x83}));
    EXPECT_EQ(Kept().tables[0], (Bytes{3, 0, 0, 14, 0x04, 6, 0, 0, 0, 0, 0, 0, 0x09, 2, 1, 1, 0x05, 0}));
    EXPECT_EQ(Kept().crcErrors, 0);
}

TEST_F(TableTransferTest, ARejectedBlockIsAskedForAgainAndTheCrcRunsOn) {
    KeepLargeFilters();
    card->corruptBlock = 2;
    card->corruptTimes = 1;
    EXPECT_EQ(Transfer(TmRead, TagServiceFilters, 0, 0), 0);
    const std::vector<int> flags = BlockFlags();
    ASSERT_GE(flags.size(), 6u);
    EXPECT_EQ(flags[0], 0x81);
    EXPECT_EQ(flags[1], 0x0C);
    EXPECT_EQ(flags[2], 0x0C);
    EXPECT_EQ(flags[3], 0x04);   // block 2 failed its CRC
    EXPECT_EQ(flags[4], 0x0C);
    // The repeat request carries the CRC bytes of the rejected answer.
    EXPECT_EQ(SimSlot().blocks[3].size(), 1u + 2 + 2);
    EXPECT_EQ(Kept().crcErrors, 0);   // the program's own CRC ran on over the repeat
    ExpectLargeFiltersStored();
    EXPECT_TRUE(desktop.Boxes().empty());
}

TEST_F(TableTransferTest, SixFailuresOfOneBlockEndTheReadSilently) {
    KeepLargeFilters();
    card->corruptBlock = 1;
    card->corruptTimes = 6;
    ServiceFilterOf(0, 0, 0, 0).SetCount(3);
    EXPECT_EQ(Transfer(TmRead, TagServiceFilters, 0, 0), 1);
    EXPECT_EQ(BlockFlags(), (std::vector<int>{0x81, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x04}));
    EXPECT_EQ(ServiceFilterOf(0, 0, 0, 0).Count(), 3);   // nothing parsed
    EXPECT_TRUE(desktop.Boxes().empty());
}

TEST_F(TableTransferTest, ACardThatStopsAnsweringFailsTheTransfer) {
    KeepLargeFilters();
    card->silentAfterBlocks = 2;
    desktop.ExpectMessageBox(QStringLiteral("antwortet nicht"), QStringLiteral("Schnittstellenfehler!"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(Transfer(TmRead, TagServiceFilters, 0, 0), 1);
    EXPECT_EQ(ServiceFilterOf(0, 0, 3, 3).Count(), 0);
}

TEST_F(TableTransferTest, AnEmptyAnswerTableParsesNothing) {
    EXPECT_EQ(Transfer(TmRead, TagSiConfig, 0), 0);
    EXPECT_EQ(g_configTableLength, 4);
    EXPECT_EQ(BlockFlags(), (std::vector<int>{0x81}));
    ASSERT_EQ(Kept().requests.size(), 1u);
    EXPECT_EQ(Kept().requests[0].tag, 0x4C);
}

TEST_F(TableTransferTest, TagZeroBuildsNothing) {
    std::memset(g_cardXmlBuffer, 0x55, 16);
    EXPECT_EQ(Transfer(TmStart, TagNone, 0, 0, 6), 0);
    EXPECT_EQ(g_configTableLength, 0);
    EXPECT_EQ(g_cardXmlBuffer[0], 6);
    EXPECT_EQ(g_cardXmlBuffer[1], 0);
    g_cardXmlBuffer[5] = 0x77;
    EXPECT_EQ(Transfer(TmAppend, TagNone), 0);
    EXPECT_EQ(g_configTableLength, 0);
    EXPECT_EQ(g_cardXmlBuffer[5], 0x77);   // appending keeps the buffer
}

TEST_F(TableTransferTest, ATableThatDoesNotFitIsNotSent) {
    g_onlinePidLists[0].count = PidRateTable::kMaxPids + 1;
    EXPECT_EQ(Transfer(TmStart, TagPidValues, 0, 1), 0);
    int appended = 0;
    while (Transfer(TmAppend, TagPidValues, 0, 1) == 0) ++appended;
    EXPECT_EQ(appended, 30);   // 31 records of 1,031 bytes fill the buffer
    EXPECT_EQ(Transfer(TmAppendSend, TagEmpty), 1);
    EXPECT_TRUE(SimSlot().blocks.empty());
    // A new table starts clean.
    EXPECT_EQ(Transfer(TmStartSend, TagEmpty), 0);
}

// A card whose answers are written by the test, block by block.
struct ScriptedTableCard : sim::CardFamily {
    std::vector<Bytes> chunks;   // flags and chunk of each answer; the CRC is added here
    size_t next = 0;
    uint16_t crc = 0;
    sim::Reply Command(sim::SimCard& card, const sim::Request& rq) override {
        if (rq.command != 0x04) return CardFamily::Command(card, rq);
        const Bytes& c = chunks[std::min(next, chunks.size() - 1)];
        if (rq.data[1] != 0x04) ++next;
        Bytes covered = {uint8_t(c.size() + 2)};
        covered.insert(covered.end(), c.begin(), c.end());
        if (next == 1) crc = 0;
        crc = sim::SimCrc16(crc, covered.data(), covered.size());
        sim::Reply r{0, {rq.data[0]}, false};
        r.data.insert(r.data.end(), c.begin(), c.end());
        r.data.push_back(uint8_t(crc >> 8));
        r.data.push_back(uint8_t(crc));
        return r;
    }
};

TEST_F(TableTransferTest, AnswersThatWouldNeverEndOrOverflowFail) {
    auto scripted = std::make_shared<ScriptedTableCard>();
    headEnd.SetCardFamily({248}, scripted);
    // A table longer than the transfer buffer.
    scripted->chunks = {{0x01, 3, 0x00, 0x7D, 0x01}};
    EXPECT_EQ(Transfer(TmRead, TagTuners), 1);
    // An accepted block without table bytes while bytes are missing.
    scripted->next = 0;
    scripted->chunks = {{0x01, 3, 0x00, 0x00, 0x10, 0x04, 0x06}, {0x01}};
    CardStream(0, 0).SetU8(S::kTunerA, 0x22);
    EXPECT_EQ(Transfer(TmRead, TagTuners), 1);
    EXPECT_EQ(CardStream(0, 0).U8(S::kTunerA), 0x22);
    // A first answer too short to hold the table head.
    scripted->next = 0;
    scripted->chunks = {{0x01, 3, 0x00}};
    EXPECT_EQ(Transfer(TmRead, TagTuners), 1);
    // The same card answering properly.
    scripted->next = 0;
    scripted->chunks = {{0x01, 3, 0x00, 0x00, 0x08, 0x04, 0x06, 0x15}, {0x01, 0x24, 1, 2, 3, 4}};
    EXPECT_EQ(Transfer(TmRead, TagTuners), 0);
    EXPECT_EQ(CardStream(0, 0).U8(S::kTunerA), 0x15);
    EXPECT_EQ(CardStream(0, 0).U8(S::kAsiOutputB), 4);
}

}  // namespace
