#pragma once
// Where the records of a configuration table find their values: the card
// families that decide an encoding, and the channel fields of the card record
// that outputs and inputs 1 and 2 use. Shared by the table builder and parser.
#include <cstddef>
#include <cstdint>

#include "model/Store.h"
#include "model/typerules/Bus.h"

namespace configtable {

// TS-processing QAM cards: an extra byte per output, channel B's level next to A's.
constexpr bool IsTsProcessingQam(int t) { return cardtypes::bus::kTsProcessingQam.Has(t); }
// Cards whose channel-B level is the byte after channel A's.
constexpr bool HasAdjacentLevelB(int t) {
    return IsTsProcessingQam(t) || cardtypes::bus::kRoutersWithAdjacentLevelB.Has(t);
}
// Cards whose NIT record carries its count but no entries.
constexpr bool NitWithoutEntries(int t) { return cardtypes::bus::kNitCountOnly.Has(t) || IsTsProcessingQam(t); }
// Cards whose SI configuration loses its NIT bits while the project's NIT is off.
constexpr bool SiConfigFollowsNit(int t) { return cardtypes::bus::kSiConfigFollowsNit.Has(t) || IsTsProcessingQam(t); }
// Router cards that get a default drop filter on outputs 1 and 2 without a manual identity.
constexpr bool DefaultsDropFilter(int t) { return cardtypes::bus::kDefaultDropFilter.Has(t); }

// The card a table record is built from or parsed into.
struct CardContext {
    int unit;
    int slot;
    int type;
    CardRecord& card;
    CardStreamRecord& stream;
    UnitStatusRecord& status;
};
inline CardContext ContextOf(int unit, int slot) {
    return {unit, slot, Card(unit, slot).U8(CardRecord::kCardType), Card(unit, slot), CardStream(unit, slot),
            g_unitStatus[unit]};
}

// The fields of one channel of a card record (k = 1 channel A, else channel B).
struct ChannelFields {
    size_t tsId, onId;
    size_t inputFrequency, inputSymbolRate, inputMode;
    size_t flags;
    size_t outputFrequency, outputSymbolRate, outputModulation, outputLevel;
};

inline ChannelFields ChannelOf(int cardType, int k) {
    if (k == 1)
        return {CardRecord::kTsId, CardRecord::kOnId, CardRecord::kInputFrequency, CardRecord::kInputSymbolRate,
                CardRecord::kInputMode, CardRecord::kFlags, CardRecord::kOutputFrequency,
                CardRecord::kOutputSymbolRate, CardRecord::kOutputModulation, CardRecord::kOutputLevel};
    return {CardRecord::kTsIdB, CardRecord::kOnIdB, CardRecord::kInputFrequencyB, CardRecord::kInputSymbolRateB,
            CardRecord::kInputModeB, CardRecord::kFlagsB, CardRecord::kOutputFrequencyB,
            CardRecord::kOutputSymbolRateB, CardRecord::kOutputModulationB,
            HasAdjacentLevelB(cardType) ? CardRecord::kOutputLevelBQam : CardRecord::kOutputLevelB};
}

// Bits of a channel's flags byte as the output records carry them.
enum : uint8_t { kChannelOff = 0x10, kChannelOption = 0x20, kChannelOption2 = 0x40 };

// The stream-id entry of output k (1..4) and of input k.
constexpr int OutputIdEntry(int k) { return 3 + k; }
constexpr int InputIdEntry(int k) { return k - 1; }

// Fields of the stream record's tuning entries (inputs and outputs 3 and 4).
constexpr size_t kTuningFrequency = 0;
constexpr size_t kTuningSymbolRate = 2;
constexpr size_t kTuningMode = 4;    // inputs: mode; outputs: modulation
constexpr size_t kTuningLevel = 5;   // outputs only

// UnitStatusRecord fields of (slot, input 0..3).
constexpr size_t StatusValid(int slot, int i) { return UnitStatusRecord::kStatusValid + 4 * size_t(4 * slot + i); }
constexpr size_t InputStatus(int slot, int i) { return UnitStatusRecord::kInputStatus + size_t(4 * slot + i); }
constexpr size_t StatusExtra(int slot, int i) { return UnitStatusRecord::kStatusExtra + size_t(4 * slot + i); }
constexpr size_t LockState(int slot, int i) { return UnitStatusRecord::kLockState + size_t(4 * slot + i); }
constexpr size_t ErrorsA(int slot, int i) { return UnitStatusRecord::kErrorsA + size_t(4 * slot + i); }
constexpr size_t ErrorsB(int slot, int i) { return UnitStatusRecord::kErrorsB + size_t(4 * slot + i); }
constexpr size_t OutputErrorsA(int slot, int j) { return UnitStatusRecord::kOutputErrorsA + size_t(2 * slot + j); }
constexpr size_t OutputErrorsB(int slot, int j) { return UnitStatusRecord::kOutputErrorsB + size_t(2 * slot + j); }
constexpr uint8_t kNoSignal = 0x02;   // bit of the input status

// NIT option bits of the project block.
enum : uint8_t {
    kNitOn = 0x01, kNitNetworkId = 0x02, kNitNetworkName = 0x04, kNitVariant = 0x08, kNitOwnPid = 0x10,
};

}  // namespace configtable
