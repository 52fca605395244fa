#include "network/LcnFiles.h"

#include "bus/BusGlobals.h"
#include "bus/ProjectExchange.h"
#include "model/ProjectFileFormat.h"
#include "model/SectionFile.h"
#include "model/Store.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"
#include "satellite/SatelliteFile.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

int g_lcnHexDisplay = 0;

namespace {

constexpr int kShortestRowLine = 10;       // shorter lines carry no row
constexpr int kUploadTypeChars = 4;
constexpr int kTypeChars = 9;

constexpr char kCrLf[] = "\r\n";
constexpr char kModeHeader[] =
    ";Valid values for LCN-Mode: 0 = NorDig, 1 = IEC62216-1\r\n"
    "[LCN-Mode]\r\n";
constexpr char kFormatHeader[] =
    ";Valid Input format of the IDs: hex or dec\r\n"
    "[ID-Format]\r\n";
constexpr char kTableHeader[] =
    ";LCN;TS-ID;ON-ID;Service-ID;Type;Program name\r\n"
    ";Valid values for type: 1 = SD-TV, 2 = HD-TV, 10 = Radio\r\n"
    "[LCN-Tab]\r\n";

// One data line as scanned: four numbers (LCN or running number and the
// three ids) and the rest of the line.
struct ScannedLine {
    int fields = 0;
    unsigned short number = 0;   // LCNs run to 65535
    unsigned short tsId = 0, onId = 0, serviceId = 0;
    QByteArray rest;
};

ScannedLine ScanLine(const QByteArray& line, bool hexIds) {
    ScannedLine s;
    unsigned short id[3] = {};
    int number = 0;
    int restAt = -1;
    // Decimal ids are signed 16-bit numbers in the file; either way the 16 bits
    // count. So do an LCN's: one written as "-25536" by an earlier version is 40000.
    s.fields = hexIds ? std::sscanf(line.constData(), "%d;%hx;%hx;%hx;%n", &number, &id[0], &id[1], &id[2], &restAt)
                      : std::sscanf(line.constData(), "%d;%hd;%hd;%hd;%n", &number, reinterpret_cast<short*>(&id[0]),
                                    reinterpret_cast<short*>(&id[1]), reinterpret_cast<short*>(&id[2]), &restAt);
    s.number = static_cast<unsigned short>(number);
    s.tsId = id[0];
    s.onId = id[1];
    s.serviceId = id[2];
    // The whole rest: the writer puts "type;" before the name, so any cut
    // here would shorten a long name on every save.
    if (restAt >= 0 && restAt < line.size()) {
        s.rest = line.mid(restAt);
        ++s.fields;
    }
    return s;
}

// The type number before the first ";" of a rest (at most `digits`
// characters of it), 0 when the rest has no ";".
int TypeOfRest(const QByteArray& rest, int digits) {
    const qsizetype semicolon = rest.indexOf(';');
    if (semicolon < 0) return 0;
    return std::atoi(rest.left(std::min<qsizetype>(semicolon, digits)).constData());
}

QByteArray NameOfRest(const QByteArray& rest) {
    const qsizetype semicolon = rest.indexOf(';');
    return semicolon < 0 ? rest : rest.mid(semicolon + 1);
}

// The mode line's first byte: a digit gives its low four bits ("3" stays
// mode 3), anything else (an empty line, ":") the default NorDig.
int ModeOfByte(int byte) { return byte >= '0' && byte <= '9' ? byte & 0x0F : kLcnNorDig; }

// An LCN file with its mode and id format taken from its sections,
// positioned at the first line of its table (at the end when it has none).
struct LcnFileReader {
    SectionFile file;
    int mode = kLcnNorDig;
    bool hexIds = false;

