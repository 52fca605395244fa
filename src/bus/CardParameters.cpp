// TransferCardParameters: the parameter blocks that the card editors, unit
// read and program and spare-card switching exchange by program code.
#include <QString>
#include <algorithm>

#include "bus/CardFunctions.h"
#include "bus/OnlineRecords.h"
#include "model/Store.h"
#include "model/typerules/Bus.h"
#include "platform/ui/Desktop.h"

namespace {

namespace tr = cardtypes::bus;

// Bundles a card's place, type and record for the helpers. The versions come from g_hardwareInfo
// without a bus transfer, so they are only as fresh as the last identity stored there.
struct CardRef {
    int unit, slot, type;
    CardRecord& r;
    int hardware() const { return g_hardwareInfo[unit].U8(HardwareInfo::CardEntry(slot) + 1); }
    int software() const { return g_hardwareInfo[unit].U8(HardwareInfo::CardEntry(slot) + 2); }
};

// Cards whose lock information covers one channel.
bool LocksOneChannel(const CardRef& c) {
    return tr::kLocksOneChannel.Has(c.type) || (tr::kLocksOneChannelAfter22.Has(c.type) && c.software() > 22);
}

constexpr uint16_t kUnusedPid = 0x1FFF;

// Copies consecutive answer words into the record, starting at answer byte firstByte. With pid set
// only the 13 PID bits are kept; otherwise the upper three bits survive too.
void SetWords(CardRecord& r, size_t at, int count, int firstByte, bool pid) {
    for (int k = 0; k < count; ++k) {
        const uint16_t v = AnswerWord(firstByte + 2 * k);
        r.SetU16(at + 2 * size_t(k), pid ? static_cast<uint16_t>(v & 0x1FFF) : v);
    }
}

// CfReadTsFiltersA / CfReadTsFiltersB (codes 16 and 33): the decoder PIDs of a channel.
void StoreDecoderPids(CardRecord& r, bool channelB) {
    const size_t pids = channelB ? CardRecord::kDecoderPidsB : CardRecord::kDecoderPids;
    const size_t extra = channelB ? CardRecord::kExtraPidsB : CardRecord::kExtraPids;
    for (int k = 0; k < 4; ++k) {
        const uint16_t v = AnswerWord(2 + 2 * k);
        // Bit 15 marks a PID in use. 0x8100 is stored as 0x0100, while 0x1FFF (bit 15 clear) and
        // 0x8000 (PID 0) both become 0, the record's value for no PID.
        r.SetU16(pids + 2 * size_t(k), v <= 0x8000 ? 0 : static_cast<uint16_t>(v & 0x1FFF));
    }
    // Cleared first, so that words a short answer does not bring read as 0 instead of keeping old
    // values.
    r.Fill(extra, 16, 0);
    const int n = AnswerCount();
    // The four decoder PIDs end at B[9]. Two more words start at B[10] and six at B[14], together
    // the 16 bytes cleared above.
    if (n >= 10) SetWords(r, extra, 2, 10, true);
    if (n >= 14) SetWords(r, extra + 4, 6, 14, true);
}

// The counterpart of StoreDecoderPids: 0x0100 goes out as 0x8100, and 0 as 0x1FFF without bit 15,
// which reads back as 0. The eight extra words follow unchanged, which makes 24 data bytes.
void WriteDecoderPids(CardFunctionRequest& rq, const CardRecord& r, bool channelB) {
    const size_t pids = channelB ? CardRecord::kDecoderPidsB : CardRecord::kDecoderPids;
    const size_t extra = channelB ? CardRecord::kExtraPidsB : CardRecord::kExtraPids;
    for (int k = 0; k < 4; ++k) {
        const uint16_t v = r.U16(pids + 2 * size_t(k));
        rq.U16(v == 0 ? kUnusedPid : (v | 0x8000));
    }
    for (int k = 0; k < 8; ++k) rq.U16(r.U16(extra + 2 * size_t(k)));
}

// Copies answer bytes from B[2] into a field, never beyond its size.
void StoreAnswerBytes(CardRecord& r, size_t at, int size) {
    // The count includes the sub-command, hence the minus 1. A short answer leaves the rest of the
    // field untouched, and an empty one makes n negative, so nothing is copied.
    const int n = std::min(AnswerCount() - 1, size);
    for (int k = 0; k < n; ++k) r.SetU8(at + size_t(k), AnswerByte(2 + k));
}

// CfReadFmInputQuality / CfReadInputQualityB: the live status of one input, and for most cards the other's too.
// A half counts as measured only when the answer holds its status byte and
// its three words; an answer without the status byte leaves the unit status
// as it was.
void StoreLiveStatus(const CardRef& c, int input, bool both) {
    constexpr int kStatusByte = 2, kHalfA = 8, kHalfB = 15;   // answer counts that reach B[2], B[8], B[15]
    SignalMeasurement& st = g_signalMeasurement;
    if (AnswerCount() < kStatusByte) return;
    // CfReadInputQualityB answers for input B alone, in the layout of input A.
    uint8_t& status = input == 0 ? st.statusA : st.statusB;
    uint16_t* words[3] = {input == 0 ? &st.wordA1 : &st.wordB1, input == 0 ? &st.wordA2 : &st.wordB2,
                          input == 0 ? &st.wordA3 : &st.wordB3};
    status = AnswerByte(2);
    for (int k = 0; k < 3; ++k) *words[k] = AnswerWord(3 + 2 * k);
    // The status and words above are stored even from a short answer; this flag tells whether they
    // count. It is only ever added here, so clearing old flags is left to the caller.
    if (AnswerCount() >= kHalfA) st.measured |= input == 0 ? MfInputA : MfInputB;
    UnitStatusRecord& us = g_unitStatus[c.unit];
    const size_t at = size_t(4 * c.slot + input);
    // The live answer updates only an input that is already marked valid, as ReadCardStatus does.
    // Just bit 1 is replaced: a stored 0x05 and a live 0x02 give 0x07.
    if (us.U32(UnitStatusRecord::kStatusValid + 4 * at) != 0) {
        const uint8_t s = us.U8(UnitStatusRecord::kInputStatus + at);
        us.SetU8(UnitStatusRecord::kInputStatus + at, static_cast<uint8_t>((s & ~0x02) | (status & 0x02)));
    }
    // With exactly 18 counted bytes, these types use the space from B[9] on for a level and two
    // 32-bit counters instead of input B. The high word comes first: 0x0001 and 0x86A0 make
    // 100,000.
    if (tr::kLiveLevelAndErrors.Has(c.type) && AnswerCount() == 18) {
        st.levelTenths = AnswerWord(9);
        st.perCount = (uint32_t(AnswerWord(11)) << 16) | AnswerWord(13);
        st.perSeconds = (uint32_t(AnswerWord(15)) << 16) | AnswerWord(17);
        st.measured |= MfLevelTenths | MfPerCount | MfPerSeconds;
    } else if (both) {
        // The second half repeats the layout of the first, seven bytes further on.
        st.statusB = AnswerByte(9);
        st.wordB1 = AnswerWord(10);
        st.wordB2 = AnswerWord(12);
        st.wordB3 = AnswerWord(14);
        if (AnswerCount() >= kHalfB) st.measured |= MfInputB;
    }
}

// Codes 176/177: the RDS settings of a channel.
int ReadRds(ui::Window* owner, const CardRef& c, bool channelB) {
    CardRecord& r = c.r;
    const size_t pi = channelB ? CardRecord::kRdsPiB : CardRecord::kRdsPi;
    const size_t settings = channelB ? CardRecord::kParamWordsB : CardRecord::kRdsSettings;
    // Two formats exist. Cards with hardware 0x40 or later in this set use codes 176/177 with PI,
    // settings and name in that order; older ones fall through to the twin test below.
    if (tr::kRdsCodesFromHardware40.Has(c.type) && c.hardware() >= 0x40) {
        if (CardFunctionRequest(channelB ? 177 : 176).Send(owner, c.unit, c.slot) != 0) return 0;
        r.SetU16(pi, AnswerWord(2));
        r.SetU16(settings, AnswerWord(4));
        // Channel B's name sits at record offset 936 in this format but at 1020 in the twin
        // format, so reading and writing must use the same pair.
        for (int k = 0; k < 8; ++k) r.SetU8((channelB ? 936u : CardRecord::kRdsPsName.offset) + size_t(k), AnswerByte(6 + k));
        return 1;
    }
    // Neither format applies: success without a transfer.
    if (!tr::kTwinRds.Has(c.type)) return 1;
    // 0xA6 is 0x26 with the channel B bit set. The answer holds the name from B[4], PI at B[12]
    // and the settings at B[14].
    if (CardFunctionRequest(channelB ? 0xA6 : 0x26).U8(0).U8(0).Send(owner, c.unit, c.slot) != 0) return 0;
    for (int k = 0; k < 8; ++k) {
        const uint8_t ch = AnswerByte(4 + k);
        // Control characters are stored as 0; WriteRds treats them the same way in this format.
        r.SetU8((channelB ? 1020u : CardRecord::kRdsPsName.offset) + size_t(k), ch < 0x20 ? 0 : ch);
    }
    r.SetU16(pi, AnswerWord(12));
    r.SetU16(settings, AnswerWord(14));
    return 1;
}

// Codes 178/179.
int WriteRds(ui::Window* owner, const CardRef& c, bool channelB) {
    const CardRecord& r = c.r;
    const size_t pi = channelB ? CardRecord::kRdsPiB : CardRecord::kRdsPi;
    const size_t settings = channelB ? CardRecord::kParamWordsB : CardRecord::kRdsSettings;
    if (tr::kRdsCodesFromHardware40.Has(c.type) && c.hardware() >= 0x40) {
        // A PI of 0 is refused before anything is sent, with the same 0 as a bus failure. The twin
        // format below has no such check.
        if (r.U16(pi) == 0) {
            ui::MessageBox(owner,
                           channelB ? QStringLiteral("PI-Code der RDS-Daten für Kanal B ungültig!")
                                    : QStringLiteral("PI-Code der RDS-Daten für Kanal A ungültig!"),
                           QStringLiteral("Achtung!"), ui::MB_OK | ui::MB_ICONWARNING);
            return 0;
        }
        CardFunctionRequest rq(channelB ? 179 : 178);
        rq.U16(r.U16(pi)).U16(r.U16(settings));
        for (int k = 0; k < 8; ++k) {
            const uint8_t ch = r.U8((channelB ? 936u : CardRecord::kRdsPsName.offset) + size_t(k));
            // Control characters become spaces, but a 0 stays 0.
            rq.U8(ch != 0 && ch < 0x20 ? ' ' : ch);
        }
        return rq.Send(owner, c.unit, c.slot) == 0 ? 1 : 0;
    }
    if (!tr::kTwinRds.Has(c.type)) return 1;
    const size_t name = channelB ? 1020u : CardRecord::kRdsPsName.offset;
    CardFunctionRequest rq(channelB ? 0xA7 : 0x27);
    // Bit 2 is added only when the name's first character is not 0. With the zero byte after it,
    // name, PI and settings land at the same buffer positions as in the answer ReadRds takes
    // apart.
    rq.U8(r.U8(name) != 0 ? 7 : 3).U8(0);
    for (int k = 0; k < 8; ++k) {
        const uint8_t ch = r.U8(name + size_t(k));
        rq.U8(ch < 0x20 ? 0 : ch);
    }
    rq.U16(r.U16(pi)).U16(r.U16(settings));
    return rq.Send(owner, c.unit, c.slot) == 0 ? 1 : 0;
}

// Turns the bus convention (0 is success) into this function family's convention (1 is success).
int Sent(int busResult) { return busResult == 0 ? 1 : 0; }

}  // namespace

