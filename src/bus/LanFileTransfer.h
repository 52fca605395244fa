#pragma once
// File copies between the program directory and the bus controller over the
// LAN connection, in blocks of 1,017 bytes.
#include <QString>

namespace ui { class Window; }

// Bit 0 of the mode: 1 = export (PC to bus controller), 0 = import.
inline constexpr int kLanExport = 1;
inline constexpr int kLanImport = 0;

// What kind of local file the name stands for.
//   import: 0 NK_Import, 1 NK_Import/Satelliten, 2 NK_Import/tmp,
//           4 NK_Import/neu and 5 NK_Import/neu/Satelliten (the staging
//           folders of a project import)
//   export: 0 the program directory, 1 the satellite folder, 2 the project
//           file itself, 3 the project's LCN file
enum LanFileKind : int {
    kLanFilePlain = 0,
    kLanFileSatellite = 1,
    kLanFileTmpOrProject = 2,
    kLanFileLcn = 3,
    kLanFileStaged = 4,
    kLanFileStagedSatellite = 5,
};

// How far a transfer came: past the login, and whether the file's open
// request went out (from then on an export may have changed the controller's
// copy, whether or not its answer came).
struct LanTransferSteps {
    bool loggedIn = false;
    bool opened = false;
};

// Copies one file; logs in first when needed. Returns 0, 1 for a local file
// error (after its message), or a LAN result. An import lands in a
// temporary file first and replaces the local copy only when every block
// came complete and intact.
int TransferLanFile(int mode, int kind, const QString& name, bool quiet, ui::Window* owner = nullptr,
                    LanTransferSteps* steps = nullptr);

// The folder an import of this kind goes to (created when missing); empty
// when it cannot be made.
QString ImportFolder(int kind);

// A name that the bus controller may give for a file of the import folders:
// a plain base name of at most 50 characters, without path or drive
// separators, "..", or control characters.
bool IsSafeTransferName(const QString& name);
