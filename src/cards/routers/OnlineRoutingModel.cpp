/*
 * Translates between the filter and remap blocks in a card's stream record and the pass, block and
 * remap marks on the tables read from its four inputs, and works out what an output will carry.
 * LoadOutputSelection decodes the record into the marks, StoreOutputSelection encodes them again,
 * and ComputeOutputStream combines the marks with the SI configuration into a PID table, service
 * lines and conflict flags. ApplyDataRates has to run first if the computed output is to show
 * fresh rates. The record is looked up through the current unit and slot, so a call works on the
 * card selected at that moment.
 */
#include "cards/routers/OnlineRoutingModel.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "cards/routers/IdListHelpers.h"
#include "cards/routers/OutputSubSheet.h"
#include "model/Bcd.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "model/typerules/Routers.h"
#include "platform/sys/CodePage.h"
#include "shell/controls/CTreeCtrlColor.h"

namespace routers {

// One PID table per output, emptied and refilled by each ComputeOutputStream call for that output.
// It stays empty while the output is bypassed.
OutputPidTable g_outputPids[4];

namespace {

using S = CardStreamRecord;
namespace tr = cardtypes::routers;

// Looked up on each call, so a reference taken from here still points to the former card after the
// current unit or slot changes.
CardStreamRecord& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
const SiConfigRecord& Si(int output) { return SiConfigOf(Stream(), output); }

QString Mbps(double v) { return QString::asprintf("%.3f", v); }
// Input letters are hex digits from ten upwards: index 0 gives "A" and index 3 gives "D".
QString Letter(int index) { return QString::number(index + 10, 16).toUpper(); }

// The CA system id goes into the text for ECM streams; the other types ignore it.
QString TypeName(uint16_t type, uint16_t caSystemId) {
    switch (type) {
    case 1: case 2: return QStringLiteral("Video MPEG-2");
    case 3: case 4: return QStringLiteral("Audio MPEG-2");
    case 5: return QStringLiteral("Private section");
    case 6: return QStringLiteral("Private PES data");
    case 7: return QStringLiteral("ISO/IEC 13522 MHEG");
    case 8: case 14: return QStringLiteral("ITU-T Rec. H.222.0");
    case 9: return QStringLiteral("ITU-T Rec. H.222.1");
    case 10: return QStringLiteral("ISO/IEC 13818-6 type A");
    case 11: return QStringLiteral("ISO/IEC 13818-6 type B");
    case 12: return QStringLiteral("ISO/IEC 13818-6 type C");
    case 13: return QStringLiteral("ISO/IEC 13818-6 type D");
    case 15: return QStringLiteral("ISO/IEC 13818-7");
    case 16: return QStringLiteral("ISO/IEC 14496-2");
    case 17: return QStringLiteral("ISO/IEC 14496-3");
    case 18: case 19: return QStringLiteral("ISO/IEC 14496-1");
    case 20: return QStringLiteral("ISO/IEC 13818-6");
    case 21: return QStringLiteral("Metadata (PES-packets)");
    case 22: return QStringLiteral("Metadata (sections)");
    case 23: case 24: case 25: return QStringLiteral("Metadata (ISO/IEC 13818-6)");
    case 26: case 27: return QStringLiteral("ITU-T Rec. H.264");
    case 127: return QStringLiteral("IPMP stream");
    case 240: return QStringLiteral("DVB AC-3");
    case 241: return QStringLiteral("Teletext");
    case 242: return QStringLiteral("DVB subtitles");
    case kStreamTypePmt: return QStringLiteral("PMT");
    case kStreamTypePcr: return QStringLiteral("PCR");
    case kStreamTypeEcm: return QStringLiteral("ECM (CAS_ID 0x%1)").arg(Hex4(caSystemId));
    default: break;
    }
    // The ranges are tested after the switch, so that single values inside or beside them, such as
    // 127 or 240, keep their own names. 243 falls in no range.
    if (type >= 28 && type <= 126) return QStringLiteral("ITU-T Rec. H.222.0");
    if ((type >= 128 && type <= 239) || (type >= 244 && type <= 255)) return QStringLiteral("User private");
    return QStringLiteral("Unknown type");
}

// A marker in the stream type field, not a real stream. FormatPidDescription shows a fixed text
// for it and ApplyDataRates ends the service's list there.
constexpr uint16_t kNotRunning = 243;

bool SiPsiCaching(int o) { return Si(o).Get(SiConfigRecord::kFlags) & SiConfigRecord::kSiPsiCaching; }
bool EitCaching(int o) { return Si(o).Get(SiConfigRecord::kFlags) & SiConfigRecord::kEitCaching; }
// There is one NIT setting for the whole card: flag, mode and PID are taken from the configuration
// of output 0, whichever output is asked about.
bool NitCaching() { return Si(0).Get(SiConfigRecord::kFlags) & SiConfigRecord::kNitCaching; }

// Blocking overrides the pass mark without clearing it, so the selection is still there when the
// block goes away.
bool Passes(const StreamEntry& s) { return s.passed && !s.blocked; }

}  // namespace

// --- Texts and styles -----------------------------------------------------------------

QString FormatPidDescription(uint16_t streamType, uint16_t pid, int remapped, uint16_t newPid, int withRate,
                             double rateMbps, uint16_t caSystemId, const char* language) {
    // Returns before the PID is formatted, as an entry with this marker describes no stream.
    if (streamType == kNotRunning) return QStringLiteral("Service not running");
    QString suffix;
    if (language && language[0] != 0) {
        // A language code has three characters, so three bytes are read at most and the field
        // needs no terminator after them.
        suffix = QStringLiteral(" (%1)").arg(sys::FromCp1252(language, 3));
        if (suffix == QLatin1String(" (mlg)")) suffix = QStringLiteral(" (multilingual)");
    }
    const QString name = TypeName(streamType, caSystemId);
    QString text;
    // The parts go in through one arg call, which replaces the placeholders in a single pass. A
    // percent sign inside a part is therefore not taken for a further placeholder.
    if (remapped && withRate)
        text = QStringLiteral("(0x%1 ==> 0x%2 - %3 Mbps) - %4%5").arg(Hex4(pid), Hex4(newPid), Mbps(rateMbps), name, suffix);
    else if (remapped)
        text = QStringLiteral("(0x%1 ==> 0x%2) - %3%4").arg(Hex4(pid), Hex4(newPid), name, suffix);
    else if (withRate)
        text = QStringLiteral("(0x%1 - %2 Mbps) - %3%4").arg(Hex4(pid), Mbps(rateMbps), name, suffix);
    else
        text = QStringLiteral("(0x%1) - %2%3").arg(Hex4(pid), name, suffix);
    return text.left(500);
}

// A passed item is green, and also bold unless dimmed; an item not passed is black, or grey when
// dimmed. The alternate green counts for passed, undimmed items, and the bold argument can add
// bold to an item but not remove it.
void SetTreeItemStyle(CTreeCtrlColor& tree, ui::TreeItem item, int passed, int underline, int dimmed, int alternate,
                      int bold) {
    tree.SetItemUnderline(item, underline != 0);
    bool b = false;
    QColor c;
    if (passed && dimmed) {
        c = kPassedGreen;
    } else if (passed) {
        b = true;
        c = alternate ? kAlternateGreen : kPassedGreen;
    } else {
        c = dimmed ? kDimmedGrey : QColor(Qt::black);
    }
    tree.SetItemTextColor(item, c);
    tree.SetItemBold(item, b || bold);
}

// --- SI configuration -------------------------------------------------------------------

int SiTableMode(int o, uint16_t pid) {
    // Returns the source code of an SI table: 1 to 4 name inputs 0 to 3, other values mean another
    // source. The NIT needs five bits because its modes 8 and 16 lie outside the three bits of the
    // others. The -1 for other PIDs matches no input.
    const SiConfigRecord& si = Si(o);
    switch (pid) {
    case 0x0000: return si.Get(SiConfigRecord::kPatMode) & 7;
    case 0x0001: return si.Get(SiConfigRecord::kCatMode) & 7;
    case 0x0010: return Si(0).Get(SiConfigRecord::kNitMode) & 0x1F;
    case 0x0011: return si.Get(SiConfigRecord::kSdtActualMode) & 7;
    case 0x0012: return si.Get(SiConfigRecord::kEitActualPfMode) & 7;
    case 0x0014: return si.Get(SiConfigRecord::kTdtTotMode) & 7;
    default: return -1;
    }
}

int CatMode(int o) { return SiTableMode(o, 0x0001); }

// Tells whether the configuration supplies the table on this PID. If so, the PID is not routed
// from an input, and its pass mark is neither loaded from nor stored in the PID filter. 0x0014
// depends on no caching flag.
bool IsHandledSiPid(int o, uint16_t pid) {
    switch (pid) {
    case 0x0000: case 0x0001: case 0x0011: return SiPsiCaching(o);
    case 0x0010: return NitCaching();
    case 0x0012: return EitCaching(o);
    case 0x0014: return true;
    default: return false;
    }
}

// The CA id list names what may pass. With CAT editing on and no all-pass setting, a list holding
// 0x0500 blocks a stream with 0x0600, and an empty list blocks every stream asked about.
bool IsBlockedByCatConfig(int o, int i, const StreamEntry& stream) {
    if (!(Si(o).Get(SiConfigRecord::kFlags) & SiConfigRecord::kCatEditing)) return false;
    const CaIdSelectBlock& sel = CaIdSelectOf(Stream(), o, i);
    if (sel.AllPass()) return false;
    for (int k = 0; k < sel.Count(); ++k)
        if (sel.Id(k) == stream.caSystemId) return false;
    return true;
}

// The counts are clamped here and in the helpers below so that loops stay inside the arrays even
// if a table holds a negative or oversized count.
int ServiceCountOf(const InputServiceTable& t) {
    return std::clamp(t.serviceCount, 0, InputServiceTable::kMaxServices);
}
// The marker has to be tested before the clamp, which would otherwise turn it into a number of
// entries to list.
int PidCountOf(const InputPidTable& t) {
    // A table that was not read (count 513) lists nothing.
    return t.count == InputPidTable::kNotRead ? 0 : std::clamp(t.count, 0, InputPidTable::kMaxPids);
}

static int StreamCountOf(const InputServiceEntry& e) { return std::clamp(e.streamCount, 0, InputServiceEntry::kMaxStreams); }

// The first match decides. The caSystemId pointer may be null, and its target is left untouched
// when the PID is not an EMM PID.
bool IsEmmPid(const InputServiceTable& t, uint16_t pid, uint16_t* caSystemId) {
    for (int k = 0; k < std::clamp(t.emmCount, 0, InputServiceTable::kMaxEmms); ++k)
        if (t.emms[k].pid == pid) {
            if (caSystemId) *caSystemId = t.emms[k].caSystemId;
            return true;
        }
    return false;
}

// Looks at the mark of the service, not at that of the ECM stream itself, so a blocked ECM still
// counts.
bool PassedServiceHasEcm(const InputServiceTable& t) {
    for (int s = 0; s < ServiceCountOf(t); ++s) {
        const InputServiceEntry& e = t.services[s];
        if (!e.passed) continue;
        for (int k = 0; k < StreamCountOf(e); ++k)
            if (e.streams[k].streamType == kStreamTypeEcm) return true;
    }
    return false;
}

// Mode 1 carries the pass and block marks from the services to the PID tables; another mode
// carries the remaps from the PID tables to the services. A negative input handles all four. PIDs
// that belong to no service keep their own marks.
void SyncPidTableWithServices(int mode, InputServiceTable* services, InputPidTable* pids, int input) {
    for (int i = 0; i < 4; ++i) {
        if (input >= 0 && i != input) continue;
        InputServiceTable& t = services[i];
        InputPidTable& p = pids[i];
        for (int k = 0; k < PidCountOf(p); ++k) {
            StreamEntry& entry = p.entries[k];
            const StreamEntry* first = nullptr;
            const StreamEntry* last = nullptr;
            for (int s = 0; s < ServiceCountOf(t); ++s) {
                InputServiceEntry& e = t.services[s];
                for (int j = 0; j < StreamCountOf(e); ++j) {
                    StreamEntry& st = e.streams[j];
                    if (st.pid != entry.pid) continue;
                    if (mode == 1) {
                        // Several services can share a PID. The first passed occurrence is
                        // remembered apart from the last one seen, so the search has to go through
                        // all services.
                        last = &st;
                        if (st.passed && !first) first = &st;
                    } else {
                        st.remapped = entry.remapped;
                        st.newPid = entry.newPid;
                    }
                }
            }
            if (mode == 1 && (first || last)) {
                // One passing service is enough: if PID 0x0100 is off in one service and on in the
                // next, the PID entry is on. When no service passes it, the last occurrence
                // supplies the marks and the entry goes off.
                const StreamEntry* from = first ? first : last;
                entry.passed = from->passed;
                entry.blocked = from->blocked;
            }
        }
    }
}

// --- Data rates ----------------------------------------------------------------------------

std::vector<uint16_t> MeasuredPidList(int o, int i, int selected, const InputServiceTable& t, const InputPidTable& p) {
    std::vector<uint16_t> list;
    // The selected input has its full PID list measured. The other inputs are measured just for
    // what they contribute to the output, which keeps their lists short.
    if (i == selected) {
        for (int k = 0; k < PidCountOf(p); ++k) list.push_back(p.entries[k].pid);
    } else {
        for (int s = 0; s < ServiceCountOf(t); ++s) {
            const InputServiceEntry& e = t.services[s];
            for (int j = 0; j < StreamCountOf(e); ++j)
                if (Passes(e.streams[j])) list.push_back(e.streams[j].pid);
        }
        for (int k = 0; k < PidCountOf(p); ++k)
            if (Passes(p.entries[k]) || p.entries[k].remapped) list.push_back(p.entries[k].pid);
        // Mode i + 1 names input i, so an SDT mode of 3 adds PID 0x0011 to the list of input 2.
        for (uint16_t pid : {0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014})
            if (IsHandledSiPid(o, pid) && SiTableMode(o, pid) == i + 1) list.push_back(pid);
    }
    // unique removes neighbours only, so the list must be sorted first. The order also decides
    // what the cut below drops: of 600 PIDs the 512 lowest stay.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    // A rate table holds 512 PIDs; a longer list is cut.
    if (list.size() > size_t(PidRateTable::kMaxPids)) list.resize(PidRateTable::kMaxPids);
    return list;
}

// Writes the rates of the four inputs into the first `sets` sets of the input tables; the sets get
// the same numbers, since a rate belongs to the input and not to a selection. The caller must not
// ask for more sets than the tables have.
void ApplyDataRates(int sets) {
    for (int i = 0; i < 4; ++i) {
        const PidRateTable& rates = g_onlinePidLists[i];
        std::map<uint16_t, uint32_t> rateOf;
        // Scaled to bits per second, which the output texts divide by 1000000 to get Mbps. If a
        // PID is listed twice, its later value stands.
        for (int k = 0; k < std::clamp(rates.count, 0, PidRateTable::kMaxPids); ++k)
            rateOf[rates.pids[k]] = uint32_t(rates.values[k]) * kRateUnit;
        // A PID missing from the measured list gets rate 0, so an old value does not linger after
        // the list has changed.
        auto rate = [&](uint16_t pid) {
            auto it = rateOf.find(pid);
            return it == rateOf.end() ? 0u : it->second;
        };
        for (int set = 0; set < sets; ++set) {
            InputServiceTable& t = g_inputServices[set][i];
            InputPidTable& p = g_inputPids[set][i];
            for (int s = 0; s < ServiceCountOf(t); ++s) {
                InputServiceEntry& e = t.services[s];
                // A PID can stand twice in one service, for example as video and as PCR. It is
                // added to the service rate once; without the set a 4 Mbps video would count as 8.
                std::set<uint16_t> seen;
                e.serviceRate = 0;
                for (int j = 0; j < StreamCountOf(e); ++j) {
                    StreamEntry& st = e.streams[j];
                    if (st.streamType == kNotRunning) break;
                    st.rate = rate(st.pid);
                    if (st.pid != kNullPid && seen.insert(st.pid).second) e.serviceRate += st.rate;
                }
            }
            uint32_t total = 0;
            for (int k = 0; k < PidCountOf(p); ++k) {
                StreamEntry& entry = p.entries[k];
                if (entry.pid != kNullPid) entry.rate = rate(entry.pid);
                total += entry.rate;
            }
            // Both tables get the sum over the PID table, so the total of the service table also
            // covers PIDs outside the services.
            p.totalRate = total;
            t.totalRate = total;
        }
    }
}

// --- Output stream ------------------------------------------------------------------------

int BypassInput(int o) {
    // 0 means no bypass; otherwise the value is the input number plus one. For card types that
    // cannot bypass, the stored code is not looked at.
    return tr::kOutputsMayBypass.Has(Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType)) ? BypassCode(o) : 0;
}

