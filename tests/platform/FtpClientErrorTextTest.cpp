// What libcurl's FTP client says when it fails: the common failures in
// German, naming the server; anything else in libcurl's own words.
#include "platform/io/FtpClient.h"

#include "harness/LoopbackFtp.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port of 127.0.0.1 that refuses every connection while this lives: its
// socket is bound, so no other program can take the port, and never listens.
class RefusingPort {
public:
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), size) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

// No case waits out this limit on the answers after the login; it only
// ends a case whose server hangs, however slow a loaded machine is.
constexpr int kPatientResponseMs = 60000;

TEST(FtpClientErrorText, CommonFailuresAreSaidInGerman) {
    test::LoopbackFtp::Options options;
    options.refusalDelaySeconds = 0;
    options.bytesPerSecond = 4000;
    test::LoopbackFtp ftp(options);
    ASSERT_GT(ftp.Port(), 0) << "python3-pyftpdlib is needed for this test";
    ftp.Publish(QStringLiteral("SAT/a.sat"), QByteArray(100000, 'x'), QDateTime::currentDateTimeUtc());
    const RefusingPort closed;
    ASSERT_GT(closed.Port(), 0);
    const QString closedServer = QStringLiteral("127.0.0.1:%1").arg(closed.Port());
    // Takes the connection and never greets.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString silentServer = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());

    using Client = io::FtpClient;
    auto loggedIn = [&](Client& c) {
        return c.Connect(ftp.Address(), QStringLiteral("anonymous"), QStringLiteral("tamis"), false) &&
               c.ChangeDirectory(QStringLiteral("SAT"));
    };
    auto download = [](Client& c, const QString& name, const std::function<void()>& onData = {}) {
        return c.Download(name, 1000000, [&onData](const char*, qint64) {
            if (onData) onData();
            return true;
        });
    };
    const struct {
        const char* name;
        std::function<bool(Client&)> fail;   // false when it failed
        QString text;
    } cases[] = {
        {"connection refused",
         [&](Client& c) { return c.Connect(closedServer, QStringLiteral("anonymous"), QStringLiteral("tamis"), false); },
         "Der FTP-Server \"" + closedServer + "\" ist nicht erreichbar oder lehnt die Verbindung ab."},
        {"host not found",
         [&](Client& c) {
             return c.Connect(QStringLiteral("ftp.invalid"), QStringLiteral("anonymous"), QStringLiteral("tamis"), false);
         },
         "Der FTP-Server \"ftp.invalid\" wurde nicht gefunden."},
        {"time-out",
         [&](Client& c) {
             // The login's own wait, shortened: the server never greets.
             const int wait = io::SetFtpLoginTimeout(2000);
             const bool connected = c.Connect(silentServer, QStringLiteral("anonymous"), QStringLiteral("tamis"), false);
             io::SetFtpLoginTimeout(wait);
             return connected;
         },
         "Der FTP-Server \"" + silentServer + "\" antwortet nicht (Zeitüberschreitung)."},
        {"login refused",
         [&](Client& c) { return c.Connect(ftp.Address(), QStringLiteral("max"), QStringLiteral("falsch"), false); },
         "Der FTP-Server \"" + ftp.Address() +
             "\" hat die Anmeldung abgelehnt. Bitte überprüfen Sie Benutzername und Passwort."},
        // Servers the client refuses before it connects.
        {"no server",
         [&](Client& c) { return c.Connect(QString(), QStringLiteral("anonymous"), QStringLiteral("tamis"), false); },
         "Es ist kein FTP-Server eingestellt!"},
        {"no server name",
         [&](Client& c) {
             return c.Connect(QStringLiteral("max@ftp.example"), QStringLiteral("anonymous"), QStringLiteral("tamis"), false);
         },
         "Der FTP-Server \"max@ftp.example\" ist kein gültiger Servername!"},
        {"file not found", [&](Client& c) { return loggedIn(c) && download(c, QStringLiteral("fehlt.sat")); },
         "Die Datei wurde auf dem FTP-Server \"" + ftp.Address() + "\" nicht gefunden."},
        // Anything else keeps libcurl's own words.
        {"other", [&](Client& c) { return loggedIn(c) && c.ChangeDirectory(QStringLiteral("Fehlt")); },
         "Server denied you to change to the given directory"},
        // Last: it stops the server.
        {"transfer broken off",
         [&](Client& c) { return loggedIn(c) && download(c, QStringLiteral("a.sat"), [&ftp] { ftp.Stop(); }); },
         "Die Verbindung zum FTP-Server \"" + ftp.Address() + "\" wurde während der Übertragung unterbrochen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Client> client = io::CreateFtpClient();
        client->SetResponseTimeout(kPatientResponseMs);
        EXPECT_FALSE(c.fail(*client));
        EXPECT_EQ(client->LastError(), c.text);
        EXPECT_FALSE(client->LimitHit());
    }
}

// The login waits for its answer longer than the answers after it: a server
// that refuses a wrong password after its usual 3 s is heard out, whatever
// limit the caller set for the answers once logged in.
TEST(FtpClientErrorText, ALateRefusalOfTheLoginIsARefusal) {
    test::LoopbackFtp ftp;   // answers a refused login after 3 s
    ASSERT_GT(ftp.Port(), 0) << "python3-pyftpdlib is needed for this test";
    const std::unique_ptr<io::FtpClient> client = io::CreateFtpClient();
    client->SetResponseTimeout(1000);
    EXPECT_FALSE(client->Connect(ftp.Address(), QStringLiteral("max"), QStringLiteral("falsch"), false));
    EXPECT_EQ(client->LastError(), "Der FTP-Server \"" + ftp.Address() +
                                       "\" hat die Anmeldung abgelehnt. Bitte überprüfen Sie Benutzername und Passwort.");
    EXPECT_FALSE(client->LimitHit());
}

}  // namespace
