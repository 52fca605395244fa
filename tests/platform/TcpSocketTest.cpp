#include "platform/io/TcpSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <string>
#include <thread>
#include <gtest/gtest.h>

namespace {

// A peer on a loopback port, played by Qt's own socket, and our socket
// connected to it. Loopback delivers at once; the bounded retries only
// absorb scheduling.
class TcpSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        socket.SetCloseHandler([this] { ++closes; });
        ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), server.serverPort(), 2000));
        ASSERT_TRUE(server.waitForNewConnection(2000));
        peer.reset(server.nextPendingConnection());
        ASSERT_TRUE(peer);
        peer->setParent(nullptr);
    }

    void PeerWrites(const QByteArray& bytes) {
        peer->write(bytes);
        ASSERT_TRUE(peer->waitForBytesWritten(2000));
    }
    void PeerCloses() {
        peer->close();
        peer.reset();
    }
    // Receive until want bytes came or the connection ended.
    std::string ReceiveUpTo(int want, int chunk = 64) {
        std::string got;
        uint8_t buf[64];
        for (int tries = 0; int(got.size()) < want && tries < 100000; ++tries) {
            const int n = socket.Receive(buf, std::min(chunk, want - int(got.size())));
            if (n < 0) break;
            got.append(reinterpret_cast<const char*>(buf), size_t(n));
            if (n == 0) std::this_thread::yield();
        }
        return got;
    }
    // Runs the event loop (never Receive) until the close was reported.
    void ProcessEventsUntilClosed() {
        for (int tries = 0; closes == 0 && tries < 100000; ++tries) {
            QCoreApplication::processEvents();
            std::this_thread::yield();
        }
    }
    int ReceiveOnce() {
        uint8_t buf[16];
        return socket.Receive(buf, sizeof buf);
    }

    QTcpServer server;
    std::unique_ptr<QTcpSocket> peer;
    io::TcpSocket socket;
    int closes = 0;
};

TEST(TcpSocketConnect, AcceptsOnlyNumericAddressesAndFailsAtOnceWhenRefused) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const uint16_t port = server.serverPort();
    io::TcpSocket socket;
    int closes = 0;
    socket.SetCloseHandler([&] { ++closes; });
    for (const char* host : {"127.0.0.1", " 127.0.0.1\t", "127.1"}) {
        SCOPED_TRACE(host);
        EXPECT_TRUE(socket.Connect(QString::fromLatin1(host), port, 2000));
        EXPECT_TRUE(socket.IsConnected());
        EXPECT_NE(socket.LocalPort(), 0);
        EXPECT_EQ(socket.LastError(), -1);
    }
    // No name is looked up, and nothing but an address is taken.
    for (const char* host : {"", "localhost", "nk4.example", "256.0.0.1", "127.0.0.1:2001", "127.0.0.1 x", "::1::"}) {
        SCOPED_TRACE(host);
        EXPECT_FALSE(socket.Connect(QString::fromLatin1(host), port, 2000));
        EXPECT_FALSE(socket.IsConnected());
        EXPECT_EQ(socket.LocalPort(), 0);
        EXPECT_EQ(socket.LastError(), 2);   // HostNotFoundError
    }

    // A port nobody listens on refuses at once, long before the deadline.
    server.close();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(socket.Connect(QStringLiteral("127.0.0.1"), port, 30000));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(socket.LastError(), 0);   // ConnectionRefusedError
    EXPECT_FALSE(socket.IsConnected());
    uint8_t byte = 1;
    EXPECT_EQ(socket.Send(&byte, 1), -1);
    EXPECT_EQ(socket.Receive(&byte, 1), -1);
    EXPECT_EQ(closes, 0);
}

TEST_F(TcpSocketTest, SendAndReceiveRoundTrip) {
    EXPECT_EQ(socket.LocalPort(), peer->peerPort());
    const uint8_t request[] = {0x55, 0xAA, 3, 242, 1, 0};
    EXPECT_EQ(socket.Send(request, sizeof request), int(sizeof request));
    EXPECT_EQ(socket.Send(request, 0), 0);
    EXPECT_EQ(socket.BytesSent(), sizeof request);
    ASSERT_TRUE(peer->waitForReadyRead(2000));
    EXPECT_EQ(peer->readAll(), QByteArray(reinterpret_cast<const char*>(request), sizeof request));

    // Nothing there yet is no error and no end.
    EXPECT_EQ(ReceiveOnce(), 0);
    PeerWrites("answer-frame");
    // Taken in pieces no larger than asked for.
    EXPECT_EQ(ReceiveUpTo(6, 4), "answer");
    EXPECT_EQ(ReceiveUpTo(6), "-frame");
    EXPECT_EQ(ReceiveOnce(), 0);
    EXPECT_TRUE(socket.IsConnected());
    EXPECT_EQ(socket.LastError(), -1);
    EXPECT_EQ(closes, 0);
}

TEST_F(TcpSocketTest, FarEndCloseFoundByReceiveIsReportedOnceAfterTheLastBytes) {
    PeerWrites("last");
    PeerCloses();
    EXPECT_EQ(ReceiveUpTo(4), "last");
    EXPECT_EQ(ReceiveOnce(), -1);
    EXPECT_EQ(ReceiveOnce(), -1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(socket.LastError(), 1);   // RemoteHostClosedError
    const uint8_t byte = 0;
    EXPECT_EQ(socket.Send(&byte, 1), -1);
    socket.DiscardInput();
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
}

TEST_F(TcpSocketTest, FarEndCloseBetweenExchangesIsReportedByTheEventLoop) {
    // Bytes the event loop read before the close still reach Receive.
    PeerWrites("late");
    PeerCloses();
    ProcessEventsUntilClosed();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(socket.IsConnected());
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ReceiveUpTo(4), "late");
    EXPECT_EQ(ReceiveOnce(), -1);
    EXPECT_EQ(closes, 1);
}

TEST_F(TcpSocketTest, DiscardInputDropsWhatArrivedBeforeTheNextRequest) {
    // Part read ahead by the event loop, part still with the system.
    PeerWrites("stale-1");
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    PeerWrites("stale-2");
    socket.DiscardInput();
    EXPECT_EQ(ReceiveOnce(), 0);
    PeerWrites("fresh");
    EXPECT_EQ(ReceiveUpTo(5), "fresh");
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(socket.IsConnected());

    // A close behind the stale bytes is found while discarding.
    PeerWrites("stale-3");
    PeerCloses();
    socket.DiscardInput();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ReceiveOnce(), -1);
}

TEST_F(TcpSocketTest, OwnCloseIsNoNewsForTheCloseHandler) {
    PeerWrites("unread");
    socket.Close();
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(socket.LocalPort(), 0);
    EXPECT_EQ(socket.LastError(), -1);
    EXPECT_EQ(ReceiveOnce(), -1);
    PeerCloses();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(closes, 0);

    // Nor is the end of the object.
    {
        io::TcpSocket other;
        other.SetCloseHandler([this] { ++closes; });
        ASSERT_TRUE(other.Connect(QStringLiteral("127.0.0.1"), server.serverPort(), 2000));
    }
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(closes, 0);
}

}  // namespace
