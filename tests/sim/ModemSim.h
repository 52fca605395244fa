#pragma once
// A simulated Hayes modem in front of the simulated head end. In command
// mode it echoes what it is sent (while echo is on) and answers AT command
// lines; a dial connects it, and then every byte goes to the head end as bus
// frames until "+++" brings it back to command mode. Tests script the
// answers of the next commands. Two fronts: the program's modem port in the
// same process (virtual time), and a pseudo-terminal served by a thread.
#include <QString>
#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/SerialPort.h"
#include "sim/HeadEnd.h"
#include "sim/PtyHeadEnd.h"
#include "sim/SimLinks.h"

namespace sim {

enum class ModemReply {
    Default,     // OK, or CONNECT for a dial
    Ok,
    Error,
    Connect,
    NoCarrier,
    Busy,
    Silence,
    Text,        // the line in replyText
};

class ModemSim {
public:
    explicit ModemSim(HeadEnd* headEnd = nullptr) : headEnd_(headEnd) {}

    // Bytes from the PC; returns what the modem sends back.
    std::vector<Delivery> Receive(const uint8_t* data, int size);
    // The answer to the next command line (a queue, oldest first).
    void Script(ModemReply reply, int times = 1);

    bool echo = true;
    bool online = false;
    std::string connectText = "CONNECT 9600";
    std::string replyText = "busy";      // the answer of ModemReply::Text
    uint32_t dialDelayMs = 0;            // the dial answer comes this long after the echo
    std::vector<std::string> commands;   // command lines received, newest last
    Bytes received;                      // every byte the PC sent

private:
    std::vector<Delivery> CommandLine(const std::string& line);

    HeadEnd* headEnd_;
    std::string line_;
    Bytes frame_;
    std::deque<ModemReply> script_;
};

// Installs itself as the program's modem port while it lives.
class SimModemPort : public SimPort {
public:
    explicit SimModemPort(ModemSim& modem);
    ~SimModemPort() override;

    // What came in and was not read is lost with the port.
    void Close() override {
        open_ = false;
        input_ = TimedInput();
    }
    bool SetBaudRate(int) override { return open_; }
    bool Write(const uint8_t* data, int size) override;
    int BytesWaiting() override { return open_ ? input_.Ready() : 0; }
    int Read(uint8_t* data, int maxSize) override;
    void DiscardInput() override { input_.DropReady(); }

private:
    ModemSim& modem_;
    TimedInput input_;
};

// The modem on a pseudo-terminal; answers go out in real time.
class PtyModem {
public:
    explicit PtyModem(ModemSim& modem) : modem_(modem) {}
    ~PtyModem();
    PtyModem(const PtyModem&) = delete;
    PtyModem& operator=(const PtyModem&) = delete;

    bool Start();
    void Stop();
    QString Path() const { return pty_.path; }

private:
    void Serve();

    ModemSim& modem_;
    PtyPair pty_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace sim
