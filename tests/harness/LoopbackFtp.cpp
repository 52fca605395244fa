#include "harness/LoopbackFtp.h"

#include <QFile>

namespace test {
namespace {

// Argument 1 the root folder, 2 the command log, 3 user, 4 password, 5 "1" to offer MLSD,
// 6 "1" for endless listings, 7 "1" for endless files, 8 "1" to give sizes,
// 9 bytes a second of the data connections (0: no limit), 10 seconds before
// a refused login is answered.
constexpr const char* kServerScript =
    "import sys, logging, itertools\n"
    "from pyftpdlib.authorizers import DummyAuthorizer\n"
    "from pyftpdlib.filesystems import AbstractedFS\n"
    "from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, BufferedIteratorProducer\n"
    "from pyftpdlib.servers import FTPServer\n"
    "logging.disable(logging.CRITICAL)\n"
    "log = open(sys.argv[2], 'a', buffering=1)\n"
    "endless_listings, endless_files = sys.argv[6] == '1', sys.argv[7] == '1'\n"
    "sizes, rate = sys.argv[8] == '1', int(sys.argv[9])\n"
    "FTPHandler.auth_failed_timeout = float(sys.argv[10])\n"
    "class EndlessFile:\n"
    "    def __init__(self, f):\n"
    "        self.f, self.name, self.closed = f, f.name, False\n"
    "    def read(self, n=65536):\n"
    "        return self.f.read(n) or bytes(n if n and n > 0 else 65536)\n"
    "    def seek(self, *a):\n"
    "        return self.f.seek(*a)\n"
    "    def close(self):\n"
    "        self.closed = True\n"
    "        self.f.close()\n"
    "class FS(AbstractedFS):\n"
    "    def open(self, filename, mode):\n"
    "        f = AbstractedFS.open(self, filename, mode)\n"
    "        return EndlessFile(f) if endless_files and 'r' in mode else f\n"
    "def endless(form):\n"
    "    return BufferedIteratorProducer((form % i).encode() for i in itertools.count())\n"
    "class Handler(FTPHandler):\n"
    "    abstracted_fs = FS\n"
    "    def __init__(self, *args, **kwargs):\n"
    "        FTPHandler.__init__(self, *args, **kwargs)\n"
    "        if not sizes:\n"
    "            self._current_facts = [f for f in self._current_facts if f != 'size']\n"
    "    def pre_process_command(self, line, cmd, arg):\n"
    "        log.write((cmd + ' ****' if cmd == 'PASS' else line) + '\\n')\n"
    "        return FTPHandler.pre_process_command(self, line, cmd, arg)\n"
    "    def ftp_MLSD(self, path):\n"
    "        if not endless_listings:\n"
    "            return FTPHandler.ftp_MLSD(self, path)\n"
    "        self.push_dtp_data(endless('type=file;size=10;modify=20260315120000; F%07d.sat\\r\\n'), isproducer=True, cmd='MLSD')\n"
    "    def ftp_LIST(self, path):\n"
    "        if not endless_listings:\n"
    "            return FTPHandler.ftp_LIST(self, path)\n"
    "        self.push_dtp_data(endless('-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 F%07d.sat\\r\\n'), isproducer=True, cmd='LIST')\n"
    "    def ftp_NLST(self, path):\n"
    "        if not endless_listings:\n"
    "            return FTPHandler.ftp_NLST(self, path)\n"
    "        self.push_dtp_data(endless('ORNIX-Programmiersoftware_v%07d.zip\\r\\n'), isproducer=True, cmd='NLST')\n"
    "if sys.argv[5] != '1':\n"
    "    Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k != 'MLSD'}\n"
    "if not sizes:\n"
    "    Handler.proto_cmds = {k: v for k, v in Handler.proto_cmds.items() if k != 'SIZE'}\n"
    "if rate > 0:\n"
    "    class Slow(ThrottledDTPHandler):\n"
    "        write_limit = rate\n"
    "    Handler.dtp_handler = Slow\n"
    "a = DummyAuthorizer()\n"
    "a.add_user(sys.argv[3], sys.argv[4], sys.argv[1], perm='elr')\n"
    "Handler.authorizer = a\n"
    "s = FTPServer(('127.0.0.1', 0), Handler)\n"
    "print(s.socket.getsockname()[1], flush=True)\n"
    "s.serve_forever()\n";

}  // namespace

LoopbackFtp::LoopbackFtp(const Options& options) {
    server_.setProgram(QStringLiteral("/usr/bin/python3"));
    // The script reads these by position, so order matters here and in its argv indexes. With -c
    // Python puts "-c" itself in argv[0], which makes the root folder argv[1]. For example, mlsd
    // false arrives as "0" in argv[5], and the script then drops MLSD from its command table.
    server_.setArguments({QStringLiteral("-c"), QString::fromLatin1(kServerScript), root_.Path(),
                          logDir_.FilePath(QStringLiteral("commands.log")), options.user, options.password,
                          options.mlsd ? QStringLiteral("1") : QStringLiteral("0"),
                          options.endlessListings ? QStringLiteral("1") : QStringLiteral("0"),
                          options.endlessFiles ? QStringLiteral("1") : QStringLiteral("0"),
                          options.sizes ? QStringLiteral("1") : QStringLiteral("0"),
                          QString::number(options.bytesPerSecond), QString::number(options.refusalDelaySeconds)});
    server_.start();
    // The script binds to port 0, lets the system pick a free port and prints it only once the
    // socket exists, so the first output also means that clients can connect. If Python does not
    // start, or the script ends before printing, port_ is not assigned.
    if (!server_.waitForStarted(5000) || !server_.waitForReadyRead(10000)) return;
    port_ = server_.readLine().trimmed().toInt();
}

// The body runs before the members are destroyed, so the server is killed while its two folders
// still exist.
LoopbackFtp::~LoopbackFtp() { Stop(); }

void LoopbackFtp::Stop() {
    // Makes a second call harmless, such as the destructor's after a test has stopped the server
    // itself.
    if (server_.state() == QProcess::NotRunning) return;
    // serve_forever does not return by itself, so the process is killed and then waited for.
    server_.kill();
    server_.waitForFinished(5000);
}

void LoopbackFtp::Publish(const QString& path, const QByteArray& bytes, const QDateTime& modified) {
    QFile f(root_.Write(path, bytes));
    // The time is set after the content, since writing would move it again. ReadWrite does not
    // truncate, so the bytes stay, and setFileTime needs the file open.
    if (f.open(QIODevice::ReadWrite)) f.setFileTime(modified, QFileDevice::FileModificationTime);
}

QStringList LoopbackFtp::Commands() const {
    QStringList lines;
    // The script's log is line buffered and written before a command is handled, so a command
    // already answered is found here while the server still runs. Passwords appear as "PASS ****".
    // The last newline leaves an empty piece, which is skipped: "PWD\nQUIT\n" splits into three
    // and gives two lines.
    for (const QByteArray& line : logDir_.Read(QStringLiteral("commands.log")).split('\n'))
        if (!line.trimmed().isEmpty()) lines << QString::fromUtf8(line.trimmed());
    return lines;
}

}  // namespace test
