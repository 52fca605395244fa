// headend-sim: a simulated head end on a pseudo-terminal, so the program can
// be tried without hardware. Point the program's COM port at the printed
// path (COM1=<path> in the environment) and select COM1. Its fourth-generation
// bus controller also takes LAN logins on 127.0.0.1, port 2001.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "sim/BusControllerSim.h"
#include "sim/DemoHeadEnd.h"
#include "sim/PtyHeadEnd.h"

namespace {

constexpr uint16_t kLanPort = 2001;   // the port the program connects to

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

// The host's local date and time: the head end's clock starts from it.
sim::LocalDateTime HostTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace

int main() {
    sim::HeadEnd headEnd;
    const sim::UnitCards cards = sim::BuildDemoHeadEnd(headEnd, HostTime());
    sim::PtyHeadEnd pty(headEnd);
    if (!pty.Start()) {
        std::fprintf(stderr, "headend-sim: no pseudo-terminal available\n");
        return 1;
    }
    sim::BusControllerSim controller(headEnd);
    {
        // One spare-card switching made on the controller's web interface.
        const std::string replaceStatus = sim::DemoReplaceStatus();
        std::lock_guard<std::mutex> lock(controller.mutex);
        controller.files["replace_status.txt"] = sim::Bytes(replaceStatus.begin(), replaceStatus.end());
    }
    const bool lan = controller.Start(kLanPort);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("%s\n", pty.Path().toLocal8Bit().constData());
    std::printf("Start the program with COM1=%s and the interface COM1; Ctrl+C ends the simulation.\n",
                pty.Path().toLocal8Bit().constData());
    if (lan)
        std::printf("Bus controller (NK 4) on LAN: IP address 127.0.0.1, port %u, user name \"%s\", password \"%s\".\n",
                    unsigned(controller.Port()), controller.user.c_str(), controller.password.c_str());
    else
        std::printf("Port %u on 127.0.0.1 is taken: the bus controller answers on the COM port only.\n",
                    unsigned(kLanPort));
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    controller.Stop();
    return 0;
}
