// Moving a configuration table to or from a card: blocks of at most 128 table
// bytes on bus command 4, each guarded by the running CRC-16 of its direction.
#include <algorithm>
#include <cstring>

#include "bus/BusTransact.h"
#include "bus/ConfigTable.h"
#include "bus/Crc16.h"
#include "model/Store.h"

namespace {

// Flags of the blocks the program sends.
enum : uint8_t {
    kFirstReadBlock = 0x81,
    kFirstWriteBlock = 0x83,
    kNextWriteBlock = 0x03,
    kNextAnswerBlock = 0x0C,     // the previous answer was accepted
    kRepeatAnswerBlock = 0x04,   // the previous answer failed its CRC
};
constexpr int kCrcAttempts = 6;

// One 152-byte block: [n + 3][flags][n table bytes][CRC high][CRC low].
class BlockExchange {
public:
    BlockExchange(ui::Window* owner, int unit, int slot)
        : owner_(owner), unit_(unit), slot_(slot), address_(g_project.BusAddress(unit)) {}

    bool Send(uint8_t flags, const uint8_t* chunk, int n, bool restartCrc) {
        block_[0] = static_cast<uint8_t>(n + 3);
        block_[1] = flags;
        if (n > 0) std::memcpy(block_ + 2, chunk, static_cast<size_t>(n));
        const uint16_t crc = UpdateSendCrc16(block_, n + 2, restartCrc);
        block_[2 + n] = static_cast<uint8_t>(crc >> 8);
        block_[3 + n] = static_cast<uint8_t>(crc);
        return BusTransact(owner_, CmdTableBlock, unit_, slot_, block_, address_, sizeof block_) == 0;
    }

    // The answer's byte 0 (chunk length + 3), its chunk and CRC.
    int AnswerLength() const { return block_[0]; }
    int ChunkLength() const { return block_[0] - 3; }
    const uint8_t* Chunk() const { return block_ + 2; }
    // The receive CRC over the answer's length byte, flags and chunk; an
    // answer that claims more than the block holds is counted only as far as the block goes.
    uint16_t ReceiveCrc(bool restart, bool advance) {
        return UpdateReceiveCrc16(block_, std::clamp(AnswerLength() - 1, 0, int(sizeof block_)), restart, advance);
    }
    uint16_t AnswerCrc() const { return static_cast<uint16_t>((block_[AnswerLength() - 1] << 8) | block_[AnswerLength()]); }
    // The answer fits the block with its CRC.
    bool AnswerWellFormed() const { return AnswerLength() >= 3 && AnswerLength() < int(sizeof block_); }

private:
    ui::Window* owner_;
    int unit_, slot_;
    uint8_t address_;
    uint8_t block_[152] = {};
};

int SendTable(BlockExchange& x) {
    int sent = 0;
    do {
        const int n = std::min(kTableChunkSize, g_configTableLength - sent);
        if (!x.Send(sent == 0 ? kFirstWriteBlock : kNextWriteBlock, g_cardXmlBuffer + sent, n, sent == 0)) return 1;
        if (sent == 0) x.ReceiveCrc(true, true);
        sent += n;
    } while (sent < g_configTableLength);
    return 0;
}

// Collects the card's answer table after the request went out as the first block.
int CollectAnswer(BlockExchange& x) {
    if (!x.AnswerWellFormed() || x.ChunkLength() < kTableHeadLength) return 1;
    x.ReceiveCrc(true, true);   // the first answer's CRC only starts the register
    const uint8_t* head = x.Chunk();
    const int length = kTableHeadLength + ((head[1] << 16) | (head[2] << 8) | head[3]);
    if (length > kCardXmlBufferSize) return 1;

    int have = 0;
    bool accepted = true;
    for (;;) {
        const int n = std::min({x.ChunkLength(), kTableChunkSize, length - have});
        std::memcpy(g_cardXmlBuffer + have, x.Chunk(), static_cast<size_t>(n));
        have += n;
        if (have >= length) return 0;

        for (int failures = 0;;) {
            const uint16_t last = x.AnswerCrc();
            const uint8_t crcBytes[2] = {static_cast<uint8_t>(last >> 8), static_cast<uint8_t>(last)};
            if (!x.Send(accepted ? kNextAnswerBlock : kRepeatAnswerBlock, crcBytes, 2, false)) return 1;
            if (!x.AnswerWellFormed()) return 1;
            if (x.ReceiveCrc(false, accepted) == x.AnswerCrc()) {
                accepted = true;
                break;
            }
            accepted = false;
            if (++failures >= kCrcAttempts) return 1;
        }
        // A card that accepts a block without table bytes would never finish.
        if (x.ChunkLength() == 0) return 1;
    }
}

}  // namespace

int TransferConfigTable(ui::Window* owner, int unit, int slot, int mode, int kind, int tag, int first, int second,
                        void* result, int variant) {
    if (unit < 0 || unit >= kMaxUnits || slot < 0 || slot >= kSlotsPerUnit) return 1;
    if (mode == TmRead || mode == TmStart || mode == TmStartSend) {
        std::memset(g_cardXmlBuffer, 0, sizeof g_cardXmlBuffer);
        g_configTableLength = 0;
        g_configTableOverflow = 0;
        g_cardXmlBuffer[0] = static_cast<uint8_t>(kind);
    }
    g_configTableLength = tag != TagNone ? SerializeConfigTable(unit, slot, mode, kTableBuild, g_cardXmlBuffer, tag,
                                                                first, second, nullptr, 0)
                                         : 0;
    // A table that lost a record must not reach the card or the file as if whole.
    if (g_configTableOverflow) return 1;
    if (mode == TmAppend || mode == TmStart) return 0;

    BlockExchange x(owner, unit, slot);
    if (mode != TmRead) return SendTable(x);

    const int n = std::min(kTableChunkSize, g_configTableLength);
    if (!x.Send(kFirstReadBlock, g_cardXmlBuffer, n, true)) return 1;
    if (CollectAnswer(x) != 0) return 1;
    g_configTableLength =
        SerializeConfigTable(unit, slot, TmRead, kTableParse, g_cardXmlBuffer, tag, first, second, result, variant);
    return 0;
}
