/*
 * Drives the card type selection and the two dialogs opened from it, the archive and the extended
 * functions, through a scripted desktop. A test registers a handler for each dialog it expects,
 * then calls DoModal; the handler checks and ticks boxes and returns the closing code. Afterwards
 * the test looks at the card type table, g_extendedFunctions and Karten.cfg in a temporary program
 * folder. The cards planned in SetUp matter because a planned type locks its box.
 */
#include "model/CardTypeDialogs.h"

#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "model/CardTypeSettings.h"
#include "model/CardTypeTable.h"
#include "model/Store.h"

#include <gtest/gtest.h>
#include <span>

namespace {

// Looks the control up by code and variant. A missing box is reported with ADD_FAILURE because the
// ASSERT macros cannot be used in a function that returns a value; the caller then goes on with
// -1.
int ControlOf(std::span<const CardTypeCheck> checks, int code, int variant = 0) {
    for (const CardTypeCheck& c : checks)
        if (c.code == code && c.variant == variant) return c.control;
    ADD_FAILURE() << "no box for " << code;
    return -1;
}
int Box(int code) { return ControlOf(kCardTypeChecks, code); }
int ArchiveBox(int code, int variant = 0) { return ControlOf(kArchiveCardTypeChecks, code, variant); }

class CardTypeDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProject();
        ResetCardTypeTable();
        SortCardTypeTable();
        g_extendedFunctions = 0;
        // A count of two admits units 0 and 1 only.
        g_project.SetI32(ProjectBlock::kUnitCount, 2);
        Plan(1, 0, 110);
        Plan(1, 1, 113);
        Plan(0, 3, 67, '8');
        Plan(0, 4, 75, '2');
        Plan(2, 0, 91);   // beyond the project's units: does not count
        // Together with the plan this gives three states: 110 is planned and ticked, 113 planned
        // but not ticked, and 91 ticked but free, as its only card lies in unit 2.
        SetCardTypeEnabled(110, 0, true);
        SetCardTypeEnabled(91, 0, true);
    }
    void TearDown() override {
        ResetCardTypeTable();
        g_extendedFunctions = 0;
    }
    // The variant is the character code of a digit, '8' and not 8, or 0 for types without one.
    static void Plan(int unit, int slot, int type, int variant = 0) {
        Card(unit, slot).SetU8(CardRecord::kCardType, uint8_t(type));
        Card(unit, slot).SetU8(CardRecord::kVariant, uint8_t(variant));
    }

    test::TempProgramDir dir_;
    test::ScriptedDesktop desk_;
};

TEST_F(CardTypeDialogsTest, SelectionShowsFlagsLocksPlannedTypesAndWritesOnOk) {
    desk_.OnModal<KartenauswahlDlg>(IDD_KARTENAUSWAHL, [](KartenauswahlDlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Angezeigte Einsteckkarten in der Auswahlbox Kartentyp");
        EXPECT_EQ(d.IsButtonChecked(Box(110)), ui::BST_CHECKED);
        EXPECT_EQ(d.IsButtonChecked(Box(91)), ui::BST_CHECKED);
        EXPECT_EQ(d.IsButtonChecked(Box(92)), ui::BST_UNCHECKED);
        // Planned types cannot be switched off, ticked or not.
        EXPECT_FALSE(d.Item(Box(110))->IsEnabled());
        EXPECT_FALSE(d.Item(Box(113))->IsEnabled());
        EXPECT_EQ(d.IsButtonChecked(Box(113)), ui::BST_UNCHECKED);
        EXPECT_TRUE(d.Item(Box(91))->IsEnabled());
        // The box of 206 is listed in the table of checks but stays hidden.
        EXPECT_FALSE(d.Item(IDC_KARTENTYP_206)->IsVisible());
        EXPECT_EQ(Box(206), IDC_KARTENTYP_206);

        // One box is switched on, one off, and 149 is ticked although the table has no row to
        // store it in.
        d.CheckButton(Box(92), ui::BST_CHECKED);
        d.CheckButton(Box(91), ui::BST_UNCHECKED);
        d.CheckButton(Box(149), ui::BST_CHECKED);
        return ui::IDOK;
    });
    KartenauswahlDlg dlg;
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_TRUE(IsCardTypeEnabled(92, 0));
    EXPECT_FALSE(IsCardTypeEnabled(91, 0));
    EXPECT_TRUE(IsCardTypeEnabled(110, 0));
    const QByteArray file = dir_.Read("Karten.cfg");
    // The length is given because the text contains zero bytes, which would end a plain C string.
    // An entry is the code byte, the variant byte and CR LF; the heading's 15 bytes and one entry
    // make 19.
    EXPECT_TRUE(file.startsWith(QByteArray("[Kartentypen]\r\n\0\0\r\n", 19)));
    EXPECT_TRUE(file.contains(QByteArray("\x5C\0\r\n", 4)));    // 92
    EXPECT_FALSE(file.contains(QByteArray("\x5B\0\r\n", 4)));   // 91

    // The box of 149 has no row behind it and never shows a tick.
    desk_.OnModal<KartenauswahlDlg>(IDD_KARTENAUSWAHL, [](KartenauswahlDlg& d) {
        EXPECT_EQ(d.IsButtonChecked(Box(149)), ui::BST_UNCHECKED);
        return ui::IDCANCEL;
    });
    // The same dialog object runs a second time, so a tick on 149 left over from the first run
    // would show up here.
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
}

