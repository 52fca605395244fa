#pragma once
// Process-wide switches that the command line and the main window set and
// the rest of the program reads.
#include <QString>
#include <cstdint>

extern int g_ftpActiveMode;           // FTP in active mode; /p selects passive
extern int g_directEntryEnabled;      // /P: card editors enable their direct-entry fields
extern int g_openOverviewAtStart;     // /O: the project overview opens at start
extern int g_remoteStartPending;      // a remote-start file asks for the import from the bus controller
extern int g_continuousTest;          // Ctrl+T: continuous-test notice and trace
extern int g_replacementTest;         // Alt+R
extern int g_onlinePaneDirty;         // the online pane of the status bar is to be rebuilt
extern int g_lanOnline;               // the LAN connection to the bus controller is open
extern int g_usbAdapterAtStart;       // the USB adapter found at start has not been re-found
extern uintptr_t g_usbArrivalData;    // the arrival event that found the adapter
extern QString g_installerPath;     // a downloaded installer that the About box asks to start
