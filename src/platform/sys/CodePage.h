#pragma once
// The store, files and bus carry 8-bit Windows-1252 text. The conversion uses
// a fixed table, never the process locale; all 256 bytes round-trip (the five
// unassigned bytes map to the C1 control characters of the same value).
#include <QByteArray>
#include <QString>
#include <string_view>

namespace sys {

QString FromCp1252(std::string_view bytes);       // stops at the first NUL
QString FromCp1252(const char* bytes, size_t maxLen);   // bounded field, stops at NUL
QByteArray ToCp1252(const QString& text);         // unmappable characters become '?'
char16_t Cp1252ToUnicode(unsigned char b);
int UnicodeToCp1252(char16_t c);                   // -1 when not representable

}  // namespace sys
