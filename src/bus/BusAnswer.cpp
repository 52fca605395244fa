#include <algorithm>
#include <cstring>

#include "bus/BusCodec.h"
#include "bus/BusGlobals.h"
#include "model/Store.h"
#include "model/typerules/Bus.h"

namespace {

namespace tr = cardtypes::bus;

// Copies answer bytes [from, to] (never past L+1) into the caller's buffer,
// never past its end.
void ToBuffer(const BusCall& call, const BusFrame& a, int from, int to, int at = 0) {
    if (!call.buffer) return;
    to = std::min(to, a.Length() + 1);
    for (int i = from; i <= to && at < call.bufferSize; ++i, ++at) call.buffer[at] = a[i];
}

// Text from answer byte `from` up to its terminator, at most up to `last`
// and never beyond L+1; the buffer text is always terminated.
void TextToBuffer(const BusCall& call, const BusFrame& a, int from, int last, bool digitsOnly) {
    if (!call.buffer || call.bufferSize <= 0) return;
    last = std::min(last, a.Length() + 1);
    int k = 0;
    for (int i = from; i <= last && k + 1 < call.bufferSize; ++i) {
        const uint8_t ch = a[i];
        if (ch == 0) break;
        if (digitsOnly && !((ch >= '0' && ch <= '9') || ch == '+')) break;
        call.buffer[k++] = ch;
    }
    call.buffer[k] = 0;
}

int StoreInputEntry(const BusCall& call, const BusFrame& a) {
    if (a[7] == 0xFF) return ResOk;
    SatInputEntry* e = nullptr;
    if (call.buffer && call.buffer[0] == 1) {
        if (call.value >= 0 && call.value < kSatInputsPerUnit) e = &g_units[call.unit].header.satInputs[call.value];
    } else if (call.value == 0 || call.value == 1) {
        e = &g_satIfFields[call.unit].inputs[call.value];
    }
    if (!e) return ResInvalidData;
    // Fifteen name characters and a terminator; the band follows in its own byte.
    std::memcpy(e->At(0), a.b + 7, 15);
    e->SetU8(15, 0);
    e->SetU8(SatInputEntry::kBand, a[22]);
    std::memcpy(e->At(SatInputEntry::kLncOscillator.offset), a.b + 23, 5);
    return ResOk;
}

int StoreTimePartition(const BusFrame& a) {
    // The answer names its own partition; the block holds ten of them, and
    // the SMS text and e-mail fields follow directly behind the tenth.
    const int entry = a[6];
    if (entry >= BusControllerBlock::kTimePartitionCount) return ResInvalidData;
    const size_t base = BusControllerBlock::kTimePartitions + BusControllerBlock::kTimePartitionSize * entry;
    for (int i = 0; i < 6; ++i) {
        const size_t item = base + 4 * static_cast<size_t>(i);
        g_busController.SetU8(item, a[7 + 4 * i]);
        g_busController.SetU8(item + 1, a[8 + 4 * i]);
        g_busController.SetU16(item + 2, static_cast<uint16_t>((a[9 + 4 * i] << 8) | a[10 + 4 * i]));
    }
    return ResOk;
}

int StorePhoneNumber(const BusFrame& a) {
    const TextField field = BusControllerBlock::kPhoneNumbers.Entry(a[6]);
    // The numbers end where the time-partitioning entries begin.
    if (field.offset + field.width > BusControllerBlock::kTimePartitions) return ResInvalidData;
    const int last = std::min(26, a.Length() + 1);
    uint32_t k = 0;
    for (int i = 7; i <= last && k + 1 < field.width; ++i, ++k) {
        const uint8_t ch = a[i];
        if (!((ch >= '0' && ch <= '9') || ch == '+')) break;
        g_busController.SetU8(field.offset + k, ch);
    }
    g_busController.SetU8(field.offset + k, 0);
    return ResOk;
}

int StoreNitSettings(const BusFrame& a) {
    const int l = a.Length();
    if (l > 14 && a[16] > kMaxNitCardEntries) return ResInvalidData;
    g_project.SetU8(ProjectBlock::kNitOptions, a[6]);
    // The project keeps 112 entries of the frequency order; a longer list
    // would run into the fields behind it.
    g_project.SetU8(ProjectBlock::kNitFrequencyOrderCount,
                    static_cast<uint8_t>(std::min<int>(a[7], ProjectBlock::kNitFrequencyCount)));
    g_project.SetU8(ProjectBlock::kNitSourceAddress, a[8]);
    g_project.SetU8(ProjectBlock::kNitSourceSlot, a[9]);
    g_project.SetU16(ProjectBlock::kNitPid, static_cast<uint16_t>((a[10] << 8) | a[11]));
    g_project.SetI32(ProjectBlock::kNetworkId, a[12] * 256 + a[13]);
    g_lcnTable.SetI32(kLcnRowCount, a[14]);
    if (l > 13) g_lcnTable.SetU8(kLcnMode, a[15]);
    if (l > 14) g_nitCardEntries.count = a[16];
    return ResOk;
}

int StoreCardFunction(const BusCall& call, const BusFrame& a) {
    const int n = a[7];
    // n comes from the device: its code and n - 1 data bytes must be in the
    // answer (the copy of n bytes ends on the check byte), and the copy must
    // fit the caller's buffer.
    if (n > 0 && (7 + n > a.Length() + 1 || 2 + n > call.bufferSize)) return ResInvalidData;
    if (!call.buffer || call.bufferSize < 2) return ResOk;
    call.buffer[0] = a[7];
    // A count of 0 is the whole answer: there is no code behind it to take.
    if (n == 0) return ResOk;
    call.buffer[1] = a[8];
    std::memcpy(call.buffer + 2, a.b + 9, static_cast<size_t>(n));
    return ResOk;
}

// The last answer byte a command's parse takes from a fixed place; 0 when it
// reads only bytes the answer's length bounds. Data end at byte L+1: an
// answer that ends before the bytes its parse reads (a late answer to an
// earlier request, taken as the first complete frame) would hand over its
// check byte and zeros behind it as data. A "nothing here" in byte 7 needs
// only that byte.
int LastByteRead(const BusCall& call, const BusFrame& a) {
    switch (call.command) {
    case CmdReadCard: case CmdReadCardCopy:
        if (tr::kNoCardInSlot.Has(a[7])) return 7;
        return CardAnswerLastByte(a[7], call.command == CmdReadCard);
    case CmdReadCardIdentity: return tr::kNoCardInSlot.Has(a[7]) ? 7 : 11;
    case CmdReadInputEntry: return a[7] == 0xFF ? 7 : 27;
    case CmdReadUnitName: return a[7] == 0xFF ? 7 : 22;
    case CmdReadAddress: return 6;
    case CmdReadDeviceCode: case CmdReadVersion: case CmdReadInfo44: return 7;
    case CmdReadControllerSettings: return 25;
    case CmdReadDiseqcBox: return 14;
    case CmdReadTimePartition: return 30;
    case CmdReadSatIfField: return 19;
    case CmdReadNitCardEntries: return 6 + 10 * kNitCardEntrySize;
    case CmdReadLcnRows: return 6 + 10 * 8;
    // At least the LCN row count (data byte 8); mode and entry count follow
    // only in the longer answers.
    case CmdReadNitSettings: return 14;
    case CmdReadNitFrequencies: case CmdReadNitRecord: return 22;
    case CmdReadCardStatus: return 10;
    // The count; the code and data behind it are bounded by the count and L.
    case CmdCardFunction: return 7;
    // The status of a unit or field: as many data bytes as the caller gives
    // in its value (the request carries none), else what comes.
    case CmdReadUnitStatus: return call.value > 0 ? 5 + call.value : 0;
    // The number's index and the supply byte; what follows them is bounded by L.
    case CmdReadPhoneNumber: case CmdReadSupplyConfig: return 6;
    default: return 0;
    }
}

}  // namespace

