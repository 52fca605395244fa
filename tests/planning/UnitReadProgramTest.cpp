// Reading and programming a unit from the planning window against the
// simulated head end: the command sequences of the card groups, the checks
// before programming, the questions, the faults, and a unit programmed and
// read back.
#include "planning/UnitReadProgram.h"

#include <algorithm>
#include <map>
#include <set>
#include <cstring>

#include "planning/MtpPassword.h"
#include "planning/UnitReadProgramSupport.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "sim/DvbReceiverCard.h"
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
        // Channels three rows apart unless the card needs another band.
        CardRecord& c = PlanTuned(0, slot, type, variant, rasterRow >= 0 ? rasterRow : 20 + 3 * slot);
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
        // Filter lists, the barker flags and then the barker's lock information (0x4A).
        {118, {0x44, 0x79, 0x68, 0x6A, 0x74, 0x76, 0x4A, 0x10, 0x6A, 0x6C, 0x21, 0x36, 0x40, 0x42, 0x79}},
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

// After a read the one-output cards name their output from the frequency
// the card reported; of them only 228 and 229 name a second output, from the
// frequency the card reported for it. The others leave its text as the read
// left it, empty.
TEST_F(UnitTransferTest, TheReadNamesTheSecondOutputOnlyWhereTheCardHasOne) {
    struct Case {
        int type;
        bool secondNamed;
    };
    const Case cases[] = {{224, false}, {227, false}, {228, true}, {229, true}, {230, false}};
    constexpr int kRowB = 31;
    const TvChannelRow& rowB = g_tvChannelTable[kRowB];
    ASSERT_NE(std::string(rowB.label), "");
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Both(0, c.type);
        // Channel B's output word travels in answer bytes 30 and 31, as in the record.
        CardRecord reported;
        reported.SetBcd(CardRecord::kOutputFrequencyB, BcdWord::FromPairs(rowB.vision[0], rowB.vision[1]));
        unit.cards[0].payload[23] = reported.U8(CardRecord::kOutputFrequencyB);
        unit.cards[0].payload[24] = reported.U8(CardRecord::kOutputFrequencyB + 1);
        ReadUnit();
        ASSERT_EQ(Card(0, 0).U8(CardRecord::kCardType), c.type);
        ASSERT_EQ(Card(0, 0).Bcd(CardRecord::kOutputFrequencyB), reported.Bcd(CardRecord::kOutputFrequencyB));
        EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kOutputChannelB), c.secondNamed ? std::string(rowB.label) : std::string());
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// A twin receiver's read takes each channel's service name from that
// channel's own answer, into that channel's field.
TEST_F(UnitTransferTest, ATwinReadTakesEachChannelsServiceName) {
    const auto twins = sim::DvbReceiverCard::Install(headEnd, {213});
    Both(0, 213);
    for (int channel : {0, 1}) {
        sim::DvbReceiverCard::State& state = twins->StateOf(unit.cards[0], channel);
        sim::DvbReceiverCard::Programme programme;
        programme.name = channel == 0 ? "Erstes" : "Zweites";
        state.programmes = {programme};
        state.current = 1;
    }
    Open();
    ReadUnit();
    ASSERT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kServiceName), "Erstes");
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kServiceNameB), "Zweites");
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

