/*
 * Moves a satellite's two program tables between memory and its database file, and finds those
 * files by satellite name. Reading checks the mark and the section lines in file order and fills
 * the tables through the parser; writing builds the whole text in memory first and then replaces
 * the file in one go. The formatter and the parser have to agree byte for byte, because fixed
 * fields are taken by length and not by separator. DVB-S and DVB-S2 lines share one table and are
 * told apart by the record's standard.
 */
#include "satellite/SatelliteFile.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <cstring>

#include "model/SectionFile.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"
#include "satellite/SatFileParser.h"

namespace {

const QString kFileError = QStringLiteral("Dateifehler!");
// Only the program editors read through here, and they leave a file they
// could not read as it is; the messages say so.
const QString kNotASatFile = QStringLiteral("Keine gültige Satelliten-Datei!\n\n") + KeptFileNote();

void FileBox(ui::Window* owner, const QString& text) {
    ui::MessageBox(owner, text, kFileError, ui::MB_OK | ui::MB_ICONWARNING);
}

// Both tables must have their full size, since they are cleared whole. Each is cleared only once
// its section line has been found, so a file with a wrong mark leaves both as they were.
bool ReadSatelliteFile(ui::Window* owner, const QString& path, SatAnalogRecord* analog, SatDigitalRecord* digital) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        FileBox(owner, QStringLiteral("Datei kann nicht geöffnet werden!\n\n") + KeptFileNote());
        return false;
    }
    satfile::Parser p(f.readAll());
    f.close();
    if (!p.ReadMagic()) {
        FileBox(owner, kNotASatFile);
        return false;
    }
    std::memset(analog, 0, sizeof(SatAnalogRecord) * kMaxSatAnalogPrograms);
    if (!p.ReadAnalogSection()) {
        FileBox(owner, kNotASatFile);
        return false;
    }
    p.SkipLineEnd();
    // Lines beyond a table's size are read past, so the sections behind them still count.
    SatAnalogRecord spareAnalog;
    // The failing NextIs has consumed the first '*' of the next section line, which
    // ReadSectionAfterList takes back.
    for (int n = 0; p.NextIs('A'); ++n) p.ParseAnalogLine(n < kMaxSatAnalogPrograms ? analog[n] : spareAnalog);
    if (!p.ReadSectionAfterList(satfile::kDigitalSection)) {
        FileBox(owner, kNotASatFile);
        return false;
    }
    std::memset(digital, 0, sizeof(SatDigitalRecord) * kMaxSatTransponders);
    p.SkipLineEnd();
    SatDigitalRecord spareDigital;
    // The count runs on through the DVB-S2 lines: after 100 DVB-S transponders the first DVB-S2
    // one goes to entry 100, and 50 fit.
    int n = 0;
    for (; p.NextIs('D'); ++n) p.ParseDigitalLine(n < kMaxSatTransponders ? digital[n] : spareDigital, '0');
    // A file that ends after the DVB-S list is complete too, so a missing DVB-S2 section is no
    // error.
    if (p.ReadSectionAfterList(satfile::kDvbS2Section)) {
        p.SkipLineEnd();
        for (; p.NextIs('2'); ++n) p.ParseDigitalLine(n < kMaxSatTransponders ? digital[n] : spareDigital, '2');
    }
    return true;
}

void Append(QByteArray& out, const char* text) { out.append(text); }
void AppendField(QByteArray& out, const char* text) {
    out.append('#');
    out.append(text);
}
// A fixed field goes out as its first five bytes, NULs included.
void AppendFixed(QByteArray& out, const char* field) {
    out.append('#');
    // The length is given because append would otherwise stop at the first NUL: "950" must go out
    // as five bytes, or the reader would take the following separator into the field.
    out.append(field, 5);
}
void AppendChar(QByteArray& out, char c) {
    out.append('#');
    out.append(c);
}

void AppendDigitalLine(QByteArray& out, const SatDigitalRecord& r, char kind) {
    out.append("\r\n");
    out.append(kind);
    AppendField(out, r.package);
    AppendChar(out, r.band);
    AppendFixed(out, r.frequency);
    AppendField(out, r.tsId);
    AppendField(out, r.onId);
    AppendFixed(out, r.symbolRate);
    AppendField(out, r.fec);
    for (const auto& name : r.programs) AppendField(out, name);
}

