#pragma once
// Dialogs the network settings open whose own code is not part of the
// program yet; each shows "Diese Funktion ist noch nicht verfügbar." until
// the real dialog replaces it here.
namespace ui {
class Window;
}

// The LCN editor; IDOK when it wrote the LCN files.
int RunLcnEditor(ui::Window* owner);
// The display of the cable NIT the bus controller generated.
int RunNitAnalysis(ui::Window* owner);
