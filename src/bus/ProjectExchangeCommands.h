#pragma once
// The main window's commands for the fourth-generation bus controller:
// project transfer both ways, login and logout. They run without the window;
// what only the window can do comes through the hooks.
#include <functional>

namespace ui { class Window; }

struct ProjectExchangeHooks {
    // Starts a new project after the close prompt; false when it was refused.
    // Default: the project file's close prompt, then a reset store.
    std::function<bool()> newProject;
    // Rows of the LCN table that would go to the bus controller. Default: not checked.
    std::function<int()> lcnUploadRowCount;
};
ProjectExchangeHooks& projectExchangeHooks();

// Writes the project before it goes to a bus controller, asking an untitled
// one for its path first; false when it was not written.
bool SaveProjectForTransfer(ui::Window* owner);

void OnTransferProjectToBusController(ui::Window* owner = nullptr);   // menu command 32883
void OnImportProjectFromBusController(ui::Window* owner = nullptr);   // menu command 32879
void OnBusControllerLogin(ui::Window* owner = nullptr);               // menu command 32877
void OnBusControllerLogout(ui::Window* owner = nullptr);              // menu command 32880
