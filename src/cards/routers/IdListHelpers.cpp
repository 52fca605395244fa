/*
 * Reads typed IDs and maintains combo boxes that serve as ID lists. A list that stands for no IDs
 * holds a placeholder text, and the functions work together to keep it apart from real entries:
 * adding clears it, deleting spares it or puts it back, and ListEntries returns nothing for it.
 * IDs are written by Hex4 in capitals, which is what lets IsPlaceholderList tell the two apart by
 * a lowercase letter.
 */
#include "cards/routers/IdListHelpers.h"

#include "cards/common/CardConversions.h"
#include "cards/routers/ShownIdBase.h"
#include "model/Store.h"
#include "model/TypedIds.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"
#include "shell/controls/TexteingabeDlg.h"

#include <QRegularExpression>

namespace routers {

bool ReadIdField(ui::Window* owner, int fieldId, const QString& text, IdKind kind, uint16_t& target) {
    const bool hex = IdsShownHex(owner);
    // The base comes from the owner, so the same text "10" is read as 16 with hexadecimal display
    // and as 10 with decimal display.
    const Typed<uint16_t> typed = kind == IdKind::Id    ? ReadTypedId(text, hex)
                                  : kind == IdKind::Pid ? ReadTypedPid(text, hex)
                                                        : ReadTypedTablePid(text, hex);
    // Asked only after the text could not be read; a readable text in such a field is still taken
    // into target.
    if (!typed && KeepsStoredValue(owner, fieldId)) return true;
    // Comes before the general refusal so that hexadecimal digits typed in decimal mode get their
    // own message.
    if (!hex && text.contains(QRegularExpression(QStringLiteral("[a-fA-F]")))) {
        ui::MessageBox(owner, QStringLiteral("Buchstaben sind bei der dezimalen Eingabe nicht erlaubt!"), QString(),
                       ui::MB_OK | ui::MB_ICONWARNING);
        if (ui::Control* field = owner ? owner->Item(fieldId) : nullptr) field->SetFocus();
        return false;
    }
    if (!typed) return kind == IdKind::Id ? RefuseTypedId(owner, fieldId, typed) : RefuseTypedPid(owner, fieldId, typed);
    target = *typed;
    return true;
}

// Looks through all entries, not just the first, and deletes nothing if one of them is a
// placeholder.
void DeleteSelectedListEntry(ui::ComboBox& list, bool allPlaceholder) {
    bool placeholder = false;
    for (int k = 0; k < list.GetCount(); ++k) {
        const QString t = list.GetLBText(k);
        placeholder = placeholder || t.startsWith(QLatin1String("keine")) || t.startsWith(QLatin1String("alle"));
    }
    if (!placeholder) {
        const int sel = list.GetCurSel();
        // GetCurSel is negative without a selection, and then nothing is deleted.
        if (sel >= 0) list.DeleteString(sel);
        if (list.GetCount() == 0) list.AddString(allPlaceholder ? QStringLiteral("alle") : QStringLiteral("keine"));
    }
    list.SetCurSel(0);
}

bool IsPlaceholderList(const ui::ComboBox& list) {
    return list.GetCount() > 0 && list.GetLBText(0).contains(QLatin1Char('e'));
}

// Pads to four digits: 0x1F becomes "001F". The capitals matter to IsPlaceholderList.
QString Hex4(uint16_t v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

uint16_t ReadHexId(const QString& text) { return ReadPromptHexId(text); }

void AddListEntry(ui::ComboBox& list, const QString& text) {
    if (IsPlaceholderList(list)) list.ResetContent();
    bool present = false;
    // Compares by beginning, so "0B00" also counts as present when "0B00 (0001)" is listed.
    for (int k = 0; k < list.GetCount(); ++k) present = present || list.GetLBText(k).startsWith(text);
    if (!present) list.AddString(text);
    list.SetCurSel(0);
}

bool PromptHexId(ui::Window* owner, const QString& prompt, uint16_t& value) {
    TexteingabeDlg dlg(owner);
    dlg.prompt = prompt;
    dlg.SetInputRule(ui::IR_HEX, kPromptHexDigits);
    if (dlg.DoModal() != ui::IDOK) return false;
    value = ReadPromptId(dlg.input);
    return true;
}

bool PromptPid(ui::Window* owner, const QString& prompt, uint16_t& value) {
    uint16_t typed = 0;
    // Reads into a local first, so value is untouched after a cancelled prompt or a refused PID.
    if (!PromptHexId(owner, prompt, typed)) return false;
    if (!CheckPid(owner, typed)) return false;
    value = typed;
    return true;
}

void FillList(ui::ComboBox& list, const QStringList& texts) {
    list.ResetContent();
    for (const QString& t : texts) list.AddString(t);
    if (list.GetCount() == 0) list.AddString(QStringLiteral("keine"));
    list.SetCurSel(0);
}

QStringList ListEntries(const ui::ComboBox& list) {
    QStringList out;
    if (IsPlaceholderList(list)) return out;
    for (int k = 0; k < list.GetCount(); ++k) out << list.GetLBText(k);
    return out;
}

}  // namespace routers
