#include "planning/LevelLists.h"

#include <cstdlib>

#include "platform/sys/Numbers.h"

namespace {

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

std::optional<int> ParseHfOffset(const QString& text) {
    const QString t = text.trimmed();
    int pos = 0;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) ++pos;
    int whole = 0, digits = 0;
    while (pos < t.size() && t[pos].isDigit() && t[pos].unicode() < 128) {
        whole = whole * 10 + t[pos].digitValue();
        if (whole > 1000000) return std::nullopt;
        ++pos;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    int hundredths = 0;
    if (pos < t.size() && t[pos] == QLatin1Char(',')) {
        ++pos;
        int fraction = 0;
        while (pos < t.size() && t[pos].isDigit() && t[pos].unicode() < 128 && fraction < 2) {
            hundredths = hundredths * 10 + t[pos].digitValue();
            ++pos;
            ++fraction;
        }
        if (fraction == 0) return std::nullopt;
        if (fraction == 1) hundredths *= 10;
    }
    if (pos != t.size()) return std::nullopt;
    const int v = 100 * whole + hundredths;
    return negative ? -v : v;
}

QString HfOffsetText(int value) {
    const int a = std::abs(value);
    return sys::QFormatC("%s%d,%02d", value < 0 ? "-" : "", a / 100, a % 100);
}

HfOffsetCheck CheckHfOffsetText(const QString& text, const int* acceptedA, int* value) {
    const std::optional<int> v = ParseHfOffset(text);
    if (!v || *v < -kHfOffsetLimit || *v > kHfOffsetLimit) return HfOffsetCheck::Invalid;
    if (acceptedA && *v - *acceptedA > kHfOffsetLimit) return HfOffsetCheck::BadSpan;
    *value = *v;
    return HfOffsetCheck::Accepted;
}
