/*
 * Talks FTP through a libcurl loaded at run time and turns listings, file details and downloads
 * into plain results with an error text for the user. A request runs in fixed steps: Begin starts
 * the operation's clock, Prepare sets the options from the stored login and the time left, the
 * caller adds its own options, and Run performs the transfer and classifies a failure. Data
 * arrives in callbacks that can end the transfer at a size or pace limit. Connect comes first,
 * because it stores the address and login the other requests use.
 */
#include "platform/io/FtpClient.h"

#include "platform/sys/Clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLibrary>
#include <QUrl>
#include <curl/curl.h>

#include <algorithm>
#include <climits>

namespace io {
namespace {

int g_loginTimeoutMs = kFtpLoginTimeoutMs;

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
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    bool loaded = false;
};

template <class F> void Resolve(QLibrary& lib, const char* name, F& f) {
    f = reinterpret_cast<F>(lib.resolve(name));
}

// The loaded library, or one with loaded false when it cannot be found; the
// library stays loaded for the rest of the run.
const CurlApi& Curl() {
    // A local static is initialised once, on the first call, even when several threads arrive
    // together. A failed load is remembered too: later calls return the same result without trying
    // again.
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
        Resolve(lib, "curl_easy_strerror", a.easy_strerror);
        a.loaded = a.global_init && a.easy_init && a.easy_setopt && a.easy_perform && a.easy_getinfo &&
                   a.easy_cleanup && a.easy_strerror;
        if (a.loaded) a.loaded = a.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return a;
    }();
    return api;
}

// Text of the server up to a limit; more ends the transfer.
struct TextSink {
    QByteArray text;
    bool overflow = false;
};

size_t CollectText(char* data, size_t size, size_t count, void* user) {
    TextSink& sink = *static_cast<TextSink*>(user);
    const qint64 n = qint64(size * count);
    if (sink.text.size() + n > kMaxFtpListingBytes) {
        sink.overflow = true;
        return 0;   // anything but the full count makes curl end the transfer with an error
    }
    sink.text.append(data, qsizetype(n));
    return size * count;
}

using Sink = std::function<bool(const char*, qint64)>;

struct BoundedSink {
    const Sink* sink;
    qint64 maxBytes;
    qint64 received = 0;
    bool overflow = false;
};

size_t PassToSink(char* data, size_t size, size_t count, void* user) {
    BoundedSink& bounded = *static_cast<BoundedSink*>(user);
    const qint64 n = qint64(size * count);
    // Comparing with the room left, not with a sum, cannot overflow for a large maxBytes. With
    // maxBytes 100 and 90 received, a chunk of 10 passes and one of 11 is refused whole: the sink
    // gets none of it.
    if (n > bounded.maxBytes - bounded.received) {
        bounded.overflow = true;
        return 0;
    }
    bounded.received += n;
    return (*bounded.sink)(data, n) ? size * count : 0;
}

// The pace of a download, measured on the program's clock.
struct PaceCheck {
    FtpTransferPace pace;
    uint32_t started = sys::GetTickCount();
    bool tooSlow = false;
};

int CheckPace(void* user, curl_off_t /*dltotal*/, curl_off_t dlnow, curl_off_t /*ultotal*/, curl_off_t /*ulnow*/) {
    PaceCheck& check = *static_cast<PaceCheck*>(user);
    // The tick count wraps at 2^32; the unsigned difference stays right across one wrap. Started
    // at 4294967000 and read at 704, it gives 296 + 704 = 1000.
    const qint64 elapsed = qint64(uint32_t(sys::GetTickCount() - check.started));
    if (check.pace.Keep(elapsed, qint64(dlnow))) return 0;
    check.tooSlow = true;
    return 1;   // anything but 0 makes curl end the transfer with an error
}

// The common failures in the user's language, naming the server as the user
// gave it; empty for the rest, which keep libcurl's own (English) text.
QString FailureText(CURLcode code, const QString& server) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der FTP-Server \"%1\" wurde nicht gefunden.").arg(server);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Der FTP-Server \"%1\" ist nicht erreichbar oder lehnt die Verbindung ab.").arg(server);
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return QStringLiteral("Der FTP-Server \"%1\" antwortet nicht (Zeitüberschreitung).").arg(server);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Der FTP-Server \"%1\" hat die Anmeldung abgelehnt. Bitte überprüfen Sie "
                              "Benutzername und Passwort.")
            .arg(server);
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("Die Datei wurde auf dem FTP-Server \"%1\" nicht gefunden.").arg(server);
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return QStringLiteral("Die Verbindung zum FTP-Server \"%1\" wurde während der Übertragung unterbrochen.")
            .arg(server);
    default:
        return QString();
    }
}

