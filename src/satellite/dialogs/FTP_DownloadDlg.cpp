/*
 * Compares the satellite databases on an FTP server with those in the local folder, shows both as
 * trees with check boxes, and copies checked server files into the folder. The rows in server_ and
 * local_ carry the handles of their tree items, so a list and its tree are emptied and filled
 * together. Check changes only set clicked_; the timer then recolours the rows and sums up the
 * volume. OnRefresh and OnDownload each get their own connection from Connect() and close it
 * before they end. OnInitDialog must run first, as it sets the tree pointers that the other
 * methods use without testing them.
 */
#include "satellite/dialogs/FTP_DownloadDlg.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "platform/io/FtpClient.h"
#include "platform/sys/Numbers.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/DialogTemplate.h"
#include "satellite/SatelliteFile.h"
#include "satellite/dialogs/FTP_ServerDlg.h"
#include "satellite/dialogs/FtpDatabaseSettings.h"
#include "satellite/dialogs/SatelliteDialogIds.h"
#include "shell/ShellGlobals.h"
#include "shell/UpdateCheck.h"
#include "shell/controls/CLabel.h"
#include "shell/controls/CTreeCtrlColor.h"

namespace {

constexpr int kTimerTick = 106;
// Twenty ticks a second, so colours and volume follow a click with hardly any delay.
constexpr int kTickMs = 50;
constexpr int kResponseTimeoutMs = 1000;
// No satellite database is larger than this, whatever size the server
// lists; real ones are far smaller.
constexpr qint64 kMaxDatabaseBytes = 1024 * 1024;
// Green marks server files chosen for download, red marks local files chosen for deletion;
// Recolour() picks between these and black.
const QColor kServerChecked(0, 176, 80);
const QColor kLocalChecked(255, 0, 0);
const QColor kUnchecked(0, 0, 0);
const QString kInformation = QStringLiteral("Information");
const QString kInformationMark = QStringLiteral("Information!");
const QString kFileError = QStringLiteral("Dateifehler!");
const QString kConnectionError = QStringLiteral("Verbindungsfehler!");
const QString kWriteError = QStringLiteral("Datei kann nicht geschrieben werden!\n\nMöglicherweise ist diese Datei schreibgeschützt!");

// Registers the dialog's layout on the first call and returns its id. The constructor calls it
// while building its base class, so the template is registered before ui::Dialog gets the id.
int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_FTP_DOWNLOAD, [] {
        using ui::Kind;
        ui::DialogTemplate t;
        t.resourceId = IDD_FTP_DOWNLOAD;
        t.caption = QStringLiteral("Verwaltung der Satellitendatenbanken");
        t.cx = 400;
        t.cy = 262;
        // Controls with the id -1 are never addressed again; the others are reached through their
        // ids by the handlers.
        t.controls = {
            {-1, Kind::Label, QStringLiteral("Satellitendatenbanken auf dem FTP-Server:"), 7, 7, 190, 8, 0, 0},
            {IDC_FTP_SERVER_TREE, Kind::Tree, QString(), 7, 18, 190, 140, ui::S_CHECKBOXES | ui::S_BORDER, 0},
            {-1, Kind::Label, QStringLiteral("Installierte Satellitendatenbanken:"), 204, 7, 190, 8, 0, 0},
            {IDC_FTP_LOCAL_TREE, Kind::Tree, QString(), 204, 18, 189, 140, ui::S_CHECKBOXES | ui::S_BORDER, 0},
            {IDC_FTP_SELECT_ALL, Kind::Button, QStringLiteral("Alle auswählen"), 7, 162, 93, 14, 0, 0},
            {IDC_FTP_SELECT_NONE, Kind::Button, QStringLiteral("Alle abwählen"), 104, 162, 93, 14, 0, 0},
            {IDC_FTP_REFRESH, Kind::Button, QStringLiteral("Ansichten aktualisieren"), 204, 162, 93, 14, 0, 0},
            {IDC_FTP_SETTINGS, Kind::Button, QStringLiteral("FTP-Server einstellen"), 300, 162, 93, 14, 0, 0},
            {-1, Kind::GroupBox, QStringLiteral("Ausgewähltes Downloadvolumen"), 7, 180, 190, 24, 0, 0},
            {IDC_FTP_VOLUME, Kind::Label, QStringLiteral("0 kB"), 14, 190, 176, 9, 0, 0},
            {IDC_FTP_DOWNLOAD, Kind::Button, QStringLiteral("Ausgewählte Datenbanken laden"), 7, 208, 190, 14, 0, 0},
            {IDC_FTP_DELETE, Kind::Button, QStringLiteral("Ausgewählte Datenbanken löschen"), 204, 208, 189, 14, 0, 0},
            {IDC_FTP_SYNC_GROUP, Kind::GroupBox, QStringLiteral("Datenbanken synchronisieren"), 204, 180, 189, 24, ui::S_HIDDEN, 0},
            {IDC_FTP_SELECT_NEWER, Kind::Button, QStringLiteral("Neue Datenbanken auswählen"), 210, 189, 90, 12, ui::S_HIDDEN, 0},
            {IDC_FTP_LOCAL_ONLY, Kind::CheckBox, QStringLiteral("nur lokale Datenb. überprüfen"), 304, 190, 86, 10, ui::S_HIDDEN, 0},
            {IDC_FTP_STATUS, Kind::Label, QString(), 7, 228, 386, 8, 0, 0},
            {IDC_FTP_PROGRESS, Kind::Progress, QString(), 7, 240, 330, 12, 0, 0},
            {ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 343, 240, 50, 14, ui::S_DEFAULT, 0},
        };
        return t;
    });
    return IDD_FTP_DOWNLOAD;
}

