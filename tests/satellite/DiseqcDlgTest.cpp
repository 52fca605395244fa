// The multiswitch dialog: switch codes shown and stored, the locked system
// column, the second switch, and the box exchanges with the unit's control.
#include "satellite/dialogs/DiseqcDlg.h"

#include "satellite/SatDialogTestSupport.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

namespace {

using M = MultiswitchData;

// Each test plants bytes in the multiswitch block of the first unit, runs the dialog through
// RunSwitch and compares the block once the dialog has closed.
class DiseqcDlgTest : public sattest::SatDialogTest {
protected:
    // The handler is registered before DoModal, because DoModal returns only after the dialog has
    // closed: fn runs inside that call, and its return value is the button the dialog ends with.
    // sw is 0 for the first switch and 1 for the second.
    template <class F> void RunSwitch(int sw, F fn) {
        desktop.OnModal<DiseqcDlg>(IDD_DISEQC, fn);
        DiseqcDlg dlg;
        dlg.SetInputIndex(sw);
        dlg.DoModal();
    }
    static MultiswitchData& Switches() { return g_units[0].multiswitch; }
    static int Voltage(int row) { return IDC_DISEQC_VOLTAGE_FIRST + row; }
    static int System(int row) { return IDC_DISEQC_SYSTEM_FIRST + row; }
};

TEST_F(DiseqcDlgTest, SwitchCodesShowAsVoltageAndSatelliteAndStoreBack) {
    struct Case {
        uint8_t code;
        const char* voltage;
        const char* system;
    };
    // A code adds up three bits: 1 for 18 V instead of 14 V, 2 for the 22 kHz tone, 4 for
    // satellite B. Code 5 is 4 + 1, so 18 V without the tone on satellite B. The blank at the end
    // of "14 V " and "18 V " belongs to the entry.
    const Case cases[] = {{0, "14 V ", "Satellit A"},        {7, "18 V / 22kHz", "Satellit B"},
                          {1, "18 V ", "Satellit A"},        {2, "14 V / 22kHz", "Satellit A"},
                          {5, "18 V ", "Satellit B"}};
    Switches().SetU8(M::kDiseqc20, 1);
    for (int r = 0; r < 5; ++r) Switches().SetU8(M::kSwitchCodes + r, cases[r].code);
    RunSwitch(0, [&](DiseqcDlg& d) {
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(Selected(d, Voltage(r)), QString::fromLatin1(cases[r].voltage)) << r;
            EXPECT_EQ(Selected(d, System(r)), QString::fromLatin1(cases[r].system)) << r;
        }
        EXPECT_EQ(d.Combo(Voltage(0)).GetCount(), 4);
        // Row 1 becomes 18 V / 22 kHz on satellite B: code 7.
        Choose(d, Voltage(0), QStringLiteral("18 V / 22kHz"));
        Choose(d, System(0), QStringLiteral("Satellit B"));
        return ui::IDOK;
    });
    EXPECT_EQ(Switches().U8(M::kSwitchCodes), 7);
    // Rows 1 to 4 were left alone, so OK has to turn their selections back into the codes they
    // came from.
    for (int r = 1; r < 5; ++r) EXPECT_EQ(Switches().U8(M::kSwitchCodes + r), cases[r].code) << r;
}

TEST_F(DiseqcDlgTest, WithoutDiseqc20TheSystemsAreLockedButStillStored) {
    // Code 4 is satellite B at 14 V. The satellite bit has to survive although its combo box is
    // locked: choosing 18 V adds 1 and gives 5.
    Switches().SetU8(M::kSwitchCodes, 4);
    RunSwitch(0, [&](DiseqcDlg& d) {
        EXPECT_EQ(d.IsButtonChecked(IDC_DISEQC_20), ui::BST_UNCHECKED);
        for (int r = 0; r < 5; ++r) EXPECT_FALSE(Enabled(d, System(r))) << r;
        EXPECT_EQ(Selected(d, System(0)), QStringLiteral("Satellit B"));
        Choose(d, Voltage(0), QStringLiteral("18 V "));
        d.CheckItem(IDC_DISEQC_20).Click();
        EXPECT_TRUE(Enabled(d, System(0)));
        EXPECT_EQ(Switches().U8(M::kDiseqc20), 1);   // at once, not only on OK
        d.CheckItem(IDC_DISEQC_20).Click();
        EXPECT_FALSE(Enabled(d, System(0)));
        return ui::IDOK;
    });
    EXPECT_EQ(Switches().U8(M::kDiseqc20), 0);
    EXPECT_EQ(Switches().U8(M::kSwitchCodes), 5);   // 18 V and the locked satellite B
}

