// Reset of the store for a new project and the per-card stream helpers.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "model/Store.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

bool InRange(int t, int lo, int hi) { return t >= lo && t <= hi; }

// Card-type lists of the stream-record reset, one per decision.
bool KeepsTunerCodes(int t) { return t == 154 || t == 155 || t == 196 || InRange(t, 249, 252); }
bool KeepsInputOptionWords34(int t) { return InRange(t, 149, 151) || t == 192 || t == 195; }
bool KeepsOutputIdFlags12(int t) { return t == 192 || t == 195 || InRange(t, 249, 252); }
bool KeepsOutputIdFlags34(int t) { return t == 192 || t == 195; }
bool KeepsStreamOptionBits(int t) { return t == 196 || InRange(t, 249, 252); }
bool KeepsOutputFlags34(int t) { return InRange(t, 149, 151) || t == 192 || t == 195 || t == 196; }

void CheckCard([[maybe_unused]] int unit, [[maybe_unused]] int slot) {
    assert(unit >= 0 && unit < kMaxUnits && slot >= 0 && slot < kSlotsPerUnit);
}

template <class T, size_t N>
void ClearAll(T (&records)[N]) {
    std::memset(static_cast<void*>(records), 0, sizeof(records));
}

// Zeroes a block of static zero-initialised storage at the cost of what was
// used. Pages never written (or handed back before) are not resident and
// already read as zero; they, and any that were swapped out, are handed back
// with MADV_DONTNEED, which for this private anonymous memory makes them read
// as zero again at no cost until written. Resident pages are cleared in place,
// so a project loaded next writes into mapped memory instead of faulting
// every page in anew. The partial pages at both ends, which other data may
// share, are cleared by hand; so is everything when the system refuses.
void ZeroStaticBlock(void* block, size_t size) {
    auto* begin = static_cast<uint8_t*>(block);
    uint8_t* end = begin + size;
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* first = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1));
    auto* last = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(end) & ~(page - 1));
    if (first >= last) {
        std::memset(begin, 0, size);
        return;
    }
    std::memset(begin, 0, size_t(first - begin));
    std::memset(last, 0, size_t(end - last));

    const size_t pages = size_t(last - first) / page;
    std::vector<unsigned char> resident(pages);
    if (mincore(first, size_t(last - first), resident.data()) != 0) {
        if (madvise(first, size_t(last - first), MADV_DONTNEED) != 0) std::memset(first, 0, size_t(last - first));
        return;
    }
    for (size_t p = 0; p < pages;) {
        const bool inMemory = resident[p] & 1;
        size_t q = p + 1;
        while (q < pages && bool(resident[q] & 1) == inMemory) ++q;
        uint8_t* runStart = first + p * page;
        const size_t runSize = (q - p) * page;
        if (inMemory || madvise(runStart, runSize, MADV_DONTNEED) != 0) std::memset(runStart, 0, runSize);
        p = q;
    }
}

}  // namespace

void ClearCardStreams() { ZeroStaticBlock(g_cardStreams, sizeof g_cardStreams); }

void ResetProject() {
    std::fill(&g_programLists[0][0], &g_programLists[0][0] + kMaxUnits * kMaxProgramListEntries,
              nullptr);

    g_project.Clear();
    g_project.SetU8(ProjectBlock::kSatIfFieldCount, 0);
    for (int u = 0; u < kMaxUnits; ++u) {
        g_project.SetBusAddress(u, kUnaddressedUnit);
        g_programListCounts[u] = 0;
    }

    g_replacementsPending = 0;
    g_busSystemBoxState = 0;
    g_controllerProjectCheck = 1;
    g_programNameWarningShown = 1;
    g_importedSatDbAvailable = 0;
    g_useImportedSatDb = 0;
    g_unitConfigPending = 0;

    ClearAll(g_units);
    for (UnitRecord& unit : g_units) unit.header.SetU8(UnitHeader::kDeviceType, kDeviceEightSlot);

    ClearCardStreams();

    g_currentUnit = 0;
    g_currentSlot = 0;
    g_projectPath.clear();

    g_projectUntitled = 1;
    g_projectModified = 0;
    g_debugInfoReading = 0;
    g_probeMode = 0;
    g_rawStatus = 0;
    g_mtpUnlocked = 0;

    ClearAll(g_satIfFields);
    ClearAll(g_unitStatus);
    ClearAll(g_hardwareInfo);
    ClearAll(g_outputChannels);
    g_busController.Clear();
    g_segmentNames.Clear();
    ClearAll(g_segmentAssignment);

    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 1);
}

