/*
 * Checks how the card settings file is turned into global state and back. A test places files in a
 * temporary program folder, calls ReadCardSettings and looks at the enabled flags, the extended
 * functions and the project folder; some then call WriteCardSettings and inspect the files. As
 * these globals outlive a test, they are cleared before and after each one.
 */
#include "model/CardTypeSettings.h"

#include "harness/TempDir.h"
#include "model/CardTypeTable.h"

#include <gtest/gtest.h>

namespace {

class CardTypeSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        ResetCardTypeTable();
        SortCardTypeTable();
        g_extendedFunctions = 0;
        g_eightSlotExtendedTypes = 0;
        g_projectDir.clear();
    }
    // The count includes row 0, the unknown type, which is enabled from the start.
    static int EnabledCount() {
        int n = 0;
        for (const CardTypeRow& row : g_cardTypeTable) n += row.enabled;
        return n;
    }

    test::TempProgramDir dir_;
};

TEST_F(CardTypeSettingsTest, WithoutFilesAllButTheTwoOldestAreOffered) {
    ReadCardSettings();
    EXPECT_EQ(EnabledCount(), kCardTypeRowCount - 2);
    EXPECT_FALSE(IsCardTypeEnabled(64, 0));
    EXPECT_FALSE(IsCardTypeEnabled(65, 0));
    EXPECT_TRUE(IsCardTypeEnabled(66, 0));
    EXPECT_TRUE(IsCardTypeEnabled(75, '2'));
    EXPECT_EQ(g_eightSlotExtendedTypes, 0);
}

TEST_F(CardTypeSettingsTest, ReadsFileAndWritesItBackByteExact) {
    // The list is 31 bytes long with its zero bytes, hence the explicit length. "C6" is code 67
    // ('C') with variant '6', and FF FF closes the list.
    const QByteArray file = QByteArray("[Kartentypen]\r\n\0\0\r\n\x6E\0\r\nC6\r\n\xFF\xFF\r\n", 31) +
                            "[Kartensetup]\r\n\xF5\r\n[Projektverzeichnis]\r\n/home/K\xF6rner\r\n";
    dir_.Write("Karten.cfg", file);
    // The file is empty, so its presence alone sets g_eightSlotExtendedTypes.
    dir_.Write("w8_VX12.DAT", "");
    ReadCardSettings();
    EXPECT_EQ(EnabledCount(), 3);
    EXPECT_TRUE(IsCardTypeEnabled(110, 0));
    EXPECT_TRUE(IsCardTypeEnabled(67, '6'));
    EXPECT_FALSE(IsCardTypeEnabled(67, '8'));
    // Reading keeps the high nibble too; otherwise the file could not be written back unchanged.
    EXPECT_EQ(g_extendedFunctions, 0xF5);
    EXPECT_EQ(g_projectDir, QStringLiteral("/home/Körner"));
    EXPECT_EQ(g_eightSlotExtendedTypes, 1);

    // Rows are written in the table's sorted order: "AV-Encoder 110" before "SAT analog 67-6".
    WriteCardSettings();
    EXPECT_EQ(dir_.Read("Karten.cfg"), file);
}

TEST_F(CardTypeSettingsTest, EmptyListOffersOnlyUnknown) {
    // The name is in capitals here and must still be found: without a file nearly all types would
    // be enabled, not one.
    dir_.Write("KARTEN.CFG", "[Kartentypen]\r\n\xFF\xFF\r\n");
    ReadCardSettings();
    EXPECT_EQ(EnabledCount(), 1);
    EXPECT_EQ(g_cardTypeTable[0].enabled, 1);
}

TEST_F(CardTypeSettingsTest, FallbackFileIsReadButNeverWritten) {
    dir_.Write("korva.ini", QByteArray("[Kartentypen]\r\n\x62\0\r\n\xFF\xFF\r\n", 23));
    ReadCardSettings();
    EXPECT_TRUE(IsCardTypeEnabled(98, 0));
    // Code 98 is the only one listed; the second enabled row is the unknown type.
    EXPECT_EQ(EnabledCount(), 2);
    WriteCardSettings();
    EXPECT_TRUE(dir_.Exists("Karten.cfg"));
    EXPECT_EQ(dir_.Read("korva.ini").size(), 23);
}

TEST_F(CardTypeSettingsTest, FileWithoutTypeListStillGivesOptionsAndFolder) {
    dir_.Write("Karten.cfg", "[Kartensetup]\r\n\x08\r\n[Projektverzeichnis]\r\n/p\r\n");
    ReadCardSettings();
    // A file without the list heading leaves the same types enabled as no file at all.
    EXPECT_EQ(EnabledCount(), kCardTypeRowCount - 2);
    EXPECT_EQ(g_extendedFunctions, 0x08);
    EXPECT_EQ(g_projectDir, "/p");
}

TEST_F(CardTypeSettingsTest, ProjectFolderIsCutWithoutClosingCr) {
    // The path has 400 characters and no line end; the first 259 are kept.
    dir_.Write("Karten.cfg", "[Kartentypen]\r\n\xFF\xFF\r\n[Projektverzeichnis]\r\n" + QByteArray(400, 'd'));
    ReadCardSettings();
    EXPECT_EQ(g_projectDir, QString(259, 'd'));
}

}  // namespace
