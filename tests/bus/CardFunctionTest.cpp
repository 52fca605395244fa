// Card functions against the simulated card: the request bytes of every
// program code and helper, where their answers land, the lists in blocks,
// the checks that refuse, and the busy answers of a card.
#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

#include "BusTestSupport.h"
#include "bus/CardFunctions.h"
#include "bus/OnlineRecords.h"
#include "model/ServiceFilterList.h"
#include "model/StreamBlocks.h"
#include "sim/StreamCard.h"

namespace {

using Bytes = std::vector<uint8_t>;
using C = CardRecord;

// The left operand is taken by value and extended, so an expected request can be written as its
// fixed head plus runs of equal bytes without changing either part.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Parentheses matter here: Bytes(n, 0) is n zero bytes, while braces would give a list of the two
// values n and 0.
Bytes Zeros(size_t n) { return Bytes(n, 0); }

// The functions under test work on global records, so the fixture resets them both before and
// after a test, and no state passes to a neighbouring test. Tests work on two sides: Card() is the
// program's own record of a card, Kept() is what the simulated card holds.
class CardFunctionTest : public bustest::BusTest {
protected:
    CardFunctionTest() { Reset(); }
    ~CardFunctionTest() override { Reset(); }
    // Covers the unit status, the last measurement, the service filters and the streams of unit 0.
    // The project block, the hardware info and the card records are not touched here, so a test
    // that runs several cases clears those itself.
    static void Reset() {
        g_unitStatus[0].Clear();
        g_signalMeasurement = SignalMeasurement();
        g_headEndServiceFilters = HeadEndServiceFilters();
        for (int s = 0; s < kSlotsPerUnit; ++s) CardStream(0, s).Clear();
    }

    // A card of this type in slot 0 with hardware and software version.
    CardRecord& Plug(int type, int hardware = 0x10, int software = 0x20, int slot = 0) {
        // The version bytes lie behind the card's hardware entry, hardware at +1 and software at
        // +2. The default software 0x20 is 32, above the limits around 22 to 24 that some tests
        // probe with decimal values.
        PlugCard(slot, uint8_t(type));
        g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(slot) + 1, uint8_t(hardware));
        g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(slot) + 2, uint8_t(software));
        return Card(0, slot);
    }
    // State of the simulated card itself: the answers registered for it and the tables it
    // received. Answers are keyed by sub-command and index.
    sim::StreamCard::CardState& Kept(int slot = 0) { return card->State(unit.cards[size_t(slot)]); }
    // The data the card answers to a sub-command (after the echoed code).
    void Answer(int sub, const Bytes& data, int index = -1, int slot = 0) { Kept(slot).answers[{sub, index}] = data; }
    // Requests in the order they reached the card. Byte 0 is the number of bytes that follow, so
    // {2, 18, 0x80} is sub-command 18 with one data byte. It returns a reference, so a later look
    // at it also shows later requests.
    const std::vector<Bytes>& Calls(int slot = 0) { return unit.cards[size_t(slot)].functionCalls; }

    // Installed for the listed card types by the member initializer, which runs before the
    // constructor body.
    std::shared_ptr<sim::StreamCard> card = sim::StreamCard::Install(
        headEnd, {80, 81, 88, 100, 102, 106, 107, 115, 118, 120, 121, 122, 130, 131, 132, 162, 192, 193, 211, 218,
                  219, 220, 221, 230, 244, 248});
};

// --- TransferCardParameters ------------------------------------------------------------

struct ParamCase {
    // Shown through SCOPED_TRACE, so a failing check names its row. The number in front is the
    // program code.
    const char* name;
    // code is the second argument of TransferCardParameters and value the last one; for several
    // codes the value selects the channel.
    int type, code, value;
    // Runs after the card is plugged, so it may override what Plug wrote, such as the software
    // version.
    std::function<void(CardRecord&)> setup;
    // Sub-command under which the answer is registered, or -1 for none. It can differ from the
    // program code: 177 on the twin RDS card is asked as 0xA6, and 0xFF12 as 0x12.
    int answerSub;
    Bytes answer;
    Bytes request;   // n, code, data; empty: nothing is sent
    // 1 also covers a code that does not apply to the card and sends nothing; an unknown code
    // gives 0.
    int result;
    // Looks at the record after the call; answers that go to the project block or to other globals
    // are checked there.
    std::function<void(const CardRecord&)> check;
};

