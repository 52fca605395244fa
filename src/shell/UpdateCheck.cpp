/*
 * Reads the update settings, judges archive names and versions, copies a download in blocks and
 * unpacks an archive. The functions share no state; the caller joins them. BlockCopier collects
 * the data of successive Feed calls and needs Finish after the last one, or a remaining short
 * block is not written.
 */
#include "shell/UpdateCheck.h"

#include "model/ZipArchive.h"
#include "platform/sys/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr char kSettingsFile[] = "ornix_pc_update.cfg";
constexpr char kSettingsSection[] = "[Update_Settings]";
constexpr char kArchivePrefix[] = "ORNIX-Programmiersoftware";
constexpr qint64 kMaxSettingsBytes = 64 * 1024;

}  // namespace

UpdateSettings ReadUpdateSettings() {
    UpdateSettings s;
    QFile f(sys::FindFileNoCase(sys::ProgramDir(), QLatin1String(kSettingsFile)));
    // Without the file the defaults of UpdateSettings stand, as they do for a missing key.
    if (!f.open(QIODevice::ReadOnly)) return s;
    const QList<QByteArray> lines = f.read(kMaxSettingsBytes).split('\n');
    bool inSection = false;
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.compare(QLatin1String(kSettingsSection), Qt::CaseInsensitive) == 0;
            continue;
        }
        // The first equals sign splits the line, so a value may contain more of them.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("Server"), Qt::CaseInsensitive) == 0) s.server = value;
        else if (key.compare(QLatin1String("User"), Qt::CaseInsensitive) == 0) s.user = value;
        else if (key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0) s.password = value;
    }
    return s;
}

bool IsUpdateArchiveName(const QString& name) {
    // sizeof counts the closing zero, hence the minus 1: 25 + 4 gives at least 29 characters.
    return name.size() <= kMaxUpdateNameChars && sys::IsPlainFileName(name) &&
           name.startsWith(QLatin1String(kArchivePrefix)) && name.endsWith(QLatin1String(".zip")) &&
           name.size() >= qsizetype(sizeof kArchivePrefix - 1 + 4);
}

void ReadServerVersion(const QString& name, int& version) {
    static const QRegularExpression kVersion(QStringLiteral("^ORNIX-Programmiersoftware_v([+-]?\\d+)"));
    const QRegularExpressionMatch m = kVersion.match(name);
    if (!m.hasMatch()) return;
    bool ok = false;
    const int v = m.captured(1).toInt(&ok);
    // A number too large for int fails the conversion and leaves version unchanged.
    if (ok) version = v;
}

int VersionNumber(const QString& text) {
    static const QRegularExpression kNumber(QStringLiteral("(\\d+)\\.(\\d+)"));
    const qsizetype first = text.indexOf(QRegularExpression(QStringLiteral("\\d")));
    if (first < 0) return 0;
    const QRegularExpressionMatch m = kNumber.match(text, first);
    // Without a minor part at the first digit, the rest must be a plain number: "Version 8" gives
    // 800, and trailing text gives 0.
    if (!m.hasMatch() || m.capturedStart() != first) return text.mid(first).toInt() * 100;
    // The minor part is not padded: "7.4" gives 704, "7.40" gives 740.
    return m.captured(1).toInt() * 100 + m.captured(2).toInt();
}

BlockCopier::BlockCopier(qint64 length, std::function<bool(const QByteArray&)> write, std::function<void()> step,
                         std::function<int()> position)
    : length_(length), write_(std::move(write)), step_(std::move(step)), position_(std::move(position)) {
    block_.reserve(kBlock);
}

bool BlockCopier::Feed(const char* data, qint64 size) {
    while (size > 0) {
        // Takes no more than the block has room for, so a block never exceeds kBlock.
        const qint64 n = std::min<qint64>(size, kBlock - block_.size());
        block_.append(data, qsizetype(n));
        data += n;
        size -= n;
        if (block_.size() == kBlock && !Flush()) return false;
    }
    return true;
}

bool BlockCopier::Finish() { return block_.isEmpty() || Flush(); }

bool BlockCopier::Flush() {
    if (!write_(block_)) return false;
    copied_ += block_.size();
    block_.clear();
    // With a length of 10000 the limit is 5904: positions 0 and 4096 step, 8192 does not.
    if (position_() < length_ - kBlock) step_();
    return true;
}

bool UnpackUpdate(const QString& archive, const QString& folder, QString& installer, qint64 maxBytes) {
    zip::ZipReader zip;
    if (!zip.Open(archive)) return false;
    const QDir root(folder);
    QString last;
    qint64 total = 0;
    for (int i = 0; i < zip.Count(); ++i) {
        const zip::ZipEntry& e = zip.Entry(i);
        const QString name = e.isFolder ? e.name.chopped(1) : e.name;
        const QString relative = zip::SafeRelativePath(name);
        // Tested before anything of this entry is written. Entries unpacked earlier stay on disk
        // after a failure, and installer is not set.
        if (relative.isEmpty() || e.isLink) return false;
        if (e.isFolder) {
            if (!root.mkpath(relative)) return false;
            continue;
        }
        const QString target = root.filePath(relative);
        const QString parent = QFileInfo(relative).path();
        if (parent != QLatin1String(".") && !root.mkpath(parent)) return false;
        qint64 written = 0;
        // Each entry may use only what the earlier ones left of maxBytes.
        if (!zip.Extract(i, target, maxBytes - total, &written)) return false;
        total += written;
        if (relative.endsWith(QLatin1String("xe"))) last = relative;
    }
    installer = last.isEmpty() ? root.path() : root.filePath(last);
    return true;
}
