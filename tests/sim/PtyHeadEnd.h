#pragma once
// The simulated head end on a pseudo-terminal: the program opens the slave
// side as its COM port and talks to the head end through the real serial
// code; a thread serves the master side with real time.
#include <QString>
#include <atomic>
#include <thread>

#include "sim/HeadEnd.h"

namespace sim {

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
    QString Path() const { return path_; }

private:
    void Serve();

    HeadEnd& headEnd_;
    int master_ = -1;
    int slave_ = -1;   // kept open so the line stays up between the program's opens
    QString path_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace sim