TEST_F(DiseqcDlgTest, TheSecondSwitchHasItsOwnBytesAndNoBoxExchange) {
    // The unit offers the control, so the disabled buttons below are due to the second switch and
    // not to a missing control.
    unit.multiswitchControl = true;
    // Zeros with two single ones make a stray write visible: the comparison at the end covers
    // every byte outside 12 to 17, the flag and five codes of the second switch.
    for (size_t i = 0; i < sizeof(M); ++i) Switches().SetU8(i, static_cast<uint8_t>(i == 11 || i == 23 ? 1 : 0));
    Switches().SetU8(M::Offset(1, M::kSwitchCodes) + 4, 3);
    const MultiswitchData before = Switches();
    RunSwitch(1, [&](DiseqcDlg& d) {
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(d.GetItemText(IDC_DISEQC_LABEL_FIRST + r), QStringLiteral("Extern%1:").arg(r + 6));
        EXPECT_EQ(Selected(d, Voltage(4)), QStringLiteral("18 V / 22kHz"));
        EXPECT_FALSE(Enabled(d, IDC_DISEQC_READ));
        EXPECT_FALSE(Enabled(d, IDC_DISEQC_PROGRAM));
        // The clicks are sent straight to the dialog although the buttons are disabled; its
        // handlers must not start an exchange either.
        d.SendNotify(IDC_DISEQC_READ, ui::Notify::Clicked);
        d.SendNotify(IDC_DISEQC_PROGRAM, ui::Notify::Clicked);
        d.CheckItem(IDC_DISEQC_20).Click();
        Choose(d, Voltage(0), QStringLiteral("14 V / 22kHz"));
        return ui::IDOK;
    });
    EXPECT_TRUE(headEnd.requests.empty());
    EXPECT_EQ(Switches().U8(12), 1);
    EXPECT_EQ(Switches().U8(13), 2);
    for (size_t i = 0; i < sizeof(M); ++i)
        if (i < 12 || i > 17) {
            EXPECT_EQ(Switches().U8(i), before.U8(i)) << i;
        }
}

TEST_F(DiseqcDlgTest, TheBoxIsProgrammedAndReadThroughTheUnitsControl) {
    unit.multiswitchControl = true;
    const uint8_t planned[7] = {1, 7, 0, 1, 6, 3, 0x5A};
    // 0xEE marks bytes that the exchange must leave alone. The first seven are then overwritten
    // with the flag, the five codes and one more byte.
    for (size_t i = 0; i < sizeof(M); ++i) Switches().SetU8(i, 0xEE);
    for (int i = 0; i < 7; ++i) Switches().SetU8(i, planned[i]);
    RunSwitch(0, [&](DiseqcDlg& d) {
        d.ButtonItem(IDC_DISEQC_PROGRAM).Click();
        // The planned bytes follow the two leading ones, and the tail is zeros, not 0xEE: nothing
        // behind the seventh byte of the block is sent.
        EXPECT_EQ(unit.multiswitchWrites,
                  (std::vector<sim::Bytes>{{1, 0x30, 1, 7, 0, 1, 6, 3, 0x5A, 0, 0, 0, 0, 0, 0}}));

        // The box now answers with other values than were programmed. Row 1 gets code 4, which
        // shows as 14 V on satellite B.
        unit.multiswitch = {0, 2, 4, 5, 0, 1, 0x11};
        d.ButtonItem(IDC_DISEQC_READ).Click();
        EXPECT_EQ(d.IsButtonChecked(IDC_DISEQC_20), ui::BST_UNCHECKED);
        EXPECT_EQ(Selected(d, Voltage(1)), QStringLiteral("14 V "));
        EXPECT_EQ(Selected(d, System(1)), QStringLiteral("Satellit B"));
        return ui::IDOK;
    });
    const uint8_t read[7] = {0, 2, 4, 5, 0, 1, 0x11};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Switches().U8(i), read[i]) << i;
    EXPECT_EQ(Switches().U8(7), 0xEE);   // the rest of the block is the project's
    EXPECT_EQ(Switches().U8(12), 0xEE);
}

}  // namespace
