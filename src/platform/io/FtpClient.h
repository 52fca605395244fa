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
};

// Connect and receive time-outs of every FTP connection.
inline constexpr int kFtpTimeoutMs = 3000;

// A new client: libcurl's, or what the test factory makes.
std::unique_ptr<FtpClient> CreateFtpClient();
using FtpClientFactory = std::unique_ptr<FtpClient> (*)();
// Tests: nullptr returns to libcurl's client. Returns the factory in use before.
FtpClientFactory SetFtpClientFactory(FtpClientFactory factory);

}  // namespace io
