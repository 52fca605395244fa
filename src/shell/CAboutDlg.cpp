/*
 * Shows the version box and runs the update check as one chain of calls started by the button.
 * OnCheckForUpdates connects, picks an archive on the server, compares versions and asks the user;
 * a stage that fails shows a message and returns with the box still open. DownloadAndUnpack then
 * streams the archive through a BlockCopier into a new temporary folder, unpacks it and leaves the
 * installer's path in g_installerPath. After that updateReady becomes 1 and the box closes, so
 * whoever ran it modally reads the flag afterwards.
 */
#include "shell/CAboutDlg.h"

#include "platform/io/FtpClient.h"
#include "platform/sys/Clock.h"
#include "platform/sys/KeyState.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "resources/MainFrameIds.h"
#include "resources/MainFrameResources.h"
#include "shell/ShellGlobals.h"
#include "shell/UpdateCheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

namespace {

const QString kConnectionError = QStringLiteral("Verbindungsfehler!");
const QString kInformation = QStringLiteral("Information");
constexpr uint32_t kUnpackPause = 2000;

// Returns the id so that the constructor can call this inside the base initialiser: the template
// is registered before ui::Dialog looks for it.
int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_ABOUTBOX, [] {
        using ui::Kind;
        ui::DialogTemplate t;
        t.resourceId = IDD_ABOUTBOX;
        t.caption = QStringLiteral("Information");
        t.cx = 235;
        t.cy = 118;
        // The version text is a placeholder until OnInitDialog loads the real one. The bar ends at
        // 7 + 221 = 228, as the close button does at 178 + 50, which leaves 7 units to the right
        // edge at 235.
        t.controls = {
            {IDC_ABOUT_ICON, Kind::Label, QString(), 11, 17, 20, 20, 0, 0},
            {IDC_ABOUT_CHECK_UPDATES, Kind::Button, QStringLiteral("Suche nach &Updates.."), 7, 97, 90, 14, 0, 0},
            {ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 178, 97, 50, 14, ui::S_DEFAULT, 0},
            {IDC_ABOUT_PROGRAM_NAME, Kind::Label, QStringLiteral("ORNIX-Programmiersoftware"), 40, 17, 180, 8, 0, 0},
            {IDC_ABOUT_VERSION, Kind::Label, QStringLiteral("Version ?.??"), 40, 30, 180, 8, 0, 0},
            {IDC_ABOUT_PROGRESS, Kind::Progress, QString(), 7, 78, 221, 12, 0, 0},
            {IDC_ABOUT_STATUS, Kind::Label, QStringLiteral("Info"), 7, 64, 221, 8, 0, 0},
        };
        return t;
    });
    return IDD_ABOUTBOX;
}

// The address the connection messages show.
QString ServerAddress(const QString& server) { return QStringLiteral("ftp://") + server; }

}  // namespace

CAboutDlg::CAboutDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {}

bool CAboutDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    serverVersion = 100;
    ShowTransfer(false);
    updateReady = 0;
    SetItemText(IDC_ABOUT_VERSION, res::LoadString(IDS_VERSION));
    return true;
}

void CAboutDlg::DoDataExchange(bool save) {
    ui::Dialog::DoDataExchange(save);
    progress = &Progress(IDC_ABOUT_PROGRESS);
}

// The button that starts the check carries the cancel id, as the box always had.
bool CAboutDlg::OnCommand(int id, ui::Notify n) {
    if (id == IDC_ABOUT_CHECK_UPDATES && n == ui::Notify::Clicked) {
        OnCheckForUpdates();
        return true;
    }
    return ui::Dialog::OnCommand(id, n);
}

void CAboutDlg::ShowTransfer(bool show) {
    ShowItem(IDC_ABOUT_STATUS, show);
    ShowItem(IDC_ABOUT_PROGRESS, show);
}

