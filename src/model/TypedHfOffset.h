#pragma once
// The HF offset the user types into the level dialog, a signed kHz value with
// up to two decimals. It is the one signed reading among the typed numbers,
// so it has a reader of its own beside the unsigned ones.
#include <QString>
#include <optional>

// HF offsets in 0.01 kHz, -12000 .. 12000.
inline constexpr int kHfOffsetLimit = 12000;
// A decimal kHz text: an optional '-' and a number with at most one comma,
// read as the other decimal fields are ("12,5" is 1250, "-0,5" and "-,5" are
// -50, "5," is 500); decimals beyond the second are cut ("0,005" is 0,
// "-1,239" is -123). None for any other text.
std::optional<int> ParseHfOffset(const QString& text);
enum class HfOffsetCheck { Accepted, Invalid, BadSpan };
// Checks one offset text; channel B is also checked against the channel-A
// value accepted just before (B - A at most 120 kHz). *value gets the
// accepted offset.
HfOffsetCheck CheckHfOffsetText(const QString& text, const int* acceptedA, int* value);
