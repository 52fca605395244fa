#include "platform/io/TcpSocket.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace io {

TcpSocket::TcpSocket() = default;

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::Connect(const QString& host, uint16_t port, int timeoutMs) {
    Close();
    QHostAddress address;
    if (!address.setAddress(host)) return false;
    socket_ = std::make_unique<QTcpSocket>();
    socket_->connectToHost(address, port);
    if (!socket_->waitForConnected(timeoutMs)) {
        Close();
        return false;
    }
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    bytesSent_ = 0;
    closeReported_ = false;
    QObject::connect(socket_.get(), &QTcpSocket::disconnected, socket_.get(), [this] { PeerClosed(); });
    return true;
}

void TcpSocket::Close() {
    if (!socket_) return;
    // Our own close is no news for the close handler.
    QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);
    socket_->abort();
    socket_.reset();
}

bool TcpSocket::IsConnected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

int TcpSocket::Send(const uint8_t* data, int size, int timeoutMs) {
    if (!IsConnected() || size < 0) return -1;
    const qint64 n = socket_->write(reinterpret_cast<const char*>(data), size);
    if (n != size) return -1;
    while (socket_->bytesToWrite() > 0)
        if (!socket_->waitForBytesWritten(timeoutMs)) return -1;
    bytesSent_ += uint64_t(n);
    return int(n);
}

int TcpSocket::Receive(uint8_t* data, int maxSize) {
    if (!socket_) return -1;
    // Without an event loop the socket only learns of new bytes when asked.
    if (socket_->state() == QAbstractSocket::ConnectedState) socket_->waitForReadyRead(0);
    if (socket_->bytesAvailable() > 0) {
        const qint64 n = socket_->read(reinterpret_cast<char*>(data), maxSize);
        return n < 0 ? 0 : int(n);
    }
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        PeerClosed();
        return -1;
    }
    return 0;
}

void TcpSocket::DiscardInput() {
    if (!socket_) return;
    if (socket_->state() == QAbstractSocket::ConnectedState) socket_->waitForReadyRead(0);
    socket_->readAll();
}

uint16_t TcpSocket::LocalPort() const { return socket_ ? socket_->localPort() : 0; }

int TcpSocket::LastError() const { return socket_ ? int(socket_->error()) : -1; }

void TcpSocket::PeerClosed() {
    if (closeReported_) return;
    closeReported_ = true;
    if (onClose_) onClose_();
}

}  // namespace io
