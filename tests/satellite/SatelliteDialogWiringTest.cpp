// The satellite dialogs behind the planning window's "&Eingänge belegen":
// the right dialog for each unit type, and the supply notice afterwards.
#include "satellite/dialogs/SatelliteDialogs.h"

#include "planning/PlanningTestSupport.h"
#include "satellite/dialogs/SAT_EingangDlg.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

namespace {

// Registers the dialogs before each test opens the planning window. Astra.sat only supplies a
// database name; its single byte would not pass as a satellite file.
class SatelliteDialogWiring : public planningtest::PlanningTest {
protected:
    SatelliteDialogWiring() {
        RegisterSatelliteDialogs();
        dir.Write("Satelliten/Astra.sat", "x");
    }
};

TEST_F(SatelliteDialogWiring, AssignInputsOpensTheDialogOfTheUnitType) {
    const std::pair<int, int> cases[] = {{kDeviceFiveSlot, IDD_SAT_EINGANG},    {kDeviceTwoSlotTwin, IDD_SAT_EINGANG},
                                         {kDevice16Input, IDD_SAT_EINGANG_M16}, {kDeviceEightSlot, IDD_SAT_EINGANG_M16},
                                         {kDeviceOneSlot, IDD_SAT_EINGANG_M16}, {kDeviceExternal, IDD_SAT_EINGANG_M16}};
    // Collects the dialog ids in click order, so the closing comparison also catches a dialog that
    // opened twice, not at all or out of turn.
    std::vector<int> expected;
    for (const auto& [type, dialog] : cases) {
        SetDevice(0, type);
        Open();
        // Clearing after Open leaves just the messages of the click to be counted, so exactly one
        // FmProjectModified per unit type is demanded.
        owner.messages.clear();
        desktop.OnModal(dialog, [](ui::Dialog&) { return ui::IDOK; });
        dlg.SendNotify(IDC_ASSIGN_INPUTS, ui::Notify::Clicked);
        Deliver();
        EXPECT_EQ(owner.Count(FmProjectModified), 1) << type;
        // The same dlg is opened again for the next type, so it has to be closed first.
        dlg.DestroyWindow();
        expected.push_back(dialog);
    }
    EXPECT_EQ(desktop.Modals(), expected);
}

TEST_F(SatelliteDialogWiring, ASupplyChangeOfAFiveSlotUnitShowsTheNotice) {
    SetDevice(0, kDeviceFiveSlot);
    Open();
    desktop.OnModal<SAT_EingangDlg>(IDD_SAT_EINGANG, [](SAT_EingangDlg& d) {
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_SATIN_SUPPLY_ON, IDC_SATIN_SUPPLY_OFF), IDC_SATIN_SUPPLY_OFF);
        d.CheckRadioButton(IDC_SATIN_SUPPLY_ON, IDC_SATIN_SUPPLY_OFF, IDC_SATIN_SUPPLY_ON);
        return ui::IDOK;
    });
    // Announced before the click, because the box comes up while the click is still being handled,
    // after the dialog has returned IDOK.
    desktop.ExpectMessageBox(QStringLiteral("Die Änderung der LNC-Speisespannung wird erst wirksam"),
                             QStringLiteral("Information!"));
    dlg.SendNotify(IDC_ASSIGN_INPUTS, ui::Notify::Clicked);
    EXPECT_EQ(g_units[0].header.U8(UnitHeader::kSupplyFlags), 'E');
}

}  // namespace
