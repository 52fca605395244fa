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
    auto socket = std::make_unique<io::TcpSocket>();
    connected = 0;
    // An earlier socket (its far end gone, or marked closed) stays until a
    // new connection replaces it: the main window's tick ends it as any other.
    // The new connection takes over its switchings (see LoginBusController).
    if (!socket->Connect(host, port, timeoutMs)) return false;
    socket->SetCloseHandler([this] { OnClose(); });
    socket_ = std::move(socket);
    OnConnect();
    return true;
}

void NK4_Socket::Close() {
    socket_.reset();
    closed = 0;
}
