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

// Sound carrier "5".."10,xxx" MHz: fills the text to one digit, comma and
// three digits ("7" gives "7,000", "10,5" gives "10,50"); 0 when the whole
// MHz lie outside 5..10. Callers check only carriers that are in use; the
// channel only says which carrier a card editor means.
int NormalizeSoundCarrierText(QString& text, int channel = 0);

// "%.4X" and its reverse; ParseHexWord reports false and leaves value as it
// was unless the text holds one to four hexadecimal digits.
QString FormatHex4(unsigned value);
bool ParseHexWord(const QString& text, uint16_t& value);
