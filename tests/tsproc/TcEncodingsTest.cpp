// The transmodulator editor's value codes, checked on the records alone.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

#include "bus/XmlSection.h"
#include "cards/tsproc/TcEncodings.h"
#include "model/TvNorm.h"

using namespace tc;
using T = TcOutputSettingsEntry;

namespace {

// Clear leaves the record in the state the editor treats as never set up, which the default tests
// below depend on.
std::unique_ptr<CardStreamRecord> FreshRecord() {
    auto r = std::make_unique<CardStreamRecord>();
    r->Clear();
    return r;
}

}  // namespace

// The lists run opposite to the codes: the entry is 26 minus the code on 198, 200, 203 and 205,
// and 23 minus the code on 206. Code 20 is therefore entry 26 - 20 = 6 on 198 but 23 - 20 = 3 on
// 206. A code above the type's highest gives -1.
TEST(TcEncodings, DeviationCodeCountsFromTheEndOfTheList) {
    struct Case { int type, code, entry; } cases[] = {
        {198, 20, 6}, {205, 20, 6}, {206, 20, 3},   // 0 dB below the +6 / +3 dB entries
        {203, 26, 0}, {206, 23, 0}, {200, 0, 26}, {206, 0, 23},
        {198, 27, -1}, {206, 24, -1}, {206, 255, -1},   // outside: no entry shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.code);
        EXPECT_EQ(DeviationEntry(c.type, static_cast<uint8_t>(c.code)), c.entry);
        if (c.entry >= 0) {
            EXPECT_EQ(DeviationCode(c.type, c.entry), c.code);
        }
    }
    // No entry chosen leaves the field alone: no code at all.
    EXPECT_FALSE(DeviationCode(198, -1));
    // Entries on 206 end at 23, so 24 is one past the list and yields no code, just as -1 does.
    EXPECT_FALSE(DeviationCode(206, 24));
}

TEST(TcEncodings, RfLevelsAndTheTwoDecibelPairRule) {
    const QStringList labels = RfLevelLabels();
    ASSERT_EQ(labels.size(), kRfLevelCount);
    EXPECT_EQ(labels.front(), "0.0 dB");
    EXPECT_EQ(labels[1], "-0.5 dB");
    EXPECT_EQ(labels.back(), "-15.5 dB");
    EXPECT_EQ(RfLevelEntry(31), 31);
    EXPECT_EQ(RfLevelEntry(32), -1);
    // A1 moved 3 dB below A2: A2 follows to 2 dB above A1; within 2 dB nothing moves.
    EXPECT_EQ(AdjustedPartnerLevel(10, 4), 6);
    // The first argument is the level just moved, the second its partner. The partner is held
    // within 4 entries, which is 2 dB: 10 is 6 entries above 4, so the partner is pulled to 4 + 4
    // = 8.
    EXPECT_EQ(AdjustedPartnerLevel(4, 10), 8);
    // A gap of exactly 4 entries is still allowed, so the partner stays where it is.
    EXPECT_EQ(AdjustedPartnerLevel(10, 6), 6);
    EXPECT_EQ(AdjustedPartnerLevel(0, 31), 4);
}