// The line end goes before each line and not after it, so every section line follows directly on
// the last line of the list above it.
QByteArray FormatSatelliteFile(const SatAnalogRecord* analog, const SatDigitalRecord* digital) {
    QByteArray out;
    Append(out, satfile::kMagic);
    out.append("\r\n");
    Append(out, satfile::kAnalogSection);
    for (int i = 0; i < kMaxSatAnalogPrograms && analog[i].name[0]; ++i) {
        const SatAnalogRecord& r = analog[i];
        out.append("\r\nA");
        AppendField(out, r.name);
        AppendChar(out, r.band);
        AppendFixed(out, r.frequency);
        AppendFixed(out, r.sound1);
        AppendFixed(out, r.sound2);
        AppendChar(out, r.mode);
        AppendChar(out, r.bandwidth);
        AppendChar(out, r.deemphasis);
    }
    out.append("\r\n");
    Append(out, satfile::kDigitalSection);
    // The first empty package name ends the table for both passes. As DVB-S entries go out first,
    // a mixed table comes back from the file grouped by standard, with the order inside each group
    // kept.
    int used = 0;
    while (used < kMaxSatTransponders && digital[used].package[0]) ++used;
    for (int i = 0; i < used; ++i)
        if (digital[i].standard != '2') AppendDigitalLine(out, digital[i], 'D');
    out.append("\r\n");
    Append(out, satfile::kDvbS2Section);
    for (int i = 0; i < used; ++i)
        if (digital[i].standard == '2') AppendDigitalLine(out, digital[i], '2');
    out.append("\r\n");
    return out;
}

bool WriteSatelliteFile(ui::Window* owner, const QString& path, const SatAnalogRecord* analog,
                        const SatDigitalRecord* digital) {
    const QByteArray bytes = FormatSatelliteFile(analog, digital);
    QSaveFile f(path);
    // QSaveFile writes to a temporary file, and only commit puts it in place of the old one; a
    // short write therefore never reaches commit.
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) return true;
    f.cancelWriting();
    FileBox(owner, QStringLiteral("Datei kann nicht geschrieben werden!\n\n%1\n\n").arg(path));
    return false;
}

}  // namespace

bool TransferSatelliteFile(ui::Window* owner, int direction, const QString& path, SatAnalogRecord* analog,
                           SatDigitalRecord* digital) {
    // Callers pass a ".sat" path; the extension is forced all the same.
    const QString satPath = path.left(std::max<qsizetype>(path.size() - 3, 0)) + QStringLiteral("sat");
    // Every direction other than kSatWrite reads.
    if (direction == kSatWrite) return WriteSatelliteFile(owner, satPath, analog, digital);
    return ReadSatelliteFile(owner, satPath, analog, digital);
}

QString SatelliteFolder(bool imported) {
    return sys::FindFileNoCase(sys::ProgramDir(),
                               imported ? QStringLiteral("NK_Import/Satelliten") : QStringLiteral("Satelliten"));
}

QStringList SatelliteDatabaseNames(const QString& folder) {
    QStringList names;
    // An empty path would make QDir list the current directory.
    if (folder.isEmpty()) return names;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& file : files) {
        // 19 characters are the longest satellite name, 15, plus ".sat". The name itself is
        // checked again below, since "A.sat" passes here but leaves only one character.
        if (file.size() < 4 || file.size() > 19 || !file.endsWith(QStringLiteral(".sat"), Qt::CaseInsensitive)) continue;
        const QString name = file.section(QLatin1Char('.'), 0, 0);
        if (name.size() >= 2 && name.size() <= kMaxSatelliteNameChars) names.push_back(name);
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString SatelliteFilePath(const QString& satelliteName, bool imported) {
    if (!sys::IsPlainFileName(satelliteName)) return QString();
    return sys::FindFileNoCase(SatelliteFolder(imported), satelliteName + QStringLiteral(".sat"));
}

// An empty line also leaves an empty buffer, so only the return value tells it from the end of the
// file. A line longer than size - 1 bytes comes in pieces over several calls.
int ReadTextLine(char* buffer, int size, QIODevice& file) {
    if (size <= 0) return 2;
    buffer[0] = '\0';
    const qint64 n = file.readLine(buffer, size);
    if (n <= 0) {
        buffer[0] = '\0';
        return 2;
    }
    size_t len = std::strlen(buffer);
    // The cast matters: where char is signed, a trailing umlaut would be negative and be dropped
    // as a control character. "abc\r\n" becomes "abc", while a third control character would stay.
    for (int i = 0; i < 2 && len > 0 && static_cast<unsigned char>(buffer[len - 1]) < 16; ++i) buffer[--len] = '\0';
    return 0;
}
