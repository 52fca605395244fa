// The main window's exports for other tools (label data, channel list, the
// add-on module's transfer file) and the project archive with its import.
#include "shell/CMainFrame.h"

#include "bus/BusTransport.h"
#include "model/CardTypeSettings.h"
#include "model/ChannelExports.h"
#include "model/PcSettings.h"
#include "model/ProjectFile.h"
#include "model/ProjectFileFormat.h"
#include "model/Store.h"
#include "model/ZipArchive.h"
#include "platform/sys/ProgramDir.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Desktop.h"
#include "satellite/SatelliteFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>

namespace {

const QString kFileError = QStringLiteral("Dateifehler!");
const QString kAttention = QStringLiteral("Achtung!");
const QString kInformation = QStringLiteral("Information!");
const QString kNote = QStringLiteral("Hinweis!");
constexpr char kAddOnTransferName[] = "MP_Trans.fms";
constexpr char kImportFolder[] = "NK_Import";
constexpr char kSatelliteFolder[] = "Satelliten";
constexpr char kLcnDatabase[] = "lcn_database.dat";
constexpr char kPcSettings[] = "ornix_pc.cfg";
// An archive entry larger than this is no file of a project.
constexpr qint64 kMaxImportedEntryBytes = 64LL * 1024 * 1024;
// One import writes at most this much and takes archives of at most this
// many entries: a project with its databases is a few megabytes in a few
// dozen files.
constexpr qint64 kMaxImportBytes = 256LL * 1024 * 1024;
constexpr int kMaxImportEntries = 1000;
constexpr int kMaxListedSkips = 20;

// The folder and name of path with the given extension in place of its own.
QString SameStemWithExtension(const QString& path, const char* extension) {
    const QFileInfo f(path);
    return QDir(f.absolutePath()).filePath(f.completeBaseName() + QLatin1Char('.') + QLatin1String(extension));
}

int UnitCount() { return std::clamp<int>(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits); }

ui::FileDialogRequest ArchiveRequest(bool save) {
    ui::FileDialogRequest req;
    req.save = save;
    req.defaultExt = QStringLiteral("zip");
    req.filter = save ? QStringLiteral("Projektarchive (*.zip)|*.zip||") : QStringLiteral("Projektarchive (*.zip)|*.zip|");
    req.title = save ? QStringLiteral("Projektarchiv speichern unter") : QStringLiteral("Projektarchiv importieren");
    return req;
}

// The satellite names of the units' inputs, each once, in the order of first use.
QStringList ArchiveSatelliteNames() {
    QStringList names;
    for (int u = 0; u < UnitCount(); ++u) {
        for (const SatInputEntry& input : g_units[u].header.satInputs) {
            const QString name = input.Text(SatInputEntry::kSatelliteName);
            if (name.isEmpty() || name == QLatin1String("unbelegt") || name == QLatin1String("open")) continue;
            if (!names.contains(name)) names << name;
        }
    }
    return names;
}

struct ArchiveFile {
    QString source;
    QString entry;
};

// ProjectArchive: the archive's files with entry names relative to the
// import folder, so that an archive unpacks the same on every PC. Names that
// are no plain file names (they would lead out of their folder) are left
// out, and so are files that do not exist.
std::vector<ArchiveFile> ArchiveFiles() {
    const bool imported = g_useImportedSatDb != 0;
    const QString dataDir = imported ? QDir(sys::ProgramDir()).filePath(QLatin1String(kImportFolder)) : sys::ProgramDir();
    const QString satellites = QLatin1String(kSatelliteFolder) + QLatin1Char('/');
    std::vector<ArchiveFile> files;
    auto add = [&files](const QString& source, const QString& entry) {
        if (!source.isEmpty() && QFileInfo(source).isFile()) files.push_back({source, entry});
    };
    const QString project = QFileInfo(g_projectPath).fileName();
    add(g_projectPath, project);
    add(projectfile::WithExtension(g_projectPath, "lcn"), projectfile::WithExtension(project, "lcn"));
    const QString norm = g_project.Text(ProjectBlock::kTvNormName) + QStringLiteral(".tvn");
    if (sys::IsPlainFileName(norm)) add(sys::FindFileNoCase(dataDir, norm), norm);
    add(sys::FindFileNoCase(sys::ProgramDir(), QLatin1String(kPcSettings)), QLatin1String(kPcSettings));
    add(sys::FindFileNoCase(SatelliteFolder(imported), QLatin1String(kLcnDatabase)), satellites + QLatin1String(kLcnDatabase));
    for (const QString& name : ArchiveSatelliteNames()) {
        const QString path = SatelliteFilePath(name, imported);
        if (!path.isEmpty()) add(path, satellites + name + QStringLiteral(".sat"));
    }
    return files;
}

// Writes the archive next to its target and puts it in place only when it
// is complete; the zip is readable by its owner only while the project
// keeps the LAN password.
bool WriteArchive(const QString& target, const std::vector<ArchiveFile>& files) {
    QTemporaryFile temp(target + QStringLiteral(".XXXXXX"));
    if (!temp.open()) return false;
    const QString tempPath = temp.fileName();
    temp.close();
    if (g_project.I32(ProjectBlock::kStoreLoginPassword) == 0)
        temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
    zip::ZipWriter zip;
    if (!zip.Create(tempPath)) return false;
    bool ok = true;
    for (const ArchiveFile& f : files) ok = zip.AddFile(f.source, f.entry) && ok;
    ok = zip.Close() && ok;
    if (!ok) return false;
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target).constData()) != 0) return false;
    temp.setAutoRemove(false);
    return true;
}

