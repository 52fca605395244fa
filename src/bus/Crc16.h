#pragma once
// The CRC-16 that guards the blocks of a configuration-table transfer:
// polynomial 0x8005, most significant bit first, initial value 0, no final
// inversion, and the message is not followed by sixteen zero bits, so the
// value is the remainder of the message polynomial itself ("abc" gives
// 0xE326). The registers run on across all blocks of one transfer.
#include <cstdint>

// A 24-bit register whose bits 8..23 hold the CRC: continues it over count bytes.
uint32_t Crc16Continue(uint32_t reg, const uint8_t* bytes, int count);
inline uint16_t Crc16Of(uint32_t reg) { return static_cast<uint16_t>(reg >> 8); }
// The CRC of one message.
uint16_t Crc16(const uint8_t* bytes, int count);

extern uint32_t g_sendCrc;                 // running register of the blocks the program sends
extern uint32_t g_receiveCrc;              // running register of the blocks the card answers
extern uint32_t g_receiveCrcCheckpoint;    // the receive register before the last accepted block

// With restart the send register starts from 0; then it runs over the bytes.
uint16_t UpdateSendCrc16(const uint8_t* bytes, int count, bool restart);
// With restart register and checkpoint start from 0. With advance the
// previous block is accepted (the checkpoint takes the register); without it
// the block repeats one that failed, and the register goes back to the
// checkpoint first.
uint16_t UpdateReceiveCrc16(const uint8_t* bytes, int count, bool restart, bool advance);
