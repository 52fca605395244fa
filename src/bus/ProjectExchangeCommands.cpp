/*
 * Carries out the menu commands that move the open project to and from the bus controller and that
 * log in and out. An upload writes the project to disk first, because the export sends the project
 * file, and then offers a retry for as long as it fails. A download closes the open project,
 * imports into NK_Import and opens the copy there, or reopens the earlier file when the import
 * fails. The mark g_projectModified links the two directions: a successful export clears it, one
 * that broke off part-way sets it, and the logout reads it to offer the transfer.
 */
#include "bus/ProjectExchangeCommands.h"

#include "bus/LanConnection.h"
#include "bus/LanFileTransfer.h"
#include "bus/NK4_Socket.h"
#include "bus/ProjectExchange.h"
#include "bus/ReplaceStatus.h"
#include "model/ProjectFile.h"
#include "model/Store.h"
#include "platform/ui/Desktop.h"

namespace {

// Bit 7 of kNitOptions; the upload asks for LCN rows only while it is set.
constexpr uint8_t kLcnInUse = 0x80;

// Judged by the settings held in g_busController, without asking the device; the stored value 3
// stands for the fourth generation.
bool FourthGeneration() { return g_busController.U8(BusControllerBlock::kControllerGeneration) == 3; }

// Exports until it succeeds or the user gives up; true on success. Only a
// success clears the modified mark.
bool ExportWithRetry(ui::Window* owner) {
    for (;;) {
        // Giving up after a broken transfer leaves the modified mark set by the export itself, so
        // the logout offers the transfer again.
        if (ExportProjectToBusController(nullptr, owner) == ResOk) {
            g_projectModified = 0;
            return true;
        }
        if (ui::MessageBox(owner, ExportFailureText(), QStringLiteral("Fehler!"), ui::MB_RETRYCANCEL | ui::MB_ICONWARNING) !=
            ui::IDRETRY)
            return false;
    }
}

bool StartNewProject() {
    // A newProject hook replaces the whole default, close prompt included, so the hook has to ask
    // it.
    if (const auto& hook = projectExchangeHooks().newProject) return hook();
    if (const auto& query = projectFileHooks().queryCloseProject; query && !query()) return false;
    ResetProject();
    return true;
}

}  // namespace

bool SaveProjectForTransfer(ui::Window* owner) {
    if (g_projectUntitled) {
        if (!AskProjectSavePath(owner)) return false;
        g_projectUntitled = 0;
    }
    if (!WriteProjectFile(owner)) return false;
    if (const auto& saved = projectFileHooks().projectSaved) saved();
    return true;
}

ProjectExchangeHooks& projectExchangeHooks() {
    static ProjectExchangeHooks hooks;
    return hooks;
}

void OnTransferProjectToBusController(ui::Window* owner) {
    const auto& rows = projectExchangeHooks().lcnUploadRowCount;
    // Without the row hook the check is skipped and the upload goes on to the question.
    if ((g_project.U8(ProjectBlock::kNitOptions) & kLcnInUse) && rows && rows() == 0) {
        ui::MessageBox(owner,
                       QStringLiteral("Es wurde keine gültige LCN-Tabelle gefunden!\n\nDefinition über "
                                      "'LCN-Bearbeitung' in dem Dialog 'Netzwerk (NIT)'."),
                       QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    if (ui::MessageBox(owner, QStringLiteral("Projekt auf dem NK 4 ersetzen?"),
                       QStringLiteral("Projekt auf NK 4 übertragen"), ui::MB_YESNO) != ui::IDYES)
        return;
    if (!SaveProjectForTransfer(owner)) return;
    if (ExportWithRetry(owner) &&
        ui::MessageBox(owner, QStringLiteral("Das Projekt wurde erfolgreich auf den NK 4 übertragen!\n\nJetzt ausloggen?"),
                       QStringLiteral("Information!"), ui::MB_YESNO | ui::MB_ICONINFORMATION) == ui::IDYES)
        g_lanSocket.closed = 1;
}

void OnImportProjectFromBusController(ui::Window* owner) {
    // A failed import brings back the project that was open, from its file:
    // changes not saved at the close prompt are gone, as the prompt said.
    const QString earlierPath = g_projectUntitled ? QString() : g_projectPath;
    // Taken before StartNewProject, which may reset them. An untitled project has no file to
    // return to, so after a failed import the new project stays open.
    const int earlierUseImported = g_useImportedSatDb, earlierImportedAvailable = g_importedSatDbAvailable;
    if (!StartNewProject()) return;
    if (ImportProjectFromBusController(owner) != ResOk) {
        if (earlierPath.isEmpty()) return;
        g_useImportedSatDb = earlierUseImported;
        g_importedSatDbAvailable = earlierImportedAvailable;
        OpenProjectFile(earlierPath, owner);
        return;
    }
    // From here on the satellite databases are looked up in NK_Import/Satelliten, where the import
    // has put them.
    g_importedSatDbAvailable = 1;
    g_useImportedSatDb = 1;
    OpenProjectFile(ImportFolder(kLanFilePlain) + QLatin1Char('/') + g_fileInfo.Text(FileInfoRecord::kProjectName),
                    owner);
    g_replacementsApplied = 0;
}

void OnBusControllerLogin(ui::Window* owner) {
    if (!FourthGeneration()) return;
    if (LoginBusController(owner) == ResOk)
        ui::MessageBox(owner, QStringLiteral("Login erfolgreich durchgeführt!"), QStringLiteral("Information"),
                       ui::MB_OK | ui::MB_ICONINFORMATION);
}

void OnBusControllerLogout(ui::Window* owner) {
    if (FourthGeneration() && g_projectModified &&
        ui::MessageBox(owner, QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"),
                       QStringLiteral("Programmierung des NK 4!"), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES &&
        SaveProjectForTransfer(owner)) {
        if (ExportWithRetry(owner))
            ui::MessageBox(owner, QStringLiteral("Das Projekt wurde erfolgreich auf den NK 4 aktualisiert!"),
                           QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
    }
    // Reached whatever the generation, the answer or the outcome of the export.
    g_lanSocket.closed = 1;
}
