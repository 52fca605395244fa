// The sections of the generated cable NIT: their CRC, the network
// descriptors and the transport streams, also from sections that lie.
#include <gtest/gtest.h>

#include "network/NitSections.h"
#include "sim/NitSim.h"

#include <cstring>

namespace {

// Network 0x1234, version 5, "Kabel", one transport stream 0001/0085 at
// 474 MHz, 64-QAM, 6.9 MS/s; checked by hand.
const sim::Bytes kSection = {0x40, 0xf0, 0x27, 0x12, 0x34, 0xcb, 0x00, 0x00, 0xf0, 0x07, 0x40, 0x05, 0x4b, 0x61,
                             0x62, 0x65, 0x6c, 0xf0, 0x13, 0x00, 0x01, 0x00, 0x85, 0xf0, 0x0d, 0x44, 0x0b, 0x04,
                             0x74, 0x00, 0x00, 0xff, 0xf0, 0x03, 0x00, 0x69, 0x00, 0x0f, 0x77, 0x22, 0x0a, 0x18};

// Puts each section into a slot of its own in the order given, and cuts it at the slot size so
// that a long one cannot run into its neighbour.
NitSections Store(const std::vector<sim::Bytes>& sections) {
    NitSections nit;
    for (const sim::Bytes& s : sections) {
        std::memcpy(nit.data[size_t(nit.count)].data(), s.data(), std::min<size_t>(s.size(), kNitSectionSlot));
        ++nit.count;
    }
    return nit;
}

// The section with its length and CRC made right again after an edit.
sim::Bytes Sealed(sim::Bytes s) {
    // The last four bytes are the old CRC, which no longer fits the edited bytes.
    s.resize(s.size() - 4);
    // section_length counts what follows the first three bytes, the CRC included. The 42-byte
    // section above gives 38 + 4 - 3 = 39, its 0x27.
    const size_t length = s.size() + 4 - 3;
    // The high half of this byte holds flags that are not part of the length, so they are kept.
    s[1] = uint8_t((s[1] & 0xF0) | (length >> 8));
    s[2] = uint8_t(length);
    const uint32_t crc = Crc32Mpeg2(s.data(), s.size());
    for (int k = 3; k >= 0; --k) s.push_back(uint8_t(crc >> (8 * k)));
    return s;
}

// 0x0376E6E7 is the known check value of CRC-32/MPEG-2 over "123456789". Running the same CRC over
// a section together with its stored CRC leaves zero, so one flipped bit at the start, in the name
// or in the CRC itself is noticed.
TEST(NitSections, CrcIsTheMpeg2OneAndASectionWithItsCrcGivesZero) {
    const char check[] = "123456789";
    EXPECT_EQ(Crc32Mpeg2(reinterpret_cast<const uint8_t*>(check), 9), 0x0376E6E7u);
    EXPECT_EQ(CheckSectionCrc(kSection.data()), 0);
    for (size_t i : {size_t(0), size_t(12), kSection.size() - 1}) {
        sim::Bytes flipped = kSection;
        flipped[i] ^= 0x01;
        EXPECT_EQ(CheckSectionCrc(flipped.data()), 1) << i;
    }
    // A section_length below 2, or one past the section's slot, is wrong whatever its bytes.
    std::array<uint8_t, kNitSectionSlot> s{};
    s[1] = 0xF0;
    s[2] = 1;
    EXPECT_EQ(CheckSectionCrc(s.data()), 1);
    s[1] = 0xF5;
    s[2] = 0x12;   // 1,298 + 3 bytes
    EXPECT_EQ(CheckSectionCrc(s.data()), 1);
}

// The version is in bits 1 to 5 of the sixth byte: 0xCB shifted right by one is 0x65, and its low
// five bits are 5. Looking for a descriptor that is absent, here 0x4A, returns 2.
TEST(NitSections, TheHandCheckedSectionShowsItsHeaderAndStream) {
    const NitSections nit = Store({kSection});
    EXPECT_EQ(NitVersionText(nit), QStringLiteral("5   (1 section)"));
    EXPECT_EQ(NitNetworkIdText(nit), QStringLiteral("1234 hex"));
    uint8_t name[kNitDescriptorBuffer] = {};
    ASSERT_EQ(FindNetworkDescriptor(nit, 0x40, name), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), 7), std::string("\x40\x05Kabel"));
    EXPECT_EQ(FindNetworkDescriptor(nit, 0x4A, name), 2);
    const std::vector<NitTransportRow> rows = ParseTransportStreams(nit);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tsId, 0x0001);
    EXPECT_EQ(rows[0].onId, 0x0085);
    // The descriptor has 04 74 00 00 for the frequency. The row drops the leading digit and keeps
    // the next four, which gives 47 40, the form the card records use. The symbol rate 00 69 00 0F
    // becomes 69 00 the same way, one more digit dropped.
    EXPECT_EQ((std::vector<int>{rows[0].frequency[0], rows[0].frequency[1]}), (std::vector<int>{0x47, 0x40}));
    EXPECT_EQ((std::vector<int>{rows[0].symbolRate[0], rows[0].symbolRate[1]}), (std::vector<int>{0x69, 0x00}));
    EXPECT_EQ(rows[0].modulation, 3);
}

