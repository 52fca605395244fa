/*
 * Builds a NIT section front to back: each length field is first written as two zero bytes and
 * patched once the bytes it covers are in place, and the CRC comes last, over everything before
 * it. LcnRowsOf cuts the controller's registers into the eight-byte rows that a SimNit carries.
 */
#include "sim/NitSim.h"

namespace sim {

namespace {

constexpr uint8_t kPrivateLcnTag = 0x83;

void Push16(Bytes& b, int v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// A 12-bit length with the four reserved bits set.
void PushLength(Bytes& b, size_t at, size_t length) {
    // Overwrites two bytes already in the buffer. A length of 300 (0x12C) becomes F1 2C; lengths
    // must stay below 4096.
    b[at] = uint8_t(0xF0 | (length >> 8));
    b[at + 1] = uint8_t(length);
}

}  // namespace

uint32_t SimCrc32Mpeg2(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i)
        for (int bit = 7; bit >= 0; --bit) {
            // Feeds the data in highest bit first, with no final inversion, so a run over a
            // section including its CRC gives 0.
            const bool top = ((crc >> 31) ^ ((data[i] >> bit) & 1)) != 0;
            crc <<= 1;
            if (top) crc ^= 0x04C11DB7;
        }
    return crc;
}

Bytes BuildNitSection(const SimNit& nit, int sectionNumber, int lastSectionNumber) {
    Bytes s = {0x40, 0, 0};
    Push16(s, nit.networkId);
    // Version 3 gives 0xC7: the reserved bits, the version in bits 1 to 5 and the current/next
    // bit. Version 32 wraps to 0.
    s.push_back(uint8_t(0xC1 | (nit.version & 0x1F) << 1));
    s.push_back(uint8_t(sectionNumber));
    s.push_back(uint8_t(lastSectionNumber));
    s.insert(s.end(), {0, 0});
    const size_t network = s.size();
    if (!nit.name.empty()) {
        s.push_back(0x40);
        s.push_back(uint8_t(nit.name.size()));
        s.insert(s.end(), nit.name.begin(), nit.name.end());
    }
    PushLength(s, 8, s.size() - network);
    const size_t loopLength = s.size();
    s.insert(s.end(), {0, 0});
    for (size_t i = 0; i < nit.streams.size(); ++i) {
        const SimCableStream& ts = nit.streams[i];
        Push16(s, ts.tsId);
        Push16(s, ts.onId);
        const size_t descriptorsLength = s.size();
        s.insert(s.end(), {0, 0});
        if (ts.delivery) {
            s.insert(s.end(), {0x44, 11});
            Push16(s, int(ts.frequency >> 16));
            Push16(s, int(ts.frequency & 0xFFFF));
            s.insert(s.end(), {0xFF, 0xF0, ts.modulation});
            const uint32_t rate = ts.symbolRate << 4 | 0x0F;   // FEC inner not defined
            Push16(s, int(rate >> 16));
            Push16(s, int(rate & 0xFFFF));
        }
        if (i == 0 && !nit.lcnRows.empty()) {
            s.push_back(kPrivateLcnTag);
            // The length is a single byte, so at most 31 rows fit (31 * 8 = 248).
            s.push_back(uint8_t(8 * nit.lcnRows.size()));
            for (const Bytes& row : nit.lcnRows) s.insert(s.end(), row.begin(), row.begin() + 8);
        }
        PushLength(s, descriptorsLength, s.size() - descriptorsLength - 2);
    }
    PushLength(s, loopLength, s.size() - loopLength - 2);
    // The section length leaves out the first three bytes but counts the CRC still to come: 12
    // bytes so far give 13. It must be set before the CRC is computed.
    PushLength(s, 1, s.size() - 3 + 4);
    const uint32_t crc = SimCrc32Mpeg2(s.data(), s.size());
    Push16(s, int(crc >> 16));
    Push16(s, int(crc & 0xFFFF));
    return s;
}

std::vector<Bytes> LcnRowsOf(BusController& controller, int count) {
    std::vector<Bytes> rows;
    for (int i = 0; i < count; ++i) {
        // Ten rows to a register index: row 23 is bytes 24 to 31 of index 2.
        const Bytes& block = controller.Register(0xCE, i / 10);
        rows.emplace_back(block.begin() + 8 * (i % 10), block.begin() + 8 * (i % 10) + 8);
    }
    return rows;
}

}  // namespace sim
