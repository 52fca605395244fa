#pragma once
// A real FTP server on 127.0.0.1 for the tests of the FTP client and its
// users: pyftpdlib serving a temporary folder, one user, active and passive
// mode, a log of the commands it received, and on request the ways of a
// hostile server: endless listings and files, no sizes, a slow trickle.
#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "harness/TempDir.h"

namespace test {

class LoopbackFtp {
public:
    struct Options {
        QString user = QStringLiteral("anonymous");
        QString password = QStringLiteral("tamis");
        bool mlsd = true;   // false: the server refuses MLSD, clients fall back to LIST
        // Hostile servers: every listing goes on for ever (a new *.sat name
        // a line); every download sends its file and then zero bytes for
        // ever; the server gives no file sizes (no SIZE, no size in MLSD).
        bool endlessListings = false;
        bool endlessFiles = false;
        bool sizes = true;
        // Data connections send at most this many bytes a second; 0: no limit.
        int bytesPerSecond = 0;
        // A refused login is answered after this many seconds, as pyftpdlib
        // does by default; a shorter wait than the client's lets it see the refusal.
        double refusalDelaySeconds = 3;
    };
    // Starts the server; Port() is 0 when python3-pyftpdlib is missing.
    LoopbackFtp() : LoopbackFtp(Options()) {}
    explicit LoopbackFtp(const Options& options);
    ~LoopbackFtp();
    LoopbackFtp(const LoopbackFtp&) = delete;
    LoopbackFtp& operator=(const LoopbackFtp&) = delete;

    int Port() const { return port_; }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // The folder the server shows as its root.
    const TempDir& Root() const { return root_; }
    // Writes a file below the root with this modification time (UTC).
    void Publish(const QString& path, const QByteArray& bytes, const QDateTime& modified);
    // The commands received so far, one per entry ("USER anonymous", "EPSV"),
    // with the argument of PASS replaced by "****".
    QStringList Commands() const;
    void Stop();

private:
    TempDir root_;
    TempDir logDir_;
    QProcess server_;
    int port_ = 0;
};

}  // namespace test
