#pragma once
#include <utility>
// Typed views of the blocks inside a card's stream record: the router block
// at its head and the filter, remap and CA blocks per output and input behind
// it. The blocks are plain byte images at fixed offsets of the record; the
// accessors below only name their fields. Counts inside the blocks come from
// project files and card answers, so every count accessor clamps to the room
// its block has.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "model/Store.h"

// --- Router block -----------------------------------------------------------------

// Low four bits of a tuner code (CardStreamRecord::kTunerA/kTunerB).
enum TunerKind : uint8_t {
    kTunerSatellite = 0,
    kTunerAsi = 4,
    kTunerMultiStandard = 5,   // DVB-C / DVB-T2; the high four bits choose the standard
};

// A tuner code as the card keeps it: only the multi-standard front end keeps
// its sub-standard in the high four bits.
constexpr uint8_t ReducedTunerCode(uint8_t code) {
    return (code & 0x0F) == kTunerMultiStandard ? code : static_cast<uint8_t>(code & 0x0F);
}

// Bits of the input word (CardStreamRecord::InputOptionWord).
enum : uint16_t {
    kInputFrontendActive = 0x0001,   // "Frontend aktiv"
    kInputLockOnIds = 0x0002,        // "Lock on TS-/ ON-ID"
};

// Bypass values of outputs C and D (kAsiOutputA, kAsiOutputB): 0 routed stream,
// 1 to 4 input A to D unchanged.
inline constexpr int kMaxBypassInput = 4;
// Data rate of an ASI output in kbit/s.
inline constexpr uint32_t kMaxAsiDataRate = 100000;

// Where an input's lock identifiers stand: inputs A and B in the card record,
// C and D in the router block's channel blocks.
size_t InputLockTsIdOffset(int input);   // offset in CardRecord (inputs 0, 1) or CardStreamRecord (2, 3)
size_t InputLockOnIdOffset(int input);
uint16_t InputLockTsId(int unit, int slot, int input);
uint16_t InputLockOnId(int unit, int slot, int input);

// --- Repetition rates and SI configuration per output -----------------------------------

struct RepetitionRecord : ByteRecord<RepetitionRecord> {
    // Whole-block copies go through CopyFrom, which notes the write.
    RepetitionRecord& operator=(const RepetitionRecord&) = delete;
    uint8_t b[24];

    static constexpr size_t kMode = 0;   // bit 0: manual rates
    // Word indexes of the rates (word w at byte 2 w).
    enum Rate : int {
        kPat = 1, kPmt, kCat, kNit, kBat, kSdtActual, kSdtOther,
        kEitActualPf, kEitOtherPf, kEitActualSch, kEitOtherSch,
    };
    static constexpr int kRateCount = 11;
    static constexpr int kMinRate = 25;

    uint16_t Word(int w) const { return U16(2 * static_cast<size_t>(w)); }
    void SetWord(int w, uint16_t v) { SetU16(2 * static_cast<size_t>(w), v); }
    bool Manual() const { return (U16(kMode) & 1) != 0; }

    static int DefaultRate(int rate);
    static int MaxRate(int rate);
    // The rate the pages show: a stored 0 or a value above the maximum stands for the default.
    int ShownRate(int rate) const;
    // Whether a page may store this rate with manual rates on.
    static bool RateAccepted(int rate, int value) { return value >= kMinRate && value <= MaxRate(rate); }
};

struct SiConfigRecord : ByteRecord<SiConfigRecord> {
    // Whole-block copies go through CopyFrom, which notes the write.
    SiConfigRecord& operator=(const SiConfigRecord&) = delete;
    SiConfigRecord() = default;
    SiConfigRecord(const SiConfigRecord&) = default;   // a snapshot, as the editors take one
    uint8_t b[44];

    static constexpr int kWordCount = 22;
    // Word indexes (word w at byte 2 w).
    enum Word : int {
        kFlags = 0, kPatMode, kPatPid, kCatMode, kCatPid, kNitMode, kNitPid, kSdtActualMode, kSdtActualPid,
        kSdtOtherMode, kSdtOtherPid, kBatMode, kBatPid, kEitActualPfMode, kEitActualPfPid, kEitOtherPfMode,
        kEitOtherPfPid, kTdtTotMode, kEitActualSchMode, kEitActualSchPid, kEitOtherSchMode, kEitOtherSchPid,
    };
    // Bits of the flags word.
    enum : uint16_t {
        kSiPsiProcessing = 0x01, kEitProcessing = 0x02, kNitProcessing = 0x04, kCatEditing = 0x08,
        kSiPsiCaching = 0x10, kEitCaching = 0x20, kNitCaching = 0x40,
    };