// Besides returning the result, this fills g_outputPids[o] and, for outputs 0 and 1, rewrites the
// program names in the card record. The order matters: the marks are synchronised before PIDs are
// collected, conflicts are found on the sorted table, and the service lines then look those
// conflicts up.
OutputStream ComputeOutputStream(int o, InputServiceTable* services, InputPidTable* pids) {
    OutputStream out;
    OutputPidTable& table = g_outputPids[o];
    table.count = 0;
    SyncPidTableWithServices(1, services, pids, -1);
    int defaultInput = 0;
    // The last input whose root passes wins, and input 0 stands in when none does: with inputs 1
    // and 3 passed the default is 3.
    for (int i = 0; i < 4; ++i)
        if (services[i].rootPassed) defaultInput = i;
    // The ids of the outputs follow those of the four inputs, so output 0 is stream 4. They are
    // set before the bypass exit and are thus valid in both cases.
    out.tsId = Stream().U16(S::StreamId(4 + o) + S::kIdTsId);
    out.onId = Stream().U16(S::StreamId(4 + o) + S::kIdOnId);
    // A bypassed output leaves here with an empty PID table and no services, and the program names
    // in the card record stay as they are.
    if (const int b = BypassInput(o)) {
        out.bypass = true;
        out.bypassInput = b - 1;
        return out;
    }

    auto add = [&](const OutputPidEntry& e) -> OutputPidEntry* {
        // An output stream lists at most 512 PIDs; nothing is written past the table.
        if (table.count >= OutputPidTable::kMaxEntries) return nullptr;
        table.entries[table.count] = e;
        return &table.entries[table.count++];
    };

    // Step 4: routed PIDs; the handled SI tables lend their rates.
    const uint16_t siPids[] = {0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014};
    std::map<uint16_t, uint32_t> siRate;
    for (int i = 0; i < 4; ++i) {
        const InputPidTable& p = pids[i];
        for (int k = 0; k < PidCountOf(p); ++k) {
            const StreamEntry& e = p.entries[k];
            // A remapped PID goes out even if it is not marked as passed, as the remap alone
            // routes it. Null packets are not routed.
            if (!(Passes(e) || e.remapped) || e.pid == kNullPid) continue;
            if (IsHandledSiPid(o, e.pid)) {
                // The first input that routes the table lends its rate for now; the loop below
                // replaces it when the configured source carries the PID.
                if (!siRate.count(e.pid)) siRate[e.pid] = e.rate;
                continue;
            }
            // Duplicates are kept on purpose: PID 0x0100 passed by inputs 0 and 2 gives two
            // entries, which the neighbour check later reports as a conflict.
            add({i, e.remapped ? e.newPid : e.pid, e.pid, e.rate, false});
        }
    }
    // An empty result means the input does not carry the PID, which is different from carrying it
    // at rate 0.
    auto rateAt = [&](int input, uint16_t pid) -> std::optional<uint32_t> {
        const InputPidTable& p = pids[input];
        for (int k = 0; k < PidCountOf(p); ++k)
            if (p.entries[k].pid == pid) return p.entries[k].rate;
        return std::nullopt;
    };
    for (uint16_t pid : siPids) {
        if (!IsHandledSiPid(o, pid)) continue;
        const int mode = SiTableMode(o, pid);
        int input = -1;
        // Mode 3 reads the rate from input 2, and mode 0 from the default input, except for 0x0010
        // and 0x0014. With other modes no input is chosen and a rate noted above stays.
        if (mode >= 1 && mode <= 4) input = mode - 1;
        else if (mode == 0 && pid != 0x0010 && pid != 0x0014) input = defaultInput;
        if (input >= 0)
            if (auto r = rateAt(input, pid)) siRate[pid] = *r;
    }

    // Step 5: the tables the configuration produces.
    auto tableEntry = [&](uint16_t pid, int input, uint16_t inputPid) {
        const uint32_t rate = siRate.count(pid) ? siRate[pid] : 0;
        // An entry may already exist because some PID was remapped onto the table's PID. The
        // configured table replaces the first such entry instead of standing beside it as a
        // conflict.
        for (int k = 0; k < table.count; ++k)
            if (table.entries[k].pid == pid) {
                table.entries[k] = {input, pid, inputPid, rate, false};
                return;
            }
        add({input, pid, inputPid, rate, false});
    };
    // Modes outside 1 to 4, including 0, are listed as produced by the card, which OutputPidText
    // shows as X.
    auto modeInput = [](int mode) { return mode >= 1 && mode <= 4 ? mode - 1 : kSelfProducedInput; };
    const SiConfigRecord& si = Si(o);
    if (SiPsiCaching(o)) {
        tableEntry(0x0000, modeInput(SiTableMode(o, 0x0000)), 0x0000);
        const uint16_t catPid = si.Get(SiConfigRecord::kCatPid);
        // The entry is listed under 0x0001, while the configured PID is kept as its source. If
        // they differ, the text shows the source as the original PID.
        tableEntry(0x0001, modeInput(SiTableMode(o, 0x0001)), catPid != 0x0001 ? catPid : 0x0001);
    }
    if (NitCaching()) {
        const int mode = SiTableMode(o, 0x0010);
        const uint16_t nitPid = Si(0).Get(SiConfigRecord::kNitPid);
        // Modes 8 and 16 mean a NIT made by the card. In other modes the low three bits name the
        // input: 10 & 7 is 2, which is input 1.
        tableEntry(0x0010, mode == 8 || mode == 16 ? kSelfProducedInput : modeInput(mode & 7),
                   nitPid != 0x0010 ? nitPid : 0x0010);
    }
    // Needs no caching flag, in step with IsHandledSiPid, which holds back a routed 0x0014 in
    // every configuration.
    tableEntry(0x0014, modeInput(SiTableMode(o, 0x0014)), 0x0014);
    if (SiPsiCaching(o)) {
        const uint16_t sdtPid = si.Get(SiConfigRecord::kSdtActualPid);
        // A configured PID of 0 counts as not set, and 0x0011 is then named as the source. The EIT
        // below follows the same rule.
        tableEntry(0x0011, modeInput(SiTableMode(o, 0x0011)), sdtPid != 0x0011 && sdtPid ? sdtPid : 0x0011);
    }
    if (EitCaching(o)) {
        const uint16_t eitPid = si.Get(SiConfigRecord::kEitActualPfPid);
        tableEntry(0x0012, modeInput(SiTableMode(o, 0x0012)), eitPid != 0x0012 && eitPid ? eitPid : 0x0012);
    }

    // Steps 6-8: sorted, totalled, conflicts between neighbours.
    std::stable_sort(table.entries, table.entries + table.count,
                     [](const OutputPidEntry& a, const OutputPidEntry& b) { return a.pid < b.pid; });
    // Equal PIDs are neighbours after the sort, so looking one entry back and one ahead finds each
    // duplicate. The stable sort keeps equal PIDs in the order they were added.
    for (int k = 0; k < table.count; ++k) {
        OutputPidEntry& e = table.entries[k];
        // The null PID can still turn up here as the target of a remap; it is padding and does not
        // count towards the rate.
        if (e.pid != kNullPid) out.totalRate += e.rate;
        const bool conflict = (k > 0 && table.entries[k - 1].pid == e.pid) ||
                              (k + 1 < table.count && table.entries[k + 1].pid == e.pid);
        e.conflict = conflict;
        if (!conflict) continue;
        // Comparing with the last element is enough to keep the list free of repeats, because the
        // table is sorted: three entries with 0x0100 add it once.
        if (out.conflictPids.empty() || out.conflictPids.back() != e.pid) out.conflictPids.push_back(e.pid);
        switch (e.pid) {
        // Doubled table PIDs are flagged apart from other PID conflicts, and ConflictLabelText
        // does not report them.
        case 0x0000: case 0x0001: case 0x0010: case 0x0011: case 0x0012: out.duplicateTable = true; break;
        default: out.pidConflict = true; break;
        }
    }

    // Steps 9-10: services, their names in the card record, doubled service ids.
    CardRecord& card = Card(g_currentUnit, g_currentSlot);
    const TextField names = o == 0 ? CardRecord::kProgramNames : CardRecord::kProgramNamesB;
    // The entries are emptied first, so that names of services no longer passed do not remain.
    // Outputs 2 and 3 have no names in the card record.
    if (o < 2)
        for (int k = 0; k < CardRecord::kProgramNameCount; ++k) card.Fill(names.Entry(k).offset, names.width, 0);
    int named = 0;
    auto conflicting = [&](uint16_t pid) {
        return std::find(out.conflictPids.begin(), out.conflictPids.end(), pid) != out.conflictPids.end();
    };
    for (int i = 0; i < 4; ++i) {
        const InputServiceTable& t = services[i];
        for (int s = 0; s < ServiceCountOf(t); ++s) {
            const InputServiceEntry& e = t.services[s];
            if (!e.passed) continue;
            OutputServiceLine line;
            line.input = i;
            line.service = s;
            // The id as it leaves the output, which is what the check for doubled ids has to
            // compare.
            line.serviceId = e.idRemapped ? e.newServiceId : e.serviceId;
            std::set<uint16_t> seen;
            for (int j = 0; j < StreamCountOf(e); ++j) {
                const StreamEntry& st = e.streams[j];
                if (!Passes(st)) continue;
                // Conflicts are recorded by output PID, so a remapped stream has to be looked up
                // under its new one.
                const bool c = conflicting(st.remapped ? st.newPid : st.pid);
                // Holds positions in the service's stream array. streamConflict grows in step, so
                // the same index in both lists means the same stream.
                line.streams.push_back(j);
                line.streamConflict.push_back(c);
                line.conflict = line.conflict || c;
                if (st.pid != kNullPid && seen.insert(st.pid).second) line.rate += st.rate;
            }
            // At most 20 characters of a name go into the 21-byte field. A service without a name
            // uses up no entry, and services beyond the last entry stay out of the record but are
            // still listed below.
            if (o < 2 && e.name[0] != 0 && named < CardRecord::kProgramNameCount)
                card.SetAnsi(TextField{names.Entry(named++).offset, 21}, std::string_view(e.name, std::min<size_t>(std::strlen(e.name), 20)));
            out.services.push_back(std::move(line));
        }
    }
    // Each pair is compared, so both services of a clash are marked. Since the ids are the
    // outgoing ones, remapping one of them can remove a conflict or create one.
    for (size_t a = 0; a < out.services.size(); ++a)
        for (size_t b = a + 1; b < out.services.size(); ++b)
            if (out.services[a].serviceId == out.services[b].serviceId) {
                out.services[a].conflict = out.services[b].conflict = true;
                out.sidConflict = true;
            }
    return out;
}

