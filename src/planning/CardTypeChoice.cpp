#include "planning/CardTypeChoice.h"

#include <QString>
#include <algorithm>

#include "model/CardTypeSettings.h"
#include "model/CardTypeTable.h"
#include "model/Store.h"
#include "model/CodeSet.h"
#include "planning/PlanningGlobals.h"
#include "platform/ui/Controls.h"

namespace {

// Types the five-slot, eight-slot and two-slot units cannot carry.
constexpr CodeSet kNotOnSmallUnits{77,  87,  92,  108, 121, 122, 128, 129, 144, 148, 149, 153, 155, 156, 161, 192,
                                   193, 196, 199, 201, 203, 205, 209, {211, 213}, 216, 217, 220, {222, 225}, 242, 247,
                                   248, 250, 252};
// Of those, the eight-slot unit carries these when its data file is present.
constexpr CodeSet kEightSlotExtended{211, 216, 224, 225, 252};
// Types the five-slot series cannot carry at all.
constexpr CodeSet kNotOnFiveSlot{150, 151, 194, 195, 198, 200, 202, 204, 206, 244, 245, 246, 249, 251};
// Codes that have no row of their own in the table.
constexpr CodeSet kCodesWithoutRow{0,   {2, 63},   {70, 73},   78,  79,         89,  90,        {93, 95},
                                   {99, 101}, 119, {125, 127}, {133, 143}, {157, 159}, {163, 191}, 197, 207,
                                   {232, 241}, 243, {253, 255}};

// Entries that are no table row carry the stored code and variant instead.
constexpr intptr_t kStoredTypeEntry = 0x10000;

bool Offered(int unit, int code) {
    const int device = g_units[unit].header.U8(UnitHeader::kDeviceType);
    if (device == kDeviceExternal) return code == 0 || code == 103;
    if (!g_allCardTypesAllowed) {
        const bool small = device == kDeviceFiveSlot || device == kDeviceEightSlot || device == kDeviceTwoSlotTwin;
        if (small && kNotOnSmallUnits.Has(code) &&
            !(device == kDeviceEightSlot && g_eightSlotExtendedTypes && kEightSlotExtended.Has(code)))
            return false;
        if (g_units[g_currentUnit].header.U8(UnitHeader::kDeviceType) == kDeviceFiveSlot && kNotOnFiveSlot.Has(code))
            return false;
    }
    return true;
}

int TableRowOfType(int type, int variant) {
    if (kCodesWithoutRow.Has(type)) return -1;
    for (int r = 0; r < kCardTypeRowCount; ++r) {
        const CardTypeRow& row = g_cardTypeTable[r];
        if (row.code != type) continue;
        if ((type == 67 || type == 75) && row.variant != variant) continue;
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
    if (type == 0) {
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
    combo.SetItemData(i, row >= 0 ? row : kStoredTypeEntry | (variant & 0xFF) << 8 | (type & 0xFF));
    combo.SetCurSel(i);
}

int CardTypeRowOfSelection(const ui::ComboBox& combo) {
    const int sel = combo.GetCurSel();
    if (sel < 0) return 0;
    const intptr_t data = combo.GetItemData(sel);
    return data >= 0 && data < kCardTypeRowCount ? static_cast<int>(data) : 0;
}

bool SelectedCardType(const ui::ComboBox& combo, int& type, int& variant) {
    const int sel = combo.GetCurSel();
    if (sel < 0) return false;
    const intptr_t data = combo.GetItemData(sel);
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
