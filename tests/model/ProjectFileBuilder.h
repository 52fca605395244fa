#pragma once
// Writes project files of any revision straight from their byte layout, so
// the reader is tested against the format rather than against our writer.
// Units and slots are 0-based here as in the store; the tags count from 1.
#include <QByteArray>
#include <cstdint>
#include <cstring>

namespace test {

// n bytes that differ from each other and from zero, starting at seed.
inline QByteArray Pattern(int n, int seed) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char(1 + (seed + i * 7) % 250);
    return b;
}

inline void PutU8(QByteArray& b, int off, uint8_t v) { b[off] = char(v); }
inline void PutU16(QByteArray& b, int off, uint16_t v) {
    b[off] = char(v);
    b[off + 1] = char(v >> 8);
}
inline void PutI32(QByteArray& b, int off, int32_t v) {
    for (int i = 0; i < 4; ++i) b[off + i] = char(uint32_t(v) >> (8 * i));
}
// The text with its NUL.
inline void PutText(QByteArray& b, int off, const char* text) {
    std::memcpy(b.data() + off, text, std::strlen(text) + 1);
}
inline QByteArray LittleEndian32(uint32_t v) {
    QByteArray b(4, '\0');
    PutI32(b, 0, int32_t(v));
    return b;
}

class ProjectFileBuilder {
public:
    explicit ProjectFileBuilder(int revision) : revision_(revision) {}

    // Section lengths of each revision as the program wrote them.
    static int UnitSectionSize(int rev) { return rev == 53 ? 520 : rev >= 85 ? 636 : 456; }
    static int CardRecordSize(int rev) { return rev == 53 ? 728 : rev <= 70 ? 941 : 1616; }
    static int BusControllerSize(int rev) {
        return rev == 53 ? 0 : rev <= 66 ? 71 : rev <= 70 ? 366 : rev <= 72 ? 350 : 510;
    }

    // A section line (CR LF before it unless told otherwise) and its data.
    ProjectFileBuilder& Section(const QByteArray& tag, const QByteArray& data, bool newLineFirst = true) {
        if (newLineFirst) bytes_ += "\r\n";
        bytes_ += tag + "\r\n" + data;
        return *this;
    }
    ProjectFileBuilder& Raw(const QByteArray& data) {
        bytes_ += data;
        return *this;
    }

    // The project block (824 bytes) with the builder's revision.
    ProjectFileBuilder& Project(QByteArray block) {
        block = Sized(block, 824);
        block[0] = char(revision_);
        return Section("[Projektdaten]", block, false);
    }
    ProjectFileBuilder& Unit(int unit, const QByteArray& header) {
        return Section("[" + QByteArray::number(unit + 1) + ". Einheit]", Sized(header, UnitSectionSize(revision_)));
    }
    ProjectFileBuilder& Card(int unit, int slot, const QByteArray& record) {
        return Section(CardTag(unit, slot, ""), Sized(record, CardRecordSize(revision_)));
    }
    ProjectFileBuilder& EmptyCards(int unit, int fromSlot = 0) {
        for (int s = fromSlot; s < 8; ++s) Card(unit, s, QByteArray());
        return *this;
    }
    ProjectFileBuilder& Multiswitch(int unit, const QByteArray& data) {
        return Section("[" + QByteArray::number(unit + 1) + ". Einheit / Multischalterdaten]", Sized(data, 56));
    }
    ProjectFileBuilder& BusController(const QByteArray& data) {
        return Section("[Buscontroller]", Sized(data, BusControllerSize(revision_)));
    }
    // A whole unit of empty cards with its multiswitch and bus-controller sections.
    ProjectFileBuilder& PlainUnit(int unit, const QByteArray& header, const QByteArray& busController) {
        Unit(unit, header).EmptyCards(unit).Multiswitch(unit, QByteArray());
        return BusControllerSize(revision_) ? BusController(busController) : *this;
    }
    // The sections after the units that the revision always wrote, empty:
    // "[Z711]" from 69 on, "[SW-Informationen]" from 85 on.
    ProjectFileBuilder& EndSections() {
        if (revision_ >= 69) Section("[Z711]", QByteArray(1440, '\0'));
        if (revision_ >= 85) Section("[SW-Informationen]", QByteArray(920, '\0'));
        return *this;
    }
    ProjectFileBuilder& StoreInformation(const QByteArray& versionLine) {
        return Section("[Store information]", versionLine + "\r\nDate: 01.02.2020 - 03:04:05\r\n");
    }

    static QByteArray CardTag(int unit, int slot, const char* suffix) {
        return "[" + QByteArray::number(unit + 1) + ". Einheit / " + QByteArray::number(slot + 1) + ". Karte" +
               suffix + "]";
    }
    static QByteArray Sized(QByteArray b, int n) {
        b.resize(n, '\0');
        return b;
    }

    const QByteArray& Bytes() const { return bytes_; }

private:
    int revision_;
    QByteArray bytes_;
};

}  // namespace test
