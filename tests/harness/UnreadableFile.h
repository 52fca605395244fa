#pragma once
// Files that exist but cannot be read, made in ways that hold even when the
// tests run as root (who reads a file without read permission): a folder in
// the file's place, a file grown past the read bound (sparse), and a link to
// a file whose every read fails. And a fingerprint that tells whether such a
// file was touched.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <sys/stat.h>
#include <tuple>

namespace test {

enum class Unreadable { Folder, TooLarge, ReadError };

inline const char* UnreadableName(Unreadable how) {
    switch (how) {
    case Unreadable::Folder: return "Folder";
    case Unreadable::TooLarge: return "TooLarge";
    case Unreadable::ReadError: return "ReadError";
    }
    return "";
}

// Makes path such a file; a file too large starts with head.
inline bool MakeUnreadable(const QString& path, Unreadable how, int64_t bound, const QByteArray& head) {
    switch (how) {
    case Unreadable::Folder: return QFileInfo(path).dir().mkdir(QFileInfo(path).fileName());
    case Unreadable::TooLarge: {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(bound + 1);
    }
    case Unreadable::ReadError:
        // Reading this process's memory at offset 0 fails with an I/O error.
        return QFile::link(QStringLiteral("/proc/self/mem"), path);
    }
    return false;
}

// The message that says such a file was not read (as ReadFileToRewrite shows it).
inline QString NotReadText(const QString& path, Unreadable how) {
    QString why;
    switch (how) {
    case Unreadable::Folder: why = QStringLiteral("Die Datei kann nicht geöffnet werden!\n\n\"%1\"").arg(path); break;
    case Unreadable::TooLarge:
        why = QStringLiteral("Die Datei ist zu groß und wird nicht geladen!\n\n\"%1\"\n\n"
                             "Es werden nur Dateien bis 64 MB geladen.")
                  .arg(path);
        break;
    case Unreadable::ReadError: why = QStringLiteral("Die Datei kann nicht gelesen werden!\n\n\"%1\"").arg(path); break;
    }
    return why + QStringLiteral("\n\nDie Datei bleibt unverändert und wird nicht überschrieben.");
}

// What a write would change: kind, link target, size, time, identity and the first bytes.
struct FileFingerprint {
    bool dir = false;
    QString link;
    int64_t size = -1;
    QDateTime modified;
    uint64_t inode = 0;
    QByteArray head;
    bool operator==(const FileFingerprint& o) const {
        return std::tie(dir, link, size, modified, inode, head) ==
               std::tie(o.dir, o.link, o.size, o.modified, o.inode, o.head);
    }
};

inline FileFingerprint Fingerprint(const QString& path) {
    QFileInfo info(path);
    FileFingerprint p;
    p.dir = info.isDir();
    p.link = info.isSymLink() ? info.symLinkTarget() : QString();
    if (!info.isSymLink() && !info.isDir()) {
        p.size = info.size();
        p.modified = info.lastModified();
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) p.inode = uint64_t(st.st_ino);
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) p.head = f.read(64);
    }
    return p;
}

}  // namespace test
