#pragma once
// The registrations the program makes at start: each library above the
// shell installs its dialogs, card editors and hooks through its one
// registration function. main() calls this once; the start-up test calls it
// too and then checks that no hook and no card editor is left empty.
#include "cards/CardLibraries.h"
#include "monitoring/MonitoringDialogs.h"
#include "network/NetworkDialogs.h"
#include "satellite/dialogs/SatelliteDialogs.h"

inline void RegisterProgramLibraries() {
    RegisterSatelliteDialogs();
    RegisterCardLibraries();
    RegisterNetworkDialogs();
    RegisterMonitoringDialogs();
}