void CAboutDlg::OnCheckForUpdates() {
    // The key is read first, before message boxes and network calls take time. With Ctrl held the
    // version comparison is skipped, so an equal or older version is offered too.
    const bool forced = sys::IsKeyHeld(sys::kCtrlKey);
    const UpdateSettings settings = ReadUpdateSettings();
    if (settings.server.isEmpty()) {
        ui::MessageBox(this, QStringLiteral("Es ist kein Update-Server eingestellt!"), kInformation,
                       ui::MB_ICONWARNING);
        return;
    }
    const QString address = ServerAddress(settings.server);
    const QString folder = QString::fromLatin1(kUpdateFolder);

    // The client is owned here, so the early returns below also destroy it; DownloadAndUnpack just
    // borrows it.
    std::unique_ptr<io::FtpClient> ftp = io::CreateFtpClient();
    if (!ftp->Connect(settings.server, settings.user, settings.password, g_ftpActiveMode != 0)) {
        ui::MessageBox(this,
                       QStringLiteral("Es konnte keine Verbindung zum FTP-Server hergestellt werden!\n(") + address +
                           QStringLiteral(")\n\nBitte überprüfen Sie die Internetverbindung!"),
                       kConnectionError, ui::MB_ICONERROR);
        return;
    }
    if (!ftp->ChangeDirectory(folder)) {
        ui::MessageBox(this,
                       QStringLiteral("Das folgende FTP-Verzeichnis wurde nicht gefunden:\n\n") + address +
                           QLatin1Char('/') + folder,
                       kConnectionError, ui::MB_ICONERROR);
        return;
    }

    // Only a plain archive name is taken from the server.
    QStringList names;
    QString name;
    io::FtpFileInfo info;
    if (ftp->ListNames(names)) {
        for (const QString& n : names) {
            // The first name in the server's order that passes both tests wins; versions of
            // several archives are not compared. A name whose details cannot be read is passed
            // over, so info belongs to the name chosen.
            if (IsUpdateArchiveName(n) && ftp->GetFileInfo(n, info)) {
                name = n;
                break;
            }
        }
    }
    // Tested before the general case below, so that the user reads the client's own reason and not
    // the hint about the firewall.
    if (name.isEmpty() && ftp->LimitHit()) {
        ui::MessageBox(this, ftp->LastError() + QStringLiteral("\n\nDie Suche nach Updates wurde abgebrochen."),
                       kInformation, ui::MB_ICONWARNING);
        return;
    }
    if (name.isEmpty()) {
        ui::MessageBox(this,
                       QStringLiteral("Keine gültige Softwareversion gefunden!\n\n(%1/%2)\n\nBitte überprüfen Sie die "
                                      "Einstellungen der Firewall!")
                           .arg(address, folder),
                       kInformation, ui::MB_ICONERROR);
        return;
    }
    ReadServerVersion(name, serverVersion);

    // The local number comes from the same string the box shows. A server version of 741 against a
    // local 740 goes on to the question; 740 against 740 ends here.
    const int local = VersionNumber(res::LoadString(IDS_VERSION));
    if (!forced && serverVersion <= local) {
        ui::MessageBox(this, QStringLiteral("Die Software ist auf dem neusten Stand!"), kInformation,
                       ui::MB_ICONINFORMATION);
        return;
    }

    serverFileTime = info.modified;
    // A negative time means no known date and gives a null QDate, whose day, month and year are 0.
    // In the text below, version 705 becomes 705 / 100 = 7 and 705 % 100 = 5, printed as 7.05.
    const QDate date = info.modified >= 0 ? QDateTime::fromSecsSinceEpoch(info.modified).toLocalTime().date() : QDate();
    const QString question =
        QString::asprintf("Das folgende Programmupdate ist verfügbar:\n\nVersion %d.%02d   (%02d.%02d.%d)\n\n",
                          serverVersion / 100, serverVersion % 100, date.day(), date.month(), date.year()) +
        QStringLiteral("Programmupdate downloaden?");
    if (ui::MessageBox(this, question, QStringLiteral("Information!"), ui::MB_YESNO | ui::MB_ICONINFORMATION) !=
        ui::IDYES)
        return;

    const bool unpacked = DownloadAndUnpack(*ftp, name, info.size);
    // Hides the transfer controls before the result is looked at, so a failed download also leaves
    // the box as it was and the check can be started again.
    ShowTransfer(false);
    if (!unpacked) return;
    updateReady = 1;
    EndDialog(ui::IDOK);
}

