/*
 * Plays the controller's end of a TCP connection: a thread accepts one client at a time, cuts the
 * byte stream into request frames, runs each past the injected faults and answers it from its own
 * files and settings or from the head end. One mutex covers frames, files, faults and held pieces,
 * and the thread holds it while it handles the bytes of a read. In stepped mode the thread queues
 * the answer pieces, and Sync, called from the program's side, sends them one at a time.
 */
#include "sim/BusControllerSim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/sys/Clock.h"

namespace sim {
namespace {

constexpr uint8_t kController = 242;
// A block answer has a length of 1024: 1017 file bytes, three offset bytes, and the address,
// command, status and check.
constexpr int kBlockData = 1017;
constexpr int kBlockFrame = 1024;

// Values up to 240 are the length itself; above that the low nibble counts units of 128, so 0xF8
// means 8 * 128 = 1024.
int RealLength(uint8_t l) { return l > 240 ? (l & 0x0F) * 128 : l; }

// Both ends are included. The result is the two's complement of the sum, so the range and its
// check byte add up to 0 modulo 256.
uint8_t Check(const Bytes& b, size_t from, size_t to) {
    unsigned sum = 0;
    for (size_t i = from; i <= to; ++i) sum += b[i];
    return uint8_t(0x100 - (sum & 0xFF));
}

// AA 55 L 242 command status data check, with the length escape above 240.
Bytes LanFrame(uint8_t command, uint8_t status, const Bytes& data) {
    // The 4 stands for address, command, status and check. Above 240 the length must be a multiple
    // of 128, as the escape has no room for a remainder: 1020 data bytes give 1024 and L = 0xF8.
    const size_t real = 4 + data.size();
    Bytes a{0xAA, 0x55, uint8_t(real > 240 ? 0xF0 | (real / 128) : real), kController, command, status};
    a.insert(a.end(), data.begin(), data.end());
    a.push_back(Check(a, 2, a.size() - 1));
    return a;
}

uint32_t Get24(const Bytes& b, size_t at) { return uint32_t(b[at]) << 16 | uint32_t(b[at + 1]) << 8 | b[at + 2]; }

std::string Field(const Bytes& b, size_t at, size_t width) {
    std::string s;
    for (size_t i = 0; i < width && b[at + i]; ++i) s += char(b[at + i]);
    return s;
}

}  // namespace

BusControllerSim::BusControllerSim(HeadEnd& headEnd) : headEnd_(headEnd) {}

BusControllerSim::~BusControllerSim() { Stop(); }

bool BusControllerSim::Start(uint16_t port) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_ < 0) return false;
    // A fixed port is taken again at once after the previous run ended.
    const int reuse = 1;
    if (port != 0) ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    // With port 0 the system picks the port at bind, and getsockname reads it back for Port().
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 4) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return false;
    port_ = ntohs(addr.sin_port);
    // Set before the thread starts, since Serve returns as soon as it finds the flag false.
    running_ = true;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void BusControllerSim::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        running_ = false;
    }
    // Joined outside the lock, which the thread needs to see the flag, and before the close, so
    // that the thread no longer polls the listening socket. A second Stop finds nothing left to
    // do.
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
}

void BusControllerSim::Inject(LanFault fault, int times, int param) {
    std::lock_guard<std::mutex> lock(mutex);
    faults_.push_back({fault, times, param});
}

// Uses up one count of the first matching fault; the caller holds the mutex. A negative command
// matches whatever the param, which is how faults whose param is not a command are taken.
bool BusControllerSim::Take(LanFault f, int* param, int command) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->fault != f || (command >= 0 && it->param != 0 && it->param != command)) continue;
        if (param) *param = it->param;
        if (--it->remaining == 0) faults_.erase(it);
        return true;
    }
    return false;
}

bool BusControllerSim::TakeAtBlock(LanFault f, const Bytes& frame) {
    if (frame[3] != kController || (frame[4] != 218 && frame[4] != 219) || frame.size() < 9) return false;
    // The block follows from the byte offset in the request: offset 2034 is block 2.
    const int block = int(Get24(frame, 6) / kBlockData);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->fault != f || it->param != block) continue;
        if (--it->remaining == 0) faults_.erase(it);
        return true;
    }
    return false;
}

// Takes no lock itself.
int BusControllerSim::CountOf(uint8_t command) const {
    return int(std::count_if(frames.begin(), frames.end(), [&](const Bytes& f) { return f[4] == command; }));
}