int ResetCardStreamRecord(int unit, int slot) {
    CheckCard(unit, slot);
    using S = CardStreamRecord;
    const int t = Card(unit, slot).U8(CardRecord::kCardType);
    S& r = CardStream(unit, slot);

    if (!KeepsTunerCodes(t)) {
        r.SetU8(S::kTunerA, 0);
        r.SetU8(S::kTunerB, 0);
    }
    // Inputs 3 and 4 share one u32 of option words.
    if (!KeepsInputOptionWords34(t)) r.SetU32(S::InputOptionWord(2), 0);
    if (!KeepsOutputIdFlags12(t)) {
        r.SetU32(S::StreamId(4) + S::kIdFlag, 0);
        r.SetU32(S::StreamId(5) + S::kIdFlag, 0);
    }
    if (!KeepsOutputIdFlags34(t)) {
        r.SetU32(S::StreamId(6) + S::kIdFlag, 0);
        r.SetU32(S::StreamId(7) + S::kIdFlag, 0);
    }

    r.SetU8(S::kStreamOptions, KeepsStreamOptionBits(t) ? (r.U8(S::kStreamOptions) & 0xD0) : 0);
    r.SetU8(S::kStreamOptions2, 0);
    r.SetU8(S::kAsiOutputA, 0);
    r.SetU8(S::kAsiOutputB, 0);

    for (int o = 0; o < 4; ++o) r.SetU16(S::Repetition(o), 0);   // repetition mode back to "auto"

    if (!KeepsOutputFlags34(t)) {
        r.SetU16(S::OutputFlags(2), 0);
        r.SetU16(S::OutputFlags(3), 0);
    }

    // SI/PSI configuration: modes back to "auto", EIT PIDs to 0x12, TDT/TOT
    // from the output's own input.
    for (int o = 0; o < 4; ++o) {
        const size_t si = S::SiConfig(o);
        for (size_t w : {2, 6, 14, 18, 26, 30, 36, 40}) r.SetU16(si + w, 0);
        for (size_t w : {28, 32, 38, 42}) r.SetU16(si + w, 18);
        r.SetU16(si + 34, static_cast<uint16_t>(o + 1));
    }

    // CA system ids: every output passes all of its own input's CAT.
    r.Fill(S::CaIdSelect(0, 0), 16 * S::kCaIdSelectSize, 0);
    for (int k = 0; k < 4; ++k) r.SetU8(S::CaIdSelect(k, k), 0x01);

    // Operator-id lists survive only where output and input are the same.
    for (int o = 0; o < 4; ++o)
        for (int i = 0; i < 4; ++i)
            if (o != i) r.Fill(S::OpIdList(o, i), S::kOpIdListSize, 0);
    return 0;
}

int CardHasNitPid(int unit, int slot) {
    CheckCard(unit, slot);
    constexpr uint16_t kNitPid = 16;
    const CardRecord& c = Card(unit, slot);

    // The counts come from the card or a file: never read past their lists.
    const int pids = std::min<int>(c.U16(CardRecord::kPidFilterB), CardRecord::kPidFilterCapacity);
    for (int k = 0; k < pids; ++k)
        if (c.U16(CardRecord::kPidFilterB + 2 + 2 * static_cast<size_t>(k)) == kNitPid) return 1;

    const int pairs = std::min<int>(c.U16(CardRecord::kPidRemapB), CardRecord::kPidRemapCapacity);
    for (int k = 0; k < pairs; ++k)
        if (c.U16(CardRecord::kPidRemapB + 2 + 4 * static_cast<size_t>(k) + 2) == kNitPid) return 1;
    return 0;
}