// The table is built on the first call and kept. The local lambdas none and nothing are copied
// into the std::function members, so the rows stay valid after this function returns.
const std::vector<ParamCase>& ParamCases() {
    auto none = [](CardRecord&) {};
    auto nothing = [](const CardRecord&) {};
    static const std::vector<ParamCase> cases = {
        {"16: four PIDs, no extra ones", 120, 16, 0, [](CardRecord& c) { c.SetU16(C::kExtraPids, 0x1234); }, 0x10,
         {0x81, 0x00, 0x80, 0x00, 0x12, 0x34, 0xFF, 0xFF}, {1, 0x10}, 1,
         [](const CardRecord& c) {
             // A word counts only with bit 15 set, and then its low 13 bits are kept: 0x8100 gives
             // 0x0100 and 0xFFFF gives 0x1FFF, while 0x1234 is unmarked and gives 0. The answer
             // ends after four words, so the old extra PID 0x1234 is cleared too.
             EXPECT_EQ(c.U16(C::kDecoderPids), 0x0100);
             EXPECT_EQ(c.U16(C::kDecoderPids + 2), 0);
             EXPECT_EQ(c.U16(C::kDecoderPids + 4), 0);
             EXPECT_EQ(c.U16(C::kDecoderPids + 6), 0x1FFF);
             EXPECT_EQ(c.U16(C::kExtraPids), 0);
         }},
        {"33: channel B with all extra PIDs", 120, 33, 0, none, 0x21,
         Bytes{0x81, 0x01, 0x81, 0x02, 0x80, 0x01, 0x81, 0x04} + Bytes{0xE0, 0x10, 0, 0x11} + Zeros(8) +
             Bytes{0, 0, 0xFF, 0xFF},
         {1, 0x21}, 1,
         [](const CardRecord& c) {
             // Extra PIDs need no mark: 0xE010 is cut to 0x0010 and the plain 0x0011 is kept. The
             // last of the eight words, 0xFFFF, lands at offset 14 as 0x1FFF.
             EXPECT_EQ(c.U16(C::kDecoderPidsB + 4), 0x0001);   // the first word above 0x8000
             EXPECT_EQ(c.U16(C::kDecoderPidsB + 6), 0x0104);
             EXPECT_EQ(c.U16(C::kExtraPidsB), 0x0010);
             EXPECT_EQ(c.U16(C::kExtraPidsB + 2), 0x0011);
             EXPECT_EQ(c.U16(C::kExtraPidsB + 14), 0x1FFF);
         }},
        {"17: PID 0 goes as 0x1FFF, the others marked", 120, 17, 0,
         [](CardRecord& c) {
             // The first PID stays 0 and goes out as 0x1FFF without a mark; 0x100 becomes 0x8100
             // and 5 becomes 0x8005. Extra PIDs travel as stored, so an unused one stays 0. Length
             // 25 is the code plus 4 and 8 words.
             c.SetU16(C::kDecoderPids + 2, 0x100);
             c.SetU16(C::kDecoderPids + 4, 0x1FFF);
             c.SetU16(C::kDecoderPids + 6, 5);
             c.SetU16(C::kExtraPids, 0x1234);
         },
         -1, {}, Bytes{25, 0x11, 0x1F, 0xFF, 0x81, 0x00, 0x9F, 0xFF, 0x80, 0x05, 0x12, 0x34} + Zeros(14), 1, nothing},
        {"18: words of channel B", 120, 18, 0x80, none, 18,
         Bytes{0x80} + Bytes{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10}, {2, 18, 0x80}, 1,
         [](const CardRecord& c) {
             // Value 0x80 selects channel B and comes back as the first data byte, so the ten
             // words start behind it. Channel A must stay untouched.
             EXPECT_EQ(c.U16(C::kParamWordsB), 1);
             EXPECT_EQ(c.U16(C::kParamWordsB + 18), 10);
             EXPECT_EQ(c.U16(C::kParamWords), 0);
         }},
        {"19: words of channel A", 120, 19, 0, [](CardRecord& c) { c.SetU16(C::kParamWords, 0x1234); }, -1, {},
         Bytes{22, 19, 0, 0x12, 0x34} + Zeros(18), 1, nothing},
        {"35: twelve bytes for the small cards", 106, 35, 0, [](CardRecord& c) { c.Fill(C::kCardBlock1, 24, 0x5A); },
         -1, {}, Bytes{13, 35} + Bytes(12, 0x5A), 1, nothing},
        {"36: not without the option bit", 106, 36, 0, none, -1, {}, {}, 1, nothing},
        {"36: an answer longer than the block", 120, 36, 0, [](CardRecord& c) { c.SetU8(C::kCardBlock2 + 24, 0x11); },
         36, Bytes(30, 0xAB), {1, 36}, 1,
         [](const CardRecord& c) {
             // The block holds 24 bytes but the answer brings 30. The 0x11 set just behind the
             // block must survive, which shows that the copy stops at the block's end.
             EXPECT_EQ(c.U8(C::kCardBlock2 + 23), 0xAB);
             EXPECT_EQ(c.U8(C::kCardBlock2 + 24), 0x11);
         }},
        {"37: old software drops the option bit", 107, 37, 0,
         [](CardRecord& c) {
             // 0x41 holds the option bit 0x40. With software 22 the write clears that bit, leaving
             // 0x01, and sends nothing, yet it returns 1. Software 23 is covered by the test of
             // the second block below.
             c.SetU8(C::kCardBlock1, 0x41);
             g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(0) + 2, 22);
         },
         -1, {}, {}, 1, [](const CardRecord& c) { EXPECT_EQ(c.U8(C::kCardBlock1), 0x01); }},
        {"53: the NIT bits stay with the card that carries PID 16", 118, 53, 5,
         [](CardRecord& c) {
             // The options 0x1F go out as 0x18, without their low three bits. The value 5 follows
             // as its own byte, then the low word of the network id.
             g_project.SetU8(ProjectBlock::kNitOptions, 0x1F);
             g_project.SetI32(ProjectBlock::kNetworkId, 0x1234);
             // PID lists start with a count word and the entries follow from offset 2, so this is
             // a list of one entry, PID 16.
             c.SetU16(C::kPidFilterB, 1);
             c.SetU16(C::kPidFilterB + 2, 16);
         },
         -1, {}, {5, 53, 0x18, 5, 0x12, 0x34}, 1, nothing},
        {"54: NIT settings from the card", 120, 54, 0, none, 54, {0x07, 0x00, 0x12, 0x34}, {1, 54}, 1,
         [](const CardRecord&) {
             // These settings belong to the project and not to the card, so the test loop sets the
             // options back to 0 before each row.
             EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), 7);
             EXPECT_EQ(g_project.I32(ProjectBlock::kNetworkId), 0x1234);
         }},
        {"67: one channel", 115, 67, 0,
         [](CardRecord& c) {
             // The mode byte is not sent as stored: 4 goes out as 5 on this card, and in the next
             // row an untouched 0 goes out as 2 on type 121.
             c.SetU8(C::kLockMode, 4);
             c.SetU16(C::kLockTsId, 0x1111);
             c.SetU16(C::kLockOnId, 0x2222);
         },
         -1, {}, {6, 67, 5, 0x11, 0x11, 0x22, 0x22}, 1, nothing},
        {"67: two channels", 121, 67, 0, [](CardRecord& c) { c.SetU16(C::kLockOnIdB, 0x0B0B); }, -1, {},
         {10, 67, 2, 0, 0, 0, 0, 0, 0, 0x0B, 0x0B}, 1, nothing},
        {"67: not for other cards", 100, 67, 0, none, -1, {}, {}, 1, nothing},
        {"68: lock information of both channels", 122, 68, 0, none, 68, {3, 0, 1, 0, 2, 0, 3, 0, 4}, {1, 68}, 1,
         [](const CardRecord& c) {
             // After the mode come four words, two for channel A and then two for channel B. The
             // values 1 to 4 show which one ended up where.
             EXPECT_EQ(c.U8(C::kLockMode), 3);
             EXPECT_EQ(c.U16(C::kLockOnId), 2);
             EXPECT_EQ(c.U16(C::kLockOnIdB), 4);
         }},
        {"70: live status of both inputs", 120, 70, 1,
         [](CardRecord&) { g_unitStatus[0].SetU32(UnitStatusRecord::kStatusValid, 1); }, 70,
         {0x02, 0, 1, 0, 2, 0, 3, 0x80, 0, 4, 0, 5, 0, 6}, {2, 70, 1}, 1,
         [](const CardRecord&) {
             // Each input takes seven bytes, a status and three words, so input B starts at byte 7
             // with 0x80. With the unit status marked valid in the setup, the status of input A is
             // also stored there.
             EXPECT_EQ(g_signalMeasurement.statusA, 0x02);
             EXPECT_EQ(g_signalMeasurement.wordA3, 3);
             EXPECT_EQ(g_signalMeasurement.statusB, 0x80);
             EXPECT_EQ(g_signalMeasurement.wordB3, 6);
             EXPECT_EQ(g_unitStatus[0].U8(UnitStatusRecord::kInputStatus), 0x02);
         }},
        {"70: the FM card with its measurements", 132, 70, 0, none, 70,
         {0x00, 0, 1, 0, 2, 0, 3, 0x12, 0x34, 0, 0, 0, 7, 0, 0, 0, 8}, {1, 70}, 1,
         [](const CardRecord&) {
             // On this card the bytes after the first seven are a level word and two 32-bit
             // counters. Byte 7 is 0x12, which the layout with two inputs would take as the status
             // of input B; here that status must stay 0.
             EXPECT_EQ(g_signalMeasurement.levelTenths, 0x1234);
             EXPECT_EQ(g_signalMeasurement.perCount, 7u);
             EXPECT_EQ(g_signalMeasurement.perSeconds, 8u);
             EXPECT_EQ(g_signalMeasurement.statusB, 0);
         }},
        {"198: input B travels as 0xC6", 120, 198, 0, none, 0xC6, {0x06}, {1, 0xC6}, 1,
         [](const CardRecord&) { EXPECT_EQ(g_signalMeasurement.statusB, 0x06); EXPECT_EQ(g_signalMeasurement.statusA, 0); }},
        {"160: AV parameters", 80, 160, 0, none, 160, {1, 0x02, 0x03, 0x04, 0x05, 6, 7}, {1, 160}, 1,
         [](const CardRecord& c) {
             // Seven bytes without padding, so the two words lie at the odd offsets 1 and 3.
             EXPECT_EQ(c.U8(C::kAvParams), 1);
             EXPECT_EQ(c.U16(C::kAvParams + 1), 0x0203);
             EXPECT_EQ(c.U16(C::kAvParams + 3), 0x0405);
             EXPECT_EQ(c.U8(C::kAvParams + 6), 7);
         }},
        {"161: AV parameters back", 80, 161, 0,
         [](CardRecord& c) {
             // Only three of the values are set; the word at offset 3 and the byte at offset 5 go
             // out as zeros, which keeps the positions fixed.
             c.SetU8(C::kAvParams, 1);
             c.SetU16(C::kAvParams + 1, 0x0203);
             c.SetU8(C::kAvParams + 6, 7);
         },
         -1, {}, {8, 161, 1, 0x02, 0x03, 0, 0, 0, 7}, 1, nothing},
        {"161: not for other cards", 81, 161, 0, none, -1, {}, {}, 1, nothing},
        {"162: card clock", 120, 162, 0, none, 162, {0x09, 0xE3, 0x9C, 0, 0x07, 0x45}, {1, 162}, 1,
         [](const CardRecord&) {
             // Status, date word, one byte that is not looked at here, then two time bytes. The
             // time is stored as it arrives, 0x07 and 0x45, without conversion.
             EXPECT_EQ(g_cardClockStatus, 9);
             EXPECT_EQ(g_cardClockDate, 0xE39C);
             EXPECT_EQ(g_cardClockTime[0], 0x07);
             EXPECT_EQ(g_cardClockTime[1], 0x45);
         }},
        {"170: sound block", 120, 170, 0, none, 170, Bytes(15, 0x33), {1, 170}, 1,
         [](const CardRecord& c) { EXPECT_EQ(c.U8(C::kCardBlock3 + 14), 0x33); }},
        {"171: sound block back", 120, 171, 0, [](CardRecord& c) { c.Fill(C::kCardBlock3, 15, 0x44); }, -1, {},
         Bytes{16, 171} + Bytes(15, 0x44), 1, nothing},
        {"176: RDS of a new RDS card", 81, 176, 0, [](CardRecord&) { g_hardwareInfo[0].SetU8(7, 0x40); }, 176,
         Bytes{0xD3, 0x01, 0x00, 0x05} + Bytes{'A', 'n', 't', 'e', 'n', 'n', 'e', '1'}, {1, 176}, 1,
         [](const CardRecord& c) {
             // The answer is the PI code, the settings word and eight name characters, kept at
             // record offset 915. Byte 7 of the hardware info decides whether the card is asked:
             // 0x40 here is enough, 0x30 in the next row sends nothing.
             EXPECT_EQ(c.U16(C::kRdsPi), 0xD301);
             EXPECT_EQ(c.U16(C::kRdsSettings), 5);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.At(915)), 8), "Antenne1");
         }},
        {"176: older RDS cards have none", 81, 176, 0, [](CardRecord&) { g_hardwareInfo[0].SetU8(7, 0x30); }, -1, {},
         {}, 1, nothing},
        {"177: channel B of the twin RDS card", 218, 177, 0, none, 0xA6,
         Bytes{0, 0, 'R', 'a', 'd', 'i', 'o', 0x07, ' ', 'B', 0xD3, 0x02, 0x00, 0x06}, {3, 0xA6, 0, 0}, 1,
         [](const CardRecord& c) {
             // The twin card uses another order: two leading bytes, the name, the PI code, then
             // the settings. The control character 0x07 is stored as 0, so the expected string
             // needs its explicit length of 8 to hold the NUL.
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.At(1020)), 8), std::string("Radio\0 B", 8));
             EXPECT_EQ(c.U16(C::kRdsPiB), 0xD302);
             EXPECT_EQ(c.U16(C::kParamWordsB), 6);
         }},
        {"179: twin RDS card with a name", 219, 179, 0,
         [](CardRecord& c) {
             // The control character 0x01 goes out as 0. The PI code has to be set, because code
             // 179 refuses to send without one, as the test for the missing PI code shows.
             std::memcpy(c.At(1020), "AB\x01", 3);
             c.SetU16(C::kRdsPiB, 0xD302);
         },
         -1, {}, Bytes{15, 0xA7, 7, 0, 'A', 'B', 0, 0, 0, 0, 0, 0, 0xD3, 0x02, 0, 0}, 1, nothing},
        {"224: a value", 120, 224, 9, none, -1, {}, {2, 224, 9}, 1, nothing},
        {"0xFF11: channel B with its three extra bytes", 211, kCodeWriteExt8, 1,
         [](CardRecord& c) {
             // Value 1 selects channel B, which sets the top bit of the sub-command: 0x11 becomes
             // 0x91. Length 12 is the code, the eight bytes and the three extra ones.
             c.Fill(C::kExt8B, 8, 0x21);
             c.Fill(C::kExt3B, 3, 0x31);
         },
         -1, {}, Bytes{12, 0x91} + Bytes(8, 0x21) + Bytes(3, 0x31), 1, nothing},
        {"0xFF11: not for types 102 and 104", 102, kCodeWriteExt8, 0, none, -1, {}, {}, 1, nothing},
        {"0xFF12: with the three extra bytes", 120, kCodeReadExt8, 0, none, 0x12,
         Bytes(8, 0x61) + Bytes(8, 0) + Bytes{0x71, 0x72, 0x73, 0, 0}, {1, 0x12}, 1,
         [](const CardRecord& c) {
             // The three extra bytes are taken from offset 16 of the answer, behind the first
             // eight and eight more that are skipped.
             EXPECT_EQ(c.U8(C::kExt8 + 7), 0x61);
             EXPECT_EQ(c.U8(C::kExt3 + 2), 0x73);
         }},
        {"0xFF22: card block 1, bounded", 120, kCodeReadCardBlock1, 0,
         [](CardRecord& c) { c.SetU8(C::kCardBlock1 + 24, 0x11); }, 0x22, Bytes(40, 0x99), {1, 0x22}, 1,
         [](const CardRecord& c) {
             // Same bound as for block 2: of 40 bytes received, 24 are stored and the marker
             // behind them stays.
             EXPECT_EQ(c.U8(C::kCardBlock1 + 23), 0x99);
             EXPECT_EQ(c.U8(C::kCardBlock1 + 24), 0x11);
         }},
        {"an unknown code", 120, 999, 0, none, -1, {}, {}, 0, nothing},
    };
    return cases;
}