    explicit LcnFileReader(QByteArray data) : file(std::move(data)) {
        if (FindSection(file, "[LCN-Mode]", 0, 1)) mode = ModeOfByte(file.GetByte());
        file.Seek(0);
        if (FindSection(file, "[ID-Format]", 0, 1)) hexIds = file.GetByte() == 'h';
        file.Seek(0);
        if (!FindSection(file, "[LCN-Tab]", 0, 1)) file.Seek(file.Size());
    }
    bool Next(QByteArray& line) { return ReadWholeLine(file, line); }
};

QString IdCell(unsigned short id) {
    return g_lcnHexDisplay ? QString::asprintf("%.4X", id) : QString::number(id);
}

LcnGridRow GridRow(const ScannedLine& s, bool withLcn) {
    LcnGridRow row;
    if (withLcn) row.lcn = QString::number(s.number);
    row.name = sys::FromCp1252(NameOfRest(s.rest).toStdString());
    row.type = LcnTypeText(TypeOfRest(s.rest, kTypeChars));
    row.serviceId = IdCell(s.serviceId);
    row.tsId = IdCell(s.tsId);
    row.onId = IdCell(s.onId);
    return row;
}

// An id cell read back as the grid shows it, as a 16-bit value.
short CellId(const QString& cell) {
    const QByteArray text = cell.toLatin1();
    short value = 0;
    if (g_lcnHexDisplay)
        std::sscanf(text.constData(), "%hx", reinterpret_cast<unsigned short*>(&value));
    else
        std::sscanf(text.constData(), "%hd", &value);
    return value;
}

int CellNumber(const QString& cell) {
    int value = 0;
    std::sscanf(cell.toLatin1().constData(), "%d", &value);
    return value;
}

// "%hx" or "%hd" of the 16 bits, as the id format says.
std::string IdField(short id) {
    return g_lcnHexDisplay ? sys::FormatC("%hx", static_cast<unsigned short>(id)) : sys::FormatC("%hd", id);
}

QByteArray FormatLine(int number, const LcnGridRow& row) {
    std::string line = sys::FormatC("%04d", number);
    for (const QString* id : {&row.tsId, &row.onId, &row.serviceId}) {
        line += ';';
        line += IdField(CellId(*id));
    }
    line += sys::FormatC(";%d;", LcnTypeNumber(row.type));
    return QByteArray::fromStdString(line) + sys::ToCp1252(row.name) + kCrLf;
}

QByteArray FormatHeader() {
    return QByteArray(kFormatHeader) + (g_lcnHexDisplay ? "hex" : "dec") + kCrLf + kTableHeader;
}

const char kWriteFailure[] = "Datei kann nicht geschrieben werden!\n\nMöglicherweise ist die Datei schreibgeschützt!";

}  // namespace

QString LcnDatabasePath() {
    return sys::FindFileNoCase(SatelliteFolder(g_useImportedSatDb != 0), QLatin1String(kLcnDatabaseName));
}

int LcnTypeNumber(const QString& typeText) {
    if (typeText == QLatin1String("SD-TV")) return 1;
    if (typeText == QLatin1String("HD-TV")) return 2;
    if (typeText == QLatin1String("Radio")) return 10;
    return 0;
}

QString LcnTypeText(int typeNumber) {
    switch (typeNumber) {
    case 1: return QStringLiteral("SD-TV");
    case 2: return QStringLiteral("HD-TV");
    case 10: return QStringLiteral("Radio");
    default: return QStringLiteral("?");
    }
}

RewriteRead ReadLcnFile(std::vector<LcnGridRow>& rows, int& mode, ui::Window* owner) {
    rows.clear();
    mode = kLcnNorDig;
    QByteArray data;
    const RewriteRead read = ReadFileToRewrite(owner, LcnFilePath(), kMaxChosenFileBytes, data);
    if (read != RewriteRead::Read) return read;
    LcnFileReader reader(std::move(data));
    mode = reader.mode;
    for (QByteArray line; reader.Next(line);) {
        if (line.size() < kShortestRowLine) continue;
        rows.push_back(GridRow(ScanLine(line, reader.hexIds), true));
    }
    return read;
}

