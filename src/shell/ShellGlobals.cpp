/*
 * Defines the program-wide switches with their start values: FTP active mode is on, the others
 * off.
 */
#include "shell/ShellGlobals.h"

int g_ftpActiveMode = 1;
int g_directEntryEnabled = 0;
int g_openOverviewAtStart = 0;
int g_remoteStartPending = 0;
int g_continuousTest = 0;
int g_replacementTest = 0;
int g_onlinePaneDirty = 0;
int g_lanOnline = 0;
int g_usbAdapterAtStart = 0;
uintptr_t g_usbArrivalData = 0;
QString g_installerPath;
