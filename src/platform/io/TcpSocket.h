#pragma once
// A TCP connection for the bus controller's LAN port. Every call blocks for
// at most its own deadline and pumps no events: the bus code waits in
// tick-count loops of its own and only polls the socket. The far end's close
// is reported through a callback, both when a poll finds it and when the
// event loop learns of it between exchanges.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QTcpSocket;

namespace io {

class TcpSocket {
public:
    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects to host:port within timeoutMs (low delay on); false when the
    // address is invalid, the peer refuses or the time runs out.
    bool Connect(const QString& host, uint16_t port, int timeoutMs);
    // Our own close; the close callback is not called.
    void Close();
    bool IsConnected() const;

    // Writes all bytes within timeoutMs; returns the count written, or -1.
    int Send(const uint8_t* data, int size, int timeoutMs = 5000);
    // Bytes that arrived so far, at most maxSize; 0 when none, -1 when the
    // connection is gone and nothing is left to read.
    int Receive(uint8_t* data, int maxSize);
    // Drops whatever arrived before the next request.
    void DiscardInput();
    // The last socket error (QAbstractSocket::SocketError; -1 none).
    int LastError() const;
    // Bytes sent over the connection's life.
    uint64_t BytesSent() const { return bytesSent_; }
    // The local port of the connection (0 when none): tells connections apart.
    uint16_t LocalPort() const;

    // Called once when the far end closes the connection.
    void SetCloseHandler(std::function<void()> onClose) { onClose_ = std::move(onClose); }

private:
    void PeerClosed();

    std::unique_ptr<QTcpSocket> socket_;
    std::function<void()> onClose_;
    uint64_t bytesSent_ = 0;
    bool closeReported_ = false;
};

}  // namespace io