QString TooLongListingText() {
    return QStringLiteral("Die Dateiliste des FTP-Servers ist länger als %1 MB!").arg(kMaxFtpListingBytes / (1024 * 1024));
}

// The libcurl handle keeps its options from one request to the next. Those that belong to one kind
// of request are therefore set after Prepare and put back after Run; the write callbacks are not
// put back, as Prepare replaces them.
class CurlFtpClient : public FtpClient {
public:
    CurlFtpClient() {
        if (Curl().loaded) curl_ = Curl().easy_init();
    }
    ~CurlFtpClient() override { Close(); }

    bool Connect(const QString& server, const QString& user, const QString& password, bool activeMode) override {
        if (!curl_) return false;
        limitHit_ = false;
        if (server.isEmpty()) {
            error_ = QStringLiteral("Es ist kein FTP-Server eingestellt!");
            return false;
        }
        // The server names a host and perhaps a port, nothing that could
        // change where the requests go.
        const QUrl url(QStringLiteral("ftp://") + server, QUrl::StrictMode);
        // "host:2121" passes; "user@host", "host/folder" and "host?x" do not. The stored server
        // and login change only after this test, so a refused name leaves them as they were.
        if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || !url.path().isEmpty() ||
            url.hasQuery() || url.hasFragment()) {
            error_ = QStringLiteral("Der FTP-Server \"%1\" ist kein gültiger Servername!").arg(server);
            return false;
        }
        server_ = server;
        base_ = QStringLiteral("ftp://") + server + QLatin1Char('/');
        error_.clear();
        folder_.clear();
        user_ = user.toUtf8();
        password_ = password.toUtf8();
        activeMode_ = activeMode;
        Begin(CurrentFtpTimeLimits().operationMs);
        // Prepare reads this flag, so it has to be set before Perform and cleared after it, or
        // later requests would keep the waits meant for the login.
        loggingIn_ = true;
        const bool ok = Perform(base_, true);
        loggingIn_ = false;
        return ok;
    }

    bool ChangeDirectory(const QString& folder) override {
        // The encoding covers the slash too: "a b/c" becomes "a%20b%2Fc/". The final slash tells
        // libcurl that the address is a folder, not a file.
        const QString path = QString::fromLatin1(QUrl::toPercentEncoding(folder)) + QLatin1Char('/');
        Begin(CurrentFtpTimeLimits().operationMs);
        // The address starts from base_, not from the current folder_, so two calls do not add up;
        // folder_ changes only after the request has succeeded.
        if (!Perform(base_ + path, true)) return false;
        folder_ = path;
        return true;
    }

    bool ListNames(QStringList& names) override {
        TextSink text;
        Begin(CurrentFtpTimeLimits().operationMs);
        Prepare(base_ + folder_);
        Curl().easy_setopt(curl_, CURLOPT_DIRLISTONLY, 1L);
        Curl().easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CollectText);
        Curl().easy_setopt(curl_, CURLOPT_WRITEDATA, &text);
        const bool ok = Run(text.overflow);
        Curl().easy_setopt(curl_, CURLOPT_DIRLISTONLY, 0L);
        names.clear();
        if (!ok) return false;
        for (const QByteArray& line : text.text.split('\n')) {
            const QByteArray name = line.trimmed();
            if (!name.isEmpty()) names << QString::fromUtf8(name);
        }
        return true;
    }

    // One operation: the listing and the details asked after it share its time.
    bool ListFiles(QList<FtpListEntry>& files, const std::function<bool(const QString&)>& wanted,
                   qsizetype maxFiles) override {
        files.clear();
        Begin(CurrentFtpTimeLimits().operationMs);
        TextSink text;
        // MLSD brings size and time in the listing itself, so one request is enough. A failure
        // that is not a limit, such as a server that does not know the command, leads to the LIST
        // attempt below, where each wanted file costs a request of its own.
        if (Listing("MLSD", text)) {
            for (const QByteArray& line : text.text.split('\n')) {
                if (files.size() >= maxFiles) break;
                FtpListEntry e;
                if (ParseMlsdLine(line, e) && wanted(e.name)) files << e;
            }
            return true;
        }
        // A server that lists too much or too slowly is not asked again.
        if (limitHit_ || !Listing(nullptr, text)) return false;
        for (const QByteArray& line : text.text.split('\n')) {
            if (files.size() >= maxFiles) break;
            FtpListEntry e;
            e.name = ParseListLine(line);
            if (e.name.isEmpty() || !wanted(e.name)) continue;
            // FileInfo and not GetFileInfo: the latter calls Begin, which would give each file a
            // fresh time limit. One failed request fails the whole listing, with files holding the
            // entries read before it.
            if (!FileInfo(e.name, e.info)) return false;
            files << e;
        }
        return true;
    }

    void SetResponseTimeout(int ms) override { responseTimeoutMs_ = ms; }
    QString LastError() const override { return error_; }
    bool LimitHit() const override { return limitHit_; }

    bool GetFileInfo(const QString& name, FtpFileInfo& info) override {
        Begin(CurrentFtpTimeLimits().operationMs);
        return FileInfo(name, info);
    }

    bool Download(const QString& name, qint64 maxBytes, const Sink& sink) override {
        Begin(FtpDownloadTimeoutMs(maxBytes));
        BoundedSink bounded{&sink, maxBytes};
        Prepare(FileUrl(name));
        Curl().easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &PassToSink);
        Curl().easy_setopt(curl_, CURLOPT_WRITEDATA, &bounded);
        // curl would end quietly at the size SIZE names; the bound above
        // decides, so that a server sending more is told as such.
        Curl().easy_setopt(curl_, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        PaceCheck pace;
        Curl().easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &CheckPace);
        Curl().easy_setopt(curl_, CURLOPT_XFERINFODATA, &pace);
        Curl().easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
        const bool ok = Run(false);
        // pace lives on this stack frame, so the handle must not keep the pointer to it beyond
        // this call.
        Curl().easy_setopt(curl_, CURLOPT_NOPROGRESS, 1L);
        Curl().easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, nullptr);
        Curl().easy_setopt(curl_, CURLOPT_XFERINFODATA, nullptr);
        Curl().easy_setopt(curl_, CURLOPT_IGNORE_CONTENT_LENGTH, 0L);
        // Run has already put the text for an aborted transfer into error_; the flags set in the
        // callbacks tell the actual reason and replace it.
        if (!ok && bounded.overflow) {
            limitHit_ = true;
            error_ = FtpFileTooLargeText(maxBytes);
        } else if (!ok && pace.tooSlow) {
            limitHit_ = true;
            error_ = FtpTooSlowText(kFtpSlowSpanMs);
        }
        return ok;
    }

    void Close() override {
        // No new handle is made after this, so Connect on a closed client returns false. Clearing
        // curl_ lets the destructor call Close again without a second cleanup.
        if (curl_) Curl().easy_cleanup(curl_);
        curl_ = nullptr;
    }

