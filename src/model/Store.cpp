// Definitions of the store's records and globals. They are static data: the
// 76.8 MB of stream records live in zero-initialised storage and cost nothing
// until a project touches them.
#include "model/Store.h"

#include "model/typerules/Store.h"

#include <algorithm>
#include <cstring>

ProjectBlock g_project;
UnitRecord g_units[kMaxUnits];
// Indexed by unit * 8 + slot: unit 2, slot 3 is record 19 of 160.
CardStreamRecord g_cardStreams[kMaxUnits * kSlotsPerUnit];

namespace storewrites {

// Chunks start on a page boundary, so clearing one never touches a page that
// holds no written byte.
Watched g_watched{reinterpret_cast<uintptr_t>(g_cardStreams) & ~uintptr_t(kChunk - 1),
                  sizeof g_cardStreams + (reinterpret_cast<uintptr_t>(g_cardStreams) & (kChunk - 1))};
// Starts all zero, which matches the zero-initialised records: a clear bit means the chunk reads
// as zero.
uint64_t g_writtenChunks[kWrittenChunkWords];

void Zero(uint8_t* p, size_t n) {
    // An address below the block wraps to a huge unsigned value, so the single comparison catches
    // both sides. Records outside the block are cleared in full.
    const uintptr_t at = reinterpret_cast<uintptr_t>(p) - g_watched.begin;
    if (at >= g_watched.size) {
        std::memset(p, 0, n);
        return;
    }
    auto* base = reinterpret_cast<uint8_t*>(g_watched.begin);
    // With at = 300 and n = 300, chunks 1 and 2 are visited and bytes 300 to 511 and 512 to 599
    // are cleared, if their bits are set.
    for (size_t c = at / kChunk; c * kChunk < at + n; ++c) {
        // The bit stays set after clearing, since the chunk may also hold written bytes outside
        // this range.
        if (!((g_writtenChunks[c / 64] >> (c % 64)) & 1)) continue;
        uint8_t* from = std::max(base + c * kChunk, p);
        uint8_t* to = std::min(base + (c + 1) * kChunk, p + n);
        std::memset(from, 0, size_t(to - from));
    }
}

void MarkWritten(size_t at, size_t n) {
    const size_t first = at / kChunk;
    // The end is cut to the block so that no bit past it is set. n must not be 0, which Note
    // ensures. For at = 250 and n = 10 the last byte is 259, so chunks 0 and 1 are both marked.
    const size_t last = (std::min(at + n, g_watched.size) - 1) / kChunk;
    for (size_t c = first; c <= last; ++c) g_writtenChunks[c / 64] |= uint64_t(1) << (c % 64);
}

}  // namespace storewrites
BusControllerBlock g_busController;
SatIfFieldRecord g_satIfFields[kMaxSatIfFields];
UnitStatusRecord g_unitStatus[kMaxUnits];
HardwareInfo g_hardwareInfo[kMaxUnits];
OutputChannelEntry g_outputChannels[kMaxOutputChannels];
ProgramListEntry* g_programLists[kMaxUnits][kMaxProgramListEntries];
int g_programListCounts[kMaxUnits];
SegmentNames g_segmentNames;
SegmentAssignment g_segmentAssignment[kMaxUnits * kSlotsPerUnit];
LcnTable g_lcnTable;

uint32_t g_cardXmlLength;
uint8_t g_cardXmlBuffer[kCardXmlBufferSize];
int g_configTableLength;

int g_currentUnit;
int g_currentSlot;
QString g_projectPath;
int g_projectUntitled;
int g_projectModified;
int g_unitConfigPending;
int g_replacementsPending;
int g_replacementsApplied;
int g_programNameWarningShown;
int g_controllerProjectCheck;
int g_importedSatDbAvailable;
int g_useImportedSatDb;
int g_busSystemBoxState;
int g_probeMode;
int g_rawStatus;
int g_mtpUnlocked;
int g_debugInfoReading;

int g_comBaudRate = 19200;
int g_showIdsHex;
int g_traceFrames;
int g_stepMode;
int g_modemOnline;

uint8_t RecordStatusCode(const CardRecord& card) {
    // The variant is an ASCII digit, so even '0' would otherwise be reported as status 48.
    if (cardtypes::store::kVariantDigitInStatusByte.Has(card.U8(CardRecord::kCardType))) return 0;
    return card.U8(CardRecord::kVariant);
}
