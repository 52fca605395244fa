/*
 * Moves service and component selections between the filter blocks of the current card and the
 * in-memory input tables, and derives rates and the output listing from those tables.
 * LoadServiceSelection turns the blocks into pass flags, ApplyServiceSelection takes clicks into
 * the same flags, and StoreServiceSelection writes them back as block entries. For rates,
 * BuildRateMeasurementLists names the PIDs to measure, ApplyMeasuredRates spreads the answer over
 * the tables, and BuildOutputServiceList adds up what passes; it needs the measured rates in place
 * first when called with rates. The card is reached through the global unit and slot, so these
 * must not change between loading and storing a selection.
 */
#include "cards/tsproc/ServFilterOnlineModel.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "cards/routers/OnlineRoutingModel.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "model/typerules/TsProcessing.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Desktop.h"

namespace sfonline {

namespace tr = cardtypes::tsproc;

namespace {

using S = CardStreamRecord;
using SF = ServiceFilterBlock;

constexpr int kNameCount = 9;
constexpr size_t kNameLength = 20;
// These PIDs are measured on each input besides the component PIDs. ApplyMeasuredRates sums them
// by range rather than by this list, so kLastSiPid has to remain the largest value here.
constexpr uint16_t kSiPids[] = {0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014};
constexpr uint16_t kLastSiPid = 0x0014;

CardStreamRecord& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
CardRecord& CardOf() { return Card(g_currentUnit, g_currentSlot); }

// Counts come from the tables unchecked, and the loops here index fixed arrays with them. Clamping
// turns a negative count into an empty loop and stops an oversized one at the array's end.
int Services(const InputServiceTable& t) { return std::clamp(t.serviceCount, 0, InputServiceTable::kMaxServices); }
int Components(const InputServiceEntry& e) { return std::clamp(e.streamCount, 0, InputServiceEntry::kMaxStreams); }

// The length is bounded by the field because a name may fill it without a terminating zero.
std::string NameOf(const InputServiceEntry& e) { return std::string(e.name, strnlen(e.name, sizeof e.name)); }

// The name list of nine 21-byte fields of output o.
uint8_t* NameList(int o) {
    switch (o) {
    case 0: return CardOf().Bytes() + CardRecord::kProgramNames.offset;
    case 1: return CardOf().Bytes() + CardRecord::kProgramNamesB.offset;
    default: return Stream().Bytes() + S::kOutputPrograms + S::kOutputProgramsSize * size_t(o) + 5;
    }
}

// An empty list leaves the stored names untouched instead of clearing them. Otherwise all 189
// bytes are zeroed first, so a name cut at 20 bytes still ends in a zero and unused fields read as
// empty.
void WriteNames(int o, const std::vector<std::string>& names) {
    if (names.empty()) return;
    uint8_t* list = NameList(o);
    std::memset(list, 0, kNameCount * (kNameLength + 1));
    for (size_t k = 0; k < names.size() && k < size_t(kNameCount); ++k)
        std::memcpy(list + k * (kNameLength + 1), names[k].data(), std::min(names[k].size(), kNameLength));
}

// The entry is filled at the index just past the end and the count raised afterwards, so the count
// covers only written entries.
void AppendWhole(SF& b, uint16_t sid) {
    const int n = b.Count();
    b.SetWholeService(n, sid);
    b.SetCount(n + 1);
}

// Each nibble is one decimal digit: 0x69 gives 69, not 105.
int BcdByte(uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); }

// Symbol rate times bits per symbol, less the 188/204 share of the error protection; the result is
// in kbit/s when the symbol rate is in thousands. High 0x69, low 0x00 and modulation 0x30 give
// 6900 symbols of 6 bits, about 38153 kbit/s. Modulation nibble 0 is the exception to the "nibble
// + 3" rule and stands for 2 bits.
float QamRate(uint8_t low, uint8_t high, uint8_t modulation) {
    const int symbolRate = BcdByte(high) * 100 + BcdByte(low);
    const int bits = (modulation >> 4) == 0 ? 2 : (modulation >> 4) + 3;
    return float(symbolRate) * 188.0f / 204.0f * float(bits);
}

// The useful bit rates of 8 MHz channels: 1512 carriers of `bits` bits at the
// code rate, 188 of 204 bytes, symbols of 224 µs plus the guard interval.
struct CofdmTable {
    int kbps[3][5][4] = {};
    constexpr CofdmTable() {
        constexpr int bits[3] = {2, 4, 6};
        constexpr int rateNum[5] = {1, 2, 3, 5, 7}, rateDen[5] = {2, 3, 4, 6, 8};
        constexpr int guardDen[4] = {32, 16, 8, 4};
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 5; ++r)
                for (int g = 0; g < 4; ++g) {
                    // Numerator and denominator stay whole numbers so that the only rounding is
                    // the final truncation, and they need 64 bits: for 6 bits, rate 7/8 and guard
                    // 1/32 the numerator is about 3.8e14. That combination yields 31668 kbit/s.
                    const long long num = 1512LL * bits[c] * rateNum[r] * 188 * guardDen[g] * 1000000LL;
                    const long long den = 1LL * rateDen[r] * 204 * 224 * (guardDen[g] + 1) * 1000;
                    kbps[c][r][g] = int(num / den);
                }
    }
};
constexpr CofdmTable kCofdm;

}  // namespace