QString OutputPidText(const OutputPidEntry& e, bool withRate) {
    const QString letter = e.input == kSelfProducedInput ? QStringLiteral("X") : Letter(e.input);
    const double mbps = e.rate / 1000000.0;
    if (e.inputPid != e.pid)
        return withRate ? QStringLiteral("[%1] PID (0x%2 - %3 Mbs) - Orig. PID (0x%4)")
                              .arg(letter, Hex4(e.pid), Mbps(mbps), Hex4(e.inputPid))
                        : QStringLiteral("[%1] PID (0x%2) - Original PID (0x%3)").arg(letter, Hex4(e.pid), Hex4(e.inputPid));
    return withRate ? QStringLiteral("[%1] PID (0x%2 - %3 Mbs)").arg(letter, Hex4(e.pid), Mbps(mbps))
                    : QStringLiteral("[%1] PID (0x%2)").arg(letter, Hex4(e.pid));
}

// The table must be that of input s.input, since s.service is a position in it. A service with a
// remapped id shows both ids and no rate, even when rates are asked for.
QString OutputServiceText(const InputServiceTable& t, const OutputServiceLine& s, bool withRate) {
    const InputServiceEntry& e = t.services[s.service];
    const QString name = sys::FromCp1252(e.name, sizeof e.name);
    if (e.idRemapped)
        return QStringLiteral("[%1] - 0x%2 ==> 0x%3 - %4").arg(Letter(s.input), Hex4(e.serviceId), Hex4(e.newServiceId), name);
    if (withRate)
        return QStringLiteral("[%1] - 0x%2 - %3 Mbs - %4").arg(Letter(s.input), Hex4(e.serviceId), Mbps(s.rate / 1000000.0), name);
    return QStringLiteral("[%1] - 0x%2 - %3").arg(Letter(s.input), Hex4(e.serviceId), name);
}

