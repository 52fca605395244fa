/*
 * Checks how the TV norm name, the channel table, its row count and the channel spacings are
 * filled from NORM_TV.CFG and the raster file named after the norm. These values are globals, so
 * the fixture sets them before a test runs and works in its own program folder. A test writes
 * files there, calls LoadTvNorm, ReadChannelRaster, ReadTvNorm or WriteTvNorm, and then looks at
 * the globals. LoadTvNorm(1) takes the name from NORM_TV.CFG first, while LoadTvNorm(0) starts
 * from the name already in g_tvNormName. Spacings and their boundary are kept in tenths of a
 * megahertz.
 */
#include "model/TvNorm.h"

#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

class TvNormTest : public ::testing::Test {
protected:
    // The spacing is written out here because loading the built-in raster is not relied on to set
    // it: 70 below the boundary, 80 from it on, and the boundary 3000, which is 300,0 MHz.
    void SetUp() override {
        std::strcpy(g_tvNormName, kDefaultTvNorm);
        g_tvChannelCount = kDefaultTvChannelCount;
        g_channelSpacing[0] = 70;
        g_channelSpacing[1] = 80;
        g_channelSpacing[2] = 3000;
        LoadBuiltInChannelRaster();
    }
    // The globals outlive the fixture, so the default name, rows and count go back for whatever
    // runs next in the same process.
    void TearDown() override {
        std::strcpy(g_tvNormName, kDefaultTvNorm);
        LoadBuiltInChannelRaster();
        g_tvChannelCount = kDefaultTvChannelCount;
    }

    // A raster file with `channels` rows "C n" at 100 + n MHz and the "frei" row.
    test::TempProgramDir dir_;

    // A row holds label, vision frequency, second label and centre frequency, split by #. For n =
    // 1 that is "C 1#101,2#D 1#101,2". The spacing line goes in unchecked, so a test can pass
    // malformed fields.
    static QByteArray Raster(int channels, const char* spacing = "6,0#250,0#7,5") {
        QByteArray b = QByteArray("[Channel-Spacing]\r\n") + spacing + "\r\n[RF-Channels]\r\n";
        for (int n = 1; n <= channels; ++n) {
            const QByteArray f = QByteArray::number(100 + n) + ",2";
            b += "C " + QByteArray::number(n) + "#" + f + "#D " + QByteArray::number(n) + "#" + f + "\r\n";
        }
        return b + "frei#000,0#frei#000,0\r\n";
    }
    // Two BCD bytes hold four digits, the last being the tenth: 48,2 MHz is 0482 and prints as "04
    // 82". That takes five characters and the terminator.
    static std::string Bcd(const uint8_t (&b)[2]) {
        char s[8];
        std::snprintf(s, sizeof s, "%02X %02X", b[0], b[1]);
        return s;
    }
};

// The rows sampled include both ends of the table and the step between rows 30 and 31. There the
// distance from vision to centre grows from 2,3 to 2,8 MHz, in line with the default spacing going
// from 7,0 to 8,0 at 300,0 MHz.
TEST_F(TvNormTest, BuiltInRasterOfNormBG) {
    struct Row { int index; const char* label; const char* vision; const char* centre; const char* bcd; };
    for (const Row& r : {Row{0, "K 2", "48,2", "50,5", "04 82"}, Row{3, "D 73", "73,0", "73,0", "07 30"},
                         Row{5, "S 3", "119,2", "121,0", "11 92"}, Row{13, "K 5", "175,2", "177,5", "17 52"},
                         Row{30, "S 20", "294,2", "296,5", "29 42"}, Row{31, "S 21", "303,2", "306,0", "30 32"},
                         Row{52, "K 21", "471,2", "474,0", "47 12"}, Row{100, "K 69", "855,2", "858,0", "85 52"}}) {
        const TvChannelRow& row = g_tvChannelTable[size_t(r.index)];
        EXPECT_STREQ(row.label, r.label) << r.index;
        EXPECT_STREQ(row.label2, r.label);
        EXPECT_STREQ(row.visionText, r.vision) << r.label;
        EXPECT_STREQ(row.centreText, r.centre) << r.label;
        EXPECT_EQ(Bcd(row.vision), r.bcd) << r.label;
    }
    // Row 100 is the last channel. The "frei" row follows it without being counted, and an empty
    // label after that ends the table.
    EXPECT_EQ(Bcd(g_tvChannelTable[100].centre), "85 80");
    EXPECT_STREQ(g_tvChannelTable[101].label, "frei");
    EXPECT_STREQ(g_tvChannelTable[101].visionText, "000,0");
    EXPECT_EQ(Bcd(g_tvChannelTable[101].vision), "00 00");
    EXPECT_STREQ(g_tvChannelTable[102].label, "");
}

