#pragma once
// An FTP client for the update check and the satellite databases: login,
// one remote folder, its names, a file's size and time, and a download in
// chunks. The program gets the libcurl client; tests install a fake.
#include <QString>
#include <QStringList>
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
    // lets the server connect back for data, passive mode does not.
    virtual bool Connect(const QString& server, const QString& user, const QString& password, bool activeMode) = 0;
    // Makes folder (relative to the login folder) the folder of the calls below.
    virtual bool ChangeDirectory(const QString& folder) = 0;
    virtual bool ListNames(QStringList& names) = 0;
    virtual bool GetFileInfo(const QString& name, FtpFileInfo& info) = 0;
    // Hands the file's bytes to sink as they come, byte-exact; false when
    // the transfer fails or sink returns false.
    virtual bool Download(const QString& name, const std::function<bool(const char* data, qint64 size)>& sink) = 0;
    virtual void Close() = 0;

    // The files of the folder whose names wanted accepts, with size and
    // time: from MLSD, or else from LIST with SIZE and MDTM per file. The
    // default asks ListNames and GetFileInfo.
    virtual bool ListFiles(QList<FtpListEntry>& files, const std::function<bool(const QString& name)>& wanted);
    // How long to wait for each answer of the server; before Connect.
    virtual void SetResponseTimeout(int /*ms*/) {}
    // The client's own description of the last failure (never a password).
    virtual QString LastError() const { return QString(); }
};

// Connect and receive time-outs of every FTP connection.
inline constexpr int kFtpTimeoutMs = 3000;

// A new client: libcurl's, or what the test factory makes.
std::unique_ptr<FtpClient> CreateFtpClient();
using FtpClientFactory = std::unique_ptr<FtpClient> (*)();
// Tests: nullptr returns to libcurl's client. Returns the factory in use before.
FtpClientFactory SetFtpClientFactory(FtpClientFactory factory);

}  // namespace io
