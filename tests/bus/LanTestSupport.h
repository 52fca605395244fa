#pragma once
// The scene of a LAN test: the bus test scene with a fourth-generation bus
// controller on a loopback port, logged in as the project says. The virtual
// clock lets the simulated controller catch up at every sleep of the
// program's polls and releases one piece of its answer each time.
#include "BusTestSupport.h"
#include "bus/LanConnection.h"
#include "bus/LanLinks.h"
#include "bus/NK4_Socket.h"
#include "bus/NK_Login.h"
#include "bus/ProjectExchange.h"
#include "bus/ReplaceStatus.h"
#include "harness/LanProject.h"
#include "sim/BusControllerSim.h"

namespace lantest {

// A complete request for the version of the unit at bus address 1.
inline BusFrame VersionRequest() {
    BusFrame request;
    request.StartRequest(1, CmdReadVersion);
    request.SealRequest();
    return request;
}

class LanTest : public bustest::BusTest {
protected:
    LanTest() {
        InstallRemoteLinks();
        nk4.SetStepped(true);
        started = nk4.Start();
        g_lanPort = nk4.Port();
        test::UseLanBusController();
        g_controllerProjectCheck = 1;
        g_exportLeftControllerIncomplete = false;
        clock.OnSleep([this](uint32_t) { SyncController(); });
    }
    ~LanTest() override {
        clock.OnSleep(nullptr);
        g_lanSocket.Close();
        NK_Login& dlg = LoginDialog();
        dlg.ipAddress.clear();
        dlg.userName.clear();
        dlg.password.clear();
        dlg.confirmAtOnce = false;
        g_lanPort = kBusControllerPort;
        g_replacementsPending = g_replacementsApplied = 0;
        g_nextTimePartitionText.clear();
        g_controllerProjectStamp = 0;
        g_onlinePaneDirty = 0;
        for (auto& s : g_unitStatus) s.Clear();
    }

    void SyncController() {
        if (io::TcpSocket* s = g_lanSocket.Socket()) nk4.Sync(s->LocalPort(), s->BytesSent());
    }
    // The next login dialog is confirmed as the project preset it.
    void ExpectLoginDialog() {
        desktop.OnModal<NK_Login>(IDD_NK_LOGIN, [](NK_Login&) { return ui::IDOK; });
    }
    int Login() {
        ExpectLoginDialog();
        return LoginBusController(nullptr);
    }
    // Commands of the frames the controller received, oldest first.
    std::vector<int> Commands() const {
        std::vector<int> c;
        for (const sim::Bytes& f : nk4.frames) c.push_back(f[4]);
        return c;
    }

    sim::BusControllerSim nk4{headEnd};
    bool started = false;
};

}  // namespace lantest
