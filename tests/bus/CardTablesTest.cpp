// The record sequences of the card families: what is read, what is built
// and sent, and that a card's tables come back from the simulated card and
// from the project file as they went.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "BusTestSupport.h"
#include "bus/CardTables.h"
#include "bus/ConfigTable.h"
#include "bus/XmlCardSequence.h"
#include "harness/ProjectRoundTrip.h"
#include "model/ProjectFile.h"
#include "model/ServiceFilterList.h"
#include "model/StreamBlocks.h"
#include "sim/StreamCard.h"

namespace {

using Bytes = std::vector<uint8_t>;
using S = CardStreamRecord;

// (tag, first value byte or -1) of every record in a table.
std::vector<std::pair<int, int>> RecordsOf(const uint8_t* table) {
    // Walks a table as built by the program: one kind byte, a 24-bit length with the high byte
    // first, then the records. Length bytes 0, 1, 2 mean 258 bytes of records, so the end is 262.
    std::vector<std::pair<int, int>> out;
    const int end = 4 + ((table[1] << 16) | (table[2] << 8) | table[3]);
    int pos = 4;
    while (pos + 2 <= end) {
        const int tag = table[pos++];
        int length = table[pos++];
        // With the top bit set, the low seven bits say how many length bytes follow. 0x82, 0x01,
        // 0x2C gives n = 2 and a length of 300, while a value below 0x80 is the length itself.
        if (length & 0x80) {
            const int n = length & 0x7F;
            length = 0;
            for (int k = 0; k < n; ++k) length = (length << 8) | table[pos++];
        }
        // The first value byte is usually the output or input number, which is enough to tell
        // records of the same tag apart. -1 marks a record without a value.
        out.emplace_back(tag, length > 0 ? table[pos] : -1);
        pos += length;
    }
    return out;
}

// Compares three views of a card's tables: the requests and tables the simulated card kept, the
// table the program builds, and the program's own records. Most tests fill the records, run a
// read, write or save, and check the other views.
class CardTablesTest : public bustest::BusTest {
protected:
    // The stream records and the service filter count are global, so they are cleared before a
    // test as well as after it.
    CardTablesTest() { Clean(); }
    ~CardTablesTest() override {
        Clean();
        // Some tests install the project file codecs globally. Empty ones go back here, so a later
        // test does not save or load card tables by accident.
        ProjectFileCodec(CardSection::ConfigTable) = CardSectionCodec();
        ProjectFileCodec(CardSection::Xml) = CardSectionCodec();
    }
    static void Clean() {
        for (int s = 0; s < kSlotsPerUnit; ++s) CardStream(0, s).Clear();
        g_unitStatus[0].Clear();
        g_headEndServiceFilters = HeadEndServiceFilters();
    }

    sim::StreamCard::CardState& Kept(int slot = 0) { return card->State(unit.cards[size_t(slot)]); }
    // Yields the same pairs as RecordsOf, so expected reads and built tables can be written in one
    // notation.
    std::vector<std::pair<int, int>> Requests(int slot = 0) {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : Kept(slot).requests) out.emplace_back(r.tag, r.value.empty() ? -1 : r.value[0]);
        return out;
    }
    // Passing 0 for the programming argument, together with a table pointer, builds the table
    // without sending it. The result lies in the shared g_cardXmlBuffer, which the next build
    // overwrites, hence the copy. Building may also normalise fields of the card's records.
    Bytes BuiltTable(int slot = 0) {
        uint8_t* table = nullptr;
        EXPECT_EQ(WriteCardTables(nullptr, nullptr, 0, 0, slot, 0, &table), 0);
        EXPECT_EQ(table, g_cardXmlBuffer);
        const int n = 4 + ((g_cardXmlBuffer[1] << 16) | (g_cardXmlBuffer[2] << 8) | g_cardXmlBuffer[3]);
        return Bytes(g_cardXmlBuffer, g_cardXmlBuffer + n);
    }

