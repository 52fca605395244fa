/*
 * Stores status answers of units and cards in the unit status records and condenses them into
 * error bytes. The store functions write g_unitStatus and the unit flags; UnitErrorValue and
 * ChannelErrorByte later read the records, combining them with the card type tables and the in-use
 * bits of the card streams. Unit and slot numbers are used as indexes unchecked, so callers must
 * pass valid ones.
 */
#include "monitoring/HeadEndStatus.h"

#include <algorithm>

#include "model/CardTypeRules.h"
#include "model/Store.h"
#include "model/typerules/Monitoring.h"

uint8_t g_satIfStatus[kMaxSatIfFields];

namespace {

namespace tr = cardtypes::monitoring;
using U = UnitStatusRecord;

// The valid flags are 32-bit words, four per slot: slot 2, channel 1 lies 2 x 16 + 4 = 36 bytes
// after the base. Index does the same for single bytes, giving 9.
size_t Valid(int slot, int k) { return U::kStatusValid + 16 * static_cast<size_t>(slot) + 4 * static_cast<size_t>(k); }
size_t Index(size_t base, int slot, int k) { return base + 4 * static_cast<size_t>(slot) + static_cast<size_t>(k); }

// Bit 0 of an input word (k = 0..3 at 0x4E + 2k) or an output word (0xC8 + 8k).
bool InputInUse(const CardStreamRecord& s, int k) {
    return (s.U8(CardStreamRecord::kInputOptionWords + 2 * static_cast<size_t>(k)) & 1) != 0;
}
bool OutputInUse(const CardStreamRecord& s, int k) {
    return (s.U8(CardStreamRecord::kOutputFlags + CardStreamRecord::kOutputEntrySize * static_cast<size_t>(k)) & 1) != 0;
}

// Inputs C and D (k = 2, 3) of the card types that have them.
uint8_t ExtraInputErrors(const UnitStatusRecord& st, const CardStreamRecord& s, int type, int slot, int k) {
    if (st.U32(Valid(slot, k)) == 0) return 0;
    const uint8_t lock = st.U8(Index(U::kLockState, slot, k));
    const uint8_t errorsA = st.U8(Index(U::kErrorsA, slot, k));
    const uint8_t errorsB = st.U8(Index(U::kErrorsB, slot, k));
    uint8_t v = 0;
    // For these types input and output count independently. For the others an unused output
    // silences everything, and the input only adds the lock bit: with lock 0x80, no errors, input
    // on and output off, the first kind gives 0x80, the other 0.
    if (tr::kStatusRouterInputsCD.Has(type)) {
        if (InputInUse(s, k)) v |= static_cast<uint8_t>((lock & 0x80) | (errorsA & 0x03));
        if (OutputInUse(s, k)) v |= errorsB;
    } else if (OutputInUse(s, k)) {
        v |= static_cast<uint8_t>(errorsA & 0x03);
        if (InputInUse(s, k)) v |= static_cast<uint8_t>(lock & 0x80);
        v |= errorsB;
    }
    return v;
}

}  // namespace

bool HasStatusTable(int t) { return tr::kStatusTable.Has(t); }

bool IsTwoChannelCardType(int t) { return tr::kStatusChannelBBelowTwins.Has(t) || IsTwinFamily(t); }

bool IsLeftOutOfStatus(int t) { return tr::kLeftOutOfStatus.Has(t); }

bool FailedForSpare(int unit, int slot) {
    return g_unitStatus[unit].U8(U::kFailedPending + static_cast<size_t>(slot)) != 0;
}

void ApplySupplyConfigAnswer(int unit, uint8_t answer) {
    UnitHeader& h = g_units[unit].header;
    uint8_t f = h.U8(UnitHeader::kUnitFlags);
    // Replaces bits 7, 1 and 0 and keeps the rest. Bit 1 is the inverse of answer bit 5, bit 0
    // follows bit 4: flags 0x04 with answer 0x90 become 0x87.
    f = static_cast<uint8_t>((f & ~0x83) | (answer & 0x80) | ((answer & 0x20) ? 0 : 0x02) | ((answer & 0x10) ? 0x01 : 0));
    h.SetU8(UnitHeader::kUnitFlags, f);
}

