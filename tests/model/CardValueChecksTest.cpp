/*
 * Checks values derived from card records: the list entry for the spacing of two output channels,
 * the index of a code in a list, and the hint about outdated firmware. The spacing tests fill the
 * current card's records and set g_extendedFunctions, which selects between two spacing lists,
 * before they call GetChannelSpacingCode. The firmware tests plant a type, a software number and
 * status bits for a slot, and a scripted desktop catches the message box.
 */
#include <gtest/gtest.h>

#include <span>

#include "harness/ScriptedDesktop.h"
#include "model/CardTypeSettings.h"
#include "model/CardTypeTable.h"
#include "model/CardValueChecks.h"
#include "model/Store.h"

namespace {

class CardValueChecks : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_extendedFunctions;
        // GetChannelSpacingCode takes no card; it works on the current unit and slot, which must
        // name the same card as card() and stream() below.
        g_currentUnit = 2;
        g_currentSlot = 3;
        card().Clear();
        // Clears the tunings of all four outputs, so no frequency from an earlier test is left.
        stream().Fill(CardStreamRecord::OutputTuning(0), 4 * CardStreamRecord::kTuningSize, 0);
    }
    void TearDown() override {
        g_extendedFunctions = saved_;
        card().Clear();
    }
    CardRecord& card() { return Card(2, 3); }
    CardStreamRecord& stream() { return CardStream(2, 3); }
    void SetChannels(int a, int b) {
        card().SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(a));
        card().SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(b));
    }
    uint8_t saved_ = 0;
};

// Both edges of every span of distances (in 0.1 MHz, B above A) each list
// gives one code, for channels A and B and for outputs 3 and 4 alike.
TEST_F(CardValueChecks, SpacingCodeAtBothEdgesOfEverySpan) {
    struct Case { int distance; int code; };
    // Only exact distances count: 4740 and 4780 are 40 apart and give 1, while 39 and 41 fall to
    // 3. The sign matters too, as -20 is not taken for 20.
    const Case plain[] = {
        {19, 3}, {20, 0}, {21, 3}, {39, 3}, {40, 1}, {41, 3}, {59, 3}, {60, 2}, {61, 3}, {80, 3}, {-20, 3},
    };
    // Here neighbouring distances share a code, for example 84 to 86 give 3. Distances outside the
    // list give 2, the same code as 82 and 83.
    const Case alternative[] = {
        {69, 2}, {70, 0}, {71, 2},  {79, 2}, {80, 1},  {81, 1},  {82, 2},  {83, 2},  {84, 3},  {86, 3},
        {87, 4}, {88, 4}, {89, 5},  {91, 5}, {92, 6},  {93, 6},  {94, 7},  {96, 7},  {97, 8},  {98, 8},
        {99, 9}, {100, 9}, {101, 2}, {10, 2}, {20, 2}, {-80, 2},
    };
    const int a = 4740;
    for (const bool outputs34 : {false, true}) {
        for (const bool alt : {false, true}) {
            g_extendedFunctions = alt ? kExtAlternativeOutputParams : 0;
            // The arrays differ in length, so both are turned into spans to give the conditional
            // one common type.
            for (const Case& c : alt ? std::span<const Case>(alternative) : std::span<const Case>(plain)) {
                if (outputs34) {
                    // Tunings are counted from 0, so outputs 3 and 4 are entries 2 and 3.
                    stream().SetBcd(CardStreamRecord::OutputTuning(2), IntToBcdWord(a));
                    stream().SetBcd(CardStreamRecord::OutputTuning(3), IntToBcdWord(a + c.distance));
                } else {
                    SetChannels(a, a + c.distance);
                }
                EXPECT_EQ(GetChannelSpacingCode(outputs34 ? kSpacingOutputs34 : kSpacingChannelsAB), c.code)
                    << c.distance << (alt ? " alternative" : "") << (outputs34 ? " outputs 3/4" : "");
            }
            // No channel B: the list's default entry.
            SetChannels(a, 0);
            // A channel B of 0 is not measured as a distance: -4740 would give 2 in the
            // alternative list, not 1.
            EXPECT_EQ(GetChannelSpacingCode(kSpacingChannelsAB), alt ? 1 : 3);
        }
    }
}

// Type 114's list always offers the alternative spacings, with the option
// off too: the entry read back from the frequencies is the one its editor
// derived channel B from (A on the quarter raster, 474,2 for 474,25 MHz).
TEST_F(CardValueChecks, SpacingCodeOfType114IsTheEntryOfItsList) {
    g_extendedFunctions = 0;
    card().SetU8(CardRecord::kCardType, 114);
    struct Case { int a, b, code; };
    // The same channel B can give two codes depending on A: 4825 is 83 above 4742 and gives 2, but
    // 85 above 4740 and gives 3.
    const Case cases[] = {
        {4740, 4810, 0}, {4740, 4820, 1}, {4740, 4822, 2}, {4742, 4825, 2}, {4740, 4825, 3}, {4742, 4830, 4},
        {4740, 4830, 5}, {4742, 4835, 6}, {4740, 4835, 7}, {4742, 4840, 8}, {4740, 4840, 9}, {4740, 0, 1},
    };
    for (const Case& c : cases) {
        SetChannels(c.a, c.b);
        EXPECT_EQ(GetChannelSpacingCode(kSpacingChannelsAB), c.code) << c.a << " " << c.b;
    }
    EXPECT_TRUE(AlternativeSpacingList(114));
    // Any other type, such as 113, needs the option for the alternative list.
    EXPECT_FALSE(AlternativeSpacingList(113));
    g_extendedFunctions = kExtAlternativeOutputParams;
    EXPECT_TRUE(AlternativeSpacingList(113));
}