    // A router card with something in most records that travel.
    void FillRouter(int slot) {
        // The values differ by input and output wherever possible, so a record that comes back in
        // the wrong place changes the rebuilt table.
        CardRecord& c = Card(0, slot);
        S& s = CardStream(0, slot);
        s.SetU8(S::kTunerA, 0x15);
        s.SetU8(S::kTunerB, 0x04);
        s.SetU8(S::kStreamOptions2, 1);
        s.SetU8(S::kAsiOutputA, 3);
        c.SetU16(CardRecord::kTsId, 0x0101);
        c.SetU16(CardRecord::kOnIdB, 0x0202);
        c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(474));
        c.SetBcd(CardRecord::kInputSymbolRate, IntToBcdWord(6900));
        c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(3060));
        c.SetU8(CardRecord::kOutputModulation, 0x40);
        c.SetU8(CardRecord::kOutputLevel, 12);
        c.SetU8(CardRecord::kFlagsB, 0x10);
        for (int k = 0; k < 4; ++k) {
            // Adding k gives each of the four entries its own value: the input stream ids run from
            // 0x300 to 0x303, for example.
            s.SetU16(S::InputOptionWord(k), uint16_t(1 + k));
            s.SetU16(S::ChannelBlock(k) + S::kInputTsId, uint16_t(0x300 + k));
            s.SetU16(S::StreamId(4 + k) + S::kIdTsId, uint16_t(0x400 + k));
            s.SetU32(S::StreamId(4 + k) + S::kIdFlag, 1);
            RepetitionOf(s, k).SetWord(RepetitionRecord::kNit, uint16_t(1000 + k));
            SiConfigOf(s, k).Set(SiConfigRecord::kEitActualPfPid, uint16_t(0x12 + k));
        }
        s.SetU16(S::OutputFlags(2), 0x0003);
        s.SetU32(S::OutputSettings(3), 50000);
        // The indexes are output first, then input, both from 0: this is output 2, input 3.
        ServiceFilterBlock& f = ServiceFilterOf(s, 1, 2);
        f.SetU8(ServiceFilterBlock::kFlags, 0x03);
        f.SetCount(2);
        f.SetU16(ServiceFilterBlock::Entry(0), 28106);
        f.SetU16(ServiceFilterBlock::Entry(1), 28107);
        PidFilterOf(s, 1, 2).SetU8(PidFilterBlock::kCount, 1);
        PidFilterOf(s, 1, 2).SetPid(0, 0x1FF);
        // The remaining lists sit at other output and input pairs, up to the last corner (3, 3),
        // so swapping the two indexes or stopping one short would show.
        PidRemapOf(s, 0, 3).SetCount(1);
        PidRemapOf(s, 0, 3).SetPair(0, 0x100, 0x200);
        ServiceRemapOf(s, 2, 0).SetCount(1);
        ServiceRemapOf(s, 2, 0).SetPair(0, 1, 2);
        CaIdSelectOf(s, 3, 3).SetCount(1);
        CaIdSelectOf(s, 3, 3).SetId(0, 0x0B00);
        OpIdListOf(s, 3, 3).SetCount(1);
        OpIdListOf(s, 3, 3).SetPair(0, 0x0B00, 7);
    }

    std::shared_ptr<sim::StreamCard> card =
        sim::StreamCard::Install(headEnd, {110, 111, 149, 150, 151, 152, 153, 154, 155, 156, 192, 193, 194, 195, 196,
                                           198, 248, 249, 250, 251, 252});
};

