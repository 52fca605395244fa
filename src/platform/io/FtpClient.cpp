#include "platform/io/FtpClient.h"

#include <QDateTime>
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
        error_.clear();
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
        const bool ok = Run();
        curl_easy_setopt(curl_, CURLOPT_DIRLISTONLY, 0L);
        names.clear();
        if (!ok) return false;
        for (const QByteArray& line : text.split('\n')) {
            const QByteArray name = line.trimmed();
            if (!name.isEmpty()) names << QString::fromUtf8(name);
        }
        return true;
    }

    bool ListFiles(QList<FtpListEntry>& files, const std::function<bool(const QString&)>& wanted) override {
        files.clear();
        QByteArray text;
        if (Listing("MLSD", text)) {
            for (const QByteArray& line : text.split('\n')) {
                FtpListEntry e;
                if (ParseMlsdLine(line, e) && wanted(e.name)) files << e;
            }
            return true;
        }
        if (!Listing(nullptr, text)) return false;
        for (const QByteArray& line : text.split('\n')) {
            FtpListEntry e;
            e.name = ParseListLine(line);
            if (e.name.isEmpty() || !wanted(e.name)) continue;
            if (!GetFileInfo(e.name, e.info)) return false;
            files << e;
        }
        return true;
    }

    void SetResponseTimeout(int ms) override { responseTimeoutMs_ = ms; }
    QString LastError() const override { return error_; }

    bool GetFileInfo(const QString& name, FtpFileInfo& info) override {
        Prepare(FileUrl(name));
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl_, CURLOPT_FILETIME, 1L);
        const bool ok = Run();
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
        return Run();
    }

    void Close() override {
        if (curl_) curl_easy_cleanup(curl_);
        curl_ = nullptr;
    }

private:
    // The folder's listing by command (nullptr: LIST) into text.
    bool Listing(const char* command, QByteArray& text) {
        text.clear();
        Prepare(base_ + folder_);
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, command);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CollectText);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &text);
        const bool ok = Run();
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, nullptr);
        return ok;
    }

    bool Run() {
        errorBuffer_[0] = '\0';
        const CURLcode code = curl_easy_perform(curl_);
        if (code == CURLE_OK) return true;
        error_ = QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code)).trimmed();
        return false;
    }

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
        curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(responseTimeoutMs_ / 1000, 1)));
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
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
        const bool ok = Run();
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 0L);
        discard_.clear();
        return ok;
    }

    CURL* curl_ = nullptr;
    QString base_;
    QString folder_;
    QByteArray user_, password_, url_, discard_;
    bool activeMode_ = true;
    int responseTimeoutMs_ = kFtpTimeoutMs;
    QString error_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

std::unique_ptr<FtpClient> CreateCurlClient() { return std::make_unique<CurlFtpClient>(); }

FtpClientFactory g_factory = &CreateCurlClient;

}  // namespace

bool FtpClient::ListFiles(QList<FtpListEntry>& files, const std::function<bool(const QString&)>& wanted) {
    files.clear();
    QStringList names;
    if (!ListNames(names)) return false;
    for (const QString& name : names) {
        if (!wanted(name)) continue;
        FtpListEntry e{name, {}};
        if (!GetFileInfo(name, e.info)) return false;
        files << e;
    }
    return true;
}

bool ParseMlsdLine(const QByteArray& line, FtpListEntry& entry) {
    QByteArray l = line;
    while (!l.isEmpty() && (l.endsWith('\r') || l.endsWith('\n'))) l.chop(1);
    const qsizetype space = l.indexOf(' ');
    if (space < 0) return false;
    entry = FtpListEntry{};
    entry.name = QString::fromUtf8(l.mid(space + 1));
    bool isFile = false;
    for (const QByteArray& fact : l.left(space).split(';')) {
        const qsizetype eq = fact.indexOf('=');
        if (eq < 0) continue;
        const QByteArray key = fact.left(eq).toLower();
        const QByteArray value = fact.mid(eq + 1);
        if (key == "type") {
            isFile = value.toLower() == "file";
        } else if (key == "size") {
            bool ok = false;
            const qint64 v = value.toLongLong(&ok);
            if (ok && v >= 0) entry.info.size = v;
        } else if (key == "modify") {
            QDateTime t = QDateTime::fromString(QString::fromLatin1(value.left(14)), QStringLiteral("yyyyMMddHHmmss"));
            if (t.isValid()) {
                t.setTimeSpec(Qt::UTC);
                entry.info.modified = t.toSecsSinceEpoch();
            }
        }
    }
    return isFile && !entry.name.isEmpty();
}

QString ParseListLine(const QByteArray& line) {
    QByteArray l = line;
    while (!l.isEmpty() && (l.endsWith('\r') || l.endsWith('\n'))) l.chop(1);
    if (l.isEmpty()) return QString();
    // The name is what follows a fixed number of blank-separated fields.
    auto after = [&l](int fields) -> QByteArray {
        qsizetype i = 0;
        for (int f = 0; f < fields; ++f) {
            while (i < l.size() && l[i] == ' ') ++i;
            if (i >= l.size()) return QByteArray();
            while (i < l.size() && l[i] != ' ') ++i;
        }
        while (i < l.size() && l[i] == ' ') ++i;
        return l.mid(i);
    };
    if (l[0] == '-') return QString::fromUtf8(after(8));
    if (l[0] >= '0' && l[0] <= '9') {
        const QByteArray rest = after(2);
        if (rest.startsWith("<DIR>")) return QString();
        return QString::fromUtf8(after(3));
    }
    return QString();   // folders ('d'), links ('l'), totals and anything else
}

std::unique_ptr<FtpClient> CreateFtpClient() { return g_factory(); }

FtpClientFactory SetFtpClientFactory(FtpClientFactory factory) {
    const FtpClientFactory previous = g_factory;
    g_factory = factory ? factory : &CreateCurlClient;
    return previous;
}

}  // namespace io
