/*
 * Translates between the blocks of a card's stream record and the plain lists that an offline
 * routing page edits, and looks for values that reach one output twice. All state lives in the
 * CardStreamRecord passed in, so nothing is remembered between calls. Storing reads the old block
 * contents before overwriting them, because the lists do not carry the component selections. The
 * conflict check looks at the filter and remap blocks alone and not at whether an input is active,
 * so entries of inactive inputs count until ClearAbsentInputs has emptied them.
 */
#include "cards/routers/OfflineRouting.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>

#include "cards/routers/IdListHelpers.h"
#include "model/StreamBlocks.h"
#include "platform/ui/Desktop.h"

namespace routers {

namespace {

using S = CardStreamRecord;

// The loop bound is the count the block reports after SetCount, not the size of the vector, so
// nothing is written past what the block says it holds.
template <class Block> void StorePairs(Block& b, const std::vector<IdPair>& pairs) {
    b.SetCount(static_cast<int>(pairs.size()));
    for (int k = 0; k < b.Count(); ++k) b.SetPair(k, pairs[size_t(k)].first, pairs[size_t(k)].second);
}

}  // namespace

// The option word belongs to the input, not to an output, so the answer is the same for all
// outputs.
bool InputPresent(const CardStreamRecord& r, int i) {
    return (r.U16(S::InputOptionWord(i)) & kInputFrontendActive) != 0;
}

OfflineLists OfflineListsOf(const CardStreamRecord& r, int o, int i, bool fourChannel) {
    OfflineLists l;
    const ServiceFilterBlock& sf = ServiceFilterOf(r, o, i);
    // The mode shown for both filters comes from the service filter alone; StoreOfflineLists
    // writes it to both blocks, which keeps them in step.
    l.drop = sf.DropFilter();
    for (int e = 0; e < sf.Count(); ++e)
        if (sf.WholeService(e)) l.services.push_back(sf.ServiceId(e));
    const PidFilterBlock& pf = PidFilterOf(r, o, i);
    for (int k = 0; k < pf.Count(); ++k) l.pids.push_back(pf.ShownPidAt(k));
    const ServiceRemapBlock& sr = ServiceRemapOf(r, o, i);
    for (int k = 0; k < sr.Count(); ++k) l.serviceRemaps.emplace_back(sr.First(k), sr.Second(k));
    const PidRemapBlock& pr = PidRemapOf(r, o, i);
    for (int k = 0; k < pr.Count(); ++k) l.pidRemaps.emplace_back(pr.ShownFirst(k), pr.ShownSecond(k));
    if (fourChannel) {
        // The rate-limit block exists once per output, without an input index, so the lists of
        // each input of this output show the same secondary PIDs.
        const RateLimitBlock& rl = RateLimitOf(r, o);
        for (int k = 0; k < rl.Count(); ++k) l.secondaryPids.push_back(rl.SecondaryPid(k));
    }
    return l;
}

int StoreOfflineLists(CardStreamRecord& r, int o, int i, const OfflineLists& lists, bool fourChannel) {
    ServiceFilterBlock& sf = ServiceFilterOf(r, o, i);
    // This copy must be taken before the first setter runs. The old mode is compared against it,
    // and the listed services overwrite the leading slots from which the old selections would
    // otherwise be read.
    const auto before = std::make_unique<ServiceFilterBlock>(sf);
    sf.SetDropFilter(lists.drop);
    PidFilterOf(r, o, i).SetDropFilter(lists.drop);

    const int listed = std::min<int>(static_cast<int>(lists.services.size()), ServiceFilterBlock::kMaxEntries);
    // With no listed service the two IDs stay as they were, since the kept entries were stored
    // under them.
    if (listed > 0) {
        sf.SetU16(ServiceFilterBlock::kTsId, r.U16(S::StreamId(i) + S::kIdTsId));
        sf.SetU16(ServiceFilterBlock::kOnId, r.U16(S::StreamId(i) + S::kIdOnId));
    }
    for (int e = 0; e < listed; ++e) sf.SetWholeService(e, lists.services[size_t(e)]);
    int count = listed;
    int dropped = 0;
    // An online selection survives unless the mode changed or its service is listed whole now.
    if (sf.U8(ServiceFilterBlock::kFlags) == before->U8(ServiceFilterBlock::kFlags)) {
        for (int e = 0; e < before->Count(); ++e) {
            // Old whole-service entries are not carried over: the list is their complete new
            // state, so a service the user removed from it disappears here.
            if (before->WholeService(e)) continue;
            bool replaced = false;
            for (int k = 0; k < listed; ++k) replaced = replaced || lists.services[size_t(k)] == before->ServiceId(e);
            if (replaced) continue;
            // The loop goes on when the block is full so that each lost selection is counted. With
            // 127 listed services and 3 selections to keep, one fits and 2 is returned. Selections
            // discarded by a mode change are not counted.
            if (count == ServiceFilterBlock::kMaxEntries) {
                ++dropped;
                continue;
            }
            // The entry is copied byte for byte, which carries its component selection along
            // without interpreting it.
            std::memcpy(sf.At(ServiceFilterBlock::Entry(count)), before->At(ServiceFilterBlock::Entry(e)),
                        ServiceFilterBlock::kEntrySize);
            ++count;
        }
    }
    sf.SetCount(count);

    PidFilterBlock& pf = PidFilterOf(r, o, i);
    pf.SetCount(static_cast<int>(lists.pids.size()));
    for (int k = 0; k < pf.Count(); ++k) pf.SetPid(k, ShownPid(lists.pids[size_t(k)]));
    StorePairs(ServiceRemapOf(r, o, i), lists.serviceRemaps);
    std::vector<IdPair> pidRemaps = lists.pidRemaps;
    for (IdPair& p : pidRemaps) p = {ShownPid(p.first), ShownPid(p.second)};
    StorePairs(PidRemapOf(r, o, i), pidRemaps);
    if (fourChannel) {
        // This replaces the setting for the whole output, so the inputs of one output must be
        // stored with the same secondary PID or the last one stored wins.
        RateLimitBlock& rl = RateLimitOf(r, o);
        if (lists.secondaryPids.empty())
            rl.ClearSecondaryPid();
        else
            rl.SetSecondaryPid(ShownPid(lists.secondaryPids.front()));
    }
    return dropped;
}

// A pass filter with no entries and no remap pairs adds nothing to PassedValues. The CA and
// rate-limit blocks are left alone.
void ClearAbsentInputs(CardStreamRecord& r, int o) {
    for (int i = 0; i < 4; ++i) {
        if (InputPresent(r, i)) continue;
        ServiceFilterOf(r, o, i).SetDropFilter(false);
        ServiceFilterOf(r, o, i).SetCount(0);
        PidFilterOf(r, o, i).SetDropFilter(false);
        PidFilterOf(r, o, i).SetCount(0);
        ServiceRemapOf(r, o, i).SetCount(0);
        PidRemapOf(r, o, i).SetCount(0);
    }
}

// --- CAT ------------------------------------------------------------------------------

CatLists CatListsOf(const CardStreamRecord& r, int o, int i) {
    CatLists l;
    const CaIdSelectBlock& ca = CaIdSelectOf(r, o, i);
    // An empty ID list counts as "all", matching StoreCatLists, which stores an empty list as
    // all-pass; ids then stays empty.
    l.allPass = ca.AllPass() || ca.Count() == 0;
    if (!l.allPass)
        for (int k = 0; k < ca.Count(); ++k) l.ids.push_back(ca.Id(k));
    const OpIdListBlock& op = OpIdListOf(r, o, i);
    for (int k = 0; k < op.Count(); ++k) l.pairs.emplace_back(op.First(k), op.Second(k));
    return l;
}

// The result is an index into pairs. With ids {0x10} and pairs starting 0x10 and 0x20, it is 1.
int FirstUnpassedDescriptor(const CatLists& l) {
    if (l.allPass) return -1;
    for (size_t k = 0; k < l.pairs.size(); ++k)
        if (std::find(l.ids.begin(), l.ids.end(), l.pairs[k].first) == l.ids.end()) return static_cast<int>(k);
    return -1;
}

void StoreCatLists(CardStreamRecord& r, int o, int i, const CatLists& l) {
    CaIdSelectBlock& ca = CaIdSelectOf(r, o, i);
    if (l.allPass || l.ids.empty()) {
        ca.SetAllPass();
    } else {
        ca.SetListed(static_cast<int>(l.ids.size()));
        for (int k = 0; k < ca.Count(); ++k) ca.SetId(k, l.ids[size_t(k)]);
    }
    StorePairs(OpIdListOf(r, o, i), l.pairs);
}

int CatModeInput(const CardStreamRecord& r, int o) {
    // Only the low three bits select the input: 1 to 4 become 0 to 3, while 0 and 5 to 7 give -1.
    const int input = SiConfigOf(r, o).Get(SiConfigRecord::kCatMode) & 7;
    return input >= 1 && input <= 4 ? input - 1 : -1;
}

// --- Conflict check ------------------------------------------------------------------------

namespace {

// The values passed into output o: of every pass-filter input the listed
// values that input does not remap, then the new value of every remap pair.
template <class FilterOf, class RemapOf, class ValueOf>
std::vector<uint16_t> PassedValues(const CardStreamRecord& r, int o, FilterOf filterOf, RemapOf remapOf,
                                   ValueOf valueOf) {
    std::vector<uint16_t> out;
    out.reserve(4 * (255 + 255));
    for (int i = 0; i < 4; ++i) {
        const auto& filter = filterOf(r, o, i);
        if (filter.DropFilter()) continue;
        const auto& remap = remapOf(r, o, i);
        for (int e = 0; e < filter.Count(); ++e) {
            bool remapped = false;
            for (int k = 0; k < remap.Count(); ++k) remapped = remapped || remap.First(k) == valueOf(filter, e);
            if (!remapped) out.push_back(valueOf(filter, e));
        }
    }
    // Remap targets are added for all inputs, even those with a drop filter and those whose old
    // value is not listed. Example: input 0 passes 100 and 200 and remaps 200 to 300, input 1
    // passes 300; the result is 100, 300, 300, so 300 conflicts.
    for (int i = 0; i < 4; ++i) {
        const auto& remap = remapOf(r, o, i);
        for (int k = 0; k < remap.Count(); ++k) out.push_back(remap.Second(k));
    }
    return out;
}

}  // namespace

std::vector<RoutingConflict> OutputConflicts(const CardStreamRecord& r, int o) {
    std::vector<RoutingConflict> out;
    // The explicit reference return types matter: without them each lambda would return a copy of
    // a whole block.
    const std::vector<uint16_t> ids = PassedValues(
        r, o, [](const S& s, int oo, int i) -> const ServiceFilterBlock& { return ServiceFilterOf(s, oo, i); },
        [](const S& s, int oo, int i) -> const ServiceRemapBlock& { return ServiceRemapOf(s, oo, i); },
        [](const ServiceFilterBlock& f, int e) { return f.ServiceId(e); });
    // Only the first double service ID of an output is reported.
    bool reported = false;
    for (size_t a = 0; a < ids.size() && !reported; ++a)
        for (size_t b = a + 1; b < ids.size() && !reported; ++b)
            if (ids[a] == ids[b]) {
                out.push_back({true, ids[a]});
                reported = true;
            }
    const std::vector<uint16_t> pids = PassedValues(
        r, o, [](const S& s, int oo, int i) -> const PidFilterBlock& { return PidFilterOf(s, oo, i); },
        [](const S& s, int oo, int i) -> const PidRemapBlock& { return PidRemapOf(s, oo, i); },
        [](const PidFilterBlock& f, int e) { return f.Pid(e); });
    // Each equal pair gives its own entry, so a PID passed three times is reported three times.
    // 0x1FFF is the null-packet PID of a transport stream and may occur repeatedly.
    for (size_t a = 0; a < pids.size(); ++a)
        for (size_t b = a + 1; b < pids.size(); ++b)
            if (pids[a] == pids[b] && pids[a] != 0x1FFF) out.push_back({false, pids[a]});
    return out;
}

int RunRoutingConflictCheck(ui::Window* owner, const CardStreamRecord& r, int outputCount, unsigned skip) {
    for (int o = 0; o < outputCount; ++o) {
        if (skip & (1u << o)) continue;
        for (const RoutingConflict& c : OutputConflicts(r, o)) {
            const QString value = QStringLiteral("0x") + Hex4(c.value);
            // Output 0 becomes 10, which is "A" in base 16, and output 5 becomes "F"; the trick
            // yields a single letter only up to there.
            const QString letter = QString::number(o + 10, 16).toUpper();
            const QString text =
                c.service ? QStringLiteral("Die Service-ID (%1) wird mehrmals in den Ausgang %2 gepasst!").arg(value, letter)
                          : QStringLiteral("Die PID (%1) wird mehrmals in den Ausgang %2 gepasst!").arg(value, letter);
            const QString title = c.service ? QStringLiteral("ID-Konflikt (Offline-Routing)")
                                            : QStringLiteral("PID-Konflikt (Offline-Routing)");
            if (ui::MessageBox(owner, text, title, ui::MB_OKCANCEL | ui::MB_ICONWARNING) ==
                ui::IDCANCEL)
                return 0;
        }
    }
    return 1;
}

}  // namespace routers