TEST_F(CardTablesTest, CardsWithoutTablesSendNothing) {
    PlugCard(0, 100);
    // Type 100 has no tables. Both directions report success, even when programming is asked for.
    EXPECT_EQ(ReadCardTables(nullptr, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(WriteCardTables(nullptr, nullptr, 0, 0, 0, 1), 0);
    EXPECT_TRUE(headEnd.requests.empty());
}

TEST_F(CardTablesTest, ReadingATwoOutputQamAsksForOutputs1And2Only) {
    PlugCard(0, 153);
    EXPECT_EQ(ReadCardTables(nullptr, nullptr, 0, 0, 0), 0);
    // The whole list is compared, so the order of the requests counts as much as their content.
    // Records kept per output are asked for with 1 and 2, the others without a number.
    const std::vector<std::pair<int, int>> expected = {
        {0x04, -1}, {0x48, 1}, {0x48, 2}, {0x45, 1}, {0x45, 2}, {0x4C, 1}, {0x4C, 2},
        {0x83, 1},  {0x83, 2}, {0x86, 1}, {0x86, 2}, {0x20, -1}, {0x02, -1}};
    EXPECT_EQ(Requests(), expected);
}

TEST_F(CardTablesTest, ReadSequencesOfTheOtherFamilies) {
    struct Case {
        int type;
        uint8_t tunerA, tunerB, options;
        std::vector<std::pair<int, int>> expected;
    };
    // Type 194 asks for 0x48 on all four inputs whatever the tuner codes, while types 250 and 196
    // choose the tag of inputs 1 and 2 by code and use 0x4B for 3 and 4. Types 110 and 111 differ
    // in a single tag, 0x45 against 0x4D.
    const Case cases[] = {
        {110, 0, 0, 0, {{0x04, -1}, {0x45, 1}, {0x46, 1}, {0x4C, 1}, {0x50, 1}, {0x02, -1}}},
        {111, 0, 0, 0, {{0x04, -1}, {0x4D, 1}, {0x46, 1}, {0x4C, 1}, {0x50, 1}, {0x02, -1}}},
        {194, 0x15, 0x05, 0,
         {{0x04, -1}, {0x10, -1}, {0x48, 1}, {0x48, 2}, {0x48, 3}, {0x48, 4}, {0x47, 1}, {0x47, 2}, {0x47, 3},
          {0x47, 4}, {0x45, 1}, {0x45, 2}, {0x4C, 0}, {0x81, 0}, {0x82, 0}, {0x83, 0}, {0x84, 0}, {0x89, 1},
          {0x89, 2}, {0x85, 0}, {0x86, 0}, {0x20, -1}, {0x02, -1}}},
        {250, 0x15, 0x05, 0x80,
         {{0x04, -1}, {0x87, 1}, {0x87, 2}, {0x4A, 1}, {0x49, 2}, {0x4B, 3}, {0x4B, 4}, {0x47, 1}, {0x47, 2},
          {0x47, 3}, {0x47, 4}, {0x45, 1}, {0x45, 2}, {0x4C, 0}, {0x81, 0}, {0x82, 0}, {0x83, 0}, {0x84, 0},
          {0x85, 0}, {0x86, 0}, {0x20, -1}, {0x02, -1}}},
        {196, 0x04, 0x00, 0,
         {{0x04, -1}, {0x4B, 1}, {0x48, 2}, {0x4B, 3}, {0x4B, 4}, {0x47, 1}, {0x47, 2}, {0x47, 3}, {0x47, 4},
          {0x46, 1}, {0x46, 2}, {0x46, 3}, {0x46, 4}, {0x4C, 0}, {0x81, 0}, {0x82, 0}, {0x83, 0}, {0x84, 0},
          {0x85, 0}, {0x86, 0}, {0x20, -1}, {0x02, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PlugCard(0, uint8_t(c.type));
        Kept().requests.clear();
        // Tuner codes and options must be in place before the read, because it chooses its
        // requests from them.
        CardStream(0, 0).SetU8(S::kTunerA, c.tunerA);
        CardStream(0, 0).SetU8(S::kTunerB, c.tunerB);
        CardStream(0, 0).SetU8(S::kStreamOptions, c.options);
        EXPECT_EQ(ReadCardTables(nullptr, nullptr, 0, 0, 0), 0);
        EXPECT_EQ(Requests(), c.expected);
    }
}

// The CAM service-filter cards exchange their service components (tag
// 0x87) on read and write by bit 7 of the stream options alone, whatever
// the other bits; the other cards never.
TEST_F(CardTablesTest, ServiceComponentsTravelByBit7OfTheStreamOptionsAlone) {
    struct Case {
        int type;
        uint8_t options;
        bool components;
    };
    // 0x7F sets every bit except bit 7 and 0x80 sets bit 7 alone, so a test on any other bit would
    // fail one of them. Type 194 stays without components even at 0xFF.
    const Case cases[] = {{250, 0x7F, false}, {250, 0x80, true}, {250, 0x81, true}, {250, 0xFF, true},
                          {196, 0x7F, false}, {196, 0xFF, true},  {252, 0x7F, false}, {252, 0x81, true},
                          {194, 0xFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " / " << int(c.options));
        PlugCard(0, uint8_t(c.type));
        Kept().requests.clear();
        CardStream(0, 0).SetU8(S::kStreamOptions, c.options);
        EXPECT_EQ(ReadCardTables(nullptr, nullptr, 0, 0, 0), 0);
        const auto read = Requests();
        // Two requests are expected, numbers 1 and 2, or none.
        EXPECT_EQ(std::count(read.begin(), read.end(), std::pair{0x87, 1}) +
                      std::count(read.begin(), read.end(), std::pair{0x87, 2}),
                  c.components ? 2 : 0);
        // Set again because the read in between works on the same stream record, and the build
        // must start from the option byte under test.
        CardStream(0, 0).SetU8(S::kStreamOptions, c.options);
        const auto written = RecordsOf(BuiltTable().data());
        EXPECT_EQ(std::count_if(written.begin(), written.end(), [](auto r) { return r.first == 0x87; }) > 0, c.components);
    }
}

// The record asked for input 1 and 2 follows the tuner code: the low nibble
// 5 (cable, or terrestrial by any bit of the high nibble), 4 (ASI), anything
// else satellite. Each bit of both nibbles alone, on both inputs.
TEST_F(CardTablesTest, InputRecordFollowsEveryBitOfTheTunerCode) {
    constexpr int kSat = 0x48, kCable = 0x49, kTerrestrial = 0x4A, kAsi = 0x4B;
    struct Case {
        int type;
        uint8_t tuner;
        int tag;
    };
    // The low nibble counts as a whole, not bit by bit: 0x0D and 0x07 contain the bits of 5 and
    // 0x0C the bit of 4, yet all three mean satellite. For type 154 the low nibble has no effect,
    // so 0x0F is cable and any high bit makes it terrestrial.
    const Case cases[] = {
        {250, 0x05, kCable},       {250, 0x15, kTerrestrial}, {250, 0x25, kTerrestrial}, {250, 0x45, kTerrestrial},
        {250, 0x85, kTerrestrial}, {250, 0x04, kAsi},         {250, 0xF4, kAsi},         {250, 0x0D, kSat},
        {250, 0x07, kSat},         {250, 0x01, kSat},         {250, 0x0C, kSat},         {250, 0x00, kSat},
        {154, 0x05, kCable},       {154, 0x00, kCable},       {154, 0x10, kTerrestrial}, {154, 0x80, kTerrestrial},
        {154, 0x0F, kCable},
    };
    for (const Case& c : cases) {
        for (const int input : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.type << " tuner " << int(c.tuner) << " input " << input);
            PlugCard(0, uint8_t(c.type));
            Kept().requests.clear();
            // The other input holds 0x04. On type 250, a read that mixed up the two inputs would
            // then give the ASI tag where a different one is due.
            CardStream(0, 0).SetU8(S::kTunerA, input == 1 ? c.tuner : 0x04);
            CardStream(0, 0).SetU8(S::kTunerB, input == 2 ? c.tuner : 0x04);
            EXPECT_EQ(ReadCardTables(nullptr, nullptr, 0, 0, 0), 0);
            // Stays 0 if no input record was asked for, which matches no expected tag. The range
            // check below skips other records that carry the same number, such as 0x45 or 0x47.
            int tag = 0;
            for (const auto& [t, k] : Requests())
                if (k == input && t >= kSat && t <= kAsi) tag = t;
            EXPECT_EQ(tag, c.tag);
        }
    }
}

TEST_F(CardTablesTest, BuildingForTheFileSendsNothingAndKeepsTheTable) {
    PlugCard(0, 194);
    // Going through the file path must leave the bus untouched, so the request list is checked
    // right after the build.
    const Bytes t = BuiltTable();
    EXPECT_TRUE(headEnd.requests.empty());
    const auto records = RecordsOf(t.data());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().first, 0x04);
    EXPECT_EQ(records.back(), (std::pair<int, int>{0x09, 1}));   // bus address 1, slot 1
    const auto has = [&](int tag, int first) {
        return std::find(records.begin(), records.end(), std::pair<int, int>{tag, first}) != records.end();
    };
    EXPECT_TRUE(has(0x89, 1));
    EXPECT_TRUE(has(0x89, 2));
    EXPECT_TRUE(has(0x08, -1));
    // Sixteen 0x81 records are built, although a read asks for them with the single number 0.
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](auto r) { return r.first == 0x81; }), 16);
    EXPECT_FALSE(has(0x4E, 3));   // output texts only for the four-output routers
    EXPECT_EQ(t[0], kTableConfig);
}