// Both names are written in a different case from the other tests, so the lookup has to find files
// whatever their case, even on a case-sensitive file system.
TEST_F(TvNormTest, NormFileNamesTheRasterFile) {
    dir_.Write("norm_tv.cfg", "[TV_Norm]\r\nEigen\r\n");
    dir_.Write("EIGEN.TVN", Raster(50));
    LoadTvNorm(1);
    EXPECT_STREQ(g_tvNormName, "Eigen");
    EXPECT_EQ(g_tvChannelCount, 50);
    EXPECT_STREQ(g_tvChannelTable[0].label, "C 1");
    EXPECT_STREQ(g_tvChannelTable[0].label2, "D 1");
    EXPECT_EQ(Bcd(g_tvChannelTable[0].vision), "10 12");
    EXPECT_STREQ(g_tvChannelTable[50].label, "frei");
    // The built-in table had a channel in this row, so a shorter raster must also clear what lies
    // behind its "frei" row.
    EXPECT_STREQ(g_tvChannelTable[51].label, "");
    // The file's order is below, boundary, above, but the boundary is stored last: "6,0#250,0#7,5"
    // becomes 60, 75, 2500.
    EXPECT_EQ(g_channelSpacing[0], 60);
    EXPECT_EQ(g_channelSpacing[1], 75);
    EXPECT_EQ(g_channelSpacing[2], 2500);
    // The boundary itself already belongs to the upper range.
    EXPECT_EQ(ChannelSpacingAt(2499), 60);
    EXPECT_EQ(ChannelSpacingAt(2500), 75);
}

TEST_F(TvNormTest, DecimalCommasParseUnderGermanLocale) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
    std::strcpy(g_tvNormName, "Eigen");
    dir_.Write("Eigen.tvn", Raster(3, "7,0#300,0#8,0"));
    const int n = ReadChannelRaster();
    // The locale is process-wide, so it goes back before the checks and cannot leak into later
    // tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(g_channelSpacing[0], 70);
    EXPECT_EQ(g_channelSpacing[1], 80);
    EXPECT_EQ(g_channelSpacing[2], 3000);
    EXPECT_EQ(Bcd(g_tvChannelTable[2].centre), "10 32");
}

// Spacing fields that are no plain number within their width keep the
// previous value (here 7,0 / 8,0 from 300,0 MHz on).
TEST_F(TvNormTest, SpacingFieldsOutOfRangeKeepTheirValues) {
    std::strcpy(g_tvNormName, "Eigen");
    struct Case {
        const char* line;   // below # boundary # from the boundary on
        // Named in the order of g_channelSpacing, which differs from the order in the line: below
        // is index 0, from is index 1, boundary is index 2.
        int below, from, boundary;
    };
    // Each field is judged alone. In "6,0#9e99#7,5" the boundary stays at 3000 while the spacings
    // become 60 and 75. Exponents, signs, hex, "inf", "nan" and a second comma are refused,
    // whereas 99,9 and 999,9 still fit and give 999 and 9999.
    for (const Case& c : {Case{"11e8#300,0#8,0", 70, 80, 3000}, Case{"6,0#9e99#7,5", 60, 75, 3000},
                          Case{"-1,0#250,0#1e1", 70, 80, 2500}, Case{"9999#99999#99,9", 70, 999, 3000},
                          Case{"99,9#999,9#0,5", 999, 5, 9999}, Case{"6,0#2,5,0#inf", 60, 80, 3000},
                          Case{"nan#0x10#+7,0", 70, 80, 3000}}) {
        SCOPED_TRACE(c.line);
        // A refused field keeps what was there, so without this reset a case would show the values
        // of the case before it.
        g_channelSpacing[0] = 70;
        g_channelSpacing[1] = 80;
        g_channelSpacing[2] = 3000;
        dir_.Write("Eigen.tvn", Raster(3, c.line));
        EXPECT_EQ(ReadChannelRaster(), 3);
        EXPECT_EQ(g_channelSpacing[0], c.below);
        EXPECT_EQ(g_channelSpacing[1], c.from);
        EXPECT_EQ(g_channelSpacing[2], c.boundary);
    }
}

