#pragma once
// The simulated head end on a pseudo-terminal: the program opens the slave
// side as its COM port and talks to the head end through the real serial
// code; a thread serves the master side with real time.
#include <QString>
#include <atomic>
#include <thread>

#include "sim/HeadEnd.h"

namespace sim {

// A raw pseudo-terminal: the program opens the slave side by its path; the
// slave is kept open here too, so the line stays up between the program's opens.
struct PtyPair {
    int master = -1;
    int slave = -1;
    QString path;
    bool Open();
    void Close();
};

// Writes the answer deliveries of one request to fd, each after its delay (real time).
void WriteDeliveries(int fd, const std::vector<Delivery>& out);

class PtyHeadEnd {
public:
    explicit PtyHeadEnd(HeadEnd& headEnd);
    ~PtyHeadEnd();
    PtyHeadEnd(const PtyHeadEnd&) = delete;
    PtyHeadEnd& operator=(const PtyHeadEnd&) = delete;

    // Opens the pseudo-terminal and starts serving; false when none could be made.
    bool Start();
    void Stop();
    // The device path a COM port is pointed at ("/dev/pts/N").
    QString Path() const { return pty_.path; }

private:
    void Serve();

    HeadEnd& headEnd_;
    PtyPair pty_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace sim