TEST_F(CardTablesTest, ProgrammingAFourOutputQamSendsOneTablePerRecordAfterItsLevels) {
    PlugCard(0, 150);
    // The card owns levels the program has not stored yet.
    for (int k = 1; k <= 4; ++k)
        Kept().Put(0x45, {uint8_t(k), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(20 + k)});
    // The stored flag is still 0, so the write first fetches record 0x45 for the four outputs.
    // Skipping that would send the card levels of 0 in place of its own 21 to 24.
    EXPECT_EQ(WriteCardTables(nullptr, nullptr, 0, 0, 0, 1), 0);
    EXPECT_EQ(Requests(), (std::vector<std::pair<int, int>>{{0x45, 1}, {0x45, 2}, {0x45, 3}, {0x45, 4}}));
    // The expected order of the 23 tables. The tag 0x20 is the nineteenth, a position that
    // FailuresEndTheSequence relies on.
    const std::vector<int> firstTags = {0x04, 0x10, 0x48, 0x48, 0x48, 0x48, 0x45, 0x45, 0x45, 0x45, 0x4C, 0x4C,
                                        0x4C, 0x4C, 0x83, 0x83, 0x83, 0x83, 0x20, 0x86, 0x86, 0x86, 0x86};
    // A fatal check, because the loop indexes the kept tables by the length of the expected list.
    ASSERT_EQ(Kept().tables.size(), firstTags.size());
    for (size_t k = 0; k < firstTags.size(); ++k) {
        const auto records = RecordsOf(Kept().tables[k].data());
        EXPECT_EQ(records.front().first, firstTags[k]) << k;
        // A block tag builds one record per input.
        EXPECT_EQ(records.size(), firstTags[k] == 0x83 || firstTags[k] == 0x86 ? 4u : 1u) << k;
    }
    // The levels of outputs 1 and 2 land in the card record, that of output 4 in the stream
    // record, at byte 5 of its tuning entry.
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kOutputLevel), 21);
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kOutputLevelBQam), 22);
    EXPECT_EQ(CardStream(0, 0).U8(S::OutputTuning(3) + 5), 24);
    const auto* kept = Kept().Find(0x45, 2);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->value[14], 22);   // and they went back unchanged
    EXPECT_EQ(Kept().crcErrors, 0);
}

