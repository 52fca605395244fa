#pragma once
// Cable NIT sections as a bus controller generates them, for the simulated
// controller to answer: network id, version, network name and one cable
// delivery system descriptor per transport stream, with the section's
// CRC-32 (written out here, so the program is checked independently).
#include <cstdint>
#include <string>
#include <vector>

#include "sim/HeadEnd.h"

namespace sim {

struct SimCableStream {
    uint16_t tsId = 0;
    uint16_t onId = 0;
    uint32_t frequency = 0;    // eight BCD digits, four before the point: 0x04740000 = 474,0000 MHz
    uint8_t modulation = 3;    // 1 16-QAM .. 5 256-QAM as the descriptor codes them
    uint32_t symbolRate = 0;   // seven BCD digits, three before the point: 0x0069000 = 6,9000 MS/s
    bool delivery = true;      // without a cable delivery system descriptor when false
};

struct SimNit {
    uint16_t networkId = 0;
    int version = 0;
    std::string name;          // no network_name_descriptor when empty
    std::vector<SimCableStream> streams;
    // LCN rows as the controller received them with 0xCF (8 bytes each: ON-ID,
    // TS-ID, service id, LCN, low byte first), carried in one private
    // descriptor of the first transport stream.
    std::vector<Bytes> lcnRows;
};

uint32_t SimCrc32Mpeg2(const uint8_t* data, size_t length);

// One network_information_section with its CRC.
Bytes BuildNitSection(const SimNit& nit, int sectionNumber = 0, int lastSectionNumber = 0);

// The LCN rows the controller holds (register 0xCE), the first `count`.
std::vector<Bytes> LcnRowsOf(BusController& controller, int count);

}  // namespace sim
