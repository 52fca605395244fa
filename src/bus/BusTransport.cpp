#include "bus/BusTransport.h"

#include <algorithm>
#include <cstring>

#include "bus/BusGlobals.h"
#include "model/Store.h"
#include "platform/io/HidDevice.h"
#include "platform/io/SerialPort.h"
#include "platform/sys/Clock.h"
#include "platform/sys/KeyState.h"

FrameLink g_sendFrameModem = nullptr;
FrameLink g_sendFrameLan = nullptr;

namespace {

constexpr uint32_t kShortTimeoutMs = 800;
constexpr uint32_t kAnswerStartPauseMs = 2;   // gives the device time to start its answer

// Whether the bus's COM port (g_comHandle, io::serialPort()) is open; it
// stays open between exchanges.
bool g_comPortOpen = false;

class ComReader {
public:
    ComReader(io::SerialPort& port, uint32_t timeout, uint32_t requestTick, uint32_t limit)
        : port_(port), timeout_(timeout), requestTick_(requestTick), limit_(limit) {}

    // One byte within the time-out from t0; Q aborts only while the start is searched.
    bool ReadByte(uint8_t& byte, uint32_t t0, bool abortOnQ) {
        for (;;) {
            if (port_.BytesWaiting() > 0 && port_.Read(&byte, 1) == 1) return true;
            if (abortOnQ && sys::IsKeyHeld('Q')) return false;
            if (TimedOut(t0)) return false;
            sys::Sleep(1);
        }
    }

    // AA 55; noise before it is skipped and AA AA 55 counts as a start.
    bool FindStart() {
        uint32_t t0 = sys::GetTickCount();
        uint8_t byte = 0;
        for (;;) {
            if (!ReadByte(byte, t0, true)) return false;
            while (byte == 0xAA) {
                t0 = sys::GetTickCount();
                if (!ReadByte(byte, t0, true)) return false;
                if (byte == 0x55) return true;
            }
        }
    }

    // Exactly L bytes after the length byte; more or fewer within the time-out is incomplete.
    int ReadBody(BusFrame& answer) {
        const int length = answer.Length();
        const uint32_t t1 = sys::GetTickCount();
        for (;;) {
            if (port_.BytesWaiting() == length) {
                if (port_.Read(answer.b + 3, length) == length) return ResOk;
                return ResIncomplete;
            }
            if (TimedOut(t1)) return ResIncomplete;
            sys::Sleep(1);
        }
    }

private:
    bool TimedOut(uint32_t since) const {
        const uint32_t now = sys::GetTickCount();
        return now - since > timeout_ || now - requestTick_ > limit_;
    }

    io::SerialPort& port_;
    uint32_t timeout_;
    uint32_t requestTick_;
    uint32_t limit_;
};

// The first complete frame after AA 55 is the answer. Its address and
// command are not compared with the request's: a unit answers the change of
// its address from the new one. Input drained before the write keeps a late
// answer to an earlier request out.
int ReadComAnswer(io::SerialPort& port, BusFrame& answer, uint32_t timeout, uint32_t requestTick) {
    ComReader reader(port, timeout, requestTick, ExchangeLimit(timeout, g_comBaudRate));
    answer.Clear();
    if (!reader.FindStart()) return ResNoAnswer;
    answer[0] = 0xAA;
    answer[1] = 0x55;
    uint8_t length = 0;
    if (!reader.ReadByte(length, sys::GetTickCount(), false)) return ResNoAnswer;
    answer[2] = std::min<uint8_t>(length, kMaxAnswerLength);
    return reader.ReadBody(answer);
}

}  // namespace

uint32_t ExchangeLimit(uint32_t timeout, int baudRate) {
    constexpr int kBitsPerByte = 10;   // start bit, eight data bits, stop bit
    constexpr int kLongestFrame = kMaxAnswerLength + 3;
    const int baud = std::max(baudRate, 1);
    const uint32_t wireMs = static_cast<uint32_t>((kLongestFrame * kBitsPerByte * 1000 + baud - 1) / baud);
    return 3 * timeout + wireMs;
}

uint32_t ExchangeTimeout(const BusFrame& request, bool usb) {
    if (g_probeMode && !(usb && request[8] == 0xC3)) return 500;
    return (request[4] & 1) ? 5000 : 3000;
}

bool ComPortOpen() { return g_comPortOpen; }

void CloseComPort(bool resetBaudRate) {
    io::serialPort().Close();
    g_comPortOpen = false;
    if (resetBaudRate) g_comBaudRate = 19200;
}

int SendFrameCom(const char* interfaceName, const BusFrame& request, BusFrame& answer) {
    io::SerialPort& port = io::serialPort();
    const QString name = QString::fromLatin1(interfaceName).trimmed();
    const bool ready = g_comPortOpen ? port.SetBaudRate(g_comBaudRate) : port.Open(name, g_comBaudRate);
    g_comIdleTicks = 0;
    if (!ready) {
        CloseComPort(false);
        return ResPortError;
    }
    g_comPortOpen = true;
    port.DiscardInput();
    const uint32_t requestTick = sys::GetTickCount();
    if (!port.Write(request.b, request.Size())) {
        CloseComPort(false);
        return ResPortError;
    }
    sys::Sleep(kAnswerStartPauseMs);
    uint32_t timeout = ExchangeTimeout(request, false);
    if (g_shortTimeoutOnce) {
        g_shortTimeoutOnce = 0;
        timeout = kShortTimeoutMs;
    }
    const int r = ReadComAnswer(port, answer, timeout, requestTick);
    if (r != ResOk) CloseComPort(false);
    return r;
}

int SendFrameUsb(const BusFrame& request, BusFrame& answer) {
    io::HidDevice& hid = io::hidDevice();
    if (!hid.IsOpen() && !hid.Open()) return ResNoAnswer;
    uint8_t report[io::kHidReportSize];
    while (hid.ReadReport(report)) {
    }
    const int length = request.Length();
    const int reports = length > 29 ? (length - 30) / io::kHidReportSize + 2 : 1;
    for (int k = 0; k < reports; ++k) {
        const int from = k * io::kHidReportSize;
        std::memset(report, 0, sizeof report);
        std::memcpy(report, request.b + from, static_cast<size_t>(std::min(io::kHidReportSize, kFrameBufferSize - from)));
        hid.WriteReport(report);
    }
    const uint32_t timeout = ExchangeTimeout(request, true);
    auto readReport = [&](uint8_t* into) {
        const uint32_t t0 = sys::GetTickCount();
        while (!hid.ReadReport(report)) {
            if (sys::GetTickCount() - t0 > timeout) return false;
            sys::Sleep(1);
        }
        std::memcpy(into, report, io::kHidReportSize);
        return true;
    };
    // As over COM, the first frame is the answer whatever address and command it names.
    answer.Clear();
    if (!readReport(answer.b) || answer[0] == 0) return ResNoAnswer;
    // The answer frame never holds more than 147 bytes after its length.
    answer[2] = std::min<uint8_t>(answer[2], kMaxAnswerLength);
    const int l = answer.Length();
    // Further reports while the frame (L + 3 bytes) reaches past those read.
    for (int k = 1; l + 3 > io::kHidReportSize * k; ++k)
        if (!readReport(answer.b + io::kHidReportSize * k)) return ResNoAnswer;
    return ResOk;
}
