#pragma once
// Installs the network dialogs where the main window and the project
// transfer reach them. Called once at start (and by test fixtures).
void RegisterNetworkDialogs();
