#include "shell/RemoteStartFile.h"

#include "platform/ui/Desktop.h"
#include "bus/NK_Login.h"
#include "platform/sys/CodePage.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool IsRemoteStartFile(const QFileInfo& info) {
    const QString name = info.fileName();
    return !info.isSymLink() && info.isFile() && name.contains(QLatin1String("remote")) &&
           name.endsWith(QLatin1String(".nk4"));
}

// One line of raw bytes without its CR and LF, cut to the field's width.
QString TakeLine(QFile& file, int maxChars) {
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    line = line.left(maxChars);
    return sys::FromCp1252(std::string_view(line.constData(), size_t(line.size())));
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
    NK_Login& login = LoginDialog();
    login.ipAddress = TakeLine(file, 16);
    login.userName = TakeLine(file, kLoginFieldChars);
    login.password = TakeLine(file, kLoginFieldChars);
    login.confirmAtOnce = true;
    file.close();
    // The file holds a password in clear: it goes as soon as it was read.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.remove();
    return true;
}
