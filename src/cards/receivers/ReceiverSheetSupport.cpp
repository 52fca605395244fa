/*
 * Holds steps that several receiver sheets share: cycle settings, the handling of spare cards, and
 * the chains of bus calls around reading and programming an FM converter. Both chains take the
 * card from g_currentUnit and g_currentSlot, run in a fixed order and stop at the first result
 * other than 0. The spare card helpers depend on g_replacementsPending.
 */
#include "cards/receivers/ReceiverSheetSupport.h"

#include <QString>

#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "model/Store.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialog.h"

namespace cards {

CycleSettings SheetCycles(int programScratch, int programWrite) {
    CycleSettings s;
    s.read = ReadVariant::Identity;
    s.program = ProgramVariant::ScratchCheck;
    s.readStart = 10;
    s.readDetected = 20;
    s.programStart = 20;
    s.programDetected = 30;
    s.programScratch = programScratch;
    s.programWrite = programWrite;
    s.firstWaitMs = 2000;
    s.afterFirstWait = 85;
    s.secondWaitMs = 3000;
    s.killTimerOnOk = true;
    s.spareTransferOnOk = true;
    return s;
}

void ShowSpareCardTitle(ui::Window& editor) {
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    const size_t s = static_cast<size_t>(g_currentSlot);
    // Both must be set: the global mark and the one of this slot. Otherwise the title stays
    // unchanged.
    if (!g_replacementsPending || !st.U8(UnitStatusRecord::kSparePending + s)) return;
    const int partnerUnit = st.U8(UnitStatusRecord::kPartnerUnit + s);
    const int partnerSlot = st.U8(UnitStatusRecord::kPartnerSlot + s);
    // A partner outside the units the project can hold has no address.
    const int address = partnerUnit < kMaxUnits ? g_project.BusAddress(partnerUnit) : 0;
    // Slots count from 0 but are shown from 1, so slot 2 with partner slot 1 reads "3.
    // Einsteckkarte" and "#2".
    editor.SetWindowText(sys::QFormatC("%d. Einsteckkarte -> Aktivierte Ersatzkarte für #%d in Adr.%d!", g_currentSlot + 1,
                                       partnerSlot + 1, address));
}

bool CloseForNewReplacements(ui::Dialog& editor, bool pendingBefore) {
    // Only a change from not pending to pending closes the editor, so the caller must take
    // pendingBefore ahead of the device check.
    if (pendingBefore || !g_replacementsPending) return true;
    editor.EndDialog(ui::IDOK);
    ui::MessageBox(&editor,
                   QStringLiteral("Der Detaildialog wurden geschlossen da zuerst die\naktivierten Ersatzschaltungen in der "
                                  "Systemübersicht\ngesetzt werden mussten!"),
                   QString(), ui::MB_OK | ui::MB_ICONINFORMATION);
    return false;
}

int ReadFmConverterFunctions(ui::Window* owner, ui::ProgressBar* bar, bool timeSignal,
                             const std::function<void(int)>& progress) {
    // Taken once, so that all steps of the chain address the same card.
    const int unit = g_currentUnit, slot = g_currentSlot;
    int r = 0;
    if ((r = ReadFmProgramAssignment(owner, unit, slot, bar)) != 0) return r;
    if ((r = ReadFmRdsSettings(owner, unit, slot, bar)) != 0) return r;
    progress(70);
    if ((r = ReadFmOutputEntries(owner, unit, slot)) != 0) return r;
    if (timeSignal && (r = ReadRdsTimeSignal(owner, unit, slot)) != 0) return r;
    progress(75);
    if ((r = ReadOutputLevels(owner, unit, slot)) != 0) return r;
    progress(80);
    if ((r = ReadFmProgramOptions(owner, unit, slot, bar)) != 0) return r;
    progress(100);
    return ReadCardStatus(owner, unit, slot, 0);
}

int WriteFmConverterFunctions(ui::Window* owner, ui::ProgressBar* bar, const std::function<void(int)>& progress) {
    const int unit = g_currentUnit, slot = g_currentSlot;
    int r = 0;
    // With no parameters stored, the levels are read from the card before anything is written,
    // because WriteOutputLevels sends levels at the end of the chain.
    if (Card(unit, slot).U8(CardRecord::kParamsStored) == 0 && (r = ReadOutputLevels(owner, unit, slot)) != 0) return r;
    if ((r = WriteFmRdsSettings(owner, unit, slot, bar)) != 0) return r;
    progress(55);
    if ((r = WriteFmOutputEntries(owner, unit, slot)) != 0) return r;
    if ((r = WriteFmProgramAssignment(owner, unit, slot, bar)) != 0) return r;
    if ((r = WriteFmProgramOptions(owner, unit, slot, bar)) != 0) return r;
    if ((r = WriteRdsTimeSignal(owner, unit, slot)) != 0) return r;
    if ((r = WriteOutputLevels(owner, unit, slot)) != 0) return r;
    // Reached only when all writes succeeded; a failed step returns without this wait.
    WaitWithAbort(100);
    return 0;
}

}  // namespace cards
