// The choice lists of the card editors by card type and unit kind.
#include "cards/common/CardChoiceLists.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>

#include "CardsTestSupport.h"

namespace {

using cardstest::CardsTest;
using ChoiceLists = CardsTest;

// Builds the expected level texts, such as "+ 3,0 dB", "  0,0 dB" and "- 1,0 dB".
QStringList Levels(std::initializer_list<double> dbs) {
    QStringList l;
    for (double db : dbs) {
        // The sign is separated from the number by a blank, so it is put in by hand and the number
        // is formatted from its absolute value. Zero gets two blanks in place of the sign to keep
        // the texts equally long.
        QString t = db > 0 ? QStringLiteral("+ %1 dB") : db < 0 ? QStringLiteral("- %1 dB") : QStringLiteral("  %1 dB");
        l << t.arg(QString::number(std::abs(db), 'f', 1).replace('.', ','));
    }
    return l;
}

// Runs the fill functions over a table of card type, unit kind and expected entries. The order of
// the entries is checked too, because other code stores and selects by list index.
TEST_F(ChoiceLists, EntriesByCardTypeAndUnit) {
    using Fill = std::function<void(ui::ComboBox&)>;
    struct Case {
        int type;
        int device;
        // Functions that take more than the combo box are wrapped in lambdas, which fix the extra
        // arguments for that row.
        Fill fill;
        QStringList entries;
    } cases[] = {
        {192, kDeviceEightSlot, FillInputCombo, {"In1", "In2", "In3", "In4"}},
        {192, kDeviceFiveSlot, FillInputCombo, {"X", "Y", "Extern 1", "Extern 2"}},
        {64, kDeviceTwoSlotTwin, FillInputCombo, {"X", "Y", "Extern 1", "Extern 2"}},
        {111, kDeviceEightSlot, FillModulationCombo, {"QPSK", "16 QAM", "64 QAM"}},
        {112, kDeviceEightSlot, FillModulationCombo, {"QPSK", "16 QAM", "32 QAM", "64 QAM", "128 QAM", "256 QAM"}},
        {109, kDeviceEightSlot, [](ui::ComboBox& c) { FillBandwidthCombo(c, 1, 0); }, {"5 MHz", "7 MHz", "8 MHz"}},
        {105, kDeviceEightSlot, [](ui::ComboBox& c) { FillBandwidthCombo(c, 0, 0); }, {"6 MHz", "7 MHz", "8 MHz"}},
        {105, kDeviceEightSlot, [](ui::ComboBox& c) { FillBandwidthCombo(c, 1, 1); }, {"6", "7", "8"}},
        {111, kDeviceEightSlot, FillGuardIntervalCombo, {"1/4", "1/8", "1/16", "1/32"}},
        {105, kDeviceEightSlot, FillGuardIntervalCombo, {"1/4", "1/8", "1/16", "1/32", "auto"}},
        {162, kDeviceEightSlot, FillAudioModeCombo, {"Mono", "Auto"}},
        {218, kDeviceEightSlot, FillAudioModeCombo, {"Mono", "Stereo", "Mono L", "Mono R", "Auto-Mode"}},
        {91, kDeviceEightSlot, FillAudioModeCombo, {"Mono", "Stereo", "Dual L (R)", "Dual R (L)"}},
        {200, kDeviceEightSlot, FillAudioModeCombo,
         {"Mono", "Stereo", "Dual L (R)", "Dual R (L)", "Auto-Mode", "dual 2PIDs", "auto 2PIDs"}},
        {92, kDeviceEightSlot, FillTvNormCombo, {"negativ", "positiv"}},
        {211, kDeviceEightSlot, FillTvNormCombo, {"PAL", "SECAM", "SECAM_L"}},
        {212, kDeviceEightSlot, FillTvNormCombo, {"PAL", "SECAM"}},
        {64, kDeviceEightSlot, FillChannelSpacingCombo, {"2,00", "4,00", "6,00", "8,00"}},
        {114, kDeviceEightSlot, FillChannelSpacingCombo,
         {"7,00", "8,00", "8,25", "8,50", "8,75", "9,00", "9,25", "9,50", "9,75", "10,00"}},
        {64, kDeviceEightSlot, FillNoYesCombo, {"Nein", "Ja"}},
        {112, kDeviceEightSlot, [](ui::ComboBox& c) { FillCodeRateCombo(c, 1); }, {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"}},
        {112, kDeviceEightSlot, [](ui::ComboBox& c) { FillSymbolRatePresets(c, 0); }, {"1,725", "3,450", "5,175", "6,900"}},
        {64, kDeviceEightSlot, [](ui::ComboBox& c) { FillOutputLevelCombo(c, 0); },
         Levels({3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7, -8, -9})},
        {200, kDeviceEightSlot, [](ui::ComboBox& c) { FillOutputLevelCombo(c, 1); },
         Levels({6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -16, -17, -18, -19, -20})},
    };
    for (const Case& c : cases) {
        // Type and unit kind are global inputs of the fill functions, so both have to be set
        // before the fill.
        SetType(c.type);
        SetDevice(c.device);
        // Emptied between the cases, so that entries of the previous row cannot mix with those of
        // the next.
        Combo().ResetContent();
        c.fill(Combo());
        EXPECT_EQ(Entries(), c.entries) << "type " << c.type;
    }
    // The three half-dB lists: 37 entries from +9 dB for the FM cards, 31 from +6 dB for 218, 219.
    using LevelList = std::tuple<int, int, const char*>;
    // With half-dB steps down to -9 dB, +9 gives 18 / 0.5 + 1 = 37 entries and +6 gives 15 / 0.5 +
    // 1 = 31.
    for (auto [type, count, first] : std::initializer_list<LevelList>{{162, 37, "+ 9,0 dB"}, {218, 31, "+ 6,0 dB"}}) {
        SetType(type);
        for (int extended : {0, 1}) {   // no effect on these types
            Combo().ResetContent();
            FillOutputLevelCombo(Combo(), extended);
            EXPECT_EQ(Combo().GetCount(), count) << type;
            EXPECT_EQ(Combo().GetLBText(0), QString::fromLatin1(first)) << type;
            // First entry, second entry, count and last entry together pin down the step without
            // listing every text.
            EXPECT_EQ(Combo().GetLBText(1), type == 162 ? "+ 8,5 dB" : "+ 5,5 dB") << type;
            EXPECT_EQ(Combo().GetLBText(count - 1), "- 9,0 dB") << type;
        }
    }
    // With this function bit set, type 64 offers ten channel spacings where the table above
    // expects four.
    g_extendedFunctions = kExtAlternativeOutputParams;
    SetType(64);
    Combo().ResetContent();
    FillChannelSpacingCombo(Combo());
    EXPECT_EQ(Combo().GetCount(), 10);
}

TEST_F(ChoiceLists, InputChannelsSkipPlaceholderRowsAndEndWithFrei) {
    // Three rows with two labels apiece; which label column a list shows depends on the card type
    // and, for type 160, on a flag bit.
    g_tvChannelCount = 3;
    std::strcpy(g_tvChannelTable[0].label, "K 2");
    std::strcpy(g_tvChannelTable[0].label2, "D 2");
    // A placeholder hides the row only in its own column: row 1 is missing from the "K" list but
    // appears as "D 3" in the other. Entry numbers therefore differ from row numbers: "K 4" is
    // entry 1 but table row 2.
    std::strcpy(g_tvChannelTable[1].label, "----");
    std::strcpy(g_tvChannelTable[1].label2, "D 3");
    std::strcpy(g_tvChannelTable[2].label, "K 4");
    std::strcpy(g_tvChannelTable[2].label2, "----");
    struct Case {
        int type;
        uint8_t flags;
        QStringList entries;
    } cases[] = {
        {74, 0, {"K 2", "K 4", "frei"}},
        {105, 0, {"D 2", "D 3", "frei"}},
        {160, 0, {"D 2", "D 3", "frei"}},      // digital while the PAL bit is clear
        {160, 0x20, {"K 2", "K 4", "frei"}},
    };
    for (const Case& c : cases) {
        SetType(c.type);
        Combo().ResetContent();
        // The flags are passed as an argument and not read from the record, so a case needs no
        // stored value.
        FillInputChannelCombo(Combo(), c.flags);
        EXPECT_EQ(Entries(), c.entries) << c.type;
    }
}

TEST_F(ChoiceLists, InputSelectionByUnitKind) {
    SetType(64);
    Combo().ResetContent();
    SetDevice(kDeviceFiveSlot);
    // In this unit kind the choice is one of four and is kept in the low two bits of the flags
    // byte of the input.
    FillInputCombo(Combo());
    // No selection stores 3 in bits 0-1 and keeps bits 2-7.
    Current().SetU8(CardRecord::kFlags, 0xF4);
    Combo().SetCurSel(-1);
    // An index of -1 cut to two bits is 3, so 0xF4 becomes 0xF7.
    StoreInputSelection(Combo(), 0);
    EXPECT_EQ(Current().U8(CardRecord::kFlags), 0xF7);
    Current().SetU8(CardRecord::kFlagsB, 0x11);
    Combo().SetCurSel(2);
    StoreInputSelection(Combo(), 1);
    // Entry 2 replaces the low bits of 0x11: 0x10 stays and 0x10 + 2 = 0x12.
    EXPECT_EQ(Current().U8(CardRecord::kFlagsB), 0x12);
    // Moved away from the stored entry, so that the 2 expected below must be read from the record.
    Combo().SetCurSel(0);
    SelectInputCombo(Combo(), 1);
    EXPECT_EQ(Combo().GetCurSel(), 2);

    SetDevice(kDeviceEightSlot);
    Combo().ResetContent();
    FillInputCombo(Combo());
    // Type 64 has sixteen inputs in this unit kind, too many for two bits, so the index goes into
    // a byte of its own.
    EXPECT_EQ(Combo().GetCount(), 16);
    Combo().SetCurSel(11);
    StoreInputSelection(Combo(), 0);
    EXPECT_EQ(Current().U8(CardRecord::kInputIndex), 11);
    // Still the value from the five-slot part: storing the index leaves the flags alone.
    EXPECT_EQ(Current().U8(CardRecord::kFlags), 0xF7);
    Combo().SetCurSel(0);
    SelectInputCombo(Combo(), 0);
    EXPECT_EQ(Combo().GetCurSel(), 11);
}

TEST_F(ChoiceLists, StoredRatesSelectTheirEntries) {
    SetType(112);
    FillCodeRateCombo(Combo(), 1);
    // The two hex digits are numerator and denominator: 0x56 is "5/6", entry 4 after "auto",
    // "1/2", "2/3" and "3/4".
    Current().SetU8(CardRecord::kInputModeB, 0x56);
    SelectCodeRateCombo(Combo(), 1, 1);
    EXPECT_EQ(Combo().GetCurSel(), 4);
    Current().SetU8(CardRecord::kInputMode, 0x99);   // unknown: reset to "auto" or left alone
    // The last argument decides about unknown values: 1 falls back to entry 0, while 0 keeps the
    // current selection, as the next call shows.
    SelectCodeRateCombo(Combo(), 0, 1);
    EXPECT_EQ(Combo().GetCurSel(), 0);
    Combo().SetCurSel(2);
    SelectCodeRateCombo(Combo(), 0, 0);
    EXPECT_EQ(Combo().GetCurSel(), 2);

    Combo().ResetContent();
    FillSymbolRatePresets(Combo(), 0);
    // A rate that was never set selects the last preset, 6,900, as the default.
    SelectSymbolRateCombo(Combo(), 0);   // 0000
    EXPECT_EQ(Combo().GetLBText(Combo().GetCurSel()), "6,900");
    Current().SetBcd(CardRecord::kOutputSymbolRateB, BcdWord{0x3450});
    SelectSymbolRateCombo(Combo(), 1);
    EXPECT_EQ(Combo().GetCurSel(), 1);
    // The symbol rate is the second word of the tuning pair, hence the + 2.
    CardStream(0, 0).SetBcd(CardStreamRecord::OutputTuning(2) + 2, BcdWord{0x6123});
    SelectSymbolRateCombo(Combo(), 2);
    // A rate that is no preset leaves nothing selected and is shown as text, so that the user
    // still sees the stored value.
    EXPECT_EQ(Combo().GetCurSel(), ui::CB_ERR);
    EXPECT_EQ(Combo().GetText(), "6,123");

    // Each preset stored on each output selects its own entry, the first and the last too.
    const size_t rateOf[4] = {CardRecord::kOutputSymbolRate, CardRecord::kOutputSymbolRateB,
                              CardStreamRecord::OutputTuning(2) + 2, CardStreamRecord::OutputTuning(3) + 2};
    // Four outputs times four presets, so a wrong record offset for one output or an off-by-one at
    // either end of the list shows up.
    for (int output = 0; output < 4; ++output)
        for (int entry = 0; entry < Combo().GetCount(); ++entry) {
            SCOPED_TRACE(testing::Message() << "output " << output << ", entry " << entry);
            const BcdWord rate{uint16_t(Combo().GetLBText(entry).remove(QLatin1Char(',')).toUInt(nullptr, 16))};   // "1,725": 0x1725
            // Outputs 0 and 1 keep their rate in the card record, 2 and 3 in the stream record, so
            // the same kind of offset has to go to a different record.
            if (output < 2)
                Current().SetBcd(rateOf[output], rate);
            else
                CardStream(0, 0).SetBcd(rateOf[output], rate);
            // Deselected first, so a call that does nothing cannot pass on the selection left by
            // the previous round.
            Combo().SetCurSel(ui::CB_ERR);
            SelectSymbolRateCombo(Combo(), output);
            EXPECT_EQ(Combo().GetCurSel(), entry);
        }
    // An output the card has not reads no other record's bytes: the list stays as it was.
    for (int output : {-1, 4}) {
        // Entry 2 differs from the default entry 3, so falling back to the default would be
        // noticed as well.
        Combo().SetCurSel(2);
        SelectSymbolRateCombo(Combo(), output);
        EXPECT_EQ(Combo().GetCurSel(), 2) << output;
    }
}

}  // namespace
