/*
 * Reads a short unsigned count, with blank text standing for 0. The field variant shows a refusal
 * with the range before it returns none.
 */
#include "model/TypedDigits.h"

#include "model/TypedNumber.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"

std::optional<uint16_t> ReadDigitsField(const QString& text, uint16_t max) {
    if (text.trimmed().isEmpty()) return 0;
    const std::optional<uint32_t> v = ReadWholeNumber(text, false, max);
    if (!v) return std::nullopt;
    // The cast loses nothing, since the reader was limited to max, itself 16 bits wide.
    return static_cast<uint16_t>(*v);
}

std::optional<uint16_t> TakeDigitsField(ui::Window& owner, int fieldId, uint16_t max) {
    const std::optional<uint16_t> v = ReadDigitsField(owner.GetItemText(fieldId), max);
    if (!v)
        RefuseTyped(&owner, fieldId, QStringLiteral("Die eingegebene Zahl ist ungültig!"),
                    QStringLiteral("Gültige Eingaben: 0 bis %1").arg(max), QStringLiteral("Information"),
                    ui::MB_OK | ui::MB_ICONWARNING);
    return v;
}
