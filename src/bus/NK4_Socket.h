#pragma once
// The one TCP connection to the fourth-generation bus controller. It is
// opened by the login and stays open; the far end's close, a declined
// question, the logout and the end of a project transfer only set the
// closed mark, and the main window's tick closes the socket.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/io/TcpSocket.h"

// The bus controller's port; tests point it at their simulated controller.
inline constexpr uint16_t kBusControllerPort = 2001;
extern uint16_t g_lanPort;

class NK4_Socket {
public:
    NK4_Socket() = default;
    virtual ~NK4_Socket();
    NK4_Socket(const NK4_Socket&) = delete;
    NK4_Socket& operator=(const NK4_Socket&) = delete;

    // A socket exists (the handle is not -1), even when its closed mark is set.
    bool IsOpen() const { return socket_ != nullptr; }
    // A socket that can carry a request: it exists, is not marked closed, and
    // its far end has not closed it (a close found here sets the mark).
    bool Usable() { return socket_ && !closed && socket_->StillConnected(); }
    // Creates a socket, clears the connected mark and connects within
    // timeoutMs; the new socket replaces the earlier one. On failure the new
    // socket is gone again and an earlier one stays as it was.
    bool Connect(const QString& host, uint16_t port, int timeoutMs);
    // Closes the socket; the handle becomes -1 and the closed mark is cleared.
    void Close();
    // The socket while one exists, else null.
    io::TcpSocket* Socket() const { return socket_.get(); }

    int closed = 0;      // g_lanLogoutRequest: the connection is to be ended by the main window's tick
    int connected = 0;   // set when the connect succeeded

protected:
    virtual void OnConnect() { connected = 1; }
    virtual void OnClose() { closed = 1; }

private:
    std::unique_ptr<io::TcpSocket> socket_;
};

extern NK4_Socket g_lanSocket;
