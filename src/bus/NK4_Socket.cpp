#include "bus/NK4_Socket.h"

#include <QCoreApplication>

uint16_t g_lanPort = kBusControllerPort;
NK4_Socket g_lanSocket;

NK4_Socket::~NK4_Socket() {
    // At process exit the application object may be gone before this static
    // object; the socket's Qt notifier must not be torn down without it.
    if (!QCoreApplication::instance()) (void)socket_.release();
}

bool NK4_Socket::Connect(const QString& host, uint16_t port, int timeoutMs) {
    socket_ = std::make_unique<io::TcpSocket>();
    connected = 0;
    socket_->SetCloseHandler([this] { OnClose(); });
    if (!socket_->Connect(host, port, timeoutMs)) {
        socket_.reset();
        return false;
    }
    OnConnect();
    return true;
}

void NK4_Socket::Close() {
    socket_.reset();
    closed = 0;
}