// The date and size line below a file name, with the date in UTC. An unknown time (-1) is raised
// to 0 and shows as 01.01.1970; 5120 bytes of that date give "01.01.1970 - 5120 Bytes".
QString ChildLine(const FTP_DownloadDlg::FileRow& row) {
    const QDate d = QDateTime::fromSecsSinceEpoch(std::max<qint64>(row.modified, 0), Qt::UTC).date();
    return sys::QFormatC("%02d.%02d.%d - %lld Bytes", d.day(), d.month(), d.year(), static_cast<long long>(row.size));
}

// Where the old copy of name goes in the backup folder: under its own name,
// or, when an earlier download of the same day put a copy there, under the
// first free numbered name ("Astra (2).sat"), so the day's first backup
// (the user's own file) stays.
QString BackupPath(const QDir& backup, const QString& name) {
    QString path = backup.filePath(name);
    const QFileInfo info(name);
    // Only the last dot splits the name: "Astra.19.sat" gives the stem "Astra.19" and the suffix
    // ".sat", so its second copy is "Astra.19 (2).sat". The dot is part of suffix, which leaves no
    // stray dot on a name without one.
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2; QFileInfo::exists(path); ++n) path = backup.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
    return path;
}

// The name without the ten characters from its first "_v" on.
QString VersionBase(const QString& name) {
    const qsizetype at = name.indexOf(QStringLiteral("_v"));
    return at < 0 ? name : name.left(at) + name.mid(at + 10);
}

}  // namespace

