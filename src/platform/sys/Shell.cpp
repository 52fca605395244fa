#include "platform/sys/Shell.h"

#include "platform/sys/ProgramDir.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace sys {
namespace {

// How long the document launcher may take to say whether a viewer was found.
constexpr int kLauncherAnswerMs = 2000;

// The desktop's own open reports success as soon as its launcher has started,
// also when no viewer exists for the document: the launcher is asked here
// and its exit code tells. A launcher still running after the wait is running
// the viewer in its foreground, and is left to it.
bool OpenDocument(const QUrl& url) {
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty()) return QDesktopServices::openUrl(url);
    auto* process = new QProcess;
    process->setProgram(launcher);
    process->setArguments({url.toLocalFile()});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (!process->waitForFinished(kLauncherAnswerMs)) return true;
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

bool DesktopOpen(const QString& target) {
    const QUrl url(target);
    return url.isLocalFile() ? OpenDocument(url) : QDesktopServices::openUrl(url);
}

ShellOpener g_opener = &DesktopOpen;

bool DetachedStart(const QString& path, const QStringList& arguments) {
    return QProcess::startDetached(path, arguments, QFileInfo(path).absolutePath());
}

ProgramStarter g_starter = &DetachedStart;

// Suffixes the desktop would run rather than show, whatever their permission bits.
bool HasProgramSuffix(const QString& fileName) {
    static const QStringList kSuffixes = {
        "exe", "bat", "cmd", "com", "msi", "scr", "pif", "vbs", "ps1", "sh", "bash",
        "desktop", "appimage", "run", "jar", "py", "pl", "rb",
    };
    return kSuffixes.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

bool IsPlainDocument(const QFileInfo& info) {
    if (!info.isFile()) return false;   // missing, a folder, a device
    constexpr QFile::Permissions kExec =
        QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    if (info.permissions() & kExec) return false;
    // A link is judged by both its own name and the file it points to.
    return !HasProgramSuffix(info.fileName()) && !HasProgramSuffix(info.canonicalFilePath());
}

// The URL to hand to the desktop, or empty when the target must not be opened.
QString UrlToOpen(const QString& target) {
    const QString t = target.trimmed();
    if (t.isEmpty()) return QString();
    const QUrl url(t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.isValid() && !url.host().isEmpty() ? url.toString() : QString();
    if (scheme == QLatin1String("mailto"))
        return url.isValid() && !url.path().isEmpty() ? url.toString() : QString();

    QString path;
    if (scheme == QLatin1String("file"))
        path = url.toLocalFile();
    else if (scheme.isEmpty())
        path = t;
    else
        return QString();   // any other scheme: a handler we do not trust
    if (path.isEmpty()) return QString();
    const QFileInfo info(QDir(ProgramDir()), path);
    if (!IsPlainDocument(info)) return QString();
    return QUrl::fromLocalFile(info.absoluteFilePath()).toString();
}

}  // namespace

bool IsSafeToOpen(const QString& target) { return !UrlToOpen(target).isEmpty(); }

bool ShellOpen(const QString& target) {
    const QString url = UrlToOpen(target);
    return !url.isEmpty() && g_opener(url);
}

ShellOpener SetShellOpener(ShellOpener opener) {
    const ShellOpener previous = g_opener;
    g_opener = opener ? opener : &DesktopOpen;
    return previous;
}

bool StartProgram(const QString& path, const QStringList& arguments) {
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || !info.isExecutable()) return false;
    return g_starter(info.absoluteFilePath(), arguments);
}

ProgramStarter SetProgramStarter(ProgramStarter starter) {
    const ProgramStarter previous = g_starter;
    g_starter = starter ? starter : &DetachedStart;
    return previous;
}

}  // namespace sys
