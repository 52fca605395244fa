/*
 * Converts text between the store's 8-bit form and the UTF-8 of the card documents, and computes
 * the checksum that guards each block. Outgoing text is escaped first and converted to UTF-8 after
 * that, while incoming text has its entities replaced before it is narrowed. The functions share
 * no changing state, so they can be called in any order.
 */
#include "bus/XmlText.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "model/ValueText.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"

namespace {

constexpr size_t kEncodeBufferSize = 1024;
constexpr size_t kDecodeBufferSize = 256;

bool IsXmlSpecial(char c) { return c == '"' || c == '&' || c == '\'' || c == '<' || c == '>'; }

struct NamedEntity {
    std::string_view name;
    std::string_view replacement;   // UTF-8
};
// &apos; stands for the acute accent here, as the cards use it.
constexpr std::array<NamedEntity, 5> kDecodedEntities = {{
    {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "\xC2\xB4"},
}};

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t length) {
    // With a length of 0 the loop does not run and this start value, 0, is the result.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes the length as a 32-bit count; feed it in pieces.
    while (length > 0) {
        const uInt piece = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
        crc = crc32(crc, data, piece);
        data += piece;
        length -= piece;
    }
    return static_cast<uint32_t>(crc);
}

std::string EscapeXmlText(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi) {
        // One special character grows to eight: & becomes &#x0026;, its code in four hex digits.
        if (IsXmlSpecial(c))
            out += sys::FormatC("&#x%04x;", static_cast<unsigned>(static_cast<unsigned char>(c)));
        else
            out += c;
    }
    return out;
}

std::string EncodeXmlText(std::string_view ansi) {
    // The limit is tested again after each step because both steps can lengthen the text. 128
    // ampersands pass this first test, but escape to 1,024 characters and so give the empty text.
    if (ansi.size() >= kEncodeBufferSize) return std::string();
    const std::string escaped = EscapeXmlText(ansi);
    if (escaped.size() >= kEncodeBufferSize) return std::string();
    std::string utf8 = AnsiToUtf8(escaped);
    if (utf8.size() >= kEncodeBufferSize) return std::string();
    return utf8;
}

std::string DecodeXmlText(std::string_view utf8) {
    if (utf8.size() >= kDecodeBufferSize) return std::string();
    std::string out;
    // The single pass does not look at replaced text again, so &amp;lt; comes out as &lt; and is
    // not decoded a second time.
    for (size_t i = 0; i < utf8.size();) {
        bool replaced = false;
        if (utf8[i] == '&') {
            for (const NamedEntity& e : kDecodedEntities) {
                if (utf8.substr(i, e.name.size()) == e.name) {
                    out += e.replacement;
                    i += e.name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += utf8[i++];
    }
    return Utf8ToAnsi(out);
}

std::string AnsiToUtf8(std::string_view ansi) {
    const QByteArray utf8 = sys::FromCp1252(ansi).toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

std::string Utf8ToAnsi(std::string_view utf8, size_t maxLength) {
    const QString wide = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QByteArray ansi = sys::ToCp1252(wide);
    // The cut comes after the conversion, so maxLength counts 8-bit characters and not UTF-8
    // bytes.
    if (static_cast<size_t>(ansi.size()) > maxLength) ansi.truncate(static_cast<qsizetype>(maxLength));
    return std::string(ansi.constData(), static_cast<size_t>(ansi.size()));
}

QString WidenXmlBytes(std::string_view bytes) { return sys::FromCp1252(bytes); }

std::string NarrowXmlText(const QString& text) {
    const QByteArray ansi = WideToAnsi(text);
    return std::string(ansi.constData(), static_cast<size_t>(ansi.size()));
}
