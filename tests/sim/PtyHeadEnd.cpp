#include "sim/PtyHeadEnd.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace sim {

PtyHeadEnd::PtyHeadEnd(HeadEnd& headEnd) : headEnd_(headEnd) {}

PtyHeadEnd::~PtyHeadEnd() { Stop(); }

bool PtyHeadEnd::Start() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
    const char* name = ptsname(master_);
    if (!name) return false;
    path_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) return false;
    termios tio{};
    tcgetattr(slave_, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave_, TCSANOW, &tio);
    running_ = true;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void PtyHeadEnd::Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = master_ = -1;
}

void PtyHeadEnd::Serve() {
    Bytes pending;
    while (running_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
        uint8_t buf[256];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) continue;
        pending.insert(pending.end(), buf, buf + n);
        while (!pending.empty()) {
            while (pending.size() >= 2 && !(pending[0] == 0x55 && pending[1] == 0xAA)) pending.erase(pending.begin());
            if (HeadEnd::MissingBytes(pending.data(), static_cast<int>(pending.size())) > 0) break;
            const int size = pending[2] + 3;
            std::vector<Delivery> out;
            {
                std::lock_guard<std::mutex> lock(headEnd_.mutex);
                out = headEnd_.Respond(pending.data(), size);
            }
            pending.erase(pending.begin(), pending.begin() + size);
            uint32_t waited = 0;
            for (const Delivery& d : out) {
                if (d.delayMs > waited) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(d.delayMs - waited));
                    waited = d.delayMs;
                }
                if (::write(master_, d.bytes.data(), d.bytes.size()) < 0) break;
            }
        }
    }
}

}  // namespace sim
