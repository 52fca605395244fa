#pragma once
// What the sheet editors of the DVB-to-FM, twin DVB-to-PAL and FM converter
// cards share: the title of an activated spare card, the close when spare
// replacements turn up during the device check, and the chains of FM
// card functions that read and program the FM converters.
#include <functional>

#include "cards/common/CardEditorFrame.h"

namespace ui { class Dialog; class ProgressBar; class Window; }

namespace cards {

// The cycles of these sheets: read by identity, program with the scratch
// copy, 2 s and 3 s for the restart; OK kills the timer and offers the
// spare card's parameters. They differ in the progress before the scratch
// read and before the record goes out.
CycleSettings SheetCycles(int programScratch, int programWrite);

// "3. Einsteckkarte -> Aktivierte Ersatzkarte für #2 in Adr.5!" while the
// current slot is a spare card whose replacement is pending.
void ShowSpareCardTitle(ui::Window& editor);

// After the device check: when replacements turned up during it, the editor
// closes and says why; false then.
bool CloseForNewReplacements(ui::Dialog& editor, bool pendingBefore);

// The FM card functions of a read after the card record (programme
// assignment, RDS, output entries, the RDS time signal where asked for,
// levels, programme options, status) and of a program before it; 0, or the
// first failing result. progress(p) sets the editor's progress bar between
// the steps.
int ReadFmConverterFunctions(ui::Window* owner, ui::ProgressBar* bar, bool timeSignal,
                             const std::function<void(int)>& progress);
int WriteFmConverterFunctions(ui::Window* owner, ui::ProgressBar* bar, const std::function<void(int)>& progress);

}  // namespace cards
