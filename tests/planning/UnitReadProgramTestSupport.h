#pragma once
// The planning window in front of a simulated head end: unit 1 of the
// project at bus address 1 is an eight-slot unit on the simulated COM port,
// and waits pass on a virtual clock.
#include <cstring>

#include "bus/BusGlobals.h"
#include "bus/BusTransport.h"
#include "harness/VirtualClock.h"
#include "model/PcSettings.h"
#include "model/TvNorm.h"
#include "planning/CardEditorSupport.h"
#include "planning/PlanningTestSupport.h"
#include "sim/HeadEnd.h"
#include "sim/SimLinks.h"

namespace planningtest {

class HeadEndTest : public PlanningTest {
protected:
    HeadEndTest() {
        std::strcpy(g_interfaceName, "COM1");
        g_interfaceChecked = 1;
        g_comBaudRate = 19200;
        CloseComPort(true);
        SetDevice(0, kDeviceEightSlot);
        SetDevice(1, kDeviceEightSlot);
    }
    ~HeadEndTest() override {
        CloseComPort(true);
        g_probeMode = 0;
    }

    // Plans a card whose output channel fits its rows: the frequency of the
    // raster row (vision carrier, or centre for the digital outputs) and its label.
    static CardRecord& PlanTuned(int unit, int slot, int type, int variant, int rasterRow) {
        CardRecord& c = Plan(unit, slot, type, variant);
        const TvChannelRow& row = g_tvChannelTable[static_cast<size_t>(rasterRow)];
        const bool digital = type >= 96 && type != 105 && type != 128 && (type < 198 || type > 206);
        const uint8_t* f = digital ? row.centre : row.vision;
        c.SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(f[0], f[1]));
        UpdateOutputChannelName(unit, slot, 0, digital ? 1 : 0);
        if (type == 128) c.SetAnsi(CardRecord::kOutputChannel, "FM");
        return c;
    }

    // The requests the head end received, as (address, command) pairs of the wire.
    std::vector<std::pair<int, int>> Frames() const {
        std::vector<std::pair<int, int>> out;
        for (const sim::Bytes& f : headEnd.requests) out.emplace_back(f[3], f[4]);
        return out;
    }
    int CountCommand(int command) const {
        int n = 0;
        for (const sim::Bytes& f : headEnd.requests) n += f[4] == command;
        return n;
    }
    // Card-function sub-commands a card received, in order.
    static std::vector<int> SubCommands(const sim::SimCard& card) {
        std::vector<int> out;
        for (const sim::Bytes& call : card.functionCalls)
            if (call.size() >= 2) out.push_back(call[1]);
        return out;
    }

    test::ScopedVirtualClock clock;
    sim::HeadEnd headEnd;
    sim::BaseUnit& unit = headEnd.AddUnit(1, 0x6005);
    sim::SimSerialPort port{headEnd};
};

}  // namespace planningtest