// --- Selection and store ----------------------------------------------------------------

QString SelectionCaption(bool dropMode) {
    return dropMode ? QStringLiteral("Serviceauswahl (Drop-Filter-Mode)") : QStringLiteral("Serviceauswahl (Pass-Filter-Mode)");
}

// Starts with the default of the mode, everything passing in drop mode and nothing in pass mode,
// and then lets the block entries flip what they name. The order matters: remaps and defaults are
// set first, entries next, and the PID filter last, so a later step overrides an earlier one.
bool LoadServiceSelection(Family f, int o, InputServiceTable* set) {
    CardStreamRecord& r = Stream();
    const SF& block = ServiceFilterOf(r, o, o);
    const bool drop = block.DropFilter();
    // The flag a listed item receives: being listed means dropped in drop mode and passed in pass
    // mode.
    const int listed = drop ? 0 : 1;
    InputServiceTable& t = set[o];
    t.rootPassed = drop ? 1 : 0;
    const PidRemapBlock& pidRemaps = PidRemapOf(r, o, o);
    const ServiceRemapBlock& sidRemaps = ServiceRemapOf(r, o, o);
    const PidFilterBlock& pidFilter = PidFilterOf(r, o, o);
    for (int s = 0; s < Services(t); ++s) {
        InputServiceEntry& e = t.services[s];
        e.passed = t.rootPassed;
        for (int j = 0; j < Components(e); ++j) {
            StreamEntry& c = e.streams[j];
            c.passed = t.rootPassed;
            c.remapped = 0;
            // The search runs to the end, so with several remaps of one PID the last one counts.
            // The service id search further down stops at its first match instead.
            for (int k = 0; k < pidRemaps.Count(); ++k)
                if (pidRemaps.ShownFirst(k) == c.pid) {
                    c.remapped = 1;
                    c.newPid = pidRemaps.ShownSecond(k);
                }
        }
        if (f == Family::ServiceFilter) {
            e.idRemapped = 0;
            for (int k = 0; k < sidRemaps.Count(); ++k)
                if (sidRemaps.First(k) == e.serviceId) {
                    e.idRemapped = 1;
                    e.newServiceId = sidRemaps.Second(k);
                    break;
                }
        }
        for (int k = 0; k < block.Count(); ++k) {
            if (block.ServiceId(k) != e.serviceId) continue;
            // The Quad family knows whole services only, so there an entry is taken as whole
            // whatever its selection byte says.
            if (f == Family::Quad || block.WholeService(k)) {
                e.passed = listed;
                for (int j = 0; j < Components(e); ++j) e.streams[j].passed = listed;
                continue;
            }
            // In pass mode a component entry also passes the service itself. In drop mode the
            // service keeps its default and stays passed, and only the listed components go.
            if (!drop) e.passed = 1;
            const int items = block.ComponentCount(k);
            // Components are stored by stream type and occurrence, not by PID, so an entry still
            // finds its component after the PID has changed.
            for (int j = 0; j < Components(e); ++j)
                for (int c = 0; c < items; ++c)
                    if (block.U16(SF::Component(k, c)) == e.streams[j].streamType &&
                        block.U8(SF::Component(k, c) + 2) == e.streams[j].occurrence)
                        e.streams[j].passed = listed;
            // The first component stays passed in both modes once an entry lists components, even
            // in drop mode, where listed items are cleared.
            if (items >= 1 && Components(e) >= 1) e.streams[0].passed = 1;
            // Bit 7 of the selection byte stands for the PCR, which StoreServiceSelection never
            // writes as an item. It is applied to the component at index 1, so this relies on the
            // order in which the table is filled.
            if ((block.Selection(k) & 0x80) && Components(e) >= 2) e.streams[1].passed = listed;
        }
        if (f == Family::ServiceFilter)
            for (int j = 0; j < Components(e); ++j)
                for (int k = 0; k < pidFilter.Count(); ++k)
                    if (pidFilter.ShownPidAt(k) == e.streams[j].pid) e.streams[j].passed = listed;
    }
    return drop;
}