private:
    bool FileInfo(const QString& name, FtpFileInfo& info) {
        Prepare(FileUrl(name));
        Curl().easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        Curl().easy_setopt(curl_, CURLOPT_FILETIME, 1L);
        const bool ok = Run(false);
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

    // The folder's listing by command (nullptr: LIST) into text.
    bool Listing(const char* command, TextSink& text) {
        text = TextSink{};
        Prepare(base_ + folder_);
        Curl().easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, command);
        Curl().easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CollectText);
        Curl().easy_setopt(curl_, CURLOPT_WRITEDATA, &text);
        const bool ok = Run(text.overflow);
        Curl().easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, nullptr);
        return ok;
    }

    // Starts an operation that may take ms in all.
    void Begin(qint64 ms) {
        // Needed once per operation and before Prepare, which hands libcurl the time left since
        // this moment; requests that follow without another Begin share the same time.
        limitHit_ = false;
        operationMs_ = std::max<qint64>(ms, 1);
        started_.start();
    }

    // listingTooLong: whether the text sink of this request overflowed.
    bool Run(const bool& listingTooLong) {
        // The parameter is a reference because the callback sets the flag during easy_perform: a
        // copy would still hold the value from before. The buffer is emptied because libcurl may
        // leave it untouched, and easy_strerror then supplies the text.
        errorBuffer_[0] = '\0';
        const CURLcode code = Curl().easy_perform(curl_);
        if (code == CURLE_OK) return true;
        error_ = FailureText(code, server_);
        if (error_.isEmpty())
            error_ = QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : Curl().easy_strerror(code)).trimmed();
        // An oversized listing and a spent time limit override the general text. libcurl has one
        // code for both kinds of time-out, so the clock decides: with operationMs_ 60000, a
        // time-out after 3200 ms keeps the no-answer text, one at 60000 ms sets limitHit_.
        if (listingTooLong) {
            limitHit_ = true;
            error_ = TooLongListingText();
        } else if (code == CURLE_OPERATION_TIMEDOUT && started_.elapsed() >= operationMs_) {
            // curl ends the request at the deadline itself, which the
            // millisecond count can show as exactly the limit, not past it.
            limitHit_ = true;
            error_ = FtpTooSlowText(operationMs_);
        }
        return false;
    }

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
        // "-" selects active mode on the machine's default address; a null pointer puts the handle
        // back to passive mode.
        Curl().easy_setopt(curl_, CURLOPT_FTPPORT, activeMode_ ? "-" : nullptr);
        // libcurl counts the login to the connection: both wait for the
        // login's answers, whatever limit the caller sets for the answers after it.
        const long connectMs = loggingIn_ ? g_loginTimeoutMs : kFtpTimeoutMs;
        const long responseMs = loggingIn_ ? g_loginTimeoutMs : responseTimeoutMs_;
        Curl().easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        Curl().easy_setopt(curl_, CURLOPT_ACCEPTTIMEOUT_MS, long(kFtpTimeoutMs));
        // libcurl takes this limit in whole seconds: 2500 ms becomes 2, and 400 ms becomes 1, not
        // 0.
        Curl().easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(responseMs / 1000, 1L));
        Curl().easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
        // No byte for the receive time-out ends the transfer.
        Curl().easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl().easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, long(kFtpTimeoutMs / 1000));
        // What is left of the operation's time, for this request in all.
        const qint64 left = std::max<qint64>(operationMs_ - started_.elapsed(), 1);
        // left is at least 1 because libcurl takes 0 as no limit; a request begun after the
        // deadline therefore times out almost at once. The upper bound matters where long has 32
        // bits: there the longest limit is 2147483647 ms.
        Curl().easy_setopt(curl_, CURLOPT_TIMEOUT_MS, long(std::min<qint64>(left, LONG_MAX)));
        Curl().easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(curl_, CURLOPT_TRANSFERTEXT, 0L);
        // Default sink for requests whose data is not read; without one libcurl writes to standard
        // output. Setting it here also replaces the pointer to an earlier request's sink, a local
        // variable that no longer exists.
        Curl().easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CollectText);
        Curl().easy_setopt(curl_, CURLOPT_WRITEDATA, &discard_);
    }

    bool Perform(const QString& url, bool noBody) {
        if (!curl_) return false;
        Prepare(url);
        Curl().easy_setopt(curl_, CURLOPT_NOBODY, noBody ? 1L : 0L);
        const bool ok = Run(discard_.overflow);
        Curl().easy_setopt(curl_, CURLOPT_NOBODY, 0L);
        discard_ = TextSink{};
        return ok;
    }

    CURL* curl_ = nullptr;
    QString server_;
    QString base_;
    QString folder_;
    QByteArray user_, password_, url_;
    TextSink discard_;
    QElapsedTimer started_;
    qint64 operationMs_ = 60'000;
    bool limitHit_ = false;
    bool loggingIn_ = false;   // within Connect
    bool activeMode_ = true;
    int responseTimeoutMs_ = kFtpTimeoutMs;
    QString error_;
    // libcurl holds a pointer to this buffer, so it must live as long as the handle; the
    // destructor closes the handle before the members go.
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

