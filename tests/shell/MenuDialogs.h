#pragma once
// The dialogs of the menus and of the planning window that the walks over
// every number field open, each in the modes it has, as the program opens
// them.
#include <QDir>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/Store.h"
#include "monitoring/BusControllerSettings.h"
#include "monitoring/MonitoringIds.h"
#include "planning/PlanningSeams.h"
#include "planning/ProjektdatenDlg.h"
#include "planning/W_SystemDlg.h"
#include "planning/W_SystemProgDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "satellite/SatelliteFile.h"
#include "shell/ShellSeams.h"

namespace fieldwalk {

// The dialogs of the menus and of the planning window whose values live in
// the project, each in the modes it has, as the program opens them; setup
// gives the project the state a mode needs, through the buttons that lead
// to a dialog behind the one opened. A dialog without a number field in any
// state says so, and the walk holds it to that.
struct MenuCase {
    const char* name;
    std::function<void(W_SystemDlg&)> open;
    std::function<void()> setup = [] {};
    std::vector<std::function<void(ui::Dialog&)>> through = {};
    bool noNumberField = false;
};

inline void Click(ui::Dialog& d, int id) { static_cast<ui::Button*>(d.Item(id))->Click(); }

// A LAN bus controller: the project data's IP address is open to typing.
inline void LanController(int generation, int modemType) {
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, static_cast<uint8_t>(generation));
    g_busController.SetU8(BusControllerBlock::kModemType, static_cast<uint8_t>(modemType));
    g_project.SetI32(ProjectBlock::kUseTcpIp, 1);
}

// Three named cards that share a channel, one of them a time reference, and
// a used row of the first time partition: its switching time is open to
// typing. The used row is the last
// and switches at the day's last minute: the dialog orders a partition's rows
// by time when it stores, and a row the walk gives a card without typing its
// time takes 0:00, so the stored row stays behind it. A time of its own, not
// 0:00, is what an emptied field must not keep behind the user's back.
inline void SharedChannel() {
    const char* k5 = g_tvChannelTable[5].label;
    const std::string channel(k5, strnlen(k5, 6));
    for (int slot : {0, 1, 2}) {
        CardRecord& c = Card(0, slot);
        c.SetU8(CardRecord::kCardType, slot == 2 ? 107 : 76);
        c.SetAnsi(CardRecord::kOutputChannel, channel);
        c.SetAnsi(CardRecord::kName, slot == 2 ? "Drei" : slot ? "Zwei" : "Eins");
    }
    using F = ControllerFields;
    const size_t last = F::SwitchingTime(0, F::kSwitchingTimes - 1);
    g_busController.SetU8(last, static_cast<uint8_t>(g_project.BusAddress(0)));
    g_busController.SetU8(last + 1, 1);
    g_busController.SetU16(last + 2, 23 * 60 + 59);
}

// Two satellite databases beside the program: the satellite lists offer
// "unbelegt" and the two names, so a satellite chosen shows whether it is
// kept by its name.
inline void TwoSatellites() {
    std::vector<SatAnalogRecord> analog(kMaxSatAnalogPrograms);
    std::vector<SatDigitalRecord> digital(kMaxSatTransponders);
    std::memset(analog.data(), 0, analog.size() * sizeof(SatAnalogRecord));
    std::memset(digital.data(), 0, digital.size() * sizeof(SatDigitalRecord));
    QDir().mkpath(SatelliteFolder(false));
    for (const char* name : {"Astra.sat", "Hotbird.sat"})
        TransferSatelliteFile(nullptr, kSatWrite, QDir(SatelliteFolder(false)).filePath(QString::fromLatin1(name)), analog.data(),
                              digital.data());
}

inline std::vector<MenuCase> MenuDialogs() {
    const auto busControllerConfig = [](W_SystemDlg&) { RunBusControllerConfigDialog(nullptr); };
    const auto projectData = [](W_SystemDlg&) { ProjektdatenDlg().DoModal(); };
    return {
        {"BusAddressesOfBaseUnits", [](W_SystemDlg&) { RunBusAddressesDialog(nullptr, 0); }},
        {"BusAddressesOfSatIfFields", [](W_SystemDlg&) { RunBusAddressesDialog(nullptr, 1); },
         [] { g_project.SetU8(ProjectBlock::kSatIfFieldCount, 2); }},
        {"NetworkSettings", [](W_SystemDlg&) { RunNetworkSettingsDialog(nullptr); }},
        {"BusControllerConfig", busControllerConfig, {}, {}, true},
        {"BusControllerAlarmsOfAGsmModem", busControllerConfig,
         [] { g_busController.SetU8(BusControllerBlock::kModemType, 1); },
         {[](ui::Dialog& d) { Click(d, IDC_MODEM_ALARM); }}},
        {"BusControllerSwitchingTimes", busControllerConfig, SharedChannel,
         {[](ui::Dialog& d) { Click(d, IDC_MODEM_SWITCHING_TIMES); }}},
        {"SatIfDistribution", [](W_SystemDlg&) { RunSatIfDistributionDialog(nullptr); }, TwoSatellites, {}, true},
        {"SatInput", [](W_SystemDlg& d) { planning::RunSatInputDialog(d); }, TwoSatellites},
        {"SatInputM16", [](W_SystemDlg& d) { planning::RunSatInputM16Dialog(d); }, TwoSatellites},
        {"SatInputM16OfA16InputUnitWithItsDistributionField", [](W_SystemDlg& d) { planning::RunSatInputM16Dialog(d); },
         [] {
             TwoSatellites();
             UnitHeader& h = g_units[0].header;
             h.SetU8(UnitHeader::kDeviceType, 1);
             h.SetU8(UnitHeader::kUnitFlags, h.U8(UnitHeader::kUnitFlags) & ~0x02);
         }},
        {"HardwareConfiguration", [](W_SystemDlg& d) { planning::RunHardwareConfiguration(d); }},
        {"NetworkSegments", [](W_SystemDlg& d) { planning::RunNetworkSegments(d); }, {}, {}, true},
        {"ProjectData", projectData, {}, {}, true},
        {"ProjectDataOfAnNk4OverTcpIp", projectData, [] { LanController(3, 0); }},
        {"ProjectDataOfAnNk3IpGateway", projectData, [] { LanController(2, 2); }},
        {"SystemProgramming", [](W_SystemDlg&) { W_SystemProgDlg().DoModal(); }, {}, {}, true},
    };
}

inline void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

}  // namespace fieldwalk
