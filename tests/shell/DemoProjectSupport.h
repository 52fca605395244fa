#pragma once
// A new project for the demo head end of headend-sim: its three units at
// their bus addresses, ready for the planning window to read them.
#include "MainFrameFixture.h"
#include "resources/MainFrameIds.h"
#include "resources/ProjektdatenDlgResource.h"

namespace test {

inline void NewDemoProject(TestFrame& f, ScriptedDesktop& desktop) {
    desktop.OnModal(IDD_PROJEKTDATEN, [](ui::Dialog& d) {
        d.Combo(IDC_PROJDATA_UNIT_COUNT).SelectByUser(3);
        return ui::IDOK;
    });
    f.SendCommand(ID_FILE_NEW_PROJECT);
    QCoreApplication::processEvents();
    for (int unit : {0, 1, 2}) g_project.SetBusAddress(unit, uint8_t(unit + 1));
    // Units 1 and 3 are five-slot units, not the eight-slot units the new project assumed.
    desktop.AllowMessageBox(QStringLiteral("Geräte-Typ \"W-5 Serie\" erkannt!"), ui::IDYES);
}

}  // namespace test
