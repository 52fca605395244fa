/*
 * Builds the texts of the level lists and converts between a list index and the stored byte.
 * LevelByteOfIndex and LevelIndexOfByte must stay inverse for each kind of row, and their offsets
 * must match the order in which the lists are built.
 */
#include "planning/LevelLists.h"

#include <cstdlib>

#include "platform/sys/Numbers.h"

namespace {

// The index of the zero entry in each list: 20 steps of 0.1 dB up from -2.0, 9 steps of 0.5 dB
// down from +4.5, and 64 steps of 1 up from -64.
constexpr int kTiltOffset = 20;
constexpr int kTentrixOffset = 9;
constexpr int kTOffset = 64;

}  // namespace

QString LevelEntryText(double value) {
    return value == 0.0 ? sys::QFormatC("%.1f dB", value) : sys::QFormatC("%+.1f dB", value);
}

QStringList LevelEntryTexts(double levelMax, double levelMin, double levelStep) {
    QStringList out;
    // Repeated subtraction, as the cards' own tables were laid out; 0.1 dB
    // steps end on -15.5 dB after 156 entries.
    for (double v = levelMax; v >= levelMin && out.size() < 1000; v -= levelStep) out << LevelEntryText(v);
    return out;
}

QStringList TiltEntryTexts() {
    QStringList out;
    // The sum gathers rounding errors, so the bound lies slightly above 2.0 to keep the last
    // entry.
    for (double v = -2.0; v <= 2.01; v += 0.1)
        out << (v > -0.01 && v < 0.1 ? QStringLiteral("0.0 dB") : sys::QFormatC("%+.1f dB", v));
    return out;
}

QStringList IfEntryTexts() {
    QStringList out{QStringLiteral("0.0 dB")};
    for (int i = 1; i <= 20; ++i) out << sys::QFormatC("-%.1f dB", 0.5 * i);
    return out;
}

QStringList TEntryTexts() {
    QStringList out;
    for (int v = -kTOffset; v <= kTOffset; ++v) out << sys::QFormatC("%+.2d", v);
    return out;
}

QStringList TentrixEntryTexts() { return LevelEntryTexts(4.5, -30.0, 0.5); }

// Negative levels of a HalfDb row wrap into the byte: with levelMax 6.0, index 0 gives -12, stored
// as 244, and index 14 gives 2, which is -1.0 dB.
std::optional<uint8_t> LevelByteOfIndex(LevelRow row, int index, double levelMax) {
    if (index < 0) return std::nullopt;
    switch (row) {
    case LevelRow::HalfDb: return static_cast<uint8_t>(index - static_cast<int>(2 * levelMax));
    case LevelRow::FiveTenths: return static_cast<uint8_t>(5 * index);
    case LevelRow::Tilt: return static_cast<uint8_t>(index - kTiltOffset);
    case LevelRow::Tentrix: return static_cast<uint8_t>(index - kTentrixOffset);
    case LevelRow::TenthDb: case LevelRow::If: case LevelRow::T: break;
    }
    return static_cast<uint8_t>(index);
}

// Undoes the wrap by the remainder: 244 + 12 is 256, hence index 0. A FiveTenths byte between two
// entries is rounded down, so 7 shows as index 1.
int LevelIndexOfByte(LevelRow row, uint8_t byte, double levelMax) {
    switch (row) {
    case LevelRow::HalfDb: return (byte + static_cast<int>(2 * levelMax)) % 256;
    case LevelRow::FiveTenths: return byte / 5;
    case LevelRow::Tilt: return static_cast<int8_t>(byte) + kTiltOffset;
    case LevelRow::Tentrix: return static_cast<int8_t>(byte) + kTentrixOffset;
    case LevelRow::TenthDb: case LevelRow::If: case LevelRow::T: break;
    }
    return byte;
}

// The sign is written separately because the whole part of a small negative value is 0 and would
// lose it: -5 becomes "-0,05".
QString HfOffsetText(int value) {
    const int a = std::abs(value);
    return sys::QFormatC("%s%d,%02d", value < 0 ? "-" : "", a / 100, a % 100);
}