void CAboutDlg::ShowWriteError() {
    ui::MessageBox(this,
                   QStringLiteral("Das Updatearchiv kann nicht geschrieben werden!\nBitte überprüfen Sie die "
                                  "Schreibrechte für das folgende Verzeichns:\n\n") +
                       QDir::tempPath(),
                   QStringLiteral("Dateifehler!"), ui::MB_ICONWARNING);
}

void CAboutDlg::ShowDownloadFailure(const QString& reason) {
    QString text = QStringLiteral("Der Download ist fehlgeschlagen!");
    if (!reason.isEmpty()) text += QStringLiteral("\n\n") + reason;
    ui::MessageBox(this, text, kConnectionError, ui::MB_ICONERROR);
}

// Downloads into a new folder of the temporary folder that only the user
// can read, and unpacks there; nothing of it is started.
bool CAboutDlg::DownloadAndUnpack(io::FtpClient& ftp, const QString& name, qint64 length) {
    SetItemText(IDC_ABOUT_STATUS, QStringLiteral("Update downloaden.."));
    ShowTransfer(true);
    // More than the server listed, or than an update may unpack to, ends the
    // transfer; a listing above that is refused before it starts.
    const qint64 maxBytes = io::FtpDownloadBound(length, kMaxUpdateBytes);
    if (maxBytes < 0) {
        ftp.Close();
        ShowDownloadFailure(io::FtpFileTooLargeText(kMaxUpdateBytes));
        return false;
    }
    ui::ProgressBar& bar = Progress(IDC_ABOUT_PROGRESS);
    // The bar counts in int while the length has 64 bits: a negative length gives the range 0 to
    // 0, and anything above INT_MAX is cut to it before the cast.
    bar.SetRange(0, int(std::clamp<qint64>(length, 0, INT_MAX)));
    bar.SetPos(0);

    QTemporaryDir made(QDir::temp().filePath(QStringLiteral("ornix_update_XXXXXX")));
    // The unpacked files must outlive this function, so the automatic removal is off and the
    // failing paths below delete the folder themselves.
    made.setAutoRemove(false);
    const QString folder = made.path();
    QFile local(QDir(folder).filePath(name));
    if (!made.isValid() || !local.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The check for validity matters: without a created folder the path is empty, and QDir
        // takes an empty path as the current directory, which would then be deleted.
        if (made.isValid()) QDir(folder).removeRecursively();
        ShowWriteError();
        return false;
    }

    // Tells a disk failure from a broken transfer; the copier's callback sets it when fewer bytes
    // were written than the block holds.
    bool writeFailed = false;
    BlockCopier copier(
        length,
        [&](const QByteArray& block) {
            writeFailed = local.write(block) != block.size();
            return !writeFailed;
        },
        [&bar] { bar.SetPos(bar.GetPos() + BlockCopier::kBlock); }, [&bar] { return bar.GetPos(); });
    const bool downloaded =
        ftp.Download(name, maxBytes, [&copier](const char* data, qint64 size) { return copier.Feed(data, size); }) &&
        copier.Finish();
    const QString limitText = ftp.LimitHit() ? ftp.LastError() : QString();
    // Closing flushes what is still buffered, so the error test below also catches a disk that
    // fills up at the very end, and UnpackUpdate finds the whole file.
    local.close();
    ftp.Close();
    if (writeFailed || local.error() != QFileDevice::NoError) {
        QDir(folder).removeRecursively();
        ShowWriteError();
        return false;
    }
    // A transfer that ends without an error can still be short: with 5000 bytes listed and 4000
    // copied the archive is discarded.
    if (!downloaded || copier.Copied() < length) {
        QDir(folder).removeRecursively();
        ShowDownloadFailure(limitText);
        return false;
    }

    SetItemText(IDC_ABOUT_STATUS, QStringLiteral("Download 'OK', Archiv wird entpackt.."));
    sys::Sleep(kUnpackPause);
    QString installer;
    if (!UnpackUpdate(local.fileName(), folder, installer)) {
        QDir(folder).removeRecursively();
        ui::MessageBox(this, QStringLiteral("Das Updatearchiv konnte nicht entpackt werden!"), kInformation,
                       ui::MB_ICONWARNING);
        return false;
    }
    g_installerPath = installer;
    return true;
}
