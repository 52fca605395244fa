/*
 * Rebuilds the global list of the programs that one base unit's SAT inputs receive.
 * LoadProgramLists frees the old entries, then opens the satellite file of each input that is in
 * use and not a repeat, and a parser reads the analogue, DVB-S and DVB-S2 sections in that order.
 * Each record goes through a ListBuilder, which drops other bands, converts the frequency and
 * appends a heap entry to g_programLists. The lists own these entries until FreeProgramLists
 * deletes them.
 */
#include "satellite/ProgramLists.h"

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "model/Store.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"
#include "satellite/SatFileParser.h"
#include "satellite/SatelliteFile.h"

namespace {

// The leading decimal digits of a text as a number (0 when there are none).
int LeadingNumber(const char* text, size_t maxLen) {
    // The cap keeps a long run of digits from overflowing int: from 999999 the next step computes
    // at most 9999999 before it is cut back.
    int v = 0;
    for (size_t i = 0; i < maxLen && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min(v * 10 + (text[i] - '0'), 999999);
    return v;
}

// At most N - 1 characters, the rest of the field zero.
template <size_t N> void CopyText(char (&dst)[N], const char* src) {
    const size_t n = strnlen(src, N - 1);
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, N - n);
}

// Appends the records of one input's file to the unit's list. Band and oscillator are read once
// from the input's header entry and then apply to each record.
class ListBuilder {
public:
    ListBuilder(int unit, int input) : unit_(unit), input_(input) {
        const SatInputEntry& in = g_units[unit].header.satInputs[input];
        band_ = static_cast<char>(in.U8(SatInputEntry::kBand));
        const std::string_view lnc = in.Ansi(SatInputEntry::kLncOscillator);
        std::memset(oscillator_, 0, sizeof oscillator_);
        std::memcpy(oscillator_, lnc.data(), lnc.size());
    }

    void AddAnalog(const SatAnalogRecord& r) {
        if (r.band != band_) return;
        ProgramListEntry* e = NewEntry(kProgramAnalog, r.name, r.frequency);
        if (!e) return;
        CopyText(e->sound1, r.sound1);
        CopyText(e->sound2, r.sound2);
        e->soundMode = r.mode;
        e->soundBandwidth = r.bandwidth;
        e->deemphasis = r.deemphasis;
    }

    void AddDigital(const SatDigitalRecord& r, uint8_t kind) {
        if (r.band != band_) return;
        ProgramListEntry* e = NewEntry(kind, r.package, r.frequency);
        if (!e) return;
        for (int i = 0; i < 9; ++i) CopyText(e->programs[i], r.programs[i]);
        CopyText(e->symbolRate, r.symbolRate);
        CopyText(e->fec, r.fec);
        CopyText(e->tsId, r.tsId);
        CopyText(e->onId, r.onId);
    }

private:
    // Entries of another band are never added; past 600 entries nothing is.
    ProgramListEntry* NewEntry(uint8_t kind, const char* name, const char* frequency) {
        int& count = g_programListCounts[unit_];
        if (count >= kMaxProgramListEntries) return nullptr;
        // The parentheses zero the whole entry, so the fields that an analogue or digital record
        // does not fill read as empty text.
        auto* e = new ProgramListEntry();
        e->input = static_cast<uint8_t>(input_);
        e->kind = kind;
        CopyText(e->name, name);
        e->band = band_;
        FormatIfFrequency(LeadingNumber(frequency, 5), oscillator_, band_, e->ifFrequency);
        g_programLists[unit_][count++] = e;
        return e;
    }