TEST(TcEncodings, PartnerChannelFollowsTheRaster) {
    // The channel lookups below read the global raster tables, so these must be loaded first.
    LoadBuiltInChannelRaster();
    for (int type : {198, 206}) {
        CardRecord card{};
        card.SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        EXPECT_EQ(PartnerFrequencyText(card, "294,2"), "303,2") << type;   // S 20 -> S 21 jumps 9 MHz
        EXPECT_EQ(PartnerFrequencyText(card, "48,2"), "55,2") << type;     // 7 MHz below the boundary
        EXPECT_EQ(PartnerFrequencyText(card, "471,2"), "479,2") << type;   // 8 MHz above it
        // A norm whose step is no whole MHz keeps its tenths, as the planning window does.
        const int step = std::exchange(g_channelSpacing[0], 75);
        // The spacing is held in tenths of a MHz, so 75 means 7.5 MHz and 48,2 becomes 55,7.
        EXPECT_EQ(PartnerFrequencyText(card, "48,2"), "55,7") << type;
        // Put back inside the loop because the next type expects the 7 MHz step again at the top
        // of the pass, as do later users of the global.
        g_channelSpacing[0] = step;
    }
    const int k22 = ChannelRowOfVisionText("479,2");
    // ASSERT rather than EXPECT: the row is used as an index next, and an unmatched frequency
    // gives g_tvChannelCount, one past the last row.
    ASSERT_LT(k22, g_tvChannelCount);
    EXPECT_EQ(QString::fromLatin1(g_tvChannelTable[static_cast<size_t>(k22)].label), "K 22");
    EXPECT_EQ(ChannelRowOfVisionText("480,0"), g_tvChannelCount);   // "frei "
}

// Types 202 to 205 have "keine" as an extra first entry, so the same speed sits one entry higher
// there than on 198 and 206: code 9 is entry 2 on 198 but entry 3 on 203. Codes between the stored
// steps still show an entry, such as 7 on 198, which shows "normal".
TEST(TcEncodings, OsdSpeedPerType) {
    EXPECT_EQ(OsdSpeedLabels(198), QStringList({"langsam", "normal", "schnell"}));
    EXPECT_EQ(OsdSpeedLabels(203), QStringList({"keine", "langsam", "normal", "schnell"}));
    struct Case { int type, code, entry; } cases[] = {
        {198, 3, 0}, {198, 6, 1}, {198, 9, 2}, {198, 7, 1}, {206, 0, 1},
        {203, 0, 0}, {203, 2, 1}, {203, 5, 2}, {203, 9, 3}, {204, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.code);
        EXPECT_EQ(OsdSpeedEntry(c.type, static_cast<uint8_t>(c.code)), c.entry);
    }
    // "langsam" on 198 is stored as 3 and shown again as "langsam".
    EXPECT_EQ(OsdSpeedCode(198, 0), 3);
    EXPECT_EQ(OsdSpeedEntry(198, OsdSpeedCode(198, 0)), 0);
    EXPECT_EQ(OsdSpeedCode(202, 0), 0);
    // Entry 2 is "normal" on 202 and is stored as 5, while on 198 it would be "schnell".
    EXPECT_EQ(OsdSpeedCode(202, 2), 5);
    EXPECT_EQ(OsdSpeedCode(205, 3), 9);
}

TEST(TcEncodings, PaletteAlphaAndPosition) {
    const QStringList colours = OsdColourLabels();
    ASSERT_EQ(colours.size(), kOsdPaletteCount);
    EXPECT_EQ(colours[2], "weiss");
    EXPECT_EQ(colours[8], "mangenta");
    EXPECT_EQ(OsdPaletteRgb(1), 0x666666u);
    EXPECT_EQ(OsdPaletteRgb(8), 0xCC00CCu);
    EXPECT_EQ(OsdTransparencyLabels(), QStringList({"transparent", "25%", "50%", "75%", "solid"}));
    // The entry labelled "transparent" gives alpha 1 for the text layer, not 0.
    EXPECT_EQ(OsdAlpha(OsdLayer::Text, 0), 1u);
    EXPECT_EQ(OsdAlpha(OsdLayer::Text, 4), 255u);
    EXPECT_EQ(OsdAlpha(OsdLayer::Border, 1), 63u);
    EXPECT_EQ(OsdAlpha(OsdLayer::Background, 3), 190u);
    const uint32_t lines43[5] = {31, 149, 268, 385, 504};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(OsdLine43(i), lines43[i]);
        // Multiplying before dividing matters in integer arithmetic: 31 * 3 / 4 + 72 is 23 + 72 =
        // 95, while 31 / 4 * 3 + 72 would give 93.
        EXPECT_EQ(OsdLine169(i), lines43[i] * 3 / 4 + 72);
    }
    EXPECT_EQ(OsdLine169(0), 95u);
    EXPECT_EQ(OsdLine169(4), 450u);
}

