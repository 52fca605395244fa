#include "platform/io/TcpSocket.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Plain POSIX sockets rather than Qt Network: linking that library alone
// costs every start of the program measurably (see docs/decisions.md).

namespace io {
namespace {

// The numbers of QAbstractSocket::SocketError, which the frame trace shows.
enum SocketError : int {
    kUnknownSocketError = -1,
    kConnectionRefused = 0,
    kRemoteHostClosed = 1,
    kHostNotFound = 2,
    kSocketAccess = 3,
    kSocketResource = 4,
    kSocketTimeout = 5,
    kNetworkError = 7,
    kAddressNotAvailable = 9,
    kUnsupportedOperation = 10,
};

int ErrorOf(int err) {
    switch (err) {
    case 0:
    case EPIPE:
    case ECONNRESET: return kRemoteHostClosed;
    case ECONNREFUSED: return kConnectionRefused;
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
    case ECONNABORTED:
    case EADDRINUSE: return kNetworkError;
    case EACCES:
    case EPERM: return kSocketAccess;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM: return kSocketResource;
    case EADDRNOTAVAIL: return kAddressNotAvailable;
    case EAFNOSUPPORT:
    case EPROTONOSUPPORT: return kUnsupportedOperation;
    default: return kUnknownSocketError;
    }
}

bool WouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

// No deadline for a negative time, as with Qt's waits.
Deadline DeadlineIn(int timeoutMs) {
    if (timeoutMs < 0) return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

// poll() on one descriptor until the deadline, resumed after signals:
// 1 ready, 0 time out, -1 error (errno).
int PollUntil(int fd, short events, const Deadline& deadline) {
    for (;;) {
        int waitMs = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            waitMs = int(std::max<decltype(left)>(left, 0));
        }
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, waitMs);
        if (r >= 0 || errno != EINTR) return r;
    }
}

// A numeric IPv4 or IPv6 address as QHostAddress reads one (surrounding
// blanks ignored, the short IPv4 forms allowed), never a name to look up.
bool ParseAddress(const QString& host, uint16_t port, sockaddr_storage& addr, socklen_t& len) {
    const QString text = host.simplified();
    if (text.isEmpty() || text.contains(QChar(0))) return false;
    addrinfo hints{};
    hints.ai_family = text.contains(QLatin1Char(':')) ? AF_INET6 : AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (::getaddrinfo(text.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found) return false;
    len = socklen_t(found->ai_addrlen);
    std::memcpy(&addr, found->ai_addr, len);
    ::freeaddrinfo(found);
    if (addr.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6&>(addr).sin6_port = htons(port);
    else
        reinterpret_cast<sockaddr_in&>(addr).sin_port = htons(port);
    return true;
}

uint16_t LocalPortOf(int fd) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
}

}  // namespace

TcpSocket::TcpSocket() = default;

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::Connect(const QString& host, uint16_t port, int timeoutMs) {
    Close();
    const auto fail = [this](int error) {
        Close();
        lastError_ = error;
        return false;
    };
    sockaddr_storage addr{};
    socklen_t len = 0;
    if (!ParseAddress(host, port, addr, len)) return fail(kHostNotFound);
    fd_ = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return fail(ErrorOf(errno));
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
        // An interrupted connect goes on in the background like one in progress.
        if (errno != EINPROGRESS && errno != EINTR) return fail(ErrorOf(errno));
        const int r = PollUntil(fd_, POLLOUT, DeadlineIn(timeoutMs));
        if (r == 0) return fail(kSocketTimeout);
        int err = 0;
        socklen_t errLen = sizeof err;
        if (r < 0 || ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &errLen) != 0) err = errno;
        if (err != 0) return fail(err == EINVAL ? kConnectionRefused : ErrorOf(err));
    }
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    open_ = true;
    localPort_ = LocalPortOf(fd_);
    bytesSent_ = 0;
    closeReported_ = false;
    // Between exchanges the event loop reads what arrives, so that it learns
    // of the far end's close; the bytes wait for Receive or DiscardInput.
    notifier_ = std::make_unique<QSocketNotifier>(qintptr(fd_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { ReadAhead(); });
    return true;
}

