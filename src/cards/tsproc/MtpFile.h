#pragma once
// The MTP file (*.mtp): the filter lists of one twin QAM card with MTP
// function and its CA-descriptor parameters, binary images of the record's
// list fields between ASCII section tags.
#include <QByteArray>
#include <QString>

struct CardRecord;
namespace ui { class Window; }

namespace mtp {

QByteArray BuildMtpFile(const CardRecord& r);

enum class LoadResult { NotMtpFile, Loaded, Incomplete };
// Reads the sections into the record. A count above a list's capacity loads
// the first entries up to it; a section that ends before its count leaves
// its list and makes the result Incomplete, later sections are still
// searched. "[OP_ID]" is read only with opIdProcessing. A file without its
// closing "[END]" was cut short: Incomplete as well.
LoadResult ParseMtpFile(const QByteArray& data, CardRecord& r, bool opIdProcessing);

// The buttons of the MTP page: the dialogs, the remembered path and the
// messages. Load returns true when the record changed.
void SaveMtpFile(ui::Window* owner, const CardRecord& r);
bool LoadMtpFile(ui::Window* owner, CardRecord& r);

// The path of the last MTP file, shared by loading and saving.
extern QString g_mtpFilePath;

}  // namespace mtp