FTP_DownloadDlg::FTP_DownloadDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    using ui::Notify;
    On(IDC_FTP_REFRESH, Notify::Clicked, &FTP_DownloadDlg::OnRefresh);
    On(IDC_FTP_SETTINGS, Notify::Clicked, &FTP_DownloadDlg::OnSettings);
    On(IDC_FTP_SELECT_ALL, Notify::Clicked, [this] { CheckAllServerFiles(true); });
    On(IDC_FTP_SELECT_NONE, Notify::Clicked, [this] { CheckAllServerFiles(false); });
    On(IDC_FTP_DOWNLOAD, Notify::Clicked, &FTP_DownloadDlg::OnDownload);
    On(IDC_FTP_DELETE, Notify::Clicked, &FTP_DownloadDlg::OnDeleteLocal);
    On(IDC_FTP_SELECT_NEWER, Notify::Clicked, &FTP_DownloadDlg::OnSelectNewer);
    // Both trees report to OnTick(), which only notes the change; the visible update is left to
    // OnTimer().
    On(IDC_FTP_SERVER_TREE, Notify::CheckChange, [this] { OnTick(IDC_FTP_SERVER_TREE); });
    On(IDC_FTP_LOCAL_TREE, Notify::CheckChange, [this] { OnTick(IDC_FTP_LOCAL_TREE); });
}

FTP_DownloadDlg::~FTP_DownloadDlg() = default;

// Prepares the folder, the settings and the control pointers, and starts the timer last, because
// OnTimer() uses both trees at once. Listing the files and asking about the server wait for the
// first tick.
bool FTP_DownloadDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Always the folder of the program directory: the current directory
    // is neither used nor changed.
    folder_ = SatelliteFolder(false);
    settings_ = ReadFtpDatabaseSettings();
    serverTree_ = &CTreeCtrlColor::Attach(*this, IDC_FTP_SERVER_TREE);
    localTree_ = &CTreeCtrlColor::Attach(*this, IDC_FTP_LOCAL_TREE);
    volume_ = &CLabel::Attach(*this, IDC_FTP_VOLUME);
    volume_->SetBold(true);
    firstTick_ = true;
    clicked_ = false;
    refreshing_ = false;
    SetTimer(kTimerTick, kTickMs);
    return true;
}

// Notes a changed check box for the next tick, so many changes in a row cost one update. While
// OnRefresh() rebuilds the server tree its changes are ignored, as OnRefresh() recolours and sums
// up itself at the end.
void FTP_DownloadDlg::OnTick(int treeId) {
    // The colours and the volume follow with the next tick.
    if (treeId == IDC_FTP_SERVER_TREE && refreshing_) return;
    clicked_ = true;
}