TEST(NitSections, TheSimulatedControllersSectionsReadBackAndItsLcnDescriptorIsSkipped) {
    sim::SimNit n;
    n.networkId = 0xABCD;
    // 31 is the largest value the five version bits can hold.
    n.version = 31;
    n.name = "Stadtnetz";
    // The second stream is built without a delivery descriptor. It must still give a row, with its
    // tuning values zero.
    n.streams = {{0x0011, 0x0085, 0x01130000, 5, 0x0069000, true}, {0x0012, 0x0085, 0, 0, 0, false}};
    n.lcnRows = {{1, 0, 0x11, 0, 0x66, 0x6D, 5, 0x80}};
    const sim::Bytes first = sim::BuildNitSection(n, 0, 1);
    n.streams = {{0x0013, 0x0001, 0x08620000, 7, 0x0068750, true}};
    n.name.clear();
    const sim::Bytes second = sim::BuildNitSection(n, 1, 1);
    EXPECT_EQ(CheckSectionCrc(first.data()), 0);
    EXPECT_EQ(CheckSectionCrc(second.data()), 0);

    const NitSections nit = Store({first, second});
    EXPECT_EQ(NitVersionText(nit), QStringLiteral("31   (2 sections)"));
    const std::vector<NitTransportRow> rows = ParseTransportStreams(nit);
    ASSERT_EQ(rows.size(), 3u);
    // Rows keep the order of the sections and of the streams within them.
    EXPECT_EQ((std::vector<int>{rows[0].tsId, rows[1].tsId, rows[2].tsId}), (std::vector<int>{0x11, 0x12, 0x13}));
    EXPECT_EQ((std::vector<int>{rows[0].frequency[0], rows[0].frequency[1], rows[0].modulation}),
              (std::vector<int>{0x11, 0x30, 5}));
    // Without a delivery descriptor: zeros.
    EXPECT_EQ((std::vector<int>{rows[1].frequency[0], rows[1].symbolRate[0], rows[1].modulation}),
              (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{rows[2].symbolRate[0], rows[2].symbolRate[1]}), (std::vector<int>{0x68, 0x75}));

    // Only sections read count, whatever section 0 says it has.
    EXPECT_EQ(ParseTransportStreams(Store({first})).size(), 2u);
}

// Each case writes wrong length bytes over the good section at one offset. Sealed then makes the
// CRC valid again, so the parser has to notice the length itself.
TEST(NitSections, HostileLengthsStayInsideTheSection) {
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
        size_t rows;
        bool named;
    };
    // Offsets 8 and 17 are the lengths of the two loops, 11 and 26 those of single descriptors,
    // and 23 that of the stream's descriptors. A name of 32 bytes in a 7-byte loop is not found,
    // yet the stream behind it is. Descriptors of 64 bytes where 13 are left cost the stream its
    // row.
    const Case cases[] = {
        {"network loop running into the CRC", 8, {0xF0, 0xFF}, 0, true},
        {"name descriptor longer than its loop", 11, {0x20}, 1, false},
        {"stream loop longer than the section", 17, {0xFF, 0xFF}, 1, true},
        {"stream descriptors past the loop", 23, {0xF0, 0x40}, 0, true},
        {"delivery descriptor too short", 26, {0x02}, 1, true},
    };
    for (const Case& c : cases) {
        sim::Bytes s = kSection;
        std::copy(c.bytes.begin(), c.bytes.end(), s.begin() + long(c.at));
        const NitSections nit = Store({Sealed(s)});
        uint8_t name[kNitDescriptorBuffer] = {};
        EXPECT_EQ(FindNetworkDescriptor(nit, 0x40, name) == 0, c.named) << c.what;
        EXPECT_EQ(ParseTransportStreams(nit).size(), c.rows) << c.what;
    }

    // 130 transport streams in two sections: at most 120 rows.
    sim::SimNit many;
    for (int i = 0; i < 65; ++i) many.streams.push_back({uint16_t(i), 1, 0x01000000, 3, 0x0069000, true});
    const sim::Bytes a = sim::BuildNitSection(many, 0, 1), b = sim::BuildNitSection(many, 1, 1);
    // Store would cut a longer section, and the row count below would then be low for the wrong
    // reason.
    ASSERT_LE(a.size(), size_t(kNitSectionSlot));
    EXPECT_EQ(ParseTransportStreams(Store({a, b})).size(), size_t(kMaxNitRows));
}

}  // namespace
