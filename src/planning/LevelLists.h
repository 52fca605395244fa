#pragma once
// The entry lists of the level dialogs and the conversions between a list
// index and the byte a card keeps, one kind of row at a time; the HF-offset
// texts of the calibrated modulators.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// How a row's list index maps to its stored byte.
enum class LevelRow {
    HalfDb,      // -2 x dB; index i is byte i - 2 x levelMax
    TenthDb,     // -10 x dB, 0.1 dB per entry: byte = index
    FiveTenths,  // -10 x dB, 0.5 dB per entry: byte = 5 x index
    Tilt,        // signed 0.1 dB, -2.0 .. +2.0: byte = index - 20
    If,          // IF level, 0.5 dB per entry: byte = index
    T,           // T1/T2 value -64 .. +64: byte = index
    Tentrix,     // signed half-dB, +4.5 .. -30.0: byte = index - 9
};

// The text of one level entry: "0.0 dB" for exactly 0, else "%+.1f dB".
QString LevelEntryText(double value);
// Level entries from levelMax down in levelStep steps (formed by repeated
// subtraction) while the value has not fallen below levelMin.
QStringList LevelEntryTexts(double levelMax, double levelMin, double levelStep);
// -2.0 .. +2.0 dB in 0.1 dB steps (41 entries).
QStringList TiltEntryTexts();
// 0.0 .. -10.0 dB in 0.5 dB steps (21 entries).
QStringList IfEntryTexts();
// -64 .. +64 as "%+.2d" (129 entries).
QStringList TEntryTexts();
// +4.5 .. -30.0 dB in 0.5 dB steps (70 entries).
QStringList TentrixEntryTexts();

// The byte that list index `index` stores; none for a row without a
// selection (index < 0), whose byte stays as it is.
std::optional<uint8_t> LevelByteOfIndex(LevelRow row, int index, double levelMax = 0.0);
// The list index that shows a stored byte (it may lie outside the list,
// which then shows no selection).
int LevelIndexOfByte(LevelRow row, uint8_t byte, double levelMax = 0.0);

// The stored value as the edit shows it: "-0,50", "12,05".
QString HfOffsetText(int value);

