/*
 * Reads and writes the FTP settings as a small section file in the program directory, and holds
 * the name, volume and date rules of the download dialog. Reading falls back to the complete
 * defaults when the file, its section or the main values are missing. The form with an owner also
 * tells the caller whether the file may be rewritten.
 */
#include "satellite/dialogs/FtpDatabaseSettings.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

#include "model/SectionFile.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"
#include "platform/sys/ProgramDir.h"

namespace {

constexpr char kSettingsFile[] = "ornix_pc_ftp.cfg";
constexpr int kMaxLineBytes = 259;

BackupDateSource g_dateSource = nullptr;

QString SettingsPath() { return sys::FindFileNoCase(sys::ProgramDir(), QLatin1String(kSettingsFile)); }

// The rest of the line behind key, searched forward from the position;
// empty and the position unchanged when the key is not there.
QString ReadValue(SectionFile& f, const char* key) {
    if (!FindSection(f, key, 0, 0)) return QString();
    QByteArray line = f.ReadLine(kMaxLineBytes);
    while (!line.isEmpty() && (line.endsWith('\n') || line.endsWith('\r'))) line.chop(1);
    return sys::FromCp1252(std::string_view(line.constData(), static_cast<size_t>(line.size())));
}

}  // namespace

FtpDatabaseSettings DefaultFtpDatabaseSettings() {
    return {QString::fromLatin1(kDefaultDatabaseServer), QStringLiteral("SAT"), QStringLiteral("anonymous"),
            QStringLiteral("tamis")};
}

namespace {

// ReadValue() only searches forward, so the keys must be read in the order in which
// WriteFtpDatabaseSettings() writes them.
FtpDatabaseSettings SettingsOf(SectionFile& f) {
    if (!FindSection(f, "[FTP_Settings]", 0, 0)) return DefaultFtpDatabaseSettings();
    FtpDatabaseSettings s;
    s.server = ReadValue(f, "Server=");
    s.folder = ReadValue(f, "Dir=");
    s.user = ReadValue(f, "User=");
    s.password = ReadValue(f, "Password=");
    // Server and password both empty count as no settings at all; one of them is enough to keep
    // the values as read.
    if (s.server.isEmpty() && s.password.isEmpty()) return DefaultFtpDatabaseSettings();
    return s;
}

}  // namespace

FtpDatabaseSettings ReadFtpDatabaseSettings() {
    SectionFile f;
    return f.Open(SettingsPath()) ? SettingsOf(f) : DefaultFtpDatabaseSettings();
}

QString FtpDatabaseSettingsUnreadText() {
    const QString path = SettingsPath();
    QByteArray data;
    return FileReadFailureText(path, ReadWholeFile(path, kMaxSectionFileBytes, data), kMaxSectionFileBytes);
}

RewriteRead ReadFtpDatabaseSettings(ui::Window* owner, FtpDatabaseSettings& s) {
    QByteArray data;
    const RewriteRead read = ReadFileToRewrite(owner, SettingsPath(), kMaxSectionFileBytes, data);
    SectionFile f(std::move(data));
    // If the file was not read, s holds the defaults, and the caller decides by the result whether
    // to use them.
    s = read == RewriteRead::Read ? SettingsOf(f) : DefaultFtpDatabaseSettings();
    return read;
}

bool WriteFtpDatabaseSettings(FtpDatabaseSettings& s) {
    // The same rule as in SettingsOf(), applied to the caller's values too, so they match what the
    // next read returns.
    if (s.server.isEmpty() && s.password.isEmpty()) s = DefaultFtpDatabaseSettings();
    QByteArray bytes = "[FTP_Settings]\r\n";
    const struct {
        const char* key;
        const QString& value;
    } lines[] = {{"Server=", s.server}, {"Dir=", s.folder}, {"User=", s.user}, {"Password=", s.password}};
    for (const auto& l : lines) {
        QByteArray value = sys::ToCp1252(l.value);
        // A line end in a value would start a line of its own.
        value.replace('\r', QByteArray()).replace('\n', QByteArray());
        bytes += l.key + value + "\r\n";
    }
    QString path = SettingsPath();
    QSaveFile f(path);
    // The file holds a password: only its owner may read it.
    if (!f.open(QIODevice::WriteOnly)) return false;
    // Set before the first byte is written, so the password is not in the file earlier than its
    // restricted rights.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        f.cancelWriting();
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool IsSatelliteDatabaseName(const QString& name) {
    // At least five characters means one before ".sat": "a.sat" passes, ".sat" does not.
    if (name.size() > kMaxDatabaseNameChars || !sys::IsPlainFileName(name) || name.contains(QStringLiteral("..")) ||
        !name.endsWith(QStringLiteral(".sat"), Qt::CaseInsensitive) || name.size() < 5)
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('/') || c == QLatin1Char('\\')) return false;
    return true;
}

QString FormatDownloadVolume(qint64 bytes) {
    // Decimal units with a comma: 1234567 gives "1,235 MB", exactly 1000000 still "1000 KB", and
    // 999 is cut to "0 KB".
    if (bytes > 1000000) return sys::QFormatC("%.3f MB", double(bytes) / 1000000.0).replace(QLatin1Char('.'), QLatin1Char(','));
    return sys::QFormatC("%lld KB", static_cast<long long>(bytes / 1000));
}

// The date is in UTC, so at 00:30 in a zone one hour ahead it is still the previous day.
QDate BackupDate() { return g_dateSource ? g_dateSource() : QDateTime::currentDateTimeUtc().date(); }

// A null source brings back the system clock.
void SetBackupDateSource(BackupDateSource source) { g_dateSource = source; }
