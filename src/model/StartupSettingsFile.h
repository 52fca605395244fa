#pragma once
// The settings files that the program reads at start and writes back later
// with what it holds (Karten.cfg, ornix_pc.cfg, NORM_TV.CFG). One that exists
// but could not be read holds settings the program never saw: writing it
// would put the defaults in their place. Such a file is left as it is for the
// rest of the run, and the user is told so.
#include "model/SectionFile.h"

#include <QByteArray>
#include <QString>

class StartupSettingsFile {
public:
    explicit StartupSettingsFile(const char* name) : name_(QString::fromLatin1(name)) {}

    // The file in the program directory.
    QString Path() const;
    // Reads the file whole into f. A file that exists and cannot be read (no
    // access, above the read bound, a read error) is reported now, naming it,
    // why, and that it stays unchanged; it is then kept until the next read.
    RewriteRead Read(SectionFile& f);
    // Whether the file was kept at its last read.
    bool Kept() const;
    // Writes bytes through the careful save (update: a file that already holds
    // them is left alone). A kept file is not written: the first call that
    // carries a change of the user's (changed) says once that it cannot be
    // saved there. A write that fails names the file. True when written.
    bool Write(const QByteArray& bytes, bool changed = true, bool update = false);

private:
    QString name_;
    QString keptPath_;   // the file as found when it could not be read
    bool changeReported_ = false;
};
