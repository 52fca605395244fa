// headend-sim: a simulated head end on a pseudo-terminal, so the program can
// be tried without hardware. Point the program's COM port at the printed
// path (COM1=<path> in the environment) and select COM1.
#include <csignal>
#include <cstdio>
#include <thread>

#include "sim/DemoHeadEnd.h"
#include "sim/PtyHeadEnd.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

}  // namespace

int main() {
    sim::HeadEnd headEnd;
    const sim::UnitCards cards = sim::BuildDemoHeadEnd(headEnd);
    sim::PtyHeadEnd pty(headEnd);
    if (!pty.Start()) {
        std::fprintf(stderr, "headend-sim: no pseudo-terminal available\n");
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("%s\n", pty.Path().toLocal8Bit().constData());
    std::printf("Start the program with COM1=%s and the interface COM1; Ctrl+C ends the simulation.\n",
                pty.Path().toLocal8Bit().constData());
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}
