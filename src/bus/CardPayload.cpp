/*
 * Translates between the stored card record and the bytes of bus frames, with the card type
 * choosing the layout. BuildCardPayload fills a write request from the record; ParseCardAnswer
 * goes the other way, either into the record or, when a destination is given, into that buffer
 * alone. For digital cards a read into the record ends in ApplyRecordOnlyBytes, which must run
 * after the common copy because it replaces bytes that copy has just stored. CardAnswerLastByte
 * gives the highest answer index the parser uses and has to change with it.
 */
#include "bus/BusCodec.h"

#include <algorithm>

#include "model/CardTypeRules.h"
#include "model/Store.h"
#include "model/typerules/Bus.h"

namespace {

namespace tr = cardtypes::bus;

// Software below 0x18: the cards that keep their audio option as an index still do.
bool OldAudioIndexFirmware(int unit, int slot) {
    return g_hardwareInfo[unit].U8(HardwareInfo::CardEntry(slot) + 2) < 0x18;
}

// Values fall into bands, so a round trip through AudioIndexToValue is not exact: 12 becomes index
// 1 and comes back as 14. Values from 24 up pass unchanged both ways.
uint8_t AudioValueToIndex(uint8_t v) {
    if (v < 12) return 0;
    if (v <= 15) return 1;
    if (v <= 17) return 2;
    if (v <= 20) return 3;
    if (v <= 23) return 4;
    return v;
}

uint8_t AudioIndexToValue(uint8_t v) {
    static const uint8_t kValues[] = {11, 14, 17, 20, 23};
    return v < 5 ? kValues[v] : v;
}

void ApplyRecordOnlyBytes(int t, const uint8_t* a, uint8_t* c, int unit, int slot);

}  // namespace

int BuildCardPayload(int unit, int slot, uint8_t* request) {
    const CardRecord& card = Card(unit, slot);
    const uint8_t* c = card.Bytes();
    const int t = c[CardRecord::kCardType];
    uint8_t* p = request + 7;
    // The length is five more than the payload bytes filled: 14 bytes give 19, and 27 bytes with
    // channel B give 32.
    int length = 19;
    auto copy = [&](int to, int from, int count) { std::copy_n(c + from, count, p + to); };

    if (IsAnalogueFamily(t)) {
        copy(0, 26, 14);
        if (tr::kAnalogueWithChannelB.Has(t)) {
            copy(14, 833, 9);
            copy(23, 848, 4);
            length = 32;
        }
        return length;
    }
    copy(0, 26, 4);
    copy(4, 40, 4);
    copy(8, 44, 2);
    copy(10, 36, 3);
    p[13] = 0;
    if (IsTwinFamily(t)) {
        copy(14, 833, 2);
        p[16] = c[835];
        copy(17, 842, 10);
        length = 32;
    }
    // These overrides must follow the copies above, which have already put c[43] into p[7] and
    // c[44], c[45] into p[8], p[9].
    if (tr::kInputSymbolRateBInByte7.Has(t)) p[7] = c[842];
    if (tr::kOutputSymbolRateInByte7.Has(t)) p[7] = c[44];
    if (tr::kAudioInBytes8And9.Has(t)) {
        p[8] = c[34];
        p[9] = c[35];
        // Only the wire gets the old firmware's index; the record keeps the value.
        if (tr::kAudioAsIndexBeforeSoftware18.Has(t) && OldAudioIndexFirmware(unit, slot))
            p[9] = AudioValueToIndex(c[35]);
    }
    if (IsTwinFamily(t) && tr::kAudioGroup.Has(t)) {
        if (tr::kSendsAudioB.Has(t)) {
            p[21] = c[840];
            p[22] = c[841];
        } else {
            p[20] = c[846];
        }
    }
    return length;
}

