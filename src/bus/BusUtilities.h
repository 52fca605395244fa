#pragma once
// Small operations the bus code and the card code share.
#include <cstdint>

namespace ui { class Window; class ProgressBar; }

// Asks the current unit for its version and device code and sets its device
// type; 1 when it was identified (or is external), else 0.
int DetectBaseUnitType(ui::Window* owner);
// A unit newer than version 32 answers at once: the next COM exchange with
// it waits only the short time. `unit` is the unit's index.
void ShortenNextWaitForNewerUnit(int unit);
// 1 when the selected PC interface can be used, else 0 (after a box).
int CheckInterface(ui::Window* owner);
// Waits ms milliseconds; the key A ends the wait early. Returns the elapsed
// time, or a non-zero key state when A ended it.
uint32_t WaitWithAbort(uint32_t ms);
// Steps the bar once by its own step (ProgressBar::SetStep) while it is below
// target; returns the position before.
int StepProgress(ui::ProgressBar* bar, int target);
// "Diese Karte ist nicht ansprechbar!" (title "Information!", warning icon):
// the one word for a card that does not answer in its slot, which the
// exchange itself does not report.
void ShowCardNotAnswering(ui::Window* owner);
// After a failed exchange or card-function helper: says so when the last
// exchange found no card answering (LastBusResult); true when it said so.
bool ExplainCardNotAnswering(ui::Window* owner);
