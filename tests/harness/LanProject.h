#pragma once
// The open project reaches the simulated bus controller over TCP/IP: a
// fourth-generation controller with a bus system at 127.0.0.1, logged in as
// the simulated controller expects. Header only, for the tests whose
// binaries link the model library.
#include "model/Store.h"

namespace test {

inline void UseLanBusController() {
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    g_project.SetI32(ProjectBlock::kUseTcpIp, 1);
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("127.0.0.1"));
    g_project.SetText(ProjectBlock::kLoginUser, QStringLiteral("admin"));
    g_project.SetText(ProjectBlock::kLoginPassword, QStringLiteral("geheim"));
}

}  // namespace test
