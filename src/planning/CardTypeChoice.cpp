/*
 * Fills the card-type combo of a planning row and translates its entries to and from a type code
 * and variant. The link is each entry's item data: a row of g_cardTypeTable, or a packed code and
 * variant marked by kStoredTypeEntry. SelectCardTypeInCombo first enables the types in use, then
 * fills the list, then selects, adding an entry if the type is not on offer. SelectedCardType
 * undoes both forms of item data.
 */
#include "planning/CardTypeChoice.h"

#include <QString>
#include <algorithm>

#include "model/CardTypeSettings.h"
#include "model/CardTypeTable.h"
#include "model/Store.h"
#include "model/typerules/SystemDialog.h"
#include "planning/PlanningGlobals.h"
#include "platform/ui/Controls.h"

namespace tr = cardtypes::system;

namespace {

// Entries that are no table row carry the stored code and variant instead.
constexpr intptr_t kStoredTypeEntry = 0x10000;

// External devices have a list of their own, and the limits for the other devices do not apply to
// them. The eight-slot unit can regain some of the types barred from small units through its
// extended option.
bool Offered(int unit, int code) {
    const int device = g_units[unit].header.U8(UnitHeader::kDeviceType);
    if (device == kDeviceExternal) return tr::kOfferedOnExternalDevice.Has(code);
    if (!g_allCardTypesAllowed) {
        const bool small = device == kDeviceFiveSlot || device == kDeviceEightSlot || device == kDeviceTwoSlotTwin;
        if (small && tr::kNotOnSmallUnits.Has(code) &&
            !(device == kDeviceEightSlot && g_eightSlotExtendedTypes && tr::kEightSlotExtended.Has(code)))
            return false;
        if (g_units[g_currentUnit].header.U8(UnitHeader::kDeviceType) == kDeviceFiveSlot && tr::kNotOnFiveSlot.Has(code))
            return false;
    }
    return true;
}

int TableRowOfType(int type, int variant) {
    if (tr::kCodesWithoutRow.Has(type)) return -1;
    for (int r = 0; r < kCardTypeRowCount; ++r) {
        const CardTypeRow& row = g_cardTypeTable[r];
        if (row.code != type) continue;
        // For types with one row per variant the variant must match too; for the others the first
        // row with the code stands for them all.
        if (tr::kRowPerVariant.Has(type) && row.variant != variant) continue;
        return r;
    }
    return -1;
}

}  // namespace

void EnableUsedCardTypes() {
    const int units = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    for (int u = 0; u < units; ++u)
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            const int code = Card(u, s).U8(CardRecord::kCardType);
            // The loop does not stop at the first hit, so the rows of all variants of a used code
            // are enabled. Flags are only set here, never cleared.
            for (CardTypeRow& row : g_cardTypeTable)
                if (row.code == code) row.enabled = 1;
        }
}

void FillCardTypeCombo(int unit, ui::ComboBox& combo) {
    combo.ResetContent();
    for (int r = 0; r < kCardTypeRowCount; ++r) {
        const CardTypeRow& row = g_cardTypeTable[r];
        if (!row.enabled || !Offered(unit, row.code)) continue;
        const int i = combo.AddString(QString::fromUtf16(row.name));
        combo.SetItemData(i, r);
    }
}

void SelectCardTypeInCombo(ui::ComboBox& combo, int type, int variant) {
    EnableUsedCardTypes();
    FillCardTypeCombo(g_currentUnit, combo);
    if (tr::kNoCardInSlot.Has(type)) {
        combo.SetCurSel(0);
        return;
    }
    const int row = TableRowOfType(type, variant);
    for (int i = 0; i < combo.GetCount(); ++i)
        if (row >= 0 && combo.GetItemData(i) == row) {
            combo.SetCurSel(i);
            return;
        }
    // A type the unit does not offer (a project planned with /V, or a code
    // the table lacks) stays what it is until the user chooses another one.
    const QString name = row >= 0 ? QString::fromUtf16(g_cardTypeTable[row].name) : QStringLiteral("Typ %1").arg(type);
    const int i = combo.AddString(name);
    // Type 0x2A with variant 3 and no table row is stored as 0x1032A, which SelectedCardType takes
    // apart again.
    combo.SetItemData(i, row >= 0 ? row : kStoredTypeEntry | (variant & 0xFF) << 8 | (type & 0xFF));
    combo.SetCurSel(i);
}

int CardTypeRowOfSelection(const ui::ComboBox& combo) {
    const int sel = combo.GetCurSel();
    if (sel < 0) return 0;
    const intptr_t data = combo.GetItemData(sel);
    // Packed entries lie above the table's rows and come back as row 0.
    return data >= 0 && data < kCardTypeRowCount ? static_cast<int>(data) : 0;
}

bool SelectedCardType(const ui::ComboBox& combo, int& type, int& variant) {
    const int sel = combo.GetCurSel();
    if (sel < 0) return false;
    const intptr_t data = combo.GetItemData(sel);
    // The mark must be tested before the data is used as a row number.
    if (data & kStoredTypeEntry) {
        type = static_cast<int>(data & 0xFF);
        variant = static_cast<int>(data >> 8 & 0xFF);
        return true;
    }
    const CardTypeRow& row = g_cardTypeTable[CardTypeRowOfSelection(combo)];
    type = row.code;
    variant = row.variant;
    return true;
}
