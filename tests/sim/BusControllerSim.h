#pragma once
// A simulated fourth-generation bus controller on a loopback TCP port: it
// answers the LAN connection commands (status, login, file open, block read
// and write) itself and passes every other frame to the simulated head end.
// A thread serves the port. In stepped mode the answers are released one
// piece per Sync call, which the tests run from the virtual clock's sleeps,
// so a reply split into several TCP writes reaches the program over several
// of its polls.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sim/HeadEnd.h"

namespace sim {

enum class LanFault {
    SplitWrites,    // the answer goes out in `param` pieces (3 when 0)
    Echo,           // the request comes back instead of an answer   } `param`: only for
    Drop,           // the connection is closed instead of an answer } this command
    Silent,         // no answer at all                              } (0: any)
    LoseAnswer,     // the request is carried out, its answer lost   }
    CorruptBlock,   // a block answer with a wrong check byte
    RefuseOpen,     // a file open answers status 1
    // In the middle of a file: `param` is the block (from 0, of 1,017 bytes)
    // of the file read or written that meets the fault.
    DropAtBlock,    // the connection is closed instead of answering that block
    LateAtBlock,    // that block's answer comes lateMs after it was asked for
};

class BusControllerSim {
public:
    explicit BusControllerSim(HeadEnd& headEnd);
    ~BusControllerSim();
    BusControllerSim(const BusControllerSim&) = delete;
    BusControllerSim& operator=(const BusControllerSim&) = delete;

    // Listens on 127.0.0.1 at the port (0: a free one); false when no socket could be made.
    bool Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return port_; }

    // Holds answers until Sync releases them (see above).
    void SetStepped(bool on) { stepped_ = on; }
    // Waits (real time, bounded) until the connection from clientPort has
    // delivered and handled clientSent bytes, then releases one held piece.
    void Sync(uint16_t clientPort, uint64_t clientSent);

    void Inject(LanFault fault, int times = 1, int param = 0);

    // What the controller expects and reports. Change only while no exchange runs.
    std::string user = "admin";
    std::string password = "geheim";
    bool sendVersion = true;
    uint16_t requiredVersion[3] = {7, 40, 0};
    uint8_t statusFlags = 0;
    uint32_t lateMs = 15000;     // how late LateAtBlock answers (the program's clock in stepped mode)
    std::string nextPartition;   // twelve digits DDMMYYYYhhmm with flag bit 1
    std::string projectStamp;    // eight hexadecimal characters, or none
    // The controller's files: served by imports, written by exports.
    std::map<std::string, Bytes> files;

    // What it saw, oldest first.
    std::vector<Bytes> frames;            // every complete request frame
    std::vector<std::string> openedFiles;
    int connections = 0;
    int CountOf(uint8_t command) const;

    std::mutex mutex;

private:
    struct ActiveFault {
        LanFault fault;
        int remaining;
        int param;
    };
    void Serve();
    void HandleConnection(int fd, uint16_t peerPort);
    Bytes Answer(const Bytes& frame, bool& drop);
    Bytes LanAnswer(const Bytes& frame);
    bool Take(LanFault f, int* param = nullptr, int command = -1);
    bool TakeAtBlock(LanFault f, const Bytes& frame);
    void SendPieces(int fd, std::vector<Bytes> pieces, uint32_t delayMs);

    HeadEnd& headEnd_;
    int listen_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    bool running_ = false;
    bool stepped_ = false;
    std::vector<ActiveFault> faults_;
    std::condition_variable changed_;

    // The current connection as Sync sees it.
    int clientFd_ = -1;
    uint16_t peerPort_ = 0;
    uint64_t bytesIn_ = 0;
    bool busy_ = false;
    std::set<uint16_t> closedPorts_;
    // Answer pieces Sync releases, each not before `due` once it leads (a
    // delay counts from the Sync that first finds its piece in front).
    struct Held {
        Bytes bytes;
        uint32_t delayMs = 0;
        bool timed = false;
        uint32_t due = 0;
    };
    std::deque<Held> held_;

    // The file an export is writing.
    std::string upload_;
};

}  // namespace sim
