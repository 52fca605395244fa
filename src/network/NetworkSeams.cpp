/*
 * Tells the owner the function is unavailable and returns as if cancelled.
 */
#include "network/NetworkSeams.h"

#include "platform/ui/Desktop.h"
#include "shell/ShellSeams.h"

int RunLcnEditor(ui::Window* owner) {
    ShowNotAvailable(owner);
    return ui::IDCANCEL;
}

int RunNitAnalysis(ui::Window* owner) {
    ShowNotAvailable(owner);
    return ui::IDCANCEL;
}
