#pragma once
// TSR files (*.tsr): the whole routing of one output of a router card, its
// SI configuration, repetition rates and the filter, remap and CA blocks of
// its four inputs, raw between ASCII section tags. A file saved from output
// A keeps the inputs in the order A, B, C, D, one saved from any other output
// B, A, C, D; the loader applies the same rule, so moving a file between
// output A and another output exchanges inputs A and B.
#include <QByteArray>
#include <QString>
#include <functional>

struct CardStreamRecord;
namespace ui { class Window; }

// The path of the last TSR file used; empty at program start.
extern QString g_tsrFilePath;

namespace routers {

inline constexpr int kTsrFileSize = 76430;

// The file of output d of the record.
QByteArray BuildTsrFile(const CardStreamRecord& r, int d);

enum class TsrLoad {
    Loaded,       // every section found was read whole
    NotTsr,       // no "[Header]": nothing changed
    Incomplete,   // the file ended inside a section: it and the following ones stay as they were
};

// Reads a file into output d. Each section is read whole before it replaces
// the blocks (counts clamped to their block), and its input references are
// moved to output d. The card-wide settings (global SDTother/EITother, a
// project NIT, the NIT of output A) stay as they were.
TsrLoad ApplyTsrFile(CardStreamRecord& r, int d, const QByteArray& file);

// The file dialogs and messages around the two: saving writes through a
// temporary file, so a failed write keeps the old file.
void SaveTsrFile(ui::Window* owner, const CardStreamRecord& r, int d);
// showPages runs after a load, before its closing message; true when
// something was loaded.
bool LoadTsrFile(ui::Window* owner, CardStreamRecord& r, int d, const std::function<void()>& showPages);

}  // namespace routers