    int unit_;
    int input_;
    char band_ = 0;
    char oscillator_[8];
};

// "open" and "unbelegt" count as no satellite, just like an empty name.
bool IsUnused(std::string_view name) { return name.empty() || name == "open" || name == "unbelegt"; }

// The same satellite and band on an earlier external input 2..9 is in the list already.
bool ListedBefore(const UnitHeader& h, int e) {
    // Inputs 0 and 1 are never taken as the earlier one, so input 3 is the first that can repeat
    // another. Input 12 is skipped if it equals input 4, but not if it equals only input 11.
    if (e < 3) return false;
    const SatInputEntry& in = h.satInputs[e];
    for (int k = 2; k < 10 && k < e; ++k) {
        const SatInputEntry& other = h.satInputs[k];
        if (other.Ansi(SatInputEntry::kSatelliteName) == in.Ansi(SatInputEntry::kSatelliteName) &&
            other.U8(SatInputEntry::kBand) == in.U8(SatInputEntry::kBand))
            return true;
    }
    return false;
}

void FileBox(ui::Window* owner, const QString& text) {
    ui::MessageBox(owner, text, QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
}

// Adds the programs of one input's database; false ends the whole rebuild.
bool LoadInput(ui::Window* owner, int unit, int input) {
    const SatInputEntry& in = g_units[unit].header.satInputs[input];
    const QString name = in.Text(SatInputEntry::kSatelliteName);
    const QString path = SatelliteFilePath(name, g_useImportedSatDb != 0);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        const QString shown = path.isEmpty() ? SatelliteFolder(g_useImportedSatDb != 0) + QLatin1Char('/') + name + QStringLiteral(".sat") : path;
        FileBox(owner, QStringLiteral("SAT-Datei konnte nicht geöffnet werden:\n\n") + shown);
        return false;
    }
    satfile::Parser p(f.readAll());
    f.close();
    const QString invalid = QStringLiteral("Keine gültige Satelliten-Datei!");
    if (!p.ReadMagic() || !p.ReadAnalogSection()) {
        FileBox(owner, invalid);
        return false;
    }
    ListBuilder list(unit, input);
    p.SkipLineEnd();
    SatAnalogRecord a;
    // Each line's first character tells whether the list goes on. One record is reused, since
    // AddAnalog copies what it keeps.
    while (p.NextIs('A')) {
        p.ParseAnalogLine(a);
        list.AddAnalog(a);
    }
    // The digital section is required even if its list is empty. Analogue entries added above stay
    // in the list when it is missing.
    if (!p.ReadSectionAfterList(satfile::kDigitalSection)) {
        FileBox(owner, invalid);
        return false;
    }
    p.SkipLineEnd();
    SatDigitalRecord d;
    while (p.NextIs('D')) {
        p.ParseDigitalLine(d, '0');
        list.AddDigital(d, kProgramDvbS);
    }
    // The DVB-S2 section is optional; a file without it still counts as read.
    if (p.ReadSectionAfterList(satfile::kDvbS2Section)) {
        p.SkipLineEnd();
        while (p.NextIs('2')) {
            p.ParseDigitalLine(d, '2');
            list.AddDigital(d, kProgramDvbS2);
        }
    }
    return true;
}

}  // namespace

void FormatIfFrequency(int frequency, const char* oscillator, char band, char (&out)[5]) {
    int lo = LeadingNumber(oscillator, std::strlen(oscillator));
    // With no oscillator text, 10714 MHz in band 'v' gives 10714 - 9750 = 964 and the text "0964";
    // 11836 in band 'H' gives 1236.
    if (lo == 0) lo = (band == 'h' || band == 'v') ? 9750 : 10600;
    // The absolute value covers an oscillator above the frequency, and the cap at 9999 keeps the
    // text within four digits and its terminator.
    const int ifMHz = std::min(std::abs(frequency - lo), 9999);
    std::memset(out, 0, sizeof out);
    std::snprintf(out, sizeof out, ifMHz >= 1 && ifMHz <= 999 ? "0%d" : "%d", ifMHz);
}

void FreeProgramLists(int unit) {
    if (unit < 0 || unit >= kMaxUnits) return;
    // The loop covers all slots, not just the counted ones, and clears each pointer, so a second
    // call finds only nulls. Pointers taken from the list earlier are invalid afterwards.
    for (int i = 0; i < kMaxProgramListEntries; ++i) {
        delete g_programLists[unit][i];
        g_programLists[unit][i] = nullptr;
    }
    g_programListCounts[unit] = 0;
}

void FreeAllProgramLists() {
    for (int u = 0; u < kMaxUnits; ++u) FreeProgramLists(u);
}

void LoadProgramLists(ui::Window* owner, int unit) {
    if (unit < 0 || unit >= kMaxUnits) return;
    FreeProgramLists(unit);
    const UnitHeader& h = g_units[unit].header;
    for (int e = 0; e < kSatInputsPerUnit; ++e) {
        if (IsUnused(h.satInputs[e].Ansi(SatInputEntry::kSatelliteName)) || ListedBefore(h, e)) continue;
        if (!LoadInput(owner, unit, e)) return;
    }
}
