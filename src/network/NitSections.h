#pragma once
// The cable NIT as the bus controller generated it: its sections as read
// (network_information_section, table_id first), their CRC check and what
// the analysis shows of them. Nothing in a section is trusted: every walk
// stays inside the section's bytes before its CRC.
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kMaxNitSections = 10;
inline constexpr int kNitSectionSlot = 1300;
inline constexpr int kMaxNitRows = 120;
// Tag and length byte and up to 255 content bytes.
inline constexpr int kNitDescriptorBuffer = 257;

// CRC-32/MPEG-2: polynomial 0x04C11DB7, start 0xFFFFFFFF, most significant
// bit first, no final inversion. A section with its CRC_32 gives 0.
uint32_t Crc32Mpeg2(const uint8_t* data, size_t length);

struct NitSections {
    int count = 0;   // sections read, from section 0 on
    std::array<std::array<uint8_t, kNitSectionSlot>, kMaxNitSections> data{};

    // section_length + 3 of a section.
    int Total(int k) const { return (((data[size_t(k)][1] & 0x0F) << 8) | data[size_t(k)][2]) + 3; }
    // The sections the header's last_section_number names that were also read.
    int Used() const;
};

// 0 when the section's CRC is right, 1 when it is wrong, its length is
// below 2 or it would not fit its slot.
int CheckSectionCrc(const uint8_t* section);

// Copies the first network descriptor with that tag (tag, length, content)
// into out; 0 found, 2 not found.
int FindNetworkDescriptor(const NitSections& nit, uint8_t tag, uint8_t out[kNitDescriptorBuffer]);

// One transport stream of the NIT with what its cable delivery system
// descriptor says (zeros without one): frequency and symbol rate as packed
// BCD, high byte first (0x47 0x40 for 474,0 MHz; 0x69 0x00 for 6,900 MS/s).
struct NitTransportRow {
    uint16_t tsId = 0;
    uint16_t onId = 0;
    uint8_t frequency[2] = {};
    uint8_t symbolRate[2] = {};
    uint8_t modulation = 0;
};
std::vector<NitTransportRow> ParseTransportStreams(const NitSections& nit);

// The header texts: "5   (1 section)" and "1234 hex".
QString NitVersionText(const NitSections& nit);
QString NitNetworkIdText(const NitSections& nit);