TEST_F(CardTablesTest, WholeTableFamiliesSendOnceAtTheEnd) {
    PlugCard(0, 248);
    // With the levels marked as stored, the write does not ask the card for them first.
    Card(0, 0).SetU8(CardRecord::kParamsStored, 1);
    EXPECT_EQ(WriteCardTables(nullptr, nullptr, 0, 0, 0, 1), 0);
    // Unlike type 150, which gets one table per record, this type gets a single table from 0x04 to
    // the closing 0x09.
    ASSERT_EQ(Kept().tables.size(), 1u);
    const auto records = RecordsOf(Kept().tables[0].data());
    EXPECT_EQ(records.front().first, 0x04);
    EXPECT_EQ(records.back().first, 0x09);
    EXPECT_GT(Kept().tables[0].size(), 128u);   // several blocks
    EXPECT_EQ(Kept().crcErrors, 0);
}

TEST_F(CardTablesTest, OnlyTheListedTypesAreResetBeforeAWrite) {
    for (int type : {248, 193, 194, 249}) {
        SCOPED_TRACE(type);
        PlugCard(0, uint8_t(type));
        CardStream(0, 0).SetU8(S::kStreamOptions2, 1);
        // Called for its side effect: the reset happens while the table is built. Type 249 loses
        // the option byte, while the other three keep it.
        BuiltTable();
        EXPECT_EQ(CardStream(0, 0).U8(S::kStreamOptions2), type == 249 ? 0 : 1);
    }
}

TEST_F(CardTablesTest, Type248WithGlobalProcessingClearsTheAsiOutputsSiFlags) {
    PlugCard(0, 248);
    S& s = CardStream(0, 0);
    // All four outputs start with the same flags, so a cleared one stands out against the rest.
    for (int o = 0; o < 4; ++o) SiConfigOf(s, o).Set(SiConfigRecord::kFlags, 0x11);
    s.SetU8(S::kStreamOptions, 1);
    BuiltTable();
    EXPECT_EQ(SiConfigOf(s, 3).Get(SiConfigRecord::kFlags), 0);
    EXPECT_EQ(SiConfigOf(s, 2).Get(SiConfigRecord::kFlags), 0x11);
    // The first option is still set and the record keeps what the first build changed. Adding the
    // second option extends the clearing from output 4 to output 3.
    s.SetU8(S::kStreamOptions2, 1);
    BuiltTable();
    EXPECT_EQ(SiConfigOf(s, 2).Get(SiConfigRecord::kFlags), 0);
}