TEST(TcEncodings, ChromaShiftAndQualityByte) {
    // The codes do not follow the entry order: they fall from 5 to 1, reach 0 at "Aus" in the
    // middle, and go on at 9. Both directions therefore need the same mapping, and the loop checks
    // them against each other.
    const int codes[7] = {5, 3, 1, 0, 9, 10, 11};
    for (int entry = 0; entry < 7; ++entry) {
        EXPECT_EQ(ChromaShiftCode(entry), codes[entry]);
        EXPECT_EQ(ChromaShiftEntry(codes[entry]), entry);
    }
    EXPECT_EQ(ChromaShiftLabels()[kChromaShiftOff], "Aus");
    EXPECT_EQ(ChromaShiftEntry(7), kChromaShiftOff);   // unknown code shows "Aus"
    // Filter 2 with "2px rechts" (10): 2 * 4 + 10 * 16.
    const uint8_t q = QualityByte(2, 5);
    // 8 + 160 = 168. The filter sits above the two lowest bits and the chroma code in the upper
    // four, so each can be read back without the other.
    EXPECT_EQ(q, 168);
    EXPECT_EQ(VideoFilterOf(q), 2);
    EXPECT_EQ(ChromaShiftEntryOf(q), 5);
    EXPECT_EQ(QualityByte(3, 6), 3 * 4 + 11 * 16);
    // A zero byte means filter 0 and no shift, so a cleared record reads as exactly that.
    EXPECT_EQ(QualityByte(0, kChromaShiftOff), 0);
}

TEST(TcEncodings, ErrorDelayAndTestLines) {
    // Delays run in steps of 5 seconds from entry 0, so 60 seconds is entry 60 / 5 - 1 = 11. A
    // stored 0 has no entry of its own and shows entry 1.
    EXPECT_EQ(ErrorDelayEntry(0), 1);     // "10 Sekunden"
    EXPECT_EQ(ErrorDelayEntry(5), 0);
    EXPECT_EQ(ErrorDelayEntry(60), 11);
    EXPECT_EQ(ErrorDelaySeconds(0), 5);
    EXPECT_EQ(ErrorDelaySeconds(11), 60);
    for (int line : {17, 18, 329, 330, 331}) EXPECT_EQ(CheckTestLineNumber(line), TestLineVerdict::Accept) << line;
    for (int line : {22, 335}) EXPECT_EQ(CheckTestLineNumber(line), TestLineVerdict::Warn) << line;
    // 21 and 23 are refused although 22 between them only warns, so the warning holds for that
    // exact line and not for a range around it.
    for (int line : {0, 21, 23, 336}) EXPECT_EQ(CheckTestLineNumber(line), TestLineVerdict::Refuse) << line;
}

