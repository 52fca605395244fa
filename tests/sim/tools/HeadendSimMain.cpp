// headend-sim: a simulated head end on a pseudo-terminal, so the program can
// be tried without hardware. Point the program's COM port at the printed
// path (COM1=<path> in the environment) and select COM1.
#include <csignal>
#include <cstdio>
#include <thread>

#include "sim/HeadEnd.h"
#include "sim/PtyHeadEnd.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

// A small head end: the bus controller, a five-slot and an eight-slot unit
// with a few cards, and one SAT-IF field.
void BuildDemoHeadEnd(sim::HeadEnd& headEnd) {
    headEnd.AddController();
    sim::BaseUnit& first = headEnd.AddUnit(1, 0x6001);
    first.InsertCard(0, 0x61);
    first.InsertCard(1, 0x68);
    first.InsertCard(2, 0x9A);
    sim::BaseUnit& second = headEnd.AddUnit(2, 0x6005);
    second.InsertCard(0, 0x70);
    second.InsertCard(3, 0xD5);
    headEnd.AddField(31);
}

}  // namespace

int main() {
    sim::HeadEnd headEnd;
    BuildDemoHeadEnd(headEnd);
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
