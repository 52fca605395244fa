#pragma once
// The logical channel numbers of a project: the project's LCN table
// "<project>.lcn", the pool of known services "lcn_database.dat" in the
// satellite folder, and the upload table g_lcnTable that goes to the bus
// controller with the NIT settings. The editor's grids hand their rows over
// as cell texts; ids in those cells follow g_lcnHexDisplay.
#include <QString>
#include <vector>

#include "model/ProjectFile.h"
#include "model/SectionFile.h"

namespace ui {
class Window;
}

// The LCN dialogs show ids, and write the files, in hexadecimal while set.
// Kept until the program ends.
extern int g_lcnHexDisplay;

enum LcnMode : int { kLcnNorDig = 0, kLcnIec62216 = 1 };

// One row of the editor's grids. The pool's rows leave lcn empty.
struct LcnGridRow {
    QString lcn;         // decimal
    QString name;
    QString type;        // "SD-TV", "HD-TV", "Radio" or "?"
    QString serviceId;   // "%.4X" or unsigned decimal, as g_lcnHexDisplay says
    QString tsId;
    QString onId;
    bool operator==(const LcnGridRow&) const = default;
};

// The pool file (LcnDatabaseFile) in the (local or imported) satellite folder,
// found without regard to case.
QString LcnDatabasePath();

// Type number of a type text and back ("?" for numbers without a text).
int LcnTypeNumber(const QString& typeText);
QString LcnTypeText(int typeNumber);

// The editor's readers: the project's LCN file with its rows and mode
// (NorDig when the file has none), and the pool. A missing file gives no
// rows (Missing). One that exists but cannot be opened or is above 16 MB
// gives no rows either, is reported with the note that it stays as it is,
// and gives Kept: the editor must not write it when it closes.
RewriteRead ReadLcnFile(std::vector<LcnGridRow>& rows, int& mode, ui::Window* owner = nullptr);
RewriteRead ReadLcnDatabase(std::vector<LcnGridRow>& rows, ui::Window* owner = nullptr);

// The files the editor found but could not read; they are not written.
struct LcnFilesKept {
    bool table = false;
    bool pool = false;
};

// Writes the project table with its mode, then, unless the pool is empty and
// the user keeps it, the pool after copying the old one to
// "lcn_database.old" (its folder is made when missing); a file in kept is left
// out. A file that cannot be written is reported (the pool naming its path)
// and stays as it was. False only when the project table was not written:
// the editor then stays open, so that the table is not lost.
bool WriteLcnFiles(ui::Window* owner, const std::vector<LcnGridRow>& table, int mode,
                   const std::vector<LcnGridRow>& pool, LcnFilesKept kept = {});

// Fills g_lcnTable from the project's LCN file; returns its row count (0
// without a file or rows). A file above 16 MB is refused with a message and
// counts as missing.
int LoadLcnUploadTable();