    uint16_t Get(int w) const { return U16(2 * static_cast<size_t>(w)); }
    void Set(int w, uint16_t v) { SetU16(2 * static_cast<size_t>(w), v); }
};

// --- Filter blocks per output and input -------------------------------------------------

// PID words keep a bit 15 of the card's own; the pages neither show nor edit
// it, and store a PID back as it was shown.
constexpr uint16_t ShownPid(uint16_t v) { return static_cast<uint16_t>(v & 0x7FFF); }

// Which services of an input reach an output.
struct ServiceFilterBlock : ByteRecord<ServiceFilterBlock> {
    // Whole-block copies go through CopyFrom, which notes the write.
    ServiceFilterBlock& operator=(const ServiceFilterBlock&) = delete;
    ServiceFilterBlock() = default;
    ServiceFilterBlock(const ServiceFilterBlock&) = default;   // a snapshot, as the editors take one
    uint8_t b[16904];

    static constexpr size_t kFlags = 0;
    static constexpr size_t kTsId = 2;
    static constexpr size_t kOnId = 4;
    static constexpr size_t kCount = 6;
    // ServiceFilterEntry, 132 bytes each: service id, selection byte, then
    // the components (stream type, occurrence) of a partly passed service.
    static constexpr size_t kEntries = 8;
    static constexpr size_t kEntrySize = 132;
    static constexpr size_t kEntrySelection = 2;    // bits 0-6 component count, bit 7 PCR selected
    static constexpr size_t kEntryComponents = 4;
    static constexpr size_t kComponentSize = 4;     // u16 type, u8 occurrence, reserved
    static constexpr int kMaxEntries = 128;
    static constexpr int kMaxComponents = 32;
    // Bits of the flags byte.
    enum : uint8_t {
        kDropFilter = 0x01,            // everything but the listed services passes
        kUnreferencedPidsPass = 0x02,  // kept as the card and the pages set it
    };

    int Count() const { return std::min<int>(U8(kCount), kMaxEntries); }
    void SetCount(int n) { SetU8(kCount, static_cast<uint8_t>(std::clamp(n, 0, kMaxEntries))); }
    static constexpr size_t Entry(int e) { return kEntries + kEntrySize * static_cast<size_t>(e); }
    static constexpr size_t Component(int e, int c) {
        return Entry(e) + kEntryComponents + kComponentSize * static_cast<size_t>(c);
    }
    uint16_t ServiceId(int e) const { return U16(Entry(e)); }
    uint8_t Selection(int e) const { return U8(Entry(e) + kEntrySelection); }
    int ComponentCount(int e) const { return std::min<int>(Selection(e) & 0x7F, kMaxComponents); }
    bool WholeService(int e) const { return Selection(e) == 0; }
    // Entry e becomes the whole service sid: selection 0, no components.
    void SetWholeService(int e, uint16_t sid) {
        Fill(Entry(e), kEntrySize, 0);
        SetU16(Entry(e), sid);
    }

    bool DropFilter() const { return (U8(kFlags) & kDropFilter) != 0; }
    // Only bit 0 changes; the PID filter of the same output and input is set alike.
    void SetDropFilter(bool drop) {
        SetU8(kFlags, static_cast<uint8_t>(drop ? U8(kFlags) | kDropFilter : U8(kFlags) & ~kDropFilter));
    }
};

struct PidFilterBlock : ByteRecord<PidFilterBlock> {
    // Whole-block copies go through CopyFrom, which notes the write.
    PidFilterBlock& operator=(const PidFilterBlock&) = delete;
    PidFilterBlock() = default;
    PidFilterBlock(const PidFilterBlock&) = default;   // a snapshot, as the editors take one
    uint8_t b[512];

    static constexpr size_t kFlags = 0;
    static constexpr size_t kCount = 1;
    static constexpr size_t kPids = 2;
    static constexpr int kMaxPids = 255;

    int Count() const { return U8(kCount); }   // a byte never exceeds the 255 places
    void SetCount(int n) { SetU8(kCount, static_cast<uint8_t>(std::clamp(n, 0, kMaxPids))); }
    uint16_t Pid(int k) const { return U16(kPids + 2 * static_cast<size_t>(k)); }
    uint16_t ShownPidAt(int k) const { return ShownPid(Pid(k)); }
    void SetPid(int k, uint16_t v) { SetU16(kPids + 2 * static_cast<size_t>(k), v); }