TEST_F(CardValueChecks, SpacingCodeIsKeptInModulationOfServiceFilterTypes) {
    g_extendedFunctions = 0;
    SetChannels(4740, 4800);
    card().SetU8(CardRecord::kOutputModulation, 0x3F);
    card().SetU8(CardRecord::kCardType, 110);
    // The call is made for its side effect alone: for type 110 it must not store the code in the
    // modulation byte.
    GetChannelSpacingCode(kSpacingChannelsAB);
    EXPECT_EQ(card().U8(CardRecord::kOutputModulation), 0x3F) << "other types keep the byte";
    card().SetU8(CardRecord::kCardType, 150);
    EXPECT_EQ(GetChannelSpacingCode(kSpacingChannelsAB), 2);
    // The distance of 60 gives code 2, which replaces the two lowest bits: 0x3F becomes 0x3E and
    // the upper bits stay.
    EXPECT_EQ(card().U8(CardRecord::kOutputModulation), 0x3E);

    // Outputs 3 and 4 live in the stream record; output 3's modulation takes the code.
    stream().SetBcd(CardStreamRecord::OutputTuning(2), IntToBcdWord(3060));
    stream().SetBcd(CardStreamRecord::OutputTuning(3), IntToBcdWord(3100));
    // The modulation is the byte at offset 4 of a tuning entry. The distance of 40 gives code 1,
    // so 0x50 becomes 0x51.
    stream().SetU8(CardStreamRecord::OutputTuning(2) + 4, 0x50);
    EXPECT_EQ(GetChannelSpacingCode(kSpacingOutputs34), 1);
    EXPECT_EQ(stream().U8(CardStreamRecord::OutputTuning(2) + 4), 0x51);
}

// Only the low 24 bits are compared, so 0xFF123456 matches 0x123456. A miss and a hit on the first
// entry both return 0, and the caller cannot tell them apart.
TEST(FindCodeIndexTest, IgnoresTopByteAndMissesGiveZero) {
    const uint32_t codes[] = {0x000010, 0x123456, 0xABCDEF};
    EXPECT_EQ(FindCodeIndex(0xFF123456, codes, 3), 1);
    EXPECT_EQ(FindCodeIndex(0xABCDEF, codes, 3), 2);
    EXPECT_EQ(FindCodeIndex(0x777777, codes, 3), 0);
    EXPECT_EQ(FindCodeIndex(0x10, codes, 3), 0);
}

class FirmwareCheck : public ::testing::Test {
protected:
    void SetUp() override { ResetProject(); g_project.SetI32(ProjectBlock::kUnitCount, 2); }
    void TearDown() override { ResetProject(); }
    // Fills the three places the check reads for a slot: the type, the software number and two
    // status bits, which are set or cleared together.
    void Plant(int unit, int slot, int type, uint8_t software, bool flagged) {
        Card(unit, slot).SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        g_hardwareInfo[unit].SetU8(HardwareInfo::CardEntry(slot) + 2, software);
        g_unitStatus[unit].SetU8(UnitStatusRecord::kInputStatus + 4 * slot, flagged ? 0x10 : 0);
        g_unitStatus[unit].SetU8(161 + 4 * slot, flagged ? 0x08 : 0);
    }
};

// One flagged outdated card is enough to raise the hint, which then names 98 as well although that
// card is not flagged. The order is not that of the slots: 98 in the second unit comes before 208
// in the first.
TEST_F(FirmwareCheck, ListsEveryOutdatedTypeOfTheProjectInItsOrder) {
    Plant(0, 1, 208, 0x34, true);
    Plant(1, 0, 98, 0x20, false);
    Plant(1, 2, 113, 0x35, false);   // up to date: not listed
    test::ScriptedDesktop desk;
    // The row is looked up because its place depends on whether the table has been sorted.
    const QString n98 = QString::fromUtf16(g_cardTypeTable[FindCardTypeRow(98, 0)].name);
    const QString n208 = QString::fromUtf16(g_cardTypeTable[FindCardTypeRow(208, 0)].name);
    desk.ExpectMessageBox(QStringLiteral("Bitte führen Sie bei den folgenden\nKartentypen ein Firmwareupdate aus:\n\n") +
                              n98 + "\n" + n208 + "\n",
                          QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
    CheckCardFirmwareUpdate(nullptr, 0, 0, false);
}

TEST_F(FirmwareCheck, NoHintWithoutAFlaggedOutdatedCard) {
    test::ScriptedDesktop desk;   // any box would fail the test
    // Each step plants the same slot again and changes one condition, so every call tests a single
    // reason for silence.
    Plant(0, 1, 98, 0x35, true);      // software 0x35 never triggers
    CheckCardFirmwareUpdate(nullptr, 0, 0, false);
    Plant(0, 1, 98, 0x34, false);     // status bits not set
    CheckCardFirmwareUpdate(nullptr, 0, 0, false);
    Plant(0, 1, 98, 0x34, true);
    // With true as the last argument only the given unit and slot count, so the outdated card in
    // slot 1 is passed over.
    CheckCardFirmwareUpdate(nullptr, 0, 2, true);   // another slot only
    EXPECT_TRUE(desk.Boxes().empty());
}

}  // namespace
