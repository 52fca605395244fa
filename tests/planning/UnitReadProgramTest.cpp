// Reading and programming a unit from the planning window against the
// simulated head end: the command sequences of the card groups, the checks
// before programming, the questions, the faults, and a unit programmed and
// read back.
#include "planning/UnitReadProgram.h"

#include <algorithm>
#include <cstring>

#include "model/TvNorm.h"
#include "planning/CardEditorSupport.h"
#include "planning/MtpPassword.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "sim/UnitReadProgramCards.h"

namespace {

using sim::Bytes;

class UnitTransferTest : public planningtest::HeadEndTest {
protected:
    UnitTransferTest() {
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        unit.version = {0x20, 0x20};
    }

    // Plans a card of the type in the slot, on its own output channel, and puts one into the head end.
    CardRecord& Both(int slot, int type, int variant = 0, int rasterRow = -1) {
        CardRecord& c = Plan(0, slot, type, variant);
        // Channels three rows apart unless the card needs another band, at the
        // vision carrier or the centre as the card's rows show them.
        const TvChannelRow& row = g_tvChannelTable[static_cast<size_t>(rasterRow >= 0 ? rasterRow : 20 + 3 * slot)];
        const bool digital = type >= 96 && type != 105 && type != 128 && (type < 198 || type > 206);
        const uint8_t* f = digital ? row.centre : row.vision;
        c.SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(f[0], f[1]));
        UpdateOutputChannelName(0, slot, 0, digital ? 1 : 0);
        if (type == 128) c.SetAnsi(CardRecord::kOutputChannel, "FM");
        sim::SimCard& card = cards.Insert(unit, slot, type);
        card.payload[13] = static_cast<uint8_t>(variant);
        return c;
    }
    // The card functions a card received, one entry per run of equal sub-commands.
    static std::vector<int> Functions(const sim::SimCard& card) {
        std::vector<int> subs = SubCommands(card);
        subs.erase(std::unique(subs.begin(), subs.end()), subs.end());
        return subs;
    }
    int WritesTo(int slot) const {
        int n = 0;
        for (const Bytes& f : headEnd.requests) n += f[4] == 0x03 && f.size() > 6 && f[6] == slot + 1;
        return n;
    }
    void ProgramUnit() {
        dlg.OnProgramUnit();
        Deliver();
    }
    void ReadUnit() {
        dlg.OnReadUnit();
        Deliver();
    }
    void AskNotAnswering(int slot, int answer) {
        desktop.ExpectMessageBox(QStringLiteral("Die Einsteckkarte ist nicht ansprechbar!\n\nFunktion weiter ausführen?"),
                                 QString::number(slot + 1) + QStringLiteral(". Einsteckkarte"),
                                 ui::MB_YESNO | ui::MB_ICONQUESTION, answer);
    }

    sim::UnitCards cards = sim::InstallUnitCards(headEnd);
};

// --- A unit programmed and read back ----------------------------------------------------------

TEST_F(UnitTransferTest, APlannedUnitIsProgrammedAndReadBackAsPlanned) {
    struct Planned {
        int slot, type, variant, rasterRow;
    };
    const Planned planned[] = {{0, 66, 0, -1}, {1, 98, 0, -1}, {2, 105, 0, -1},
                               {3, 128, 0, -1}, {4, 91, 0, -1}, {5, 75, '8', 60},
                               {6, 150, 0, -1}, {7, 200, 0, -1}};
    for (const Planned& p : planned) {
        CardRecord& c = Both(p.slot, p.type, p.variant, p.rasterRow);
        c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1234));
        c.SetU8(CardRecord::kInputIndex, 0xA5);
        for (size_t i = 0; i < 10; ++i) c.SetU8(CardRecord::kLevels + i, static_cast<uint8_t>(20 + i));
    }
    Card(0, 2).SetU8(CardRecord::kPalOptions, 0x43);
    for (size_t i = 0; i < 8; ++i) Card(0, 1).SetU16(CardRecord::kDecoderPids + 2 * i, static_cast<uint16_t>(0x100 + i));
    Card(0, 3).SetU16(CardRecord::kFmServiceIds + 2, 0x2222);
    Card(0, 4).Fill(CardRecord::kCardBlock3, 15, 0x33);
    Card(0, 4).SetU8(CardRecord::kExtParamsRead, 1);
    Open();
    ProgramUnit();
    ASSERT_EQ(desktop.PendingExpectations(), 0u);
    for (const Planned& p : planned) EXPECT_EQ(WritesTo(p.slot), 1) << p.type;
    EXPECT_FALSE(cards.stream->State(unit.cards[6]).tables.empty());
    EXPECT_FALSE(cards.xml->State(1, 7).documents.empty());

    // What travels comes back: the rows show the same cards afterwards.
    std::vector<CardRecord> before(g_units[0].cards, g_units[0].cards + 8);
    for (const Planned& p : planned) {
        CardRecord& c = Card(0, p.slot);
        c.Fill(CardRecord::kCardType + 1, 1598 - CardRecord::kCardType - 1, 0);
    }
    ReadUnit();
    ASSERT_EQ(desktop.PendingExpectations(), 0u);
    auto same = [&](int slot, size_t offset, size_t width) {
        return std::memcmp(Card(0, slot).At(offset), before[static_cast<size_t>(slot)].At(offset), width) == 0;
    };
    for (const Planned& p : planned) {
        EXPECT_EQ(Card(0, p.slot).U8(CardRecord::kCardType), p.type);
        EXPECT_EQ(Card(0, p.slot).U8(CardRecord::kVariant), p.variant) << p.type;
        for (size_t field : {CardRecord::kInputFrequency, CardRecord::kOutputFrequency, CardRecord::kInputIndex})
            EXPECT_TRUE(same(p.slot, field, field == CardRecord::kInputIndex ? 1 : 2)) << p.type << " at " << field;
        EXPECT_EQ(Card(0, p.slot).Ansi(CardRecord::kOutputChannel), before[size_t(p.slot)].Ansi(CardRecord::kOutputChannel))
            << p.type;
    }
    EXPECT_TRUE(same(1, CardRecord::kLevels, 10));
    EXPECT_TRUE(same(1, CardRecord::kDecoderPids, 8));
    EXPECT_TRUE(same(4, CardRecord::kLevels, 10));
    EXPECT_TRUE(same(4, CardRecord::kCardBlock3, 15));
    EXPECT_EQ(Card(0, 2).U8(CardRecord::kPalOptions), 0x43);
    EXPECT_EQ(Card(0, 3).U16(CardRecord::kFmServiceIds + 2), 0x2222);
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(dlg.TypeCombo(r).GetLBText(dlg.TypeCombo(r).GetCurSel()),
                  QString::fromUtf16(g_cardTypeTable[size_t(FindCardTypeRow(planned[r].type, planned[r].variant))].name));
    EXPECT_EQ(dlg.IsBusy(), 0);
    EXPECT_EQ(dlg.ProgressCtrl().GetPos(), 0);
}

}  // namespace