    bool DropFilter() const { return (U8(kFlags) & 1) != 0; }
    void SetDropFilter(bool drop) {
        SetU8(kFlags, static_cast<uint8_t>(drop ? U8(kFlags) | 1 : U8(kFlags) & ~1));
    }
};

// Pairs of values, {old, new}: the PID and service-id remaps and the OP-id lists.
template <class Self, size_t kPairsAt, int kCapacity>
struct PairListBlock : ByteRecord<Self> {
    PairListBlock& operator=(const PairListBlock&) = delete;
    PairListBlock() = default;
    PairListBlock(const PairListBlock&) = default;   // a snapshot, as the editors take one
    static constexpr size_t kCount = 0;
    static constexpr size_t kPairs = kPairsAt;
    static constexpr int kMaxPairs = kCapacity;

    int Count() const { return std::min<int>(this->U8(kCount), kMaxPairs); }
    void SetCount(int n) { this->SetU8(kCount, static_cast<uint8_t>(std::clamp(n, 0, kMaxPairs))); }
    static constexpr size_t Pair(int k) { return kPairs + 4 * static_cast<size_t>(k); }
    uint16_t First(int k) const { return this->U16(Pair(k)); }
    uint16_t Second(int k) const { return this->U16(Pair(k) + 2); }
    // The pair as the PID pages show it.
    uint16_t ShownFirst(int k) const { return ShownPid(First(k)); }
    uint16_t ShownSecond(int k) const { return ShownPid(Second(k)); }
    void SetPair(int k, uint16_t first, uint16_t second) {
        this->SetU16(Pair(k), first);
        this->SetU16(Pair(k) + 2, second);
    }
};

struct PidRemapBlock : PairListBlock<PidRemapBlock, 2, 255> {
    uint8_t b[1022];
};
struct ServiceRemapBlock : PairListBlock<ServiceRemapBlock, 2, 128> {
    uint8_t b[514];
};
// CA descriptors the card processes: {CA_system_ID, Operator_ID}.
struct OpIdListBlock : PairListBlock<OpIdListBlock, 2, 16> {
    uint8_t b[66];
};

// Which CA_system_IDs of the input's CAT pass to the output.
struct CaIdSelectBlock : ByteRecord<CaIdSelectBlock> {
    // Whole-block copies go through CopyFrom, which notes the write.
    CaIdSelectBlock& operator=(const CaIdSelectBlock&) = delete;
    uint8_t b[34];

    static constexpr size_t kFlags = 0;   // bit 0: all pass ("alle")
    static constexpr size_t kCount = 1;
    static constexpr size_t kIds = 2;
    static constexpr int kMaxIds = 16;

    // Bit 0 means "alle" whatever the count byte holds.
    bool AllPass() const { return (U8(kFlags) & 1) != 0; }
    // "alle": bit 0 set and an empty list.
    void SetAllPass() {
        SetU8(kFlags, static_cast<uint8_t>(U8(kFlags) | 1));
        SetU8(kCount, 0);
    }
    // A list of n listed ids (filled with SetId): bit 0 cleared.
    void SetListed(int n) {
        SetU8(kFlags, static_cast<uint8_t>(U8(kFlags) & ~1));
        SetCount(n);
    }
    int Count() const { return std::min<int>(U8(kCount), kMaxIds); }
    void SetCount(int n) { SetU8(kCount, static_cast<uint8_t>(std::clamp(n, 0, kMaxIds))); }
    uint16_t Id(int k) const { return U16(kIds + 2 * static_cast<size_t>(k)); }
    void SetId(int k, uint16_t v) { SetU16(kIds + 2 * static_cast<size_t>(k), v); }
};

// Services decoded by a CAM, with their components (also the layout of the
// online CAM blocks).
struct ServiceComponentBlock : ByteRecord<ServiceComponentBlock> {
    // Whole-block copies go through CopyFrom, which notes the write.
    ServiceComponentBlock& operator=(const ServiceComponentBlock&) = delete;
    uint8_t b[10636];

    static constexpr size_t kFlags = 0;        // bit 7: sent
    static constexpr size_t kWord1 = 2;
    static constexpr size_t kWord2 = 4;
    static constexpr size_t kCount = 6;
    static constexpr size_t kEntries = 268;
    static constexpr size_t kEntrySize = 324;
    static constexpr size_t kEntryComponentByte = 2;   // bit 7 a flag, bits 0-6 component count
    static constexpr size_t kEntryComponents = 4;
    static constexpr size_t kComponentSize = 10;       // u16 value, u16 PID, u8 value, 4 bytes, pad
    static constexpr size_t kComponentPid = 2;
    static constexpr size_t kComponentValue = 4;
    static constexpr size_t kComponentExtra = 5;
    static constexpr int kMaxEntries = 32;
    static constexpr int kMaxComponents = 32;

