// The cable NIT from the menu to the simulated NK 3 and back: all
// transponders with channel numbers are programmed, then read into a
// project that has lost them.
#include "MainFrameFixture.h"

#include "network/NetzwerkDLG.h"
#include "resources/MainFrameIds.h"
#include "resources/NetzwerkDlgResource.h"
#include "shell/controls/CMSFlexGrid.h"
#include "sim/HeadEnd.h"
#include "sim/SimLinks.h"

#include <cstring>

namespace test {
namespace {

using NetworkEndToEnd = MainFrameFixture;

struct NitFields {
    std::vector<uint8_t> project;   // option byte up to the end of the frequency order
    std::vector<uint8_t> lcnRows;   // count, mode and the bus bytes of every row
};

NitFields Fields() {
    NitFields f;
    const uint8_t* p = g_project.Bytes();
    f.project.assign(p + ProjectBlock::kNitOptions, p + ProjectBlock::kModemComPort);
    f.project.insert(f.project.end(), p + ProjectBlock::kNitPid, p + ProjectBlock::kBusControllerIp.offset);
    const int rows = g_lcnTable.I32(kLcnRowCount);
    f.lcnRows = {uint8_t(rows), g_lcnTable.U8(kLcnMode)};
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = g_lcnTable.Bytes() + kLcnRows + kLcnRowSize * size_t(r);
        f.lcnRows.insert(f.lcnRows.end(), row + 2, row + kLcnRowSize);
    }
    return f;
}

TEST_F(NetworkEndToEnd, AllTranspondersWithLcnGoToTheNk3AndComeBack) {
    TestFrame& f = Start();
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    g_project.SetBusAddress(0, 1);
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 2);
    for (int slot : {0, 1}) {
        CardRecord& c = Card(0, slot);
        c.SetU8(CardRecord::kCardType, 120);
        c.SetAnsi(CardRecord::kName, slot ? "Kabel 2" : "Kabel 1");
        c.SetBcd(CardRecord::kOutputFrequency, BcdWord{uint16_t(slot ? 0x3060 : 0x4740)});
    }
    g_projectPath = dir.FilePath(QStringLiteral("Anlage.m16"));
    g_projectUntitled = 0;
    dir.Write(QStringLiteral("Anlage.lcn"), "[LCN-Mode]\r\n1\r\n[ID-Format]\r\nhex\r\n[LCN-Tab]\r\n"
                                            "0001;401;1;2b66;1;arte\r\n0002;41b;1;9c40;2;Das Erste HD\r\n");

    sim::HeadEnd headEnd;
    headEnd.AddController();
    sim::SimSerialPort port{headEnd};
    std::strcpy(g_interfaceName, "COM1");
    g_interfaceChecked = 1;

    desktop.OnModal<NetzwerkDLG>(IDD_NETZWERK, [](NetzwerkDLG& d) {
        d.CheckItem(IDC_NETZ_ALL_TP).Click();
        d.CheckItem(IDC_NETZ_LCN).Click();
        d.CheckItem(IDC_NETZ_REPLACE_NAME).Click();
        d.SetItemText(IDC_NETZ_NAME, QStringLiteral("Kabelnetz Nord"));
        d.SetItemText(IDC_NETZ_ID, QStringLiteral("3001"));
        d.Grid().SetRow(2);
        d.MoveRow(+1);
        d.ButtonItem(IDC_NETZ_PROGRAM).Click();
        return ui::IDOK;
    });
    desktop.ExpectMessageBox(QStringLiteral("NK 3 erfolgreich programmiert!"));
    f.SendCommand(ID_NETWORK_SETTINGS);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    const NitFields sent = Fields();
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), 0x8D);
    EXPECT_EQ(g_project.NitFrequency(0), 0x306);
    EXPECT_EQ(g_lcnTable.I32(kLcnRowCount), 2);

    // A project that lost its NIT settings reads them back.
    g_project.Fill(ProjectBlock::kNitOptions, ProjectBlock::kModemComPort - ProjectBlock::kNitOptions, 0);
    g_project.Fill(ProjectBlock::kNitPid, ProjectBlock::kBusControllerIp.offset - ProjectBlock::kNitPid, 0);
    g_lcnTable.Clear();
    desktop.OnModal<NetzwerkDLG>(IDD_NETZWERK, [](NetzwerkDLG& d) {
        d.ButtonItem(IDC_NETZ_READ).Click();
        EXPECT_EQ(d.GetItemText(IDC_NETZ_NAME), QStringLiteral("Kabelnetz Nord"));
        EXPECT_EQ(d.Grid().GetTextMatrix(2, 1), QStringLiteral("Kabel 2"));
        return ui::IDCANCEL;
    });
    f.SendCommand(ID_NETWORK_SETTINGS);
    NitFields read = Fields();
    EXPECT_EQ(read.project, sent.project);
    // The HD service comes back with the top bit of its LCN, as the controller keeps it.
    EXPECT_EQ(read.lcnRows.back(), 0x80);
    read.lcnRows.back() = 0;
    EXPECT_EQ(read.lcnRows, sent.lcnRows);
}

}  // namespace
}  // namespace test
