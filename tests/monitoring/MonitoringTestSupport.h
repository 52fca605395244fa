#pragma once
// A project in front of the simulated head end: units at bus addresses 1..n,
// SAT-IF fields at 31.., a scripted desktop and a virtual clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

#include "bus/BusGlobals.h"
#include "bus/BusTransport.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "harness/VirtualClock.h"
#include "model/PcSettings.h"
#include "model/Store.h"
#include "monitoring/HeadEndStatus.h"
#include "sim/HeadEnd.h"
#include "sim/SimLinks.h"
#include "sim/StreamCard.h"

namespace monitoringtest {

inline void ResetMonitoringState() {
    ResetProject();
    std::memset(g_satIfStatus, 0, sizeof g_satIfStatus);
}

inline size_t StatusAt(size_t base, int slot, int k) { return base + 4 * size_t(slot) + size_t(k); }
inline size_t ValidAt(int slot, int k) { return UnitStatusRecord::kStatusValid + 16 * size_t(slot) + 4 * size_t(k); }

inline void SetDevice(int unit, int deviceType) {
    g_units[unit].header.SetU8(UnitHeader::kDeviceType, uint8_t(deviceType));
}
inline CardRecord& Plan(int unit, int slot, int type) {
    CardRecord& c = Card(unit, slot);
    c.SetU8(CardRecord::kCardType, uint8_t(type));
    return c;
}
// Bit 0 of an input word (k at 0x4E + 2k) or an output word (0xC8 + 8k).
inline void SetInputWord(int unit, int slot, int k) {
    CardStream(unit, slot).SetU8(CardStreamRecord::kInputOptionWords + 2 * size_t(k), 1);
}
inline void SetOutputWord(int unit, int slot, int k) {
    CardStream(unit, slot).SetU8(CardStreamRecord::kOutputFlags + 8 * size_t(k), 1);
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest() { ResetMonitoringState(); }
    ~StoreTest() override { ResetMonitoringState(); }
    UnitStatusRecord& st = g_unitStatus[0];
};

class HeadEndTest : public StoreTest {
protected:
    HeadEndTest() {
        std::strcpy(g_interfaceName, "COM1");
        g_interfaceChecked = 1;
        g_comBaudRate = 19200;
        CloseComPort(true);
    }
    ~HeadEndTest() override {
        CloseComPort(true);
        g_probeMode = 0;
    }

    // Units 1..n of one device type at bus addresses 1..n, the simulated
    // units of that type too (only some types measure their temperature).
    void AddUnits(int n, int deviceType) {
        g_project.SetI32(ProjectBlock::kUnitCount, n);
        const uint16_t deviceCode = deviceType == kDeviceEightSlot ? 0x6005
                                    : deviceType == kDevice16Input ? 0x6004
                                    : deviceType == kDeviceOneSlot ? 0x6008
                                    : deviceType == kDeviceTwoSlotTwin ? 0x6006
                                                                        : 0x6001;
        for (int u = 0; u < n; ++u) {
            SetDevice(u, deviceType);
            g_project.SetBusAddress(u, uint8_t(u + 1));
            headEnd.AddUnit(uint8_t(u + 1), deviceCode);
        }
    }
    sim::BaseUnit& SimUnit(int unit) { return *headEnd.Unit(uint8_t(unit + 1)); }
    void AddFields(int n) {
        g_project.SetU8(ProjectBlock::kSatIfFieldCount, uint8_t(n));
        for (int f = 0; f < n; ++f) {
            g_satIfFields[f].SetU8(SatIfFieldRecord::kBusAddress, uint8_t(31 + f));
            headEnd.AddField(uint8_t(31 + f));
        }
    }
    sim::SatIfField& SimField(int field) { return *headEnd.Field(uint8_t(31 + field)); }

    test::TempProgramDir dir;
    test::ScriptedDesktop desktop;
    test::ScopedVirtualClock clock;
    sim::HeadEnd headEnd;
    sim::SimSerialPort port{headEnd};
};

}  // namespace monitoringtest
