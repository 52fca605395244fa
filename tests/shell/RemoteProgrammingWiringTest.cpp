// The main window's part of the bus-controller configuration and of remote
// programming: the menu opens them; the remote window is restored when
// minimised, kept while its line is up, hung up by the close prompt and
// destroyed when it says it closed.
#include "MainFrameFixture.h"

#include "bus/ModemLine.h"
#include "monitoring/FernprogDlg.h"
#include "monitoring/MonitoringIds.h"
#include "planning/TimerId.h"
#include "resources/MainFrameIds.h"
#include "sim/HeadEnd.h"
#include "sim/ModemSim.h"

#include <QWidget>

namespace test {
namespace {

class RemoteWiring : public MainFrameFixture {
protected:
    ~RemoteWiring() override {
        CloseModemPort();
        g_modemOnline = 0;
    }
    static FernprogDlg& Window(TestFrame& f) { return dynamic_cast<FernprogDlg&>(*f.remoteWindow); }
    // Both commands need a bus system.
    TestFrame& StartWithBusSystem() {
        TestFrame& f = Start();
        g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
        f.UpdateCommandUI();
        return f;
    }

    sim::HeadEnd headEnd;
    sim::BusController& controller = headEnd.AddController();
    sim::ModemSim modem{&headEnd};
    sim::SimModemPort modemPort{modem};
};

TEST_F(RemoteWiring, ConfigurationMenuRunsTheDialog) {
    TestFrame& f = StartWithBusSystem();
    desktop.OnModal(IDD_MODEM_CONFIG, [](ui::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("Buscontrollerkonfiguration"));
        return ui::IDOK;
    });
    f.SendCommand(ID_BUS_CONTROLLER_CONFIG);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(RemoteWiring, MenuCreatesRestoresAndDestroysTheWindow) {
    TestFrame& f = StartWithBusSystem();
    f.SendCommand(ID_MODEM_CONNECTION);
    ASSERT_TRUE(f.remoteWindow && f.remoteWindow->IsCreated());
    EXPECT_EQ(f.remoteDialogShown, 1);

    Window(f).Widget()->showMinimized();
    f.SendCommand(ID_MODEM_CONNECTION);
    EXPECT_TRUE(f.remoteWindow->IsCreated());
    EXPECT_FALSE(f.remoteWindow->IsMinimised());
    EXPECT_EQ(f.remoteDialogShown, 1);

    f.SendCommand(ID_MODEM_CONNECTION);
    EXPECT_FALSE(f.remoteWindow->IsCreated());
    EXPECT_EQ(f.remoteDialogShown, 0);

    // Its own close button: the window says so and the main window destroys it.
    f.SendCommand(ID_MODEM_CONNECTION);
    ASSERT_TRUE(f.remoteWindow->IsCreated());
    Window(f).ButtonItem(ui::IDOK).Click();
    Deliver();
    EXPECT_FALSE(f.remoteWindow->IsCreated());
    EXPECT_EQ(f.remoteDialogShown, 0);
}

TEST_F(RemoteWiring, ConnectedWindowStaysUntilTheClosePromptHangsUp) {
    TestFrame& f = StartWithBusSystem();
    g_project.SetText(ProjectBlock::kModemPhoneNumber, QStringLiteral("0815"));
    g_project.SetText(ProjectBlock::kIdentificationCode, QStringLiteral("KOPF1"));
    g_project.SetU8(ProjectBlock::kModemComPort, 2);
    f.SendCommand(ID_MODEM_CONNECTION);
    FernprogDlg& d = Window(f);
    d.ButtonItem(IDC_FERNPROG_CONNECT).Click();
    for (int i = 0; i < 4; ++i) d.OnTimer(TiModemDial);
    ASSERT_EQ(f.modemConnected, 1);
    EXPECT_EQ(g_modemOnline, 1);

    f.SendCommand(ID_MODEM_CONNECTION);   // minimised after the dial: restored
    EXPECT_FALSE(d.IsMinimised());
    desktop.ExpectMessageBox(QStringLiteral("Bitte trennen Sie zuerst die Modemverbindung!)"),
                             QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
    f.SendCommand(ID_MODEM_CONNECTION);
    EXPECT_TRUE(d.IsCreated());
    EXPECT_EQ(f.remoteDialogShown, 1);

    desktop.ExpectMessageBox(QStringLiteral("Die Modemverbindung wird getrennt!"), QStringLiteral("Information!"),
                             ui::MB_OKCANCEL | ui::MB_ICONINFORMATION, ui::IDOK);
    EXPECT_EQ(f.QueryCloseProject(), 1);
    EXPECT_EQ(modem.commands.back(), "ath");
    EXPECT_EQ(f.modemConnected, 0);
    EXPECT_EQ(g_modemOnline, 0);
    EXPECT_EQ(f.remoteDialogShown, 0);
    EXPECT_FALSE(f.remoteWindow->IsCreated());
}

}  // namespace
}  // namespace test
