/*
 * Checks how card records are turned into the table of output channels. The fixture resets the
 * project, Twin and the record setters fill in cards and streams, BuildOutputChannelTable derives
 * g_outputChannels from them, and Count, At and Name read the result. Records and table are
 * global, and a changed record shows in the table after the next build, so values must be set
 * before that call. Without NIT frequencies the entries come in unit, slot and output order, which
 * the fixed indices in the tests rely on.
 */
#include "model/OutputChannels.h"

#include "model/Store.h"

#include <gtest/gtest.h>

namespace {

class OutputChannelTest : public ::testing::Test {
protected:
    // The tests fill the same global records, so what one leaves behind must not reach the next.
    void SetUp() override { ResetProject(); }

    // A card with both channels named and on, frequencies in 0.1 MHz.
    static CardRecord& Twin(int unit, int slot, int type, int freqA, int freqB, const char* nameA = "Paket A",
                            const char* nameB = "Paket B") {
        // Sets the type, names and frequencies and leaves the other fields alone, so a second call
        // for the same slot within a test keeps the rest. No flag is touched: a channel counts as
        // on unless bit 0x10 of its flag byte is set.
        CardRecord& c = Card(unit, slot);
        c.SetU8(CardRecord::kCardType, uint8_t(type));
        c.SetAnsi(CardRecord::kName, nameA);
        c.SetAnsi(CardRecord::kNameB, nameB);
        // 4740 becomes the BCD word 0x4740, which stands for 474.0 MHz.
        c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(freqA));
        c.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(freqB));
        return c;
    }
    static int Count() {
        int n = 0;
        // An entry without a name is a free one, so the used entries are counted by their names.
        for (const OutputChannelEntry& e : g_outputChannels) n += !e.Ansi(OutputChannelEntry::kName).empty();
        return n;
    }
    static const OutputChannelEntry& At(int i) { return g_outputChannels[i]; }
    static std::string Name(int i) { return std::string(At(i).Ansi(OutputChannelEntry::kName)); }
};

TEST_F(OutputChannelTest, TwinCardGivesBothChannelsWithTheirValues) {
    g_project.SetBusAddress(1, 7);
    CardRecord& c = Twin(1, 2, 121, 4740, 4820);
    c.SetBcd(CardRecord::kOutputSymbolRate, IntToBcdWord(6900));
    c.SetU8(CardRecord::kOutputModulation, 0x53);
    c.SetU16(CardRecord::kTsId, 1001);
    c.SetU16(CardRecord::kOnId, 1);
    c.SetU16(CardRecord::kTsIdB, 1002);
    BuildOutputChannelTable();
    ASSERT_EQ(Count(), 2);
    const OutputChannelEntry& a = At(0);
    EXPECT_EQ(Name(0), "Paket A");
    // The BCD word 0x4740 is split into its two bytes. The third byte is for a quarter MHz, as
    // type 114 shows below.
    EXPECT_EQ(a.U8(OutputChannelEntry::kFrequency1), 0x47);
    EXPECT_EQ(a.U8(OutputChannelEntry::kFrequency2), 0x40);
    EXPECT_EQ(a.U8(OutputChannelEntry::kFrequency3), 0);
    EXPECT_EQ(a.U8(OutputChannelEntry::kSymbolRate1), 0x69);
    EXPECT_EQ(a.U8(OutputChannelEntry::kSymbolRate2), 0x00);
    // The upper half of 0x53; type 251 further down keeps the byte whole.
    EXPECT_EQ(a.U8(OutputChannelEntry::kModulation), 5);
    EXPECT_EQ(a.U32(OutputChannelEntry::kTsId), 1001u);
    EXPECT_EQ(a.U32(OutputChannelEntry::kOnId), 1u);
    EXPECT_EQ(a.U8(OutputChannelEntry::kBusAddress), 7);
    // Slots count from zero, so slot 2 gives 2 + 1. Channel B adds 128 to the same number.
    EXPECT_EQ(a.U8(OutputChannelEntry::kOutputCode), 3);
    EXPECT_EQ(a.U8(OutputChannelEntry::kCardType), 121);
    EXPECT_EQ(Name(1), "Paket B");
    EXPECT_EQ(At(1).U8(OutputChannelEntry::kOutputCode), 128 + 3);
    EXPECT_EQ(At(1).U32(OutputChannelEntry::kTsId), 1002u);
    EXPECT_EQ(At(1).U8(OutputChannelEntry::kFrequency1), 0x48);
}