RewriteRead ReadLcnDatabase(std::vector<LcnGridRow>& rows, ui::Window* owner) {
    rows.clear();
    QByteArray data;
    const RewriteRead read = ReadFileToRewrite(owner, LcnDatabasePath(), kMaxChosenFileBytes, data);
    if (read != RewriteRead::Read) return read;
    LcnFileReader reader(std::move(data));
    for (QByteArray line; reader.Next(line);) {
        // A blank line carries no service: kept as a row it would come back
        // as ids 0 with every save.
        if (line.isEmpty()) continue;
        rows.push_back(GridRow(ScanLine(line, reader.hexIds), false));
    }
    return read;
}

bool WriteLcnFiles(ui::Window* owner, const std::vector<LcnGridRow>& table, int mode,
                   const std::vector<LcnGridRow>& pool, LcnFilesKept kept) {
    if (!kept.table) {
        QByteArray file = QByteArray(kModeHeader) + QByteArray::number(mode) + kCrLf + FormatHeader();
        for (const LcnGridRow& row : table) file += FormatLine(CellNumber(row.lcn), row);
        if (!SaveSettingsFile(LcnFilePath(), file, QString::fromUtf8(kWriteFailure), owner)) return false;
    }

    if (kept.pool) return true;
    if (pool.empty() && ui::MessageBox(owner, QStringLiteral("Komplette LCN-Auswahl löschen?"),
                                       QStringLiteral("LCN-Bearbeitung!"), ui::MB_YESNO) != ui::IDYES)
        return true;
    // A project taken over from the bus controller uses the imported satellite
    // folder, which only an archive import creates.
    QDir().mkpath(SatelliteFolder(g_useImportedSatDb != 0));
    const QString database = LcnDatabasePath();
    QFile old(database);
    if (old.exists()) {
        const QString copy = projectfile::WithExtension(database, "old");
        QFile::remove(copy);
        old.copy(copy);
    }
    QByteArray poolFile = FormatHeader();
    for (size_t i = 0; i < pool.size(); ++i) poolFile += FormatLine(int(i) + 1, pool[i]);
    // The pool is a shared list, not the project's: a pool that cannot be written is
    // reported and the editor closes all the same.
    SaveSettingsFile(database, poolFile,
                     QStringLiteral("Datei kann nicht geschrieben werden!\n\n%1\n\nMöglicherweise ist die Datei schreibgeschützt!")
                         .arg(QDir::toNativeSeparators(database)),
                     owner);
    return true;
}

int LoadLcnUploadTable() {
    g_lcnTable.Clear();
    QByteArray data;
    const QString path = LcnFilePath();
    if (path.isEmpty() || !ReadChosenFile(nullptr, path, data)) return 0;
    LcnFileReader reader(std::move(data));
    g_lcnTable.SetU8(kLcnMode, static_cast<uint8_t>(reader.mode));
    int count = 0;
    for (QByteArray line; count < kMaxLcnRows && reader.Next(line);) {
        // Blank and comment lines of a hand-edited file carry no service.
        if (line.size() < kShortestRowLine) continue;
        const ScannedLine s = ScanLine(line, reader.hexIds);
        if (s.fields < 4) continue;
        const size_t row = kLcnRows + kLcnRowSize * size_t(count++);
        g_lcnTable.SetU8(row, static_cast<uint8_t>(TypeOfRest(s.rest, kUploadTypeChars)));
        g_lcnTable.SetU16(row + 2, s.onId);
        g_lcnTable.SetU16(row + 4, s.tsId);
        g_lcnTable.SetU16(row + 6, s.serviceId);
        g_lcnTable.SetU16(row + 8, static_cast<uint16_t>(s.number));
    }
    g_lcnTable.SetI32(kLcnRowCount, count);
    return count;
}