void StoreSlotStatusPair(int unit, int slot, uint8_t channelA, uint8_t channelB) {
    UnitStatusRecord& st = g_unitStatus[unit];
    // 0xFF stands for no new value and leaves the stored byte as it is.
    if (channelA != 0xFF) st.SetU8(Index(U::kInputStatus, slot, 0), channelA);
    if (channelB != 0xFF) st.SetU8(Index(U::kInputStatus, slot, 1), channelB);
}

void StoreCardCopyStatus(int unit, int slot, const uint8_t* card, const uint8_t* status) {
    UnitStatusRecord& st = g_unitStatus[unit];
    st.SetU32(Valid(slot, 0), 1);
    // A set bit 4 in card[3] drops the low four status bits: 0x3F is stored as 0x30. Channel B
    // below follows card[16] instead, except for the types listed as keeping their status.
    st.SetU8(Index(U::kInputStatus, slot, 0), static_cast<uint8_t>((card[3] & 0x10) ? status[0] & 0xF0 : status[0]));
    if (!IsTwoChannelCardType(card[0])) return;
    st.SetU32(Valid(slot, 1), 1);
    const bool channelBOff = (card[16] & 0x10) != 0 && !tr::kChannelBStatusKeptWhenOff.Has(card[7]);
    st.SetU8(Index(U::kInputStatus, slot, 1), static_cast<uint8_t>(channelBOff ? status[1] & 0xF0 : status[1]));
}

uint8_t UnitErrorValue(int unit) {
    const UnitStatusRecord& st = g_unitStatus[unit];
    uint8_t v = 0;
    for (int s = 0; s < kSlotsPerUnit; ++s) {
        const int t = Card(unit, s).U8(CardRecord::kCardType);
        // A card type left out of the status still counts while its slot is marked as failed.
        if (IsLeftOutOfStatus(t) && !FailedForSpare(unit, s)) continue;
        v |= st.U8(Index(U::kInputStatus, s, 0)) | st.U8(Index(U::kInputStatus, s, 1));
        if (!HasStatusTable(t)) continue;
        const CardStreamRecord& stream = CardStream(unit, s);
        // Error bits of channels A and B count only where the output is in use; the input status
        // above counts regardless.
        for (int k = 0; k < 2; ++k)
            if (OutputInUse(stream, k))
                v |= static_cast<uint8_t>((st.U8(Index(U::kErrorsB, s, k)) & 0x11) | (st.U8(Index(U::kErrorsA, s, k)) & 0x01));
        if (tr::kStatusInputsCD.Has(t))
            for (int k = 2; k < 4; ++k) v |= ExtraInputErrors(st, stream, t, s, k);
    }
    const uint8_t unitByte = st.U8(U::kUnitStatusFlags);
    switch (g_units[unit].header.U8(UnitHeader::kDeviceType)) {
    case kDeviceOneSlot: v |= unitByte & 0x08; break;
    case kDevice16Input: case kDeviceEightSlot: v |= unitByte & 0x03; break;
    default: break;
    }
    return v;
}

// Bit 0 of the input status is replaced by bit 4 of errorsB, and bit 0 of either error byte sets
// bit 7: status 0x05 with errorsB 0x01 gives 0x84.
uint8_t ChannelErrorByte(int unit, int slot, int k) {
    const UnitStatusRecord& st = g_unitStatus[unit];
    const uint8_t errorsB = st.U8(Index(U::kErrorsB, slot, k));
    uint8_t v = static_cast<uint8_t>((st.U8(Index(U::kInputStatus, slot, k)) & ~0x01) | ((errorsB >> 4) & 0x01));
    if ((errorsB & 0x01) || (st.U8(Index(U::kErrorsA, slot, k)) & 0x01)) v |= 0x80;
    return v;
}

int AnswerTemperature(const uint8_t* answer, bool bothSensors) {
    // The second sensor's value is in the third byte, so the answer needs three bytes when both
    // are asked for; the higher one wins.
    return bothSensors ? std::max(answer[0], answer[2]) : answer[0];
}
