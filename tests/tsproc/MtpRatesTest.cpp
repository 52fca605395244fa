// The arithmetic of the net data-rate measurement.
#include <gtest/gtest.h>

#include "cards/tsproc/MtpRates.h"
#include "model/Store.h"

using namespace mtp_rates;

// The code-rate byte holds numerator and denominator as its two hex digits: 0x34 is 3/4. At two
// bits per symbol, 27500 gives 27500 * 2 * 3/4 = 41250 gross, and the net rate keeps 188 of every
// 204 bytes, about 38015.
TEST(MtpRates, CodeRateGrossAndNetRate) {
    const std::optional<double> g = GrossRateFromCodeRate(0x34, 27500);
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(*g, 41250);
    EXPECT_NEAR(NetRate(*g), 38015, 1);
    // "auto" has no denominator: no rate at all.
    EXPECT_FALSE(GrossRateFromCodeRate(0x00, 27500));
    EXPECT_FALSE(GrossRateFromCodeRate(0x30, 27500));
}

TEST(MtpRates, ModulationByteGrossRate) {
    // DVB-S 3/4 (code 3) and an unknown code rate (taken as 1).
    EXPECT_NEAR(*GrossRateFromModulation(3 << 2, 27500), 41250, 1);
    EXPECT_NEAR(*GrossRateFromModulation(15 << 2, 1000), 2000, 1e-9);
    // DVB-S2: the MODCOD's efficiency times the symbol rate.
    const std::optional<double> s2 = GrossRateFromModulation(uint8_t(4 << 2 | 1), 1000);
    ASSERT_TRUE(s2);
    EXPECT_GT(*s2, 0);
    // Row 0 (dummy PL frame) has no efficiency.
    EXPECT_FALSE(GrossRateFromModulation(0x01, 27500));
}

TEST(MtpRates, OutputCapacity) {
    // The second argument selects the bits per symbol: 5 gives eight, so 6900 * 188 / 204 * 8 is
    // about 50871, and 0 gives two.
    EXPECT_NEAR(*OutputCapacity(6900, 5), 50871, 1);
    EXPECT_NEAR(*OutputCapacity(6900, 0), 6900 * 188.0 / 204 * 2, 1e-9);
    EXPECT_FALSE(OutputCapacity(0, 5));
}

TEST(MtpRates, OutputLoadTakesAZeroCounterAsFull) {
    EXPECT_DOUBLE_EQ(OutputLoad(100, 50, 25, 100), 100 - 0.5 * 75);
    EXPECT_NEAR(OutputLoad(0, 0, 25, 100), 100, 1e-9);
}

TEST(MtpRates, FifoTexts) {
    // A full FIFO is 5400 packets of 188 bytes, 1015200. The packet text is one below the whole
    // packets, but not below 0: 376 holds two and shows "1". Exactly one percent, 10152, still
    // reads "< 1.0%".
    const struct {
        long level;
        const char* percent;
        const char* packets;
    } cases[] = {
        {-1, "< 1.0%", ""},        {0, "< 1.0%", "0"},          {187, "< 1.0%", "0"},
        {376, "< 1.0%", "1"},      {10152, "< 1.0%", "53"},     {10153, "1.0%", "53"},
        {1015200, "100.0%", "> 5400!"}, {1014184, "99.9%", "5393"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FifoPercentText(c.level), QString::fromLatin1(c.percent)) << c.level;
        EXPECT_EQ(FifoPacketText(c.level), QString::fromLatin1(c.packets)) << c.level;
    }
}

TEST(MtpRates, SymbolRatesFromTheRecord) {
    // The digits are stored low byte first. The input rates count in tens, so 0x50, 0x27 reads
    // 2750 and gives 27500; the output rate counts in units.
    CardRecord r{};
    r.SetU8(CardRecord::kInputSymbolRate, 0x50);       // hundreds 5, tens 0
    r.SetU8(CardRecord::kInputSymbolRate + 1, 0x27);   // ten-thousands 2, thousands 7
    r.SetU8(CardRecord::kInputSymbolRateB, 0x00);
    r.SetU8(CardRecord::kInputSymbolRateB + 1, 0x22);
    r.SetU8(CardRecord::kOutputSymbolRate, 0x00);      // tens 0, units 0
    r.SetU8(CardRecord::kOutputSymbolRate + 1, 0x69);  // thousands 6, hundreds 9
    EXPECT_EQ(InputSymbolRate(r, 0), 27500);
    EXPECT_EQ(InputSymbolRate(r, 1), 22000);
    EXPECT_EQ(OutputSymbolRate(r), 6900);
}
