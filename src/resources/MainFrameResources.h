#pragma once
// Resources of the main window: its menu, toolbar and accelerator table, the
// prompt strings of its commands and the PC interface dialog.
#include <QString>

namespace res {

// Registers the main window's menu, toolbar and accelerators and the PC
// interface dialog; later calls do nothing.
void RegisterMainFrameResources();

// The prompt of a command: the status-bar help, a line break and the tool
// tip. Empty for commands without a prompt.
QString CommandPrompt(int id);

// Entries of the string table the main window shows.
QString LoadString(int id);

}  // namespace res
