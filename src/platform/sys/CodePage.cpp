/*
 * Converts between Windows-1252 bytes and UTF-16 text, one character at a time. Only 0x80 to 0x9F
 * need the table, which serves both directions; the other bytes equal their code points. The
 * string functions build on the single-character ones.
 */
#include "platform/sys/CodePage.h"

#include <cstring>

namespace sys {
namespace {

// 0x80..0x9F of Windows-1252; the unassigned bytes keep their C1 value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char16_t Cp1252ToUnicode(unsigned char b) {
    return (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : char16_t(b);
}

int UnicodeToCp1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    // The position in the table gives the byte: U+20AC at index 0 yields 0x80, U+0178 at index 31
    // yields 0x9F.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

QString FromCp1252(std::string_view bytes) {
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    QString s(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    for (size_t i = 0; i < bytes.size(); ++i)
        s[static_cast<qsizetype>(i)] = QChar(Cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return s;
}

QString FromCp1252(const char* bytes, size_t maxLen) {
    if (!bytes) return QString();
    const void* nul = std::memchr(bytes, 0, maxLen);
    // A field filled to the end has no NUL; then all maxLen bytes are text.
    const size_t len = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : maxLen;
    return FromCp1252(std::string_view(bytes, len));
}

QByteArray ToCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A character outside the BMP is one character: one '?', not two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        // For a surrogate pair, c still holds the high half, which has no byte and so gives the
        // single '?'.
        const int b = UnicodeToCp1252(c);
        out.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

}  // namespace sys