TEST_F(CardTypeDialogsTest, ArchiveFromSelectionStoresWithoutWriting) {
    desk_.OnModal<KartenauswahlDlg>(IDD_KARTENAUSWAHL, [](KartenauswahlDlg& d) {
        // The click opens the archive inside this handler, so the archive is closed with OK before
        // the selection returns IDCANCEL.
        d.ButtonItem(IDC_KARTENARCHIV).Click();
        return ui::IDCANCEL;
    });
    desk_.OnModal<KartenArchivauswahlDlg>(IDD_KARTENARCHIV, [](KartenArchivauswahlDlg& d) {
        // Code 67 is told apart by its variant, 75 by its code alone.
        EXPECT_FALSE(d.Item(ArchiveBox(67, '8'))->IsEnabled());
        EXPECT_TRUE(d.Item(ArchiveBox(67, '6'))->IsEnabled());
        EXPECT_FALSE(d.Item(ArchiveBox(75, '2'))->IsEnabled());
        EXPECT_FALSE(d.Item(ArchiveBox(75, '8'))->IsEnabled());
        d.CheckButton(ArchiveBox(67, '6'), ui::BST_CHECKED);
        d.CheckButton(ArchiveBox(244), ui::BST_CHECKED);
        return ui::IDOK;
    });
    KartenauswahlDlg dlg;
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    // The archive's OK has already changed the table, and cancelling the selection does not take
    // that back. The file stays unwritten.
    EXPECT_TRUE(IsCardTypeEnabled(67, '6'));
    // Being planned locks the box of 67-8 but does not tick it.
    EXPECT_FALSE(IsCardTypeEnabled(67, '8'));
    EXPECT_TRUE(IsCardTypeEnabled(244, 0));
    EXPECT_FALSE(dir_.Exists("Karten.cfg"));
}

TEST_F(CardTypeDialogsTest, ExtendedFunctionsKeepOnlyTheFourBits) {
    // The low nibble of 0xF5 is 0101, which shows as two ticked boxes out of four. Ticking one
    // more adds 0x08, and the high nibble is dropped on OK, giving 0x0D.
    g_extendedFunctions = 0xF5;
    desk_.OnModal<KartenauswahlDlg>(IDD_KARTENAUSWAHL, [](KartenauswahlDlg& d) {
        // The two clicks open the functions dialog twice, and the two handlers below serve them in
        // order.
        d.ButtonItem(IDC_ERWEITERTE_FUNKTIONEN).Click();
        d.ButtonItem(IDC_ERWEITERTE_FUNKTIONEN).Click();
        return ui::IDOK;
    });
    desk_.OnModal<KartenfunktionenDlg>(IDD_KARTENFUNKTIONEN, [](KartenfunktionenDlg& d) {
        EXPECT_EQ(d.IsButtonChecked(IDC_OP_ID_PROCESSING), ui::BST_CHECKED);
        EXPECT_EQ(d.IsButtonChecked(IDC_ALTERNATIVE_AUSGANGSPARAMETER), ui::BST_UNCHECKED);
        EXPECT_EQ(d.IsButtonChecked(IDC_ADAPTIVE_SYMBOLRATEN), ui::BST_CHECKED);
        EXPECT_EQ(d.IsButtonChecked(IDC_NETZSEGMENTE), ui::BST_UNCHECKED);
        d.CheckButton(IDC_NETZSEGMENTE, ui::BST_CHECKED);
        return ui::IDCANCEL;   // cancelled: nothing changes
    });
    desk_.OnModal<KartenfunktionenDlg>(IDD_KARTENFUNKTIONEN, [](KartenfunktionenDlg& d) {
        // The tick made before the cancel must be gone when the dialog opens again.
        EXPECT_EQ(d.IsButtonChecked(IDC_NETZSEGMENTE), ui::BST_UNCHECKED);
        d.CheckButton(IDC_NETZSEGMENTE, ui::BST_CHECKED);
        return ui::IDOK;
    });
    KartenauswahlDlg dlg;
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(g_extendedFunctions, 0x0D);
    // The options are stored as one raw byte. Here its value 0x0D is itself a carriage return,
    // followed by the line's own CR LF.
    EXPECT_TRUE(dir_.Read("Karten.cfg").contains("[Kartensetup]\r\n\x0D\r\n"));
}

}  // namespace