    int Count() const { return std::min<int>(U8(kCount), kMaxEntries); }
    void SetCount(int n) { SetU8(kCount, static_cast<uint8_t>(std::clamp(n, 0, kMaxEntries))); }
    static constexpr size_t Entry(int e) { return kEntries + kEntrySize * static_cast<size_t>(e); }
    static constexpr size_t Component(int e, int c) {
        return Entry(e) + kEntryComponents + kComponentSize * static_cast<size_t>(c);
    }
    int ComponentCount(int e) const {
        return std::min<int>(U8(Entry(e) + kEntryComponentByte) & 0x7F, kMaxComponents);
    }
};

// Data-rate limits of one output of the four-channel router family.
struct RateLimitBlock : ByteRecord<RateLimitBlock> {
    // Whole-block copies go through CopyFrom, which notes the write.
    RateLimitBlock& operator=(const RateLimitBlock&) = delete;
    uint8_t b[104];

    static constexpr size_t kValue = 0;     // u16 from the card, carried along
    static constexpr size_t kCount = 4;     // u32
    static constexpr size_t kEntries = 8;   // 16 x {u16 secondary PID, u16, u16}
    static constexpr size_t kEntrySize = 6;
    static constexpr int kMaxEntries = 16;

    int Count() const { return static_cast<int>(std::min<uint32_t>(U32(kCount), kMaxEntries)); }
    static constexpr size_t Entry(int k) { return kEntries + kEntrySize * static_cast<size_t>(k); }
    uint16_t SecondaryPid(int k) const { return ShownPid(U16(Entry(k))); }
    // The pages keep one secondary PID: count 1 with entry 0's PID, whose
    // other two words stay as the card filled them ...
    void SetSecondaryPid(uint16_t pid) {
        SetU32(kCount, 1);
        SetU16(Entry(0), pid);
    }
    // ... or none: count 0, the entries untouched.
    void ClearSecondaryPid() { SetU32(kCount, 0); }
};

// Service-id lists of the card types 193 and 194; the same bytes as the first
// two rate-limit blocks.
struct ServiceIdListBlock : ByteRecord<ServiceIdListBlock> {
    // Whole-block copies go through CopyFrom, which notes the write.
    ServiceIdListBlock& operator=(const ServiceIdListBlock&) = delete;
    uint8_t b[104];

    static constexpr size_t kHeader = 0;    // u16
    static constexpr size_t kCount = 4;     // u32
    static constexpr size_t kEntries = 8;   // 16 x three u16
    static constexpr size_t kEntrySize = 6;
    static constexpr int kMaxEntries = 16;

    int Count() const { return static_cast<int>(std::min<uint32_t>(U32(kCount), kMaxEntries)); }
    void SetCount(int n) { SetU32(kCount, static_cast<uint32_t>(std::clamp(n, 0, kMaxEntries))); }
    static constexpr size_t Entry(int k) { return kEntries + kEntrySize * static_cast<size_t>(k); }
};

static_assert(kIsByteImage<RepetitionRecord> && sizeof(RepetitionRecord) == CardStreamRecord::kRepetitionSize);
static_assert(kIsByteImage<SiConfigRecord> && sizeof(SiConfigRecord) == CardStreamRecord::kSiConfigSize);
static_assert(kIsByteImage<ServiceFilterBlock> && sizeof(ServiceFilterBlock) == CardStreamRecord::kServiceFilterSize);
static_assert(ServiceFilterBlock::Entry(ServiceFilterBlock::kMaxEntries) == sizeof(ServiceFilterBlock));
static_assert(ServiceFilterBlock::Component(0, ServiceFilterBlock::kMaxComponents) == ServiceFilterBlock::Entry(1));
static_assert(kIsByteImage<PidFilterBlock> && sizeof(PidFilterBlock) == CardStreamRecord::kPidFilterSize);
static_assert(kIsByteImage<PidRemapBlock> && sizeof(PidRemapBlock) == CardStreamRecord::kPidRemapSize);
static_assert(PidRemapBlock::Pair(PidRemapBlock::kMaxPairs) == sizeof(PidRemapBlock));
static_assert(kIsByteImage<ServiceRemapBlock> && sizeof(ServiceRemapBlock) == CardStreamRecord::kServiceRemapSize);
static_assert(ServiceRemapBlock::Pair(ServiceRemapBlock::kMaxPairs) == sizeof(ServiceRemapBlock));
static_assert(kIsByteImage<OpIdListBlock> && sizeof(OpIdListBlock) == CardStreamRecord::kOpIdListSize);
static_assert(OpIdListBlock::Pair(OpIdListBlock::kMaxPairs) == sizeof(OpIdListBlock));
static_assert(kIsByteImage<CaIdSelectBlock> && sizeof(CaIdSelectBlock) == CardStreamRecord::kCaIdSelectSize);
static_assert(kIsByteImage<ServiceComponentBlock> &&
              sizeof(ServiceComponentBlock) == CardStreamRecord::kServiceComponentsSize);