bool HasImportableExtension(const QString& name) {
    static const QStringList kExtensions = {"m16", "lcn", "tvn", "cfg", "dat", "sat"};
    return kExtensions.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}

// An archive beyond the import's limits: reason says which.
void RefuseImport(ui::Window* owner, const QString& reason) {
    ui::MessageBox(owner, reason + QStringLiteral("\n\nEs wurde nichts importiert."), kAttention, ui::MB_ICONWARNING);
}

}  // namespace

// --- exports ----------------------------------------------------------------------------

bool CMainFrame::WriteExport(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) return true;
    f.cancelWriting();
    ui::MessageBox(this,
                   QStringLiteral("Datei kann nicht geschrieben werden!\n\nMöglicherweise ist die Datei "
                                  "schreibgeschützt!"),
                   kFileError, ui::MB_ICONWARNING);
    return false;
}

void CMainFrame::ExportWithDialog(const char* extension, const char* filter, QByteArray (*build)()) {
    ui::FileDialogRequest req;
    req.save = true;
    req.defaultExt = QString::fromLatin1(extension);
    req.filter = QString::fromUtf8(filter);
    // The two exports share the folder and the name, each with its own
    // extension: the label data never offers to overwrite the channel list.
    const QString path =
        exportPath.isEmpty() ? QDir(sys::ProgramDir()).filePath(QStringLiteral("*.") + req.defaultExt)
                             : SameStemWithExtension(exportPath, extension);
    req.initialDir = QFileInfo(path).absolutePath();
    req.fileName = path;
    if (!ui::desktop().FileDialog(this, req)) return;
    exportPath = req.fileName;
    WriteExport(exportPath, build());
}

void CMainFrame::OnExportLabelData() { ExportWithDialog("bes", "Exportierte Kanalliste (*.bes)|*.bes||", &BuildLabelData); }

void CMainFrame::OnExportChannelList() {
    ExportWithDialog("fms", "Exportierte Kanalliste (*.fms)|*.fms||", &BuildChannelList);
}

// The add-on program is looked for in the program file's own folder only,
// the newest number first.
QString CMainFrame::FindAddOnProgram() const {
    const QString folder = executableFolder.isEmpty() ? QCoreApplication::applicationDirPath() : executableFolder;
    for (int n = 200; n >= 101; --n) {
        const QString path = sys::FindFileNoCase(folder, QString::asprintf("ORNIX_MP%.3d.EXE", n));
        if (QFileInfo(path).isFile()) return path;
    }
    return QString();
}

void CMainFrame::OnExportToAddOn() {
    // The transfer file has its fixed place; the exports' offered name stays.
    const QString transfer = QDir(sys::ProgramDir()).filePath(QLatin1String(kAddOnTransferName));
    // A project without units is exported as one with a single unit; the
    // project itself keeps its count.
    const int units = std::max(1, UnitCount());
    const QString project = g_projectUntitled || g_projectPath.isEmpty()
                                ? QDir(sys::ProgramDir()).filePath(QStringLiteral("Noname.M16"))
                                : g_projectPath;
    if (!WriteExport(transfer, BuildAddOnTransfer(units, project))) return;
    if (ComPortOpen()) CloseComPort(true);

    const QString program = FindAddOnProgram();
    if (!program.isEmpty() && sys::StartProgram(program, {QStringLiteral("/S")})) return;
    ui::MessageBox(this,
                   QStringLiteral("Das Zusatzmodul \"Pelmo Office\" ist nicht installiert!\n\nInformationen "
                                  "erhalten Sie bei Ihrem Fachhändler."),
                   kNote, ui::MB_ICONWARNING);
}

// --- project archive --------------------------------------------------------------------

void CMainFrame::OnArchiveProject() {
    if (g_projectUntitled) {
        ui::MessageBox(this, QStringLiteral("Projektdatei wird zunächst gespeichert!"), kNote, ui::MB_ICONINFORMATION);
        OnSaveProjectAs(this);
        if (g_projectUntitled) return;
    } else if (!SaveProjectAndRetitle(this)) {
        // The writer has told why; an archive of the old file would hide it.
        return;
    }

    ui::FileDialogRequest req = ArchiveRequest(true);
    req.fileName = projectfile::WithExtension(g_projectPath, "zip");
    req.initialDir = QFileInfo(g_projectPath).absolutePath();
    if (!ui::desktop().FileDialog(this, req)) return;

    if (!WriteArchive(QFileInfo(req.fileName).absoluteFilePath(), ArchiveFiles())) {
        ui::MessageBox(this, QStringLiteral("Das Archiv konnte nicht erzeugt werden!"), kAttention, ui::MB_ICONWARNING);
        return;
    }
    ui::MessageBox(this, QStringLiteral("Projektdatei erfolgreich archiviert!"), kInformation, ui::MB_ICONINFORMATION);
}

