#pragma once
// Numbers the user types into a field. Each kind of number has one reader
// that gives either the value the text stands for or a refusal; every path
// that stores such a field goes through its reader, so a text is stored as
// the number typed or not at all, never packed into another number.
//
// The readers of each kind live beside this file (TypedFrequency.h,
// TypedIds.h, ...); they share the result type and the digit reading here.
#include <QString>
#include <cstdint>
#include <optional>

namespace ui { class Window; }

// What a reader made of a text: the value, or the refusal's range in the
// program's words ("Gültige Eingaben: 0000 bis 1FFF").
template <class T>
struct Typed {
    std::optional<T> value;
    QString range;

    static Typed Ok(T v) { return Typed{v, QString()}; }
    static Typed Refused(QString validRange) { return Typed{std::nullopt, std::move(validRange)}; }
    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
};

// A decimal text as typed: digits with at most one separator (a comma, or a
// point where pointToo is set), blanks around it allowed, nothing else. The
// value is counted in units of 10^-decimals; fraction digits beyond decimals
// are dropped, not rounded ("855,25" with one decimal is 8552). None when the
// text is not such a number, has no digit, or its value exceeds max. Leading
// zeros are no digits: "0855" is 855.
std::optional<uint32_t> ReadScaledDecimal(const QString& text, int decimals, uint32_t max, bool pointToo = true);

// A whole number in base 10 or 16 (digits only, blanks around allowed; no
// sign, no "0x"), none when it has no digit or exceeds max.
std::optional<uint32_t> ReadWholeNumber(const QString& text, bool hex, uint32_t max);

// Puts the focus back into field fieldId of owner with its text selected (an
// edit, or an editable combo's edit part), so the user can type it again.
void FocusForRetyping(ui::Window* owner, int fieldId);

// The refusal of a field on a dialog or page (a page of a sheet comes to the
// front first): shows heading, a blank line
// and the range under caption, then puts the focus back into the field with
// its text selected, so the user can type the number again. Always false, so
// a store path can end with `return RefuseTyped(...)`.
bool RefuseTyped(ui::Window* owner, int fieldId, const QString& heading, const QString& range,
                 const QString& caption, unsigned flags);

// Whether the field (an edit, or an editable combo's edit part) still shows
// the text the program put there: the user has not changed it since. Such a
// text is the program's own and is never refused, or a field the program
// filled with a value its reader does not take (a new card's "0,000") would
// trap the user: the store takes the text where the reader does and keeps
// the stored value otherwise.
bool ShowsProgramText(const ui::Window* owner, int fieldId);

// Whether a text of the field that its reader refuses keeps the stored value
// instead of being refused: the field is disabled, so the user cannot type
// in it, or it still shows the program's own text for the stored value (one
// read from a card, a file or an older version, which the user has not
// touched). Either way its text is still taken wherever its reader takes it.
bool KeepsStoredValue(const ui::Window* owner, int fieldId);
