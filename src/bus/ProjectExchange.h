#pragma once
// The project copy on the fourth-generation bus controller: the project file
// with its satellite databases, LCN files and channel raster go over and
// come back, listed in the file nk4_fileinfo.dat.
#include <QString>

#include "model/StoreBytes.h"

namespace ui { class Window; class ProgressBar; }

// The file list nk4_fileinfo.dat (little-endian).
struct FileInfoRecord : ByteRecord<FileInfoRecord> {
    uint8_t b[1052];

    static constexpr TextField kProjectName{0, 51};
    static constexpr size_t kSatelliteCount = 52;       // i32, at most 30
    static constexpr TextField kSatelliteNames{56, 16};  // stems of <name>.sat
    static constexpr int kMaxSatellites = 30;
    static constexpr size_t kFurtherCount = 536;         // i32
    static constexpr TextField kFurtherNames{540, 51};
    static constexpr int kMaxFurtherFiles = 10;

    // The counts as far as the record has room for them.
    int SatelliteCount() const;
    int FurtherCount() const;
};
static_assert(sizeof(FileInfoRecord) == 1052);
static_assert(FileInfoRecord::kSatelliteNames.Entry(FileInfoRecord::kMaxSatellites).offset ==
              FileInfoRecord::kFurtherCount);
static_assert(FileInfoRecord::kFurtherNames.Entry(FileInfoRecord::kMaxFurtherFiles).offset == 1050);

inline constexpr char kFileInfoName[] = "nk4_fileinfo.dat";
inline constexpr char kLcnDatabaseName[] = "lcn_database.dat";
inline constexpr char kReplaceStatusName[] = "replace_status.txt";

// The list of the last export or import.
extern FileInfoRecord g_fileInfo;

// Sends the project and its files; 0, 1 for a local error, or a LAN result.
// The export stops at the first failed file; what was sent stays on the
// controller, which cannot take it back. A failure while the controller's
// copy is incomplete marks the project modified.
int ExportProjectToBusController(ui::ProgressBar* progress, ui::Window* owner = nullptr);
// Whether an export failed after a file's open request went out to the
// controller and no export has succeeded since: the controller's copy of the
// project is incomplete, also while a later attempt fails before it opens a file.
extern bool g_exportLeftControllerIncomplete;
// The text of a failed export's box, naming an incomplete copy on the controller.
QString ExportFailureText();
// The box of a failed export, captioned "Fehler!", OK only.
void ShowExportFailure(ui::Window* owner);
// Fetches the list and every file it names into the staging folder
// NK_Import/neu and, once all have come, replaces NK_Import's copies with
// them; 0 or a result. A failure leaves NK_Import as it was and is said in a
// box naming the file (unless the login, a local file or an empty controller
// said it already).
int ImportProjectFromBusController(ui::Window* owner = nullptr);
// ImportFileInfo: fetches nk4_fileinfo.dat and the controller's copy of the
// project it names into NK_Import/tmp and takes the project's
// "[Buscontroller]" section into g_busController; 0, 1 or a result.
int ImportBusControllerSettings(ui::Window* owner = nullptr);
// Fetches replace_status.txt quietly into NK_Import/tmp: 0 when it came,
// 263 when the controller has none, or another result.
int FetchReplaceStatus(ui::Window* owner = nullptr);
