/*
 * Connects the head end to the program's serial and HID interfaces without a thread. A write
 * gathers request bytes, and as soon as a frame is complete the head end answers at once; the
 * answer is queued with the tick count at which each part falls due. Reads hand out what is due by
 * then and do not wait. Each device registers itself when constructed and unregisters when
 * destroyed, and it holds a reference to the head end, which must outlive it.
 */
#include "sim/SimLinks.h"

#include "platform/sys/Clock.h"

namespace sim {

void TimedInput::Schedule(const std::vector<Delivery>& deliveries) {
    const uint32_t now = sys::GetTickCount();
    for (const Delivery& d : deliveries)
        for (uint8_t b : d.bytes) bytes_.emplace_back(now + d.delayMs, b);
}

int TimedInput::Ready() const {
    const uint32_t now = sys::GetTickCount();
    int n = 0;
    for (const auto& [at, b] : bytes_) {
        // The signed difference keeps the comparison right when the tick count wraps. Counting
        // stops at the first byte not yet due, so bytes leave in the order they were scheduled,
        // even if a later one has an earlier time.
        if (static_cast<int32_t>(now - at) < 0) break;
        ++n;
    }
    return n;
}

bool TimedInput::Pop(uint8_t& byte) {
    if (Ready() == 0) return false;
    byte = bytes_.front().second;
    bytes_.pop_front();
    return true;
}

void TimedInput::DropReady() {
    // Bytes not yet due stay queued and still arrive later, as on a real line after its input
    // buffer is cleared.
    for (int n = Ready(); n > 0; --n) bytes_.pop_front();
}

// Hands the head end every complete request frame of the stream.
static void FeedRequest(HeadEnd& headEnd, Bytes& pending, const uint8_t* data, int size,
                        const std::function<void(const std::vector<Delivery>&)>& deliver) {
    pending.insert(pending.end(), data, data + size);
    while (!pending.empty()) {
        // A request starts with 55 AA; anything else before it is line noise.
        while (pending.size() >= 2 && !(pending[0] == 0x55 && pending[1] == 0xAA)) pending.erase(pending.begin());
        // A partial frame waits in pending for the next write.
        if (HeadEnd::MissingBytes(pending.data(), static_cast<int>(pending.size())) > 0) return;
        // The third byte counts the bytes after it: a value of 4 makes a frame of 7.
        const int size = pending[2] + 3;
        // One write may hold several frames; each is answered in turn before it is removed.
        deliver(headEnd.Respond(pending.data(), size));
        pending.erase(pending.begin(), pending.begin() + size);
    }
}

SimSerialPort::SimSerialPort(HeadEnd& headEnd) : headEnd_(headEnd) { io::SetSerialPort(this); }
SimSerialPort::~SimSerialPort() { io::SetSerialPort(nullptr); }

bool SimPort::Open(const QString& interfaceName, int rate) {
    if (!CanOpen(interfaceName)) return false;
    open_ = true;
    ++opens;
    openedName = interfaceName;
    baudRate = rate;
    return true;
}

bool SimPort::CanOpen(const QString& interfaceName) {
    // A name that yields no device path is refused, as is every name while a test sets failOpen.
    return !failOpen && !io::SerialDevicePath(interfaceName).isEmpty();
}

void SimSerialPort::Close() {
    // Closing a port that is not open leaves the count unchanged.
    if (open_) ++closes;
    open_ = false;
}

bool SimSerialPort::SetBaudRate(int rate) {
    // The rate is recorded even while the port is closed; the result tells whether it was open.
    baudRate = rate;
    return open_;
}

bool SimSerialPort::Write(const uint8_t* data, int size) {
    if (!open_) return false;
    FeedRequest(headEnd_, pendingRequest_, data, size,
                [this](const std::vector<Delivery>& d) { input_.Schedule(d); });
    return true;
}

int SimSerialPort::BytesWaiting() { return open_ ? input_.Ready() : 0; }

int SimSerialPort::Read(uint8_t* data, int maxSize) {
    int n = 0;
    while (n < maxSize && input_.Pop(data[n])) ++n;
    return n;
}

void SimSerialPort::DiscardInput() { input_.DropReady(); }

SimHidDevice::SimHidDevice(HeadEnd& headEnd) : headEnd_(headEnd) { io::SetHidDevice(this); }
SimHidDevice::~SimHidDevice() { io::SetHidDevice(nullptr); }

bool SimHidDevice::Open() {
    open_ = present;
    return open_;
}

bool SimHidDevice::WriteReport(const uint8_t (&report)[io::kHidReportSize]) {
    if (!open_) return false;
    ++reportsWritten;
    // The adapter passes the frame on; the padding of the last report is not sent.
    pendingRequest_.insert(pendingRequest_.end(), report, report + io::kHidReportSize);
    // The length byte is the third, so the frame size is unknown until then. A longer request is
    // gathered over several reports.
    if (pendingRequest_.size() >= 3) {
        const size_t frameSize = static_cast<size_t>(pendingRequest_[2]) + 3;
        if (pendingRequest_.size() >= frameSize) {
            const std::vector<Delivery> out = headEnd_.Respond(pendingRequest_.data(), static_cast<int>(frameSize));
            // Clearing everything also drops the padding, so the next request must start in a new
            // report.
            pendingRequest_.clear();
            const uint32_t now = sys::GetTickCount();
            for (const Delivery& d : out)
                for (size_t at = 0; at < d.bytes.size(); at += io::kHidReportSize) {
                    // Each delivery starts a report of its own, and its last one is filled up with
                    // zeros.
                    Bytes r(io::kHidReportSize, 0);
                    std::copy(d.bytes.begin() + static_cast<long>(at),
                              d.bytes.begin() + static_cast<long>(std::min(d.bytes.size(), at + io::kHidReportSize)),
                              r.begin());
                    reports_.emplace_back(now + d.delayMs, r);
                }
        }
    }
    return true;
}

bool SimHidDevice::ReadReport(uint8_t (&report)[io::kHidReportSize]) {
    if (!open_ || reports_.empty()) return false;
    // The oldest report holds back those behind it until it is due.
    if (static_cast<int32_t>(sys::GetTickCount() - reports_.front().first) < 0) return false;
    std::copy(reports_.front().second.begin(), reports_.front().second.end(), report);
    reports_.pop_front();
    ++reportsRead;
    return true;
}

}  // namespace sim
