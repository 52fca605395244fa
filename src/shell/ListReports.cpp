// The radio table, the LCN table and the overview of the services that the
// service-filter cards decrypt with their CAM modules.
#include "model/ProjectFile.h"
#include "model/SectionFile.h"
#include "model/Store.h"
#include "model/ValueText.h"
#include "model/typerules/Reports.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/LocalTime.h"
#include "shell/Reports.h"
#include "shell/ReportSupport.h"

#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace tr = cardtypes::reports;

bool Bit(uint8_t value, int bit) { return (value >> bit) & 1; }

// --- Radio table ---------------------------------------------------------------------

struct RadioEntry {
    double key;          // the whole frequency in MHz
    QString frequency;   // "87,50"
    QString name;
};

// The comma is turned into a point for the key alone, so the fraction counts in the sort: "87,50"
// gives 87.5 and comes before "87,95". The printed text keeps its comma.
RadioEntry Radio(BcdWord w, const QString& name) {
    const QString text = FormatBcdFrequency(w, true);
    QString withPoint = text;
    withPoint.replace(QLatin1Char(','), QLatin1Char('.'));
    return {LeadingNumber(withPoint, true), text, name};
}

// Appends the radio programs of one card. Types with a list of FM programs are read from that
// list; other radio types give at most one row for channel A and one for channel B.
void CollectRadio(int u, int s, std::vector<RadioEntry>& out) {
    const CardRecord& c = Card(u, s);
    const int t = c.U8(CardRecord::kCardType);
    if (tr::kRadioFmPrograms.Has(t)) {
        // Types in neither the two-program nor the four-program set have 8 programs.
        const int programs = tr::kRadioTwoFmPrograms.Has(t) ? 2 : tr::kRadioFourFmPrograms.Has(t) ? 4 : 8;
        for (int k = 0; k < programs; ++k) {
            // Each program takes 4 bytes: byte 0 holds the switch in bit 7, the frequency starts
            // at byte 2. For k = 3 the entry begins 12 bytes after the start and its frequency at
            // 14.
            const size_t entry = CardRecord::kFmPrograms + 4 * size_t(k);
            const QString name = c.Text(CardRecord::kFmProgramNames.Entry(k));
            if (!name.isEmpty() && !Bit(c.U8(entry), 7)) out.push_back(Radio(c.Bcd(entry + 2), name));
        }
        // FM program types end here, so their channel fields are not read even if the type is also
        // in kRadioChannels.
        return;
    }
    if (!tr::kRadioChannels.Has(t)) return;
    // The card's own name decides whether the channel is listed, even for types that print the
    // service name instead.
    if (!c.Text(CardRecord::kName).isEmpty() && !Bit(c.U8(CardRecord::kFlags), 4))
        out.push_back(Radio(c.Bcd(CardRecord::kOutputFrequency),
                            c.Text(tr::kRadioServiceNameA.Has(t) ? CardRecord::kServiceName : CardRecord::kName)));
    if (!tr::kRadioWithoutChannelB.Has(t) && !c.Text(CardRecord::kNameB).isEmpty() &&
        !Bit(c.U8(CardRecord::kFlagsB), 4))
        out.push_back(Radio(c.Bcd(CardRecord::kOutputFrequencyB),
                            c.Text(tr::kRadioServiceNameB.Has(t) ? CardRecord::kServiceNameB : CardRecord::kNameB)));
}

// --- LCN table -----------------------------------------------------------------------

constexpr int kMaxLcnRows = 1000;
// The cut is made on the Windows-1252 bytes before conversion; as that code page has one byte per
// character, it equals 64 characters.
constexpr int kMaxLcnNameChars = 64;

struct LcnEntry {
    uint16_t lcn = 0;   // LCNs run to 65535; "-25536" in an older file is 40000
    QString name;
};

// sscanf's %hd or %hx: blanks, a sign, digits (a "0x" before hexadecimal ones).
bool ScanNumber(const char*& p, bool hex, uint16_t& out) {
    // Works on a copy of the pointer; p moves only on success, so after a failure the caller still
    // stands where the number should have been.
    const char* q = p;
    while (*q == ' ' || *q == '\t') ++q;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    // The prefix is skipped only when a hexadecimal digit follows. Otherwise the "0" is read as
    // the number and scanning stops at the "x".
    if (hex && q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && std::isxdigit(static_cast<unsigned char>(q[2])))
        q += 2;
    unsigned long value = 0;
    const char* digits = q;
    for (;; ++q) {
        const unsigned char ch = static_cast<unsigned char>(*q);
        int d;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (hex && std::isxdigit(ch))
            d = (std::tolower(ch) - 'a') + 10;
        else
            break;
        // Masking to 32 bits makes long numbers wrap alike whatever the width of unsigned long.
        value = (value * (hex ? 16 : 10) + static_cast<unsigned long>(d)) & 0xFFFFFFFFul;
    }
    if (q == digits) return false;
    // Keeps the low 16 bits: 70000 becomes 4464, and -25536 becomes 40000.
    out = static_cast<uint16_t>(negative ? 0ul - value : value);
    p = q;
    return true;
}