TEST_F(CardTablesTest, ARoutersTablesComeBackFromTheCardAsTheyWent) {
    PlugCard(0, 248);
    FillRouter(0);
    Card(0, 0).SetU8(CardRecord::kParamsStored, 1);
    // Taken before programming, so it is the reference for what the card should give back.
    const Bytes before = BuiltTable();
    EXPECT_EQ(WriteCardTables(nullptr, nullptr, 0, 0, 0, 1), 0);

    const CardRecord cardBefore = Card(0, 0);
    // Empties both records so that whatever the rebuilt table contains must have come from the
    // card. The type goes back in because the read sequence is chosen by it.
    Card(0, 0).Clear();
    Card(0, 0).SetU8(CardRecord::kCardType, 248);
    CardStream(0, 0).Clear();
    EXPECT_EQ(ReadCardTables(nullptr, nullptr, 0, 0, 0), 0);
    // A completed read leaves bit 0x02 of the stream flags set.
    EXPECT_EQ(CardStream(0, 0).U8(S::kStreamFlags) & 0x02, 0x02);
    // Comparing whole tables covers every record that travels. The single values below tie the
    // result to what FillRouter set, which two equally wrong tables would not reveal.
    EXPECT_EQ(BuiltTable(), before);
    EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsId), cardBefore.U16(CardRecord::kTsId));
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kFlagsB), 0x10);
    EXPECT_EQ(ServiceFilterOf(0, 0, 1, 2).ServiceId(1), 28107);
    EXPECT_EQ(CardStream(0, 0).U32(S::OutputSettings(3)), 50000u);
}

