/*
 * Reads typed numbers digit by digit and handles a field whose text was refused. Both readers trim
 * blanks, accumulate in 64 bits and compare with max before narrowing to 32. On a refusal
 * RefuseTyped shows the message and hands over to FocusForRetyping. The two query functions tell a
 * store path whether a text is still the program's own or a refused one may leave the stored value
 * in place.
 */
#include "model/TypedNumber.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Window.h"

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The text without the blanks around it.
QStringView Trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return QStringView(text).mid(begin, end - begin);
}

// Gives -1 for a character that is no digit of the base. Only ASCII digits count, so digits of
// other scripts are refused too.
int DigitValue(QChar c, bool hex) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (hex && u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (hex && u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

}  // namespace

std::optional<uint32_t> ReadScaledDecimal(const QString& text, int decimals, uint32_t max, bool pointToo) {
    const QStringView t = Trimmed(text);
    uint64_t value = 0;
    bool anyDigit = false;
    bool separator = false;
    int fraction = 0;
    for (const QChar c : t) {
        if (c == QLatin1Char(',') || (pointToo && c == QLatin1Char('.'))) {
            if (separator) return std::nullopt;
            separator = true;
            continue;
        }
        const int d = DigitValue(c, false);
        if (d < 0) return std::nullopt;
        anyDigit = true;
        // A dropped digit has still passed the digit check: with one decimal "8,55" counts 85,
        // while "8,5x" is refused.
        if (separator && fraction >= decimals) continue;  // beyond what the field keeps
        if (separator) ++fraction;
        value = value * 10 + static_cast<uint64_t>(d);
        if (value > 0xFFFFFFFFull * 10) return std::nullopt;  // far beyond any max; stop before overflow
    }
    if (!anyDigit) return std::nullopt;
    // Missing decimals are filled with zeros: "7" with three decimals becomes 7000. The value only
    // grows here, so passing max early already settles the refusal.
    for (; fraction < decimals; ++fraction) {
        value *= 10;
        if (value > max) return std::nullopt;
    }
    if (value > max) return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::optional<uint32_t> ReadWholeNumber(const QString& text, bool hex, uint32_t max) {
    const QStringView t = Trimmed(text);
    if (t.isEmpty()) return std::nullopt;
    uint64_t value = 0;
    for (const QChar c : t) {
        const int d = DigitValue(c, hex);
        if (d < 0) return std::nullopt;
        value = value * (hex ? 16u : 10u) + static_cast<uint64_t>(d);
        // Checked after each digit, so value is at most max before the next multiplication and a
        // text of any length cannot overflow; leading zeros do no harm.
        if (value > max) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

bool ShowsProgramText(const ui::Window* owner, int fieldId) {
    const ui::Control* field = owner ? owner->Item(fieldId) : nullptr;
    return field && ui::ShowsProgramText(*field);
}

bool KeepsStoredValue(const ui::Window* owner, int fieldId) {
    const ui::Control* field = owner ? owner->Item(fieldId) : nullptr;
    return field && (!field->IsEnabled() || ui::ShowsProgramText(*field));
}

bool RefuseTyped(ui::Window* owner, int fieldId, const QString& heading, const QString& range, const QString& caption,
                 unsigned flags) {
    // A field on a sheet's page brings its page to the front first, so the
    // box stands over the field and the focus lands where the user can retype.
    if (auto* page = dynamic_cast<ui::PropertyPage*>(owner); page && page->Sheet()) page->Sheet()->SetActivePage(page);
    ui::MessageBox(owner, heading + QStringLiteral("\n\n") + range, caption, flags);
    FocusForRetyping(owner, fieldId);
    return false;
}

// Does nothing when the owner or the field is missing. The combo is found through the field's Qt
// widget; one that is not editable has no line edit and only gets the focus.
void FocusForRetyping(ui::Window* owner, int fieldId) {
    ui::Control* field = owner ? owner->Item(fieldId) : nullptr;
    if (!field) return;
    field->SetFocus();
    if (auto* edit = dynamic_cast<ui::Edit*>(field)) edit->SetSel(0, -1);
    // An editable combo (the LNC oscillators) selects the text of its edit part.
    if (auto* combo = qobject_cast<QComboBox*>(field->Widget()); combo && combo->lineEdit())
        ui::SelectAllFromStart(combo->lineEdit());
}
