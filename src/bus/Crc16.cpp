/*
 * Computes the CRC-16 of single messages and of block sequences. Both go through one shift
 * routine; for sequences, global registers for each direction carry the state from call to call,
 * so a transfer has to begin with restart.
 */
#include "bus/Crc16.h"

uint32_t g_sendCrc;
uint32_t g_receiveCrc;
uint32_t g_receiveCrcCheckpoint;

uint32_t Crc16Continue(uint32_t reg, const uint8_t* bytes, int count) {
    for (int k = 0; k < count; ++k) {
        // Bits 0..7 are zero between bytes: the next byte goes in there.
        reg |= bytes[k];
        for (int bit = 0; bit < 8; ++bit) {
            const bool top = (reg & 0x800000) != 0;
            reg = (reg << 1) & 0xFFFFFF;
            // The polynomial stands eight bits higher here, so its low byte is zero and bits 0..7
            // are clear again after eight shifts.
            if (top) reg ^= 0x800500;
        }
    }
    return reg;
}

uint16_t Crc16(const uint8_t* bytes, int count) { return Crc16Of(Crc16Continue(0, bytes, count)); }

uint16_t UpdateSendCrc16(const uint8_t* bytes, int count, bool restart) {
    if (restart) g_sendCrc = 0;
    g_sendCrc = Crc16Continue(g_sendCrc, bytes, count);
    return Crc16Of(g_sendCrc);
}

uint16_t UpdateReceiveCrc16(const uint8_t* bytes, int count, bool restart, bool advance) {
    if (restart) g_receiveCrc = g_receiveCrcCheckpoint = 0;
    if (advance)
        g_receiveCrcCheckpoint = g_receiveCrc;
    else
        g_receiveCrc = g_receiveCrcCheckpoint;
    g_receiveCrc = Crc16Continue(g_receiveCrc, bytes, count);
    return Crc16Of(g_receiveCrc);
}