static_assert(ServiceComponentBlock::Entry(ServiceComponentBlock::kMaxEntries) == sizeof(ServiceComponentBlock));
static_assert(ServiceComponentBlock::Component(0, ServiceComponentBlock::kMaxComponents) ==
              ServiceComponentBlock::Entry(1));
static_assert(kIsByteImage<RateLimitBlock> && sizeof(RateLimitBlock) == CardStreamRecord::kRateLimitSize);
static_assert(RateLimitBlock::Entry(RateLimitBlock::kMaxEntries) == sizeof(RateLimitBlock));
static_assert(kIsByteImage<ServiceIdListBlock> && sizeof(ServiceIdListBlock) == CardStreamRecord::kServiceIdListSize);

// --- Accessors ------------------------------------------------------------------------
// o is the output and i the input, both 0..3; unit and slot select the card.

namespace streamblocks {
// Entry k (0 or 1) of the service-id lists.
constexpr size_t ServiceIdListOffset(int k) {
    return CardStreamRecord::kServiceIdLists + CardStreamRecord::kServiceIdListSize * static_cast<size_t>(k);
}
// The block notes its own writes (its setters, its raw pointers, CopyFrom);
// handing out the reference writes nothing yet.
template <class Block> Block& At(CardStreamRecord& r, size_t offset) {
    return *reinterpret_cast<Block*>(const_cast<uint8_t*>(std::as_const(r).At(offset)));
}
template <class Block> const Block& At(const CardStreamRecord& r, size_t offset) {
    return *reinterpret_cast<const Block*>(r.At(offset));
}
}  // namespace streamblocks

inline RepetitionRecord& RepetitionOf(CardStreamRecord& r, int o) {
    return streamblocks::At<RepetitionRecord>(r, CardStreamRecord::Repetition(o));
}
inline const RepetitionRecord& RepetitionOf(const CardStreamRecord& r, int o) {
    return streamblocks::At<RepetitionRecord>(r, CardStreamRecord::Repetition(o));
}
inline RepetitionRecord& RepetitionOf(int unit, int slot, int o) {
    return RepetitionOf(CardStream(unit, slot), o);
}

inline SiConfigRecord& SiConfigOf(CardStreamRecord& r, int o) {
    return streamblocks::At<SiConfigRecord>(r, CardStreamRecord::SiConfig(o));
}
inline const SiConfigRecord& SiConfigOf(const CardStreamRecord& r, int o) {
    return streamblocks::At<SiConfigRecord>(r, CardStreamRecord::SiConfig(o));
}
inline SiConfigRecord& SiConfigOf(int unit, int slot, int o) {
    return SiConfigOf(CardStream(unit, slot), o);
}

inline RateLimitBlock& RateLimitOf(CardStreamRecord& r, int o) {
    return streamblocks::At<RateLimitBlock>(r, CardStreamRecord::RateLimit(o));
}
inline const RateLimitBlock& RateLimitOf(const CardStreamRecord& r, int o) {
    return streamblocks::At<RateLimitBlock>(r, CardStreamRecord::RateLimit(o));
}
inline RateLimitBlock& RateLimitOf(int unit, int slot, int o) {
    return RateLimitOf(CardStream(unit, slot), o);
}

inline ServiceIdListBlock& ServiceIdListOf(CardStreamRecord& r, int k) {
    return streamblocks::At<ServiceIdListBlock>(r, streamblocks::ServiceIdListOffset(k));
}
inline const ServiceIdListBlock& ServiceIdListOf(const CardStreamRecord& r, int k) {
    return streamblocks::At<ServiceIdListBlock>(r, streamblocks::ServiceIdListOffset(k));
}
inline ServiceIdListBlock& ServiceIdListOf(int unit, int slot, int k) {
    return ServiceIdListOf(CardStream(unit, slot), k);
}

