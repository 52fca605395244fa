#pragma once
// Installs the monitoring dialogs in the hooks of the main window. Called
// once at start (main.cpp and the shell's test fixture).
void RegisterMonitoringDialogs();
