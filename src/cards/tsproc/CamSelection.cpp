/*
 * Turns CAM ticks on service components into stored record data and back. PrepareCamTables builds
 * one working table per CAM from the online service sets, ApplyStoredCamSelection ticks what a
 * selection block holds, SyncServiceTick follows the user's changes, and StoreCamChoices writes
 * the blocks and the shared info list again. MarkStillScrambled and CamLamps bring in what the
 * card reports. Blocks and tables are matched by service ID and then by component type, ordinal
 * and language, so positions may differ between them.
 */
#include "cards/tsproc/CamSelection.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cards/tsproc/ServFilterPageFactories.h"
#include "model/StoreStreamRecord.h"
#include "model/StreamBlocks.h"

namespace servfilter {

namespace {

using B = ServiceComponentBlock;
using S = CardStreamRecord;

// Such a component can still be ticked and stored; it is only left out of the PID count.
constexpr uint16_t kNotRunning = 243;

// Fields of a CAM info entry.
constexpr size_t kInfoCamOutput = 0, kInfoTsId = 4, kInfoOnId = 6, kInfoServiceId = 8, kInfoName = 10;

// The clamp keeps every loop over a service's streams inside the fixed arrays, whatever count the
// table carries.
int StreamCount(const InputServiceEntry& e) { return std::clamp(e.streamCount, 0, InputServiceEntry::kMaxStreams); }

// A stored or reported PID entry names this component: same type, ordinal
// and four language bytes.
bool SameComponent(const StreamEntry& c, const B& b, int e, int k) {
    // The PID is left out of the comparison, so a stored choice still matches after a component
    // moves to another PID.
    const size_t at = B::Component(e, k);
    return b.U16(at) == c.streamType && b.U8(at + B::kComponentValue) == c.occurrence &&
           std::memcmp(b.At(at + B::kComponentExtra), c.language, 4) == 0;
}

// The entry of the block with this service id, or -1.
int FindEntry(const B& b, uint16_t serviceId) {
    // With duplicate service IDs the first entry wins.
    for (int e = 0; e < b.Count(); ++e)
        if (b.U16(B::Entry(e)) == serviceId) return e;
    return -1;
}

// Service ID 0 marks the end of the list, so the result is also the index of the next free entry;
// a full list gives kCamInfoEntries, which callers must test before writing.
int CamInfoUsed(const S& r) {
    int n = 0;
    while (n < kCamInfoEntries && r.U16(S::CamInfo(n) + kInfoServiceId) != 0) ++n;
    return n;
}

}  // namespace

CamWorkTable g_camTables[2];

void CamInput::CopyFrom(const InputServiceTable& t) {
    table = t;
    for (CamServiceMarks& m : marks) m = CamServiceMarks{};
}

// The count only grows: copying position 5 into a table of 3 services makes it 6, copying position
// 1 leaves it at 3.
void CamInput::CopyServiceFrom(const CamInput& other, int s) {
    table.services[s] = other.table.services[s];
    marks[s] = other.marks[s];
    table.serviceCount = std::max(table.serviceCount, s + 1);
}

// The service entries keep their old content; the count of 0 is what hides them from loops bounded
// by ServiceCount().
void CamInput::Clear() {
    table.flags = 0;
    table.rootItem = nullptr;
    table.tsId = table.onId = 0;
    table.serviceCount = 0;
    for (CamServiceMarks& m : marks) m = CamServiceMarks{};
}

int CamInput::ServiceCount() const { return std::clamp(table.serviceCount, 0, InputServiceTable::kMaxServices); }

// Cascading takes precedence when both option bits are set.
CamMode CamModeOf(uint8_t optionByte) {
    if (optionByte & kOptionCamCascading) return CamMode::Cascading;
    if (optionByte & kOptionTsSplitter) return CamMode::Splitter;
    return CamMode::Separate;
}

bool HasStreamInfo(const CamInput& in) { return in.ServiceCount() > 0; }

bool IsCamExcludedType(uint16_t t) { return t == kStreamTypePmt || t == kStreamTypePcr || t == kStreamTypeEcm; }

bool IsCamListed(const StreamEntry& c, bool onlinePassedOnly) {
    return !IsCamExcludedType(c.streamType) && (!onlinePassedOnly || c.passed);
}

ServiceComponentBlock& CamSelectionBlock(CardStreamRecord& r, int cam) { return ServiceComponentsOf(r, cam, cam); }

int PrepareCamTables(const InputServiceTable (&set0)[kOnlineInputs], const InputServiceTable (&set1)[kOnlineInputs],
                     CamMode mode, CamWorkTable (&tables)[2]) {
    for (int i = 0; i < 2; ++i) {
        tables[0].inputs[i].CopyFrom(set0[i]);
        tables[1].inputs[i].CopyFrom(set1[i]);
    }
    // Only these two inputs are merged: input A of CAM 1 and input B of CAM 2.
    CamInput& firstA = tables[0].inputs[0];
    CamInput& secondB = tables[1].inputs[1];
    // Services are paired by position, not by ID. If position 2 is passed in secondB but not in
    // firstA, firstA takes it over; if both pass it, firstA keeps its own.
    if (mode == CamMode::Splitter) {
        // The splitter feeds both outputs from input A: what either output
        // passes may reach CAM 1 and CAM 2.
        for (int s = 0; s < secondB.ServiceCount(); ++s)
            if (secondB.table.services[s].passed &&
                (s >= firstA.ServiceCount() || !firstA.table.services[s].passed))
                firstA.CopyServiceFrom(secondB, s);
        secondB = firstA;
    }
    // The table copies bring along the tree root of their source. It is reset before the cascade
    // copy below, so that copy starts without a root as well.
    firstA.table.rootItem = nullptr;
    secondB.table.rootItem = nullptr;
    if (mode == CamMode::Cascading) {
        // CAM 2 gets its own copy of what CAM 1 sees, so the ticks of the two CAMs stay
        // independent.
        tables[1].inputs[0] = firstA;
        return 0;
    }
    return 1;
}

void ApplyStoredCamSelection(CamInput& in, const ServiceComponentBlock& block) {
    if (!HasStreamInfo(in)) return;
    for (int s = 0; s < in.ServiceCount(); ++s) {
        const InputServiceEntry& service = in.table.services[s];
        CamServiceMarks& m = in.marks[s];
        // Ticks are cleared before the lookup, so a service absent from the block ends up
        // unticked.
        m.tick = false;
        for (CamComponentMarks& c : m.components) c.tick = false;
        const int e = FindEntry(block, service.serviceId);
        if (e < 0) continue;
        const int stored = block.ComponentCount(e);
        bool any = false;
        for (int k = 0; k < StreamCount(service); ++k) {
            // An entry without components stands for the whole service, the counterpart of what
            // StoreCamSelection writes when everything is ticked.
            bool tick = stored == 0;
            for (int j = 0; j < stored && !tick; ++j) tick = SameComponent(service.streams[k], block, e, j);
            m.components[k].tick = tick;
            any = any || tick;
        }
        // If components are stored but none matches the current streams, the service stays
        // unticked.
        m.tick = stored == 0 || any;
    }
}

void SyncServiceTick(CamInput& in, int s, bool serviceChanged, bool onlinePassedOnly) {
    const InputServiceEntry& service = in.table.services[s];
    CamServiceMarks& m = in.marks[s];
    bool listed = false, any = false;
    for (int k = 0; k < StreamCount(service); ++k) {
        // Unlisted components keep their tick and have no influence on the service's.
        if (!IsCamListed(service.streams[k], onlinePassedOnly)) continue;
        listed = true;
        if (serviceChanged) m.components[k].tick = m.tick;
        any = any || m.components[k].tick;
    }
    if (listed) m.tick = any;
}

CamCounts CountCamTicks(const CamInput& in) {
    CamCounts n;
    for (int s = 0; s < in.ServiceCount(); ++s) {
        // Ticked components of an unticked service are not counted.
        if (!in.marks[s].tick) continue;
        ++n.services;
        const InputServiceEntry& service = in.table.services[s];
        for (int k = 0; k < StreamCount(service); ++k)
            if (in.marks[s].components[k].tick && !IsCamExcludedType(service.streams[k].streamType) &&
                service.streams[k].streamType != kNotRunning)
                ++n.pids;
    }
    return n;
}

void ClearCamInfo(CardStreamRecord& r) { r.Fill(S::kCamInfo, S::kCamInfoEntrySize * S::kCamInfoCount, 0); }

void StoreCamSelection(const CamInput& in, ServiceComponentBlock& block, CardStreamRecord& r, uint16_t camOutput) {
    if (!HasStreamInfo(in)) return;
    int count = 0;
    block.SetCount(0);
    for (int s = 0; s < in.ServiceCount() && count < B::kMaxEntries; ++s) {
        const InputServiceEntry& service = in.table.services[s];
        int examined = 0, ticked = 0;
        for (int k = 0; k < StreamCount(service); ++k) {
            if (IsCamExcludedType(service.streams[k].streamType)) continue;
            ++examined;
            if (in.marks[s].components[k].tick) ++ticked;
        }
        // The component ticks decide here, not the service's own tick; a service with none ticked
        // gets no entry.
        if (ticked == 0) continue;
        block.SetU16(B::kWord1, in.table.tsId);
        block.SetU16(B::kWord2, in.table.onId);
        const size_t entry = B::Entry(count);
        block.SetU16(entry, service.serviceId);
        // The list holds no count: the first empty entry ends it.
        const int info = CamInfoUsed(r);
        // A full info list costs only the info entry; the service is still stored in the block.
        if (info < kCamInfoEntries) {
            const size_t at = S::CamInfo(info);
            r.Fill(at, S::kCamInfoEntrySize, 0);
            r.SetU16(at + kInfoCamOutput, camOutput);
            r.SetU16(at + kInfoTsId, in.table.tsId);
            r.SetU16(at + kInfoOnId, in.table.onId);
            r.SetU16(at + kInfoServiceId, service.serviceId);
            // A name of full length is stored without a terminator; a shorter one is padded by the
            // zero fill above.
            const size_t nameLength = strnlen(service.name, kCamInfoNameLength);
            std::memcpy(r.At(at + kInfoName), service.name, nameLength);
        }
        int written = 0;
        // With 3 of 3 components ticked none is written and the count stays 0, meaning all; with 2
        // of 3, two entries are written.
        if (ticked < examined) {
            for (int k = 0; k < StreamCount(service) && written < B::kMaxComponents; ++k) {
                const StreamEntry& c = service.streams[k];
                if (IsCamExcludedType(c.streamType) || !in.marks[s].components[k].tick) continue;
                const size_t at = B::Component(count, written++);
                block.Fill(at, B::kComponentSize, 0);
                block.SetU16(at, c.streamType);
                block.SetU16(at + B::kComponentPid, c.pid);
                block.SetU8(at + B::kComponentValue, c.occurrence);
                std::memcpy(block.At(at + B::kComponentExtra), c.language, 4);
            }
        }
        block.SetU8(entry + B::kEntryComponentByte, static_cast<uint8_t>(written));
        // The count rises only after the entry is filled, since it also serves as that entry's
        // index.
        block.SetCount(++count);
    }
}

void StoreCamChoices(CardStreamRecord& r, const std::array<bool, 2>& mode2, const CamWorkTable (&tables)[2],
                     int cam2Input) {
    for (int k = 0; k < 2; ++k) {
        ServiceComponentBlock& b = CamSelectionBlock(r, k);
        // Only the mode bit changes; the other bits of byte 0 are kept.
        b.SetU8(0, static_cast<uint8_t>(mode2[size_t(k)] ? (b.U8(0) | kCaMode2) : (b.U8(0) & ~kCaMode2)));
    }
    const CamInput* inputs[2] = {&tables[0].inputs[0], &tables[1].inputs[cam2Input]};
    // A CAM whose input has no stream information keeps its stored
    // selection, so its entries of the list stay too.
    std::vector<std::array<uint8_t, S::kCamInfoEntrySize>> kept[2];
    // The entries must be copied out before ClearCamInfo wipes the list both CAMs share.
    for (int n = 0; n < CamInfoUsed(r); ++n) {
        // The high byte holds the CAM: 0x0101 gives 1, the second CAM. Entries with a higher
        // number are not carried over.
        const int k = r.U16(S::CamInfo(n) + kInfoCamOutput) >> 8;
        if (k > 1 || HasStreamInfo(*inputs[k])) continue;
        std::array<uint8_t, S::kCamInfoEntrySize> entry;
        std::memcpy(entry.data(), r.At(S::CamInfo(n)), entry.size());
        kept[k].push_back(entry);
    }
    ClearCamInfo(r);
    for (int k = 0; k < 2; ++k) {
        StoreCamSelection(*inputs[k], CamSelectionBlock(r, k), r, k == 0 ? 0x0000 : 0x0101);
        // Entries are kept only for a CAM without stream information, for which the call above
        // stored nothing, so new and kept entries of one CAM never mix.
        for (const auto& entry : kept[k]) {
            const int n = CamInfoUsed(r);
            if (n < kCamInfoEntries) std::memcpy(r.At(S::CamInfo(n)), entry.data(), entry.size());
        }
    }
}

void MarkStillScrambled(CamInput& in, const ServiceComponentBlock& status) {
    for (int s = 0; s < in.ServiceCount(); ++s) {
        const InputServiceEntry& service = in.table.services[s];
        // Clearing comes before the lookup, so a service the status no longer names loses its old
        // marks.
        for (CamComponentMarks& c : in.marks[s].components) c.stillScrambled = false;
        const int e = FindEntry(status, service.serviceId);
        if (e < 0) continue;
        for (int j = 0; j < status.ComponentCount(e); ++j) {
            // The flag shares the word with the PID, which SameComponent does not read, so it
            // cannot disturb the match.
            if (!(status.U16(B::Component(e, j) + B::kComponentPid) & kStillScrambledBit)) continue;
            for (int k = 0; k < StreamCount(service); ++k)
                if (SameComponent(service.streams[k], status, e, j)) in.marks[s].components[k].stillScrambled = true;
        }
    }
}

// For example, 0x60 gives three green lamps, 0x70 turns only decoding red, and 0x00 gives three
// red ones. The initialisation lamp follows its own bit even when the installed bit is clear.
std::array<Lamp, 3> CamLamps(uint8_t statusByte) {
    const bool installed = statusByte & kCamInstalled;
    // Without a module nothing decodes, whatever the fault bit says.
    const bool decodes = installed && !(statusByte & kCamDecodingFault);
    return {installed ? Lamp::Green : Lamp::Red, (statusByte & kCamInitialised) ? Lamp::Green : Lamp::Red,
            decodes ? Lamp::Green : Lamp::Red};
}

}  // namespace servfilter