void BusControllerSim::Serve() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!running_) return;
        }
        pollfd p{listen_, POLLIN, 0};
        // The 20 ms limit lets the loop look at running_ again, so Stop need not wait for a
        // client.
        if (::poll(&p, 1, 20) <= 0) continue;
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept(listen_, reinterpret_cast<sockaddr*>(&peer), &len);
        if (fd < 0) continue;
        const uint16_t peerPort = ntohs(peer.sin_port);
        // Each piece of a split answer leaves at once, not when the last one is acknowledged.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++connections;
            clientFd_ = fd;
            peerPort_ = peerPort;
            // The count starts anew with each connection, because Sync compares it with what the
            // client sent on that connection.
            bytesIn_ = 0;
            held_.clear();
        }
        changed_.notify_all();
        HandleConnection(fd, peerPort);
    }
}

void BusControllerSim::HandleConnection(int fd, uint16_t peerPort) {
    Bytes pending;
    bool open = true;
    while (open) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!running_) break;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        uint8_t buf[2048];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        // Held until the answers to these bytes are sent or queued, so a Sync waiting for the
        // bytes cannot go on before they are handled.
        std::unique_lock<std::mutex> lock(mutex);
        busy_ = true;
        bytesIn_ += uint64_t(n);
        pending.insert(pending.end(), buf, buf + n);
        while (open) {
            while (pending.size() >= 2 && !(pending[0] == 0x55 && pending[1] == 0xAA)) pending.erase(pending.begin());
            // A frame is two start bytes, the length byte and as many bytes as it tells. An
            // incomplete one stays in pending for the next read.
            if (pending.size() < 3 || pending.size() < size_t(RealLength(pending[2]) + 3)) break;
            const Bytes frame(pending.begin(), pending.begin() + RealLength(pending[2]) + 3);
            pending.erase(pending.begin(), pending.begin() + long(frame.size()));
            frames.push_back(frame);
            bool drop = false;
            const uint32_t delayMs = TakeAtBlock(LanFault::LateAtBlock, frame) ? lateMs : 0;
            Bytes answer = Answer(frame, drop);
            if (drop) {
                open = false;
                break;
            }
            // A silent or lost answer leaves the connection open and goes on with the next frame.
            if (answer.empty()) continue;
            int parts = 1;
            if (Take(LanFault::SplitWrites, &parts)) parts = parts > 0 ? parts : 3;
            std::vector<Bytes> pieces;
            for (size_t k = 0; k < size_t(parts); ++k) {
                // Cuts without gaps: 10 bytes in 3 parts become 0-3, 3-6 and 6-10. With more parts
                // than bytes, the empty ones are left out.
                const size_t from = answer.size() * k / size_t(parts), to = answer.size() * (k + 1) / size_t(parts);
                if (to > from) pieces.emplace_back(answer.begin() + long(from), answer.begin() + long(to));
            }
            SendPieces(fd, std::move(pieces), delayMs);
        }
        busy_ = false;
        lock.unlock();
        changed_.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        ::close(fd);
        // Lets a Sync for this client stop waiting for bytes that can no longer arrive. The
        // descriptor is cleared under the same lock as the close, so Sync does not send on a
        // closed one.
        closedPorts_.insert(peerPort);
        if (clientFd_ == fd) clientFd_ = -1;
        held_.clear();
        busy_ = false;
    }
    changed_.notify_all();
}

void BusControllerSim::SendPieces(int fd, std::vector<Bytes> pieces, uint32_t delayMs) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (stepped_) {
            // The delay belongs to the first piece alone; the later ones queue behind it.
            held_.push_back({std::move(pieces[i]), i == 0 ? delayMs : 0});
            continue;
        }
        if (i == 0 && delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::send(fd, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL);
    }
}

void BusControllerSim::Sync(uint16_t clientPort, uint64_t clientSent) {
    if (clientPort == 0) return;
    std::unique_lock<std::mutex> lock(mutex);
    changed_.wait_for(lock, std::chrono::seconds(2), [&] {
        return !running_ || closedPorts_.count(clientPort) > 0 ||
               (peerPort_ == clientPort && bytesIn_ >= clientSent && !busy_);
    });
    // Also reached when the wait timed out or the connection closed, so the client must still be
    // the current one.
    if (peerPort_ != clientPort || clientFd_ < 0 || held_.empty()) return;
    Held& next = held_.front();
    if (next.delayMs > 0) {
        // Sync runs on the program's thread, so its clock is the program's.
        const uint32_t now = sys::GetTickCount();
        if (!next.timed) {
            next.timed = true;
            next.due = now + next.delayMs;
        }
        // The signed difference survives the wrap of the tick count: now 5 and due 0xFFFFFFF0 give
        // 21, which is due.
        if (int32_t(now - next.due) < 0) return;
    }
    ::send(clientFd_, next.bytes.data(), next.bytes.size(), MSG_NOSIGNAL);
    held_.pop_front();
}

