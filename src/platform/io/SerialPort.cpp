/*
 * Drives COM ports through QSerialPort without an event loop, so the port object is asked
 * explicitly to move bytes. Callers reach the bus port through one process-wide accessor, which
 * hands out an installed replacement or else a port built on first use; further ports come from a
 * factory. Opening turns a COM name into a device path, opens the device and then configures the
 * line.
 */
#include "platform/io/SerialPort.h"

#include <QSerialPort>
#include <QRegularExpression>
#include <memory>

namespace io {
namespace {

constexpr int kWriteTimeoutMs = 5000;

class QtSerialPort final : public SerialPort {
public:
    bool Open(const QString& interfaceName, int baudRate) override {
        // An earlier connection is dropped first, even when the new name then proves invalid.
        Close();
        const QString path = SerialDevicePath(interfaceName);
        if (path.isEmpty()) return false;
        port_ = std::make_unique<QSerialPort>();
        port_->setPortName(path);
        // The line settings need an open device. If either step fails, Close releases the port
        // again, so a failed Open leaves IsOpen false.
        if (!port_->open(QIODevice::ReadWrite) || !Configure(baudRate)) {
            Close();
            return false;
        }
        return true;
    }
    void Close() override {
        if (port_) port_->close();
        port_.reset();
    }
    bool IsOpen() const override { return port_ && port_->isOpen(); }
    bool SetBaudRate(int baudRate) override { return IsOpen() && port_->setBaudRate(baudRate); }
    bool Write(const uint8_t* data, int size) override {
        if (!IsOpen()) return false;
        const qint64 n = port_->write(reinterpret_cast<const char*>(data), size);
        if (n != size) return false;
        // write only queues the bytes; the waits push them out until the queue is empty or one
        // wait times out.
        while (port_->bytesToWrite() > 0)
            if (!port_->waitForBytesWritten(kWriteTimeoutMs)) return false;
        return true;
    }
    int BytesWaiting() override {
        if (!IsOpen()) return 0;
        // Without an event loop the port only learns of new bytes when asked.
        port_->waitForReadyRead(0);
        return static_cast<int>(port_->bytesAvailable());
    }
    int Read(uint8_t* data, int maxSize) override {
        if (!IsOpen()) return 0;
        const qint64 n = port_->read(reinterpret_cast<char*>(data), maxSize);
        return n < 0 ? 0 : static_cast<int>(n);
    }
    void DiscardInput() override {
        if (!IsOpen()) return;
        // Pulls in what the system already holds, so that the calls below drop it too.
        port_->waitForReadyRead(0);
        port_->clear(QSerialPort::Input);
        port_->readAll();
    }
    bool CanOpen(const QString& interfaceName) override {
        const QString path = SerialDevicePath(interfaceName);
        if (path.isEmpty()) return false;
        QSerialPort probe;
        probe.setPortName(path);
        if (!probe.open(QIODevice::ReadWrite)) return false;
        probe.close();
        return true;
    }

private:
    bool Configure(int baudRate) {
        const bool ok = port_->setBaudRate(baudRate) && port_->setDataBits(QSerialPort::Data8) &&
                        port_->setParity(QSerialPort::NoParity) && port_->setStopBits(QSerialPort::OneStop) &&
                        port_->setFlowControl(QSerialPort::NoFlowControl);
        // Lines without modem signals (a pseudo-terminal, some adapters) refuse DTR and RTS.
        port_->setDataTerminalReady(true);
        port_->setRequestToSend(true);
        // Clears the error that a refused DTR or RTS leaves behind; ok was settled before them.
        port_->clearError();
        return ok;
    }

    std::unique_ptr<QSerialPort> port_;
};

QtSerialPort& RealPort() {
    static QtSerialPort port;   // created on first use, after the application object
    return port;
}

SerialPort* g_port = nullptr;

}  // namespace

SerialPort& serialPort() { return g_port ? *g_port : RealPort(); }

// Takes no ownership: the port must outlive its use here, until another one or nullptr is set.
void SetSerialPort(SerialPort* port) { g_port = port; }

std::unique_ptr<SerialPort> NewSerialPort() { return std::make_unique<QtSerialPort>(); }

QString SerialDevicePath(const QString& interfaceName) {
    // No leading zero and upper case only: COM0, COM01 and com1 give an empty path. COM51 to COM99
    // match but are refused below.
    static const QRegularExpression kComName(QStringLiteral("^COM([1-9][0-9]?)$"));
    const QRegularExpressionMatch m = kComName.match(interfaceName.trimmed());
    if (!m.hasMatch()) return QString();
    const int n = m.captured(1).toInt();
    if (n > 50) return QString();
    // The environment names the device a port stands for (a pseudo-terminal in tests).
    const QByteArray fromEnv = qgetenv(interfaceName.trimmed().toLatin1().constData());
    if (!fromEnv.isEmpty()) return QString::fromLocal8Bit(fromEnv);
    // COM1 becomes /dev/ttyS0, COM50 becomes /dev/ttyS49.
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

}  // namespace io
