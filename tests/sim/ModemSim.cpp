/*
 * Plays the modem's side of a serial conversation. Receive takes the PC's bytes one at a time, and
 * the online flag decides whether a byte extends a command line or a bus frame. A finished line
 * goes to CommandLine, a finished frame to the head end, and both come back as timed deliveries.
 * Unfinished lines and frames are kept between calls, so it doesn't matter how the PC splits its
 * writes. One front queues the deliveries for reading in the same process, the other writes them
 * to a pseudo-terminal from its own thread.
 */
#include "sim/ModemSim.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/io/ModemPort.h"

namespace sim {
namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Result(const std::string& s) { return Text("\r\n" + s + "\r\n"); }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

void ModemSim::Script(ModemReply reply, int times) {
    for (int i = 0; i < times; ++i) script_.push_back(reply);
}

std::vector<Delivery> ModemSim::Receive(const uint8_t* data, int size) {
    received.insert(received.end(), data, data + size);
    std::vector<Delivery> out;
    for (int i = 0; i < size; ++i) {
        const uint8_t c = data[i];
        if (online) {
            // The escape counts only as the first three bytes of a frame; a 0x2B further inside
            // one stays data.
            frame_.push_back(c);
            if (frame_.size() == 3 && frame_[0] == '+' && frame_[1] == '+' && frame_[2] == '+') {
                // The escape: back to command mode, the line stays up.
                frame_.clear();
                online = false;
                commands.push_back("+++");
                out.push_back({0, Result("OK")});
                continue;
            }
            while (frame_.size() >= 2 && !(frame_[0] == 0x55 && frame_[1] == 0xAA) && frame_[0] != '+') frame_.erase(frame_.begin());
            if (headEnd_ && HeadEnd::MissingBytes(frame_.data(), int(frame_.size())) == 0 && frame_.size() >= 3 &&
                frame_[0] == 0x55) {
                const std::vector<Delivery> answer = headEnd_->Respond(frame_.data(), int(frame_.size()));
                out.insert(out.end(), answer.begin(), answer.end());
                frame_.clear();
            }
            continue;
        }
        if (c == '\n') continue;
        // The echo goes out before the line is acted on, so it precedes the answer, and ATE0
        // itself is still echoed, its CR included.
        if (echo) out.push_back({0, Bytes{c}});
        if (c != '\r') {
            line_ += char(c);
            // An escape in command mode does nothing; the next command starts afresh.
            if (line_ == "+++") line_.clear();
            continue;
        }
        // A dial may set online here, and the rest of the same write is then bus data. The LF of a
        // CR LF pair lands in the frame buffer and is dropped when the next byte arrives.
        const std::vector<Delivery> answer = CommandLine(line_);
        out.insert(out.end(), answer.begin(), answer.end());
        line_.clear();
    }
    return out;
}

std::vector<Delivery> ModemSim::CommandLine(const std::string& line) {
    commands.push_back(line);
    const std::string cmd = Lower(line);
    // Lines without the AT prefix are recorded but get no answer and use up no scripted reply.
    if (cmd.rfind("at", 0) != 0) return {};
    ModemReply reply = ModemReply::Default;
    if (!script_.empty()) {
        reply = script_.front();
        script_.pop_front();
    }
    const bool dial = cmd.rfind("atd", 0) == 0;
    if (reply == ModemReply::Default) reply = dial ? ModemReply::Connect : ModemReply::Ok;
    const uint32_t delay = dial ? dialDelayMs : 0;
    switch (reply) {
    case ModemReply::Silence: return {};
    case ModemReply::Error: return {{delay, Result("ERROR")}};
    case ModemReply::NoCarrier: return {{delay, Result("NO CARRIER")}};
    case ModemReply::Busy: return {{delay, Result("BUSY")}};
    case ModemReply::Text: return {{delay, Result(replyText)}};
    // A scripted Connect goes online for any AT command, not just a dial. The state changes at
    // once, even if the text is delayed.
    case ModemReply::Connect:
        online = true;
        return {{delay, Result(connectText)}};
    // Only an OK answer carries out the command; after a scripted Error, ATE0 leaves the echo as
    // it was.
    default:
        if (cmd == "ate0") echo = false;
        if (cmd == "ate1") echo = true;
        if (cmd == "ath") online = false;
        return {{delay, Result("OK")}};
    }
}

SimModemPort::SimModemPort(ModemSim& modem) : modem_(modem) { io::SetModemPort(this); }
SimModemPort::~SimModemPort() { io::SetModemPort(nullptr); }


bool SimModemPort::Write(const uint8_t* data, int size) {
    if (!open_) return false;
    input_.Schedule(modem_.Receive(data, size));
    return true;
}

int SimModemPort::Read(uint8_t* data, int maxSize) {
    int n = 0;
    while (n < maxSize && input_.Pop(data[n])) ++n;
    return n;
}

PtyModem::~PtyModem() { Stop(); }

bool PtyModem::Start() {
    if (!pty_.Open()) return false;
    running_ = true;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void PtyModem::Stop() {
    running_ = false;
    // Joined before the terminal is closed, because Serve still uses the descriptor. Its 20 ms
    // poll timeout lets it notice the cleared flag on an idle line.
    if (thread_.joinable()) thread_.join();
    pty_.Close();
}

void PtyModem::Serve() {
    while (running_) {
        pollfd p{pty_.master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
        uint8_t buf[256];
        const ssize_t n = ::read(pty_.master, buf, sizeof buf);
        if (n > 0) WriteDeliveries(pty_.master, modem_.Receive(buf, int(n)));
    }
}

}  // namespace sim
