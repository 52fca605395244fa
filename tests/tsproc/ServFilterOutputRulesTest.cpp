// The record functions of the service-filter output and hardware pages:
// COFDM bytes and choices both ways (codes outside the lists included), the
// QAM parameter byte, following frequencies, ASI words, tuner codes and the
// card options.
#include <gtest/gtest.h>

#include "cards/tsproc/ServFilterOutputRules.h"

namespace {

using namespace servfilter;

TEST(ServFilterOutputRulesTest, CofdmBytesToChoicesAndBack) {
    struct Case {
        uint8_t p1, p2;
        CofdmChoice shown;
        uint8_t storedP1, storedP2;   // the choices stored again
    } cases[] = {
        {0x00, 0x30, {0, 2, 0, 0}, 0x00, 0x30},   // 8 MHz, 1/4, 1/2
        {0x12, 0x24, {2, 1, 1, 4}, 0x12, 0x24},   // 64 QAM, 7 MHz, 1/8, 7/8
        {0x21, 0x02, {1, 0, 3, 2}, 0x21, 0x02},   // 6 MHz, 1/32, 3/4
        // Out of the lists: modulation 3, bandwidth code 3+, guard code 4+, FEC 5+.
        {0x33, 0x45, {1, 2, 0, 1}, 0x01, 0x31},
        {0xF3, 0xF7, {1, 2, 0, 1}, 0x01, 0x31},
        // Bits outside the fields go when the byte is written whole.
        {0x8C, 0x88, {0, 2, 0, 0}, 0x00, 0x30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.p1) * 256 + c.p2);
        EXPECT_EQ(DecodeCofdm(c.p1, c.p2), c.shown);
        uint8_t p1 = c.p1, p2 = c.p2;
        EncodeCofdm(c.shown, p1, p2);
        EXPECT_EQ(p1, c.storedP1);
        EXPECT_EQ(p2, c.storedP2);
    }
    // A list without a selection keeps its field.
    uint8_t p1 = 0x12, p2 = 0x24;
    EncodeCofdm({-1, -1, 0, -1}, p1, p2);
    EXPECT_EQ(p1, 0x12);
    EXPECT_EQ(p2, 0x34);
}

TEST(ServFilterOutputRulesTest, QamParameterByteKeepsWhatNoEntryShows) {
    EXPECT_EQ(QamModulationIndex(0x53, 6), 5);
    EXPECT_EQ(QamModulationIndex(0x60, 6), -1);   // a code the list does not have
    EXPECT_EQ(QamModulationIndex(0x30, 3), -1);
    EXPECT_EQ(QamParameterByte(0x61, 2, 3), 0x23);
    EXPECT_EQ(QamParameterByte(0x61, -1, 3), 0x63);
    EXPECT_EQ(QamParameterByte(0x6F, -1, -1), 0x6F);
    EXPECT_EQ(QamParameterByte(0x6F, 1, 0), 0x10);
    EXPECT_EQ(RasterCode(true, 5), 3);
    EXPECT_EQ(RasterCode(false, 2), 2);
    EXPECT_EQ(RasterCode(false, -1), -1);
}

TEST(ServFilterOutputRulesTest, FollowingFrequencyByTypeAndRaster) {
    struct Case {
        int type;
        bool alternative;
        int raster;
        QString rasterText, base, following;
    } cases[] = {
        {149, false, 3, "8,00", "474,0", "482,0"},
        {149, false, 2, "6,00", "474.0", "480,0"},    // a point reads as a comma
        {149, true, 2, "8,25", "474,0", "482,2"},     // the card counts 8,25 as 8,2
        {149, true, 4, "8,75", "474,0", "482,7"},
        {149, true, 9, "10,00", "474,0", "484,0"},
        {151, false, 0, "2,00", "474,0", "482,0"},    // 151: 8 MHz whatever the raster
        {151, true, 2, "8,25", "474,0", "482,0"},
        {149, false, 3, "8,00", "", "8,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.toStdString() + " " + c.rasterText.toStdString());
        EXPECT_EQ(FollowingFrequencyText(c.base, RasterSpacing(c.type, c.alternative, c.raster, c.rasterText)), c.following);
    }
}

TEST(ServFilterOutputRulesTest, AsiWordsAndRates) {
    EXPECT_EQ(AsiOutputWord({true, true, true, true}, 0), 0x4007);
    EXPECT_EQ(AsiOutputWord({true, true, true, true}, 2), 0x4001);   // outputs C and D carry no format
    EXPECT_EQ(AsiOutputWord({false, false, false, true}, 1), 0x0004);
    EXPECT_EQ(DecodeAsiOutputWord(0xFFFF, 1), (AsiOutputState{true, true, true, true}));
    EXPECT_EQ(DecodeAsiOutputWord(0xFFFF, 3), (AsiOutputState{true, true, false, false}));
    EXPECT_EQ(FormatAsiDataRate(38000), "38,000");
    EXPECT_EQ(FormatAsiDataRate(38500), "38,500");
    EXPECT_EQ(FormatAsiDataRate(7), "0,007");
}

TEST(ServFilterOutputRulesTest, TunerCodesByType) {
    struct Case {
        int type;
        uint8_t stored;
        int index;
    } cases[] = {
        {196, 0x00, 0}, {196, 0x04, 1}, {196, 0x25, 2}, {250, 0x34, 1}, {252, 0x07, 0},
        {249, 0x05, 1}, {249, 0x04, 0}, {251, 0x15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 1000 + c.stored);
        EXPECT_EQ(TunerIndexOfCode(c.type, c.stored), c.index);
        EXPECT_EQ(TunerCodeOfIndex(c.type, c.index), c.index == 0 ? 0 : (TunerListHasAsi(c.type) && c.index == 1 ? 4 : 5));
    }
    // The sub-mode in the high nibble stays with code 5 only.
    EXPECT_EQ(TunerByteWithCode(0x25, 5), 0x25);
    EXPECT_EQ(TunerByteWithCode(0x25, 4), 0x04);
    EXPECT_EQ(TunerByteWithCode(0x20, 0), 0x00);
    EXPECT_EQ(TunerByteWithCode(0x20, 5), 0x25);
}

TEST(ServFilterOutputRulesTest, CardOptionsShownAndWrittenWhole) {
    struct Case {
        uint8_t stored;
        CardOptions shown;
        uint8_t written;
    } cases[] = {
        {0x80, {true, false, false}, 0x80},
        {0xD0, {true, true, false}, 0xC0},    // cascading wins over the splitter
        {0x90, {true, false, true}, 0x90},
        {0x50, {false, false, false}, 0x00},  // no options without CI hardware
        {0xAF, {true, false, false}, 0x80},   // the other bits are not kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stored));
        EXPECT_EQ(OptionsOfByte(c.stored), c.shown);
        EXPECT_EQ(OptionByte(c.shown), c.written);
    }
}

}  // namespace