// Empties the blocks of the other inputs on output o, then rebuilds the block of its own input
// from the table. Only items that differ from the mode's default become entries: passed ones in
// pass mode, dropped ones in drop mode. The mode itself is read from the block and left as it is.
QStringList StoreServiceSelection(Family f, int o, InputServiceTable* set) {
    CardStreamRecord& r = Stream();
    for (int k = 0; k < InputCount(f); ++k) {
        if (k == o) continue;
        SF& other = ServiceFilterOf(r, o, k);
        // Pass mode with no entries lets nothing through from this input. Drop mode with no
        // entries would let everything through, so the mode has to be reset together with the
        // count.
        other.SetDropFilter(false);
        other.SetCount(0);
        ServiceRemapOf(r, o, k).SetCount(0);
    }
    InputServiceTable& t = set[o];
    QStringList passedWhole;
    // The other inputs are already cleared at this point; only the block of input o keeps its
    // stored content when its table is not shown or holds no services.
    if (!t.rootItem || Services(t) == 0) return passedWhole;
    SF& block = ServiceFilterOf(r, o, o);
    const bool drop = block.DropFilter();
    t.rootPassed = drop ? 1 : 0;
    block.SetU16(SF::kTsId, t.tsId);
    block.SetU16(SF::kOnId, t.onId);
    block.SetCount(0);
    std::vector<std::string> names;
    for (int s = 0; s < Services(t); ++s) {
        const InputServiceEntry& e = t.services[s];
        bool partial = false;
        // Only a passed service with at least one component that does not pass needs a component
        // list. Quad services never get one.
        if (f == Family::ServiceFilter && e.passed)
            for (int j = 0; j < Components(e); ++j) partial = partial || !e.streams[j].passed;
        bool appended = false;
        if (partial) {
            std::vector<const StreamEntry*> items;
            bool pcr = false;
            for (int j = 0; j < Components(e); ++j) {
                const StreamEntry& c = e.streams[j];
                // Skips components that follow the default. In pass mode (drop false) a component
                // with passed 0 is skipped; in drop mode one with passed 1 is.
                if ((c.passed != 0) == drop) continue;
                if (c.streamType == kStreamTypePmt) continue;
                if (c.streamType == kStreamTypePcr) pcr = true;
                // An ECM follows its service; its type would not fit the item's byte.
                else if (c.streamType != kStreamTypeEcm) items.push_back(&c);
            }
            // With no items and no PCR the entry would say nothing, for example in drop mode when
            // only the ECM is off. Such a service passes whole without being reported; only a list
            // that is too long puts its name into the result.
            if (items.size() > size_t(SF::kMaxComponents) || (items.empty() && !pcr)) {
                // What does not fit an entry (or lists nothing) passes whole.
                if (!items.empty()) passedWhole << sys::FromCp1252(NameOf(e));
                // In drop mode no entry is needed, because a service that is not listed passes
                // whole anyway.
                if (!drop) {
                    AppendWhole(block, e.serviceId);
                    appended = true;
                }
            } else {
                const int n = block.Count();
                block.SetWholeService(n, e.serviceId);
                for (size_t c = 0; c < items.size(); ++c) {
                    block.SetU16(SF::Component(n, int(c)), items[c]->streamType);
                    block.SetU8(SF::Component(n, int(c)) + 2, items[c]->occurrence);
                }
                // The low bits hold the number of items and bit 7 the PCR: the PCR with two other
                // components gives 0x82.
                block.SetU8(SF::Entry(n) + SF::kEntrySelection, uint8_t((pcr ? 0x80 : 0) | items.size()));
                block.SetCount(n + 1);
                appended = true;
            }
        } else if ((e.passed != 0) != drop) {
            AppendWhole(block, e.serviceId);
            appended = true;
        }
        if (f == Family::ServiceFilter && appended && e.passed && e.name[0] && names.size() < size_t(kNameCount))
            names.push_back(NameOf(e));
    }
    if (f == Family::ServiceFilter) WriteNames(o, names);
    return passedWhole;
}

