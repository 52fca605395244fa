#pragma once
// Installs the network dialogs where the main window, the planning window,
// the card editors and the project transfer reach them. Called once at
// start (and by test fixtures).
void RegisterNetworkDialogs();