void CMainFrame::OnImportProjectArchive() {
    ui::FileDialogRequest req = ArchiveRequest(false);
    req.fileName = QStringLiteral("*.zip");
    req.initialDir = g_projectDir.isEmpty() ? sys::ProgramDir() : g_projectDir;
    if (!QueryCloseProject()) return;
    if (!ui::desktop().FileDialog(this, req)) return;

    // An archive of too many entries is refused by the count in its
    // directory, before a single name is read.
    zip::ZipReader archive;
    if (!archive.Open(req.fileName, kMaxImportEntries)) {
        if (archive.TooManyEntries())
            RefuseImport(this, QStringLiteral("Das Archiv enthält zu viele Einträge (mehr als %1)!").arg(kMaxImportEntries));
        else
            ui::MessageBox(this, QStringLiteral("Das Archiv konnte nicht geöffnet werden!"), kInformation,
                           ui::MB_ICONINFORMATION);
        return;
    }
    const QDir importDir(QDir(sys::ProgramDir()).filePath(QLatin1String(kImportFolder)));

    // Only plain project files are taken, each by its own name, into the
    // import folder or its satellite folder; nothing else of an entry's
    // name counts, so no entry can land outside.
    auto taken = [](const zip::ZipEntry& entry) {
        const QString base = zip::EntryBaseName(entry.name);
        return !entry.isFolder && !base.isEmpty() && HasImportableExtension(base) && !entry.isLink &&
               entry.size <= quint64(kMaxImportedEntryBytes);
    };
    // The limits are checked before anything is written, so that a refused
    // archive leaves the import folder as it was. An entry is unpacked only
    // when it inflates to exactly its listed size, so the listed sizes bound
    // what is written; the unpacking counts as well.
    quint64 listedTotal = 0;
    for (int i = 0; i < archive.Count(); ++i)
        if (taken(archive.Entry(i))) listedTotal += archive.Entry(i).size;
    if (listedTotal > quint64(kMaxImportBytes)) {
        RefuseImport(this, QStringLiteral("Das Archiv ist zu groß (entpackt mehr als %1 MB)!").arg(kMaxImportBytes / (1024 * 1024)));
        return;
    }
    importDir.mkpath(QLatin1String(kSatelliteFolder));

    QString project;
    QStringList skipped;
    qint64 written = 0;
    for (int i = 0; i < archive.Count(); ++i) {
        const zip::ZipEntry& entry = archive.Entry(i);
        if (entry.isFolder) continue;
        const QString base = zip::EntryBaseName(entry.name);
        const QString folder = entry.name.contains(QLatin1String(kSatelliteFolder))
                                   ? importDir.filePath(QLatin1String(kSatelliteFolder))
                                   : importDir.path();
        const QString target = QDir(folder).filePath(base);
        // Inflating stops past the listed size: a larger entry is damaged.
        const qint64 bound = std::min<qint64>(qint64(entry.size), kMaxImportBytes - written);
        qint64 entryBytes = 0;
        if (!taken(entry) || !archive.Extract(i, target, bound, &entryBytes)) {
            skipped << entry.name;
            continue;
        }
        written += entryBytes;
        // The unpacking leaves every entry readable for all; a project that
        // keeps the LAN password is for its owner only, as when it was saved.
        if (base.endsWith(QLatin1String(".m16"), Qt::CaseInsensitive)) {
            KeepImportedProjectPrivate(target);
            project = target;
        }
    }
    archive.Close();

    if (!skipped.isEmpty()) {
        QStringList listed = skipped.mid(0, kMaxListedSkips);
        if (skipped.size() > kMaxListedSkips) listed << QStringLiteral("...");
        ui::MessageBox(this,
                       QStringLiteral("Folgende Einträge des Archivs wurden nicht übernommen:\n\n") +
                           listed.join(QLatin1Char('\n')),
                       kNote, ui::MB_ICONWARNING);
    }
    if (project.isEmpty()) {
        g_useImportedSatDb = 0;
        g_importedSatDbAvailable = 0;
        ui::MessageBox(this, QStringLiteral("Das Archiv enthält keine Projektdatei!"), kAttention, ui::MB_ICONWARNING);
        return;
    }

    g_useImportedSatDb = 1;
    g_importedSatDbAvailable = 1;
    if (OpenProjectFile(project, this)) {
        RebuildRecentProjectMenu();
    } else {
        g_useImportedSatDb = 0;
        g_importedSatDbAvailable = 0;
    }
}