int StoreBusAnswer(const BusCall& call, const BusFrame& /*request*/, const BusFrame& a) {
    const int l = a.Length();
    if (LastByteRead(call, a) > l + 1) return ResInvalidData;
    switch (call.command) {
    case CmdReadCard:
        return ParseCardAnswer(call.unit, call.value, a, nullptr, 0);
    case CmdReadCardCopy:
        return ParseCardAnswer(call.unit, call.value, a, call.buffer, call.buffer ? call.bufferSize : 0);
    case CmdTableBlock: case CmdXmlBlock:
        if (call.buffer) {
            std::memset(call.buffer, 0, static_cast<size_t>(std::min(call.bufferSize, 150)));
            if (call.bufferSize > 0) call.buffer[0] = static_cast<uint8_t>(std::max(l - 5, 0));
            ToBuffer(call, a, 7, l + 1, 1);
        }
        return ResOk;
    case CmdReadAddress:
        ToBuffer(call, a, 6, 6);
        return ResOk;
    case CmdReadDeviceCode: case CmdReadVersion: case CmdReadInfo44:
        ToBuffer(call, a, 6, 7);
        return ResOk;
    case CmdReadInfo46: case CmdNitQuery: case CmdReadUnitStatus: case CmdReadTemperature:
        ToBuffer(call, a, 6, l + 1);
        return ResOk;
    case CmdReadInputEntry:
        return StoreInputEntry(call, a);
    case CmdReadUnitName:
        if (a[7] != 0xFF) {
            uint8_t* name = g_units[call.unit].header.At(UnitHeader::kUnitName.offset);
            std::memcpy(name, a.b + 7, 16);
            name[16] = 0;
        }
        return ResOk;
    case CmdReadControllerSettings:
        ToBuffer(call, a, 6, 25);
        return ResOk;
    case CmdReadDiseqcBox:
        ToBuffer(call, a, 8, 14);
        return ResOk;
    case CmdReadTimePartition:
        return StoreTimePartition(a);
    case CmdReadControllerText:
        TextToBuffer(call, a, 7, 36, false);
        return ResOk;
    case CmdReadControllerLine:
        TextToBuffer(call, a, 7, 38, false);
        return ResOk;
    case CmdReadControllerDigits:
        TextToBuffer(call, a, 6, 24, true);
        return ResOk;
    case CmdReadSatIfField:
        ToBuffer(call, a, 6, 19);
        return ResOk;
    case CmdReadNitCardEntries:
        if (call.value < 0 || 10 * (call.value + 1) > kMaxNitCardEntries) return ResInvalidData;
        std::memcpy(g_nitCardEntries.entries[10 * call.value], a.b + 7, 10 * kNitCardEntrySize);
        return ResOk;
    case CmdReadLcnRows:
        if (call.value < 0 || 10 * (call.value + 1) > kMaxLcnRows) return ResInvalidData;
        for (int r = 0; r < 10; ++r) {
            const size_t row = kLcnRows + kLcnRowSize * static_cast<size_t>(10 * call.value + r);
            std::memcpy(g_lcnTable.At(row + 2), a.b + 7 + 8 * r, 8);
        }
        return ResOk;
    case CmdReadNitSettings:
        return StoreNitSettings(a);
    case CmdReadNitFrequencies:
        if (call.value < 0 || 8 * (call.value + 1) > ProjectBlock::kNitFrequencyCount) return ResInvalidData;
        for (int i = 0; i < 8; ++i)
            g_project.SetNitFrequency(8 * call.value + i, (a[7 + 2 * i] << 8) | a[8 + 2 * i]);
        return ResOk;
    case CmdReadNitRecord:
        ToBuffer(call, a, 7, 22);
        return ResOk;
    case CmdReadPhoneNumber:
        return StorePhoneNumber(a);
    case CmdReadControllerName:
        // No byte 6 (an answer without data) names no more than a 0 there.
        if (l >= 5 && a[6] != 0) TextToBuffer(call, a, 6, 35, false);
        return ResOk;
    case CmdReadCardIdentity:
        if (tr::kNoCardInSlot.Has(a[7])) return ResCardNotAnswering;
        if (call.buffer && call.bufferSize >= 5) {
            std::memcpy(call.buffer, a.b + 7, 5);
            if (tr::kMisreportsVersion17a.Has(a[7]) && a[9] == 0x17 && a[10] == 0x61) {
                call.buffer[1] = 0x10;
                call.buffer[2] = 0;
                call.buffer[3] = 0;
            }
        }
        return ResOk;
    case CmdCardFunction:
        return StoreCardFunction(call, a);
    case CmdReadCardStatus:
        ToBuffer(call, a, 7, 10);
        return ResOk;
    case CmdReadSupplyConfig:
        if (call.buffer && call.bufferSize >= 2) {
            call.buffer[0] = a[6];
            call.buffer[1] = l == 6 ? a[7] : 0;
        }
        return ResOk;
    default:
        return ResOk;
    }
}