inline ServiceFilterBlock& ServiceFilterOf(CardStreamRecord& r, int o, int i) {
    return streamblocks::At<ServiceFilterBlock>(r, CardStreamRecord::ServiceFilter(o, i));
}
inline const ServiceFilterBlock& ServiceFilterOf(const CardStreamRecord& r, int o, int i) {
    return streamblocks::At<ServiceFilterBlock>(r, CardStreamRecord::ServiceFilter(o, i));
}
inline ServiceFilterBlock& ServiceFilterOf(int unit, int slot, int o, int i) {
    return ServiceFilterOf(CardStream(unit, slot), o, i);
}

inline PidFilterBlock& PidFilterOf(CardStreamRecord& r, int o, int i) {
    return streamblocks::At<PidFilterBlock>(r, CardStreamRecord::PidFilter(o, i));
}
inline const PidFilterBlock& PidFilterOf(const CardStreamRecord& r, int o, int i) {
    return streamblocks::At<PidFilterBlock>(r, CardStreamRecord::PidFilter(o, i));
}
inline PidFilterBlock& PidFilterOf(int unit, int slot, int o, int i) {
    return PidFilterOf(CardStream(unit, slot), o, i);
}

inline PidRemapBlock& PidRemapOf(CardStreamRecord& r, int o, int i) {
    return streamblocks::At<PidRemapBlock>(r, CardStreamRecord::PidRemap(o, i));
}
inline const PidRemapBlock& PidRemapOf(const CardStreamRecord& r, int o, int i) {
    return streamblocks::At<PidRemapBlock>(r, CardStreamRecord::PidRemap(o, i));
}
inline PidRemapBlock& PidRemapOf(int unit, int slot, int o, int i) {
    return PidRemapOf(CardStream(unit, slot), o, i);
}

inline ServiceRemapBlock& ServiceRemapOf(CardStreamRecord& r, int o, int i) {
    return streamblocks::At<ServiceRemapBlock>(r, CardStreamRecord::ServiceRemap(o, i));
}
inline const ServiceRemapBlock& ServiceRemapOf(const CardStreamRecord& r, int o, int i) {
    return streamblocks::At<ServiceRemapBlock>(r, CardStreamRecord::ServiceRemap(o, i));
}
inline ServiceRemapBlock& ServiceRemapOf(int unit, int slot, int o, int i) {
    return ServiceRemapOf(CardStream(unit, slot), o, i);
}

inline CaIdSelectBlock& CaIdSelectOf(CardStreamRecord& r, int o, int i) {
    return streamblocks::At<CaIdSelectBlock>(r, CardStreamRecord::CaIdSelect(o, i));
}
inline const CaIdSelectBlock& CaIdSelectOf(const CardStreamRecord& r, int o, int i) {
    return streamblocks::At<CaIdSelectBlock>(r, CardStreamRecord::CaIdSelect(o, i));
}
inline CaIdSelectBlock& CaIdSelectOf(int unit, int slot, int o, int i) {
    return CaIdSelectOf(CardStream(unit, slot), o, i);
}

inline OpIdListBlock& OpIdListOf(CardStreamRecord& r, int o, int i) {
    return streamblocks::At<OpIdListBlock>(r, CardStreamRecord::OpIdList(o, i));
}
inline const OpIdListBlock& OpIdListOf(const CardStreamRecord& r, int o, int i) {
    return streamblocks::At<OpIdListBlock>(r, CardStreamRecord::OpIdList(o, i));
}
inline OpIdListBlock& OpIdListOf(int unit, int slot, int o, int i) {
    return OpIdListOf(CardStream(unit, slot), o, i);
}

inline ServiceComponentBlock& ServiceComponentsOf(CardStreamRecord& r, int o, int i) {
    return streamblocks::At<ServiceComponentBlock>(r, CardStreamRecord::ServiceComponents(o, i));
}
inline const ServiceComponentBlock& ServiceComponentsOf(const CardStreamRecord& r, int o, int i) {
    return streamblocks::At<ServiceComponentBlock>(r, CardStreamRecord::ServiceComponents(o, i));
}
inline ServiceComponentBlock& ServiceComponentsOf(int unit, int slot, int o, int i) {
    return ServiceComponentsOf(CardStream(unit, slot), o, i);
}
