#pragma once
// An FTP client for the update check and the satellite databases: login,
// one remote folder, its names, a file's size and time, and a download in
// chunks. The program gets the libcurl client; tests install a fake.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

namespace io {

struct FtpFileInfo {
    qint64 size = -1;       // bytes; -1 when the server does not say
    qint64 modified = -1;   // seconds since 1970 (UTC); -1 when unknown
};

// One file of a folder listing. The name is the server's, unchecked: a
// caller that makes a path of it checks it first.
struct FtpListEntry {
    QString name;
    FtpFileInfo info;
};

// One line of an MLSD listing ("type=file;size=10;modify=20260315120000; a.sat");
// false for folders and lines that are no file.
bool ParseMlsdLine(const QByteArray& line, FtpListEntry& entry);
// The name of one line of a LIST listing, in the Unix form
// ("-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 a.sat") or the DOS form
// ("03-15-26 12:00PM 10 a.sat"); empty for folders, links and other lines.
QString ParseListLine(const QByteArray& line);

class FtpClient {
public:
    virtual ~FtpClient() = default;

    // Connects to server ("host" or "host:port") and logs in; active mode
    // lets the server connect back for data, passive mode does not. An empty
    // server, or one that names more than a host and a port, is refused with
    // its reason in LastError.
    virtual bool Connect(const QString& server, const QString& user, const QString& password, bool activeMode) = 0;
    // Makes folder (relative to the login folder) the folder of the calls below.
    virtual bool ChangeDirectory(const QString& folder) = 0;
    // The folder's names; a listing longer than kMaxFtpListingBytes fails.
    virtual bool ListNames(QStringList& names) = 0;
    virtual bool GetFileInfo(const QString& name, FtpFileInfo& info) = 0;
    // Hands the file's bytes to sink as they come, byte-exact; false when
    // the transfer fails, sink returns false or more than maxBytes come.
    // The whole transfer may take FtpDownloadTimeoutMs(maxBytes), and ends
    // earlier when it is slower than FtpTransferPace allows.
    virtual bool Download(const QString& name, qint64 maxBytes,
                          const std::function<bool(const char* data, qint64 size)>& sink) = 0;
    virtual void Close() = 0;

    // The first maxFiles files of the folder whose names wanted accepts,
    // with size and time: from MLSD, or else from LIST with SIZE and MDTM
    // per file (asked for those maxFiles only). The default asks ListNames
    // and GetFileInfo.
    virtual bool ListFiles(QList<FtpListEntry>& files, const std::function<bool(const QString& name)>& wanted,
                           qsizetype maxFiles);
    // How long to wait for each answer of the server once logged in; set
    // after Connect, which waits up to kFtpLoginTimeoutMs for each answer.
    virtual void SetResponseTimeout(int /*ms*/) {}
    // The client's own description of the last failure (never a password):
    // in German for the common ones (connection refused, host not found,
    // time-out, login refused, file not found, transfer broken off), in
    // libcurl's words for the rest.
    virtual QString LastError() const { return QString(); }
    // Whether the last failure was one of the limits below: then LastError
    // says which, in German, for the user.
    virtual bool LimitHit() const { return false; }
};

// Connect and receive time-outs of every FTP connection.
inline constexpr int kFtpTimeoutMs = 3000;
// How long the connection and the login may wait for each answer of the
// server: servers answer a wrong password late, against guessing, and the
// user is to hear that the login was refused, not that the server is silent.
inline constexpr int kFtpLoginTimeoutMs = 10000;
// The wait for the connection and the login in use, kFtpLoginTimeoutMs
// unless a test shortens it for a server that never answers; returns the
// wait in use before.
int SetFtpLoginTimeout(int ms);

// A folder listing longer than this is no folder of satellite databases or
// updates; reading it ends there and the listing fails.
inline constexpr qint64 kMaxFtpListingBytes = 1024 * 1024;

// How long one FTP operation may take in all, so that a server that answers
// just fast enough to pass the receive time-out cannot hold the program:
// a listing, a change of folder or a file's details get operationMs; a
// download gets downloadFloorMs plus its size at downloadBytesPerSecond.
struct FtpTimeLimits {
    qint64 operationMs = 60'000;
    qint64 downloadFloorMs = 60'000;
    qint64 downloadBytesPerSecond = 32 * 1024;
};
const FtpTimeLimits& CurrentFtpTimeLimits();
// Tests: shorter limits. Returns the limits in use before.
FtpTimeLimits SetFtpTimeLimits(const FtpTimeLimits& limits);
qint64 FtpDownloadTimeoutMs(qint64 maxBytes);

// The bound of a download whose server lists listed bytes (-1: none) and
// that can never be more than ceiling: the listed size, or the ceiling when
// none is listed; -1 when the listed size is above the ceiling, so that the
// file is refused before anything is transferred.
qint64 FtpDownloadBound(qint64 listed, qint64 ceiling);
// For the user: a file that is, or would be, larger than maxBytes.
QString FtpFileTooLargeText(qint64 maxBytes);
// For the user: an operation that has not ended within ms.
QString FtpTooSlowText(qint64 ms);

// A download that brings less than this on average over kFtpSlowSpanMs is
// ended: a server that trickles a byte now and then passes the receive
// time-out, and the time limit of a large file is hours.
inline constexpr qint64 kFtpMinBytesPerSecond = 1024;
inline constexpr qint64 kFtpSlowSpanMs = 60'000;

// Watches the pace of one download; the caller tells it the time and the
// bytes so far as the transfer goes on.
class FtpTransferPace {
public:
    explicit FtpTransferPace(qint64 minBytesPerSecond = kFtpMinBytesPerSecond, qint64 spanMs = kFtpSlowSpanMs)
        : minBytesPerSecond_(minBytesPerSecond), spanMs_(spanMs) {}
    // nowMs: milliseconds since any fixed moment before the transfer began.
    // False once the last spanMs (or a little more) brought less than
    // minBytesPerSecond on average: the transfer is to end.
    bool Keep(qint64 nowMs, qint64 bytes);

private:
    struct Sample {
        qint64 ms;
        qint64 bytes;
    };
    qint64 minBytesPerSecond_;
    qint64 spanMs_;
    std::deque<Sample> samples_;   // about one a second over the last span
};

// A new client: libcurl's, or what the test factory makes.
std::unique_ptr<FtpClient> CreateFtpClient();
using FtpClientFactory = std::unique_ptr<FtpClient> (*)();
// Tests: nullptr returns to libcurl's client. Returns the factory in use before.
FtpClientFactory SetFtpClientFactory(FtpClientFactory factory);

}  // namespace io