namespace {

// --- Command sequences ----------------------------------------------------------------------

struct SequenceCase {
    int type;
    std::vector<int> functions;   // card-function sub-commands, runs of one counted once
    int paramsStored = 0;
};

TEST_F(UnitTransferTest, EachCardGroupIsProgrammedInItsOrder) {
    const SequenceCase cases[] = {
        {66, {}},
        {80, {0xA1}},                                       // A/V parameters
        {91, {0xA4, 0xAA, 0xAB, 0x21, 0xA1, 0xA5}},         // levels, sound block, PAL options of A and B
        {105, {0x21, 0x22}},                                // PAL options, first parameter read
        {98, {0xA4, 0x11, 0x35, 0xA5}},                     // decoder PIDs, NIT settings
        {98, {0x11, 0x35, 0xA5}, 1},                        // levels known already
        {117, {0x13}},                                      // parameter words of A and B
        {118, {0x43, 0x79, 0x6B, 0x69, 0x73, 0x75, 0x77, 0x11, 0x6B, 0x6D, 0x22, 0x35, 0x49, 0x79}},   // filter lists
        {128, {0xA4, 0x27, 0x01, 0x03, 0x23, 0xA3, 0xA5}},  // FM programmes and RDS
        {150, {}},                                          // everything in the tables
    };
    for (const SequenceCase& c : cases) {
        CardRecord& card = Both(0, c.type);
        card.SetU8(CardRecord::kParamsStored, static_cast<uint8_t>(c.paramsStored));
        // The lock information of the Barker channel is checked before it is sent.
        card.SetU16(CardRecord::kTsIdB, 1);
        card.SetU16(CardRecord::kOnIdB, 1);
        if (!dlg.IsCreated()) Open();
        ProgramUnit();
        EXPECT_EQ(Functions(unit.cards[0]), c.functions) << c.type;
        EXPECT_EQ(WritesTo(0), 1) << c.type;
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        headEnd.requests.clear();
    }
    EXPECT_FALSE(cards.stream->State(unit.cards[0]).tables.empty());
}

TEST_F(UnitTransferTest, EachCardGroupIsReadInItsOrder) {
    const SequenceCase cases[] = {
        {66, {}},
        {80, {0xA0}},
        {91, {0xAA, 0xA4}},
        {105, {0x20, 0x05, 0x06, 0x12, 0x22}},
        {98, {0xA4, 0x10, 0x36, 0x40, 0x42}},
        {117, {0x12, 0x36, 0x40, 0x42}},
        {128, {0xA4, 0x04, 0x26, 0x00, 0x22, 0xA2}},
    };
    Open();
    for (const SequenceCase& c : cases) {
        Both(0, c.type);
        ReadUnit();
        EXPECT_EQ(Functions(unit.cards[0]), c.functions) << c.type;
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), c.type);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

TEST_F(UnitTransferTest, StreamIdsAreTakenFromTheCard) {
    Both(0, 112);
    cards.Answer(unit.cards[0], 0x42, {0x12, 0x34, 0x56, 0x78, 1, 0x9A, 0xBC, 0xDE, 0xF0, 1});
    Both(1, 118);
    cards.Answer(unit.cards[1], 0x42, {0x12, 0x34, 0x56, 0x78, 1, 0x9A, 0xBC, 0xDE, 0xF0, 1});
    Open();
    ReadUnit();
    EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsId), 0x1234);
    EXPECT_EQ(Card(0, 0).U16(CardRecord::kOnId), 0x5678);
    EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsIdB), 0x9ABC);
    EXPECT_EQ(Card(0, 0).U16(CardRecord::kOnIdB), 0xDEF0);
    // The filter cards keep channel B's ids as the read left them.
    EXPECT_EQ(Card(0, 1).U16(CardRecord::kTsId), 0x1234);
    EXPECT_EQ(Card(0, 1).U16(CardRecord::kTsIdB), 0);
}

}  // namespace
