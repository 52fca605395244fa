/*
 * Plugs the LAN and modem transports and the project file's callbacks into their hooks, and ties
 * closing the LAN connection to ending its switchings.
 */
#include "bus/LanLinks.h"

#include "bus/BusTransport.h"
#include "bus/LanConnection.h"
#include "bus/ModemLine.h"
#include "bus/NK4_Socket.h"
#include "bus/ReplaceStatus.h"
#include "model/ProjectFile.h"
#include "model/Store.h"

void InstallRemoteLinks() {
    g_sendFrameLan = SendFrameLan;
    g_sendFrameModem = SendFrameModem;
    ProjectFileHooks& hooks = projectFileHooks();
    hooks.revertReplacements = SuspendWebReplacements;
    hooks.reapplyReplacements = ResumeWebReplacements;
    hooks.lanConnectionOpen = [] { return g_lanSocket.IsOpen(); };
}

bool LanConnectionHeld() { return g_lanSocket.IsOpen() || g_replacementsPending || g_replacementsApplied; }

void CloseLanConnection() {
    // Comes before the close, so the switchings end while the socket has not yet been closed here.
    EndWebReplacements();
    g_onlinePaneDirty = 1;
    g_lanSocket.Close();
}
