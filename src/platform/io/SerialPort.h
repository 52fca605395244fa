#pragma once
// The COM port of the bus: a byte stream whose reads never block. "COMn"
// opens the device that the environment variable COMn names, else
// /dev/ttyS<n-1>; only COM1..COM50 are accepted. Tests replace the port.
#include <QString>
#include <cstdint>
#include <memory>

namespace io {

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // 8 data bits, no parity, one stop bit, no flow control, DTR and RTS on.
    virtual bool Open(const QString& interfaceName, int baudRate) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool SetBaudRate(int baudRate) = 0;
    // Writes all bytes (5 s at most); false when they could not be written.
    virtual bool Write(const uint8_t* data, int size) = 0;
    // Bytes that a Read would return at once.
    virtual int BytesWaiting() = 0;
    virtual int Read(uint8_t* data, int maxSize) = 0;
    // Drops whatever came in before the next request.
    virtual void DiscardInput() = 0;
    // Whether the interface can be opened; leaves it closed.
    virtual bool CanOpen(const QString& interfaceName) = 0;
};

SerialPort& serialPort();
void SetSerialPort(SerialPort* port);   // nullptr returns to the real port
// A further real port, for lines other than the bus (the modem).
std::unique_ptr<SerialPort> NewSerialPort();

// The device path of "COM1".."COM50"; empty for any other name.
QString SerialDevicePath(const QString& interfaceName);

}  // namespace io