TEST_F(CardFunctionTest, EveryProgramCodeSendsItsBytesAndStoresItsAnswer) {
    for (const ParamCase& c : ParamCases()) {
        SCOPED_TRACE(c.name);
        // All rows use slot 0, so each one starts from cleared globals.
        Reset();
        g_project.SetU8(ProjectBlock::kNitOptions, 0);
        Card(0, 0).Clear();
        // The order counts: the record is cleared first, then the card is plugged, and the row's
        // setup comes last so that it has the final word.
        CardRecord& r = Plug(c.type);
        // Rows for the same slot can share a sub-command, as the two rows for code 70 do, so an
        // earlier row's answer must not serve a later one.
        Kept().answers.clear();
        c.setup(r);
        if (c.answerSub >= 0) Answer(c.answerSub, c.answer);
        EXPECT_EQ(TransferCardParameters(nullptr, c.code, 0, 0, c.value), c.result);
        if (c.request.empty()) {
            EXPECT_TRUE(Calls().empty());
        } else {
            // ASSERT guards the access to the first request. It leaves the whole test, so the rows
            // after a failing one are not run.
            ASSERT_EQ(Calls().size(), 1u);
            EXPECT_EQ(Calls()[0], c.request);
        }
        c.check(r);
    }
}

TEST_F(CardFunctionTest, SmallCardsWithNewerSoftwareSendTheirSecondBlock) {
    // 23 is the first software tried here that takes the second block; with 22 the same code drops
    // the option bit.
    CardRecord& r = Plug(107, 0x10, 23);
    r.Fill(C::kCardBlock2, 24, 0x3C);
    EXPECT_EQ(TransferCardParameters(nullptr, 37, 0, 0, 0), 1);
    // The test did not set this bit; it is there after the write.
    EXPECT_EQ(r.U8(C::kCardBlock1) & 0x40, 0x40);
    ASSERT_EQ(Calls().size(), 1u);
    // The block was filled with 24 bytes, but a small card gets 12 of them.
    EXPECT_EQ(Calls()[0], (Bytes{13, 37} + Bytes(12, 0x3C)));
    // Reading the block back with code 36 needs the option bit, so it is set explicitly, with the
    // rest of the byte at 0.
    r.SetU8(C::kCardBlock1, 0x40);
    Answer(36, Bytes(12, 0x77));
    EXPECT_EQ(TransferCardParameters(nullptr, 36, 0, 0, 0), 1);
    EXPECT_EQ(r.U8(C::kCardBlock2 + 11), 0x77);
}