// Dispatches on the program code. Most codes are the sub-command itself; the three 0xFFxx codes
// stand for 0x11, 0x12 and 0x22, which as plain codes already name the decoder PID and barker list
// transfers. Blocks that were read go into the card record, with exceptions such as the clock and
// the NIT settings.
int TransferCardParameters(ui::Window* owner, int code, int unit, int slot, int value) {
    // Checked before the record and the hardware information are indexed.
    if (unit < 0 || unit >= kMaxUnits || slot < 0 || slot >= kSlotsPerUnit) return 0;
    CardRecord& r = Card(unit, slot);
    const CardRef c{unit, slot, r.U8(CardRecord::kCardType), r};
    const int t = c.type;

    switch (code) {
    case CfReadTsFiltersA: case CfReadTsFiltersB:
        if (CardFunctionRequest(uint8_t(code)).Send(owner, unit, slot) != 0) return 0;
        StoreDecoderPids(r, code == CfReadTsFiltersB);
        return 1;
    case CfWriteTsFiltersA: case CfWriteTsFiltersB: {
        CardFunctionRequest rq(static_cast<uint8_t>(code));
        WriteDecoderPids(rq, r, code == CfWriteTsFiltersB);
        return Sent(rq.Send(owner, unit, slot));
    }
    case CfReadBarkerPidList: {
        if (CardFunctionRequest(CfReadBarkerPidList).U8(value).Send(owner, unit, slot) != 0) return 0;
        // The ten words start at B[3], behind a leading byte, and are kept with all 16 bits. Bit 7
        // of value chooses the record field as well as the channel asked for.
        SetWords(r, (value & 0x80) ? CardRecord::kParamWordsB : CardRecord::kParamWords, 10, 3, false);
        return 1;
    }
    case CfWriteBarkerPidList: {
        CardFunctionRequest rq(CfWriteBarkerPidList);
        rq.U8(value);
        const size_t words = (value & 0x80) ? CardRecord::kParamWordsB : CardRecord::kParamWords;
        for (int k = 0; k < 10; ++k) rq.U16(r.U16(words + 2 * size_t(k)));
        return Sent(rq.Send(owner, unit, slot));
    }
    case 35:
        return Sent(CardFunctionRequest(35)
                        .Raw(r.At(CardRecord::kCardBlock1), tr::kSmallParamBlocks.Has(t) ? 12 : 24)
                        .Send(owner, unit, slot));
    case 36:
        if (tr::kTwinRds.Has(t)) return 1;
        // Bit 0x40 in the first byte of block 1 says that a small-block card has a block 2. Block
        // 1 must therefore be up to date in the record before this code is used.
        if (tr::kSmallParamBlocks.Has(t) && !(r.U8(CardRecord::kCardBlock1) & 0x40)) return 1;
        if (CardFunctionRequest(36).Send(owner, unit, slot) != 0) return 0;
        StoreAnswerBytes(r, CardRecord::kCardBlock2, 24);
        return 1;
    case 37:
        if (tr::kTwinRds.Has(t)) return 1;
        if (tr::kSmallParamBlocks.Has(t)) {
            const uint8_t first = r.U8(CardRecord::kCardBlock1);
            // Older software gets no block 2: the bit is cleared in the record and the call
            // succeeds without a transfer.
            if (c.software() <= 22) {
                r.SetU8(CardRecord::kCardBlock1, first & ~0x40);
                return 1;
            }
            // This changes only the record, and does so before the send, so the bit stays set even
            // if the transfer fails. Code 35 carries it to the card only when it runs afterwards.
            r.SetU8(CardRecord::kCardBlock1, first | 0x40);
        }
        return Sent(CardFunctionRequest(37)
                        .Raw(r.At(CardRecord::kCardBlock2), tr::kSmallParamBlocks.Has(t) ? 12 : 24)
                        .Send(owner, unit, slot));
    case CfWriteNitOptions: {
        // Works on a copy, so the project keeps its options. For a card with its own NIT the low
        // three bits are dropped: 0x0F goes out as 0x08.
        uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
        // These cards carry the NIT themselves when their PID list passes PID 16.
        if (tr::kCarriesOwnNit.Has(t) && CardHasNitPid(unit, slot)) nit &= ~0x07;
        return Sent(CardFunctionRequest(CfWriteNitOptions)
                        .U8(nit)
                        .U8(value)
                        .U16(g_project.I32(ProjectBlock::kNetworkId) & 0xFFFF)
                        .Send(owner, unit, slot));
    }
    case CfReadNitSettings:
        if (CardFunctionRequest(CfReadNitSettings).Send(owner, unit, slot) != 0) return 0;
        // The settings belong to the project, not to the card, so reading one card replaces them
        // for all. B[3], where the write puts value, is skipped; B[4] = 0x12 and B[5] = 0x34 give
        // network id 0x1234.
        g_project.SetU8(ProjectBlock::kNitOptions, AnswerByte(2));
        g_project.SetI32(ProjectBlock::kNetworkId, AnswerByte(4) * 256 + AnswerByte(5));
        return 1;
    case CfWriteCaDescriptor: {
        CardFunctionRequest rq(CfWriteCaDescriptor);
        // What is sent here is the lock information: mode, TS-ID and ON-ID. The one-channel test
        // comes first, so a type in both sets gets the short form. Bit 0 or bit 1 of the mode is
        // set only in the data sent, not in the record.
        if (LocksOneChannel(c)) {
            rq.U8(r.U8(CardRecord::kLockMode) | 1).U16(r.U16(CardRecord::kLockTsId)).U16(r.U16(CardRecord::kLockOnId));
        } else if (tr::kLocksTwoChannels.Has(t)) {
            rq.U8(r.U8(CardRecord::kLockMode) | 2).U16(r.U16(CardRecord::kLockTsId)).U16(r.U16(CardRecord::kLockOnId));
            rq.U16(r.U16(CardRecord::kLockTsIdB)).U16(r.U16(CardRecord::kLockOnIdB));
        } else {
            return 1;
        }
        return Sent(rq.Send(owner, unit, slot));
    }
    case CfReadCaDescriptor:
        // Other types succeed without a transfer and keep their lock fields.
        if (!LocksOneChannel(c) && !tr::kLocksTwoChannels.Has(t)) return 1;
        if (CardFunctionRequest(CfReadCaDescriptor).Send(owner, unit, slot) != 0) return 0;
        r.SetU8(CardRecord::kLockMode, AnswerByte(2));
        r.SetU16(CardRecord::kLockTsId, AnswerWord(3));
        r.SetU16(CardRecord::kLockOnId, AnswerWord(5));
        if (tr::kLocksTwoChannels.Has(t)) {
            r.SetU16(CardRecord::kLockTsIdB, AnswerWord(7));
            r.SetU16(CardRecord::kLockOnIdB, AnswerWord(9));
        }
        return 1;
    case CfReadFmInputQuality: case CfReadInputQualityB: {
        const bool inputA = code == CfReadFmInputQuality;
        CardFunctionRequest rq(inputA ? CfReadFmInputQuality : CfReadInputQualityB);
        // The request carries a data byte only when value is 1; any other value sends the bare
        // sub-command.
        if (value == 1) rq.U8(1);
        if (rq.Send(owner, unit, slot) != 0) return 0;
        // The second half is evaluated only after a request for input A, and not for types that
        // report that input alone.
        StoreLiveStatus(c, inputA ? 0 : 1, inputA && !tr::kReportsInputAOnly.Has(t));
        return 1;
    }
    case CfReadFifoInfo:
        // Nothing is stored: the caller must take the levels from the buffer with AnswerByte or
        // AnswerWord before the next request overwrites them.
        return Sent(CardFunctionRequest(CfReadFifoInfo).Send(owner, unit, slot));
    case 160:
        if (!tr::kAvParams.Has(t)) return 1;
        if (CardFunctionRequest(160).Send(owner, unit, slot) != 0) return 0;
        // The block is seven bytes long: a byte, two words and two single bytes. Code 161 sends
        // them back in the same order.
        r.SetU8(CardRecord::kAvParams, AnswerByte(2));
        r.SetU16(CardRecord::kAvParams + 1, AnswerWord(3));
        r.SetU16(CardRecord::kAvParams + 3, AnswerWord(5));
        r.SetU8(CardRecord::kAvParams + 5, AnswerByte(7));
        r.SetU8(CardRecord::kAvParams + 6, AnswerByte(8));
        return 1;
    case 161:
        if (!tr::kAvParams.Has(t)) return 1;
        return Sent(CardFunctionRequest(161)
                        .U8(r.U8(CardRecord::kAvParams))
                        .U16(r.U16(CardRecord::kAvParams + 1))
                        .U16(r.U16(CardRecord::kAvParams + 3))
                        .U8(r.U8(CardRecord::kAvParams + 5))
                        .U8(r.U8(CardRecord::kAvParams + 6))
                        .Send(owner, unit, slot));
    case 162:
        // The clock: status, the date (MJD), a spare byte, then hours and minutes.
        if (CardFunctionRequest(162).Send(owner, unit, slot) != 0) return 0;
        g_cardClockStatus = AnswerByte(2);
        g_cardClockDate = AnswerWord(3);
        g_cardClockTime[0] = AnswerByte(6);
        g_cardClockTime[1] = AnswerByte(7);
        return 1;
    case 170:
        if (CardFunctionRequest(170).Send(owner, unit, slot) != 0) return 0;
        // At most 15 bytes are taken over, the length that code 171 always writes.
        StoreAnswerBytes(r, CardRecord::kCardBlock3, 15);
        return 1;
    case 171:
        return Sent(CardFunctionRequest(171).Raw(r.At(CardRecord::kCardBlock3), 15).Send(owner, unit, slot));
    case 176: case 177:
        return ReadRds(owner, c, code == 177);
    case 178: case 179:
        return WriteRds(owner, c, code == 179);
    case 224:
        // The value goes out as the only data byte, and any answer stays in the buffer for the
        // caller.
        return Sent(CardFunctionRequest(224).U8(value).Send(owner, unit, slot));
    case kCodeWriteExt8: {
        if (tr::kNoExt8Block.Has(t)) return 1;
        const bool b = value != 0;
        // Here value selects the channel: non-zero sets bit 7 of the sub-command and takes channel
        // B's fields. Types in kExtendedExt3 send three more bytes, 11 in all.
        CardFunctionRequest rq(b ? 0x91 : 0x11);
        rq.Raw(r.At(b ? CardRecord::kExt8B : CardRecord::kExt8), 8);
        if (tr::kExtendedExt3.Has(t)) rq.Raw(r.At(b ? CardRecord::kExt3B : CardRecord::kExt3), 3);
        return Sent(rq.Send(owner, unit, slot));
    }
    case kCodeReadExt8: {
        if (tr::kNoExt8Block.Has(t)) return 1;
        const bool b = value != 0;
        if (CardFunctionRequest(b ? 0x92 : 0x12).Send(owner, unit, slot) != 0) return 0;
        for (int k = 0; k < 8; ++k) r.SetU8((b ? CardRecord::kExt8B : CardRecord::kExt8) + size_t(k), AnswerByte(2 + k));
        // The length of the answer decides here, not the card type. Only a count of exactly 22
        // brings the three extra bytes, at B[18] to B[20]; otherwise the record keeps its old
        // ones. The write places them directly behind the first eight instead.
        if (AnswerCount() == 22)
            for (int k = 0; k < 3; ++k)
                r.SetU8((b ? CardRecord::kExt3B : CardRecord::kExt3) + size_t(k), AnswerByte(18 + k));
        return 1;
    }
    case kCodeReadCardBlock1:
        // Sent without data bytes. The first byte stored here holds the 0x40 bit that code 36
        // tests on small-block cards.
        if (CardFunctionRequest(0x22).Send(owner, unit, slot) != 0) return 0;
        StoreAnswerBytes(r, CardRecord::kCardBlock1, 24);
        return 1;
    default:
        return 0;
    }
}
