#pragma once
// The demo head end behind the simulated bus controller on a loopback port,
// reached over TCP/IP by a new project of the demo's three units: the
// fixture of the tests of spare-card switchings through the main window.
#include "DemoProjectSupport.h"
#include "MainFrameFixture.h"

#include "bus/LanConnection.h"
#include "bus/NK_Login.h"
#include "harness/LanProject.h"
#include "planning/PlanningIds.h"
#include "planning/TimerId.h"
#include "resources/MainFrameIds.h"
#include "sim/BusControllerSim.h"
#include "sim/DemoHeadEnd.h"

#include <cstring>
#include <string>

namespace test {

inline bool SameRecord(const CardRecord& a, const CardRecord& b) {
    return std::memcmp(a.Bytes(), b.Bytes(), sizeof a) == 0;
}

inline uint8_t FailedMark(int unit, int slot) {
    return g_unitStatus[unit].U8(UnitStatusRecord::kFailedPending + size_t(slot));
}

// The demo head end behind its bus controller on a loopback port. The
// controller answers in steps that the program's sleeps release, so every
// wait runs on the virtual clock. It lists the demo's switching: card 1 of
// unit 3 (address 3) failed, its spare in card 4 took over.
class SwitchingOverLan : public MainFrameFixture {
protected:
    SwitchingOverLan() {
        sim::BuildDemoHeadEnd(headEnd);
        nk4.SetStepped(true);
        EXPECT_TRUE(nk4.Start());
        g_lanPort = nk4.Port();
        ControllerLists(sim::DemoReplaceStatus());
        clock.OnSleep([this](uint32_t) {
            if (io::TcpSocket* s = g_lanSocket.Socket()) nk4.Sync(s->LocalPort(), s->BytesSent());
        });
        desktop.AllowModal<NK_Login>(IDD_NK_LOGIN, [](NK_Login&) { return ui::IDOK; });
        desktop.AllowMessageBox(QStringLiteral("Ersatzkartenschaltungen über das"), ui::IDOK);
        desktop.AllowMessageBox(QStringLiteral("Login erfolgreich durchgeführt!"), ui::IDOK);
        // A save over an open connection keeps the project marked for the
        // transfer: the close prompt and the logout ask, and are told no.
        desktop.AllowMessageBox(QStringLiteral("Aktuelle Datei speichern"), ui::IDNO);
    }
    ~SwitchingOverLan() override {
        clock.OnSleep(nullptr);
        g_lanSocket.Close();
        g_lanPort = kBusControllerPort;
        NK_Login& dlg = LoginDialog();
        dlg.ipAddress.clear();
        dlg.userName.clear();
        dlg.password.clear();
        g_replacementsRenewed = 0;
    }

    int Connections() {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        return nk4.connections;
    }
    void ControllerLists(const std::string& text) {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.files["replace_status.txt"] = sim::Bytes(text.begin(), text.end());
    }
    // The controller has no switching to report.
    void ControllerListsNone() {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.files.erase("replace_status.txt");
    }

    // A new project of the demo head end's three units, reached over TCP/IP
    // through a fourth-generation bus controller.
    TestFrame& StartLanProject() {
        TestFrame& f = Start();
        NewDemoProject(f, desktop);
        UseLanBusController();
        g_project.SetI32(ProjectBlock::kStoreLoginPassword, 1);   // a reopened project logs in as well
        return f;
    }

    // Unit 3 planned with the failed card in card 1 and its spare in card 4.
    static void PlanUnit3() {
        for (int slot : {0, 1, 3}) {
            Card(2, slot).SetU8(CardRecord::kCardType, 66);
            Card(2, slot).SetText(CardRecord::kName, QStringLiteral("Karte %1").arg(slot + 1));
        }
    }

    // "NK 4 Login" and the tick after it, which takes the switchings.
    void LogIn(TestFrame& f) {
        f.SendCommand(ID_NK4_LOGIN);
        Deliver();
        f.OnTimer(TiMainTick);
    }
    // The far end has closed the link, and the next exchange over it logs
    // in anew ("NK 4 Login" is greyed while a socket is left: the retry of a
    // transfer or any bus exchange logs in); then the tick.
    int LogInAgain(TestFrame& f) {
        g_lanSocket.closed = 1;   // as the far end's close marks it
        const int r = LoginBusController(&f);
        f.OnTimer(TiMainTick);
        return r;
    }

    // "Öffnen" of a project file.
    void Open(TestFrame& f, const QString& path) {
        desktop.ExpectFileDialog(path);
        f.SendCommand(ID_FILE_OPEN_PROJECT);
        Deliver();
    }

    sim::HeadEnd headEnd;
    sim::BusControllerSim nk4{headEnd};
};

}  // namespace test