void FTP_DownloadDlg::OnTimer(int timerId) {
    if (timerId != kTimerTick) return;
    // A tree keeps its selection only while the mouse is over one of its items.
    for (CTreeCtrlColor* tree : {serverTree_, localTree_}) {
        // HitTest() takes coordinates of the tree widget, while the cursor position is given for
        // the screen.
        const QPoint p = tree->Widget()->mapFromGlobal(QCursor::pos());
        if (tree->GetSelectedItem() && !tree->HitTest(p.x(), p.y())) tree->SelectItem(0);
    }
    if (clicked_) {
        // Cleared before the update, so a change reported during it is kept for the next tick.
        clicked_ = false;
        Recolour();
        ShowVolume();
    }
    if (firstTick_) {
        // Cleared before the question, so a tick that arrives while the box is open does not list
        // the files and ask a second time.
        firstTick_ = false;
        ListLocalFiles();
        if (ui::MessageBox(this, QStringLiteral("FTP-Ansicht jetzt aktualisieren?"),
                           QStringLiteral("Satellitendatenbanken auf dem FTP-Server"),
                           ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
            OnRefresh();
    }
}

// Adds a file as a bold item with its date and size below it, and stores the item handle in row.
// Callers must therefore add the row to their list after this call; a copy made earlier would keep
// the handle 0.
void FTP_DownloadDlg::AddRow(CTreeCtrlColor& tree, FileRow& row) {
    row.item = tree.InsertItem(row.name);
    tree.SetItemBold(row.item, true);
    const ui::TreeItem child = tree.InsertItem(ChildLine(row), row.item);
    // Only the file itself can be chosen, so the detail line gets no check box.
    tree.RemoveCheckBox(child);
    tree.Expand(row.item);
}

// Rebuilds the local list and tree from the folder, in name order and including hidden files. The
// item handles change and the checks in the local tree are not carried over, so callers must read
// the checks before calling it. A missing folder gives an empty list.
void FTP_DownloadDlg::ListLocalFiles() {
    local_.clear();
    localTree_->DeleteAllItems();
    QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files) {
        if (!f.fileName().endsWith(QStringLiteral(".sat"), Qt::CaseInsensitive)) continue;
        // Tested before a row is added, so exactly 100 databases pass without a message and the
        // 101st brings it up and ends the list.
        if (static_cast<int>(local_.size()) == kMaxFiles) {
            ui::MessageBox(this,
                           QStringLiteral("Die lokale Übersicht ist unvollständig!\n\nEs können max. 100 "
                                          "Satellitendatenbanken verwaltet werden!\n\nBitte löschen Sie Datenbanken "
                                          "aus dem Verzeichnis 'Satelliten'!"),
                           kInformation, ui::MB_OK);
            break;
        }
        FileRow row{f.fileName(), f.size(), f.lastModified().toSecsSinceEpoch(), 0};
        AddRow(*localTree_, row);
        local_.push_back(row);
    }
}

// Sets the colour of each row from its check box, in both trees. It needs handles of items that
// still exist, so it must not run between emptying a tree and refilling its list.
void FTP_DownloadDlg::Recolour() {
    for (const FileRow& r : server_)
        serverTree_->SetItemColor(r.item, serverTree_->GetCheck(r.item) ? kServerChecked : kUnchecked);
    for (const FileRow& r : local_)
        localTree_->SetItemColor(r.item, localTree_->GetCheck(r.item) ? kLocalChecked : kUnchecked);
}

// Adds up the listed sizes of the checked server files. An unknown size was stored as 0 by
// OnRefresh(), so it adds nothing and cannot lower the sum.
void FTP_DownloadDlg::ShowVolume() {
    qint64 sum = 0;
    for (const FileRow& r : server_)
        if (serverTree_->GetCheck(r.item)) sum += r.size;
    volume_->SetText(FormatDownloadVolume(sum));
}

// Updates colours and volume at once instead of waiting for the timer.
void FTP_DownloadDlg::CheckAllServerFiles(bool on) {
    for (const FileRow& r : server_) serverTree_->SetCheck(r.item, on);
    Recolour();
    ShowVolume();
}

// Opens a connection with the current settings and changes to the database folder, so callers can
// use bare file names. On failure the user has already been told and the result is null; callers
// just stop.
std::unique_ptr<io::FtpClient> FTP_DownloadDlg::Connect() {
    std::unique_ptr<io::FtpClient> ftp = io::CreateFtpClient();
    if (!ftp->Connect(settings_.server, settings_.user, settings_.password, g_ftpActiveMode != 0)) {
        // A settings file that could not be read left the defaults in use: that comes first.
        QStringList why{FtpDatabaseSettingsUnreadText(), ftp->LastError()};
        // Empty reasons are dropped, otherwise the joined text would contain blank paragraphs.
        why.removeAll(QString());
        ui::MessageBox(this,
                       QStringLiteral("Es konnte keine Verbindung zum FTP-Server hergestellt werden!\n\n%1")
                           .arg(why.join(QStringLiteral("\n\n"))),
                       kConnectionError, ui::MB_OK | ui::MB_ICONERROR);
        return nullptr;
    }
    // The short limit binds the answers once the connection is open; the
    // login has its own, as servers answer a wrong password late.
    ftp->SetResponseTimeout(kResponseTimeoutMs);
    if (!ftp->ChangeDirectory(settings_.folder)) {
        ui::MessageBox(this,
                       QStringLiteral("Das Verzeichnis der Satellitendatenbanken wurde nicht gefunden!\n\n%1/%2")
                           .arg(settings_.server, settings_.folder),
                       kConnectionError, ui::MB_OK | ui::MB_ICONERROR);
        ftp->Close();
        return nullptr;
    }
    return ftp;
}

// Lists the local files again, then fetches the server's list and rebuilds its tree, carrying the
// checks over by name. If no connection is made, the server view stays as it was and only the
// local one is new.
void FTP_DownloadDlg::OnRefresh() {
    ListLocalFiles();
    SetItemText(IDC_FTP_STATUS, QStringLiteral("Anzeige der FTP-Satellitendatenbanken aktualisieren"));
    // Names are kept rather than item handles, because the handles end with DeleteAllItems()
    // below. A checked file that the server no longer lists simply drops out.
    QStringList remembered;
    for (const FileRow& r : server_)
        if (serverTree_->GetCheck(r.item)) remembered << r.name;
    std::unique_ptr<io::FtpClient> ftp = Connect();
    if (!ftp) {
        SetItemText(IDC_FTP_STATUS, QString());
        return;
    }
    // Makes OnTick() ignore the server tree. Each way out from here on must clear it again, or
    // later clicks in that tree would no longer update colours and volume.
    refreshing_ = true;
    QList<io::FtpListEntry> files;
    // One more than the view holds, so that the view can tell it is full.
    if (!ftp->ListFiles(files, &IsSatelliteDatabaseName, kMaxFiles + 1)) {
        if (ftp->LimitHit()) {
            // The server's view stays as it was.
            ftp->Close();
            ui::MessageBox(this,
                           ftp->LastError() + QStringLiteral("\n\nDie Anzeige der FTP-Satellitendatenbanken wurde "
                                                             "nicht aktualisiert."),
                           kInformation, ui::MB_OK | ui::MB_ICONWARNING);
            SetItemText(IDC_FTP_STATUS, QString());
            refreshing_ = false;
            return;
        }
        // Other than after a reached limit, the refresh goes on after this message and the view is
        // rebuilt from whatever files holds.
        ui::MessageBox(this,
                       QStringLiteral("Es konnte keine Verbindung zum FTP-Server hergestellt werden!\n\n%1")
                           .arg(ftp->LastError()),
                       kConnectionError, ui::MB_OK | ui::MB_ICONERROR);
    }
    server_.clear();
    // Servers list in no defined order; the view is sorted by name.
    std::stable_sort(files.begin(), files.end(), [](const io::FtpListEntry& a, const io::FtpListEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    ui::ProgressBar& progress = Progress(IDC_FTP_PROGRESS);
    progress.SetRange(0, static_cast<int>(files.size()));
    progress.SetPos(0);
    serverTree_->DeleteAllItems();
    for (const io::FtpListEntry& f : files) {
        // With 101 names delivered, the loop shows the first 100 in name order and the last one
        // leads to the message.
        if (static_cast<int>(server_.size()) == kMaxFiles) {
            ui::MessageBox(this,
                           QStringLiteral("Zu viele Satellitendatenbanken auf dem FTP-Server!\n\nBitte kontaktieren "
                                          "Sie KORVA!"),
                           kInformation, ui::MB_OK);
            break;
        }
        progress.SetPos(progress.GetPos() + 1);
        // A size the server did not give is negative and becomes 0, so ShowVolume() can add it up.
        // The time stays as it is, since ChildLine() copes with a negative one.
        FileRow row{f.name, std::max<qint64>(f.info.size, 0), f.info.modified, 0};
        AddRow(*serverTree_, row);
        server_.push_back(row);
    }
    for (const FileRow& r : server_)
        if (remembered.contains(r.name)) serverTree_->SetCheck(r.item, true);
    // Called directly, because OnTick() ignored the checks just restored.
    Recolour();
    ShowVolume();
    ftp->Close();
    SetItemText(IDC_FTP_STATUS, QString());
    progress.SetPos(0);
    refreshing_ = false;
}

void FTP_DownloadDlg::ShowLoadFailure(const QString& name, const QString& reason) {
    QString text = QStringLiteral("Die folgende Satellitendatenbank konnte nicht geladen werden:\n\n%1").arg(name);
    if (!reason.isEmpty()) text += QStringLiteral("\n\n") + reason;
    ui::MessageBox(this, text, kInformationMark, ui::MB_OK | ui::MB_ICONWARNING);
}

// Asks the server for the file, checks size and age, loads it into a temporary file, backs up the
// old copy and only then puts the new one in place. A false result leaves the old file untouched,
// and the user has been told or has declined. moved goes up by one when an existing file was
// replaced.
bool FTP_DownloadDlg::DownloadFile(io::FtpClient& ftp, const FileRow& row, int& moved) {
    io::FtpFileInfo info;
    // Only when both size and time are missing does the file count as not found; a server may
    // answer just one of them.
    if (!ftp.GetFileInfo(row.name, info) || (info.size < 0 && info.modified < 0)) {
        QString text = QStringLiteral("Das folgende Satellitendatenbank wurde nicht gefunden:\n\n%1").arg(row.name);
        if (ftp.LimitHit()) text += QStringLiteral("\n\n") + ftp.LastError();
        ui::MessageBox(this, text, kInformationMark, ui::MB_OK | ui::MB_ICONWARNING);
        return false;
    }
    // More than the server listed, or than a database can be, ends the
    // transfer; a listing above that is refused before it starts.
    const qint64 maxBytes = io::FtpDownloadBound(info.size, kMaxDatabaseBytes);
    // A negative bound means that the size is refused, so nothing is transferred.
    if (maxBytes < 0) {
        ShowLoadFailure(row.name, io::FtpFileTooLargeText(kMaxDatabaseBytes));
        return false;
    }
    const QString target = sys::FindFileNoCase(folder_, row.name);
    const QFileInfo old(target);
    const bool replacing = old.exists();
    // Asks only if the server gave a time and the local file is really newer; equal times pass
    // without a question. Any answer but Yes skips this file, and OnDownload() goes on with the
    // next.
    if (replacing && info.modified >= 0 && info.modified < old.lastModified().toSecsSinceEpoch() &&
        ui::MessageBox(this,
                       QStringLiteral("Achtung, diese lokale Satellitendatenbank ist aktueller als die\nDatenbank auf "
                                      "dem FTP-Server!\nEventuell werden beim FTP-Download selbst erstellte "
                                      "Transponder\noder Änderungen überschrieben!\n\nDiese Satellitendatenbank "
                                      "trotzdem laden?"),
                       row.name, ui::MB_YESNO | ui::MB_ICONWARNING) != ui::IDYES)
        return false;

    // The download goes into a temporary file beside the old one, which
    // stays until the new file is complete.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        ui::MessageBox(this, kWriteError, kFileError, ui::MB_OK | ui::MB_ICONWARNING);
        return false;
    }
    SetItemText(IDC_FTP_STATUS, QStringLiteral("Downloading: \"%1\"").arg(row.name));
    ui::ProgressBar& progress = Progress(IDC_FTP_PROGRESS);
    // Without a size in the answer the listed one is used, which may be 0. It steers the progress
    // bar and the copier, while the check after the transfer uses info.size alone.
    const qint64 size = info.size >= 0 ? info.size : row.size;
    progress.SetPos(0);
    progress.SetRange(0, static_cast<int>(std::min<qint64>(size, INT_MAX)));
    // A short write, as on a full disk, is reported to the copier as false.
    BlockCopier copier(
        size, [&out](const QByteArray& block) { return out.write(block) == block.size(); },
        [&progress] { progress.SetPos(progress.GetPos() + BlockCopier::kBlock); }, [&progress] { return progress.GetPos(); });
    // Collects the first nine bytes across block borders: after a first block of 4 bytes, the next
    // one adds at most 5. They are compared with "SAT-Datei", which is nine characters long.
    QByteArray head;
    bool ok = ftp.Download(row.name, maxBytes, [&](const char* data, qint64 n) {
        if (head.size() < 9) head.append(data, static_cast<qsizetype>(std::min<qint64>(n, 9 - head.size())));
        return copier.Feed(data, n);
    }) && copier.Finish();
    // If the server gave a size, the copied bytes must match it exactly, which catches a transfer
    // that ended early. Without one this test is left out.
    if (ok && info.size >= 0) ok = copier.Copied() == info.size;
    // A complete transfer still has to begin with the database mark, so an error page or another
    // kind of file does not replace a database.
    if (!ok || !head.startsWith("SAT-Datei")) {
        out.cancelWriting();
        SetItemText(IDC_FTP_STATUS, QString());
        ShowLoadFailure(row.name, ftp.LimitHit() ? ftp.LastError() : QString());
        return false;
    }
    progress.SetPos(static_cast<int>(std::min<qint64>(size, INT_MAX)));
    if (replacing) {
        // The backup is made after the download has passed its checks and before commit(), while
        // target still is the old file. The folder carries the date from BackupDate(): 5 March
        // 2024 gives "2024_03_05_old".
        const QDate day = BackupDate();
        const QString backup =
            QDir(folder_).filePath(sys::QFormatC("%d_%02d_%02d_old", day.year(), day.month(), day.day()));
        // QFile::copy() does not overwrite, so it needs the free name from BackupPath(). Without a
        // backup the new file is dropped and the old one stays.
        if (!QDir().mkpath(backup) || !QFile::copy(target, BackupPath(QDir(backup), old.fileName()))) {
            out.cancelWriting();
            SetItemText(IDC_FTP_STATUS, QString());
            ui::MessageBox(this, kWriteError, kFileError, ui::MB_OK | ui::MB_ICONWARNING);
            return false;
        }
    }
    // Here the temporary file takes the place of the old one.
    if (!out.commit()) {
        SetItemText(IDC_FTP_STATUS, QString());
        ui::MessageBox(this, kWriteError, kFileError, ui::MB_OK | ui::MB_ICONWARNING);
        return false;
    }
    if (replacing) ++moved;
    // The file gets the server's time instead of the time of the download. Otherwise it would look
    // newer than the server's copy, and loading the same file again would bring up the warning
    // above. setFileTime() needs an open file, hence the second open after commit().
    if (info.modified >= 0) {
        QFile placed(target);
        if (placed.open(QIODevice::ReadWrite)) {
            const QDateTime t = QDateTime::fromSecsSinceEpoch(info.modified, Qt::UTC);
            placed.setFileTime(t, QFileDevice::FileAccessTime);
            placed.setFileTime(t, QFileDevice::FileModificationTime);
        }
    }
    SetItemText(IDC_FTP_STATUS, QString());
    return true;
}

// Loads the checked server files one after the other over one connection. A file that fails or is
// declined does not stop the rest; the closing message counts only those put in place and is left
// out when there are none.
void FTP_DownloadDlg::OnDownload() {
    // Copies of the rows, so the loop does not depend on server_ or the checks while messages are
    // shown.
    std::vector<FileRow> chosen;
    for (const FileRow& r : server_)
        if (serverTree_->GetCheck(r.item)) chosen.push_back(r);
    if (chosen.empty()) {
        ui::MessageBox(this, QStringLiteral("Keine Satellitendatenbank für den Download ausgewählt!"), kInformation,
                       ui::MB_OK);
        return;
    }
    std::unique_ptr<io::FtpClient> ftp = Connect();
    if (!ftp) return;
    if (!QDir().mkpath(folder_)) {
        ui::MessageBox(this, QStringLiteral("Das folgende Verzeichnis konnte nicht erstellt werden:\n\n%1").arg(folder_),
                       kFileError, ui::MB_OK | ui::MB_ICONWARNING);
        ftp->Close();
        return;
    }
    int downloaded = 0;
    int moved = 0;
    for (const FileRow& r : chosen)
        if (DownloadFile(*ftp, r, moved)) ++downloaded;
    ftp->Close();
    Progress(IDC_FTP_PROGRESS).SetPos(0);
    ListLocalFiles();
    if (downloaded == 0) return;
    QString text = downloaded == 1
                       ? QStringLiteral("Es wurde %1 Satellitendatenbank erfolgreich heruntergeladen!").arg(downloaded)
                       : QStringLiteral("Es wurden %1 Satellitendatenbanken erfolgreich heruntergeladen!").arg(downloaded);
    if (moved > 0) {
        const QDate day = BackupDate();
        // The folder name must follow the same pattern as in DownloadFile().
        text += sys::QFormatC(moved == 1 ? "\n\nEs wurde %d Satellitendatenbank in das Unterverzeichnis\n'%d_%02d_%02d_old' verschoben!"
                                         : "\n\nEs wurden %d Satellitendatenbanken in das Unterverzeichnis\n'%d_%02d_%02d_old' verschoben!",
                              moved, day.year(), day.month(), day.day());
    }
    ui::MessageBox(this, text, kInformationMark, ui::MB_OK | ui::MB_ICONINFORMATION);
}

// Removes the checked files and reads the folder again, so a file that could not be removed
// appears in the list once more. The checks are read first, since ListLocalFiles() empties the
// tree.
void FTP_DownloadDlg::OnDeleteLocal() {
    for (const FileRow& r : local_)
        if (localTree_->GetCheck(r.item)) QFile::remove(QDir(folder_).filePath(r.name));
    ListLocalFiles();
}

void FTP_DownloadDlg::OnSettings() {
    // A settings file that is there but could not be read stays as it is:
    // what is typed then holds until this dialog closes.
    FtpDatabaseSettings read;
    // Kept means that the file on disk must not be written. The settings in use then stay, rather
    // than the defaults that read holds in that case.
    const bool kept = ReadFtpDatabaseSettings(this, read) == RewriteRead::Kept;
    if (!kept) settings_ = read;
    FTP_ServerDlg dlg(this);
    dlg.server = settings_.server;
    dlg.folder = settings_.folder;
    dlg.user = settings_.user;
    dlg.password = settings_.password;
    dlg.DoModal();
    // Taken over without looking at the result of DoModal(), as FTP_ServerDlg hands back its
    // fields on either way of closing.
    settings_ = {dlg.server, dlg.folder, dlg.user, dlg.password};
    // May change settings_: with server and password both empty it puts in the defaults.
    if (!kept) WriteFtpDatabaseSettings(settings_);
}

// Checks the server files that are newer than their local counterpart and unchecks the others. Age
// is judged by the name alone, not by the file time. Server files without a counterpart are taken
// unless the box for local databases only is checked.
void FTP_DownloadDlg::OnSelectNewer() {
    ListLocalFiles();
    const bool localOnly = IsButtonChecked(IDC_FTP_LOCAL_ONLY) == ui::BST_CHECKED;
    int selected = 0;
    for (const FileRow& s : server_) {
        const QString base = VersionBase(s.name);
        const FileRow* match = nullptr;
        // The loop does not stop at a hit: of several local versions the last in name order
        // counts. The pointer stays valid because local_ does not change meanwhile.
        for (const FileRow& l : local_)
            if (VersionBase(l.name) == base) match = &l;
        // With the same base the names differ in the version part, so comparing text is enough:
        // "Astra_v20240105.sat" is greater than "Astra_v20230101.sat" and is taken, while an equal
        // name is not.
        const bool take = match ? s.name > match->name : !localOnly;
        serverTree_->SetCheck(s.item, take);
        if (take) ++selected;
    }
    Recolour();
    ShowVolume();
    ui::MessageBox(this,
                   selected > 0 ? QStringLiteral("%1 aktuellere Firmware gefunden und ausgewählt!").arg(selected)
                                : QStringLiteral("Keine aktuellere Firmware gefunden!"),
                   kInformationMark, ui::MB_OK);
}
