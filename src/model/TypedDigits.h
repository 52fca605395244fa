#pragma once
// Short counts the user types into a field that takes digits only: the data
// line of a test line, the period and duration of an OSD in seconds. The
// field takes three digits, so what it holds is the number typed.
#include <QString>
#include <cstdint>
#include <optional>

namespace ui { class Window; }

// The digits typed, 0 to max (blanks around allowed). A field left empty
// stores 0, as it always did, and shows "0" again. None for any other text
// (one the field's rule does not admit, or a number above max).
std::optional<uint16_t> ReadDigitsField(const QString& text, uint16_t max = 999);

// A field of owner read for storing: the value, or none after the refusal
// ("Die eingegebene Zahl ist ungültig!", "Gültige Eingaben: 0 bis 999", the
// focus back in the field with its text selected).
std::optional<uint16_t> TakeDigitsField(ui::Window& owner, int fieldId, uint16_t max = 999);
