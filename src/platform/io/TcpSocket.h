#pragma once
// A TCP connection for the bus controller's LAN port. Every call blocks for
// at most its own deadline and pumps no events: the bus code waits in
// tick-count loops of its own and only polls the socket. The far end's close
// is reported through a callback, both when a poll finds it and when the
// event loop learns of it between exchanges.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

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
    // Whether the connection still stands, found now without waiting: false
    // once the far end has closed it (the close callback is then called).
    // What arrived stays for Receive.
    bool StillConnected();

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
    // One read without waiting: the count, 0 when nothing waits, -1 when the
    // far end has gone (the descriptor is then closed).
    int ReadNow(void* into, int maxSize);
    void ReadAhead();
    void PeerGone(int error);
    void PeerClosed();

    int fd_ = -1;                  // the live connection, -1 when none
    bool open_ = false;            // connected and not closed by us (the far end may be gone)
    QByteArray pending_;           // bytes the event loop read ahead of Receive
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onClose_;
    uint64_t bytesSent_ = 0;
    uint16_t localPort_ = 0;
    int lastError_ = -1;
    bool closeReported_ = false;
};

}  // namespace io