// A service id conflict takes precedence over a PID conflict. In the service view the text points
// to the PID view if no listed stream is affected, as happens when the clashing PIDs belong to no
// passed service.
QString ConflictLabelText(const OutputStream& s, bool serviceView) {
    if (s.sidConflict) return QStringLiteral(">>> SID-Konflikt! <<<");
    if (!s.pidConflict) return QString();
    bool held = false;
    for (const OutputServiceLine& l : s.services)
        held = held || std::find(l.streamConflict.begin(), l.streamConflict.end(), true) != l.streamConflict.end();
    if (serviceView && !held) return QStringLiteral(">>> PID-Konflikt! <<<\n(siehe PID-Ansicht)");
    return QStringLiteral(">>> PID-Konflikt! <<<");
}

double PermittedRateMbps(int o) {
    // Outputs 2 and 3 store their rate directly, in thousandths of a Mbps. The first two have to
    // derive it from modulation and symbol rate.
    if (o >= 2) return Stream().U32(S::kOutputSettings + S::kOutputEntrySize * size_t(o)) / 1000.0;
    const CardRecord& card = Card(g_currentUnit, g_currentSlot);
    const uint8_t modulation = card.U8(o == 0 ? CardRecord::kOutputModulation : CardRecord::kOutputModulationB);
    const BcdWord w = card.Bcd(o == 0 ? CardRecord::kOutputSymbolRate : CardRecord::kOutputSymbolRateB);
    const int symbolRate = BcdWordToInt(w);
    // The high four bits give the bits per symbol: 0 means 2, and otherwise 3 is added, so 1 gives
    // 4 and 3 gives 6.
    const int bits = (modulation >> 4) == 0 ? 2 : (modulation >> 4) + 3;
    // The factor 188/204 takes off the Reed-Solomon parity, 16 bytes in each 204-byte packet. A
    // symbol rate of 6900 with 6 bits gives 6900 * 188 / 204 * 6 / 1000, about 38.153 Mbps.
    return symbolRate * 188.0 / 204.0 * bits / 1000.0;
}