TEST_F(CardFunctionTest, RdsWithoutPiCodeIsRefused) {
    Plug(81, 0x40);
    g_hardwareInfo[0].SetU8(7, 0x40);
    // Code 179 belongs to channel B, whose PI code is still 0: the box appears and nothing is
    // sent.
    desktop.ExpectMessageBox(QStringLiteral("PI-Code der RDS-Daten für Kanal B ungültig!"), QStringLiteral("Achtung!"),
                             ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(TransferCardParameters(nullptr, 179, 0, 0, 0), 0);
    EXPECT_TRUE(Calls().empty());
    // Code 178 uses the PI code of channel A, so setting this one is enough for the second
    // attempt.
    Card(0, 0).SetU16(C::kRdsPi, 0xD301);
    // The literal is split because \x05 followed by B and C would be read as one longer hex
    // number. On this card the control character goes out as a blank, where the twin card sends 0.
    std::memcpy(Card(0, 0).At(915), "A\x05" "BC", 4);
    EXPECT_EQ(TransferCardParameters(nullptr, 178, 0, 0, 0), 1);
    EXPECT_EQ(Calls().back(), (Bytes{13, 178, 0xD3, 0x01, 0, 0, 'A', ' ', 'B', 'C', 0, 0, 0, 0}));
}

TEST_F(CardFunctionTest, FailuresKeepWhatWasStored) {
    CardRecord& r = Plug(120);
    r.SetU16(C::kDecoderPids, 0x0123);
    headEnd.Inject(sim::Fault::Status, 1, 0x91);
    EXPECT_EQ(TransferCardParameters(nullptr, 16, 0, 0, 0), 0);
    // The refused read must not have written a part of its answer or zeros over the stored PID.
    EXPECT_EQ(r.U16(C::kDecoderPids), 0x0123);
}

// A status-0 answer without the count is invalid data: the read asks to
// repeat and keeps what was stored, where it took zeros for PIDs.
TEST_F(CardFunctionTest, AnswerWithoutItsCountKeepsWhatWasStored) {
    struct Bare : sim::CardFamily {
        sim::Reply Command(sim::SimCard&, const sim::Request&) override { return {0, {}, false}; }
    };
    CardRecord& r = Plug(120);
    r.SetU16(C::kDecoderPids, 0x0100);
    // Replaces the simulated card for type 120, so the read below is answered by Bare.
    headEnd.SetCardFamily({120}, std::make_shared<Bare>());
    // Answering No ends the repeat, and the read returns 0. Yes would ask the same card again and
    // get the same answer.
    desktop.ExpectMessageBox(QStringLiteral("Die empfangenen Daten sind ungültig!\n\nVorgang wiederholen?"),
                             QStringLiteral("Schnittstellenfehler!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(TransferCardParameters(nullptr, CfReadTsFiltersA, 0, 0, 0), 0);
    EXPECT_EQ(r.U16(C::kDecoderPids), 0x0100);
}

TEST_F(CardFunctionTest, BusyCardsAreAskedAgain) {
    Plug(192);
    card->notReadyAnswers = 2;
    EXPECT_EQ(TransferCardParameters(nullptr, 72, 0, 0, 0), 1);
    // Two answers of not ready and the one that succeeds make three requests, and the user sees no
    // box.
    EXPECT_EQ(Calls().size(), 3u);
    EXPECT_TRUE(desktop.Boxes().empty());

    // A card that does not announce being busy gets the error box.
    Plug(120, 0x10, 0x20, 1);
    // One answer of not ready is enough here: the box appears at once, and No ends the transfer
    // with 0.
    card->notReadyAnswers = 1;
    desktop.ExpectMessageBox(QStringLiteral("Fehler bei der Datenübertragung!"),
                             QStringLiteral("Kommunikationsfehler! (0x02)"), ui::MB_YESNO | ui::MB_ICONQUESTION,
                             ui::IDNO);
    EXPECT_EQ(TransferCardParameters(nullptr, 72, 0, 1, 0), 0);
}

// --- Lists of the QAM twin cards ---------------------------------------------------------

Bytes Block(int number, int count, std::initializer_list<uint16_t> values) {
    // Count is the length of the whole list and not of this block, so it may be larger than the
    // number of values. For channel B the block number has bit 7 set; the values go high byte
    // first.
    Bytes b = {uint8_t(number), uint8_t(count)};
    for (uint16_t v : values) b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
    return b;
}

TEST_F(CardFunctionTest, ListsAreReadInBlocksUpToTheirCount) {
    CardRecord& r = Plug(121);
    // Twenty values at eight per block need three requests, 0x80 to 0x82. The last block is full
    // too, but only its first four values belong to the list; the 99s must be ignored.
    Answer(0x6A, Block(0x80, 20, {0x8001, 2, 3, 4, 5, 6, 7, 8}), 0x80);
    Answer(0x6A, Block(0x81, 20, {9, 10, 11, 12, 13, 14, 15, 16}), 0x81);
    Answer(0x6A, Block(0x82, 20, {17, 18, 19, 0x9FFF, 99, 99, 99, 99}), 0x82);
    EXPECT_EQ(ReadPidFilters(nullptr, 0, 0, 1), 1);
    ASSERT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls()[2], (Bytes{2, 0x6A, 0x82}));
    EXPECT_EQ(r.U16(C::kPidFilterB), 20);
    EXPECT_EQ(r.U16(C::kPidFilterB + 2), 1);            // bit 15 cleared
    // Entry 20 lies at 2 + 2 * 19; 0x9FFF loses its mark like the first value.
    EXPECT_EQ(r.U16(C::kPidFilterB + 2 + 38), 0x1FFF);
    EXPECT_EQ(r.U16(C::kPidFilterB + 2 + 40), 0);       // nothing past the count

    // A count beyond the list's room reads only what fits; an answer without values ends the read.
    Answer(0x68, Block(0, 200, {1, 2, 3, 4, 5, 6, 7, 8}), 0);
    Answer(0x68, Block(1, 200, {}), 1);
    EXPECT_EQ(ReadSidFilters(nullptr, 0, 0, 0), 1);
    // The stored count is the number of values that arrived, 8, and not the 200 the card
    // announced.
    EXPECT_EQ(r.U16(C::kSidFilter), 8);
    Kept().answers.clear();
    // Ten full blocks are on offer, so it is the room in the record that ends the read and not a
    // missing answer.
    for (int b = 0; b < 10; ++b) Answer(0x6C, Block(b, 255, {1, 2, 3, 4, 5, 6, 7, 8}), b);
    // The list of requests keeps growing within a test, so the difference is what this read sent.
    const size_t before = Calls().size();
    EXPECT_EQ(ReadPidRemaps(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Calls().size() - before, 2u);   // eight pairs fit, four per block
    EXPECT_EQ(r.U16(C::kPidRemap), 8);
    // A pair takes four bytes, so the eighth starts at 2 + 4 * 7, and its second word is the last
    // value of block 1.
    EXPECT_EQ(r.U16(C::kPidRemap + 2 + 4 * 7 + 2), 8);
}

TEST_F(CardFunctionTest, WrittenListsComeBackAndEmptyOnesStillSendTheirCount) {
    CardRecord& r = Plug(121);
    EXPECT_EQ(WriteSidFilters(nullptr, 0, 0, 0), 1);
    ASSERT_EQ(Calls().size(), 1u);
    // Block number 0 and count 0: this is how an emptied list reaches the card.
    EXPECT_EQ(Calls()[0], (Bytes{3, 0x69, 0, 0}));

    r.SetU16(C::kCatIdsB, 10);
    for (int k = 0; k < 10; ++k) r.SetU16(C::kCatIdsB + 2 + 2 * size_t(k), uint16_t(0x0B00 + k));
    EXPECT_EQ(WriteCatSystemIds(nullptr, 0, 0, 1), 1);
    ASSERT_EQ(Calls().size(), 3u);
    // Length byte, sub-command, block number and count, then eight ids of two bytes. The other two
    // ids go in block 0x81, again with the full count of 10.
    EXPECT_EQ(Calls()[1].size(), 2u + 2 + 16);
    EXPECT_EQ(Calls()[2], (Bytes{7, 0x75} + Block(0x81, 10, {0x0B08, 0x0B09})));
    // Wipes the count word and the ten ids. No answer is registered, so what the read brings back
    // is what the simulated card kept from the write.
    r.Fill(C::kCatIdsB, 22, 0);
    EXPECT_EQ(ReadCatSystemIds(nullptr, 0, 0, 1), 1);
    EXPECT_EQ(r.U16(C::kCatIdsB), 10);
    EXPECT_EQ(r.U16(C::kCatIdsB + 2 + 18), 0x0B09);
}

TEST_F(CardFunctionTest, BarkerPidsCarryTheirMark) {
    CardRecord& r = Plug(121);
    // Of these four, the low table PIDs 1 and 16 are expected with bit 15 set, as 0x8001 and
    // 0x8010; 0x100 and 0x200 go out plain.
    const uint16_t pass[] = {1, 16, 0x100, 0x200};
    r.SetU16(C::kPidFilterB, 4);
    for (int k = 0; k < 4; ++k) r.SetU16(C::kPidFilterB + 2 + 2 * size_t(k), pass[k]);
    // A remap list is a count and then pairs of old and new PID. Here the mark goes on the new
    // one, so 16 is sent as 0x8010 while the old 0x200 stays plain.
    r.SetU16(C::kPidRemapB, 2);
    r.SetU16(C::kPidRemapB + 2, 0x200);   // 0x200 becomes the NIT
    r.SetU16(C::kPidRemapB + 4, 16);
    r.SetU16(C::kPidRemapB + 6, 0x300);   // 0x300 becomes the CAT
    r.SetU16(C::kPidRemapB + 8, 1);
    EXPECT_EQ(WritePidFilters(nullptr, 0, 0, 1), 1);
    EXPECT_EQ(Calls().back(), (Bytes{11, 0x6B, 0x80, 4, 0x80, 0x01, 0x80, 0x10, 0x01, 0x00, 0x82, 0x00}));
    EXPECT_EQ(WritePidRemaps(nullptr, 0, 0, 1), 1);
    EXPECT_EQ(Calls().back(), (Bytes{11, 0x6D, 0x80, 2, 0x02, 0x00, 0x80, 0x10, 0x03, 0x00, 0x80, 0x01}));
    r.SetU8(C::kBarkerFlags, 0x01);   // own SI: the new PIDs go unmarked
    EXPECT_EQ(WritePidRemaps(nullptr, 0, 0, 1), 1);
    EXPECT_EQ(Calls().back(), (Bytes{11, 0x6D, 0x80, 2, 0x02, 0x00, 0x00, 0x10, 0x03, 0x00, 0x00, 0x01}));

    r.SetU8(C::kBarkerFlags, 0x81);
    g_project.SetU8(ProjectBlock::kNitOptions, 0x01);
    EXPECT_EQ(WriteBarkerFlags(nullptr, 0, 0), 1);
    // The two PIDs after the flags come from the remap list: 0x200, which becomes 16, and 0x300,
    // which becomes 1. The flags are worked out anew: 0x81 goes out as 0x0F and is stored as 0x07.
    EXPECT_EQ(Calls().back(), (Bytes{6, 0x77, 0x0F, 0x02, 0x00, 0x03, 0x00}));
    EXPECT_EQ(r.U8(C::kBarkerFlags), 0x07);
    Answer(0x76, {0x05});
    EXPECT_EQ(ReadBarkerFlags(nullptr, 0, 0), 1);
    // Reading replaces the whole flag byte with the card's answer.
    EXPECT_EQ(r.U8(C::kBarkerFlags), 0x05);
}

TEST_F(CardFunctionTest, LockInformation) {
    CardRecord& r = Plug(121);
    desktop.ExpectMessageBox(QStringLiteral("Die Lock-Informationen für den Barkerkanal sind ungültig!"),
                             QStringLiteral("1. Grundeinheit / 1. Karte"), ui::MB_OK | ui::MB_ICONWARNING);
    // The identifiers of channel B are still 0, so the check refuses before anything is sent.
    EXPECT_EQ(WriteLockInfo(nullptr, 0, 0, 3, 1, true), 0);
    EXPECT_TRUE(Calls().empty());
    // Without the check the same ids go out, with the same mode byte.
    EXPECT_EQ(WriteLockInfo(nullptr, 0, 0, 3, 1, false), 1);
    // Each channel sends two identifiers and its mode, first A with mode 3, then B with mode 1.
    EXPECT_EQ(Calls().back(), (Bytes{11, 0x49, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}));
    r.SetU8(C::kFlags, 0x10);   // with channel A off the Barker lock is not checked
    EXPECT_EQ(WriteLockInfo(nullptr, 0, 0, 3, 1, true), 1);
    // Turns the check on again; with both identifiers of channel B set below, it now passes.
    // Channel A still has a second identifier of 0, which does not stop the write.
    r.SetU8(C::kFlags, 0);
    r.SetU16(C::kTsId, 0x0A0A);
    r.SetU16(C::kTsIdB, 0x0101);
    r.SetU16(C::kOnIdB, 0x0202);
    EXPECT_EQ(WriteLockInfo(nullptr, 0, 0, 3, 1, true), 1);
    EXPECT_EQ(Calls().back(), (Bytes{11, 0x49, 0x0A, 0x0A, 0, 0, 3, 0x01, 0x01, 0x02, 0x02, 1}));

    // Reading fills only a channel without identifiers.
    r.SetU16(C::kTsId, 0);
    Answer(0x4A, {0x11, 0x11, 0x22, 0x22, 0x01, 0x33, 0x33, 0x44, 0x44, 0x01});
    EXPECT_EQ(ReadLockInfo(nullptr, 0, 0), 1);
    EXPECT_EQ(r.U16(C::kTsId), 0x1111);
    EXPECT_EQ(r.U16(C::kOnId), 0x2222);
    EXPECT_EQ(r.U16(C::kTsIdB), 0x0101);
}

TEST_F(CardFunctionTest, PidCheckWarnsAndRefuses) {
    CardRecord& r = Plug(121);
    const QString warning = QStringLiteral("1. Einheit / 1. Karte: PID-Filter Warnung!");
    // The Barker channel passes 0x100, which the useful channel does not drop.
    r.SetU16(C::kPidFilterB, 1);
    r.SetU16(C::kPidFilterB + 2, 0x100);
    desktop.ExpectMessageBox(QStringLiteral("Nicht alle Pass-Filter werden gedroppt!\n\nFortfahren?"), warning,
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(CheckPidFilters(nullptr, 0, 0, nullptr, 0), 0);
    // The same box, now expected by the start of its text; Yes lets the check succeed.
    desktop.ExpectMessageBox(QStringLiteral("Nicht alle Pass-Filter"), warning, ui::MB_YESNO | ui::MB_ICONQUESTION,
                             ui::IDYES);
    EXPECT_EQ(CheckPidFilters(nullptr, 0, 0, nullptr, 0), 1);

    // PID 16 dropped from the useful channel only.
    r.SetU16(C::kPidFilterB, 0);
    r.SetU16(C::kPidFilter, 1);
    r.SetU16(C::kPidFilter + 2, 16);
    desktop.ExpectMessageBox(QStringLiteral("Die Konfiguration der SI-Tabellen ist unzulässig!\n\n"),
                             QStringLiteral("1. Einheit / 1. Karte: PID-Filter Fehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    // This box has no choice to go on, so the check fails outright.
    EXPECT_EQ(CheckPidFilters(nullptr, 0, 0, nullptr, 0), 0);
    r.SetU8(C::kBarkerFlags, 1);   // the Barker channel builds its own SI: no SI check
    EXPECT_EQ(CheckPidFilters(nullptr, 0, 0, nullptr, 0), 1);

    // A dropped PID of a service.
    r.SetU16(C::kPidFilter + 2, 0x200);
    const uint16_t pids[] = {0x100, 0x200};
    PidCheckService services[2];
    services[0] = {true, 2, pids};   // flagged: not looked at
    // Count 1 limits the check to the flagged service, so no box is expected although its PID is
    // dropped.
    EXPECT_EQ(CheckPidFilters(nullptr, 0, 0, services, 1), 1);
    services[1] = {false, 2, pids};
    desktop.ExpectMessageBox(QStringLiteral("Es wird eine PID von einem Service gedroppt!\n\nFortfahren?"), warning,
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
    // With count 2 the unflagged service is reached; its dropped PID brings the warning, and Yes
    // accepts it.
    EXPECT_EQ(CheckPidFilters(nullptr, 0, 0, services, 2), 1);
}

// --- FM converters ---------------------------------------------------------------------------

TEST_F(CardFunctionTest, FmProgrammeLoopsFollowTheCardType) {
    // Programme numbers start at 1, so the last request carries the number of programmes: 4 for
    // types 131 and 162, 2 for 220 and 130.
    for (auto [type, programmes] : {std::pair{220, 2}, {131, 4}, {162, 4}, {130, 2}}) {
        SCOPED_TRACE(type);
        Plug(type, 0x10, 24);
        // The FM functions return 0 on success, unlike TransferCardParameters with its 1.
        EXPECT_EQ(ReadFmProgramOptions(nullptr, 0, 0), 0);
        // An exact count, so it relies on Plug starting each type with an empty list of requests.
        EXPECT_EQ(int(Calls().size()), programmes);
        EXPECT_EQ(Calls().back(), (Bytes{2, 0x22, uint8_t(programmes)}));
    }
}

TEST_F(CardFunctionTest, FmProgrammeOptionsDependOnTheSoftware) {
    CardRecord& r = Plug(220, 0x10, 24);
    // The programme number comes first, then seven bytes. Five go to the first option block and
    // two to the second, so programme 2 starts at offset 5 in one and at 2 in the other.
    Answer(0x22, {1, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}, 1);
    Answer(0x22, {2, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27}, 2);
    EXPECT_EQ(ReadFmProgramOptions(nullptr, 0, 0), 0);
    EXPECT_EQ(r.U8(C::kFmProgramOptions + 5 + 4), 0x25);
    EXPECT_EQ(r.U8(C::kFmProgramOptions2 + 2 + 1), 0x27);
    EXPECT_EQ(WriteFmProgramOptions(nullptr, 0, 0), 0);
    EXPECT_EQ(Calls().back(), (Bytes{9, 0x23, 2, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27}));

    // One version lower than 24: the second block is cleared on reading, although the registered
    // answers still bring seven bytes, and writing sends five.
    g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(0) + 2, 23);
    EXPECT_EQ(ReadFmProgramOptions(nullptr, 0, 0), 0);
    EXPECT_EQ(r.U8(C::kFmProgramOptions2 + 2 + 1), 0);   // older software has no second block
    EXPECT_EQ(WriteFmProgramOptions(nullptr, 0, 0), 0);
    EXPECT_EQ(Calls().back(), (Bytes{7, 0x23, 2, 0x21, 0x22, 0x23, 0x24, 0x25}));

    headEnd.Inject(sim::Fault::Status, 1, 0x91);
    // A failed transfer gives 2 here and not 0, which would mean success.
    EXPECT_EQ(ReadFmProgramOptions(nullptr, 0, 0), 2);
}

TEST_F(CardFunctionTest, FmProgrammeAssignmentWithNames) {
    CardRecord& r = Plug(162, 0x10, 20);
    // Programme number, two id words, one more byte, then the name. The 25 letters test the limit:
    // 20 are kept.
    Answer(0x04, Bytes{1, 0x10, 0x01, 0x10, 0x02, 0} + Bytes(25, 'N'), 1);
    Answer(0x04, Bytes{2, 0x20, 0x01, 0x20, 0x02, 0, 'Z', 'w', 'e', 'i'}, 2);
    EXPECT_EQ(ReadFmProgramAssignment(nullptr, 0, 0), 0);
    EXPECT_EQ(r.U16(C::kFmServiceIds), 0x1001);
    EXPECT_EQ(r.U16(C::kFmServiceIds2 + 2), 0x2002);
    EXPECT_EQ(r.Ansi(C::kFmProgramNames.Entry(0)), std::string(20, 'N'));
    // The names of the first two programmes also become the names of the card's channels A and B.
    EXPECT_EQ(r.Ansi(C::kName), std::string(20, 'N'));
    EXPECT_EQ(r.Ansi(C::kNameB), "Zwei");
    EXPECT_EQ(WriteFmProgramAssignment(nullptr, 0, 0), 0);
    // Requests 0 to 3 are the reads of the four programmes and 4 is the write of programme 1, so 5
    // is programme 2. Its name goes out without padding.
    EXPECT_EQ(Calls()[5], (Bytes{11, 0x03, 2, 0x20, 0x01, 0x20, 0x02, 0, 'Z', 'w', 'e', 'i'}));

    Plug(220, 0x10, 21, 1);
    Card(0, 1).SetU16(C::kFmServiceIds, 0x0101);
    EXPECT_EQ(WriteFmProgramAssignment(nullptr, 0, 1), 0);
    // This card with software 21 gets the first id alone, without a second word or a name.
    EXPECT_EQ(Calls(1)[0], (Bytes{4, 0x03, 1, 0x01, 0x01}));
}

TEST_F(CardFunctionTest, FmRdsAndOutputEntries) {
    CardRecord& r = Plug(221, 0x10, 24);
    // Only the low byte 0x02 of the type goes out, behind the programme number.
    r.SetU16(C::kFmRdsType, 0x0102);
    std::memcpy(r.At(C::kFmRdsTexts.offset), "Radio\x01Text", 10);
    r.SetU16(C::kFmRdsWords, 0x1111);
    r.SetU16(C::kFmRdsWords + 2, 0x2222);
    EXPECT_EQ(WriteFmRdsSettings(nullptr, 0, 0), 0);
    // The text is padded to 16 bytes and its control character becomes 0. The two words travel in
    // reverse order, the second one first.
    EXPECT_EQ(Calls()[0], (Bytes{23, 0x27, 1, 0x02} + Bytes{'R', 'a', 'd', 'i', 'o', 0, 'T', 'e', 'x', 't'} +
                           Zeros(6) + Bytes{0x22, 0x22, 0x11, 0x11}));
    // The same layout on the way back: type 5, 16 text bytes with 0x1F to be stored as 0, then the
    // words 2 and 1, which are swapped again when stored.
    Answer(0x26, Bytes{1, 0x05} + Bytes{'A', 0x1F, 'B'} + Bytes(13, ' ') + Bytes{0, 2, 0, 1}, 1);
    EXPECT_EQ(ReadFmRdsSettings(nullptr, 0, 0), 0);
    EXPECT_EQ(r.U16(C::kFmRdsType), 5);
    EXPECT_EQ(r.U8(C::kFmRdsTexts.offset + 1), 0);
    EXPECT_EQ(r.U8(C::kFmRdsTexts.offset + 2), 'B');
    EXPECT_EQ(r.U16(C::kFmRdsWords), 1);
    EXPECT_EQ(r.U16(C::kFmRdsWords + 2), 2);

    r.Fill(C::kFmOutputBlock, 24, 0x42);
    EXPECT_EQ(WriteFmOutputEntries(nullptr, 0, 0), 0);
    EXPECT_EQ(Calls().back(), (Bytes{25, 0x01} + Bytes(24, 0x42)));
    r.SetU8(C::kRdsTimeSignal, 3);
    EXPECT_EQ(WriteRdsTimeSignal(nullptr, 0, 0), 0);
    EXPECT_EQ(Calls().back(), (Bytes{2, 0xA3, 3}));

    // No output entries on the small converters, no time signal on older software.
    Plug(220, 0x10, 23, 1);
    // Skipped functions return 0 as well, so the empty list of requests is what proves that
    // nothing went out.
    EXPECT_EQ(ReadFmOutputEntries(nullptr, 0, 1), 0);
    EXPECT_EQ(ReadRdsTimeSignal(nullptr, 0, 1), 0);
    EXPECT_TRUE(Calls(1).empty());
}

// --- Network information, service filters, online mode --------------------------------------

TEST_F(CardFunctionTest, CableNitEntriesFollowTheChannelTable) {
    Plug(120);
    // The entries are built from the record in slot 1 but sent to the card in slot 0, so this
    // second card needs a record and no simulated card.
    CardRecord& q = Card(0, 1);
    q.SetU8(C::kCardType, 121);
    q.SetAnsi(C::kName, "A");
    q.SetAnsi(C::kNameB, "B");
    // Frequencies are kept as BCD in tenths of a MHz, so 4740 stands for 474.0 MHz.
    q.SetBcd(C::kOutputFrequency, IntToBcdWord(4740));
    q.SetBcd(C::kOutputFrequencyB, IntToBcdWord(4820));
    EXPECT_EQ(WriteCableNitEntries(nullptr, 0, 0), 0);   // the NIT is off
    EXPECT_TRUE(Calls().empty());
    g_project.SetU8(ProjectBlock::kNitOptions, 0x01);
    // The result is the number of entries sent, one for each of the two channels; with the NIT off
    // it was 0.
    EXPECT_EQ(WriteCableNitEntries(nullptr, 0, 0), 2);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1].size(), 22u);
    EXPECT_EQ(Bytes(Calls()[1].begin(), Calls()[1].begin() + 3), (Bytes{21, 0x37, 1}));
    EXPECT_EQ(Calls()[1][11], 0x04);   // 482.0 MHz as 0482.0000
    EXPECT_EQ(Calls()[1][12], 0x82);
}

TEST_F(CardFunctionTest, NetworkNameTravelsInPiecesAndComesBack) {
    Plug(120);
    const std::string name = "Kabelnetz Musterstadt Nord und Umgebung!";   // 40 characters
    g_project.SetAnsi(ProjectBlock::kNetworkName, name);
    EXPECT_EQ(WriteNetworkName(nullptr, 0, 0), 1);   // nothing to do
    EXPECT_TRUE(Calls().empty());   // only while the name is given
    g_project.SetU8(ProjectBlock::kNitOptions, 0x04);
    EXPECT_EQ(WriteNetworkName(nullptr, 0, 0), 1);
    ASSERT_EQ(Calls().size(), 3u);
    // The name travels as a descriptor: tag 0x40, length 40, then the characters, 42 bytes in all.
    // At 16 bytes per piece that makes three requests, and the last holds 10 bytes and six zeros.
    EXPECT_EQ(Bytes(Calls()[0].begin(), Calls()[0].begin() + 6), (Bytes{18, 0x39, 0, 0x40, 40, 'K'}));
    EXPECT_EQ(Calls()[2].back(), 0);   // the last piece padded

    // Another name is stored first, so the comparison shows that the text came from the card.
    g_project.SetAnsi(ProjectBlock::kNetworkName, "alt");
    EXPECT_EQ(ReadNetworkName(nullptr, 0, 0), 1);
    EXPECT_EQ(g_project.Ansi(ProjectBlock::kNetworkName), name);
    EXPECT_EQ(Calls().size(), 6u);   // pieces 0, 1 and 2

    uint8_t d[80] = {};
    g_project.SetAnsi(ProjectBlock::kNetworkName, "");
    // An empty name still gives a descriptor with one blank, so three bytes.
    EXPECT_EQ(BuildNetworkNameDescriptor(d), 3);
    EXPECT_EQ(Bytes(d, d + 3), (Bytes{0x40, 1, ' '}));

    headEnd.Inject(sim::Fault::Status, 1, 0x91);
    EXPECT_EQ(WriteNetworkName(nullptr, 0, 0), 0);
}

// The head end's service filters go out in blocks of three, each block
// with its number and the count sent; no more than 64 are sent, and an empty
// list still sends its one block.
TEST_F(CardFunctionTest, ServiceFilterTableInBlocksOfThree) {
    // The values lie around the limits: an empty list, a full last block with 6 and one entry more
    // with 7, then 63, 64 and 65 around the maximum.
    for (int n : {0, 1, 6, 7, 63, 64, 65}) {
        SCOPED_TRACE(n);
        Plug(244);
        // The requests are counted for each n, so those of the round before have to go.
        unit.cards[0].functionCalls.clear();
        // The filters belong to the card in slot 1, while the table made from them goes to the
        // card in slot 0.
        Card(0, 1).SetU8(C::kCardType, 248);
        CardStream(0, 1).Clear();
        ServiceFilterBlock& f = ServiceFilterOf(0, 1, 0, 0);
        f.SetU8(ServiceFilterBlock::kFlags, 1);
        f.SetU16(ServiceFilterBlock::kTsId, 0x0102);
        f.SetCount(n);
        // Consecutive ids starting at 100 make a lost, doubled or swapped entry show up in the
        // final comparison.
        for (int e = 0; e < n; ++e) f.SetU16(ServiceFilterBlock::Entry(e), uint16_t(100 + e));
        EXPECT_EQ(WriteServiceFilterTable(nullptr, 0, 0), 1);
        const int sent = std::min(n, 64);
        // Rounds up to whole blocks, with one as the minimum: 0 gives 1, 6 gives 2, 7 gives 3, and
        // both 64 and 65 give 22.
        const size_t blocks = size_t(std::max(1, (sent + 2) / 3));
        ASSERT_EQ(Calls().size(), blocks);
        std::vector<int> ids;
        for (size_t b = 0; b < blocks; ++b) {
            const Bytes& call = Calls()[b];
            ASSERT_GE(call.size(), 4u);
            EXPECT_EQ(call[0], call.size() - 1);
            EXPECT_EQ(Bytes(call.begin() + 1, call.begin() + 4), (Bytes{0x73, uint8_t(b), uint8_t(sent)})) << b;
            // Behind the four head bytes come entries of six bytes: the id 0x0102, two zero bytes
            // and the service id. Three of them make the limit of 18.
            ASSERT_EQ((call.size() - 4) % 6, 0u);
            EXPECT_LE(call.size() - 4, 18u) << b;
            for (size_t k = 4; k + 6 <= call.size(); k += 6) {
                EXPECT_EQ(Bytes(call.begin() + long(k), call.begin() + long(k) + 4), (Bytes{0x01, 0x02, 0, 0}));
                ids.push_back(call[k + 4] << 8 | call[k + 5]);
            }
        }
        std::vector<int> expected(static_cast<size_t>(sent));
        std::iota(expected.begin(), expected.end(), 100);
        EXPECT_EQ(ids, expected);
    }
}

TEST_F(CardFunctionTest, OnlineModeIsSentOnlyWhenItChanges) {
    Plug(244, 0x10, 0x20, 3);
    EXPECT_EQ(SetCardOnlineMode(nullptr, 0, 3, 1, 0), 1);
    EXPECT_EQ(SetCardOnlineMode(nullptr, 0, 3, 1, 0), 1);
    // Two calls with the same mode, but one request: the second call finds nothing changed and
    // still returns 1.
    ASSERT_EQ(Calls(3).size(), 1u);
    EXPECT_EQ(Calls(3)[0], (Bytes{2, 0x79, 1}));
    EXPECT_EQ(SetCardOnlineMode(nullptr, 0, 3, 1, 1), 1);
    // The last argument sets the top bit of the mode byte, and this counts as a change although
    // the mode itself is still 1.
    EXPECT_EQ(Calls(3).back(), (Bytes{2, 0x79, 0x81}));
    EXPECT_EQ(SetCardOnlineMode(nullptr, 0, 3, 0, 0), 1);
    EXPECT_EQ(Calls(3).back(), (Bytes{2, 0x79, 0}));

    // The router takes it as a table of kind 6.
    Plug(248, 0x10, 0x20, 4);
    EXPECT_EQ(SetCardOnlineMode(nullptr, 0, 4, 1, 1), 1);
    ASSERT_EQ(Kept(4).tables.size(), 1u);
    EXPECT_EQ(Kept(4).tables[0], (Bytes{6, 0, 0, 3, 0x06, 0x01, 0x01}));

    Plug(193, 0x10, 0x20, 5);
    // This type is sent neither a table nor a request, and the call still reports success.
    EXPECT_EQ(SetCardOnlineMode(nullptr, 0, 5, 1, 1), 1);
    EXPECT_TRUE(unit.cards[5].blocks.empty() && Calls(5).empty());
}

}  // namespace
