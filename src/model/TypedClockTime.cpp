/*
 * Splits a typed clock time into an hour text and a minute text, checks both for shape and then
 * for range, and returns the time or a refusal. The refusal carries the valid range, which the
 * message helper later shows to the user.
 */
#include "model/TypedClockTime.h"

#include <cstdint>
#include <optional>

#include "platform/ui/Desktop.h"

namespace {

bool AllDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !text.isEmpty();
}

}  // namespace

Typed<ClockTime> ReadClockTime(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    // "HHMM", or one or two hour digits and two minute digits around the colon.
    const QString hours = colon < 0 ? (t.size() == 4 ? t.left(2) : QString()) : t.left(colon);
    const QString minutes = colon < 0 ? (t.size() == 4 ? t.mid(2) : QString()) : t.mid(colon + 1);
    // Shape comes before range: ":30", "6 :30", "12:5" and "1:2:30" all fail here. A text without
    // a colon that is not four characters long arrives as two empty strings, which AllDigits
    // rejects.
    if (AllDigits(hours) && hours.size() <= 2 && AllDigits(minutes) && minutes.size() == 2) {
        const std::optional<uint32_t> h = ReadWholeNumber(hours, false, 23);
        const std::optional<uint32_t> m = ReadWholeNumber(minutes, false, 59);
        if (h && m) return Typed<ClockTime>::Ok(ClockTime{static_cast<int>(*h), static_cast<int>(*m)});
    }
    return Typed<ClockTime>::Refused(QStringLiteral("Gültige Eingaben: 0:00 bis 23:59"));
}

bool RefuseClockTime(ui::Window* owner, int fieldId, const Typed<ClockTime>& refused, const QString& caption) {
    return RefuseTyped(owner, fieldId, QStringLiteral("Die eingegebene Schaltzeit ist ungültig!"), refused.range, caption,
                       ui::MB_OK | ui::MB_ICONWARNING);
}