// Small reserves are shown as an upper bound: 0.3 reads "< 0.500" in red and 1.0 reads "< 1.500"
// in orange. From 1.5 the value itself appears in green. The last member is set just for a
// negative reserve, where more is sent than the output permits.
ReserveLabel ReserveLabelFor(double reserve) {
    if (reserve < 0) return {QString::asprintf("Nullpaketrate:\n%.3f Mbps", 0.0), QColor(255, 0, 0), true};
    if (reserve < 0.5) return {QString::asprintf("Nullpaketrate:\n< %.3f Mbps", 0.5), QColor(255, 0, 0), false};
    if (reserve < 1.5) return {QString::asprintf("Nullpaketrate:\n< %.3f Mbps", 1.5), QColor(255, 127, 0), false};
    return {QString::asprintf("Nullpaketrate:\n %.3f Mbps", reserve), kPassedGreen, false};
}

// --- Selection and record -----------------------------------------------------------------

namespace {

// Builds a filter block in place of the old one, which stays readable as a copy.
struct ServiceFilterWriter {
    ServiceFilterBlock& block;
    // Once cleared it stays cleared, so the caller can test it after the last entry.
    bool fitted = true;

    // Starts an entry; -1 when the block is full.
    int Begin(uint16_t serviceId) {
        const int n = block.Count();
        if (n >= ServiceFilterBlock::kMaxEntries) {
            fitted = false;
            return -1;
        }
        // A new entry stands for the whole service until Components narrows it. An entry that gets
        // no components is therefore already complete.
        block.SetWholeService(n, serviceId);
        block.SetCount(n + 1);
        return n;
    }
    // Components are stored as stream type and occurrence, not as PIDs. The selection byte holds
    // the PCR flag in bit 7 and the number of components below it: PCR and two components give
    // 0x82. Call it with at least one of them, because LoadOutputSelection reads a selection of 0
    // as the whole service.
    void Components(int e, bool pcr, const std::vector<const StreamEntry*>& components) {
        for (size_t c = 0; c < components.size(); ++c) {
            block.SetU16(ServiceFilterBlock::Component(e, int(c)), components[c]->streamType);
            block.SetU8(ServiceFilterBlock::Component(e, int(c)) + 2, components[c]->occurrence);
        }
        block.SetU8(ServiceFilterBlock::Entry(e) + ServiceFilterBlock::kEntrySelection,
                    uint8_t((pcr ? 0x80 : 0) | components.size()));
    }
};

// A full block is left unchanged and the result is false, which the callers in StoreInput turn
// into a cleared `fitted`.
template <class Block> bool AppendPair(Block& b, uint16_t first, uint16_t second) {
    const int n = b.Count();
    if (n >= Block::kMaxPairs) return false;
    b.SetPair(n, first, second);
    b.SetCount(n + 1);
    return true;
}

bool AppendPid(PidFilterBlock& b, uint16_t pid) {
    const int n = b.Count();
    if (n >= PidFilterBlock::kMaxPids) return false;
    b.SetPid(n, pid);
    b.SetCount(n + 1);
    return true;
}

// Rewrites the service filter and id remaps of one input and then, if its PIDs were read, the PID
// filter and PID remaps. Entries for services and PIDs not in the tables are carried over, so that
// a temporary loss of a service does not erase its selection.
void StoreInput(int o, int i, InputServiceTable& t, InputPidTable& p, bool& fitted) {
    CardStreamRecord& r = Stream();
    ServiceFilterBlock& block = ServiceFilterOf(r, o, i);
    // The copy is needed because the block is emptied and refilled in place while its former
    // entries are still being compared.
    const auto copy = std::make_unique<ServiceFilterBlock>(block);
    // The filter lists exceptions from the root: with a passed root it names what to drop,
    // otherwise what to pass.
    const bool drop = t.rootPassed != 0;
    block.SetDropFilter(drop);
    block.SetU16(ServiceFilterBlock::kTsId, t.tsId);
    block.SetU16(ServiceFilterBlock::kOnId, t.onId);
    block.SetCount(0);
    ServiceRemapBlock& sidRemaps = ServiceRemapOf(r, o, i);
    sidRemaps.SetCount(0);
    ServiceFilterWriter w{block};
    std::vector<bool> consumed(size_t(copy->Count()), false);

    for (int s = 0; s < ServiceCountOf(t); ++s) {
        InputServiceEntry& e = t.services[s];
        if (e.idRemapped && !AppendPair(sidRemaps, e.serviceId, e.newServiceId)) fitted = false;
        // Marks the old entries of a service that is present, even if it gets no new one. Without
        // this a service just deselected would come back through the loop at the end.
        for (int k = 0; k < copy->Count(); ++k)
            if (copy->ServiceId(k) == e.serviceId) consumed[size_t(k)] = true;
        // ECMs follow the CAT configuration and are never components.
        bool allPassed = true;
        for (int j = 0; j < StreamCountOf(e); ++j)
            if (e.streams[j].streamType != kStreamTypeEcm && !e.streams[j].passed) allPassed = false;
        // A service that passes in part needs an entry in both directions: a pass filter lists the
        // streams to let through, a drop filter those to remove.
        const bool partial = e.passed && !allPassed;
        if (!((!drop && e.passed) || (drop && !e.passed) || partial)) continue;
        std::vector<const StreamEntry*> components;
        bool pcr = false;
        if (partial)
            for (int j = 0; j < StreamCountOf(e); ++j) {
                const StreamEntry& st = e.streams[j];
                const bool differs = drop ? !st.passed : (st.passed && !st.blocked);
                // The PMT is not written, as LoadOutputSelection turns it on by itself when an
                // entry has components. The PCR has its own flag and takes no component slot.
                if (!differs || st.streamType == kStreamTypePmt || st.streamType == kStreamTypeEcm) continue;
                if (st.streamType == kStreamTypePcr) pcr = true;
                else components.push_back(&st);
            }
        if (components.size() > size_t(ServiceFilterBlock::kMaxComponents)) {
            // Too many components for one entry: the service passes whole.
            fitted = false;
            // In a drop filter a service passes whole by having no entry; in a pass filter it
            // needs an entry without components.
            if (drop) continue;
            components.clear();
            pcr = false;
        }
        const int entry = w.Begin(e.serviceId);
        if (entry >= 0 && (pcr || !components.empty())) w.Components(entry, pcr, components);
    }
    // Filters of services the card does not carry now survive as whole services.
    for (int k = 0; k < copy->Count(); ++k)
        if (!consumed[size_t(k)]) w.Begin(copy->ServiceId(k));
    if (!w.fitted) fitted = false;

    // With no PIDs listed there is nothing to compare the stored PID filter and remaps with, so
    // they are left as they are.
    if (PidCountOf(p) == 0) return;
    PidFilterBlock& pidFilter = PidFilterOf(r, o, i);
    PidRemapBlock& pidRemaps = PidRemapOf(r, o, i);
    const PidFilterBlock oldFilter = pidFilter;
    const auto oldRemaps = std::make_unique<PidRemapBlock>(pidRemaps);
    std::vector<bool> filterKept(size_t(oldFilter.Count()), true), remapKept(size_t(oldRemaps->Count()), true);
    // The flags are copied so that both filters work in the same direction; LoadOutputSelection
    // takes the direction for PIDs from the service filter.
    pidFilter.SetU8(PidFilterBlock::kFlags, block.U8(ServiceFilterBlock::kFlags));
    pidFilter.SetCount(0);
    pidRemaps.SetCount(0);
    const bool catAuto = CatMode(o) == 0;
    for (int k = 0; k < PidCountOf(p); ++k) {
        const StreamEntry& entry = p.entries[k];
        // Stored PIDs are compared through ShownPid, the form the table uses. A PID in the table
        // is decided anew below, so its old entry is not carried over.
        for (int m = 0; m < oldFilter.Count(); ++m)
            if (ShownPid(oldFilter.Pid(m)) == entry.pid) filterKept[size_t(m)] = false;
        for (int m = 0; m < oldRemaps->Count(); ++m)
            if (ShownPid(oldRemaps->First(m)) == entry.pid) remapKept[size_t(m)] = false;
        if (entry.remapped) {
            if (!AppendPair(pidRemaps, entry.pid, entry.newPid)) fitted = false;
            // A remap already routes the PID, so it gets no entry in the PID filter as well.
            continue;
        }
        if (entry.blocked) continue;
        const bool differs = drop ? !entry.passed : entry.passed;
        if (!differs) continue;
        // A PID whose state already follows from a service needs no entry of its own. If a passed
        // service contains 0x0100 as a passed stream, writing 0x0100 here would just use up space
        // in the filter.
        bool covered = false;
        for (int s = 0; s < ServiceCountOf(t) && !covered; ++s)
            for (int j = 0; j < StreamCountOf(t.services[s]); ++j)
                if (t.services[s].streams[j].pid == entry.pid && (t.services[s].streams[j].passed != 0) == (entry.passed != 0))
                    covered = true;
        // EMM PIDs are left out while the CAT mode is 0, and handled SI PIDs because their tables
        // come from the configuration.
        if (covered || (entry.streamType == kStreamTypeEmm && catAuto) || IsHandledSiPid(o, entry.pid)) continue;
        if (!AppendPid(pidFilter, entry.pid)) fitted = false;
    }
    // Old entries for PIDs the input does not carry now go to the end in their stored form. The
    // current selection thus gets its place first when space is short.
    for (int m = 0; m < oldFilter.Count(); ++m)
        if (filterKept[size_t(m)] && !AppendPid(pidFilter, oldFilter.Pid(m))) fitted = false;
    for (int m = 0; m < oldRemaps->Count(); ++m)
        if (remapKept[size_t(m)] && !AppendPair(pidRemaps, oldRemaps->First(m), oldRemaps->Second(m))) fitted = false;
}

}  // namespace