namespace {

// --- Checks and questions before programming ----------------------------------------------------

TEST_F(UnitTransferTest, VersionGatesLeaveOldCardsOut) {
    struct Case {
        int type, variant;
        uint8_t flags, software;
        const char* question;   // null: programmed without a question
    };
    const char* k220 = "Die Abschaltung des Ausgangskanals wird\nerst ab der Kartenversion 2.20 unterstützt!";
    const char* k110 = "Die Abschaltung des Ausgangskanals und\ndie Inversschaltung des Spektrums werden\n erst ab der "
                       "Kartenversion 1.10 unterstützt!";
    const Case cases[] = {
        {75, '8', 0x10, 0xA1, k220}, {75, '8', 0x10, 0xA2, nullptr}, {75, '8', 0x00, 0x10, nullptr},
        {66, 0, 0x10, 0x90, k220},   {96, 0, 0x10, 0x90, k110},      {96, 0, 0x20, 0x90, k110},
        {96, 0, 0x20, 0x91, nullptr},
    };
    Open();
    for (const Case& c : cases) {
        CardRecord& planned = Both(0, c.type, c.variant, c.type == 75 ? 60 : -1);
        planned.SetU8(CardRecord::kFlags, c.flags);
        Both(1, 66);
        unit.cards[0].payload[12] = c.software;   // where these cards report their software
        if (c.question)
            desktop.ExpectMessageBox(QString::fromUtf8(c.question), QStringLiteral("1. Einsteckkarte nicht programmiert!"),
                                     ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
        ProgramUnit();
        EXPECT_EQ(WritesTo(0), c.question ? 0 : 1) << c.type << " " << int(c.software);
        EXPECT_EQ(WritesTo(1), 1) << c.type;
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        headEnd.requests.clear();
    }
}

TEST_F(UnitTransferTest, AnotherInstalledCardTypeIsNotProgrammed) {
    const QString question = QStringLiteral(
        "Der gewählte Kartentyp entspricht nicht dem installierten Kartentyp!\n\nFunktion mit den anderen Karten weiter "
        "ausführen?");
    Both(0, 67, '6', 55);
    unit.cards[0].payload[13] = '8';   // the same code, the other table row
    Both(1, 66);
    Open();
    desktop.ExpectMessageBox(question, QStringLiteral("1. Einsteckkarte"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    ProgramUnit();
    EXPECT_EQ(CountCommand(0x03), 0);

    desktop.ExpectMessageBox(question, ui::IDYES);
    ProgramUnit();
    EXPECT_EQ(WritesTo(0), 0);
    EXPECT_EQ(WritesTo(1), 1);
}

// Cards of other types than planned are left out, and the status read after
// programming the others reads neither their types nor their status into the
// planned records: those stay byte for byte, in their own layout, and the
// rows show the planned types; the lamps show what was found.
TEST_F(UnitTransferTest, CardsOfAnotherTypeKeepTheirPlannedRecords) {
    PlanTuned(0, 0, 128, 0, 20).SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(8750));   // FM at 87,50 MHz
    cards.Insert(unit, 0, 66);                                                                // a PAL card is in
    Both(1, 66);
    PlanTuned(0, 2, 110, 0, 26).SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1954));   // an A/V encoder
    cards.Insert(unit, 2, 112).payload[13] = 0x05;                                            // a QAM twin reporting 5
    Both(3, 98);
    Open();
    const CardRecord planned[] = {Card(0, 0), Card(0, 2)};
    const CardStreamRecord plannedStreams[] = {CardStream(0, 0), CardStream(0, 2)};
    auto programLeavingThemOut = [&] {
        for (int slot : {0, 2})
            desktop.ExpectMessageBox(QString::fromUtf8(planning::kStrTypeMismatch), planning::CardCaption(slot),
                                     ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
        ProgramUnit();
    };
    programLeavingThemOut();
    ASSERT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(WritesTo(0), 0);
    EXPECT_EQ(WritesTo(1), 1);
    EXPECT_EQ(WritesTo(2), 0);
    EXPECT_EQ(WritesTo(3), 1);
    for (int i : {0, 1}) {
        const int slot = 2 * i;
        EXPECT_EQ(std::memcmp(Card(0, slot).Bytes(), planned[i].Bytes(), sizeof(CardRecord)), 0) << slot;
        EXPECT_EQ(std::memcmp(CardStream(0, slot).Bytes(), plannedStreams[i].Bytes(), sizeof(CardStreamRecord)), 0) << slot;
    }
    EXPECT_EQ(dlg.TypeCombo(0).GetLBText(dlg.TypeCombo(0).GetCurSel()), QStringLiteral("DVB-8xFM 128"));
    EXPECT_EQ(dlg.TypeCombo(2).GetLBText(dlg.TypeCombo(2).GetCurSel()), QStringLiteral("AV-Encoder 110"));
    // The QAM twin found in the third slot was asked for nothing of its own; the one planned in the fourth was.
    auto identityReads = [&](int slot) {
        int n = 0;
        for (const Bytes& f : headEnd.requests) n += f[4] == CmdReadCardIdentity && f[6] == slot + 1;
        return n;
    };
    EXPECT_EQ(identityReads(2), 0);
    EXPECT_GE(identityReads(3), 1);
    EXPECT_EQ(g_unitStatus[0].U32(UnitStatusRecord::kStatusValid + 4 * 8), 1u);
    EXPECT_EQ(g_unitStatus[0].U8(UnitStatusRecord::kInputStatus + 8), 0x05);
    EXPECT_EQ(dlg.IsBusy(), 0);

    // Programming again asks again: the planned records never reach the other cards.
    programLeavingThemOut();
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(WritesTo(0), 0);
    EXPECT_EQ(WritesTo(2), 0);
    EXPECT_EQ(WritesTo(1), 2);
}

// The status read after programming meets each way an installed card can
// differ from the planned one: the planned row with another status byte
// (shown, and a status card is asked for its identity and status), the same
// code in another row or another code (left out, the planned record stays,
// the lamp shows what the card reported), no card (asked again; "Nein" ends
// the read there), and a card in a slot planned empty (never read).
TEST_F(UnitTransferTest, TheStatusReadAfterProgrammingTakesOnlyCardsOfThePlannedRow) {
    // What the cards report in their status byte once they run.
    const std::map<int, uint8_t> reported = {{0, 0x04}, {2, 0x02}, {5, 0x01}};
    unit.onRequest = [this, reported](const sim::Request& rq) {
        if (rq.command != CmdReadCard || rq.data.empty()) return;
        if (const auto it = reported.find(rq.data[0] - 1); it != reported.end())
            unit.cards[size_t(it->first)].payload[13] = it->second;
    };
    Open();
    for (const int answer : {ui::IDYES, ui::IDNO}) {
        SCOPED_TRACE(answer == ui::IDYES ? "read on after the empty slot" : "read ended at the empty slot");
        unit.cards = {};
        g_unitStatus[0].Clear();
        Both(0, 98);
        unit.cards[0].status = {0x02, 0, 0, 0};   // what its status read tells
        Both(1, 67, '6', 55);
        unit.cards[1].payload[13] = '8';   // the same code, the other table row
        PlanTuned(0, 2, 66, 0, 26);
        cards.Insert(unit, 2, 64);         // another code
        PlanTuned(0, 3, 66, 0, 29);        // no card in the slot
        cards.Insert(unit, 4, 66);         // a card where none is planned
        Both(5, 66, 0, 23);
        dlg.RefreshUnitView();
        const std::vector<CardRecord> planned(g_units[0].cards, g_units[0].cards + 8);
        for (const int slot : {1, 2})
            desktop.ExpectMessageBox(QString::fromUtf8(planning::kStrTypeMismatch), planning::CardCaption(slot),
                                     ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
        AskNotAnswering(3, ui::IDYES);
        AskNotAnswering(3, answer);   // the status read at the end asks again
        headEnd.requests.clear();
        ProgramUnit();
        ASSERT_EQ(desktop.PendingExpectations(), 0u);
        for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(WritesTo(slot), slot == 0 || slot == 5 ? 1 : 0) << slot;

        // What the status read asked each card, after the last card was written.
        const auto lastWrite = std::find_if(headEnd.requests.rbegin(), headEnd.requests.rend(),
                                            [](const Bytes& f) { return f[4] == CmdWriteCard; });
        ASSERT_NE(lastWrite, headEnd.requests.rend());
        auto askedAfterwards = [&](int slot, int command) {
            return std::count_if(headEnd.requests.rbegin(), lastWrite, [&](const Bytes& f) {
                return f[4] == command && f.size() > 6 && f[6] == slot + 1;
            });
        };
        auto lamp = [](int slot) -> std::pair<uint32_t, int> {
            return {g_unitStatus[0].U32(UnitStatusRecord::kStatusValid + 16 * size_t(slot)),
                    g_unitStatus[0].U8(UnitStatusRecord::kInputStatus + 4 * size_t(slot))};
        };
        auto kept = [&](int slot) {
            return std::memcmp(Card(0, slot).Bytes(), planned[size_t(slot)].Bytes(), sizeof(CardRecord)) == 0;
        };
        const bool readOn = answer == ui::IDYES;

        // The planned row: the lamp shows the status byte, and a status card's own status read over it.
        EXPECT_EQ(lamp(0), std::make_pair(1u, 0x02));
        EXPECT_EQ(askedAfterwards(0, CmdReadCardIdentity), 1);
        EXPECT_EQ(askedAfterwards(0, CmdReadCardStatus), 1);
        EXPECT_EQ(lamp(5), readOn ? std::make_pair(1u, 0x01) : std::make_pair(0u, 0));
        EXPECT_EQ(askedAfterwards(5, CmdReadCard), readOn ? 1 : 0);
        EXPECT_EQ(askedAfterwards(5, CmdReadCardIdentity), 0);
        // Another row, by its variant digit or by its code: the lamp only.
        for (const int slot : {1, 2}) {
            EXPECT_TRUE(kept(slot)) << slot;
            EXPECT_EQ(askedAfterwards(slot, CmdReadCardIdentity), 0) << slot;
            EXPECT_EQ(askedAfterwards(slot, CmdReadCardStatus), 0) << slot;
        }
        EXPECT_EQ(lamp(1), std::make_pair(1u, 0));   // its status byte holds the variant digit
        EXPECT_EQ(lamp(2), std::make_pair(1u, 0x02));
        // No card, and no card planned: nothing read, nothing shown.
        EXPECT_TRUE(kept(3));
        EXPECT_EQ(lamp(3), std::make_pair(0u, 0));
        EXPECT_TRUE(kept(4));
        EXPECT_EQ(askedAfterwards(4, CmdReadCard), 0);
        EXPECT_EQ(lamp(4), std::make_pair(0u, 0));
        EXPECT_EQ(Selected(dlg.TypeCombo(1)), QString::fromUtf16(g_cardTypeTable[size_t(FindCardTypeRow(67, '6'))].name));
        EXPECT_EQ(Selected(dlg.TypeCombo(2)), QString::fromUtf16(g_cardTypeTable[size_t(FindCardTypeRow(66, 0))].name));
        EXPECT_EQ(dlg.IsBusy(), 0);
        EXPECT_EQ(dlg.ProgressCtrl().GetPos(), 0);
    }
}

// When every planned card was left out, nothing is programmed, the cards are
// not restarted and read, and the user is told.
TEST_F(UnitTransferTest, NoCardLeftToProgramIsReported) {
    struct Case {
        const char* why;
        int installed;     // -1: the slot is empty
        uint8_t software;  // where the card reports its software
        const char* question;
        const char* caption;
    };
    const Case cases[] = {
        {"another type", 64, 0xA5, planning::kStrTypeMismatch, "1. Einsteckkarte"},
        {"no answer", -1, 0, kStrCardNotAnswering, "1. Einsteckkarte"},
        {"old version", 66, 0x90, planning::kStrSwitchOffVersion, "1. Einsteckkarte nicht programmiert!"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CardRecord& card = PlanTuned(0, 0, 66, 0, 20);
        card.SetU8(CardRecord::kFlags, planning::kChannelOff);
        unit.cards[0] = sim::SimCard();
        if (c.installed >= 0) cards.Insert(unit, 0, c.installed).payload[12] = c.software;
        dlg.RefreshUnitView();
        const CardRecord before = Card(0, 0);
        owner.messages.clear();
        headEnd.requests.clear();
        desktop.ExpectMessageBox(QString::fromUtf8(c.question), QString::fromUtf8(c.caption),
                                 ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
        desktop.ExpectMessageBox(QStringLiteral("Einsteckkarte nicht programmiert!"), QStringLiteral("Information!"),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        ProgramUnit();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(CountCommand(CmdWriteCard), 0);
        EXPECT_EQ(CountCommand(CmdCardFunction), 0);
        EXPECT_EQ(std::memcmp(Card(0, 0).Bytes(), before.Bytes(), sizeof(CardRecord)), 0);
        EXPECT_EQ(owner.Count(FmProjectModified), 0);
        EXPECT_EQ(dlg.IsBusy(), 0);
        EXPECT_EQ(dlg.ProgressCtrl().GetPos(), 0);
    }
}

TEST_F(UnitTransferTest, ACardThatDoesNotAnswerIsLeftOutWhenTheUserAgrees) {
    Both(0, 66);
    Both(1, 66);
    unit.cards[0] = sim::SimCard();   // the slot is empty
    Open();
    AskNotAnswering(0, ui::IDNO);
    ProgramUnit();
    EXPECT_EQ(CountCommand(0x03), 0);

    AskNotAnswering(0, ui::IDYES);
    AskNotAnswering(0, ui::IDYES);   // once more by the status read at the end
    ProgramUnit();
    EXPECT_EQ(WritesTo(1), 1);
    EXPECT_EQ(WritesTo(0), 0);
}

TEST_F(UnitTransferTest, EveryCardNeedsAnOutputChannelUnlessSwitchedOff) {
    Both(0, 66);
    Open();
    Card(0, 0).SetAnsi(CardRecord::kOutputChannel, "");
    desktop.ExpectMessageBox(QStringLiteral("Bitte ordnen Sie jeder Einsteckkarte einen Ausgangskanal zu!"),
                             QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
    ProgramUnit();
    EXPECT_TRUE(headEnd.requests.empty());
    EXPECT_EQ(dlg.IsBusy(), 0);

    Card(0, 0).SetU8(CardRecord::kFlags, 0x10);
    unit.cards[0].payload[12] = 0xA2;
    ProgramUnit();
    EXPECT_EQ(WritesTo(0), 1);
}

TEST_F(UnitTransferTest, TheCableNitQuestionCanStopProgramming) {
    Both(0, 98).SetAnsi(CardRecord::kName, "Programm");
    g_project.SetU8(ProjectBlock::kNitOptions, 0x01);
    Open();
    const QString caption = QStringLiteral("Fehleinstellungen bei den Netzwerkparametern möglich!");
    desktop.ExpectMessageBox(QStringLiteral("\t\tFunktion jetzt abbrechen?"), caption, ui::MB_YESNO | ui::MB_ICONQUESTION,
                             ui::IDYES);
    ProgramUnit();
    EXPECT_TRUE(headEnd.requests.empty());

    // Going on sends the cable NIT and its count with the NIT settings.
    desktop.ExpectMessageBox(QStringLiteral("Funktion jetzt abbrechen?"), ui::IDNO);
    ProgramUnit();
    EXPECT_EQ(WritesTo(0), 1);
    const std::vector<int> subs = SubCommands(unit.cards[0]);
    const int entries = static_cast<int>(std::count(subs.begin(), subs.end(), 0x37));
    EXPECT_GE(entries, 1);
    const Bytes& nitSettings = *std::find_if(unit.cards[0].functionCalls.rbegin(), unit.cards[0].functionCalls.rend(),
                                             [](const Bytes& call) { return call[1] == 0x35; });
    EXPECT_EQ(nitSettings[3], entries);

    // With bit 3 the cards do not generate the NIT: no question, no entries, count 0.
    g_project.SetU8(ProjectBlock::kNitOptions, 0x09);
    Both(0, 98).SetAnsi(CardRecord::kName, "Programm");
    ProgramUnit();
    const std::vector<int> without = SubCommands(unit.cards[0]);
    EXPECT_EQ(std::count(without.begin(), without.end(), 0x37), 0);
}

TEST_F(UnitTransferTest, ProtectedCardsNeedTheMtpPassword) {
    Both(0, 118);
    StoreMtpPassword(QStringLiteral("pw"));
    g_project.SetU8(ProjectBlock::kMtpPasswordSet, 1);
    Open();
    desktop.OnModal(IDD_PASSWORTEINGABE, [](ui::Dialog&) { return ui::IDCANCEL; });
    ProgramUnit();
    EXPECT_TRUE(headEnd.requests.empty());
}

// --- Faults and questions of the reads ------------------------------------------------------

// A card that does not answer its reads at all.
class SilentCard : public sim::CardFamily {
public:
    sim::Reply Command(sim::SimCard& card, const sim::Request& rq) override {
        if (rq.command == 0x00) return {0, {}, true};
        return CardFamily::Command(card, rq);
    }
};

TEST_F(UnitTransferTest, ATransportErrorKeepsThePlannedCard) {
    CardRecord& planned = Both(0, 66);
    planned.SetAnsi(CardRecord::kName, "Geplant");
    planned.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1110));
    Both(1, 66);
    headEnd.SetCardFamily({66}, std::make_shared<SilentCard>());
    const CardRecord before = planned;
    Open();
    desktop.AllowMessageBox(QStringLiteral("antwortet nicht"), ui::IDNO);
    ReadUnit();
    EXPECT_EQ(std::memcmp(Card(0, 0).Bytes(), before.Bytes(), sizeof(CardRecord)), 0);
    // The read ended there: the second card was not asked.
    int reads = 0;
    for (const Bytes& f : headEnd.requests) reads += f[4] == 0x00 && f[6] == 2;
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(dlg.IsBusy(), 0);
}

// A card that answers its record but refuses one later request (a bus
// command, or one card function when sub is set); it notes where the
// progress bar stood when its record was asked for.
class RefusingCard : public sim::CardFamily {
public:
    RefusingCard(uint8_t command, int sub) : command_(command), sub_(sub) {}
    sim::Reply Command(sim::SimCard& card, const sim::Request& rq) override {
        if (rq.command == CmdReadCard) barAtRead.push_back(bar->GetPos());
        if (rq.command == command_ && (sub_ < 0 || (rq.data.size() > 2 && rq.data[2] == sub_))) {
            if (sub_ >= 0) card.functionCalls.emplace_back(rq.data.begin() + 1, rq.data.end());
            return {ResCardNotAnswering, {}};
        }
        return CardFamily::Command(card, rq);
    }
    ui::ProgressBar* bar = nullptr;
    std::vector<int> barAtRead;

private:
    uint8_t command_;
    int sub_;
};

// A failed step of a card's read ends its slot where it stands: no later
// step is asked, the bar is not set to the slot's target, and the read goes
// on with the next slot.
TEST_F(UnitTransferTest, AFailedStepEndsTheSlot) {
    struct Case {
        const char* name;
        uint8_t command;
        int sub;                      // card function refused; -1: the command itself
        std::vector<int> functions;   // what the card was asked
        int identities;
    };
    const Case cases[] = {
        {"status", CmdReadCardStatus, -1, {}, 0},
        {"identity", CmdReadCardIdentity, -1, {}, 1},
        {"parameters 160", CmdCardFunction, 0xA0, {0xA0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd.requests.clear();
        Both(0, 80);
        Both(1, 80);
        Both(2, 66);
        const auto family = std::make_shared<RefusingCard>(c.command, c.sub);
        headEnd.SetCardFamily({80}, family);
        Open();
        family->bar = &dlg.ProgressCtrl();
        ReadUnit();
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 80);
        EXPECT_EQ(Functions(unit.cards[0]), c.functions);
        ASSERT_EQ(family->barAtRead.size(), 2u);
        // At most the step after the status read, never the slot's target.
        EXPECT_LT(family->barAtRead[1], planning::ProgressSteps::Target(0));
        if (c.command == CmdReadCardStatus) {
            EXPECT_EQ(family->barAtRead[1], family->barAtRead[0]);
        }
        int identities = 0, lastReads = 0;
        for (const Bytes& f : headEnd.requests) {
            identities += f[4] == CmdReadCardIdentity && f[6] == 1;
            lastReads += f[4] == CmdReadCard && f[6] == 3;
        }
        EXPECT_EQ(identities, c.identities);
        EXPECT_EQ(lastReads, 1);
        EXPECT_EQ(Card(0, 2).U8(CardRecord::kCardType), 66);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

TEST_F(UnitTransferTest, ReadingKeepsOnlyTheNamesTheCardDoesNotKnow) {
    Both(0, 74).SetAnsi(CardRecord::kName, "Kanal A");   // keeps its names
    Card(0, 0).SetAnsi(CardRecord::kNameB, "Kanal B");
    Both(1, 66).SetAnsi(CardRecord::kName, "Weg");       // gets its name from the program list
    Both(2, 88);                                          // keeps its program names
    Card(0, 2).SetAnsi(CardRecord::kProgramNames.Entry(8), "Neun");
    Card(0, 2).SetAnsi(CardRecord::kProgramNamesB.Entry(0), "Eins B");
    Plan(0, 3, 1);                                        // never read
    Plan(0, 4, 103);
    Plan(0, 5, 64);                                       // planned, but the slot is empty
    Plan(0, 6, 0);                                        // empty and planned empty: no question
    Both(7, 66);
    g_unitStatus[0].SetU8(UnitStatusRecord::kFailedPending + 7, 1);   // replaced by a spare card
    Card(0, 7).SetAnsi(CardRecord::kName, "Ersetzt");
    Open();
    AskNotAnswering(5, ui::IDYES);
    ReadUnit();
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kName), "Kanal A");
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kNameB), "Kanal B");
    EXPECT_EQ(Card(0, 1).Ansi(CardRecord::kName), "");
    EXPECT_EQ(Card(0, 2).Ansi(CardRecord::kProgramNames.Entry(8)), "Neun");
    EXPECT_EQ(Card(0, 2).Ansi(CardRecord::kProgramNamesB.Entry(0)), "Eins B");
    EXPECT_EQ(Card(0, 3).U8(CardRecord::kCardType), 1);
    EXPECT_EQ(Card(0, 5).U8(CardRecord::kCardType), 0);
    EXPECT_EQ(Card(0, 7).Ansi(CardRecord::kName), "Ersetzt");
    for (const Bytes& f : headEnd.requests) {
        if (f[4] == 0x00) {
            EXPECT_TRUE(f[6] != 4 && f[6] != 5 && f[6] != 8) << int(f[6]);
        }
    }
    EXPECT_EQ(owner.Count(FmProjectModified), 1);
}

TEST_F(UnitTransferTest, ARouterKeepsItsNamesOnlyWithATuner) {
    for (int slot : {0, 1}) {
        Both(slot, 248).SetAnsi(CardRecord::kName, "Router");
        Card(0, slot).SetAnsi(CardRecord::kProgramNames.Entry(0), "Programm");
    }
    CardStream(0, 1).SetU8(CardStreamRecord::kTunerA, 0x01);
    Open();
    ReadUnit();
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kName), "");
    EXPECT_EQ(Card(0, 1).Ansi(CardRecord::kName), "Router");
    // Its program names stay either way.
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNames.Entry(0)), "Programm");
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 248);
}

