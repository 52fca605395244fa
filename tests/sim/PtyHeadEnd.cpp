/*
 * Answers requests arriving on a pseudo-terminal from a thread of its own. Start opens the
 * terminal pair and launches Serve, which gathers bytes from the master side, cuts them into
 * frames, asks the head end for the answer and writes it back with its delays. The running flag
 * ends the thread, and Stop joins it before closing the descriptors it reads.
 */
#include "sim/PtyHeadEnd.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace sim {

bool PtyPair::Open() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    const char* name = ptsname(master);
    if (!name) return false;
    path = QString::fromLocal8Bit(name);
    slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) return false;
    termios tio{};
    tcgetattr(slave, &tio);
    // Raw mode turns off echo and line editing, so binary frame bytes pass unchanged.
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    return true;
}

void PtyPair::Close() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
    slave = master = -1;
}

void WriteDeliveries(int fd, const std::vector<Delivery>& out) {
    uint32_t waited = 0;
    for (const Delivery& d : out) {
        // Delays count from the start of the answer, not from the previous delivery: 10 and 30 ms
        // sleep 10, then 20.
        if (d.delayMs > waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(d.delayMs - waited));
            waited = d.delayMs;
        }
        if (::write(fd, d.bytes.data(), d.bytes.size()) < 0) break;
    }
}

PtyHeadEnd::PtyHeadEnd(HeadEnd& headEnd) : headEnd_(headEnd) {}

PtyHeadEnd::~PtyHeadEnd() { Stop(); }

bool PtyHeadEnd::Start() {
    if (!pty_.Open()) return false;
    running_ = true;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void PtyHeadEnd::Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    pty_.Close();
}

void PtyHeadEnd::Serve() {
    Bytes pending;
    while (running_) {
        pollfd p{pty_.master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
        uint8_t buf[256];
        const ssize_t n = ::read(pty_.master, buf, sizeof buf);
        if (n <= 0) continue;
        pending.insert(pending.end(), buf, buf + n);
        while (!pending.empty()) {
            while (pending.size() >= 2 && !(pending[0] == 0x55 && pending[1] == 0xAA)) pending.erase(pending.begin());
            // An incomplete frame stays in pending until later reads complete it.
            if (HeadEnd::MissingBytes(pending.data(), static_cast<int>(pending.size())) > 0) break;
            const int size = pending[2] + 3;
            std::vector<Delivery> out;
            {
                // The lock covers the answer alone, so the sleeps in WriteDeliveries do not hold
                // up other users of this mutex.
                std::lock_guard<std::mutex> lock(headEnd_.mutex);
                out = headEnd_.Respond(pending.data(), size);
            }
            pending.erase(pending.begin(), pending.begin() + size);
            WriteDeliveries(pty_.master, out);
        }
    }
}

}  // namespace sim