TEST_F(CardTablesTest, FailuresEndTheSequence) {
    // A card that stops answering mid-way.
    PlugCard(0, 249);
    Card(0, 0).SetU8(CardRecord::kParamsStored, 1);
    // The limit is a total of blocks received by the card. Once it is passed, the card stays
    // silent, so the write further down fails as well without a new limit.
    card->silentAfterBlocks = 3;
    desktop.ExpectMessageBox(QStringLiteral("antwortet nicht"), QStringLiteral("Schnittstellenfehler!"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    // Answering No to the retry question ends the read with 255. The box is expected again for the
    // write, which asks anew.
    EXPECT_EQ(ReadCardTables(nullptr, nullptr, 0, 0, 0), 255);
    desktop.ExpectMessageBox(QStringLiteral("antwortet nicht"), QStringLiteral("Schnittstellenfehler!"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(WriteCardTables(nullptr, nullptr, 0, 0, 0, 1), 255);
    card->silentAfterBlocks = -1;

    // The NIT record of a one-record-per-table card: its own result.
    PlugCard(1, 150);
    // Marking the levels as stored keeps their requests out of the sequence, so the blocks counted
    // next belong to tables.
    Card(0, 1).SetU8(CardRecord::kParamsStored, 1);
    // Eighteen tables of one block each pass, and the nineteenth, which holds the 0x20 record,
    // meets silence. The result is then 1 instead of 255, with 18 tables kept.
    card->silentAfterBlocks = Kept(1).blocksReceived + 18;
    desktop.ExpectMessageBox(QStringLiteral("antwortet nicht"), QStringLiteral("Schnittstellenfehler!"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(WriteCardTables(nullptr, nullptr, 0, 0, 1, 1), 1);
    EXPECT_EQ(Kept(1).tables.size(), 18u);
}

TEST_F(CardTablesTest, TooManyServiceFiltersStopProgrammingButNotTheFile) {
    PlugCard(0, 249);
    Card(0, 0).SetU8(CardRecord::kParamsStored, 1);
    // The filters belong to a neighbouring slot, not to the card being programmed: the limit
    // applies across cards. Setting the type in the record is enough for them to count.
    Card(0, 1).SetU8(CardRecord::kCardType, 248);
    for (int o = 0; o < 2; ++o)
        for (int i = 0; i < 4; ++i) {
            ServiceFilterBlock& f = ServiceFilterOf(0, 1, o, i);
            f.SetU8(ServiceFilterBlock::kFlags, 1);
            f.SetCount(65);   // 8 x 65 = 520 whole services
        }
    desktop.ExpectMessageBox(QStringLiteral("Max. 512 Service-Filter"), QStringLiteral("Warnung!"),
                             ui::MB_OK | ui::MB_ICONWARNING, ui::IDOK);
    // The check comes before the first table, so the card has received nothing when the write
    // gives up.
    EXPECT_EQ(WriteCardTables(nullptr, nullptr, 0, 0, 0, 1), 255);
    EXPECT_TRUE(Kept().tables.empty());
    // Building for the file raises no second warning and still runs to the closing 0x09 record,
    // while the count stops at 512 instead of 520.
    const auto records = RecordsOf(BuiltTable().data());
    EXPECT_EQ(records.back().first, 0x09);
    EXPECT_EQ(g_headEndServiceFilters.count, 512);
}

TEST_F(CardTablesTest, TheProjectFileCarriesTheTables) {
    // The fixture starts without codecs, and without this one the file would not carry the card's
    // table.
    InstallConfigTableProjectCodec();
    PlugCard(2, 248);
    FillRouter(2);
    const Bytes before = BuiltTable(2);
    // Save and reopen must succeed first, since the checks below would otherwise compare records
    // that never left memory.
    ASSERT_NO_FATAL_FAILURE(test::SaveAndReopenProject(programDir.FilePath(QStringLiteral("Tabellen.m16"))));
    EXPECT_EQ(Card(0, 2).U8(CardRecord::kCardType), 248);
    EXPECT_EQ(ServiceFilterOf(0, 2, 1, 2).ServiceId(0), 28106);
    EXPECT_EQ(CaIdSelectOf(0, 2, 3, 3).Id(0), 0x0B00);
    EXPECT_EQ(BuiltTable(2), before);
}

// Outputs 3 and 4 and inputs C and D of the four-output service filters and
// transmodulators live only in the stream record, beyond its "-R" section:
// the file carries them in the card's table (the transmodulators' inputs in
// their XML text as well), with the codecs the program installs at start.
// Every word comes back as it went, at the edges of what the fields take.
TEST_F(CardTablesTest, OutputsThreeAndFourAndInputsCAndDComeBackFromTheProjectFile) {
    InstallConfigTableProjectCodec();
    InstallXmlProjectCodec();
    struct Word {
        size_t offset;
        int value;
        bool bcd;
    };
    std::vector<Word> inputs;
    // Index 2 takes one edge of each field and index 3 the other, so a swap of inputs C and D is
    // noticed as well.
    for (int k : {2, 3}) {
        const size_t tuning = S::ExtraInputTuning(k);
        inputs.push_back({tuning, k == 2 ? 9999 : 950, true});
        // The word stores hundredths, so 100 stands for 1,00 and 6553 for 65,53.
        inputs.push_back({tuning + 2, k == 2 ? 100 : 6553, true});   // 1,00 and 65,53 MS/s
        // 1 rather than 0: a word the file dropped would read back as 0.
        inputs.push_back({S::ChannelBlock(k) + S::kInputTsId, k == 2 ? 0xFFFF : 1, false});
        inputs.push_back({S::ChannelBlock(k) + S::kInputOnId, k == 2 ? 1 : 9999, false});
    }
    std::vector<Word> routerOutputs, transcoderOutputs;
    for (int k : {2, 3}) {
        routerOutputs.push_back({S::OutputTuning(k), k == 2 ? 9999 : 240, true});
        routerOutputs.push_back({S::OutputTuning(k) + 2, k == 2 ? 1000 : 7500, true});
        // The transcoder types 200 and 201 keep their outputs in an array of fixed-size entries,
        // so the offset is start plus entry size times k plus the field. The other types use
        // OutputTuning.
        transcoderOutputs.push_back({S::kTcOutputs + TcOutputEntry::kSize * size_t(k) + TcOutputEntry::kPictureCarrier,
                                     k == 2 ? 9999 : 240, true});
    }
    const struct {
        int type;
        const std::vector<Word>& outputs;
    } cases[] = {{150, routerOutputs}, {151, routerOutputs},     {192, routerOutputs},
                 {195, routerOutputs}, {200, transcoderOutputs}, {201, transcoderOutputs}};

    // Holds the raw 16-bit word read back after setting it. The later comparison thus does not
    // depend on converting between BCD and binary.
    std::map<std::pair<int, size_t>, uint16_t> stored;   // (slot, offset) -> the word as stored
    for (int slot = 0; slot < int(std::size(cases)); ++slot) {
        PlugCard(slot, uint8_t(cases[slot].type));
        S& s = CardStream(0, slot);
        for (const std::vector<Word>* words : std::initializer_list<const std::vector<Word>*>{&inputs, &cases[slot].outputs})
            for (const Word& w : *words) {
                if (w.bcd) s.SetBcd(w.offset, IntToBcdWord(w.value));
                else s.SetU16(w.offset, uint16_t(w.value));
                stored[{slot, w.offset}] = s.U16(w.offset);
            }
    }
    ASSERT_NO_FATAL_FAILURE(test::SaveAndReopenProject(programDir.FilePath(QStringLiteral("Ausgaenge.m16"))));

    // Looks at each stored word separately, so a failure names the card type and offset that got
    // lost.
    for (const auto& [where, word] : stored) {
        const auto [slot, offset] = where;
        EXPECT_EQ(CardStream(0, slot).U16(offset), word)
            << "type " << cases[slot].type << ", stream record offset 0x" << std::hex << offset;
    }
}

// A router's outputs close with OK only with a drop filter each; the project
// file keeps them where they were set, on any input, with the codecs the
// program installs at start.
TEST_F(CardTablesTest, RouterDropFiltersComeBackFromTheProjectFile) {
    InstallConfigTableProjectCodec();
    InstallXmlProjectCodec();
    const struct {
        int type;
        int inputOfOutput1, inputOfOutput2;   // 0-3: the filter with the drop flag
    } cases[] = {{193, 0, 0}, {194, 3, 2}, {248, 1, 3}};
    // Each case sits in its own slot, so one save and reopen serves the three types.
    for (int slot = 0; slot < int(std::size(cases)); ++slot) {
        PlugCard(slot, uint8_t(cases[slot].type));
        for (int o = 0; o < 2; ++o) {
            ServiceFilterBlock& f =
                ServiceFilterOf(0, slot, o, o == 0 ? cases[slot].inputOfOutput1 : cases[slot].inputOfOutput2);
            // Only the flag is set and no service is entered, so a filter with an empty list has
            // to survive the file too.
            f.SetU8(ServiceFilterBlock::kFlags, ServiceFilterBlock::kDropFilter);
        }
    }
    ASSERT_NO_FATAL_FAILURE(test::SaveAndReopenProject(programDir.FilePath(QStringLiteral("Drop.m16"))));
    for (int slot = 0; slot < int(std::size(cases)); ++slot)
        for (int o = 0; o < 2; ++o)
            for (int i = 0; i < 4; ++i) {
                // Checks all eight pairs of output and input: the flag must be present where it
                // was set and absent elsewhere, which catches a filter that moved to another
                // input.
                const bool set = i == (o == 0 ? cases[slot].inputOfOutput1 : cases[slot].inputOfOutput2);
                EXPECT_EQ(ServiceFilterOf(0, slot, o, i).U8(ServiceFilterBlock::kFlags) & ServiceFilterBlock::kDropFilter,
                          set ? ServiceFilterBlock::kDropFilter : 0)
                    << "type " << cases[slot].type << ", output " << o + 1 << ", input " << i + 1;
            }
}

// Saving reads the stream records; it writes only the few fields a table
// build normalises. Otherwise the next reset or load would clear whole
// records of every card the save went through.
TEST_F(CardTablesTest, SavingNotesNoWholeStreamRecords) {
    InstallConfigTableProjectCodec();
    const int types[] = {149, 150, 151, 192, 195, 196, 248, 249};
    for (int slot = 0; slot < 8; ++slot) PlugCard(slot, types[slot]);
    // Clearing after the cards are plugged keeps the fixture's own writes to the stream records
    // out of the count below.
    ClearCardStreams();
    // The save is called without a file dialog step, so the path and the titled state are set by
    // hand.
    g_projectPath = programDir.FilePath(QStringLiteral("Lesen.m16"));
    g_projectUntitled = 0;
    ASSERT_EQ(WriteProjectFile(nullptr), 1);

    // Each set bit in the map stands for one written chunk, so adding up the bits of its words
    // gives the number of chunks the save touched.
    size_t noted = 0;
    for (size_t w = 0; w < storewrites::kWrittenChunkWords; ++w)
        noted += size_t(__builtin_popcountll(storewrites::g_writtenChunks[w]));
    // Eight cards' normalised fields fill far less than one record.
    EXPECT_LT(noted, sizeof(CardStreamRecord) / storewrites::kChunk / 4);
}

}  // namespace