int ParseCardAnswer(int unit, int slot, const BusFrame& answer, uint8_t* dest, int destSize) {
    const int t = answer[7];
    if (tr::kNoCardInSlot.Has(t)) return ResCardNotAnswering;
    const bool toRecord = dest == nullptr;
    CardRecord& card = Card(unit, slot);
    uint8_t* c = card.Bytes();
    const int recordType = toRecord ? t : c[CardRecord::kCardType];
    const uint8_t* a = answer.b;

    // The copy fills the buffer from byte 0 in the order of the record's fields.
    int pos = 0;
    // pos advances even past destSize, so a short buffer is cut off, not overrun.
    auto put = [&](int recordOffset, int from, int count) {
        for (int i = 0; i < count; ++i, ++pos) {
            if (toRecord) c[recordOffset + i] = a[from + i];
            else if (pos < destSize) dest[pos] = a[from + i];
        }
    };
    auto skip = [&](int count) { pos += count; };

    if (IsAnalogueFamily(t)) {
        put(26, 7, 14);
        if (tr::kAnalogueWithChannelB.Has(t)) {
            put(833, 21, 9);
            put(848, 30, 4);
        }
    } else {
        put(26, 7, 14);
        const bool keepLast = tr::kKeepsOutputSettingsOnRead.Has(recordType);
        const bool keepFirst = tr::kKeepsInputSettingsOnRead.Has(recordType);
        // A skipped group leaves its three bytes in dest untouched, so the next group still lands
        // at its fixed position.
        if (keepFirst) skip(3); else put(40, 11, 3);
        if (keepLast) skip(3); else put(43, 14, 3);
    }
    if (!toRecord) return ResOk;
    if (!IsAnalogueFamily(t)) ApplyRecordOnlyBytes(t, a, c, unit, slot);

    UnitHeader& header = g_units[unit].header;
    const int deviceType = header.U8(UnitHeader::kDeviceType);
    if (deviceType == kDeviceFiveSlot || deviceType == kDeviceTwoSlotTwin)
        header.SetU8(UnitHeader::kSupplyFlags, (c[CardRecord::kFlags] & 0x08) ? 0x45 : 0x41);
    return ResOk;
}

int CardAnswerLastByte(int installedType, bool intoRecord) {
    constexpr int kChannelA = 20;   // answer bytes 7 .. 20
    constexpr int kChannelB = 33;   // answer bytes 21 .. 33
    if (IsAnalogueFamily(installedType)) return tr::kAnalogueWithChannelB.Has(installedType) ? kChannelB : kChannelA;
    // A copy takes only channel A's bytes of the digital families.
    return intoRecord && IsTwinFamily(installedType) ? kChannelB : kChannelA;
}

namespace {

void ApplyRecordOnlyBytes(int t, const uint8_t* a, uint8_t* c, int unit, int slot) {
    if (tr::kStoresByte7AsInputSymbolRateB.Has(t)) c[842] = a[14];
    if (tr::kOutputSymbolRateInByte7.Has(t)) c[44] = a[14];
    if (tr::kAudioAsIndexBeforeSoftware18.Has(t) && OldAudioIndexFirmware(unit, slot))
        c[35] = AudioIndexToValue(c[35]);
    if (IsTwinFamily(t)) {
        c[833] = a[21];
        c[834] = a[22];
        c[835] = a[23];
        for (int i = 0; i < 10; ++i) {
            const int off = 842 + i;
            if (tr::kKeepsOutputSettingsBOnRead.Has(t) && off >= 845 && off <= 847) continue;
            if (tr::kKeepsInputSettingsBOnRead.Has(t) && off <= 844) continue;
            c[off] = a[24 + i];
        }
        // Comes after the loop because the loop may have put a[28] into c[846], where the audio
        // group needs a[27].
        if (tr::kStoresAudioB.Has(t)) {
            c[840] = a[28];
            c[841] = a[29];
        } else if (tr::kAudioGroup.Has(t)) {
            c[846] = a[27];
        }
    }
}

}  // namespace