// Inputs without a tree root are skipped and keep their stored selection. A false result means
// that something did not fit; the record has been changed all the same.
bool StoreOutputSelection(int o, InputServiceTable* services, InputPidTable* pids) {
    bool fitted = true;
    for (int i = 0; i < 4; ++i)
        if (services[i].rootItem) StoreInput(o, i, services[i], pids[i], fitted);
    return fitted;
}

// The counterpart of StoreOutputSelection: everything starts in the state of the root, and filter
// entries then switch single services, streams and PIDs to the opposite. With a drop filter that
// lists one whole service, that service goes off and the others stay on.
void LoadOutputSelection(int o, InputServiceTable* services, InputPidTable* pids) {
    const CardStreamRecord& r = Stream();
    for (int i = 0; i < 4; ++i) {
        InputServiceTable& t = services[i];
        InputPidTable& p = pids[i];
        const ServiceFilterBlock& block = ServiceFilterOf(r, o, i);
        const ServiceRemapBlock& sidRemaps = ServiceRemapOf(r, o, i);
        const int drop = block.DropFilter() ? 1 : 0;
        const int pass = 1 - drop;
        t.rootPassed = drop;
        for (int s = 0; s < ServiceCountOf(t); ++s) {
            InputServiceEntry& e = t.services[s];
            e.passed = drop;
            for (int j = 0; j < StreamCountOf(e); ++j) e.streams[j].passed = drop;
            e.idRemapped = 0;
            for (int k = 0; k < sidRemaps.Count(); ++k)
                if (sidRemaps.First(k) == e.serviceId) {
                    e.idRemapped = 1;
                    e.newServiceId = sidRemaps.Second(k);
                }
            for (int k = 0; k < block.Count(); ++k) {
                if (block.ServiceId(k) != e.serviceId) continue;
                const uint8_t selection = block.Selection(k);
                if (selection == 0) {
                    e.passed = pass;
                    for (int j = 0; j < StreamCountOf(e); ++j) e.streams[j].passed = pass;
                    continue;
                }
                // A partial entry in a pass filter turns the service on but leaves its streams off
                // until they are matched below. In a drop filter the service is on already, and
                // the matches turn streams off.
                if (pass) e.passed = 1;
                const int n = block.ComponentCount(k);
                for (int j = 0; j < StreamCountOf(e); ++j) {
                    StreamEntry& st = e.streams[j];
                    // StoreInput leaves the PMT out of the component list, so it is turned on here
                    // for both filter directions.
                    if (st.streamType == kStreamTypePmt && n > 0) st.passed = 1;
                    if (st.streamType == kStreamTypePcr && (selection & 0x80)) st.passed = pass;
                    for (int c = 0; c < n; ++c) {
                        const size_t at = ServiceFilterBlock::Component(k, c);
                        // Type and occurrence must both match, so the second audio stream of a
                        // type can be chosen without the first.
                        if (block.U16(at) == st.streamType && block.U8(at + 2) == st.occurrence) st.passed = pass;
                    }
                }
            }
            // ECMs follow their service.
            for (int j = 0; j < StreamCountOf(e); ++j)
                if (e.streams[j].streamType == kStreamTypeEcm) e.streams[j].passed = e.passed;
        }
        const PidFilterBlock& pidFilter = PidFilterOf(r, o, i);
        const PidRemapBlock& pidRemaps = PidRemapOf(r, o, i);
        for (int k = 0; k < PidCountOf(p); ++k) {
            StreamEntry& entry = p.entries[k];
            // The configuration decides about these PIDs, so their entries keep the marks they
            // have.
            if (IsHandledSiPid(o, entry.pid)) continue;
            entry.passed = drop;
            for (int m = 0; m < pidFilter.Count(); ++m) {
                if (ShownPid(pidFilter.Pid(m)) != entry.pid) continue;
                entry.passed = pass;
                // An entry in the PID filter also sets the streams with that PID in the services.
                // It runs after the service filter and so has the last word on them.
                for (int s = 0; s < ServiceCountOf(t); ++s)
                    for (int j = 0; j < StreamCountOf(t.services[s]); ++j)
                        if (t.services[s].streams[j].pid == entry.pid) t.services[s].streams[j].passed = pass;
            }
            entry.remapped = 0;
            for (int m = 0; m < pidRemaps.Count(); ++m)
                if (ShownPid(pidRemaps.First(m)) == entry.pid) {
                    entry.remapped = 1;
                    entry.newPid = pidRemaps.Second(m);
                }
        }
    }
    // Carries the remaps just loaded over to the streams of the services, so that both tables show
    // the same new PIDs.
    SyncPidTableWithServices(0, services, pids, -1);
}

// Adds the PID remaps reported by the card to the stored ones, for each pair of output and input.
// The input tables do not change here; LoadOutputSelection brings the result into them.
void MergeDynamicPidRemaps() {
    CardStreamRecord& r = Stream();
    for (int o = 0; o < 4; ++o)
        for (int i = 0; i < 4; ++i) {
            const PidRemapBlock& dyn = g_onlinePidRemaps[o][i];
            PidRemapBlock& block = PidRemapOf(r, o, i);
            for (int k = 0; k < dyn.Count(); ++k) {
                bool replaced = false;
                // A remap for the same PID is replaced in place: with 0x0100 to 0x0200 stored and
                // 0x0100 to 0x0300 reported, the latter stands. A second entry for one source PID
                // would leave its target open.
                for (int m = 0; m < block.Count() && !replaced; ++m)
                    if (block.First(m) == dyn.First(k)) {
                        block.SetPair(m, dyn.First(k), dyn.Second(k));
                        replaced = true;
                    }
                // New remaps are added while the block has room; those beyond that are left out.
                if (!replaced) AppendPair(block, dyn.First(k), dyn.Second(k));
            }
        }
}

}  // namespace routers
