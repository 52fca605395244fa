#include "bus/ProjectExchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "bus/BusGlobals.h"
#include "bus/BusUtilities.h"
#include "bus/LanConnection.h"
#include "bus/LanFileTransfer.h"
#include "bus/NK4_Socket.h"
#include "model/SectionFile.h"
#include "model/ProjectFileFormat.h"
#include "model/Store.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"

FileInfoRecord g_fileInfo;
bool g_exportLeftControllerIncomplete = false;

namespace {

constexpr int kMaxProjectNameChars = 50;
constexpr int kProgressListSent = 40;
constexpr int kProgressProjectSent = 50;
constexpr int kProgressEnd = 100;

void Warn(ui::Window* owner, const QString& text) {
    ui::MessageBox(owner, text, QString(), ui::MB_OK | ui::MB_ICONWARNING);
}

QString FileName(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

bool HasExtension(const QString& name, std::initializer_list<const char*> extensions) {
    const QString suffix = QFileInfo(name).suffix();
    for (const char* e : extensions)
        if (suffix.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool IsLcnDatabase(const QString& name) { return name.compare(QLatin1String(kLcnDatabaseName), Qt::CaseInsensitive) == 0; }

// Names in a list that came from the bus controller become paths: only plain
// names of the kind the list may hold are taken.
bool IsProjectFileName(const QString& name) { return IsSafeTransferName(name) && HasExtension(name, {"m16", "w10"}); }
bool IsFurtherFileName(const QString& name) {
    return IsSafeTransferName(name) && (IsLcnDatabase(name) || HasExtension(name, {"lcn", "tvn"}));
}

QString InvalidNameText(const QString& name) {
    return QStringLiteral("Der Dateiname \"%1\" aus der Dateiliste des NK 4 ist ungültig").arg(name);
}

void WarnSkipped(ui::Window* owner, const QString& name) {
    Warn(owner, InvalidNameText(name) + QStringLiteral(" und wird übersprungen!"));
}

void AddSatelliteNames() {
    int count = 0;
    const int units = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    for (int u = 0; u < units; ++u) {
        for (const SatInputEntry& input : g_units[u].header.satInputs) {
            if (count >= FileInfoRecord::kMaxSatellites) break;
            const std::string_view name = input.Ansi(SatInputEntry::kSatelliteName);
            if (name.empty() || name == "unbelegt") continue;
            bool listed = false;
            for (int i = 0; i < count && !listed; ++i)
                listed = g_fileInfo.Ansi(FileInfoRecord::kSatelliteNames.Entry(i)) == name;
            if (!listed) g_fileInfo.SetAnsi(FileInfoRecord::kSatelliteNames.Entry(count++), name);
        }
    }
    g_fileInfo.SetI32(FileInfoRecord::kSatelliteCount, count);
}

void AddFurtherFiles() {
    int count = 0;
    auto add = [&count](const QString& name) { g_fileInfo.SetText(FileInfoRecord::kFurtherNames.Entry(count++), name); };
    const QString lcnFile = g_projectPath.left(g_projectPath.size() - 3) + QStringLiteral("lcn");
    if (QFileInfo::exists(lcnFile)) add(FileName(lcnFile));
    const QString satellites = g_useImportedSatDb ? QStringLiteral("NK_Import/Satelliten") : QStringLiteral("Satelliten");
    const QString lcnDatabase = satellites + QLatin1Char('/') + QLatin1String(kLcnDatabaseName);
    if (QFileInfo::exists(sys::FindFileNoCase(sys::ProgramDir(), lcnDatabase))) add(QLatin1String(kLcnDatabaseName));
    // The project's own norm; a project without one sends no raster. The
    // name comes from the project file and becomes a path, so only a plain
    // name is looked up.
    const QString norm = g_project.Text(ProjectBlock::kTvNormName);
    const QString tvn = norm + QStringLiteral(".tvn");
    if (!norm.isEmpty() && IsSafeTransferName(tvn) && QFileInfo::exists(sys::FindFileNoCase(sys::ProgramDir(), tvn)))
        add(tvn);
    g_fileInfo.SetI32(FileInfoRecord::kFurtherCount, count);
}

bool WriteFileInfo(const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(reinterpret_cast<const char*>(g_fileInfo.Bytes()), sizeof g_fileInfo) != qint64(sizeof g_fileInfo)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// Reads the list fetched into folder; at most the record's size, the rest zero.
bool ReadFileInfo(const QString& folder, ui::Window* owner) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(kFileInfoName);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Warn(owner, QStringLiteral("Importierte Datei kann nicht geöffnet werden!\n\n (%1)").arg(path));
        return false;
    }
    g_fileInfo.Clear();
    f.read(reinterpret_cast<char*>(g_fileInfo.Bytes()), sizeof g_fileInfo);
    return true;
}

// Nothing from an earlier fetch may pass for this one's.
void RemoveOldCopy(int kind, const char* name) {
    const QString folder = ImportFolder(kind);
    if (!folder.isEmpty()) QFile::remove(folder + QLatin1Char('/') + QLatin1String(name));
}

QString ProjectNameOfList() { return g_fileInfo.Text(FileInfoRecord::kProjectName); }


}  // namespace

int FileInfoRecord::SatelliteCount() const { return std::clamp(I32(kSatelliteCount), 0, kMaxSatellites); }
int FileInfoRecord::FurtherCount() const { return std::clamp(I32(kFurtherCount), 0, kMaxFurtherFiles); }

namespace {

int SendProjectFiles(ui::ProgressBar* progress, ui::Window* owner) {
    g_fileInfo.Clear();
    const QString projectName = FileName(g_projectPath);
    if (projectName.isEmpty()) {
        ui::MessageBox(owner, QStringLiteral("Dateiname ungültig!\n\nBitte geben Sie einen gültigen Dateinamen ein!"));
        return ResNoInterface;
    }
    if (sys::ToCp1252(projectName).size() > kMaxProjectNameChars) {
        ui::MessageBox(owner, QStringLiteral("Dateiname zu lang! Max. 50 Zeichen erlaubt!"));
        return ResNoInterface;
    }
    g_fileInfo.SetText(FileInfoRecord::kProjectName, projectName);
    AddSatelliteNames();
    AddFurtherFiles();

    const QString infoPath = sys::ProgramDir() + QLatin1Char('/') + QLatin1String(kFileInfoName);
    if (!WriteFileInfo(infoPath)) {
        Warn(owner, QStringLiteral("Die zu exportierende Infodatei kann nicht erstellt werden!\n\n (%1)").arg(infoPath));
        return ResNoInterface;
    }
    g_controllerProjectCheck = 0;
    if (progress) progress->SetPos(kProgressListSent);

    // Once a file's open request went out the controller's copy of the
    // project may be changed; a failure from then on leaves it incomplete,
    // and it stays so until a whole export has replaced it.
    LanTransferSteps steps;
    const auto send = [&](int kind, const QString& name) {
        const int r = TransferLanFile(kLanExport, kind, name, false, owner, &steps);
        if (r != ResOk && steps.opened) g_exportLeftControllerIncomplete = true;
        return r;
    };
    int r = send(kLanFilePlain, QLatin1String(kFileInfoName));
    if (r != ResOk) return r;
    if (progress) progress->SetPos(kProgressProjectSent);
    r = send(kLanFileTmpOrProject, projectName);
    if (r != ResOk) return r;
    for (int i = 0; i < g_fileInfo.SatelliteCount(); ++i) {
        const QString name = g_fileInfo.Text(FileInfoRecord::kSatelliteNames.Entry(i)) + QStringLiteral(".sat");
        r = send(kLanFileSatellite, name);
        if (r != ResOk) return r;
        StepProgress(progress, kProgressEnd);
    }
    for (int i = 0; i < g_fileInfo.FurtherCount(); ++i) {
        const QString name = g_fileInfo.Text(FileInfoRecord::kFurtherNames.Entry(i));
        const int kind = IsLcnDatabase(name) ? kLanFileSatellite : name.endsWith(QStringLiteral("lcn")) ? kLanFileLcn
                                                                                                       : kLanFilePlain;
        r = send(kind, name);
        if (r != ResOk) return r;
        StepProgress(progress, kProgressEnd);
    }
    g_exportLeftControllerIncomplete = false;
    g_lastTransactionTick = sys::GetTickCount();
    return ResOk;
}

}  // namespace

int ExportProjectToBusController(ui::ProgressBar* progress, ui::Window* owner) {
    const int r = SendProjectFiles(progress, owner);
    // Marked here, not by the callers, so that none can forget it: the close
    // prompt and the logout then offer the transfer again.
    if (r != ResOk && g_exportLeftControllerIncomplete) g_projectModified = 1;
    return r;
}

QString ExportFailureText() {
    QString text = QStringLiteral("Das Projekt wurde nicht auf den NK 4 übertragen!");
    if (g_exportLeftControllerIncomplete)
        text += QStringLiteral("\n\nDas Projekt auf dem NK 4 ist unvollständig! Bitte übertragen Sie das Projekt erneut.");
    return text;
}

void ShowExportFailure(ui::Window* owner) {
    ui::MessageBox(owner, ExportFailureText(), QStringLiteral("Fehler!"), ui::MB_OK | ui::MB_ICONWARNING);
}

namespace {

// A project import: the controller's files land in the staging folders
// (NK_Import/neu and its Satelliten), each whole; only when every one has
// come do they replace NK_Import's, so a broken link leaves NK_Import as it was.
class StagedImport {
public:
    explicit StagedImport(ui::Window* owner) : owner_(owner) { Discard(); }
    ~StagedImport() { Discard(); }

    // Fetches one file into staging; a failure that no box has explained yet
    // gets one naming the file.
    int Fetch(bool satellite, const QString& name, bool firstFile) {
        LanTransferSteps steps;
        const int r = TransferLanFile(kLanImport, satellite ? kLanFileStagedSatellite : kLanFileStaged, name, false,
                                      owner_, &steps);
        if (r == ResOk) {
            fetched_.push_back({satellite, name});
            return r;
        }
        // The login explains its own failures, a local file error has its
        // box, and an empty controller is said by the caller.
        const bool explained = !steps.loggedIn || r == ResNoInterface || (firstFile && r == ResNoProjectData);
        if (!explained)
            ui::MessageBox(owner_, QStringLiteral("Das Projekt konnte nicht vom NK 4 importiert werden!\n\n(Datei: %1)").arg(name),
                           QString(), ui::MB_OK | ui::MB_ICONWARNING);
        return r;
    }
    // Replaces NK_Import's copies with the fetched files, all or none: each
    // old file is moved aside before its replacement comes, and on any
    // failure the replacements go and the old files come back.
    int Commit() {
        const QString targets[2] = {ImportFolder(kLanFilePlain), ImportFolder(kLanFileSatellite)};
        const QString staging[2] = {ImportFolder(kLanFileStaged), ImportFolder(kLanFileStagedSatellite)};
        const QString importFolder = QDir(sys::ProgramDir()).filePath(QStringLiteral("NK_Import"));
        for (int k = 0; k < 2; ++k)
            if (targets[k].isEmpty() || staging[k].isEmpty()) return Refuse(importFolder);
        QTemporaryDir aside(targets[0] + QStringLiteral("/alt-XXXXXX"));
        if (!aside.isValid()) return Refuse(importFolder);

        std::vector<Replaced> done;
        for (size_t i = 0; i < fetched_.size(); ++i) {
            const auto& [satellite, name] = fetched_[i];
            const int k = satellite ? 1 : 0;
            const QString staged = staging[k] + QLatin1Char('/') + name;
            const QString target = targets[k] + QLatin1Char('/') + name;
            if (!QFileInfo::exists(staged)) continue;   // the controller had none: NK_Import keeps its own
            Replaced r{target, QString(), false};
            if (QFileInfo(target).isFile()) {
                r.old = aside.filePath(QString::number(i));
                if (!QFile::rename(target, r.old)) return RollBack(done, aside, target);
            }
            done.push_back(r);
            if (!QFile::rename(staged, target)) return RollBack(done, aside, target);
            done.back().placed = true;
        }
        return ResOk;
    }

private:
    // A file of NK_Import replaced by the commit: old is where the earlier
    // file waits (empty when there was none), placed whether the new one came.
    struct Replaced {
        QString target;
        QString old;
        bool placed;
    };

    int Refuse(const QString& path) {
        Warn(owner_, QStringLiteral("Importierte Datei kann nicht gespeichert werden!\n\n (%1)").arg(path));
        return ResNoInterface;
    }
    // Undoes the replacements, last first; an old file that cannot go back
    // stays in its folder aside rather than being deleted with it.
    int RollBack(const std::vector<Replaced>& done, QTemporaryDir& aside, const QString& failed) {
        for (auto r = done.rbegin(); r != done.rend(); ++r) {
            if (r->placed) QFile::remove(r->target);
            if (!r->old.isEmpty() && !QFile::rename(r->old, r->target)) aside.setAutoRemove(false);
        }
        return Refuse(failed);
    }

    // Nothing an earlier import left in staging may pass for this one's.
    static void Discard() {
        if (sys::ProgramDir().isEmpty()) return;
        const QString staging = sys::FindFileNoCase(sys::ProgramDir(), QStringLiteral("NK_Import/neu"));
        if (QFileInfo(staging).isDir()) QDir(staging).removeRecursively();
    }

    ui::Window* owner_;
    std::vector<std::pair<bool, QString>> fetched_;
};

}  // namespace

int ImportProjectFromBusController(ui::Window* owner) {
    g_fileInfo.Clear();
    StagedImport import(owner);
    int r = import.Fetch(false, QLatin1String(kFileInfoName), true);
    if (r == ResNoProjectData) {
        Warn(owner, QStringLiteral("Es sind keine Projektdaten auf dem NK 4 vorhanden!"));
        g_lanSocket.closed = 1;
        return r;
    }
    if (r != ResOk) return r;
    if (!ReadFileInfo(ImportFolder(kLanFileStaged), owner)) return ResNoInterface;

    // Without its project the import cannot go on: it ends, as every other failure does.
    const QString projectName = ProjectNameOfList();
    if (!IsProjectFileName(projectName)) {
        Warn(owner, QStringLiteral("Das Projekt konnte nicht vom NK 4 importiert werden!\n\n") +
                        InvalidNameText(projectName) + QLatin1Char('!'));
        return ResNoInterface;
    }
    r = import.Fetch(false, projectName, false);
    if (r != ResOk) return r;
    // An empty entry is passed over, a name that may not become a path is
    // skipped with a warning.
    const auto fetchListed = [&](const QString& listed, bool valid, bool satellite, const QString& fileName) {
        if (listed.isEmpty()) return int(ResOk);
        if (!valid) {
            WarnSkipped(owner, listed);
            return int(ResOk);
        }
        return import.Fetch(satellite, fileName, false);
    };
    for (int i = 0; i < g_fileInfo.SatelliteCount(); ++i) {
        const QString stem = g_fileInfo.Text(FileInfoRecord::kSatelliteNames.Entry(i));
        r = fetchListed(stem, IsSafeTransferName(stem), true, stem + QStringLiteral(".sat"));
        if (r != ResOk) return r;
    }
    for (int i = 0; i < g_fileInfo.FurtherCount(); ++i) {
        const QString name = g_fileInfo.Text(FileInfoRecord::kFurtherNames.Entry(i));
        r = fetchListed(name, IsFurtherFileName(name), IsLcnDatabase(name), name);
        if (r != ResOk) return r;
    }
    return import.Commit();
}

int ImportBusControllerSettings(ui::Window* owner) {
    g_fileInfo.Clear();
    RemoveOldCopy(kLanFileTmpOrProject, kFileInfoName);
    int r = TransferLanFile(kLanImport, kLanFileTmpOrProject, QLatin1String(kFileInfoName), true, owner);
    if (r != ResOk) return r;
    const QString folder = ImportFolder(kLanFileTmpOrProject);
    if (!ReadFileInfo(folder, owner)) return ResNoInterface;

    const QString projectName = ProjectNameOfList();
    if (!IsProjectFileName(projectName)) {
        Warn(owner, InvalidNameText(projectName) + QLatin1Char('!'));
        return ResNoInterface;
    }
    QFile::remove(folder + QLatin1Char('/') + projectName);
    r = TransferLanFile(kLanImport, kLanFileTmpOrProject, projectName, false, owner);
    if (r != ResOk) return r;

    const QString path = folder + QLatin1Char('/') + projectName;
    SectionFile file;
    if (!file.Open(path)) {
        Warn(owner, QStringLiteral("Importierte Datei kann nicht geöffnet werden!\n\n (%1)").arg(path));
        return ResNoInterface;
    }
    if (FindSection(file, projectfile::kBusControllerTag, 0, 1)) {
        BusControllerBlock block;
        if (file.Read(block.Bytes(), sizeof block) == qint64(sizeof block)) g_busController = block;
    }
    return ResOk;
}

int FetchReplaceStatus(ui::Window* owner) {
    RemoveOldCopy(kLanFileTmpOrProject, kReplaceStatusName);
    return TransferLanFile(kLanImport, kLanFileTmpOrProject, QLatin1String(kReplaceStatusName), true, owner);
}
