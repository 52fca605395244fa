#include "bus/LanFileTransfer.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

#include "bus/LanConnection.h"
#include "bus/NK4_Socket.h"
#include "model/ProjectFile.h"
#include "model/Store.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"

namespace {

constexpr int kOpenMode = 6;
constexpr int kOpenSize = 7;
constexpr int kOpenNameLength = 10;
constexpr int kOpenName = 11;
constexpr int kBlockOffset = 6;
constexpr uint8_t kReadBlockLength = 7;
constexpr int kMaxNameChars = 50;

void Put24(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v >> 16);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v);
}

uint32_t Get24(const uint8_t* at) { return uint32_t(at[0]) << 16 | uint32_t(at[1]) << 8 | at[2]; }

void Warn(ui::Window* owner, const QString& text) {
    ui::MessageBox(owner, text, QString(), ui::MB_OK | ui::MB_ICONWARNING);
}

// Where an import of this kind goes, each folder matched without regard to
// case, whether or not it exists; empty without a program directory.
QString ImportFolderPath(int kind) {
    if (sys::ProgramDir().isEmpty()) return QString();
    QString path = sys::FindFileNoCase(sys::ProgramDir(), QStringLiteral("NK_Import"));
    const auto below = [&path](const char* name) { path = sys::FindFileNoCase(path, QLatin1String(name)); };
    switch (kind) {
    case kLanFileSatellite: below("Satelliten"); break;
    case kLanFileTmpOrProject: below("tmp"); break;
    case kLanFileStaged: below("neu"); break;
    case kLanFileStagedSatellite:
        below("neu");
        below("Satelliten");
        break;
    default: break;
    }
    return path;
}

QString ExportPath(int kind, const QString& name) {
    switch (kind) {
    case kLanFilePlain: return sys::FindFileNoCase(sys::ProgramDir(), name);
    case kLanFileTmpOrProject: return g_projectPath;
    case kLanFileLcn: return g_projectPath.left(g_projectPath.size() - 3) + QStringLiteral("lcn");
    default: {
        const QString satellites = g_useImportedSatDb ? QStringLiteral("NK_Import/Satelliten") : QStringLiteral("Satelliten");
        return sys::FindFileNoCase(sys::ProgramDir(), satellites + QLatin1Char('/') + name);
    }
    }
}

// The open request: mode, size and the name as 8-bit text.
int OpenFile(int mode, uint32_t size, const QString& name, LanRequest& request, LanAnswer& answer) {
    const QByteArray bytes = sys::ToCp1252(name).left(kLanRequestSize - kOpenName - 1);
    request[kOpenMode] = uint8_t(mode);
    Put24(request.data() + kOpenSize, size);
    const int n = std::min<int>(int(bytes.size()), 255);
    request[kOpenNameLength] = uint8_t(n);
    std::memcpy(request.data() + kOpenName, bytes.constData(), size_t(n));
    request[2] = uint8_t(n + 9);
    return SendLanRequest(LanOpenFile, request, answer);
}

int Export(QFile& file, LanRequest& request, LanAnswer& answer) {
    const uint32_t size = uint32_t(file.size());
    for (uint32_t offset = 0; offset < size; offset += kLanBlockData) {
        const qint64 chunk = std::min<qint64>(kLanBlockData, size - offset);
        // The bytes behind a short last block keep what the block before left there.
        if (file.read(reinterpret_cast<char*>(request.data() + kLanBlockDataOffset), chunk) != chunk) return ResNoInterface;
        Put24(request.data() + kBlockOffset, offset);
        request[2] = kLanBlockLength;
        const int r = SendLanRequest(LanWriteBlock, request, answer);
        if (r != ResOk) return r;
    }
    return ResOk;
}

// A block answer holds the status, the data from byte 9 and a valid check
// behind the announced length.
bool BlockIntact(const LanAnswer& answer, int chunk) {
    const int real = LanRealLength(answer[2]);
    if (real + 3 > kLanAnswerSize || real + 2 < kLanBlockDataOffset + chunk) return false;
    return answer[size_t(real + 2)] == BusCheckByte(answer.data(), 2, real + 1);
}

