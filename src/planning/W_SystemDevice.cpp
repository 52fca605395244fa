// The planning window's own device operations: identifying the connected
// base unit and refreshing the rows after a transfer.
#include "bus/BusGlobals.h"
#include "bus/BusTransact.h"
#include "model/Store.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningIds.h"
#include "planning/W_SystemDlg.h"
#include "platform/ui/Desktop.h"

namespace {

// A dropped slot reads as empty: record and stream record alike.
void ClearSlots(int unit, int first) {
    for (int s = first; s < kSlotsPerUnit; ++s) {
        Card(unit, s).Clear();
        CardStream(unit, s).Clear();
    }
}

}  // namespace

int W_SystemDlg::IdentifyBaseUnit(int unit) {
    const bool current = unit == 255;
    const int u = current ? g_currentUnit : unit;
    if (u < 0 || u >= kMaxUnits) return 0;
    if (g_units[u].header.U8(UnitHeader::kDeviceType) == kDeviceExternal) return 1;
    HardwareInfo& hw = g_hardwareInfo[u];
    if (hw.U8(HardwareInfo::kUnitVersion) > 32) g_shortTimeoutOnce = 1;
    const int address = g_project.BusAddress(u);
    if (BusTransact(this, CmdReadVersion, u, 0, hw.At(HardwareInfo::kUnitVersion), address, 2) != 0) return 0;
    if (u == g_currentUnit) SetUnitGroupTitle();
    uint8_t code[2] = {0, 0};
    if (BusTransact(this, CmdReadDeviceCode, u, 0, code, address, 2) != 0) return 0;

    const QString info = QStringLiteral("Information");
    auto agree = [&](const char* question) {
        return ui::MessageBox(this, QString::fromUtf8(question), info, ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
    };
    switch (code[0] << 8 | code[1]) {
    case 0x6001:
        if (current && g_unitSlotCount > 5) {
            if (!agree("Geräte-Typ \"W-5 Serie\" erkannt!\n\nDie Eingaben der Karten 6-8 werden gelöscht!\n\n"
                       "Funktion weiter ausführen?"))
                return 0;
            ClearSlots(u, 5);
            ApplyLayout(Layout::Five, kDeviceFiveSlot, false);
        }
        g_progressFactor = 2;
        g_unitSlotCount = 5;
        break;
    case 0x6004:
    case 0x6005: {
        const bool m16 = code[1] == 0x04;
        if (current) {
            if (g_unitSlotCount != 8)
                ui::MessageBox(this,
                               m16 ? QStringLiteral("M16 erkannt!\n\nDie Karten 6-8 werden aktiviert!")
                                   : QStringLiteral("W-8 erkannt!\n\nDie Karten 6-8 werden aktiviert!"),
                               info, ui::MB_OK | ui::MB_ICONINFORMATION);
            ApplyLayout(Layout::Eight, m16 ? kDevice16Input : kDeviceEightSlot, false);
        }
        g_unitSlotCount = 8;
        g_progressFactor = 1;
        break;
    }
    case 0x6006:
        if (current && g_unitSlotCount > 2) {
            if (!agree("Geräte-Typ \"W-2 twin\" erkannt!\n\nDie Eingaben der Karten 3-8 werden gelöscht!\n\n"
                       "Funktion weiter ausführen?"))
                return 0;
            ClearSlots(u, 2);
            ApplyLayout(Layout::Two, kDeviceTwoSlotTwin, false);
        }
        g_progressFactor = 5;
        g_unitSlotCount = 2;
        break;
    case 0x6008:
        if (current && g_unitSlotCount > 1) {
            if (!agree("Geräte-Typ \"ZR1\" erkannt!\n\nDie Eingaben der Karten 2-8 werden gelöscht!\n\n"
                       "Funktion weiter ausführen?"))
                return 0;
            ClearSlots(u, 1);
            ApplyLayout(Layout::One, kDeviceOneSlot, false);
        }
        g_progressFactor = 3;
        g_unitSlotCount = 1;
        break;
    default:
        ui::MessageBox(this, QStringLiteral("Das angeschlossene Gerät ist nicht kompatibel!"), info,
                       ui::MB_OK | ui::MB_ICONERROR);
        g_progressFactor = 13;
        g_unitSlotCount = 0;
        return 0;
    }
    return 1;
}

void W_SystemDlg::RefreshAfterTransfer() {
    SelectStoredCardTypes();
    RefreshProgramCombos();
    UpdateAllRowLamps();
    m_busy = 0;
    ProgressCtrl().SetPos(0);
    SetStatusText(QString());
}