std::unique_ptr<FtpClient> CreateCurlClient() { return std::make_unique<CurlFtpClient>(); }

FtpClientFactory g_factory = &CreateCurlClient;

FtpTimeLimits g_timeLimits;

}  // namespace

const FtpTimeLimits& CurrentFtpTimeLimits() { return g_timeLimits; }

FtpTimeLimits SetFtpTimeLimits(const FtpTimeLimits& limits) {
    const FtpTimeLimits previous = g_timeLimits;
    g_timeLimits = limits;
    return previous;
}

// With the default limits and maxBytes 100000, 100000 / 32768 gives 3 whole seconds, the remaining
// 1696 bytes add 51 ms, and with the floor of 60000 the result is 63051 ms. A rate below 1 counts
// as 1, which rules out a division by zero; a negative size gives the floor alone.
qint64 FtpDownloadTimeoutMs(qint64 maxBytes) {
    const FtpTimeLimits& l = g_timeLimits;
    const qint64 perByte = std::max<qint64>(l.downloadBytesPerSecond, 1);
    const qint64 bytes = std::max<qint64>(maxBytes, 0);
    // Whole seconds first: a size near the largest qint64 times 1000 would overflow.
    return l.downloadFloorMs + bytes / perByte * 1000 + bytes % perByte * 1000 / perByte;
}

