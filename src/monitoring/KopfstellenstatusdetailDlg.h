#pragma once
// The detail dialogs of the head-end status ("Fehlerstatus").
namespace ui { class Window; }

// Runs the detail dialog of the device kind (0 base units, 1 SAT-IF fields)
// for the 1-based row number.
int RunStatusDetailDialog(ui::Window* parent, int kind, int rowNumber);