int Import(uint32_t size, const QString& path, LanRequest& request, LanAnswer& answer, ui::Window* owner) {
    const QString failed = QStringLiteral("Importierte Datei kann nicht gespeichert werden!\n\n (%1)").arg(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Warn(owner, failed);
        return ResNoInterface;
    }
    // A project file is kept whole as well, to tell whether it holds the LAN password.
    const bool project = path.endsWith(QLatin1String(".m16"), Qt::CaseInsensitive);
    QByteArray projectBytes;
    for (uint32_t offset = 0; offset < size; offset += kLanBlockData) {
        const int chunk = int(std::min<uint32_t>(kLanBlockData, size - offset));
        Put24(request.data() + kBlockOffset, offset);
        request[2] = kReadBlockLength;
        int r = SendLanRequest(LanReadBlock, request, answer);
        if (r == ResOk && !BlockIntact(answer, chunk)) r = ResIncomplete;
        const char* data = reinterpret_cast<const char*>(answer.data() + kLanBlockDataOffset);
        if (r == ResOk && file.write(data, chunk) != chunk) r = ResNoInterface;
        if (r != ResOk) {
            file.cancelWriting();
            if (r == ResNoInterface) Warn(owner, failed);
            return r;
        }
        if (project) projectBytes.append(data, chunk);
    }
    // Owner-only before the file takes its name, as the project writer does.
    if (project && ProjectFileMayHoldPassword(projectBytes) &&
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        Warn(owner, failed);
        return ResNoInterface;
    }
    if (!file.commit()) {
        Warn(owner, failed);
        return ResNoInterface;
    }
    return ResOk;
}

}  // namespace

bool IsSafeTransferName(const QString& name) {
    // Separators and "." / ".." are the plain-name check's; names from the
    // controller must also hold no "..", drive colon or control character.
    if (!sys::IsPlainFileName(name) || name.size() > kMaxNameChars || name.contains(QStringLiteral(".."))) return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c == QLatin1Char(':') || c.unicode() == 0x7F) return false;
    return true;
}

QString ImportFolder(int kind) {
    const QString path = ImportFolderPath(kind);
    return !path.isEmpty() && QDir().mkpath(path) ? path : QString();
}

int TransferLanFile(int mode, int kind, const QString& name, bool quiet, ui::Window* owner, LanTransferSteps* steps) {
    const bool exporting = (mode & 1) != 0;
    QString path;
    QFile source;
    if (exporting) {
        path = ExportPath(kind, name);
        source.setFileName(path);
        if (path.isEmpty() || !source.open(QIODevice::ReadOnly) || source.size() > qint64(kLanMaxFileSize)) {
            Warn(owner, QStringLiteral("Zu exportierende Datei kann nicht geöffnet werden!\n\n (%1)").arg(path));
            return ResNoInterface;
        }
    } else {
        // A folder that cannot be made is named where it was to be.
        const QString folder = ImportFolder(kind);
        path = ImportFolderPath(kind) + QLatin1Char('/') + name;
        if (folder.isEmpty() || !IsSafeTransferName(name)) {
            Warn(owner, QStringLiteral("Importierte Datei kann nicht gespeichert werden!\n\n (%1)").arg(path));
            return ResNoInterface;
        }
    }

    const int login = LoginBusController(owner);
    if (login != ResOk) return login;
    if (steps) steps->loggedIn = true;

    LanRequest request{};
    LanAnswer answer{};
    // The controller empties an exported file at its open request: once any
    // of the request went out, its copy may have changed, answer or not.
    const io::TcpSocket* socket = g_lanSocket.Socket();
    const uint64_t sentBefore = socket ? socket->BytesSent() : 0;
    const int r = OpenFile(mode, exporting ? uint32_t(source.size()) : 0, name, request, answer);
    if (steps && socket && socket->BytesSent() != sentBefore) steps->opened = true;
    if (r != ResOk) return r;
    if (exporting) return Export(source, request, answer);

    const uint32_t size = Get24(answer.data() + 7);
    if (size == 0) {
        if (quiet) return ResFileMissing;
        Warn(owner, QStringLiteral("Die zu importierende Datei \"%1\" kann nicht vom Buscontroller gelesen werden!").arg(name));
        return ResOk;
    }
    return Import(size, path, request, answer, owner);
}
