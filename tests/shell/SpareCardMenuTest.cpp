// The spare-card switching from the menu: a whole switching against the
// simulated head end, after which the project counts as modified although
// the planning window is rebuilt behind the dialog.
#include "MainFrameFixture.h"

#include "resources/ErsatzkartenschaltungResource.h"
#include "resources/MainFrameIds.h"
#include "resources/ProjektdatenDlgResource.h"
#include "sim/HeadEnd.h"
#include "sim/SimLinks.h"
#include "sim/UnitReadProgramCards.h"

#include <cstring>

namespace test {
namespace {

using SpareCardMenu = MainFrameFixture;

TEST_F(SpareCardMenu, SwitchingMarksTheProjectModified) {
    TestFrame& f = Start();
    desktop.OnModal(IDD_PROJEKTDATEN, [](ui::Dialog& d) {
        d.Combo(IDC_PROJDATA_UNIT_COUNT).SelectByUser(1);
        return ui::IDOK;
    });
    f.SendCommand(ID_FILE_NEW_PROJECT);
    Deliver();
    // Cleared after the new project is set up, so that the 1 checked below can only come from the
    // steps that follow.
    g_projectModified = 0;
    for (int s : {0, 1}) Card(0, s).SetU8(CardRecord::kCardType, 77);

    sim::HeadEnd headEnd;
    // The simulated unit takes the bus address of the project's first unit, so the new project has
    // to exist before this line. The two cards inserted below have the type 77 that the store
    // holds for the same slots.
    sim::BaseUnit& unit = headEnd.AddUnit(uint8_t(g_project.BusAddress(0)), 0x6005);
    const sim::UnitCards cards = sim::InstallUnitCards(headEnd);
    cards.Insert(unit, 0, 77);
    cards.Insert(unit, 1, 77);
    sim::SimSerialPort port{headEnd};
    std::strcpy(g_interfaceName, "COM1");
    g_interfaceChecked = 1;

    desktop.OnModal(IDD_ERSATZKARTENSCHALTUNG, [](ui::Dialog& d) {
        // Entry 1 stands for slot 0, whose output channel is checked below, and entry 2 for slot
        // 1.
        d.Combo(IDC_SPARE_FAILED_CARD).SelectByUser(1);
        d.Combo(IDC_SPARE_SPARE_CARD).SelectByUser(2);
        d.ButtonItem(IDC_SPARE_ACTIVATE).Click();
        return ui::IDOK;
    });
    desktop.ExpectMessageBox(QStringLiteral("Die Ersatzkarte wurde erfolgreich aktiviert!"), QStringLiteral("Information!"));
    f.SendCommand(ID_SPARE_CARDS);
    Deliver();
    EXPECT_EQ(Card(0, 0).Text(CardRecord::kOutputChannel), QStringLiteral("frei"));
    EXPECT_EQ(g_projectModified, 1);
    // The question comes up because the project counts as modified; answering No lets the window
    // close without saving.
    desktop.ExpectMessageBox("Aktuelle Datei speichern?", "Möglicher Datenverlust!", std::nullopt, ui::IDNO);
    EXPECT_TRUE(f.OnClose());
}

}  // namespace
}  // namespace test
