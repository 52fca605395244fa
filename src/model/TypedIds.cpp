/*
 * Reads IDs, PIDs and LCNs typed as decimal or hex into 16-bit values, each kind with its own
 * upper limit and range text. The typed readers return a value or a refusal; the field helpers
 * build on them and either fall back to the stored value or show the refusal. The two prompt
 * readers at the end never refuse and always yield a number.
 */
#include "model/TypedIds.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"

namespace {

const QString& IdRange(bool hex) {
    static const QString kHex = QStringLiteral("Gültige Eingaben: 0000 bis FFFF");
    static const QString kDecimal = QStringLiteral("Gültige Eingaben: 0 bis 65535");
    return hex ? kHex : kDecimal;
}

// A PID's range, from 0 or, where 0 is refused, from 1.
QString PidRange(bool hex, int low = 0) {
    // The lower bound is padded to four hex digits, so low = 1 gives "0001 bis 1FFF", or "1 bis
    // 8191" in decimal.
    return hex ? QStringLiteral("Gültige Eingaben: %1 bis 1FFF").arg(low, 4, 16, QLatin1Char('0'))
               : QStringLiteral("Gültige Eingaben: %1 bis 8191").arg(low);
}

Typed<uint16_t> ReadUpTo(const QString& text, bool hex, uint32_t max, const QString& range) {
    // max must not exceed 0xFFFF, or the cast below would cut the value.
    const std::optional<uint32_t> v = ReadWholeNumber(text, hex, max);
    return v ? Typed<uint16_t>::Ok(static_cast<uint16_t>(*v)) : Typed<uint16_t>::Refused(range);
}

constexpr unsigned kRefusalFlags = ui::MB_OK | ui::MB_ICONWARNING;

}  // namespace

Typed<uint16_t> ReadTypedId(const QString& text, bool hex) { return ReadUpTo(text, hex, 0xFFFF, IdRange(hex)); }

Typed<uint16_t> ReadTypedPid(const QString& text, bool hex) { return ReadUpTo(text, hex, 0x1FFF, PidRange(hex)); }

Typed<uint16_t> ReadTypedTablePid(const QString& text, bool hex) {
    const Typed<uint16_t> pid = ReadTypedPid(text, hex);
    // Success is tested before the value is read. Both a typed 0 and an unreadable text end in a
    // new refusal whose range starts at 1, not the one from ReadTypedPid, which starts at 0.
    return pid && *pid != 0 ? pid : Typed<uint16_t>::Refused(PidRange(hex, 1));
}

QString LcnRange(uint16_t highest) { return QStringLiteral("Gültige Eingaben: 0 bis %1").arg(highest); }

Typed<uint16_t> ReadTypedLcn(const QString& text, uint16_t highest) {
    return ReadUpTo(text, false, highest, LcnRange(highest));
}

bool RefuseTypedId(ui::Window* owner, int fieldId, const Typed<uint16_t>& refused) {
    return RefuseTyped(owner, fieldId, QStringLiteral("Die eingegebene ID ist ungültig!"), refused.range,
                       QStringLiteral("Information"), kRefusalFlags);
}

bool RefuseTypedPid(ui::Window* owner, int fieldId, const Typed<uint16_t>& refused) {
    return RefuseTyped(owner, fieldId, QStringLiteral("Die eingegebene PID ist ungültig!"), refused.range,
                       QStringLiteral("Information"), kRefusalFlags);
}

bool RefuseTypedLcn(ui::Window* owner, int fieldId, const Typed<uint16_t>& refused) {
    return RefuseTyped(owner, fieldId, QStringLiteral("Der eingegebene LCN ist ungültig!"), refused.range,
                       QStringLiteral("Information"), kRefusalFlags);
}

std::optional<uint16_t> TakeIdField(ui::Window& owner, int fieldId, bool hex, uint16_t stored) {
    const Typed<uint16_t> t = ReadTypedId(owner.GetItemText(fieldId), hex);
    if (t) return t.value;
    // Asked only once the text has failed to read, and before any message: if the field keeps its
    // stored value, the caller gets that value and the user sees no refusal.
    if (KeepsStoredValue(&owner, fieldId)) return stored;
    RefuseTypedId(&owner, fieldId, t);
    return std::nullopt;
}

std::optional<uint16_t> TakePidField(ui::Window& owner, int fieldId, uint16_t stored, bool hex) {
    const Typed<uint16_t> t = ReadTypedPid(owner.GetItemText(fieldId), hex);
    if (t) return t.value;
    if (KeepsStoredValue(&owner, fieldId)) return stored;
    RefuseTypedPid(&owner, fieldId, t);
    return std::nullopt;
}

// Unreadable text and numbers above FFFF give 0, so the caller cannot tell them from a typed 0.
uint16_t ReadPromptId(const QString& text) { return ReadWholeNumber(text, true, 0xFFFF).value_or(0); }

// Lenient hex reading of the first six characters: leading blanks, one sign, an optional 0x, then
// digits up to the first character that is not hex. Text without digits gives 0. The prefix counts
// towards the six, so "0x12345" is read as 1234.
uint16_t ReadPromptHexId(const QString& text) {
    const QString t = text.left(6);
    qsizetype i = 0;
    while (i < t.size() && (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('\t'))) ++i;
    bool negative = false;
    // The index moves past either sign, but only '-' sets the flag.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negative = t[i++] == QLatin1Char('-');
    if (i + 1 < t.size() && t[i] == QLatin1Char('0') && (t[i + 1] == QLatin1Char('x') || t[i + 1] == QLatin1Char('X')))
        i += 2;
    uint32_t v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        // Six characters never leave 32 bits.
        v = v * 16u + static_cast<uint32_t>(digit);
    }
    // Unsigned negation wraps, so "-1" becomes FFFF once cut to 16 bits. The same cut keeps the
    // low four digits of a longer number: "12345" gives 2345.
    if (negative) v = 0u - v;
    return static_cast<uint16_t>(v & 0xFFFF);
}