TEST(TcEncodings, ScheduleRoundTripAndImpossibleValues) {
    auto r = FreshRecord();
    const size_t t = TcSettings(1);
    // The values are list entries in the order day, month, year, hour, minute. Day and month are
    // stored one higher and the year counts from 2013, so 30, 11, 16 becomes 31, 12, 2029. Hour
    // and minute are stored as they are.
    StoreSchedule(*r, t + T::kOsdOnDate, t + T::kOsdOnTime, {30, 11, 16, 23, 59});
    EXPECT_EQ(r->U8(t + T::kOsdOnDate), 31);
    EXPECT_EQ(r->U8(t + T::kOsdOnDate + 1), 12);
    EXPECT_EQ(r->U16(t + T::kOsdOnDate + 2), 2029);
    EXPECT_EQ(r->U8(t + T::kOsdOnTime), 23);
    EXPECT_EQ(r->U8(t + T::kOsdOnTime + 1), 59);
    const ScheduleEntries back = LoadSchedule(*r, t + T::kOsdOnDate, t + T::kOsdOnTime);
    EXPECT_EQ(back.day, 30);
    EXPECT_EQ(back.month, 11);
    EXPECT_EQ(back.year, 16);
    EXPECT_EQ(back.hour, 23);
    EXPECT_EQ(back.minute, 59);
    // A record never set up (all zero) and values beyond the lists show the first entries.
    r->SetU8(t + T::kOsdOffDate + 1, 13);
    // 2029 was still accepted above, so 2030 is the first year beyond the list.
    r->SetU16(t + T::kOsdOffDate + 2, 2030);
    r->SetU8(t + T::kOsdOffTime, 24);
    const ScheduleEntries off = LoadSchedule(*r, t + T::kOsdOffDate, t + T::kOsdOffTime);
    // The day was never written, and a stored 0 would be entry -1 by plain subtraction; it has to
    // show the first entry instead.
    EXPECT_EQ(off.day, 0);
    EXPECT_EQ(off.month, 0);
    EXPECT_EQ(off.year, 0);
    EXPECT_EQ(off.hour, 0);
    EXPECT_EQ(MonthLabels()[2], "Mär");
}

TEST(TcEncodings, OsdDefaultsOnARecordNeverSetUp) {
    auto r = FreshRecord();
    // Loading is not read-only: on an empty output LoadOsdChoices also writes the defaults it
    // returns into the record, which is why the record is inspected after the call.
    const OsdChoices c198 = LoadOsdChoices(*r, 0, 198);
    EXPECT_EQ(OsdSpeedLabels(198)[c198.speed], "normal");
    EXPECT_EQ(OsdColourLabels()[c198.textColour], "weiss");
    EXPECT_EQ(OsdColourLabels()[c198.backgroundColour], "grau");
    EXPECT_EQ(OsdColourLabels()[c198.borderColour], "schwarz");
    EXPECT_EQ(c198.textAlpha, 4);
    EXPECT_EQ(c198.borderAlpha, 4);
    EXPECT_EQ(c198.backgroundAlpha, 3);
    EXPECT_EQ(c198.lineWidth, 0);   // "keine"
    // Every default shown reaches the record, so the next load (and
    // programming) has what the first showed, on both kinds of card.
    EXPECT_EQ(r->U8(TcSettings(0) + T::kOsdTextColour), 2);
    EXPECT_EQ(r->U8(TcSettings(0) + T::kOsdBackgroundColour), 1);
    EXPECT_EQ(r->U8(TcSettings(0) + T::kOsdSpeed), OsdSpeedCode(198, 1));
    // The record holds the list entry 4, not the alpha value 255 that OsdAlpha gives for it.
    EXPECT_EQ(r->U8(TcSettings(0) + T::kOsdTextAlpha), 4);

    // A different output is used because output 0 now holds the stored defaults and no longer
    // counts as new. The default speed depends on the type: "langsam" here, "normal" on 198.
    const OsdChoices c203 = LoadOsdChoices(*r, 1, 203);
    EXPECT_EQ(OsdSpeedLabels(203)[c203.speed], "langsam");
    for (const auto& [type, output, first] : {std::tuple{198, 0, c198}, std::tuple{203, 1, c203}}) {
        const OsdChoices again = LoadOsdChoices(*r, output, type);
        EXPECT_EQ(again.speed, first.speed) << type;
        EXPECT_EQ(again.textColour, first.textColour) << type;
        EXPECT_EQ(again.borderColour, first.borderColour) << type;
        EXPECT_EQ(again.backgroundColour, first.backgroundColour) << type;
        EXPECT_EQ(again.textAlpha, first.textAlpha) << type;
        EXPECT_EQ(again.borderAlpha, first.borderAlpha) << type;
        EXPECT_EQ(again.backgroundAlpha, first.backgroundAlpha) << type;
        EXPECT_EQ(again.lineWidth, first.lineWidth) << type;
    }
    // A look chosen all at its first entries on 202-205 ("keine", "schwarz"
    // on "schwarz") but not all transparent is a choice, not a new record.
    OsdChoices dark;
    dark.textAlpha = 4;
    StoreOsdChoices(*r, 3, 203, dark);
    // Entry 0 is "keine". Had the output been taken for a new one, the default "langsam" at entry
    // 1 would come back.
    EXPECT_EQ(LoadOsdChoices(*r, 3, 203).speed, 0);

    // Stored choices come back as they were.
    OsdChoices set;
    // The three colours differ from one another, and so do the three alphas, so storing or loading
    // two of them in each other's place would show up below.
    set.speed = 0;
    set.textColour = 3;
    set.borderColour = 7;
    set.backgroundColour = 4;
    set.textAlpha = 1;
    set.borderAlpha = 2;
    set.backgroundAlpha = 0;
    set.lineWidth = 5;
    StoreOsdChoices(*r, 2, 198, set);
    EXPECT_EQ(r->U8(TcSettings(2) + T::kOsdSpeed), 3);
    const OsdChoices back = LoadOsdChoices(*r, 2, 198);
    EXPECT_EQ(back.speed, 0);
    EXPECT_EQ(back.textColour, 3);
    EXPECT_EQ(back.borderColour, 7);
    EXPECT_EQ(back.backgroundColour, 4);
    EXPECT_EQ(back.textAlpha, 1);
    EXPECT_EQ(back.borderAlpha, 2);
    EXPECT_EQ(back.backgroundAlpha, 0);
    EXPECT_EQ(back.lineWidth, 5);
}

