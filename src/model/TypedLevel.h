#pragma once
// Levels the user types in dB with one decimal, negative ones too (the sound
// carrier levels). The reader keeps the tenths as typed, so a level is
// stored as the number typed, never as a neighbour a double lands on.
#include <QString>
#include <optional>

// An optional '-' right before digits with at most one decimal comma or
// point, blanks around allowed: the level in tenths of a dB ("-16,8" is
// -168). Decimals beyond the tenth are cut ("-16,85" is -168, as the field
// shows one). None for any other text, or beyond maxTenths either way.
std::optional<int> ReadTenthsDb(const QString& text, int maxTenths = 9999);
