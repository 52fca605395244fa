// The CRC-16 of the table blocks: the plain remainder of the message
// polynomial (no augmentation), and the running registers of one transfer.
#include <gtest/gtest.h>

#include <string>

#include "bus/Crc16.h"

namespace {

uint16_t CrcOf(const std::string& s) {
    return Crc16(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

TEST(Crc16, Vectors) {
    EXPECT_EQ(CrcOf("abc"), 0xE326);            // the catalogue CRC-16 would give 0xCADB
    EXPECT_EQ(CrcOf("123456789"), 0xD52E);
    EXPECT_EQ(CrcOf(""), 0x0000);
    EXPECT_EQ(CrcOf(std::string("\x00", 1)), 0x0000);
    // Without augmentation a message shorter than the polynomial is its own remainder.
    EXPECT_EQ(CrcOf("A"), 0x0041);
    EXPECT_EQ(CrcOf("\xFF\xFF"), 0xFFFF);
    const uint8_t poly[3] = {0x01, 0x80, 0x05};   // x^16 + x^15 + x^2 + 1 itself
    EXPECT_EQ(Crc16(poly, 3), 0x0000);
}

TEST(Crc16, RegisterRunsOnAcrossBlocks) {
    const std::string all = "123456789";
    const auto* p = reinterpret_cast<const uint8_t*>(all.data());
    EXPECT_EQ(UpdateSendCrc16(p, 4, true), CrcOf("1234"));
    EXPECT_EQ(UpdateSendCrc16(p + 4, 5, false), 0xD52E);
    // A restart forgets what went before.
    EXPECT_EQ(UpdateSendCrc16(p, 3, true), CrcOf("123"));
}

TEST(Crc16, ReceiveRegisterRepeatsFromItsCheckpoint) {
    const auto* p = reinterpret_cast<const uint8_t*>("123456789");
    EXPECT_EQ(UpdateReceiveCrc16(p, 3, true, true), CrcOf("123"));
    EXPECT_EQ(UpdateReceiveCrc16(p + 3, 3, false, true), CrcOf("123456"));   // accepted: checkpoint "123"
    // A broken block was rejected; its repetition starts from the checkpoint again.
    const auto* bad = reinterpret_cast<const uint8_t*>("xyz");
    EXPECT_NE(UpdateReceiveCrc16(bad, 3, false, true), CrcOf("123456789"));  // checkpoint becomes "123456"
    EXPECT_EQ(UpdateReceiveCrc16(p + 6, 3, false, false), CrcOf("123456789"));
    EXPECT_EQ(g_receiveCrcCheckpoint >> 8, CrcOf("123456"));
}

}  // namespace