TEST(TcEncodings, EditorDefaultsFillOnlyEmptyOutputs) {
    auto r = FreshRecord();
    using O = TcOutputEntry;
    // Output 2 already has its sound carriers and its audio set up.
    const double set = 6.0;
    // The carrier frequency is a double at a byte offset inside the record, so it is copied in and
    // out with memcpy instead of through a cast pointer.
    std::memcpy(r->At(TcOutput(2) + O::kAudio1CarrierFrequency), &set, sizeof set);
    r->SetI32(TcOutput(2) + O::kAudio1CarrierLevel, -70);
    r->SetU8(TcOutput(2) + O::kAudioMode, 4);
    ApplySoundCarrierDefaults(*r);
    ApplyOutputDefaults(*r);
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        double first = 0, second = 0;
        std::memcpy(&first, r->At(TcOutput(o) + O::kAudio1CarrierFrequency), sizeof first);
        std::memcpy(&second, r->At(TcOutput(o) + O::kAudio2CarrierFrequency), sizeof second);
        const size_t t = TcSettings(o);
        if (o == 2) {
            EXPECT_EQ(first, 6.0);
            EXPECT_EQ(r->I32(TcOutput(o) + O::kAudio1CarrierLevel), -70);
            EXPECT_EQ(r->U8(TcOutput(o) + O::kAudioMode), 4);
            // The defaults skip an output that is already set up: its decoder flags were still
            // zero and stay zero, rather than being filled in field by field.
            EXPECT_EQ(r->U32(t + T::kDecoderFlags), 0u);
            continue;
        }
        EXPECT_EQ(first, 5.5);
        // 5.7421875 is 735 / 128 and so has an exact binary form, which makes the comparison for
        // equality sound.
        EXPECT_EQ(second, 5.7421875);
        EXPECT_EQ(r->I32(TcOutput(o) + O::kAudio1CarrierLevel), -130);
        EXPECT_EQ(r->I32(TcOutput(o) + O::kAudio2CarrierLevel), -200);
        EXPECT_EQ(r->U8(TcOutput(o) + O::kAudioMode), 1);   // "Stereo"
        // Entry 6 on type 198 corresponds to the stored code 26 - 6 = 20.
        EXPECT_EQ(DeviationEntry(198, r->U8(TcOutput(o) + O::kAudio1Deviation)), 6);
        EXPECT_EQ(DeviationEntry(198, r->U8(TcOutput(o) + O::kAudio2Deviation)), 6);
        EXPECT_EQ(r->U32(t + T::kDecoderFlags), kDecVpsOn | kDecTeletextOn);
        EXPECT_EQ(r->U16(t + T::kTestLines), 17);
        EXPECT_EQ(r->U16(t + T::kTestLines + 2), 18);
        EXPECT_EQ(r->U16(t + T::kTestLines + 4), 330);
        // The test lines are 16-bit values, so offset 10 is the sixth of them and offset 4 the
        // third.
        EXPECT_EQ(r->U16(t + T::kTestLines + 10), 331);
    }
}