// With ceiling 1000, a listed 500 gives 500, a listed 1500 gives -1 and an unlisted size gives
// 1000. A listed 0 is a real size: it gives the bound 0, not the ceiling.
qint64 FtpDownloadBound(qint64 listed, qint64 ceiling) {
    if (listed < 0) return ceiling;
    return listed <= ceiling ? listed : -1;
}

QString FtpFileTooLargeText(qint64 maxBytes) {
    return QStringLiteral("Die Datei ist größer als erwartet (mehr als %1 Bytes)!").arg(maxBytes);
}

QString FtpTooSlowText(qint64 ms) {
    // Rounded up, so that a limit below a second does not read as 0: 1500 ms is shown as 2.
    return QStringLiteral("Der FTP-Server hat den Vorgang nicht innerhalb von %1 Sekunden abgeschlossen!")
        .arg((ms + 999) / 1000);
}

// Old samples leave the front until the second one is younger than the span. With samples at 0,
// 1000 and 2000 ms, a span of 60000 and now at 61500, the one at 0 goes; the measured span is
// 60500 ms, which at 1024 bytes a second needs 61952 bytes.
bool FtpTransferPace::Keep(qint64 nowMs, qint64 bytes) {
    if (samples_.empty() || nowMs - samples_.back().ms >= 1000) samples_.push_back({nowMs, bytes});
    // The newest sample at least a span old starts the span measured.
    while (samples_.size() > 1 && nowMs - samples_[1].ms >= spanMs_) samples_.pop_front();
    const Sample& from = samples_.front();
    const qint64 span = nowMs - from.ms;
    if (span < spanMs_) return true;
    return (bytes - from.bytes) * 1000 >= minBytesPerSecond_ * span;
}

// Serves clients that do not override it: one ListNames call, then a GetFileInfo for each accepted
// name until maxFiles is reached.
bool FtpClient::ListFiles(QList<FtpListEntry>& files, const std::function<bool(const QString&)>& wanted,
                          qsizetype maxFiles) {
    files.clear();
    QStringList names;
    if (!ListNames(names)) return false;
    for (const QString& name : names) {
        if (files.size() >= maxFiles) break;
        if (!wanted(name)) continue;
        FtpListEntry e{name, {}};
        if (!GetFileInfo(name, e.info)) return false;
        files << e;
    }
    return true;
}

// The first blank splits facts from name, so a name with blanks stays whole. The header's example
// gives size 10 and modified 1773576000; the empty piece after its last semicolon has no '=' and
// is skipped. A line without a blank leaves entry untouched, otherwise entry is overwritten even
// when the result is false.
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
                // The parsed text carries no zone and is taken as local time, while MLSD times are
                // UTC. This relabels the clock reading without converting it.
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
        // A run of blanks separates like a single one, because listings pad their columns. A line
        // with too few fields gives an empty name, which ListFiles skips; blanks inside the name
        // are kept.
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

int SetFtpLoginTimeout(int ms) {
    const int previous = g_loginTimeoutMs;
    // Prepare reads this at each login, so a client that already exists uses the new wait in its
    // next Connect.
    g_loginTimeoutMs = ms;
    return previous;
}

FtpClientFactory SetFtpClientFactory(FtpClientFactory factory) {
    const FtpClientFactory previous = g_factory;
    g_factory = factory ? factory : &CreateCurlClient;
    return previous;
}

}  // namespace io
