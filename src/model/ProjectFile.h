#pragma once
// The project file (*.m16): ASCII section lines, each followed by the byte
// image of a store record. The writer always writes the newest revision; the
// reader takes every older revision the program ever wrote and converts it.
// The file commands (Open, Save, Save As) live here as free functions so that
// they run without a main window; the window fills the hooks below.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace ui {
class Window;
}

// The program's version text; the project file records it and refuses to
// load a newer one without asking.
inline constexpr char kProgramVersionText[] = "Version 7.40";

inline constexpr uint8_t kProjectFileRevision = 86;

// --- Reading and writing ----------------------------------------------------------

// Writes the whole store to g_projectPath through a temporary file that
// replaces the old one only when everything was written. Returns 1 when the
// file was written, 0 after the file-error message (the old file stays).
int WriteProjectFile(ui::Window* owner = nullptr);

// Loads g_projectPath into the store. Returns 1 when the project was loaded,
// 0 when it was refused or cannot be opened; a refused file leaves the store
// as it was.
int ReadProjectFile(ui::Window* owner = nullptr);

// Makes path the project path and loads it; when the load fails the previous
// path comes back, so that a later save cannot overwrite the refused file.
int OpenProjectFile(const QString& path, ui::Window* owner = nullptr);

// Whether the bytes of a project file may hold the LAN login password: true
// unless their project block reads whole and neither keeps the password nor
// holds one. Such a file is for its owner only, as the writer makes it.
bool ProjectFileMayHoldPassword(const QByteArray& data);
// Makes a project file that an import put at path readable by its owner only
// when it may hold the password (also when it cannot be read to tell).
void KeepImportedProjectPrivate(const QString& path);

// True when a card of the loaded project has no operating parameters stored
// that a card of its type should have; the main window then offers to read them.
bool ProjectNeedsCardSync();

// --- File commands -------------------------------------------------------------------

// Save dialog for the project; 1 when the user chose a file (g_projectPath,
// g_projectDir and the card settings file are then updated), else 0.
int AskProjectSavePath(ui::Window* owner = nullptr);
// Open: close prompt, open dialog, load, recent-projects list.
void OnOpenProject(ui::Window* owner = nullptr);
// Save: acts as Save As for an untitled project.
void OnSaveProject(ui::Window* owner = nullptr);
// Save As: also copies the project's own LCN file next to the new project file.
void OnSaveProjectAs(ui::Window* owner = nullptr);
// The project's LCN file "<project>.lcn" beside the path the project was
// loaded from or saved to, also while a damaged load leaves it untitled;
// empty for a project without a path.
QString LcnFilePath();
// Writes the project and brings the window's title and the modified mark up
// to date; 1 after a successful save.
int SaveProjectAndRetitle(ui::Window* owner = nullptr);

// --- Hooks ---------------------------------------------------------------------------

// The two card sections whose contents the bus code builds and parses: the
// configuration table of a transport-stream card ("-R_Tab") and the XML
// document of a transmodulator ("-XML_Tab"). Both travel in g_cardXmlBuffer.
// Until a codec is set, the reader keeps each card's section bytes and the
// writer writes them back unchanged.
struct CardSectionCodec {
    // Builds the card's section into g_cardXmlBuffer (a table with its
    // 4-byte head, or an XML text with its length in g_cardXmlLength);
    // 0 on success.
    std::function<int(int unit, int slot)> build;
    // Takes the section held in g_cardXmlBuffer (g_configTableLength or
    // g_cardXmlLength bytes) into the card's records.
    std::function<void(int unit, int slot)> parse;
};

enum class CardSection { ConfigTable, Xml };
CardSectionCodec& ProjectFileCodec(CardSection section);

// Services of other parts of the program that the file code calls; each is
// optional and does nothing (or the stated default) until it is set.
struct ProjectFileHooks {
    // Spare-card switchings reported by the bus controller: undone before a
    // save so the file holds the planned cards, applied again afterwards.
    // The revert says whether switchings were applied: a save applies none
    // that were not, so a switching waiting for its tick stays waiting. The
    // reapply puts the card records back as the revert found them.
    std::function<bool()> revertReplacements;
    std::function<void()> reapplyReplacements;

    // The main window's close prompt; false refuses. Default: allow.
    std::function<bool()> queryCloseProject;
    // Rebuilds the recent-projects menu. Default: rewrite the PC settings
    // file with the current project first in the list.
    std::function<void()> rebuildRecentProjectMenu;
    // After a load: title, unit menu checks, planning window, channel
    // overview and the card synchronisation question.
    std::function<void(bool syncRequested)> projectLoaded;
    // After a save: title and project overview.
    std::function<void()> projectSaved;
    // The interface pane of the status bar.
    std::function<void()> updateInterfacePane;
    // An open LAN connection to the bus controller keeps the modified mark.
    std::function<bool()> lanConnectionOpen;
};
ProjectFileHooks& projectFileHooks();
