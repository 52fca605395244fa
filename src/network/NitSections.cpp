/*
 * Checks NIT sections against their CRC and reads descriptors, transport streams and header texts
 * out of them. The readers loop over the sections that Used() allows, find the end of the payload
 * from Total() less the CRC, and clip each inner length to that end. WalkDescriptors does the
 * stepping for both the network descriptors and those of a transport stream; its callback returns
 * true to stop the walk.
 */
#include "network/NitSections.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace {

constexpr int kCrcBytes = 4;
constexpr int kNetworkDescriptorsStart = 10;   // after the header and the network_descriptors_length
constexpr uint8_t kCableDeliveryTag = 0x44;

// The upper four bits of the first byte are not part of the length: 0xF0 0x1C gives 28.
int Length12(const uint8_t* p) { return ((p[0] & 0x0F) << 8) | p[1]; }

// Calls fn(position, tag, length) for each descriptor that lies whole in [from, end).
template <class Fn> void WalkDescriptors(const uint8_t* s, int from, int end, Fn fn) {
    // Two bytes must remain so that tag and length can be read. Each step moves on by at least 2,
    // so even descriptors of length 0 cannot stall the loop.
    for (int pos = from; pos + 2 <= end;) {
        const int length = s[pos + 1];
        if (pos + 2 + length > end) return;
        if (fn(pos, s[pos], length)) return;
        pos += 2 + length;
    }
}

}  // namespace

uint32_t Crc32Mpeg2(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= uint32_t(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

int NitSections::Used() const {
    if (count == 0) return 0;
    // The last section number counts from 0: a 2 there means three sections, or fewer if fewer
    // were read.
    return std::min(count, data[0][7] + 1);
}

int CheckSectionCrc(const uint8_t* section) {
    const int sectionLength = Length12(section + 1);
    if (sectionLength < 2 || sectionLength + 3 > kNitSectionSlot) return 1;
    return Crc32Mpeg2(section, size_t(sectionLength) + 3) == 0 ? 0 : 1;
}

int FindNetworkDescriptor(const NitSections& nit, uint8_t tag, uint8_t out[kNitDescriptorBuffer]) {
    for (int k = 0; k < nit.Used(); ++k) {
        const uint8_t* s = nit.data[size_t(k)].data();
        const int crcAt = nit.Total(k) - kCrcBytes;
        const int end = std::min(kNetworkDescriptorsStart + Length12(s + 8), crcAt);
        bool found = false;
        WalkDescriptors(s, kNetworkDescriptorsStart, end, [&](int pos, uint8_t t, int length) {
            if (t != tag) return false;
            // The length byte is at most 255, so the copy takes at most the 257 bytes of the
            // buffer.
            std::memcpy(out, s + pos, size_t(length) + 2);
            found = true;
            return true;
        });
        if (found) return 0;
    }
    return 2;
}

std::vector<NitTransportRow> ParseTransportStreams(const NitSections& nit) {
    std::vector<NitTransportRow> rows;
    for (int k = 0; k < nit.Used(); ++k) {
        const uint8_t* s = nit.data[size_t(k)].data();
        const int crcAt = nit.Total(k) - kCrcBytes;
        // The 12 is the 10 bytes up to the network descriptors plus the two-byte length of the
        // transport stream loop, which is why that length is read at pos - 2.
        int pos = 12 + Length12(s + 8);
        if (pos > crcAt) continue;
        const int end = std::min(pos + Length12(s + pos - 2), crcAt);
        while (pos + 6 <= end && int(rows.size()) < kMaxNitRows) {
            NitTransportRow row;
            row.tsId = uint16_t(s[pos] << 8 | s[pos + 1]);
            row.onId = uint16_t(s[pos + 2] << 8 | s[pos + 3]);
            const int descriptorsEnd = pos + 6 + Length12(s + pos + 4);
            if (descriptorsEnd > end) break;   // an entry running past the loop or into the CRC
            WalkDescriptors(s, pos + 6, descriptorsEnd, [&](int at, uint8_t t, int length) {
                // A descriptor of fewer than 10 bytes is passed over, as d[9] is read below; the
                // walk then goes on to the next one.
                if (t != kCableDeliveryTag || length < 10) return false;
                // For 474 MHz the descriptor starts 0x04 0x74 0x00: the low nibble of d[0] and the
                // high one of d[1] make 0x47, the next two make 0x40.
                const uint8_t* d = s + at + 2;
                // Digits 2-5 of the eight-digit frequency, digits 3-6 of the symbol rate.
                row.frequency[0] = uint8_t(d[0] << 4 | d[1] >> 4);
                row.frequency[1] = uint8_t(d[1] << 4 | d[2] >> 4);
                row.modulation = d[6];
                row.symbolRate[0] = d[8];
                row.symbolRate[1] = d[9];
                return true;
            });
            // A stream without a usable cable descriptor still gets its row, with zeros in those
            // fields.
            rows.push_back(row);
            pos = descriptorsEnd;
        }
    }
    return rows;
}

QString NitVersionText(const NitSections& nit) {
    const uint8_t* s = nit.data[0].data();
    const int last = s[7];
    // The version sits in bits 1 to 5: 0xCB gives 5. The section count is the one the header
    // announces, not the number read.
    return QString::asprintf("%d   (%d section", (s[5] >> 1) & 0x1F, last + 1) + (last != 0 ? "s)" : ")");
}

QString NitNetworkIdText(const NitSections& nit) {
    const uint8_t* s = nit.data[0].data();
    return QString::asprintf("%.4X hex", s[3] << 8 | s[4]);
}
