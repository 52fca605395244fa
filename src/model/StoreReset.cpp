// Reset of the store for a new project and the per-card stream helpers.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "model/Store.h"
#include "model/typerules/Store.h"

#include <fcntl.h>
#include <unistd.h>

namespace tr = cardtypes::store;

namespace {

void CheckCard([[maybe_unused]] int unit, [[maybe_unused]] int slot) {
    assert(unit >= 0 && unit < kMaxUnits && slot >= 0 && slot < kSlotsPerUnit);
}

// Whether the program ever touched a page of its own memory (in memory or
// swapped out), from /proc/self/pagemap; true where that cannot be told.
class TouchedPages {
public:
    TouchedPages() : fd_(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC)) {}
    ~TouchedPages() {
        if (fd_ >= 0) ::close(fd_);
    }
    TouchedPages(const TouchedPages&) = delete;
    TouchedPages& operator=(const TouchedPages&) = delete;

    // One flag per page of [first, first + count pages). Bytes, not
    // std::vector<bool>: every clear asks for the whole store's pages, and
    // bit proxies cost most of that walk in a debug build.
    std::vector<uint8_t> Of(uintptr_t first, size_t count, size_t page) const {
        std::vector<uint8_t> touched(count, 1);
        std::vector<uint64_t> entries(count);
        const auto bytes = static_cast<ssize_t>(count * sizeof(uint64_t));
        if (fd_ < 0 || ::pread(fd_, entries.data(), size_t(bytes), off_t(first / page * sizeof(uint64_t))) != bytes)
            return touched;
        constexpr uint64_t kPresentOrSwapped = uint64_t(3) << 62;
        const uint64_t* entry = entries.data();
        uint8_t* flag = touched.data();
        for (size_t i = 0; i < count; ++i) flag[i] = (entry[i] & kPresentOrSwapped) != 0;
        return touched;
    }

private:
    int fd_;
};

// Calls part(bytes, count) for every part of a block that may hold a
// written byte: the partial pages at its ends and each whole page the
// program touched. Whole pages it never touched read as zero.
template <class Part>
void ForEachTouchedPart(uint8_t* begin, size_t n, Part part) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(begin) + n) & ~(page - 1);
    if (last <= first) {
        part(begin, n);
        return;
    }
    auto* const firstPage = reinterpret_cast<uint8_t*>(first);
    auto* const lastPage = reinterpret_cast<uint8_t*>(last);
    if (firstPage > begin) part(begin, size_t(firstPage - begin));
    static const TouchedPages pages;
    const std::vector<uint8_t> touched = pages.Of(first, (last - first) / page, page);
    const uint8_t* flag = touched.data();
    for (size_t i = 0, count = touched.size(); i < count; ++i)
        if (flag[i]) part(firstPage + i * page, page);
    if (begin + n > lastPage) part(lastPage, size_t(begin + n - lastPage));
}

// Zeroes a block of the store but leaves out whole pages that were never
// touched: writing zeros to them would only cost a page fault and a page of
// memory each. At start-up, when the reset finds the store as the system
// gave it, that is nearly all of it.
void ZeroTouchedPages(void* block, size_t n) {
    ForEachTouchedPart(static_cast<uint8_t*>(block), n, [](uint8_t* p, size_t count) { std::memset(p, 0, count); });
}

template <class T, size_t N>
void ClearAll(T (&records)[N]) {
    ZeroTouchedPages(static_cast<void*>(records), sizeof(records));
}

#ifndef NDEBUG
// The stream records must read as zero after a clear. A write that bypassed
// the records' accessors would survive it into the next project, so debug
// builds (the tests) check every page the program touched.
void CheckStreamsCleared() {
    auto* const begin = reinterpret_cast<uint8_t*>(g_cardStreams);
    ForEachTouchedPart(begin, sizeof g_cardStreams, [begin](const uint8_t* p, size_t count) {
        static const uint8_t zero[4096] = {};
        for (size_t at = 0; at < count; at += sizeof zero)
            if (std::memcmp(p + at, zero, std::min(sizeof zero, count - at)) != 0) {
                std::fprintf(stderr, "stream record byte %zu written past the records' accessors\n",
                             size_t(p + at - begin));
                std::abort();
            }
    });
}
#endif

}  // namespace

