#include "platform/io/FtpClient.h"

#include <QLibrary>
#include <QUrl>
#include <curl/curl.h>

namespace io {
namespace {

// libcurl and the TLS, Kerberos and LDAP libraries behind it are loaded when
// the first FTP connection is made, not at start: together they would add
// some 25 libraries and 5 MB to every start of the program, which needs FTP
// only for the update check and the database download.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    bool loaded = false;
};

template <class F> void Resolve(QLibrary& lib, const char* name, F& f) {
    f = reinterpret_cast<F>(lib.resolve(name));
}

// The loaded library, or one with loaded false when it cannot be found; the
// library stays loaded for the rest of the run.
const CurlApi& Curl() {
    static const CurlApi api = [] {
        CurlApi a;
        QLibrary lib(QStringLiteral("curl"), 4);
        if (!lib.load()) return a;
        Resolve(lib, "curl_global_init", a.global_init);
        Resolve(lib, "curl_easy_init", a.easy_init);
        Resolve(lib, "curl_easy_setopt", a.easy_setopt);
        Resolve(lib, "curl_easy_perform", a.easy_perform);
        Resolve(lib, "curl_easy_getinfo", a.easy_getinfo);
        Resolve(lib, "curl_easy_cleanup", a.easy_cleanup);
        a.loaded = a.global_init && a.easy_init && a.easy_setopt && a.easy_perform && a.easy_getinfo && a.easy_cleanup;
        if (a.loaded) a.loaded = a.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return a;
    }();
    return api;
}

size_t CollectText(char* data, size_t size, size_t count, void* user) {
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

using Sink = std::function<bool(const char*, qint64)>;

size_t PassToSink(char* data, size_t size, size_t count, void* user) {
    const Sink& sink = *static_cast<const Sink*>(user);
    // Anything but the full count makes curl end the transfer with an error.
    return sink(data, qint64(size * count)) ? size * count : 0;
}

class CurlFtpClient : public FtpClient {
public:
    CurlFtpClient() {
        if (Curl().loaded) curl_ = Curl().easy_init();
    }
    ~CurlFtpClient() override { Close(); }

    bool Connect(const QString& server, const QString& user, const QString& password, bool activeMode) override {
        if (!curl_) return false;
        // The server names a host and perhaps a port, nothing that could
        // change where the requests go.
        const QUrl url(QStringLiteral("ftp://") + server, QUrl::StrictMode);
        if (server.isEmpty() || !url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
            !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
            return false;
        base_ = QStringLiteral("ftp://") + server + QLatin1Char('/');
        folder_.clear();
        user_ = user.toUtf8();
        password_ = password.toUtf8();
        activeMode_ = activeMode;
        return Perform(base_, true);
    }

    bool ChangeDirectory(const QString& folder) override {
        const QString path = QString::fromLatin1(QUrl::toPercentEncoding(folder)) + QLatin1Char('/');
        if (!Perform(base_ + path, true)) return false;
        folder_ = path;
        return true;
    }

    bool ListNames(QStringList& names) override {
        QByteArray text;
        Prepare(base_ + folder_);
        Curl().easy_setopt(curl_, CURLOPT_DIRLISTONLY, 1L);
        Curl().easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CollectText);
        Curl().easy_setopt(curl_, CURLOPT_WRITEDATA, &text);
        const bool ok = Curl().easy_perform(curl_) == CURLE_OK;
        Curl().easy_setopt(curl_, CURLOPT_DIRLISTONLY, 0L);
        names.clear();
        if (!ok) return false;
        for (const QByteArray& line : text.split('\n')) {
            const QByteArray name = line.trimmed();
            if (!name.isEmpty()) names << QString::fromUtf8(name);
        }
        return true;
    }

    bool GetFileInfo(const QString& name, FtpFileInfo& info) override {
        Prepare(FileUrl(name));
        Curl().easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        Curl().easy_setopt(curl_, CURLOPT_FILETIME, 1L);
        const bool ok = Curl().easy_perform(curl_) == CURLE_OK;
        Curl().easy_setopt(curl_, CURLOPT_FILETIME, 0L);
        Curl().easy_setopt(curl_, CURLOPT_NOBODY, 0L);
        if (!ok) return false;
        curl_off_t size = -1;
        curl_off_t time = -1;
        Curl().easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        Curl().easy_getinfo(curl_, CURLINFO_FILETIME_T, &time);
        info.size = qint64(size);
        info.modified = qint64(time);
        return true;
    }

    bool Download(const QString& name, const Sink& sink) override {
        Prepare(FileUrl(name));
        Curl().easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &PassToSink);
        Curl().easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
        return Curl().easy_perform(curl_) == CURLE_OK;
    }

    void Close() override {
        if (curl_) Curl().easy_cleanup(curl_);
        curl_ = nullptr;
    }

private:
    QString FileUrl(const QString& name) const {
        return base_ + folder_ + QString::fromLatin1(QUrl::toPercentEncoding(name));
    }

    // The options of every request; the handle keeps its connection between them.
    void Prepare(const QString& url) {
        url_ = url.toUtf8();
        Curl().easy_setopt(curl_, CURLOPT_URL, url_.constData());
        Curl().easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp");
        Curl().easy_setopt(curl_, CURLOPT_USERNAME, user_.constData());
        Curl().easy_setopt(curl_, CURLOPT_PASSWORD, password_.constData());
        Curl().easy_setopt(curl_, CURLOPT_FTPPORT, activeMode_ ? "-" : nullptr);
        Curl().easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, long(kFtpTimeoutMs));
        Curl().easy_setopt(curl_, CURLOPT_ACCEPTTIMEOUT_MS, long(kFtpTimeoutMs));
        Curl().easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(kFtpTimeoutMs / 1000));
        // No byte for the receive time-out ends the transfer.
        Curl().easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl().easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, long(kFtpTimeoutMs / 1000));
        Curl().easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(curl_, CURLOPT_TRANSFERTEXT, 0L);
        Curl().easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CollectText);
        Curl().easy_setopt(curl_, CURLOPT_WRITEDATA, &discard_);
    }

    bool Perform(const QString& url, bool noBody) {
        if (!curl_) return false;
        Prepare(url);
        Curl().easy_setopt(curl_, CURLOPT_NOBODY, noBody ? 1L : 0L);
        const bool ok = Curl().easy_perform(curl_) == CURLE_OK;
        Curl().easy_setopt(curl_, CURLOPT_NOBODY, 0L);
        discard_.clear();
        return ok;
    }

    CURL* curl_ = nullptr;
    QString base_;
    QString folder_;
    QByteArray user_, password_, url_, discard_;
    bool activeMode_ = true;
};

std::unique_ptr<FtpClient> CreateCurlClient() { return std::make_unique<CurlFtpClient>(); }

FtpClientFactory g_factory = &CreateCurlClient;

}  // namespace

std::unique_ptr<FtpClient> CreateFtpClient() { return g_factory(); }

FtpClientFactory SetFtpClientFactory(FtpClientFactory factory) {
    const FtpClientFactory previous = g_factory;
    g_factory = factory ? factory : &CreateCurlClient;
    return previous;
}

}  // namespace io
