// The planning window's 1-second tick: placement and shown unit into the
// project block, the idle close of the COM port, the marks of spare-card
// replacements and the one warning about program names the database lacks.
#include <QWidget>

#include "bus/BusGlobals.h"
#include "bus/BusTransport.h"
#include "bus/ReplaceStatus.h"
#include "model/Store.h"
#include "planning/PlanningIds.h"
#include "planning/W_SystemDlg.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"

void W_SystemDlg::OnTimer(int) {
    g_project.SetU8(ProjectBlock::kPlanningUnit, static_cast<uint8_t>(g_currentUnit | 0x80));
    if (QWidget* w = Widget()) {
        const QRect r = w->frameGeometry();
        const int16_t rect[4] = {static_cast<int16_t>(r.left()), static_cast<int16_t>(r.top()),
                                 static_cast<int16_t>(r.width()), static_cast<int16_t>(r.height())};
        for (int i = 0; i < 4; ++i) g_project.SetI16(ProjectBlock::kPlanningRect + 2 * static_cast<size_t>(i), rect[i]);
    }
    if (++g_comIdleTicks > 10 && ComPortOpen()) CloseComPort(true);

    ApplySwitchingLocks();
    if (m_unknownProgramNames != 0 && g_programNameWarningShown == 0) {
        g_programNameWarningShown = 1;
        ui::MessageBox(this,
                       QStringLiteral("Es sind nicht alle Programmnamen in der Satellitendatenbank definiert!\n\n"
                                      "Bitte wählen Sie die betroffene Programmnamen (?Programmname?) neu aus oder\n"
                                      "aktualisieren Sie die Satellitendatenbank!"),
                       QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
    }
}

// While switchings are pending or applied, programming and the device type
// are closed, and so are the failed cards' rows and the rows of spares
// holding a copy; other rows keep what the window's start and the type rules
// gave them. With none, every row's type and "Details" are open again, and
// the other controls are the type rules' (the rebuild's) to set.
void W_SystemDlg::ApplySwitchingLocks() {
    if (!IsCreated()) return;
    if (!SwitchingsStand()) {
        for (int r = 0; r < 8; ++r) {
            ShowItem(kReplacementIds[r], false);
            TypeCombo(r).Enable(true);
            EnableItem(kDetailsIds[r], true);
        }
        return;
    }
    for (int id : {IDC_PROGRAM_UNIT, IDC_DEVICE_TYPE, IDC_PROGRAM_SYSTEM8, IDC_PROGRAM_SYSTEM5}) EnableItem(id, false);
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    for (int s = 0; s < 8; ++s) {
        CloseSwitchedRow(s);
        if (st.U8(UnitStatusRecord::kFailedPending + static_cast<size_t>(s)) == 0) {
            ShowItem(kReplacementIds[s], false);
            continue;
        }
        const int partnerUnit = st.U8(UnitStatusRecord::kPartnerUnit + static_cast<size_t>(s));
        const int partnerSlot = st.U8(UnitStatusRecord::kPartnerSlot + static_cast<size_t>(s));
        const int address = partnerUnit < kMaxUnits ? g_project.BusAddress(partnerUnit) : 0;
        ShowItem(kReplacementIds[s], true);
        SetItemText(kReplacementIds[s], sys::QFormatC("->#%d in Adr.%d", partnerSlot + 1, address).left(19));
    }
}

// The failed card's row, and the row of a spare holding its copy: a spare
// gets its own record back when the switching ends, so what was typed into
// the copy would be lost. The fills that open a row's choices end here, so
// none leaves such a row open until the next tick.
void W_SystemDlg::CloseSwitchedRow(int row) {
    if (!SwitchingsStand() || row < 0 || row >= 8) return;
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    if (st.U8(UnitStatusRecord::kFailedPending + static_cast<size_t>(row)) == 0 && !SpareHoldsCopy(g_currentUnit, row))
        return;
    for (int id : {kCardTypeIds[row], kProgramAIds[row], kProgramBIds[row], kOutputAIds[row], kOutputBIds[row], kDetailsIds[row]})
        EnableItem(id, false);
}