TEST_F(TvNormTest, MissingFilesKeepWhatIsThere) {
    // Without NORM_TV.CFG the norm is "Norm B,G" with its spacing.
    std::strcpy(g_tvNormName, "Alt");
    // A value that is no default, so the 80 expected below proves that the spacing was put back
    // and not just left alone.
    g_channelSpacing[1] = 1;
    LoadTvNorm(1);
    EXPECT_STREQ(g_tvNormName, kDefaultTvNorm);
    EXPECT_EQ(g_channelSpacing[1], 80);
    EXPECT_EQ(g_tvChannelCount, 101);

    // A norm whose raster file is missing keeps the rows read before and counts 101.
    std::strcpy(g_tvNormName, "Eigen");
    dir_.Write("Eigen.tvn", Raster(20));
    LoadTvNorm(0);
    ASSERT_EQ(g_tvChannelCount, 20);
    std::strcpy(g_tvNormName, "Fehlt");
    LoadTvNorm(0);
    EXPECT_EQ(g_tvChannelCount, 101);
    EXPECT_STREQ(g_tvChannelTable[0].label, "C 1");
}

// The first content has no channel section, the second has an empty one. Unlike a missing raster
// file, which leaves the earlier rows standing, both bring back the built-in rows.
TEST_F(TvNormTest, RasterWithoutChannelRowsFallsBackToBuiltIn) {
    std::strcpy(g_tvNormName, "Leer");
    for (const QByteArray& content : {QByteArray("[Channel-Spacing]\r\n6,0#250,0#7,5\r\n"),
                                      QByteArray("[RF-Channels]\r\n")}) {
        dir_.Write("Leer.tvn", content);
        LoadTvNorm(0);
        EXPECT_EQ(g_tvChannelCount, 101);
        EXPECT_STREQ(g_tvChannelTable[0].label, "K 2");
        EXPECT_STREQ(g_tvChannelTable[101].label, "frei");
    }
}

// The norm name becomes part of a file name, so one with a path separator, or an empty one, is
// replaced by the default. A count of 5 would mean that Eigen.tvn had been read after all.
TEST_F(TvNormTest, NormNameThatIsNoPlainFileNameUsesDefault) {
    dir_.Write("Eigen.tvn", Raster(5));
    for (const char* name : {"../Eigen", "a/b", ""}) {
        dir_.Write("NORM_TV.CFG", QByteArray("[TV_Norm]\r\n") + name + "\r\n");
        LoadTvNorm(1);
        EXPECT_STREQ(g_tvNormName, kDefaultTvNorm) << name;
        EXPECT_EQ(g_tvChannelCount, 101);
    }
}

// The norm name keeps 20 characters, labels and frequency texts 5 each. The surplus is dropped and
// does not run into the next field: after "KANAL12" and "123,45" the second label is still "X".
TEST_F(TvNormTest, OverlongFieldsAreCut) {
    dir_.Write("NORM_TV.CFG", "[TV_Norm]\r\nEin sehr langer Normname\r\n");
    ReadTvNorm();
    EXPECT_STREQ(g_tvNormName, "Ein sehr langer Norm");
    std::strcpy(g_tvNormName, "Lang");
    dir_.Write("Lang.tvn", "[RF-Channels]\r\nKANAL12#123,45#X#1,0\r\nfrei#000,0#frei#000,0\r\n");
    EXPECT_EQ(ReadChannelRaster(), 1);
    EXPECT_STREQ(g_tvChannelTable[0].label, "KANAL");
    EXPECT_STREQ(g_tvChannelTable[0].visionText, "123,4");
    EXPECT_STREQ(g_tvChannelTable[0].label2, "X");
    EXPECT_STREQ(g_tvChannelTable[1].label, "frei");
}

// The result tells whether the file was written: 0 without NORM_TV.CFG, which is then not created,
// and 1 once its old name has been replaced.
TEST_F(TvNormTest, NormFileIsRewrittenOnlyWhenItExists) {
    std::strcpy(g_tvNormName, "Eigen");
    EXPECT_EQ(WriteTvNorm(), 0);
    EXPECT_FALSE(dir_.Exists("NORM_TV.CFG"));
    dir_.Write("NORM_TV.CFG", "[TV_Norm]\r\nAlt\r\n");
    EXPECT_EQ(WriteTvNorm(), 1);
    EXPECT_EQ(dir_.Read("NORM_TV.CFG"), QByteArray("[TV_Norm]\r\nEigen\r\n"));
}

}  // namespace
