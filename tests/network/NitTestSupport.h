#pragma once
// The scene of an NIT test: the bus test scene (simulated head end with a
// bus controller behind the COM port) with an NK 3 planned in a saved
// project, and helpers to plan output channels and look at what the
// controller received.
#include "bus/BusTestSupport.h"
#include "network/LcnFiles.h"
#include "network/NetzwerkDLG.h"
#include "network/TransponderList.h"
#include "resources/NetzwerkDlgResource.h"
#include "shell/controls/CMSFlexGrid.h"

#include <memory>
#include <vector>

namespace nittest {

inline constexpr uint8_t kController = 242;

class NitTest : public bustest::BusTest {
protected:
    NitTest() {
        g_busController.SetU8(BusControllerBlock::kControllerGeneration, 2);
        g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
        g_projectPath = programDir.FilePath(QStringLiteral("Anlage.m16"));
        g_projectUntitled = 0;
        g_projectModified = 0;
        g_lcnHexDisplay = 0;
    }
    ~NitTest() override {
        if (dlg) dlg->DestroyWindow();
        dlg.reset();
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) CardStream(0, slot).Clear();
        g_projectPath.clear();
        g_projectUntitled = g_projectModified = 0;
        g_transponderList.clear();
    }

    NetzwerkDLG& Open() {
        if (dlg) dlg->DestroyWindow();
        dlg = std::make_unique<NetzwerkDLG>();
        EXPECT_TRUE(dlg->Create());
        return *dlg;
    }
    CMSFlexGrid& Grid() const { return dlg->Grid(); }

    // A named QAM output: frequency and symbol rate as four BCD digits
    // (0x4740 for 474,0 MHz, 0x6900 for 6,900 MS/s).
    static CardRecord& PlanOutput(int unit, int slot, const char* name, uint16_t frequency, int type = 120,
                                  uint16_t symbolRate = 0x6900, int modulation = 5) {
        CardRecord& c = Card(unit, slot);
        c.SetU8(CardRecord::kCardType, uint8_t(type));
        c.SetAnsi(CardRecord::kName, name);
        c.SetBcd(CardRecord::kOutputFrequency, BcdWord{frequency});
        c.SetBcd(CardRecord::kOutputSymbolRate, BcdWord{symbolRate});
        c.SetU8(CardRecord::kOutputModulation, uint8_t(modulation << 4));
        return c;
    }
    // n outputs "TP000".. on consecutive slots from unit 0, 1 MHz apart from 100 MHz.
    static void PlanOutputs(int n) {
        for (int i = 0; i < n; ++i) {
            const int mhz = 100 + i;
            const uint16_t bcd = uint16_t((mhz / 100) << 12 | (mhz / 10 % 10) << 8 | (mhz % 10) << 4);
            PlanOutput(i / kSlotsPerUnit, i % kSlotsPerUnit, QString::asprintf("TP%03d", i).toLatin1().constData(), bcd);
        }
    }

    // The data bytes of every request of that command to the bus controller.
    std::vector<sim::Bytes> Sent(uint8_t command) const {
        std::vector<sim::Bytes> out;
        for (const sim::Bytes& f : headEnd.requests)
            if (f.size() > 6 && f[3] == kController && f[4] == command) out.emplace_back(f.begin() + 6, f.end() - 1);
        return out;
    }
    // The commands the bus controller received, oldest first.
    std::vector<int> ControllerCommands() const {
        std::vector<int> out;
        for (const sim::Bytes& f : headEnd.requests)
            if (f.size() > 4 && f[3] == kController) out.push_back(f[4]);
        return out;
    }
    void WriteLcnFile(const QByteArray& bytes) { programDir.Write(QStringLiteral("Anlage.lcn"), bytes); }

    std::unique_ptr<NetzwerkDLG> dlg;
};

}  // namespace nittest
