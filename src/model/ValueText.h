#pragma once
// Value texts: packed-BCD frequencies as the user reads them, and the 8-bit
// text of the store, files and bus converted at the edge of the windows.
#include <QByteArray>
#include <QString>
#include <string_view>

#include "model/Bcd.h"

// A frequency word of a card record as text. Without fmMode the four digits
// with a comma before the last ("048,2", 0.1 MHz; leading zeros stay). With
// fmMode the FM form in 10 kHz: a value above 800 is the four digits with a
// comma after the second ("87,50"); otherwise it stands for 100 MHz more
// ("0474" gives "104,74").
QString FormatBcdFrequency(BcdWord w, bool fmMode);

// Wide text to the store's 8-bit code page (Windows-1252). Characters it
// cannot hold become '?'; the result is at most 259 bytes, as the system's
// 260-byte text buffers have it.
QByteArray WideToAnsi(const QString& text);

// 8-bit text (up to its first NUL) to wide text.
QString AnsiToWide(std::string_view text);
inline QString AnsiToWide(const QByteArray& text) {
    return AnsiToWide(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

// "%.4X" and its reverse; ParseHexWord reports false and leaves value as it
// was unless the text holds one to four hexadecimal digits.
QString FormatHex4(unsigned value);
// A number with the given decimals and a decimal comma, as a field shows it
// ("870,0" for 870.0 with one decimal).
QString CommaDecimalText(double value, int decimals);
bool ParseHexWord(const QString& text, uint16_t& value);