Bytes BusControllerSim::Answer(const Bytes& frame, bool& drop) {
    // Drop, Silent and Echo are tried before the request is carried out, so it leaves no trace but
    // its entry in frames.
    if (Take(LanFault::Drop, nullptr, frame[4]) || TakeAtBlock(LanFault::DropAtBlock, frame)) {
        drop = true;
        return {};
    }
    if (Take(LanFault::Silent, nullptr, frame[4])) return {};
    if (Take(LanFault::Echo, nullptr, frame[4])) return frame;
    if (frame[3] == kController && frame[4] >= 214 && frame[4] <= 219) {
        const bool lost = Take(LanFault::LoseAnswer, nullptr, frame[4]);
        // Runs even when the answer is lost, so an opened file or a written block stays in place.
        Bytes answer = LanAnswer(frame);
        return lost ? Bytes() : answer;
    }
    std::vector<Delivery> out;
    {
        // Taken while the caller holds this class's mutex; taking the two in the opposite order
        // elsewhere could deadlock.
        std::lock_guard<std::mutex> lock(headEnd_.mutex);
        out = headEnd_.Respond(frame.data(), int(frame.size()));
    }
    Bytes answer;
    for (const Delivery& d : out) answer.insert(answer.end(), d.bytes.begin(), d.bytes.end());
    return answer;
}

Bytes BusControllerSim::LanAnswer(const Bytes& frame) {
    const uint8_t command = frame[4];
    switch (command) {
    case 214: {
        Bytes data{statusFlags};
        std::string digits = nextPartition;
        // Always twelve digits, zeros when none are set, so the project stamp keeps its place
        // behind them.
        digits.resize(12, '0');
        data.insert(data.end(), digits.begin(), digits.end());
        data.insert(data.end(), projectStamp.begin(), projectStamp.end());
        return LanFrame(command, 0, data);
    }
    case 215: {
        const bool accepted = Field(frame, 6, 15) == user && Field(frame, 21, 15) == password;
        Bytes data;
        // Sent with a refused login too, high byte first: 7, 40, 0 goes out as 00 07 00 28 00 00.
        if (sendVersion)
            for (uint16_t v : requiredVersion) data.insert(data.end(), {uint8_t(v >> 8), uint8_t(v)});
        return LanFrame(command, accepted ? 0 : 1, data);
    }
    case 217: {
        const std::string name(frame.begin() + 11, frame.begin() + 11 + frame[10]);
        // Recorded before the refusal, so refused opens are listed as well.
        openedFiles.push_back(name);
        if (Take(LanFault::RefuseOpen)) return LanFrame(command, 1, {0, 0, 0, 0});
        if (frame[6] & 1) {
            // An open for writing replaces the file with zeros at its announced size, and the
            // block writes then fill it.
            files[name] = Bytes(Get24(frame, 7), 0);
            upload_ = name;
            return LanFrame(command, 0, {0, 0, 0, 0});
        }
        const auto it = files.find(name);
        // An unknown file is reported as size 0 with status 0, not as an error.
        const uint32_t size = it == files.end() ? 0 : uint32_t(it->second.size());
        return LanFrame(command, 0, {0, uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
    }
    case 218: {
        const uint32_t offset = Get24(frame, 6);
        Bytes data{frame[6], frame[7], frame[8]};
        // A last, shorter block is padded with zeros to the full 1020 data bytes.
        data.resize(kBlockFrame - 4, 0);   // bytes 6 .. 1025
        const auto it = files.find(openedFiles.empty() ? std::string() : openedFiles.back());
        if (it != files.end())
            for (size_t i = 0; i < size_t(kBlockData) && offset + i < it->second.size(); ++i) data[3 + i] = it->second[offset + i];
        Bytes answer = LanFrame(command, 0, data);
        // The XOR with a non-zero value always changes the check byte, while the data stay right.
        if (Take(LanFault::CorruptBlock)) answer.back() ^= 0x5A;
        return answer;
    }
    case 219: {
        const uint32_t offset = Get24(frame, 6);
        Bytes& file = files[upload_];
        // Bytes beyond the size given at the open are ignored, which drops the padding of the last
        // block.
        for (size_t i = 0; i < size_t(kBlockData) && offset + i < file.size(); ++i) file[offset + i] = frame[9 + i];
        return LanFrame(command, 0, {});
    }
    default: return LanFrame(command, 0, {});
    }
}

}  // namespace sim
