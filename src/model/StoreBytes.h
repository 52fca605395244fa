#pragma once
// Typed access to the byte images of the store. Card families give the same
// bytes different meanings and every reserved byte must survive a load and a
// save, so a record is a plain byte array of its exact size and fields are
// reached through named offsets with the accessors below. Multi-byte integers
// are little-endian whatever the host does.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/Bcd.h"
#include "platform/sys/CodePage.h"

// An 8-bit text field of `width` bytes: at most width - 1 characters and a
// terminating NUL; the bytes after the NUL keep what they held.
struct TextField {
    uint32_t offset;
    uint32_t width;

    // Entry i of an array of equal text fields that follow each other.
    constexpr TextField Entry(int i) const {
        return TextField{offset + static_cast<uint32_t>(i) * width, width};
    }
};

// Writes into the card-stream records (76.8 MB) are noted in 256-byte chunks, so
// that clearing them for the next project costs what was written, not the
// whole block. Every way to change a record's bytes passes through the
// accessors of ByteRecord below: the setters note their field, the raw
// pointers (Bytes, At) the rest of the record from where they point, Span
// exactly the bytes asked for.
namespace storewrites {
inline constexpr size_t kChunk = 256;
// The watched block (the card-stream records); set once before main.
struct Watched {
    uintptr_t begin = 0;
    size_t size = 0;
};
extern Watched g_watched;
// One bit per chunk of the watched block written since it was last cleared;
// a chunk without its bit reads as zero.
extern uint64_t g_writtenChunks[];
// Notes bytes [at, at + n) of the watched block as written.
void MarkWritten(size_t at, size_t n);
inline void Note(const void* p, size_t n) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(p) - g_watched.begin;
    if (at >= g_watched.size || n == 0) return;
    const size_t c = at / kChunk;
    if ((at + n - 1) / kChunk == c)   // a field: one chunk
        g_writtenChunks[c / 64] |= uint64_t(1) << (c % 64);
    else
        MarkWritten(at, n);
}
// Zeroes n bytes from p: inside the watched block only the chunks written
// since the last clear, the others read as zero already.
void Zero(uint8_t* p, size_t n);
}  // namespace storewrites

// Accessors shared by every record type; Self is the record, which derives
// from ByteRecord<Self> and holds nothing but bytes (sub-records included).
template <class Self>
class ByteRecord {
public:
    // Whoever takes a writable pointer may write anything behind it.
    uint8_t* Bytes() {
        storewrites::Note(Raw(), sizeof(Self));
        return Raw();
    }
    const uint8_t* Bytes() const {
        return reinterpret_cast<const uint8_t*>(static_cast<const Self*>(this));
    }
    uint8_t* At(size_t off) {
        Check(off, 0);
        storewrites::Note(Raw() + off, sizeof(Self) - off);
        return Raw() + off;
    }
    const uint8_t* At(size_t off) const { Check(off, 0); return Bytes() + off; }
    // n writable bytes from off, for a caller that writes no further.
    uint8_t* Span(size_t off, size_t n) { return Written(off, n); }

    void Clear() { storewrites::Zero(Raw(), sizeof(Self)); }
    void CopyFrom(const Self& other) { std::memcpy(Written(0, sizeof(Self)), other.Bytes(), sizeof(Self)); }
    void Fill(size_t off, size_t n, uint8_t v) { std::memset(Written(off, n), v, n); }

    uint8_t U8(size_t off) const { Check(off, 1); return Bytes()[off]; }
    void SetU8(size_t off, uint8_t v) { *Written(off, 1) = v; }

    uint16_t U16(size_t off) const {
        Check(off, 2);
        const uint8_t* p = Bytes() + off;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    void SetU16(size_t off, uint16_t v) {
        uint8_t* p = Written(off, 2);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
    int16_t I16(size_t off) const { return static_cast<int16_t>(U16(off)); }
    void SetI16(size_t off, int16_t v) { SetU16(off, static_cast<uint16_t>(v)); }

    uint32_t U32(size_t off) const {
        Check(off, 4);
        const uint8_t* p = Bytes() + off;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    void SetU32(size_t off, uint32_t v) {
        uint8_t* p = Written(off, 4);
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    int32_t I32(size_t off) const { return static_cast<int32_t>(U32(off)); }
    void SetI32(size_t off, int32_t v) { SetU32(off, static_cast<uint32_t>(v)); }

    // Card and stream records keep the low pair first; the order is the field's.
    BcdWord Bcd(size_t off, BcdOrder order = BcdOrder::LowPairFirst) const {
        Check(off, 2);
        const uint8_t* p = Bytes() + off;
        return order == BcdOrder::LowPairFirst ? BcdWord::FromPairs(p[1], p[0])
                                               : BcdWord::FromPairs(p[0], p[1]);
    }
    void SetBcd(size_t off, BcdWord w, BcdOrder order = BcdOrder::LowPairFirst) {
        uint8_t* p = Written(off, 2);
        const bool lowFirst = order == BcdOrder::LowPairFirst;
        p[0] = lowFirst ? w.LowPair() : w.HighPair();
        p[1] = lowFirst ? w.HighPair() : w.LowPair();
    }

    // The 8-bit text up to its NUL, never more than width - 1 bytes even when
    // the field came from outside without one.
    std::string_view Ansi(TextField f) const {
        Check(f.offset, f.width);
        const char* p = reinterpret_cast<const char*>(Bytes() + f.offset);
        size_t n = 0;
        while (n + 1 < f.width && p[n] != '\0') ++n;
        return std::string_view(p, n);
    }
    // Copies at most width - 1 bytes and a NUL; the rest of the field stays.
    void SetAnsi(TextField f, std::string_view s) {
        Check(f.offset, f.width);
        if (f.width == 0) return;
        const size_t n = std::min<size_t>(s.size(), f.width - 1);
        uint8_t* p = Written(f.offset, n + 1);
        std::memmove(p, s.data(), n);
        p[n] = 0;
    }
    // The same text as the windows show it (Windows-1252 at the edge).
    QString Text(TextField f) const { return sys::FromCp1252(Ansi(f)); }
    void SetText(TextField f, const QString& s) {
        const QByteArray a = sys::ToCp1252(s);
        SetAnsi(f, std::string_view(a.constData(), static_cast<size_t>(a.size())));
    }

private:
    uint8_t* Raw() { return reinterpret_cast<uint8_t*>(static_cast<Self*>(this)); }
    uint8_t* Written(size_t off, size_t n) {
        Check(off, n);
        storewrites::Note(Raw() + off, n);
        return Raw() + off;
    }
    static void Check([[maybe_unused]] size_t off, [[maybe_unused]] size_t n) {
        assert(off <= sizeof(Self) && n <= sizeof(Self) - off);
    }
};
