#pragma once
// The simulated head end behind the program's own port interfaces, in the
// same process: a COM port and the USB HID adapter whose answers become
// readable on the (virtual) clock as the head end delivers them.
#include <QString>
#include <deque>

#include "platform/io/HidDevice.h"
#include "platform/io/SerialPort.h"
#include "sim/HeadEnd.h"

namespace sim {

// Answer bytes that become readable at a tick count.
class TimedInput {
public:
    void Schedule(const std::vector<Delivery>& deliveries);
    int Ready() const;   // bytes readable now
    bool Pop(uint8_t& byte);
    void DropReady();
    size_t Pending() const { return bytes_.size(); }

private:
    std::deque<std::pair<uint32_t, uint8_t>> bytes_;
};

// What the simulated serial ports (head end and modem) share: opening by a
// COMn name, and what a test reads back of it.
class SimPort : public io::SerialPort {
public:
    bool Open(const QString& interfaceName, int baudRate) override;
    bool IsOpen() const override { return open_; }
    bool CanOpen(const QString& interfaceName) override;

    bool failOpen = false;   // the port cannot be opened
    int opens = 0;
    int baudRate = 0;
    QString openedName;

protected:
    bool open_ = false;
};

// Installs itself as the program's COM port while it lives.
class SimSerialPort : public SimPort {
public:
    explicit SimSerialPort(HeadEnd& headEnd);
    ~SimSerialPort() override;

    void Close() override;
    bool SetBaudRate(int baudRate) override;
    bool Write(const uint8_t* data, int size) override;
    int BytesWaiting() override;
    int Read(uint8_t* data, int maxSize) override;
    void DiscardInput() override;

    int closes = 0;

private:
    HeadEnd& headEnd_;
    Bytes pendingRequest_;
    TimedInput input_;
};

// Installs itself as the program's USB adapter while it lives.
class SimHidDevice : public io::HidDevice {
public:
    explicit SimHidDevice(HeadEnd& headEnd);
    ~SimHidDevice() override;

    bool Open() override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool WriteReport(const uint8_t (&report)[io::kHidReportSize]) override;
    bool ReadReport(uint8_t (&report)[io::kHidReportSize]) override;

    bool present = true;
    int reportsWritten = 0;
    int reportsRead = 0;

private:
    HeadEnd& headEnd_;
    bool open_ = false;
    Bytes pendingRequest_;
    std::deque<std::pair<uint32_t, Bytes>> reports_;
};

}  // namespace sim
