/*
 * Moves the SI/PSI settings of one output between the stream record's blocks and the plain values
 * a page shows. LoadOutputValues gathers flags, service filter, remaps and ids into
 * ConfigPageValues; StoreOutputValues writes them back and empties the blocks that the other three
 * inputs have for that output. RefusedConfigId belongs between the two, because the store silently
 * keeps the old id where a typed one cannot be read. A ConfigFamily supplies the limits and
 * switches by which the card families differ.
 */
#include "cards/tsproc/ServFilterConfigValues.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "cards/routers/IdListHelpers.h"
#include "cards/routers/ShownIdBase.h"
#include "cards/tsproc/ServFilterPageFactories.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "model/TypedIds.h"
#include "model/ValueText.h"
#include "model/typerules/TsProcessing.h"

namespace servfilter {

namespace tr = cardtypes::tsproc;

namespace {

using S = CardStreamRecord;
using routers::Hex4;
using routers::ReadHexId;

constexpr ConfigFamily kQuad{true, IDD_QUAD_SF_CONFIG_SHEET, IDD_QUAD_SF_CONFIG_PAGE, 8, 0, false, false};
constexpr ConfigFamily kServFilter{false, IDD_SF_CONFIG_SHEET, IDD_SF_CONFIG_PAGE, 4, 128, true, true};

// Flags words the store writes.
constexpr uint16_t kFlagsFixedFilter = 0x11;
constexpr uint16_t kFlagsProcessing = 0x33;

// Slots 0 to 3 hold the ids of the inputs and 4 to 7 those of the outputs, so output 2 uses slot
// 6.
size_t OutputIds(int o) { return S::StreamId(4 + o); }

// The TS-ID and ON-ID output o carries: its own where they are set by hand,
// else its input's as the input page keeps them. The page shows what OK
// stores, so the greyed ids follow a changed input before OK.
std::pair<uint16_t, uint16_t> CarriedIds(const S& s, int o, bool manual) {
    const size_t at = manual ? OutputIds(o) + S::kIdTsId : S::ChannelBlock(o) + S::kInputTsId;
    const size_t onAt = manual ? OutputIds(o) + S::kIdOnId : S::ChannelBlock(o) + S::kInputOnId;
    return {s.U16(at), s.U16(onAt)};
}

// "%.4X ==> %.4X" back to its two values.
std::pair<uint16_t, uint16_t> ReadRemapText(const QString& t) {
    const int arrow = t.indexOf(QLatin1String("==>"));
    // Without an arrow the first four characters give the first value and the second becomes 0.
    if (arrow < 0) return {ReadHexId(t.left(4)), 0};
    return {ReadHexId(t.left(arrow).trimmed()), ReadHexId(t.mid(arrow + 3).trimmed())};
}

template <class Block> void LoadPairs(const Block& b, QStringList& out, bool pids) {
    out.clear();
    for (int k = 0; k < b.Count(); ++k)
        out << (pids ? RemapText(b.ShownFirst(k), b.ShownSecond(k)) : RemapText(b.First(k), b.Second(k)));
}

template <class Block> void StorePairs(Block& b, const QStringList& texts, int limit) {
    const int n = std::min<int>(static_cast<int>(texts.size()), limit);
    b.SetCount(n);
    // The loop follows the count the block reports after SetCount, not n, so no pair is written
    // beyond it. Texts past the limit are dropped without a message.
    for (int k = 0; k < b.Count(); ++k) {
        const auto [from, to] = ReadRemapText(texts.at(k));
        b.SetPair(k, from, to);
    }
}

// The stream ids the pass filter of output o names: those detected online on
// input o, else the ones the input page keeps for that input.
std::pair<uint16_t, uint16_t> FilterStreamIds(const ConfigFamily& f, const S& s, const CardRecord& c, int o) {
    const uint16_t ts = s.U16(S::StreamId(o) + S::kIdTsId), on = s.U16(S::StreamId(o) + S::kIdOnId);
    // One nonzero id is enough to count as detected; the other is then returned even if it is 0.
    if (ts != 0 || on != 0) return {ts, on};
    if (o == 0) return {c.U16(CardRecord::kTsId), c.U16(CardRecord::kOnId)};
    // Outside the quad family every input but the first uses the B ids of the card record. Quad
    // inputs 2 and 3 have their own ids in the stream record's channel blocks.
    if (o == 1 || !f.quad) return {c.U16(CardRecord::kTsIdB), c.U16(CardRecord::kOnIdB)};
    return {s.U16(S::ChannelBlock(o) + S::kInputTsId), s.U16(S::ChannelBlock(o) + S::kInputOnId)};
}

}  // namespace

const ConfigFamily& QuadConfigFamily() { return kQuad; }
const ConfigFamily& ServFilterConfigFamily() { return kServFilter; }
const ConfigFamily& ConfigFamilyOf(int type) { return IsServiceFilterType(type) ? kServFilter : kQuad; }

int ConfigPageCount(const ConfigFamily& f, int type) {
    return f.quad && !tr::kQuadTwoConfigPages.Has(type) ? 4 : 2;
}

QString ConfigTabText(const ConfigFamily& f, int type, int k) {
    const bool streams = !f.quad && tr::kSfConfigTabsNameTransportStreams.Has(type);
    const QString base = streams ? QStringLiteral("Transportstrom") : QStringLiteral("Ausgang");
    // With two pages k becomes a letter, 0 giving A and 1 giving B; with four pages it indexes the
    // tables, so it must stay within 0 to 3.
    if (ConfigPageCount(f, type) == 2) return QStringLiteral("%1 %2").arg(base, QChar('A' + k));
    static const char* const kFour[] = {"A1", "A2", "A3", "A4"};
    static const char* const kFourB[] = {"A1", "A2", "B1", "B2"};
    return QStringLiteral("%1 %2").arg(base, QLatin1String(tr::kQuadConfigTabsA1ToA4.Has(type) ? kFour[k] : kFourB[k]));
}

bool FixedSidFilter(const ConfigFamily& f, int type) { return f.quad && tr::kQuadFixedSidFilter.Has(type); }

bool ShowsTsIdentification(const ConfigFamily& f, int type) {
    if (f.quad) return tr::kQuadConfigTsIdentification.Has(type);
    return tr::kSfConfigTsIdentification.Has(type);
}

unsigned ConfigCheckSkip(const ConfigFamily& f, int type, const CardStreamRecord& s) {
    unsigned skip = 0;
    // Outputs 0 and 1 are never skipped. A two-page quad card yields 0x0C, bits 2 and 3.
    for (int o = 2; o < 4; ++o) {
        const bool checked = f.quad ? ConfigPageCount(f, type) == 4
                                    : (s.U8(o == 2 ? S::kAsiOutputA : S::kAsiOutputB) & 7) == 0;
        if (!checked) skip |= 1u << o;
    }
    return skip;
}

ConfigPageValues LoadOutputValues(const ConfigFamily& f, CardStreamRecord& s, int type, int o) {
    ConfigPageValues v;
    SiConfigRecord& si = SiConfigOf(s, o);
    // This changes the record although the function loads, which is why s is not const. It must
    // come before the flags are read so that the page values reflect the fixed bits.
    if (FixedSidFilter(f, type)) si.Set(SiConfigRecord::kFlags, si.Get(SiConfigRecord::kFlags) | kFlagsFixedFilter);
    const uint16_t flags = si.Get(SiConfigRecord::kFlags);
    v.processing = (flags & SiConfigRecord::kSiPsiProcessing) != 0;

    const ServiceFilterBlock& sf = ServiceFilterOf(s, o, o);
    v.unreferencedPids = (sf.U8(ServiceFilterBlock::kFlags) & ServiceFilterBlock::kUnreferencedPidsPass) != 0;
    v.filterMode = sf.DropFilter() ? 0 : 1;
    // Only services selected whole are listed. Entries with a component selection do not appear on
    // the page; StoreOutputValues carries them over for families that keep them.
    for (int e = 0; e < sf.Count(); ++e)
        if (sf.WholeService(e)) v.serviceIds << Hex4(sf.ServiceId(e));

    v.catEdit = (flags & SiConfigRecord::kCatEditing) != 0;
    const OpIdListBlock& op = OpIdListOf(s, o, o);
    v.caSystemId = Hex4(op.First(0));
    v.operatorId = Hex4(op.Second(0));

    if (!f.quad) LoadPairs(ServiceRemapOf(s, o, o), v.serviceRemaps, false);
    LoadPairs(PidRemapOf(s, o, o), v.pidRemaps, true);

    v.manualIds = s.U32(OutputIds(o) + S::kIdFlag) != 0;
    // The manual flag must be read first, since it decides whether the ids come from the output's
    // slot or from the input.
    const auto [ts, on] = CarriedIds(s, o, v.manualIds);
    v.tsId = Hex4(ts);
    v.onId = Hex4(on);
    return v;
}

std::optional<TypedConfigId> RefusedConfigId(const ConfigPageValues& v) {
    std::vector<TypedConfigId> read = {TypedConfigId::CaSystem, TypedConfigId::Operator};
    // TS-ID and ON-ID are checked only when set by hand; otherwise the store copies the input's
    // ids and ignores these texts.
    if (v.manualIds) read.insert(read.end(), {TypedConfigId::TsId, TypedConfigId::OnId});
    for (TypedConfigId id : read)
        if (!ReadTypedId(ConfigIdText(v, id), true)) return id;
    return std::nullopt;
}

// The reference points into v and must not outlive it.
const QString& ConfigIdText(const ConfigPageValues& v, TypedConfigId id) {
    switch (id) {
    case TypedConfigId::CaSystem: return v.caSystemId;
    case TypedConfigId::Operator: return v.operatorId;
    case TypedConfigId::TsId: return v.tsId;
    case TypedConfigId::OnId: break;
    }
    return v.onId;
}

void StoreOutputValues(const ConfigFamily& f, const ConfigPageValues& v, CardStreamRecord& s, const CardRecord& c,
                       int type, int o) {
    ServiceFilterBlock& sf = ServiceFilterOf(s, o, o);
    PidFilterBlock& pf = PidFilterOf(s, o, o);
    // Copied before any write, because the store overwrites entries in place and later compares
    // with the old flags and takes over old entries.
    const auto before = std::make_unique<ServiceFilterBlock>(sf);
    uint16_t flags = 0;
    // Replaces just the two filter bits and leaves the other flag bits alone. The PID filter block
    // gets the same drop mode, so both blocks of the output agree.
    const auto setFilterBits = [&](bool drop, bool unreferenced) {
        uint8_t b = sf.U8(ServiceFilterBlock::kFlags) & ~(ServiceFilterBlock::kDropFilter | ServiceFilterBlock::kUnreferencedPidsPass);
        if (drop) b |= ServiceFilterBlock::kDropFilter;
        if (unreferenced) b |= ServiceFilterBlock::kUnreferencedPidsPass;
        sf.SetU8(ServiceFilterBlock::kFlags, b);
        pf.SetDropFilter(drop);
    };

    if (FixedSidFilter(f, type)) {
        // These cards filter PIDs only: everything but the remapped PIDs passes.
        flags = kFlagsFixedFilter;
        setFilterBits(true, true);
        sf.SetCount(0);
    } else {
        if (v.processing) flags = kFlagsProcessing;
        if (!v.processing) {
            // With processing off an empty drop list is stored; filterMode and serviceIds of the
            // page are ignored.
            setFilterBits(true, v.unreferencedPids);
            sf.SetCount(0);
        } else {
            setFilterBits(v.filterMode == 0, v.unreferencedPids);
            int count = 0;
            if (!v.serviceIds.isEmpty()) {
                const auto [ts, on] = FilterStreamIds(f, s, c, o);
                sf.SetU16(ServiceFilterBlock::kTsId, ts);
                sf.SetU16(ServiceFilterBlock::kOnId, on);
                // Service ids beyond the block's capacity are cut off.
                count = std::min<int>(static_cast<int>(v.serviceIds.size()), ServiceFilterBlock::kMaxEntries);
                for (int e = 0; e < count; ++e) {
                    // Only the id and the selection change; the rest of the entry stays.
                    sf.SetU16(ServiceFilterBlock::Entry(e), ReadHexId(v.serviceIds.at(e)));
                    sf.SetU8(ServiceFilterBlock::Entry(e) + ServiceFilterBlock::kEntrySelection, 0);
                }
            }
            // Services chosen component by component online stay while the
            // filter is what it was and the list does not name them whole.
            if (f.keepsComponentEntries && sf.U8(ServiceFilterBlock::kFlags) == before->U8(ServiceFilterBlock::kFlags)) {
                // Fixed before the loop because count grows as old entries are appended. With two
                // listed services and three old component entries, one of them for a listed
                // service, listed stays 2 and count ends at 4.
                const int listed = count;
                for (int e = 0; e < before->Count() && count < ServiceFilterBlock::kMaxEntries; ++e) {
                    // Old whole services are not carried over: those still wanted are already in
                    // the page's list, and the rest were removed there.
                    if (before->WholeService(e)) continue;
                    bool listedWhole = false;
                    for (int k = 0; k < listed; ++k) listedWhole = listedWhole || sf.ServiceId(k) == before->ServiceId(e);
                    if (listedWhole) continue;
                    // Copies the full entry, so the component selection moves along with its
                    // service id even when the slot number changes.
                    std::memcpy(sf.At(ServiceFilterBlock::Entry(count)), before->At(ServiceFilterBlock::Entry(e)),
                                ServiceFilterBlock::kEntrySize);
                    ++count;
                }
            }
            sf.SetCount(count);
        }
    }

    // CAT editing is stored only together with processing; otherwise its bit stays clear and the
    // operator list gets count 0.
    if (v.processing && v.catEdit) flags |= SiConfigRecord::kCatEditing;
    SiConfigOf(s, o).Set(SiConfigRecord::kFlags, flags);
    OpIdListBlock& op = OpIdListOf(s, o, o);
    op.SetCount((flags & SiConfigRecord::kCatEditing) != 0 ? 1 : 0);
    // The pair is written even when the count is 0, and LoadOutputValues reads entry 0 without
    // looking at the count. An unreadable text leaves the stored id in place.
    op.SetPair(0, ReadTypedId(v.caSystemId, true).value.value_or(op.First(0)),
               ReadTypedId(v.operatorId, true).value.value_or(op.Second(0)));

    // Quad cards have no service remaps on the page, so this output's own block is left untouched
    // for them.
    if (!f.quad) StorePairs(ServiceRemapOf(s, o, o), v.serviceRemaps, f.maxServiceRemaps);
    StorePairs(PidRemapOf(s, o, o), v.pidRemaps, f.maxPidRemaps);

    for (int i = 0; i < 4; ++i) {
        if (i == o) continue;
        ServiceFilterOf(s, o, i).SetDropFilter(false);
        ServiceFilterOf(s, o, i).SetCount(0);
        PidFilterOf(s, o, i).SetDropFilter(false);
        PidFilterOf(s, o, i).SetCount(0);
        ServiceRemapOf(s, o, i).SetCount(0);
        PidRemapOf(s, o, i).SetCount(0);
        CaIdSelectBlock& ca = CaIdSelectOf(s, o, i);
        // Clears bit 0 and keeps the other flag bits.
        ca.SetU8(CaIdSelectBlock::kFlags, ca.U8(CaIdSelectBlock::kFlags) & ~1);
        ca.SetCount(0);
    }

    s.SetU32(OutputIds(o) + S::kIdFlag, v.manualIds ? 1 : 0);
    if (!v.manualIds) {
        // The input's ids are copied into the output's slot, so the record agrees with what the
        // page shows. Returning here leaves the id base of the input pages unchanged.
        const auto [ts, on] = CarriedIds(s, o, false);
        s.SetU16(OutputIds(o) + S::kIdTsId, ts);
        s.SetU16(OutputIds(o) + S::kIdOnId, on);
        return;
    }
    // Hand-set ids switch the id fields of the input pages to hexadecimal;
    // a page built in decimal stores its ids as it shows them first.
    routers::ChangeIdBase(true, true);
    const size_t ids = OutputIds(o);
    // An id that cannot be read falls back to the stored one, so the caller has to reject it
    // beforehand.
    s.SetU16(ids + S::kIdTsId, ReadTypedId(v.tsId, true).value.value_or(s.U16(ids + S::kIdTsId)));
    s.SetU16(ids + S::kIdOnId, ReadTypedId(v.onId, true).value.value_or(s.U16(ids + S::kIdOnId)));
}

int ListLimit(const ConfigFamily& f, ListKind kind) {
    switch (kind) {
    case ListKind::ServiceId: return kMaxServiceIds;
    case ListKind::PidRemap: return f.maxPidRemaps;
    case ListKind::ServiceRemap: return f.maxServiceRemaps;
    }
    return 0;
}

Typed<uint16_t> ReadTypedValue(ListKind kind, const QString& text) {
    // Only PID remaps use the PID reader with its smaller range; both service kinds go through the
    // 16-bit id reader in hexadecimal mode.
    return kind == ListKind::PidRemap ? ReadTypedPid(text) : ReadTypedId(text, true);
}

QString RemapText(uint16_t from, uint16_t to) { return QStringLiteral("%1 ==> %2").arg(Hex4(from), Hex4(to)); }

}  // namespace servfilter
