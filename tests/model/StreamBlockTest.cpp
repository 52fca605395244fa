// The blocks of the card stream record: where they lie, what their count
// accessors admit, the repetition defaults, and the head-end service-filter
// list gathered from them.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "harness/ScriptedDesktop.h"
#include "model/ServiceFilterList.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"

namespace {

using S = CardStreamRecord;

// Distance in bytes from the start of the record to a block within it. The block has to belong to
// the same record r: subtracting pointers into different records is undefined, and a block ahead
// of the start would wrap to a huge size_t.
size_t OffsetIn(const S& r, const void* block) {
    return static_cast<size_t>(static_cast<const uint8_t*>(block) - r.Bytes());
}

TEST(StreamBlocks, LastBlocksEndWhereTheNextArrayBegins) {
    const S& r = g_cardStreams[0];
    EXPECT_EQ(OffsetIn(r, &ServiceFilterOf(r, 0, 0)), 0x1F8u);
    // Sixteen service-filter blocks of 16,904 bytes follow 0x1F8: 504 + 16 * 16,904 = 270,968,
    // which is 0x42278. The lines below follow the later arrays in the same way, so a block that
    // changes size shows up at its own array end.
    EXPECT_EQ(OffsetIn(r, &ServiceFilterOf(r, 3, 3)) + sizeof(ServiceFilterBlock), 0x42278u);
    EXPECT_EQ(OffsetIn(r, &PidFilterOf(r, 3, 3)) + sizeof(PidFilterBlock), 0x44278u);
    EXPECT_EQ(OffsetIn(r, &PidRemapOf(r, 3, 3)) + sizeof(PidRemapBlock), 0x48258u);
    EXPECT_EQ(OffsetIn(r, &ServiceRemapOf(r, 3, 3)) + sizeof(ServiceRemapBlock), 0x4A278u);
    EXPECT_EQ(OffsetIn(r, &CaIdSelectOf(r, 3, 3)) + sizeof(CaIdSelectBlock), 0x4A498u);
    EXPECT_EQ(OffsetIn(r, &OpIdListOf(r, 3, 3)) + sizeof(OpIdListBlock), 0x4A8B8u);
    // The rate limits stop 4 bytes short of the end of the record, hence the + 4.
    EXPECT_EQ(OffsetIn(r, &RateLimitOf(r, 3)) + sizeof(RateLimitBlock) + 4, sizeof(S));
    // The repetition and SI records lie ahead of the filters, and the last SI record ends at
    // 0x1F8, where the first service filter starts.
    EXPECT_EQ(OffsetIn(r, &RepetitionOf(r, 3)) + sizeof(RepetitionRecord), OffsetIn(r, &SiConfigOf(r, 0)));
    EXPECT_EQ(OffsetIn(r, &SiConfigOf(r, 3)) + sizeof(SiConfigRecord), 0x1F8u);
    // Per output 67,616 bytes of service filters, per input 16,904.
    EXPECT_EQ(OffsetIn(r, &ServiceFilterOf(r, 1, 2)), 0x1F8u + 67616u + 2u * 16904u);
    // Both accessors return the same address, so writing an output's service id list overwrites
    // its rate limit and the other way round.
    EXPECT_EQ(&ServiceIdListOf(r, 1), static_cast<const void*>(&RateLimitOf(r, 1)));
    // The unit/slot form reaches the same bytes as the record form.
    EXPECT_EQ(&ServiceFilterOf(2, 5, 1, 1), &ServiceFilterOf(CardStream(2, 5), 1, 1));
}

TEST(StreamBlocks, FullServiceFilterFillsItsEntryBytesExactly) {
    ServiceFilterBlock f{};
    f.SetCount(128);
    EXPECT_EQ(f.Count(), 128);
    // Entry(n) is also the offset just past n entries. With 128 entries of 132 bytes (16,896 in
    // all) it equals the block size, so one entry more would run into the following block.
    EXPECT_EQ(ServiceFilterBlock::Entry(f.Count()), sizeof(ServiceFilterBlock));
    EXPECT_EQ(ServiceFilterBlock::Entry(128) - ServiceFilterBlock::kEntries, 16896u);
}

// Counts in the blocks come from files and card answers.
TEST(StreamBlocks, HostileCountsAreClampedToTheBlocksRoom) {
    // The record is a global that other tests also use, so it is cleared before the oversized
    // counts go in and again at the end.
    S& r = g_cardStreams[1];
    r.Clear();
    ServiceFilterBlock& sf = ServiceFilterOf(r, 0, 0);
    // Raw SetU8 goes round the clamping setter, so the count byte really holds 200 and the limit
    // has to come from Count() on reading.
    sf.SetU8(ServiceFilterBlock::kCount, 200);
    sf.SetU8(ServiceFilterBlock::Entry(0) + ServiceFilterBlock::kEntrySelection, 0x80 | 0x7F);
    ServiceComponentBlock& sc = ServiceComponentsOf(r, 0, 0);
    sc.SetU8(ServiceComponentBlock::kCount, 255);
    sc.SetU8(ServiceComponentBlock::Entry(0) + ServiceComponentBlock::kEntryComponentByte, 0xFF);
    ServiceRemapOf(r, 0, 0).SetU8(ServiceRemapBlock::kCount, 250);
    CaIdSelectOf(r, 0, 0).SetU8(CaIdSelectBlock::kCount, 17);
    OpIdListOf(r, 0, 0).SetU8(OpIdListBlock::kCount, 99);
    // Read as a signed number this is -1, which a plain upper limit would let through. Count() has
    // to give 16 all the same.
    RateLimitOf(r, 0).SetU32(RateLimitBlock::kCount, 0xFFFFFFFF);
    // Output 1 is used here because output 0's list shares its bytes with the rate limit count set
    // just above.
    ServiceIdListOf(r, 1).SetU32(ServiceIdListBlock::kCount, 17);

    EXPECT_EQ(sf.Count(), 128);
    EXPECT_EQ(sf.ComponentCount(0), 32);
    EXPECT_EQ(sc.Count(), 32);
    EXPECT_EQ(sc.ComponentCount(0), 32);
    EXPECT_EQ(ServiceRemapOf(r, 0, 0).Count(), 128);
    EXPECT_EQ(CaIdSelectOf(r, 0, 0).Count(), 16);
    EXPECT_EQ(OpIdListOf(r, 0, 0).Count(), 16);
    EXPECT_EQ(RateLimitOf(r, 0).Count(), 16);
    EXPECT_EQ(ServiceIdListOf(r, 1).Count(), 16);
    // The remap lists of PIDs have room for every count a byte holds.
    PidRemapOf(r, 0, 0).SetU8(PidRemapBlock::kCount, 255);
    EXPECT_EQ(PidRemapOf(r, 0, 0).Count(), 255);

    // Setters clamp as well.
    sf.SetCount(1000);
    // The raw byte is checked because Count() would hide a missing clamp: 1000 cut to a byte is
    // 232, which Count() also reports as 128.
    EXPECT_EQ(sf.U8(ServiceFilterBlock::kCount), 128);
    CaIdSelectOf(r, 0, 0).SetCount(-3);
    // Unclamped, -3 would be stored as 253 and read back as a full list of 16 instead of an empty
    // one.
    EXPECT_EQ(CaIdSelectOf(r, 0, 0).U8(CaIdSelectBlock::kCount), 0);
    r.Clear();
}

// What the offline, CAT and online pages write into the blocks.
TEST(StreamBlocks, SettersTouchOnlyTheirFields) {
    CaIdSelectBlock ca{};
    // Bit 7 stands for the flags these setters do not own. It has to survive both SetAllPass
    // (0x81) and SetListed (0x80).
    ca.SetU8(CaIdSelectBlock::kFlags, 0x80);
    ca.SetId(0, 0x0100);
    ca.SetCount(3);
    ca.SetAllPass();   // "alle": bit 0, count 0
    EXPECT_TRUE(ca.AllPass());
    EXPECT_EQ(ca.U8(CaIdSelectBlock::kFlags), 0x81);
    EXPECT_EQ(ca.U8(CaIdSelectBlock::kCount), 0);
    ca.SetU8(CaIdSelectBlock::kCount, 5);   // bit 0 wins over any count
    EXPECT_TRUE(ca.AllPass());
    // SetListed clears bit 0 as well as storing the count, otherwise the block would still pass
    // everything. The 20 is cut to the 16 ids there is room for.
    ca.SetListed(20);
    EXPECT_FALSE(ca.AllPass());
    EXPECT_EQ(ca.U8(CaIdSelectBlock::kFlags), 0x80);
    EXPECT_EQ(ca.U8(CaIdSelectBlock::kCount), 16);

    PidFilterBlock pf{};
    pf.SetU8(PidFilterBlock::kFlags, 0x02);
    pf.SetCount(300);
    // The limit has to apply before the value is narrowed to a byte, since 300 would otherwise be
    // stored as 44.
    EXPECT_EQ(pf.Count(), 255);
    pf.SetDropFilter(true);
    EXPECT_EQ(pf.U8(PidFilterBlock::kFlags), 0x03);
    pf.SetDropFilter(false);
    EXPECT_EQ(pf.U8(PidFilterBlock::kFlags), 0x02);
    pf.SetPid(0, 0x9FFE);   // bit 15 is the card's, not shown
    EXPECT_EQ(pf.ShownPidAt(0), 0x1FFE);
    PidRemapBlock pr{};
    pr.SetPair(0, 0x8100, 0xC200);
    EXPECT_EQ(pr.ShownFirst(0), 0x0100);
    // Only bit 15 is masked off. Cutting to the 13 bits of a PID would turn 0xC200 into 0x0200
    // rather than 0x4200.
    EXPECT_EQ(pr.ShownSecond(0), 0x4200);

    ServiceFilterBlock sf{};
    sf.SetU8(ServiceFilterBlock::kFlags, 0x02);
    sf.SetDropFilter(true);
    EXPECT_TRUE(sf.DropFilter());
    EXPECT_EQ(sf.U8(ServiceFilterBlock::kFlags), 0x03);
    // Filling the whole entry with 0xEE makes any byte that SetWholeService fails to reset
    // visible, up to the last component, number 31.
    sf.Fill(ServiceFilterBlock::Entry(1), ServiceFilterBlock::kEntrySize, 0xEE);
    sf.SetWholeService(1, 0x1234);   // a component selection is wiped
    EXPECT_EQ(sf.ServiceId(1), 0x1234);
    EXPECT_TRUE(sf.WholeService(1));
    EXPECT_EQ(sf.U8(ServiceFilterBlock::Entry(1) + 3), 0);
    EXPECT_EQ(sf.U16(ServiceFilterBlock::Component(1, 31)), 0);
    EXPECT_EQ(sf.U8(ServiceFilterBlock::Entry(2)), 0);   // the next entry is untouched

    RateLimitBlock rl{};
    rl.SetU16(RateLimitBlock::kValue, 0x4711);
    rl.SetU16(RateLimitBlock::Entry(0) + 2, 0x1111);
    rl.SetU16(RateLimitBlock::Entry(0) + 4, 0x2222);
    rl.SetU16(RateLimitBlock::Entry(1), 0x0777);
    // Writes the first word of entry 0 and sets the count to 1. The block's value and the other
    // words of the entry keep what was put there above.
    rl.SetSecondaryPid(0x0123);
    EXPECT_EQ(rl.Count(), 1);
    EXPECT_EQ(rl.SecondaryPid(0), 0x0123);
    EXPECT_EQ(rl.U16(RateLimitBlock::kValue), 0x4711);
    EXPECT_EQ(rl.U16(RateLimitBlock::Entry(0) + 2), 0x1111);
    EXPECT_EQ(rl.U16(RateLimitBlock::Entry(0) + 4), 0x2222);
    // Bit 15 is dropped on reading, so 0x8123 still reads as 0x0123.
    rl.SetU16(RateLimitBlock::Entry(0), 0x8123);
    EXPECT_EQ(rl.SecondaryPid(0), 0x0123);
    // Clearing resets the count, while entry 1 keeps its bytes.
    rl.ClearSecondaryPid();
    EXPECT_EQ(rl.U32(RateLimitBlock::kCount), 0u);
    EXPECT_EQ(rl.U16(RateLimitBlock::Entry(1)), 0x0777);
}

TEST(StreamBlocks, RepetitionRatesShowTheirDefaultForZeroOrTooLarge) {
    RepetitionRecord rep{};
    rep.SetWord(RepetitionRecord::kPat, 0);
    rep.SetWord(RepetitionRecord::kNit, 10001);
    rep.SetWord(RepetitionRecord::kSdtActual, 24);
    rep.SetWord(RepetitionRecord::kEitOtherSch, 10000);
    EXPECT_EQ(rep.ShownRate(RepetitionRecord::kPat), 200);
    EXPECT_EQ(rep.ShownRate(RepetitionRecord::kNit), 5000);
    EXPECT_EQ(rep.ShownRate(RepetitionRecord::kSdtActual), 24);   // shown as stored ...
    EXPECT_FALSE(RepetitionRecord::RateAccepted(RepetitionRecord::kSdtActual, 24));   // ... but refused
    EXPECT_TRUE(RepetitionRecord::RateAccepted(RepetitionRecord::kSdtActual, 2000));
    EXPECT_FALSE(RepetitionRecord::RateAccepted(RepetitionRecord::kSdtActual, 2001));
    EXPECT_EQ(rep.ShownRate(RepetitionRecord::kEitOtherSch), 10000);
    EXPECT_EQ(RepetitionRecord::DefaultRate(RepetitionRecord::kEitActualPf), 1000);
    EXPECT_EQ(RepetitionRecord::MaxRate(RepetitionRecord::kCat), 500);
}

// Both edges of each table's rate span: a page takes 25 up to the table's
// maximum; a stored 0 or a rate above the maximum shows the default.
TEST(StreamBlocks, RepetitionRateSpansAtBothEdges) {
    using R = RepetitionRecord;
    // rate is the word's position in the record, as SetWord takes it, and also selects the limits
    // in RateAccepted and ShownRate.
    struct Case { int rate, max, defaultRate; };
    const Case cases[] = {
        {R::kPat, 500, 200},           {R::kPmt, 500, 200},          {R::kCat, 500, 200},
        {R::kNit, 10000, 5000},        {R::kBat, 10000, 5000},       {R::kSdtActual, 2000, 1000},
        {R::kSdtOther, 10000, 5000},   {R::kEitActualPf, 2000, 1000}, {R::kEitOtherPf, 10000, 5000},
        {R::kEitActualSch, 10000, 5000}, {R::kEitOtherSch, 10000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // For the PAT this tries 24 (refused), 25 and 500 (taken) and 501 (refused).
        const std::pair<int, bool> typed[] = {{24, false}, {25, true}, {c.max, true}, {c.max + 1, false}};
        for (const auto& [value, accepted] : typed) EXPECT_EQ(R::RateAccepted(c.rate, value), accepted) << value;
        RepetitionRecord rep{};
        // The lower limit of 25 applies to typed values only: a stored 1 is shown as 1. For the
        // PAT, 0 and 501 both show 200.
        const std::pair<int, int> stores[] = {{0, c.defaultRate}, {1, 1}, {c.max, c.max}, {c.max + 1, c.defaultRate}};
        for (const auto& [stored, shown] : stores) {
            rep.SetWord(c.rate, static_cast<uint16_t>(stored));
            EXPECT_EQ(rep.ShownRate(c.rate), shown) << stored;
        }
    }
}

TEST(StreamBlocks, RouterBlockHelpers) {
    EXPECT_EQ(ReducedTunerCode(0x15), 0x15);
    // No single bit mask gives these results: bit 4 survives in 0x15 but is dropped from 0x14.
    EXPECT_EQ(ReducedTunerCode(0x14), 0x04);
    EXPECT_EQ(ReducedTunerCode(0x20), 0x00);

    EXPECT_EQ(InputLockTsIdOffset(0), 244u);
    EXPECT_EQ(InputLockOnIdOffset(1), 1052u);
    // Input 2 lies at 166, below input 0 at 244, so the offsets cannot be reached by adding a
    // fixed block size per input.
    EXPECT_EQ(InputLockTsIdOffset(2), 0xA6u);
    EXPECT_EQ(InputLockOnIdOffset(3), 0xC4u);
}

// --- Head-end service-filter list ---------------------------------------------------------

class ServiceFilterListTest : public ::testing::Test {
protected:
    ServiceFilterListTest() { Clear(); }
    ~ServiceFilterListTest() override { Clear(); }
    static void Clear() {
        for (auto& u : g_units) u.Clear();
        // Only the first 16 stream records are reset. A test that writes to a later one has to
        // clear it itself.
        for (int k = 0; k < 16; ++k) g_cardStreams[k].Clear();
        g_headEndServiceFilters = HeadEndServiceFilters();
    }
    // A router card at (0, slot) whose block (o, i) is a drop filter with n whole services.
    static void RouterWithFilter(int slot, int type, int o, int i, int n, uint8_t flags = 0x01) {
        Card(0, slot).SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        ServiceFilterBlock& f = ServiceFilterOf(0, slot, o, i);
        f.SetU8(ServiceFilterBlock::kFlags, flags);
        f.SetU16(ServiceFilterBlock::kTsId, 0x0101);
        f.SetU16(ServiceFilterBlock::kOnId, 0x0202);
        // n must not exceed 128: the count would be clamped, but the loop below would go on
        // writing past the end of the block.
        f.SetCount(n);
        // Only the id word of each entry is written. The entries count as whole services because
        // Clear() left their selection byte at 0.
        for (int e = 0; e < n; ++e) f.SetU16(ServiceFilterBlock::Entry(e), static_cast<uint16_t>(1000 + e));
    }

    test::ScriptedDesktop desktop;
};

TEST_F(ServiceFilterListTest, TheCardBeingProgrammedIsLeftOut) {
    RouterWithFilter(0, 248, 0, 0, 3);
    // The last two numbers are the unit and slot of the card being programmed, here the router
    // just set up. An empty list is still a success and returns 1.
    EXPECT_EQ(CollectProjectServiceFilters(nullptr, 0, 0), 1);
    EXPECT_EQ(g_headEndServiceFilters.count, 0);
}

TEST_F(ServiceFilterListTest, GathersWholeServicesOfActiveBlocksOnly) {
    RouterWithFilter(1, 248, 1, 2, 3);
    // A service filtered by its components is not a whole service.
    ServiceFilterOf(0, 1, 1, 2).SetU8(ServiceFilterBlock::Entry(1) + ServiceFilterBlock::kEntrySelection, 2);
    RouterWithFilter(2, 193, 0, 0, 2, 0x02);        // flags bit 0 clear: nothing
    RouterWithFilter(3, 192, 3, 1, 1);              // output D of a type 192 counts
    RouterWithFilter(4, 249, 2, 0, 5);              // outputs C/D of 249 do not
    RouterWithFilter(5, 196, 0, 0, 5);              // type 196 has no say
    Card(0, 6).SetU8(CardRecord::kCardType, 118);   // SI processing on: its service ids count
    Card(0, 6).SetU16(CardRecord::kTsId, 7);
    Card(0, 6).SetU16(CardRecord::kOnId, 8);
    // The first word is the number of ids, and the ids follow it as 16-bit words.
    Card(0, 6).SetU16(CardRecord::kSidFilter, 2);
    Card(0, 6).SetU16(CardRecord::kSidFilter + 2, 51);
    Card(0, 6).SetU16(CardRecord::kSidFilter + 4, 52);
    Card(0, 7).SetU8(CardRecord::kCardType, 244);   // SI processing off: nothing
    Card(0, 7).SetU8(CardRecord::kBarkerFlags, 1);
    Card(0, 7).SetU16(CardRecord::kSidFilter, 4);

    // Unit 5 holds none of the cards above, so none is left out as the one being programmed. Slot
    // 1 gives two services, slot 3 one and slot 6 two, five in all and in slot order.
    EXPECT_EQ(CollectProjectServiceFilters(nullptr, 5, 0), 1);
    const auto& l = g_headEndServiceFilters;
    // ASSERT stops here on a wrong count, before the entries are read by index.
    ASSERT_EQ(l.count, 5);
    EXPECT_EQ(l.entries[0].serviceId, 1000);
    EXPECT_EQ(l.entries[1].serviceId, 1002);
    EXPECT_EQ(l.entries[0].tsId, 0x0101);
    EXPECT_EQ(l.entries[0].onId, 0x0202);
    // Its ids match those of entry 0 in all three fields, so a service found on two cards is
    // listed twice.
    EXPECT_EQ(l.entries[2].serviceId, 1000);   // the type 192 card
    EXPECT_EQ(l.entries[3].tsId, 7);
    EXPECT_EQ(l.entries[3].onId, 8);
    EXPECT_EQ(l.entries[3].serviceId, 51);
    EXPECT_EQ(l.entries[4].serviceId, 52);
}

TEST_F(ServiceFilterListTest, FiveHundredTwelveFitTheNextOneWarns) {
    // 4 blocks of 128 whole services on one card: exactly 512.
    for (int i = 0; i < 4; ++i) RouterWithFilter(1, 248, 0, i, 128);
    EXPECT_EQ(CollectProjectServiceFilters(nullptr, 5, 5), 1);
    EXPECT_EQ(g_headEndServiceFilters.count, 512);

    // One service on a second card makes 513.
    RouterWithFilter(2, 250, 1, 3, 1);
    desktop.ExpectMessageBox(QStringLiteral("Max. 512 Service-Filter möglich!\n\nBitte löschen Sie Service-Filter!"),
                             QStringLiteral("Warnung!"), ui::MB_OK | ui::MB_ICONWARNING);
    // 0 reports that not everything fitted. The list keeps its 512 entries.
    EXPECT_EQ(CollectProjectServiceFilters(nullptr, 5, 5), 0);
    EXPECT_EQ(g_headEndServiceFilters.count, 512);

    // Building a table for the project file asks nothing.
    EXPECT_EQ(CollectProjectServiceFilters(nullptr, 5, 5, true), 0);
    EXPECT_EQ(g_headEndServiceFilters.count, 512);
}

}  // namespace