TEST(TcEncodings, CopyKeepsTheTargetsInputAndServiceChoice) {
    auto from = FreshRecord();
    auto to = FreshRecord();
    const size_t s = TcSettings(0), d = TcSettings(3);
    // Source and target select different inputs, 2 and 3, and only the source has kDecPidMode set,
    // so the result shows which flag bits were taken from which side.
    from->SetU32(s + T::kDecoderFlags, kDecVpsOn | kDecPidMode | kDecOsdOn | (2u << kDecInputSelectShift));
    from->SetU16(s + T::kVpsCni, 0x1234);
    from->SetU16(s + T::kVideoPid, 0x100);
    from->SetText(TcSettingsText(0, T::kOsdText), "Willkommen");
    from->SetU8(s + T::kOsdSpeed, 9);
    from->SetU8(s + T::kDecoderQuality, 0xA8);
    from->SetU8(s + T::kTimeSyncSource, 2);
    from->SetU16(s + T::kOsdOffDate + 2, 2020);
    to->SetU32(d + T::kDecoderFlags, 3u << kDecInputSelectShift);
    to->SetU16(d + T::kVideoPid, 0x200);
    to->SetText(TcSettingsText(3, T::kServiceName), "Das Erste");

    CopyOutputOptions(*from, 0, *to, 3);
    // The on/off options come from the source, but the input selection and the PID mode stay as
    // the target had them. Copying the flags as one word would switch the target to another input.
    EXPECT_EQ(to->U32(d + T::kDecoderFlags), kDecVpsOn | kDecOsdOn | (3u << kDecInputSelectShift));
    EXPECT_EQ(to->U16(d + T::kVpsCni), 0x1234);
    EXPECT_EQ(to->Text(TcSettingsText(3, T::kOsdText)), "Willkommen");
    EXPECT_EQ(to->U8(d + T::kOsdSpeed), 9);
    EXPECT_EQ(to->U8(d + T::kDecoderQuality), 0xA8);
    EXPECT_EQ(to->U16(d + T::kOsdOffDate + 2), 2020);
    // This setting is read from the settings of output 0 although the copy went to output 3, so a
    // copy to one output also changes a value kept in output 0's block.
    EXPECT_EQ(to->U8(TcSettings(0) + T::kTimeSyncSource), 2);
    EXPECT_EQ(to->U16(d + T::kVideoPid), 0x200);
    EXPECT_EQ(to->Text(TcSettingsText(3, T::kServiceName)), "Das Erste");
}

// The name depends on the layout of the type as well as on the index: index 1 is "A2" on 198 but
// "B" on 203. An index beyond the outputs of the type, such as 2 on 203, gives an empty name.
TEST(TcEncodings, OutputNamesByLayout) {
    EXPECT_EQ(OutputName(198, 1), "A2");
    EXPECT_EQ(OutputName(206, 3), "B2");
    EXPECT_EQ(OutputName(203, 1), "B");
    EXPECT_EQ(OutputName(203, 2), "");
}
