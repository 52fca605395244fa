#pragma once
// The usual scene of a bus test: a clean store, the virtual clock, a
// scripted desktop and the simulated head end behind the COM port.
#include <gtest/gtest.h>

#include <cstring>

#include "bus/BusFrame.h"
#include "bus/BusGlobals.h"
#include "bus/BusTrace.h"
#include "bus/BusTransact.h"
#include "bus/BusTransport.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "harness/VirtualClock.h"
#include "model/PcSettings.h"
#include "model/Store.h"
#include "platform/sys/KeyState.h"
#include "sim/HeadEnd.h"
#include "sim/SimLinks.h"

namespace bustest {

inline void ClearBusState() {
    g_project.Clear();
    for (auto& u : g_units) u.Clear();
    for (auto& f : g_satIfFields) f.Clear();
    for (auto& h : g_hardwareInfo) h.Clear();
    g_busController.Clear();
    g_lcnTable.Clear();
    g_nitCardEntries = NitCardEntries();
    g_probeMode = g_rawStatus = g_stepMode = g_traceFrames = g_modemOnline = 0;
    g_deviceChanged = g_shortTimeoutOnce = 0;
    g_interfaceChecked = 1;
    g_usbAdapterPresent = 0;
    g_comBaudRate = 19200;
    g_currentUnit = g_currentSlot = 0;
    std::strcpy(g_interfaceName, "COM1");
    ClearFrameLogs();
    CloseComPort(true);
    sys::ClearKeyOverrides();
}

class BusTest : public ::testing::Test {
protected:
    BusTest() {
        ClearBusState();
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        g_project.SetBusAddress(0, 1);
    }
    ~BusTest() override {
        CloseComPort(true);
        ClearBusState();
    }

    // A base unit at bus address 1 with the card in the record and in the device.
    sim::SimCard& PlugCard(int slot, uint8_t type) {
        Card(0, slot).SetU8(CardRecord::kCardType, type);
        return unit.InsertCard(slot, type);
    }
    int Transact(int command, int value = 0, void* buffer = nullptr, int address = 1, int unitIndex = 0,
                 int bufferSize = kBusBufferSize) {
        return BusTransact(nullptr, command, unitIndex, value, buffer, address, bufferSize);
    }

    test::ScopedVirtualClock clock;
    test::TempProgramDir programDir;
    test::ScriptedDesktop desktop;
    sim::HeadEnd headEnd;
    sim::BaseUnit& unit = headEnd.AddUnit(1, 0x6001);
    sim::BusController& controller = headEnd.AddController();
    sim::SatIfField& field = headEnd.AddField(31);
    sim::SimSerialPort port{headEnd};
};

}  // namespace bustest