// --- Click rules ---------------------------------------------------------------------------

void CheckEcmCaSelection(int o, int i, StreamEntry& ecm) {
    ecm.blocked = 0;
    const CardStreamRecord& r = Stream();
    const CaIdSelectBlock& ids = CaIdSelectOf(r, o, i);
    if (!(SiConfigOf(r, o).U8(0) & 0x08) || (ids.U8(CaIdSelectBlock::kFlags) & 1)) return;
    ecm.blocked = 1;
    for (int k = 0; k < ids.Count(); ++k)
        if (ids.Id(k) == ecm.caSystemId) ecm.blocked = 0;
}

bool PassesInPart(const InputServiceEntry& e) {
    for (int j = 0; j < Components(e); ++j) {
        const StreamEntry& c = e.streams[j];
        // A blocked ECM counts as not passing, so it alone makes a passed service partial.
        if ((c.passed && !c.blocked) != (e.passed != 0) || c.remapped) return true;
    }
    return false;
}

// Compares the boxes with the flags of the previous call to find out what was clicked, at the
// root, then the service, then the component. A change at a higher level overrides the boxes below
// it. Each box is finally set to the resulting state, which also takes back a refused click.
void ApplyServiceSelection(Family f, int o, InputServiceTable& t, InputPidTable& pids, CheckBoxes& boxes,
                           const Prompt& prompt) {
    if (!t.rootItem) return;
    const bool c = boxes.Checked(t.rootItem);
    CardStreamRecord& r = Stream();
    // The stream ids are taken from the input only while the id flag is zero, so ids already in
    // force are kept.
    if (r.U32(S::StreamId(4 + o) + S::kIdFlag) == 0) {
        r.SetU16(S::StreamId(4 + o) + S::kIdTsId, t.tsId);
        r.SetU16(S::StreamId(4 + o) + S::kIdOnId, t.onId);
    }
    // Must be determined before rootPassed is overwritten, since the old value is the only trace
    // of the click. The same holds for serviceToggled below.
    const bool rootToggled = c != (t.rootPassed != 0);
    t.rootPassed = c ? 1 : 0;
    const int pidCount = std::clamp(pids.count, 0, InputPidTable::kMaxPids);
    for (int s = 0; s < Services(t); ++s) {
        InputServiceEntry& e = t.services[s];
        bool sc = c;
        if (rootToggled) {
            boxes.SetChecked(e.treeItem, c);
        } else {
            sc = boxes.Checked(e.treeItem);
            bool remapped = false;
            for (int j = 0; j < Components(e); ++j) remapped = remapped || e.streams[j].remapped;
            // Answering No leaves the remaps in the PID table. The components lose their mark
            // either way, but passing the service again restores it from that table.
            if (e.passed && !sc && remapped &&
                prompt(QStringLiteral("Für diesen Service gesetzte PID-Remappings löschen?"), QStringLiteral("PID-Remapping"),
                       ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
                for (int j = 0; j < Components(e); ++j)
                    for (int k = 0; k < pidCount; ++k)
                        if (pids.entries[k].pid == e.streams[j].pid) pids.entries[k].remapped = 0;
        }
        const bool serviceToggled = sc != (e.passed != 0);
        e.passed = sc ? 1 : 0;
        if (!sc) e.idRemapped = 0;
        for (int j = 0; j < Components(e); ++j) {
            StreamEntry& st = e.streams[j];
            const bool box = boxes.Checked(st.treeItem);
            // After a change at a higher level the component's own box is outdated, so it is
            // ignored and raises no message.
            if (rootToggled || serviceToggled) {
                st.passed = e.passed;
            } else if (f == Family::Quad) {
                if (box != sc)
                    prompt(QStringLiteral("Bei diesem Kartentyp können nur vollständige Services gedropt oder gepasst werden!"),
                           QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
                st.passed = e.passed;
            } else if (st.streamType == kStreamTypePmt) {
                if (sc && !box)
                    prompt(QStringLiteral("Die PMT eines Services kann nicht gedropt werden!"), QStringLiteral("Information"),
                           ui::MB_OK | ui::MB_ICONINFORMATION);
                st.passed = e.passed;
            } else if (st.streamType == kStreamTypeEcm) {
                // The box is compared with the effective state, because a blocked ECM is shown
                // unchecked although its passed flag is set. Comparing with passed alone would
                // raise the message without a click.
                if (sc && box != (st.passed && !st.blocked))
                    prompt(QStringLiteral("Die ECM-PID eines Services kann nicht manuell gepasst oder gedropt werden!\n\n"
                                          "Bitte benutzen Sie hierfür die CAT-Konfiguration!"),
                           QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
                st.passed = e.passed;
            } else {
                st.passed = box ? 1 : 0;
            }
            // Repeated on each call since the CA-ID block may have changed meanwhile. It has to
            // run before the effective state is formed below.
            if (st.streamType == kStreamTypeEcm && e.passed) CheckEcmCaSelection(o, o, st);
            const bool passes = st.passed && !st.blocked;
            boxes.SetChecked(st.treeItem, passes);
            if (!passes) {
                st.remapped = 0;
            } else {
                for (int k = 0; k < pidCount; ++k)
                    if (pids.entries[k].pid == st.pid && pids.entries[k].remapped) {
                        st.remapped = 1;
                        st.newPid = pids.entries[k].newPid;
                    }
            }
        }
    }
    if (rootToggled)
        for (int k = 0; k < pidCount; ++k) pids.entries[k].passed = c ? 1 : 0;
}

// --- Data rates ------------------------------------------------------------------------------

std::array<std::vector<uint16_t>, 4> BuildRateMeasurementLists(Family f, const InputServiceTable* set) {
    std::array<std::vector<uint16_t>, 4> lists;
    for (int n = 0; n < InputCount(f); ++n) {
        std::vector<uint16_t>& list = lists[size_t(n)];
        list.assign(std::begin(kSiPids), std::end(kSiPids));
        const InputServiceTable& t = set[n];
        for (int s = 0; s < Services(t); ++s)
            for (int j = 0; j < Components(t.services[s]); ++j) list.push_back(t.services[s].streams[j].pid);
        std::sort(list.begin(), list.end());
        // unique removes only neighbouring duplicates and so needs the sorted list. The sort also
        // decides what the cut removes: the highest PIDs go, and the SI PIDs at the front remain.
        list.erase(std::unique(list.begin(), list.end()), list.end());
        if (list.size() > size_t(PidRateTable::kMaxPids)) list.resize(PidRateTable::kMaxPids);
    }
    return lists;
}

// Answered values are scaled by kRateUnit. A PID missing from the answer leaves its component at
// 0, and siRate stays 0 when currentInput is not an input of the family.
uint32_t ApplyMeasuredRates(Family f, InputServiceTable* set, int currentInput) {
    uint32_t siRate = 0;
    for (int n = 0; n < InputCount(f); ++n) {
        const PidRateTable& slot = g_onlinePidLists[n];
        const int count = std::clamp(slot.count, 0, PidRateTable::kMaxPids);
        auto rateOf = [&](uint16_t pid) -> std::optional<uint32_t> {
            const uint16_t* end = slot.pids + count;
            const uint16_t* at = std::find(slot.pids, end, pid);
            if (at == end) return std::nullopt;
            return uint32_t(slot.values[at - slot.pids]) * routers::kRateUnit;
        };
        InputServiceTable& t = set[n];
        for (int s = 0; s < Services(t); ++s) {
            InputServiceEntry& e = t.services[s];
            e.serviceRate = 0;
            std::set<uint16_t> counted;
            // All rates are cleared in a pass of their own, because the next loop may stop early
            // or skip components and would leave old values behind.
            for (int j = 0; j < Components(e); ++j) e.streams[j].rate = 0;
            for (int j = 0; j < Components(e); ++j) {
                StreamEntry& c = e.streams[j];
                if (c.streamType == kStreamTypeNotRunning) break;
                const auto rate = rateOf(c.pid);
                if (!rate) continue;
                c.rate = *rate;
                // A PID used by two components, such as a PCR carried on the video PID, shows its
                // rate at both but counts once for the service. The null PID never counts.
                if (c.pid != routers::kNullPid && counted.insert(c.pid).second) e.serviceRate += c.rate;
            }
        }
        uint32_t total = 0, si = 0;
        for (int k = 0; k < count; ++k) {
            const uint32_t rate = uint32_t(slot.values[k]) * routers::kRateUnit;
            if (slot.pids[k] != routers::kNullPid) total += rate;
            if (slot.pids[k] <= kLastSiPid) si += rate;
        }
        t.totalRate = total;
        if (n == currentInput) siRate = si;
    }
    return siRate;
}

// --- Output stream ---------------------------------------------------------------------------

OutputServiceList BuildOutputServiceList(Family f, int o, const InputServiceTable* set, bool withRates) {
    OutputServiceList out;
    std::vector<std::string> names;
    std::set<uint16_t> outputPids;
    // A Quad output gathers the services of all four inputs, while a service-filter output takes
    // only the input with its own number.
    const int first = f == Family::Quad ? 0 : o;
    const int last = f == Family::Quad ? 3 : o;
    for (int k = first; k <= last; ++k) {
        const InputServiceTable& t = set[k];
        for (int s = 0; s < Services(t); ++s) {
            const InputServiceEntry& e = t.services[s];
            if (!e.passed) continue;
            if (e.name[0] && names.size() < size_t(kNameCount)) names.push_back(NameOf(e));
            OutputServiceEntry entry;
            entry.input = k;
            entry.service = s;
            entry.outputServiceId = e.idRemapped ? e.newServiceId : e.serviceId;
            std::set<uint16_t> servicePids;
            for (int j = 0; j < Components(e); ++j) {
                const StreamEntry& c = e.streams[j];
                if (!c.passed || c.blocked) continue;
                entry.components.push_back(j);
                if (!withRates || c.pid == routers::kNullPid) continue;
                if (servicePids.insert(c.pid).second) entry.rate += c.rate;
                // Two sets keep shared PIDs apart: one used by two services adds its rate to each
                // of them, but only once to the output.
                if (outputPids.insert(c.pid).second) out.rate += c.rate;
            }
            out.entries.push_back(std::move(entry));
        }
    }
    // Compares the ids after remapping, so a remap can both cause and resolve a conflict. Both
    // services of a pair are marked.
    for (auto& a : out.entries)
        for (const auto& b : out.entries)
            if (&a != &b && a.outputServiceId == b.outputServiceId) a.conflict = true;
    WriteNames(o, names);
    return out;
}

int BypassValue(Family f, int o) {
    if (f != Family::Quad || o < 2) return 0;
    return Stream().U8(S::kStreamOptions + size_t(o)) & 7;
}

// Bypass values count inputs from 1, so value 1 prints A and 4 prints D. OutputServiceText counts
// from 0 and adds 10 to reach the same letters.
QString BypassText(int value) { return QString::asprintf("Bypass: Eingang %X", value + 9); }

// The name is appended after formatting, so a percent sign in it is not taken for a format. A rate
// of 1234567 bit/s reads "1.235 Mbs".
QString OutputServiceText(Family f, const InputServiceEntry& e, int input, bool withRate, uint32_t rate) {
    const QString name = sys::FromCp1252(e.name, sizeof e.name);
    const float mbps = float(rate) / 1000000.0f;
    if (!withRate)
        return e.idRemapped ? QString::asprintf("0x%.4X ==> 0x%.4X - ", e.serviceId, e.newServiceId) + name
                            : QString::asprintf("0x%.4X - ", e.serviceId) + name;
    if (f == Family::Quad)
        return e.idRemapped ? QString::asprintf("[%X] - 0x%.4X ==> 0x%.4X - ", input + 10, e.serviceId, e.newServiceId) + name
                            : QString::asprintf("[%X] - 0x%.4X - %.3f Mbs - ", input + 10, e.serviceId, double(mbps)) + name;
    return e.idRemapped
               ? QString::asprintf("0x%.4X ==> 0x%.4X - %.3f Mbs - ", e.serviceId, e.newServiceId, double(mbps)) + name
               : QString::asprintf("0x%.4X - %.3f Mbs - ", e.serviceId, double(mbps)) + name;
}

int CofdmRateKbps(int constellation, int codeRate, int guard) {
    if (constellation < 0 || constellation > 2 || codeRate < 0 || codeRate > 4 || guard < 0 || guard > 3) return 0;
    return kCofdm.kbps[constellation][codeRate][guard];
}

std::optional<float> AllowedRateKbps(Family f, int cardType, int o) {
    const CardRecord& card = CardOf();
    const size_t first = o == 0 ? CardRecord::kOutputModulation : CardRecord::kOutputModulationB;
    if (f == Family::Quad) {
        if (o < 2) return QamRate(card.U8(first + 1), card.U8(first + 2), card.U8(first));
        // Outputs 2 and 3 keep their parameters in the stream record in another order: the two
        // symbol rate bytes come first and the modulation last, whereas the card record starts
        // with the modulation.
        const size_t at = S::kOutputTuning + S::kTuningSize * size_t(o) + 2;
        return QamRate(Stream().U8(at), Stream().U8(at + 1), Stream().U8(at + 2));
    }
    if (tr::kSfQamAllowedRate.Has(cardType)) return QamRate(card.U8(first + 1), card.U8(first + 2), card.U8(first));
    if (tr::kSfCofdmAllowedRate.Has(cardType)) {
        const uint8_t b1 = card.U8(first), b3 = card.U8(first + 2);
        const int kbps = CofdmRateKbps(b1 & 3, b3 & 7, (b3 >> 4) & 3);
        if (kbps == 0) return std::nullopt;
        const int bandwidth = (b1 >> 4) & 3;
        // The table is for 8 MHz and the rate shrinks with the bandwidth: code 1 means 7 MHz, so
        // 31668 becomes 27709.5 kbit/s.
        return float(kbps) * float(8 - bandwidth) / 8.0f;
    }
    if (tr::kSfAsiAllowedRate.Has(cardType)) return float(Stream().U32(S::OutputSettings(o)));
    return std::nullopt;
}

RateLabels RateLabelsFor(std::optional<float> allowedKbps, bool ratesAvailable, double carriedBits) {
    RateLabels l;
    if (!ratesAvailable || !allowedKbps) return l;
    l.shown = true;
    l.allowed = QString::asprintf("Zulässige Datenrate:\n%.3f Mbps", double(*allowedKbps / 1000.0f));
    // Both sides are brought to Mbit/s, one from kbit/s and the other from bit/s: 38153 allowed
    // and 30000000 carried leave 8.153. The reserve turns negative when the output carries more
    // than allowed.
    const float reserve = *allowedKbps / 1000.0f - float(carriedBits / 1000000.0);
    const routers::ReserveLabel r = routers::ReserveLabelFor(double(reserve));
    l.reserve = r.text;
    l.reserveColor = r.color;
    l.overflow = r.overflow;
    return l;
}

}  // namespace sfonline