TEST_F(UnitTransferTest, NoToACardThatDoesNotAnswerStopsTheReadButRefreshes) {
    Plan(0, 0, 64);
    Both(1, 66);
    Open();
    owner.messages.clear();
    AskNotAnswering(0, ui::IDNO);
    ReadUnit();
    int reads = 0;
    for (const Bytes& f : headEnd.requests) reads += f[4] == 0x00 && f[6] == 2;
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(owner.Count(FmProjectModified), 1);
}

TEST_F(UnitTransferTest, CardTypesAreReadWithoutTheRest) {
    Both(0, 66).SetAnsi(CardRecord::kName, "Bleibt");
    unit.cards[0].payload[0] = 64;   // another card was put in
    unit.cards[0].type = 64;
    Plan(0, 1, 98);                  // not answering: the user decides
    Plan(0, 2, 105);
    Open();
    desktop.ExpectMessageBox(QStringLiteral("Ist dieser Steckplatz leer?"), QStringLiteral("2. Einsteckkarte"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    AskNotAnswering(1, ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Ist dieser Steckplatz leer?"), ui::IDYES);
    AskNotAnswering(2, ui::IDNO);
    dlg.OnReadCardTypes();
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 64);
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kName), "Bleibt");
    EXPECT_EQ(Card(0, 1).U8(CardRecord::kCardType), 98);   // kept: the slot may only be unreachable
    EXPECT_EQ(Card(0, 2).U8(CardRecord::kCardType), 0);    // confirmed empty
    EXPECT_EQ(CountCommand(0xE7), 0);
    EXPECT_EQ(dlg.IsBusy(), 0);
}