// Clears what was written since the last clear, chunk run by chunk run; at
// start-up nothing was, and a project that used a few cards costs a few
// records, whatever the projects before it left resident.
void ClearCardStreams() {
    using namespace storewrites;
    auto* begin = reinterpret_cast<uint8_t*>(g_cardStreams);
    auto* end = begin + sizeof g_cardStreams;
    auto* base = reinterpret_cast<uint8_t*>(g_watched.begin);
    const size_t chunks = (g_watched.size + kChunk - 1) / kChunk;
    const auto written = [](size_t c) { return (g_writtenChunks[c / 64] >> (c % 64)) & 1; };
    // The marks on pages never touched are all zero, so one walk over the
    // touched parts of the marks finds every written chunk; each part of the
    // marks is cleared once its chunks are.
    auto* const marks = reinterpret_cast<uint8_t*>(g_writtenChunks);
    ForEachTouchedPart(marks, sizeof(uint64_t) * kWrittenChunkWords, [&](uint8_t* part, size_t bytes) {
        const size_t firstWord = size_t(part - marks) / sizeof(uint64_t);
        const size_t partEnd = std::min(chunks, (firstWord + bytes / sizeof(uint64_t)) * 64);
        for (size_t c = firstWord * 64; c < partEnd;) {
            if (g_writtenChunks[c / 64] == 0) {
                c = (c / 64 + 1) * 64;
                continue;
            }
            if (!written(c)) {
                ++c;
                continue;
            }
            size_t stop = c + 1;
            while (stop < partEnd && written(stop)) ++stop;
            uint8_t* from = std::max(base + c * kChunk, begin);
            uint8_t* to = std::min(base + stop * kChunk, end);
            std::memset(from, 0, size_t(to - from));
            c = stop;
        }
        std::memset(part, 0, bytes);
    });
#ifndef NDEBUG
    CheckStreamsCleared();
#endif
}

void ResetProject() {
    ClearAll(g_programLists);

    g_project.Clear();
    g_project.SetU8(ProjectBlock::kSatIfFieldCount, 0);
    for (int u = 0; u < kMaxUnits; ++u) {
        g_project.SetBusAddress(u, kUnaddressedUnit);
        g_programListCounts[u] = 0;
    }

    g_replacementsPending = 0;
    g_replacementsApplied = 0;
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

    if (!tr::kResetKeepsTunerCodes.Has(t)) {
        r.SetU8(S::kTunerA, 0);
        r.SetU8(S::kTunerB, 0);
    }
    // Inputs 3 and 4 share one u32 of option words.
    if (!tr::kResetKeepsInputOptionWords34.Has(t)) r.SetU32(S::InputOptionWord(2), 0);
    if (!tr::kResetKeepsOutputIdFlags12.Has(t)) {
        r.SetU32(S::StreamId(4) + S::kIdFlag, 0);
        r.SetU32(S::StreamId(5) + S::kIdFlag, 0);
    }
    if (!tr::kResetKeepsOutputIdFlags34.Has(t)) {
        r.SetU32(S::StreamId(6) + S::kIdFlag, 0);
        r.SetU32(S::StreamId(7) + S::kIdFlag, 0);
    }

    r.SetU8(S::kStreamOptions, tr::kResetKeepsStreamOptionBits.Has(t) ? (r.U8(S::kStreamOptions) & 0xD0) : 0);
    r.SetU8(S::kStreamOptions2, 0);
    r.SetU8(S::kAsiOutputA, 0);
    r.SetU8(S::kAsiOutputB, 0);

    for (int o = 0; o < 4; ++o) r.SetU16(S::Repetition(o), 0);   // repetition mode back to "auto"

    if (!tr::kResetKeepsOutputFlags34.Has(t)) {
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