// A default name is made of TP, bus address, slot plus one and channel letter: address 5, slot 2
// and channel A give TP_5_3_A. Building also writes it into the card record, so the records are
// checked along with the table. A channel left without a name gives no entry, so three of the
// eight remain.
TEST_F(OutputChannelTest, DefaultNamesOnlyForSwitchedOnCableCards) {
    g_project.SetBusAddress(0, 5);
    CardRecord& cable = Twin(0, 2, 144, 4740, 4820, "", "");
    cable.SetU8(CardRecord::kFlagsB, 0x10);   // channel B off
    Twin(0, 3, 121, 4900, 4980, "", "");       // no default name for this type
    CardRecord& filter = Twin(0, 4, 250, 5060, 5140, "", "");
    CardStream(0, 4).SetU8(CardStreamRecord::kTunerA, 0x25);   // cable/terrestrial tuner
    Twin(0, 5, 249, 5220, 5300, "", "");      // satellite tuner: no default name
    BuildOutputChannelTable();
    EXPECT_EQ(cable.Ansi(CardRecord::kName), "TP_5_3_A");
    EXPECT_EQ(cable.Ansi(CardRecord::kNameB), "");
    EXPECT_EQ(Card(0, 3).Ansi(CardRecord::kName), "");
    EXPECT_EQ(filter.Ansi(CardRecord::kNameB), "TP_5_5_B");
    EXPECT_EQ(Card(0, 5).Ansi(CardRecord::kName), "");
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Name(0), "TP_5_3_A");
    EXPECT_EQ(Name(2), "TP_5_5_B");
}

TEST_F(OutputChannelTest, ChannelBOnlyFromType112On) {
    // Channel B of type 110 has a name and a frequency too, yet gives no entry. The codes are then
    // 0 + 1, 1 + 1 and 128 + 2.
    Twin(0, 0, 110, 4740, 4820);
    Twin(0, 1, 112, 4900, 4980);
    BuildOutputChannelTable();
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(At(0).U8(OutputChannelEntry::kOutputCode), 1);
    EXPECT_EQ(At(1).U8(OutputChannelEntry::kOutputCode), 2);
    EXPECT_EQ(At(2).U8(OutputChannelEntry::kOutputCode), 130);
}

TEST_F(OutputChannelTest, IdentitySourceAndFamilyDetails) {
    // Type 114: a frequency ending in 2 or 7 stands for a quarter MHz more.
    Twin(0, 0, 114, 4742, 4820);
    // Type 193 always takes its output identity from the stream record.
    Twin(0, 1, 193, 5000, 5080);
    // No kIdFlag is set here, while type 192 in the next tests takes this identity just when its
    // flag is set.
    CardStream(0, 1).SetU16(CardStreamRecord::StreamId(4) + CardStreamRecord::kIdTsId, 77);
    // Type 251 keeps the whole modulation byte.
    Twin(0, 2, 251, 5160, 5240).SetU8(CardRecord::kOutputModulation, 0x5A);
    BuildOutputChannelTable();
    // Each card gives two entries, so channel A of the three cards stands at 0, 2 and 4. 4742
    // means 474.25 MHz, and the third byte holds the final 5.
    EXPECT_EQ(At(0).U8(OutputChannelEntry::kFrequency3), 5);
    EXPECT_EQ(At(1).U8(OutputChannelEntry::kFrequency3), 0);
    EXPECT_EQ(At(2).U32(OutputChannelEntry::kTsId), 77u);
    EXPECT_EQ(At(4).U8(OutputChannelEntry::kModulation), 0x5A);
}

