#include "shell/RemoteStartFile.h"

#include "platform/ui/Desktop.h"
#include "shell/ShellSeams.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool IsRemoteStartFile(const QFileInfo& info) {
    const QString name = info.fileName();
    return !info.isSymLink() && info.isFile() && name.contains(QLatin1String("remote")) &&
           name.endsWith(QLatin1String(".nk4"));
}

// One line as raw bytes without its CR and LF, cut to the field's width.
QByteArray TakeLine(QFile& file, int maxChars) {
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return line.left(maxChars);
}

}  // namespace

bool ReadRemoteStartFile(ui::Window* owner, const QString& path) {
    const QFileInfo info(path);
    QFile file(path);
    if (!IsRemoteStartFile(info) || !file.open(QIODevice::ReadOnly)) {
        ui::MessageBox(owner, QStringLiteral("Die folgende Datei kann nicht geöffnet werden:\n\n\"%1\"").arg(path),
                       QStringLiteral("Dateifehler!"), ui::MB_ICONWARNING);
        return false;
    }
    LoginDialogData& login = loginDialog();
    login.ipText = TakeLine(file, 16);
    login.user = TakeLine(file, 15);
    login.password = TakeLine(file, 15);
    login.confirmAtOnce = 1;
    file.close();
    // The file holds a password in clear: it goes as soon as it was read.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.remove();
    return true;
}