// One row "LCN;TS-ID;ON-ID;service id;type;name" as the row format scans
// it: what scans before the first mismatch is kept, the rest stays empty.
LcnEntry ScanLcnLine(const char* line, bool hexIds) {
    LcnEntry e;
    const char* p = line;
    for (int field = 0; field < 5; ++field) {
        uint16_t value = 0;
        // Only fields 1 to 3, the three ids, follow the file's number format; the LCN and the type
        // are decimal in any case. Apart from the LCN the values are scanned just to reach the
        // name.
        if (!ScanNumber(p, hexIds && field >= 1 && field <= 3, value)) return e;
        if (field == 0) e.lcn = value;
        // The semicolon must follow the number directly. A row that breaks off here keeps its LCN,
        // if that was read, and has an empty name.
        if (*p != ';') return e;
        ++p;
    }
    std::string_view name(p);
    name = name.substr(0, name.find('\n'));
    e.name = sys::FromCp1252(name.substr(0, kMaxLcnNameChars));
    return e;
}

// The rows of the project's LCN file, the one the LCN editor reads and writes.
std::vector<LcnEntry> ReadLcnFile() {
    std::vector<LcnEntry> rows;
    const QString path = LcnFilePath();
    SectionFile file;
    // A missing path or a file that cannot be opened gives an empty list, which PrintLcnTable
    // reports in the same way as a file without rows.
    if (path.isEmpty() || !file.Open(path)) return rows;
    bool hexIds = false;
    // Decimal unless the section exists and its content starts with a lower-case "h".
    if (FindSection(file, "[ID-Format]", 0, 1)) hexIds = file.GetByte() == 'h';
    if (!FindSection(file, "[LCN-Tab]", 0, 1)) return rows;

    // Lines are read whole: the tail of a long one would otherwise count as
    // an entry without a name, and the report stops at the first of those.
    for (QByteArray line; static_cast<int>(rows.size()) < kMaxLcnRows && ReadWholeLine(file, line);) {
        // Five one-digit numbers with their semicolons already make 10 characters, as in
        // "1;2;3;4;5;", so a shorter line cannot be a full row. Skipped lines do not count towards
        // the limit of 1000.
        if (line.size() >= 10) rows.push_back(ScanLcnLine(line.constData(), hexIds));
    }
    return rows;
}

// --- CAM services --------------------------------------------------------------------

struct CamEntry {
    // slot counts from 1 as printed; camSlot is the raw number from the low four bits, which
    // counts from 0.
    int busAddress, slot, camSlot;
    int tsId, onId, serviceId;
    QString name;
};

// An entry holds the CAM slot in byte 0, the TS-ID at 4, the ON-ID at 6, the service id at 8 and
// the name from 10 to its end.
void CollectCam(int u, int s, std::vector<CamEntry>& out) {
    if (!tr::kCamServices.Has(Card(u, s).U8(CardRecord::kCardType))) return;
    const CardStreamRecord& stream = CardStream(u, s);
    for (int n = 0; n < CardStreamRecord::kCamInfoCount; ++n) {
        const size_t at = CardStreamRecord::CamInfo(n);
        const int serviceId = stream.U16(at + 8);
        // A service id of 0 ends the list; entries behind it are not looked at.
        if (serviceId == 0) break;
        out.push_back({g_project.BusAddress(u), s + 1, stream.U8(at) & 0x0F, stream.U16(at + 4), stream.U16(at + 6),
                       serviceId,
                       stream.Text(TextField{static_cast<uint32_t>(at + 10),
                                             static_cast<uint32_t>(CardStreamRecord::kCamInfoEntrySize - 10)})});
    }
}

struct CamColumn {
    int left, right, centre;
    const char* head;
};
// Each column's right edge is the next one's left edge, and the centre lies midway. The row texts
// in PrintCamServices use fixed positions that match these edges, 10 units inside or on the
// centre, so both must be changed together.
constexpr CamColumn kCamColumns[] = {{250, 350, 300, "Nr."},           {350, 650, 500, "Einheit / Karte"},
                                     {650, 1150, 900, "Programmname"}, {1150, 1350, 1250, "TS-ID"},
                                     {1350, 1550, 1450, "ON-ID"},      {1550, 1750, 1650, "Serv.-ID"}};

}  // namespace

