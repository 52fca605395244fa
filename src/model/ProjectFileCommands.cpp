// The file commands of the main window: Open, Save and Save As with their
// dialogs. They run without a window; what the window adds (title, menus,
// close prompt) comes through the hooks.
#include "model/CardTypeSettings.h"
#include "model/PcSettings.h"
#include "model/ProjectFileFormat.h"
#include "model/SectionFile.h"
#include "model/Store.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"

#include <QFile>
#include <QFileInfo>

namespace {

const char kProjectPattern[] = "*.m16";
const char kProjectExtension[] = "m16";

// A project file dialog starts at the project itself, or in the project
// folder (the program directory when none is known) with the name pattern.
// The save dialog of an untitled project starts in the folder even when a
// failed save left a path behind.
ui::FileDialogRequest ProjectFileRequest(bool save, const char* filter) {
    ui::FileDialogRequest req;
    req.save = save;
    req.filter = QString::fromUtf8(filter);
    req.defaultExt = QString::fromLatin1(kProjectExtension);
    if (g_projectPath.isEmpty() || (save && g_projectUntitled)) {
        req.initialDir = g_projectDir.isEmpty() ? sys::ProgramDir() : g_projectDir;
        req.fileName = QString::fromLatin1(kProjectPattern);
    } else {
        req.initialDir = QFileInfo(g_projectPath).absolutePath();
        req.fileName = g_projectPath;
    }
    return req;
}

// The chosen folder is remembered in the card settings file.
void RememberProjectFolder(const QString& path) {
    g_projectDir = QFileInfo(path).absolutePath();
    WriteCardSettings();
}

void RebuildRecentProjectMenu() {
    if (const auto& rebuild = projectFileHooks().rebuildRecentProjectMenu)
        rebuild();
    else
        WritePcSettings(1);
}

// The LCN list of the project travels with it: "<project>.lcn".
QString LcnPathOf(const QString& projectPath) { return projectfile::WithExtension(projectPath, "lcn"); }

bool HasOwnLcnFile() {
    const uint8_t options = g_project.U8(ProjectBlock::kNitOptions);
    return (options & 0x01) && (options & 0x80) && !g_projectPath.isEmpty();
}

void CopyLcnFile(const QString& from, const QString& to) {
    if (QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath()) return;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) return;
    SaveSettingsFile(to, source.readAll());
}

}  // namespace

QString LcnFilePath() {
    if (g_projectPath.size() < 4) return QString();
    return LcnPathOf(g_projectPath);
}

int AskProjectSavePath(ui::Window* owner) {
    ui::FileDialogRequest req = ProjectFileRequest(true, "Konfigurationsdateien (*.m16)|*.m16||");
    if (!ui::desktop().FileDialog(owner, req)) return 0;

    const QString chosen = QFileInfo(req.fileName).absoluteFilePath();
    projectfile::MoveKeptSections(g_projectPath, chosen);
    g_projectPath = chosen;
    RememberProjectFolder(chosen);
    return 1;
}

void OnOpenProject(ui::Window* owner) {
    ui::FileDialogRequest req = ProjectFileRequest(
        false, "M16 Konfigurationsdateien (*.m16)|*.m16|MZT W-10 Konfigurationsdateien (*.w10)|*.w10||");

    if (const auto& query = projectFileHooks().queryCloseProject; query && !query()) return;
    if (!ui::desktop().FileDialog(owner, req)) return;
    RememberProjectFolder(req.fileName);
    if (OpenProjectFile(req.fileName, owner)) RebuildRecentProjectMenu();
}

int SaveProjectAndRetitle(ui::Window* owner) {
    if (!WriteProjectFile(owner)) return 0;
    const ProjectFileHooks& hooks = projectFileHooks();
    if (!hooks.lanConnectionOpen || !hooks.lanConnectionOpen()) g_projectModified = 0;
    if (hooks.projectSaved) hooks.projectSaved();
    return 1;
}

void OnSaveProject(ui::Window* owner) {
    if (g_projectUntitled)
        OnSaveProjectAs(owner);
    else
        SaveProjectAndRetitle(owner);
}

void OnSaveProjectAs(ui::Window* owner) {
    const QString lcnFile = HasOwnLcnFile() ? LcnPathOf(g_projectPath) : QString();
    if (!AskProjectSavePath(owner)) return;
    if (!SaveProjectAndRetitle(owner)) return;
    RebuildRecentProjectMenu();
    g_projectUntitled = 0;
    if (!lcnFile.isEmpty()) CopyLcnFile(lcnFile, LcnPathOf(g_projectPath));
}