void TcpSocket::Close() {
    // Our own close is no news for the close handler.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    open_ = false;
    pending_.clear();
    localPort_ = 0;
    lastError_ = kUnknownSocketError;
}

bool TcpSocket::IsConnected() const { return open_ && fd_ >= 0; }

bool TcpSocket::StillConnected() {
    if (open_) ReadAhead();
    return IsConnected();
}

int TcpSocket::Send(const uint8_t* data, int size, int timeoutMs) {
    if (!IsConnected() || size < 0) return -1;
    const Deadline deadline = DeadlineIn(timeoutMs);
    int sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd_, data + sent, size_t(size - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            sent += int(n);
            bytesSent_ += uint64_t(n);
            continue;
        }
        const int err = errno;
        if (err == EINTR) continue;
        if (WouldBlock(err)) {
            const int r = PollUntil(fd_, POLLOUT, deadline);
            if (r > 0) continue;
            lastError_ = r == 0 ? kSocketTimeout : ErrorOf(errno);
            return -1;
        }
        if (err == EPIPE || err == ECONNRESET) {
            PeerGone(err);
            PeerClosed();
            return -1;
        }
        lastError_ = ErrorOf(err);
        return -1;
    }
    return sent;
}

int TcpSocket::Receive(uint8_t* data, int maxSize) {
    if (!open_) return -1;
    int got = 0;
    if (maxSize > 0 && !pending_.isEmpty()) {
        got = int(std::min<qsizetype>(maxSize, pending_.size()));
        std::memcpy(data, pending_.constData(), size_t(got));
        pending_.remove(0, got);
    }
    while (fd_ >= 0 && got < maxSize) {
        const int n = ReadNow(data + got, maxSize - got);
        if (n == 0) break;
        if (n > 0) got += n;
    }
    if (fd_ >= 0) return got;
    const int result = got > 0 || !pending_.isEmpty() ? got : -1;
    PeerClosed();   // may end this object: the last thing done here
    return result;
}

void TcpSocket::DiscardInput() {
    if (!open_) return;
    pending_.clear();
    char scrap[4096];
    while (fd_ >= 0 && ReadNow(scrap, sizeof scrap) > 0) {
    }
    if (fd_ < 0) PeerClosed();
}

uint16_t TcpSocket::LocalPort() const { return localPort_; }

int TcpSocket::LastError() const { return lastError_; }

int TcpSocket::ReadNow(void* into, int maxSize) {
    for (;;) {
        const ssize_t n = ::recv(fd_, into, size_t(maxSize), MSG_DONTWAIT);
        if (n > 0) return int(n);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && WouldBlock(errno)) return 0;
        PeerGone(n == 0 ? 0 : errno);
        return -1;
    }
}

void TcpSocket::ReadAhead() {
    char chunk[4096];
    int n = 0;
    while (fd_ >= 0 && (n = ReadNow(chunk, sizeof chunk)) > 0) pending_.append(chunk, n);
    if (fd_ < 0) PeerClosed();
}

// The connection is over from the far end (an orderly close or a loss);
// what was read ahead stays for Receive.
void TcpSocket::PeerGone(int error) {
    lastError_ = ErrorOf(error);
    // A closed stream stays readable: the notifier would fire without end.
    if (notifier_) notifier_->setEnabled(false);
    ::close(fd_);
    fd_ = -1;
    localPort_ = 0;
}

void TcpSocket::PeerClosed() {
    if (closeReported_) return;
    closeReported_ = true;
    // The handler may end this object.
    const std::function<void()> onClose = onClose_;
    if (onClose) onClose();
}

}  // namespace io