// StreamId(4 + output), outputs counted from 0, holds an identity that is used when its flag is
// set: outputs 0 and 3 give 41 and 44. Without the flag, output 1 takes 42 from the card and
// output 2 takes 302 from its channel block.
TEST_F(OutputChannelTest, ServiceFilterAdditionalOutputs) {
    Twin(0, 6, 192, 4740, 4820);
    CardStreamRecord& s = CardStream(0, 6);
    s.SetU32(CardStreamRecord::StreamId(4) + CardStreamRecord::kIdFlag, 1);   // output 1 flagged
    s.SetU16(CardStreamRecord::StreamId(4) + CardStreamRecord::kIdTsId, 41);
    for (int output : {2, 3}) {
        s.SetAnsi(CardStreamRecord::OutputName(output), output == 2 ? "Drei" : "Vier");
        s.SetU16(CardStreamRecord::OutputFlags(output), 1);
        // The tuning block has the frequency word at 0, the symbol rate word at 2 and the
        // modulation byte at 4.
        s.SetBcd(CardStreamRecord::OutputTuning(output), IntToBcdWord(output == 2 ? 5060 : 5140));
        s.SetU8(CardStreamRecord::OutputTuning(output) + 4, 0x40);
        s.SetU16(CardStreamRecord::ChannelBlock(output) + CardStreamRecord::kInputTsId, uint16_t(300 + output));
    }
    s.SetU32(CardStreamRecord::StreamId(7) + CardStreamRecord::kIdFlag, 1);   // output 4 flagged
    s.SetU16(CardStreamRecord::StreamId(7) + CardStreamRecord::kIdTsId, 44);
    Card(0, 6).SetU16(CardRecord::kTsIdB, 42);
    BuildOutputChannelTable();
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(At(0).U32(OutputChannelEntry::kTsId), 41u);
    EXPECT_EQ(At(1).U32(OutputChannelEntry::kTsId), 42u);
    EXPECT_EQ(Name(2), "Drei");
    // The two upper bits of the code tell the outputs apart, in the order 0, 128, 64, 192.
    EXPECT_EQ(At(2).U8(OutputChannelEntry::kOutputCode), 64 + 7);
    EXPECT_EQ(At(2).U32(OutputChannelEntry::kTsId), 302u);
    EXPECT_EQ(At(2).U8(OutputChannelEntry::kFrequency1), 0x50);
    EXPECT_EQ(At(2).U8(OutputChannelEntry::kModulation), 4);
    EXPECT_EQ(Name(3), "Vier");
    EXPECT_EQ(At(3).U8(OutputChannelEntry::kOutputCode), 192 + 7);
    EXPECT_EQ(At(3).U32(OutputChannelEntry::kTsId), 44u);

    // An inactive additional output gives no entry.
    s.SetU16(CardStreamRecord::OutputFlags(3), 0);
    // The table already holds Vier at index 3, so this also checks that a new build drops old
    // entries.
    BuildOutputChannelTable();
    EXPECT_EQ(Count(), 3);
}

