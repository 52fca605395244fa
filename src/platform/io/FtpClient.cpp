#include "platform/io/FtpClient.h"

#include <QUrl>
#include <curl/curl.h>

namespace io {
namespace {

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
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (initialised) curl_ = curl_easy_init();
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
        curl_easy_setopt(curl_, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CollectText);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &text);
        const bool ok = curl_easy_perform(curl_) == CURLE_OK;
        curl_easy_setopt(curl_, CURLOPT_DIRLISTONLY, 0L);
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
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl_, CURLOPT_FILETIME, 1L);
        const bool ok = curl_easy_perform(curl_) == CURLE_OK;
        curl_easy_setopt(curl_, CURLOPT_FILETIME, 0L);
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 0L);
        if (!ok) return false;
        curl_off_t size = -1;
        curl_off_t time = -1;
        curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        curl_easy_getinfo(curl_, CURLINFO_FILETIME_T, &time);
        info.size = qint64(size);
        info.modified = qint64(time);
        return true;
    }

    bool Download(const QString& name, const Sink& sink) override {
        Prepare(FileUrl(name));
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &PassToSink);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
        return curl_easy_perform(curl_) == CURLE_OK;
    }

    void Close() override {
        if (curl_) curl_easy_cleanup(curl_);
        curl_ = nullptr;
    }

private:
    QString FileUrl(const QString& name) const {
        return base_ + folder_ + QString::fromLatin1(QUrl::toPercentEncoding(name));
    }

    // The options of every request; the handle keeps its connection between them.
    void Prepare(const QString& url) {
        url_ = url.toUtf8();
        curl_easy_setopt(curl_, CURLOPT_URL, url_.constData());
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl_, CURLOPT_USERNAME, user_.constData());
        curl_easy_setopt(curl_, CURLOPT_PASSWORD, password_.constData());
        curl_easy_setopt(curl_, CURLOPT_FTPPORT, activeMode_ ? "-" : nullptr);
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, long(kFtpTimeoutMs));
        curl_easy_setopt(curl_, CURLOPT_ACCEPTTIMEOUT_MS, long(kFtpTimeoutMs));
        curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(kFtpTimeoutMs / 1000));
        // No byte for the receive time-out ends the transfer.
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, long(kFtpTimeoutMs / 1000));
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CollectText);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &discard_);
    }

    bool Perform(const QString& url, bool noBody) {
        if (!curl_) return false;
        Prepare(url);
        curl_easy_setopt(curl_, CURLOPT_NOBODY, noBody ? 1L : 0L);
        const bool ok = curl_easy_perform(curl_) == CURLE_OK;
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 0L);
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
