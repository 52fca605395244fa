#include "harness/LoopbackFtp.h"

#include <QFile>

namespace test {
namespace {

// Argument 1 the root folder, 2 the command log, 3 user, 4 password, 5 "1" to offer MLSD.
constexpr const char* kServerScript =
    "import sys, logging\n"
    "from pyftpdlib.authorizers import DummyAuthorizer\n"
    "from pyftpdlib.handlers import FTPHandler\n"
    "from pyftpdlib.servers import FTPServer\n"
    "logging.disable(logging.CRITICAL)\n"
    "log = open(sys.argv[2], 'a', buffering=1)\n"
    "class Handler(FTPHandler):\n"
    "    def pre_process_command(self, line, cmd, arg):\n"
    "        log.write((cmd + ' ****' if cmd == 'PASS' else line) + '\\n')\n"
    "        return FTPHandler.pre_process_command(self, line, cmd, arg)\n"
    "if sys.argv[5] != '1':\n"
    "    Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k != 'MLSD'}\n"
    "a = DummyAuthorizer()\n"
    "a.add_user(sys.argv[3], sys.argv[4], sys.argv[1], perm='elr')\n"
    "Handler.authorizer = a\n"
    "s = FTPServer(('127.0.0.1', 0), Handler)\n"
    "print(s.socket.getsockname()[1], flush=True)\n"
    "s.serve_forever()\n";

}  // namespace

LoopbackFtp::LoopbackFtp(const Options& options) {
    server_.setProgram(QStringLiteral("/usr/bin/python3"));
    server_.setArguments({QStringLiteral("-c"), QString::fromLatin1(kServerScript), root_.Path(),
                          logDir_.FilePath(QStringLiteral("commands.log")), options.user, options.password,
                          options.mlsd ? QStringLiteral("1") : QStringLiteral("0")});
    server_.start();
    if (!server_.waitForStarted(5000) || !server_.waitForReadyRead(10000)) return;
    port_ = server_.readLine().trimmed().toInt();
}

LoopbackFtp::~LoopbackFtp() { Stop(); }

void LoopbackFtp::Stop() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.kill();
    server_.waitForFinished(5000);
}

void LoopbackFtp::Publish(const QString& path, const QByteArray& bytes, const QDateTime& modified) {
    QFile f(root_.Write(path, bytes));
    if (f.open(QIODevice::ReadWrite)) f.setFileTime(modified, QFileDevice::FileModificationTime);
}

QStringList LoopbackFtp::Commands() const {
    QStringList lines;
    for (const QByteArray& line : logDir_.Read(QStringLiteral("commands.log")).split('\n'))
        if (!line.trimmed().isEmpty()) lines << QString::fromUtf8(line.trimmed());
    return lines;
}

}  // namespace test
