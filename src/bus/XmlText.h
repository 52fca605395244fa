#pragma once
// Text helpers of the XML documents exchanged with the transmodulator cards:
// the store's 8-bit (Windows-1252) text against the UTF-8 of the documents,
// the escaping of XML's special characters, and the CRC-32 of the blocks.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// CRC-32 of ISO 3309 / IEEE 802.3 ("abc" gives 0x352441C2).
uint32_t Crc32(const uint8_t* data, size_t length);

// Escapes quotation mark, ampersand, apostrophe, less-than and greater-than
// as "&#x%0.4x;" and converts the result to UTF-8. A text of 1,024
// characters or more, or one whose escaped UTF-8 form would not fit the
// 1,024-byte work buffer, gives the empty text.
std::string EncodeXmlText(std::string_view ansi);

// The same escaping without any code-page conversion: store texts that the
// documents carry byte for byte.
std::string EscapeXmlText(std::string_view ansi);

// Replaces the entities &amp; &lt; &gt; &quot; and &apos; (the last one by the
// acute accent) and converts the UTF-8 result to 8-bit text; any other
// ampersand is kept. A text of 256 characters or more gives the empty text.
std::string DecodeXmlText(std::string_view utf8);

// Code-page conversions through wide text.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8, size_t maxLength = 259);

// Received document bytes as wide text, byte for byte (a fixed table, never
// the locale), and wide text back to at most 259 bytes of 8-bit text.
QString WidenXmlBytes(std::string_view bytes);
std::string NarrowXmlText(const QString& text);