// A type read that reads another layout than the planned type's starts the
// slot as a new card of it; a type of the same layout keeps the plan.
TEST_F(UnitTransferTest, CardTypesReadStartAnotherLayoutAsANewCard) {
    for (int slot : {0, 1}) {
        CardRecord& c = Both(slot, slot == 0 ? 104 : 107);
        c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1194));
        c.SetU8(700, 9);
        CardStream(0, slot).SetU8(400000, 9);
    }
    unit.cards[0].payload[0] = 162;   // an FM quad in place of the PAL receiver
    unit.cards[0].type = 162;
    unit.cards[1].payload[0] = 108;   // a sibling with the same satellite input and PAL output
    unit.cards[1].type = 108;
    Open();
    AskNotAnswering(2, ui::IDNO);
    dlg.OnReadCardTypes();
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 162);
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputFrequency), IntToBcdWord(0));
    EXPECT_EQ(Card(0, 0).U8(700), 0);
    EXPECT_EQ(CardStream(0, 0).U8(400000), 0);
    EXPECT_EQ(Card(0, 1).U8(CardRecord::kCardType), 108);
    EXPECT_EQ(Card(0, 1).Bcd(CardRecord::kInputFrequency), IntToBcdWord(1194));
    EXPECT_EQ(Card(0, 1).U8(700), 9);
    EXPECT_EQ(CardStream(0, 1).U8(400000), 9);
}