bool PrintRadioTable(ui::Window* owner, PagePainter& p) {
    std::vector<RadioEntry> entries;
    ForEachReportSlot([&](int u, int s) { CollectRadio(u, s, entries); });
    if (entries.empty()) {
        ShowEmptyReport(owner, QStringLiteral("Es wurden keine Radioprogramme zugeordnet!"));
        return false;
    }
    // The same exchange sort as in the analogue table, but on the full frequency.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (entries[i].key > entries[j].key) std::swap(entries[i], entries[j]);
    std::vector<TwoColumnRow> rows;
    for (const RadioEntry& e : entries) rows.push_back({e.frequency, e.name});
    const TwoColumnReport report{{560, 150, 1080, 150, 800, QStringLiteral("MHz"), QStringLiteral("Programmname"), 30,
                                  TextAlign::Left, 200},
                                 QStringLiteral("Frequenzbelegungstabelle"),
                                 QStringLiteral("Radioprogramme"),
                                 PrintFont::Title,
                                 false,
                                 1000};
    return PrintTwoColumnReport(p, report, rows);
}

bool PrintLcnTable(ui::Window* owner, PagePainter& p) {
    const std::vector<LcnEntry> entries = ReadLcnFile();
    if (entries.empty()) {
        ShowEmptyReport(owner, QStringLiteral("Es wurden keine LCN-Informationen gefunden!"));
        return false;
    }
    std::vector<TwoColumnRow> rows;
    // Rows keep the order of the file; they are not sorted by LCN.
    for (const LcnEntry& e : entries) rows.push_back({QString::number(e.lcn), e.name});
    const TwoColumnReport report{
        {650, 350, 1180, 200, 700, QStringLiteral("Nr."), QStringLiteral("Programmname"), 100, TextAlign::Centre, 215},
        QStringLiteral("Programmplatzbelegung (LCN / NIT)"),
        QStringLiteral("(vorgegebene Programmtabelle für Empfangsgeräte mit LCN-Suchlauf)"),
        PrintFont::Heading,
        true,
        1120};
    return PrintTwoColumnReport(p, report, rows);
}

bool PrintCamServices(ui::Window* owner, PagePainter& p) {
    std::vector<CamEntry> entries;
    ForEachReportSlot([&](int u, int s) { CollectCam(u, s, entries); });
    if (entries.empty()) {
        ShowEmptyReport(owner, QStringLiteral("Es wurden keine Services zur CAM-Entschlüsselung gefunden!"));
        return false;
    }
    // Taken once before the first page, so every footer shows the same date even if printing runs
    // past midnight.
    const QDate date = sys::LocalNow().date();
    const bool hex = g_showIdsHex != 0;
    // Hexadecimal ids are padded to at least four digits: 255 prints as "00FF", or as "255" in
    // decimal.
    const auto id = [hex](int v) { return hex ? QString::asprintf("%.4X", v) : QString::number(v); };
    const int total = static_cast<int>(entries.size());
    // Rounds up, so a partly filled last block gets its own page: one row more than
    // kReportRowsPerBlock makes two pages.
    const int pages = (total + kReportRowsPerBlock - 1) / kReportRowsPerBlock;
    for (int page = 0; page < pages; ++page) {
        // A page is ended just before the next one starts, so the last page is still open on
        // return. If a page cannot be started, the report stops with false.
        if (page > 0) p.EndPage();
        if (!p.StartPage()) return false;
        PrintReportTitle(p, QStringLiteral("Serviceübersicht der CAM-Entschlüsselung"),
                         hex ? QStringLiteral("(ID-Format: hexadezimal)") : QStringLiteral("(ID-Format: dezimal)"),
                         PrintFont::Heading);
        p.SetFont(PrintFont::Heading);
        for (const CamColumn& c : kCamColumns) PrintHeaderCell(p, c.left, c.right, c.centre, QString::fromUtf8(c.head));
        PrintReportFooter(p, date, page + 1, pages, 1120);
        p.SetFont(PrintFont::Body);
        // i is the row on the page and sets the height; n counts through the whole report, so the
        // printed numbers go on across pages.
        for (int i = 0; i < kReportRowsPerBlock && page * kReportRowsPerBlock + i < total; ++i) {
            const int n = page * kReportRowsPerBlock + i;
            const CamEntry& e = entries[static_cast<size_t>(n)];
            const int top = ReportRowTop(i);
            for (const CamColumn& c : kCamColumns) PrintRowCell(p, c.left, c.right, top);
            p.Text(340, top - 8, TextAlign::Right, QString::asprintf("%d.", n + 1));
            // Adding 10 and printing in hexadecimal turns the CAM number into a letter: 0 becomes
            // "A", 1 becomes "B".
            p.Text(360, top - 8, TextAlign::Left,
                   QString::asprintf("%d / %d (CAM %X)", e.busAddress, e.slot, e.camSlot + 10));
            p.Text(660, top - 8, TextAlign::Left, e.name);
            p.Text(1250, top - 8, TextAlign::Centre, id(e.tsId));
            p.Text(1450, top - 8, TextAlign::Centre, id(e.onId));
            p.Text(1650, top - 8, TextAlign::Centre, id(e.serviceId));
        }
    }
    return true;
}
