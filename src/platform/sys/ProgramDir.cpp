#include "platform/sys/ProgramDir.h"

#include <QDir>
#include <QFileInfo>

namespace sys {
namespace {

QString& ProgramDirPath() {
    // The current directory at first use, which is the start of the program.
    static QString path = QDir::currentPath();
    return path;
}

// The entry of folder whose name equals name without regard to case; the
// exact spelling wins, then the first in sorted order.
QString MatchEntry(const QDir& folder, const QString& name) {
    if (QFileInfo::exists(folder.filePath(name))) return name;
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return QString();
}

}  // namespace

QString ProgramDir() { return ProgramDirPath(); }

void SetProgramDir(const QString& absolutePath) { ProgramDirPath() = QDir(absolutePath).absolutePath(); }

QString FindFileNoCase(const QString& folder, const QString& name) {
    QDir dir(folder);
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString found = dir.absolutePath();
    for (const QString& part : parts) {
        const QString match = MatchEntry(QDir(found), part);
        if (match.isEmpty()) return dir.absoluteFilePath(name);
        found = QDir(found).filePath(match);
    }
    return parts.isEmpty() ? dir.absoluteFilePath(name) : QDir::cleanPath(found);
}

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0)) return false;
    return true;
}

}  // namespace sys