// Every output of a four-output card with a value of its own in each field the
// table takes, with and without hand-set identities; an output is left out
// only by its own switch bit, never by a bit beside it.
TEST_F(OutputChannelTest, EveryOutputTakesItsOwnFields) {
    using S = CardStreamRecord;
    using E = OutputChannelEntry;
    CardRecord& c = Twin(0, 6, 192, 4741, 4826);
    // 0xEF sets the bits around 0x10, the one that switches a card channel off, so both channels
    // must stay on.
    c.SetU8(CardRecord::kFlags, 0xEF);
    c.SetU8(CardRecord::kFlagsB, 0xEF);
    c.SetBcd(CardRecord::kOutputSymbolRate, BcdWord{0x6900});
    c.SetBcd(CardRecord::kOutputSymbolRateB, BcdWord{0x6875});
    c.SetU8(CardRecord::kOutputModulation, 0x53);
    c.SetU8(CardRecord::kOutputModulationB, 0x6F);
    c.SetU16(CardRecord::kTsId, 0x1100);
    c.SetU16(CardRecord::kOnId, 0x2100);
    c.SetU16(CardRecord::kTsIdB, 0x1101);
    c.SetU16(CardRecord::kOnIdB, 0x2101);
    CardStreamRecord& s = CardStream(0, 6);
    const uint16_t frequency34[2] = {0x5062, 0x5147}, rate34[2] = {0x5217, 0x5300};
    const uint8_t mode34[2] = {0x41, 0x7E};
    for (int output : {2, 3}) {
        s.SetAnsi(S::OutputName(output), output == 2 ? "Drei" : "Vier");
        // The sense is reversed for these outputs: bit 0 set means on.
        s.SetU16(S::OutputFlags(output), 0xFFFF);
        s.SetBcd(S::OutputTuning(output), BcdWord{frequency34[output - 2]});
        s.SetBcd(S::OutputTuning(output) + 2, BcdWord{rate34[output - 2]});
        s.SetU8(S::OutputTuning(output) + 4, mode34[output - 2]);
        s.SetU16(S::ChannelBlock(output) + S::kInputTsId, uint16_t(0x1100 + output));
        s.SetU16(S::ChannelBlock(output) + S::kInputOnId, uint16_t(0x2100 + output));
    }
    for (int o = 0; o < 4; ++o) {
        s.SetU16(S::StreamId(4 + o) + S::kIdTsId, uint16_t(0x3100 + o));
        s.SetU16(S::StreamId(4 + o) + S::kIdOnId, uint16_t(0x4100 + o));
    }
    struct Expected {
        const char* name;
        uint16_t frequency, rate;
        uint8_t modulation, code;
    };
    const Expected expected[4] = {{"Paket A", 0x4741, 0x6900, 0x5, 7},
                                  {"Paket B", 0x4826, 0x6875, 0x6, 128 + 7},
                                  {"Drei", 0x5062, 0x5217, 0x4, 64 + 7},
                                  {"Vier", 0x5147, 0x5300, 0x7, 192 + 7}};
    // Both sets of identities stay in the records and just the flag changes between the passes:
    // index 2 gives 0x1102 first and 0x3102 once flagged.
    for (const bool flagged : {false, true}) {
        for (int o = 0; o < 4; ++o) s.SetU32(S::StreamId(4 + o) + S::kIdFlag, flagged ? 1 : 0);
        BuildOutputChannelTable();
        ASSERT_EQ(Count(), 4);
        for (int o = 0; o < 4; ++o) {
            SCOPED_TRACE(testing::Message() << "output " << o + 1 << (flagged ? " flagged" : ""));
            const Expected& x = expected[o];
            EXPECT_EQ(Name(o), x.name);
            EXPECT_EQ(At(o).U8(E::kFrequency1), x.frequency >> 8);
            EXPECT_EQ(At(o).U8(E::kFrequency2), x.frequency & 0xFF);
            EXPECT_EQ(At(o).U8(E::kSymbolRate1), x.rate >> 8);
            EXPECT_EQ(At(o).U8(E::kSymbolRate2), x.rate & 0xFF);
            EXPECT_EQ(At(o).U8(E::kModulation), x.modulation);
            EXPECT_EQ(At(o).U8(E::kOutputCode), x.code);
            EXPECT_EQ(At(o).U32(E::kTsId), flagged ? 0x3100u + unsigned(o) : 0x1100u + unsigned(o));
            EXPECT_EQ(At(o).U32(E::kOnId), flagged ? 0x4100u + unsigned(o) : 0x2100u + unsigned(o));
        }
    }
    // Each output's own switch bit alone takes it out.
    c.SetU8(CardRecord::kFlags, 0x10);
    c.SetU8(CardRecord::kFlagsB, 0xFF);
    s.SetU16(S::OutputFlags(2), 0xFFFE);
    s.SetU16(S::OutputFlags(3), 0x0001);
    BuildOutputChannelTable();
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Name(0), "Vier");
}

TEST_F(OutputChannelTest, OrderFollowsNitFrequencies) {
    Twin(0, 0, 121, 4740, 4820);
    // A NIT frequency is whole MHz in three BCD digits, matched against the first three of an
    // entry: 0x482 fits 0x4820. Listing 482 before 474 turns the card order round.
    g_project.SetNitFrequency(0, 0x482);
    g_project.SetNitFrequency(1, 0x474);
    BuildOutputChannelTable();
    EXPECT_EQ(Name(0), "Paket B");
    EXPECT_EQ(Name(1), "Paket A");

    // Two entries on the same MHz: the first one found is moved.
    Twin(0, 0, 121, 4820, 4740, "erste", "zweite");
    Twin(0, 1, 112, 4742, 0, "dritte", "");
    g_project.SetNitFrequency(0, 0x474);
    // Clears the 0x474 set above, as no reset runs within a test. zweite (474.0) and dritte
    // (474.2) both fit 0x474; zweite is found first and goes to the front, while dritte stays
    // behind erste.
    g_project.SetNitFrequency(1, 0);
    BuildOutputChannelTable();
    EXPECT_EQ(Name(0), "zweite");
    EXPECT_EQ(Name(1), "erste");
    EXPECT_EQ(Name(2), "dritte");
}

TEST_F(OutputChannelTest, TableHoldsAtMost120Entries) {
    for (int unit = 0; unit < kMaxUnits; ++unit)
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) Twin(unit, slot, 121, 4740, 4820);
    // Each slot gives two entries, 16 a unit, so units 0 to 6 fill 112. Slots 0 to 3 of unit 7
    // supply the last eight, and later cards are left out.
    BuildOutputChannelTable();
    EXPECT_EQ(Count(), kMaxOutputChannels);
    // The outputs are taken in unit and slot order; the 120th is channel B of unit 7, slot 3.
    EXPECT_EQ(At(119).U8(OutputChannelEntry::kOutputCode), 128 + 4);
}

}  // namespace
