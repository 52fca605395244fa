/*
 * Turns a BusCall into a complete request frame, with data from the caller's buffer or straight
 * from the stored units, bus controller, project and LCN table. BuildBusRequest clears the frame,
 * fills the data area and picks a length by command, then seals the check bytes. Building can also
 * change shared state: several write commands set g_deviceChanged, and a card write settles the
 * supply flags before its payload is built. Numbers split into bytes here go out high byte first,
 * as StoreBusAnswer reads them.
 */
#include <algorithm>
#include <cstring>

#include "bus/BusCodec.h"
#include "bus/BusGlobals.h"
#include "model/Store.h"
#include "model/typerules/Bus.h"
#include "platform/ui/Desktop.h"

namespace {

namespace tr = cardtypes::bus;

// Card-function codes that change the card.
bool CardFunctionWrites(uint8_t code) {
    switch (code) {
    case 0x02: case 0x0A: case 0x0D: case 0x82: case 0x8A: case 0x8D: case 0xA5: return true;
    default: return false;
    }
}

// Yields 0 without a buffer or past its end, so the builders can ask for a fixed number of bytes
// whatever the caller supplied. Only the upper bound is tested; i must not be negative.
int BufferByte(const BusCall& call, int i) {
    return call.buffer && i < call.bufferSize ? call.buffer[i] : 0;
}

// Copies count bytes of the caller's buffer (zeros past its end) to the data area.
void CopyFromBuffer(const BusCall& call, int from, int count, uint8_t* to) {
    for (int i = 0; i < count; ++i) to[i] = static_cast<uint8_t>(BufferByte(call, from + i));
}

// Leading phone-number characters of the buffer: digits, '+' and zero bytes.
int LeadingDigits(const BusCall& call, int limit) {
    // Zero bytes count too, so a number in a zero-filled buffer is measured up to the limit: "+49"
    // followed by zeros gives 20 for a limit of 20, while "12x" gives 2.
    int k = 0;
    while (k < limit && k < call.bufferSize) {
        const int ch = BufferByte(call, k);
        if (!((ch >= '0' && ch <= '9') || ch == '+' || ch == 0)) break;
        ++k;
    }
    return k;
}

int TextLength(const BusCall& call, int limit) {
    int k = 0;
    while (k < limit && k < call.bufferSize && BufferByte(call, k) != 0) ++k;
    return k;
}

// The LNC supply of a five-slot unit is switched off when it would be overloaded.
void ApplyLncSupplyRule(const BusCall& call) {
    UnitHeader& header = g_units[call.unit].header;
    CardRecord& card = Card(call.unit, call.value);
    uint8_t flags = card.U8(CardRecord::kFlags);
    // Only a unit at 0x45 gives the card bit 0x08; any other value clears the bit and skips the
    // overload test.
    if (header.U8(UnitHeader::kSupplyFlags) != 0x45) {
        card.SetU8(CardRecord::kFlags, flags & ~0x08);
        return;
    }
    card.SetU8(CardRecord::kFlags, flags | 0x08);
    if (header.U8(UnitHeader::kDeviceType) != kDeviceFiveSlot) return;
    bool allFilled = true, heavy = false;
    // Overload needs all five slots filled and at least one card of a listed type; four cards with
    // a listed one among them leave the supply on.
    for (int s = 0; s < 5; ++s) {
        const int t = Card(call.unit, s).U8(CardRecord::kCardType);
        allFilled = allFilled && !tr::kNoCardInSlot.Has(t);
        heavy = heavy || tr::kOverloadsLncSupply.Has(t);
    }
    if (!allFilled || !heavy) return;
    // While the unit stays at 0x41, later card writes take the early return above and clear the
    // bit on their card without showing the message again.
    header.SetU8(UnitHeader::kSupplyFlags, 0x41);
    card.SetU8(CardRecord::kFlags, card.U8(CardRecord::kFlags) & ~0x08);
    ui::MessageBox(call.owner, QStringLiteral("Die LNC-Speisung wird aufgrund von Überlast deaktiviert!"),
                   QStringLiteral("Informationen!"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

// Input v of the unit (target 1) or of the SAT-IF field.
SatInputEntry* InputEntry(const BusCall& call) {
    if (BufferByte(call, 0) == 1) {
        if (call.value < 0 || call.value >= kSatInputsPerUnit) return nullptr;
        return &g_units[call.unit].header.satInputs[call.value];
    }
    if (call.value < 0 || call.value > 1) return nullptr;
    return &g_satIfFields[call.unit].inputs[call.value];
}

}  // namespace

// Commands with different data layouts share the wire codes 0x00 and 0x03, so a wire code can't be
// mapped back; StoreBusAnswer picks its parse by call.command instead.
uint8_t WireCommand(int command) {
    switch (command) {
    case CmdReadControllerSettings: case CmdReadDiseqcBox: case CmdReadCardCopy:
    case CmdReadSatIfField: return 0x00;
    case CmdWriteControllerSettings: case CmdWriteDiseqcBox: case CmdWriteSatIfField: return 0x03;
    case CmdIdentify: return 0xE0;
    case CmdReadTimePartition: return 0xE6;
    case CmdWriteTimePartition: return 0xE7;
    case CmdReadControllerText: return 0xEA;
    case CmdWriteControllerText: return 0xEB;
    case CmdReadControllerDigits: return 0xEC;
    case CmdWriteControllerDigits: return 0xED;
    case CmdReadControllerLine: return 0xEE;
    case CmdWriteControllerLine: return 0xEF;
    case CmdReadControllerStatus: return 0xF2;
    default: return static_cast<uint8_t>(command);
    }
}

// This list has to match the cases of BuildBusRequest that send slot1, since AddressedCardType
// relies on it to tell whether call.value is a slot.
bool IsCardCommand(int command) {
    switch (command) {
    case CmdReadCard: case CmdWriteCard: case CmdTableBlock: case CmdXmlBlock: case CmdReadDiseqcBox:
    case CmdWriteDiseqcBox: case CmdReadCardCopy: case CmdReadCardIdentity: case CmdCardFunction:
    case CmdReadCardStatus: case CmdRestartCard: return true;
    default: return false;
    }
}

int AddressedCardType(const BusCall& call) {
    if (!IsCardCommand(call.command) || call.unit < 0 || call.unit >= kMaxUnits || call.value < 0 ||
        call.value >= kSlotsPerUnit)
        return 0;
    return Card(call.unit, call.value).U8(CardRecord::kCardType);
}

void BuildBusRequest(const BusCall& call, BusFrame& rq) {
    // The cases lean on this: bytes they leave unset within a fixed length go out as zeros.
    rq.Clear();
    rq.StartRequest(call.address, WireCommand(call.command));
    uint8_t* d = rq.b + 6;
    const auto v = static_cast<uint8_t>(call.value);
    const auto slot1 = static_cast<uint8_t>(call.value + 1);
    // L counts address, command and header check, hence 3 without data. With n data bytes a data
    // check joins them and L is n + 4, so a lone slot byte gives 5.
    int length = 3;
    // Frames must fit the 200-byte buffer whatever count the caller gives.
    constexpr int kMaxRequestData = kFrameBufferSize - 7;

    switch (call.command) {
    case CmdReadCard: case CmdReadDiseqcBox: case CmdReadCardCopy: case CmdReadCardIdentity:
    case CmdReadCardStatus: case CmdRestartCard:
        d[0] = slot1;
        length = 5;
        break;
    case CmdWriteCard:
        g_deviceChanged = 1;
        ApplyLncSupplyRule(call);
        d[0] = slot1;
        length = BuildCardPayload(call.unit, call.value, rq.b);
        break;
    case CmdTableBlock: case CmdXmlBlock: {
        // The buffer starts with its own count. The cap leaves one byte for the slot: at most 192
        // bytes give L 197, and the data check lands in byte 199, the last of the frame.
        const int n = std::min(BufferByte(call, 0), kMaxRequestData - 1);
        d[0] = slot1;
        CopyFromBuffer(call, 1, n, d + 1);
        length = n + 5;
        break;
    }
    case CmdSetAddress:
        d[0] = static_cast<uint8_t>(BufferByte(call, 0));
        length = 5;
        break;
    case CmdReadInputEntry: case CmdReadUnitName: case CmdReadTimePartition: case CmdReadControllerText:
    case CmdReadControllerLine: case CmdReadNitCardEntries: case CmdReadLcnRows:
    case CmdReadNitFrequencies: case CmdReadNitRecord: case CmdReadPhoneNumber:
        d[0] = v;
        length = 5;
        break;
    case CmdWriteInputEntry: {
        g_deviceChanged = 1;
        d[0] = v;
        // The entry fills bytes 7 to 27 of the frame, the same places StoreInputEntry takes it
        // from; the name's terminator in record byte 15 isn't sent.
        if (const SatInputEntry* e = InputEntry(call)) {
            std::memcpy(d + 1, e->Bytes(), 15);
            d[16] = e->U8(SatInputEntry::kBand);
            std::memcpy(d + 17, e->Bytes() + SatInputEntry::kLncOscillator.offset, 5);
        }
        length = 26;
        break;
    }
    case CmdWriteUnitName:
        g_deviceChanged = 1;
        d[0] = v;
        std::memcpy(d + 1, g_units[call.unit].header.Bytes() + UnitHeader::kUnitName.offset, 16);
        length = 21;
        break;
    case CmdWriteControllerSettings: {
        const int generation = g_busController.U8(BusControllerBlock::kControllerGeneration);
        const int n = generation >= 1 && generation <= 3 ? 20 : 10;
        CopyFromBuffer(call, 0, n, d);
        length = n + 4;
        break;
    }
    case CmdIdentify:
        for (int i = 0; i < 8; ++i) {
            const int ch = BufferByte(call, i);
            d[i] = static_cast<uint8_t>(ch == 0xFE ? 0 : ch);
        }
        length = 12;
        break;
    case CmdWriteDiseqcBox:
        d[0] = slot1;
        d[1] = 0x30;
        CopyFromBuffer(call, 0, 7, d + 2);
        // L 19 covers 15 data bytes; nine are set here, and the last six stay zero.
        length = 19;
        break;
    case CmdWriteTimePartition: {
        d[0] = v;
        if (call.value >= 0 && call.value < 16) {
            const size_t base = BusControllerBlock::kTimePartitions +
                                BusControllerBlock::kTimePartitionSize * static_cast<size_t>(call.value);
            for (int i = 0; i < 6; ++i) {
                const size_t item = base + 4 * static_cast<size_t>(i);
                const uint16_t value = g_busController.U16(item + 2);
                d[1 + 4 * i] = g_busController.U8(item);
                d[2 + 4 * i] = g_busController.U8(item + 1);
                d[3 + 4 * i] = static_cast<uint8_t>(value >> 8);
                d[4 + 4 * i] = static_cast<uint8_t>(value);
            }
        }
        length = 29;
        break;
    }
    case CmdWriteControllerText:
        d[0] = v;
        CopyFromBuffer(call, 0, 30, d + 1);
        length = 35;
        break;
    case CmdReadControllerDigits: case CmdReadControllerStatus:
        // L 4 means no data but still a data check, in byte 6. It comes out as 0, because the
        // header check already makes bytes 2 to 5 sum to 0.
        length = 4;
        break;
    case CmdWriteControllerDigits: {
        const int k = LeadingDigits(call, 20);
        CopyFromBuffer(call, 0, k, d);
        length = 4 + k;
        break;
    }
    case CmdWriteControllerLine: {
        const int k = TextLength(call, 33);
        d[0] = v;
        CopyFromBuffer(call, 0, k, d + 1);
        length = 5 + k;
        break;
    }
    case CmdWriteSatIfField:
        CopyFromBuffer(call, 0, 14, d);
        length = 18;
        break;
    case CmdWriteNitCardEntries:
        d[0] = v;
        // Entries travel in pages of ten, so 80 entries make pages 0 to 7. Another page number
        // leaves the data behind the index zero, at the same length.
        if (call.value >= 0 && 10 * (call.value + 1) <= kMaxNitCardEntries)
            std::memcpy(d + 1, g_nitCardEntries.entries[10 * call.value], 10 * kNitCardEntrySize);
        length = 95;
        break;
    case CmdNitQuery:
        CopyFromBuffer(call, 0, 3, d);
        length = 7;
        break;
    case CmdWriteLcnRows: {
        d[0] = v;
        const uint8_t mode = g_lcnTable.U8(kLcnMode);
        for (int r = 0; r < 10 && call.value >= 0 && 10 * call.value + r < kMaxLcnRows; ++r) {
            const size_t row = kLcnRows + kLcnRowSize * static_cast<size_t>(10 * call.value + r);
            uint8_t* out = d + 1 + 8 * r;
            std::memcpy(out, g_lcnTable.Bytes() + row + 2, 8);
            // The mark goes into the frame's copy, so the stored row keeps its LCN unmarked; a
            // last byte of 0x05 leaves as 0x85.
            if (mode == 1 && g_lcnTable.U8(row) == 2) out[7] |= 0x80;
        }
        length = 85;
        break;
    }
    case CmdWriteNitSettings: {
        const ProjectBlock& p = g_project;
        const uint32_t networkId = p.U32(ProjectBlock::kNetworkId);
        const uint16_t pid = p.U16(ProjectBlock::kNitPid);
        const uint8_t bytes[11] = {p.U8(ProjectBlock::kNitOptions), p.U8(ProjectBlock::kNitFrequencyOrderCount),
                                   p.U8(ProjectBlock::kNitSourceAddress), p.U8(ProjectBlock::kNitSourceSlot),
                                   static_cast<uint8_t>(pid >> 8), static_cast<uint8_t>(pid),
                                   static_cast<uint8_t>(networkId >> 8), static_cast<uint8_t>(networkId),
                                   static_cast<uint8_t>(g_lcnTable.U32(kLcnRowCount)),
                                   g_lcnTable.U8(kLcnMode), static_cast<uint8_t>(g_nitCardEntries.count)};
        std::memcpy(d, bytes, sizeof bytes);
        length = 15;
        break;
    }
    case CmdWriteNitFrequencies:
        d[0] = v;
        for (int i = 0; i < 8 && call.value >= 0; ++i) {
            const int index = 8 * call.value + i;
            // The list has 112 entries, so page 13 carries the last eight, 104 to 111.
            if (index >= ProjectBlock::kNitFrequencyCount) break;
            const int32_t f = g_project.NitFrequency(index);
            d[1 + 2 * i] = static_cast<uint8_t>(f >> 8);
            d[2 + 2 * i] = static_cast<uint8_t>(f);
        }
        length = 21;
        break;
    case CmdWriteNitRecord:
        d[0] = v;
        CopyFromBuffer(call, 0, 16, d + 1);
        length = 21;
        break;
    case CmdWriteUnitCardTypes: {
        d[0] = static_cast<uint8_t>(call.unit);
        const int deviceType = g_units[call.unit].header.U8(UnitHeader::kDeviceType);
        const int slotCount = deviceType == kDeviceOneSlot ? 1
                          : deviceType == kDeviceTwoSlotTwin ? 2
                          : deviceType == kDeviceFiveSlot ? 5 : kSlotsPerUnit;
        // L 13 is fixed for the unit index and eight types; slots a smaller unit doesn't have go
        // out as 0, even if their records hold a type.
        for (int s = 0; s < slotCount; ++s) d[1 + s] = Card(call.unit, s).U8(CardRecord::kCardType);
        length = 13;
        break;
    }
    case CmdWriteUnitAddresses: {
        const int count = g_project.I32(ProjectBlock::kUnitCount);
        for (int u = 0; u < kMaxUnits; ++u) {
            // 0xFF marks a place without a bus address: units beyond the project's count and
            // external ones.
            const bool used = u < count && g_units[u].header.U8(UnitHeader::kDeviceType) != kDeviceExternal;
            d[u] = used ? g_project.BusAddress(u) : 0xFF;
        }
        length = 24;
        break;
    }
    case CmdWriteFieldAddresses: {
        const int count = g_project.U8(ProjectBlock::kSatIfFieldCount);
        for (int f = 0; f < kMaxSatIfFields; ++f)
            d[f] = f < count ? g_satIfFields[f].U8(SatIfFieldRecord::kBusAddress) : 0xFF;
        length = 24;
        break;
    }
    case CmdWritePhoneNumber: {
        const int k = LeadingDigits(call, 20);
        d[0] = v;
        CopyFromBuffer(call, 0, k, d + 1);
        length = 5 + k;
        break;
    }
    case CmdWriteControllerName: {
        const int k = TextLength(call, 31);
        CopyFromBuffer(call, 0, k, d);
        length = 4 + k;
        break;
    }
    case CmdCardFunction: {
        // n counts the function code and the data behind it. It is held to what the buffer can
        // supply after its count byte and to 191, so that slot, count and data check still fit.
        const int n = std::min(BufferByte(call, 0), std::min(call.bufferSize - 1, kMaxRequestData - 2));
        d[0] = slot1;
        CopyFromBuffer(call, 0, n + 1, d + 1);
        // The copy brought in the caller's count, which may be larger than the limited n; the
        // count byte and L must agree.
        d[1] = static_cast<uint8_t>(n);
        // With n at 0 no code was copied, and d[2] is still the 0 from Clear, which is not a
        // writing code.
        if (CardFunctionWrites(d[2])) g_deviceChanged = 1;
        length = n + 6;
        break;
    }
    case CmdWriteSupplyConfig:
        CopyFromBuffer(call, 0, 2, d);
        length = 6;
        break;
    default:
        break;
    }
    // SealRequest finds the place of the data check from L, and its sums cover L and the data, so
    // both have to be final by now.
    rq.SetLength(length);
    rq.SealRequest();
}