TEST_F(UnitTransferTest, ReadingTheSystemReadsEveryUnitButExternalOnes) {
    Both(0, 66);
    Open();
    desktop.ExpectMessageBox(QStringLiteral("Sind alle Busadressen der angeschlossenen"), QStringLiteral("Information"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    dlg.OnReadSystem();
    EXPECT_TRUE(headEnd.requests.empty());

    g_project.SetI32(ProjectBlock::kUnitCount, 3);
    g_project.SetBusAddress(1, 2);
    g_project.SetBusAddress(2, 3);
    SetDevice(1, kDeviceExternal);
    sim::BaseUnit& third = headEnd.AddUnit(3, 0x6005);
    third.version = {0x20, 0x20};
    SetDevice(2, kDeviceEightSlot);
    Plan(2, 0, 66);
    cards.Insert(third, 0, 66);
    dlg.OnReadSystem();
    std::set<int> addresses;
    for (const Bytes& f : headEnd.requests) addresses.insert(f[3]);
    EXPECT_EQ(addresses, (std::set<int>{1, 3}));
    EXPECT_EQ(g_currentUnit, 0);
    EXPECT_EQ(Card(2, 0).U8(CardRecord::kCardType), 66);
}

// --- The AC-3 check of the transmodulators ---------------------------------------------------

TEST_F(UnitTransferTest, Ac3DecodingNeedsHardwareThatHasIt) {
    Plan(0, 0, 204);
    g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(0) + 2, 31);
    EXPECT_EQ(CheckAc3Decoding(nullptr, 0, 0, 1), 0);
    EXPECT_TRUE(headEnd.requests.empty());

    cards.Insert(unit, 0, 204);
    g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(0) + 2, 32);
    CardStream(0, 0).SetU8(CardStreamRecord::kStreamOptions, 0x20);
    cards.xml->State(1, 0).sections["<hardware_info>"] = "<ci_interface>yes</ci_interface>\n<decoder>h61</decoder>\n";
    desktop.ExpectMessageBox(QStringLiteral("Die Decodierung von AC-3 Tönen (Dolby Digital)\nwird von dieser "
                                            "Hardwareversion nicht unterstützt!"),
                             QStringLiteral("1. Einheit - 1. Karte"), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(CheckAc3Decoding(nullptr, 0, 0, 1), 2);
    // Reading takes the hardware's flags instead.
    EXPECT_EQ(CheckAc3Decoding(nullptr, 0, 0, 0), 0);
    EXPECT_EQ(CardStream(0, 0).U8(CardStreamRecord::kStreamOptions), 0x80);
}

}  // namespace
