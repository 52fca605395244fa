#include <gtest/gtest.h>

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
        g_currentUnit = 2;
        g_currentSlot = 3;
        card().Clear();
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

TEST_F(CardValueChecks, SpacingCodeOfChannelsAB) {
    struct Case { int a, b; bool alternative; int code; };
    const Case cases[] = {
        {4740, 4820, false, 3}, {4740, 4820, true, 1}, {4740, 4760, false, 0},
        {4740, 4780, false, 1}, {4740, 4800, false, 2}, {4740, 4810, true, 0},
        {4740, 4826, true, 3},  {4740, 4840, true, 9}, {4740, 4750, true, 2},
        {4740, 0, false, 3},    {4740, 0, true, 1},
    };
    for (const Case& c : cases) {
        SetChannels(c.a, c.b);
        g_extendedFunctions = c.alternative ? kExtAlternativeOutputParams : 0;
        EXPECT_EQ(GetChannelSpacingCode(kSpacingChannelsAB), c.code) << c.a << " " << c.b << " " << c.alternative;
    }
}

// Type 114's list always offers the alternative spacings, with the option
// off too: the entry read back from the frequencies is the one its editor
// derived channel B from (A on the quarter raster, 474,2 for 474,25 MHz).
TEST_F(CardValueChecks, SpacingCodeOfType114IsTheEntryOfItsList) {
    g_extendedFunctions = 0;
    card().SetU8(CardRecord::kCardType, 114);
    struct Case { int a, b, code; };
    const Case cases[] = {
        {4740, 4810, 0}, {4740, 4820, 1}, {4740, 4822, 2}, {4742, 4825, 2}, {4740, 4825, 3}, {4742, 4830, 4},
        {4740, 4830, 5}, {4742, 4835, 6}, {4740, 4835, 7}, {4742, 4840, 8}, {4740, 4840, 9}, {4740, 0, 1},
    };
    for (const Case& c : cases) {
        SetChannels(c.a, c.b);
        EXPECT_EQ(GetChannelSpacingCode(kSpacingChannelsAB), c.code) << c.a << " " << c.b;
    }
    EXPECT_TRUE(AlternativeSpacingList(114));
    EXPECT_FALSE(AlternativeSpacingList(113));
    g_extendedFunctions = kExtAlternativeOutputParams;
    EXPECT_TRUE(AlternativeSpacingList(113));
}

TEST_F(CardValueChecks, SpacingCodeIsKeptInModulationOfServiceFilterTypes) {
    g_extendedFunctions = 0;
    SetChannels(4740, 4800);
    card().SetU8(CardRecord::kOutputModulation, 0x3F);
    card().SetU8(CardRecord::kCardType, 110);
    GetChannelSpacingCode(kSpacingChannelsAB);
    EXPECT_EQ(card().U8(CardRecord::kOutputModulation), 0x3F) << "other types keep the byte";
    card().SetU8(CardRecord::kCardType, 150);
    EXPECT_EQ(GetChannelSpacingCode(kSpacingChannelsAB), 2);
    EXPECT_EQ(card().U8(CardRecord::kOutputModulation), 0x3E);

    // Outputs 3 and 4 live in the stream record; output 3's modulation takes the code.
    stream().SetBcd(CardStreamRecord::OutputTuning(2), IntToBcdWord(3060));
    stream().SetBcd(CardStreamRecord::OutputTuning(3), IntToBcdWord(3100));
    stream().SetU8(CardStreamRecord::OutputTuning(2) + 4, 0x50);
    EXPECT_EQ(GetChannelSpacingCode(kSpacingOutputs34), 1);
    EXPECT_EQ(stream().U8(CardStreamRecord::OutputTuning(2) + 4), 0x51);
}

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
    void Plant(int unit, int slot, int type, uint8_t software, bool flagged) {
        Card(unit, slot).SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        g_hardwareInfo[unit].SetU8(HardwareInfo::CardEntry(slot) + 2, software);
        g_unitStatus[unit].SetU8(UnitStatusRecord::kInputStatus + 4 * slot, flagged ? 0x10 : 0);
        g_unitStatus[unit].SetU8(161 + 4 * slot, flagged ? 0x08 : 0);
    }
};

TEST_F(FirmwareCheck, ListsEveryOutdatedTypeOfTheProjectInItsOrder) {
    Plant(0, 1, 208, 0x34, true);
    Plant(1, 0, 98, 0x20, false);
    Plant(1, 2, 113, 0x35, false);   // up to date: not listed
    test::ScriptedDesktop desk;
    const QString n98 = QString::fromUtf16(g_cardTypeTable[FindCardTypeRow(98, 0)].name);
    const QString n208 = QString::fromUtf16(g_cardTypeTable[FindCardTypeRow(208, 0)].name);
    desk.ExpectMessageBox(QStringLiteral("Bitte führen Sie bei den folgenden\nKartentypen ein Firmwareupdate aus:\n\n") +
                              n98 + "\n" + n208 + "\n",
                          QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
    CheckCardFirmwareUpdate(nullptr, 0, 0, false);
}

TEST_F(FirmwareCheck, NoHintWithoutAFlaggedOutdatedCard) {
    test::ScriptedDesktop desk;   // any box would fail the test
    Plant(0, 1, 98, 0x35, true);      // software 0x35 never triggers
    CheckCardFirmwareUpdate(nullptr, 0, 0, false);
    Plant(0, 1, 98, 0x34, false);     // status bits not set
    CheckCardFirmwareUpdate(nullptr, 0, 0, false);
    Plant(0, 1, 98, 0x34, true);
    CheckCardFirmwareUpdate(nullptr, 0, 2, true);   // another slot only
    EXPECT_TRUE(desk.Boxes().empty());
}

}  // namespace
