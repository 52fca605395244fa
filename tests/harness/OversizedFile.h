#pragma once
// Files grown past a reader's size limit without taking disk space (the
// grown part is sparse), and the refusal the TSR, MTP and LCN loaders show.
#include <QFile>
#include <QString>
#include <cstdint>

#include "harness/ScriptedDesktop.h"

namespace test {

// Grows the file at path to one byte more than limit.
inline bool GrowPast(const QString& path, int64_t limit) { return QFile::resize(path, limit + 1); }

// The next message box is the refusal of a file above 16 MB that the user chose.
inline void ExpectChosenFileTooLarge(ScriptedDesktop& desktop, const QString& path) {
    desktop.ExpectMessageBox(QStringLiteral("Die Datei ist zu groß und wird nicht geladen!\n\n\"%1\"\n\n"
                                            "Es werden nur Dateien bis 16 MB geladen.")
                                 .arg(path),
                             QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
}

}  // namespace test
