#pragma once
// Puts the LAN and modem transports under BusTransact and the spare-card
// switchings around the project writer. The main window calls this once at
// start; tests call it in their set-up.
void InstallRemoteLinks();

// The bus side of closing the LAN connection (the main window's tick, the
// close prompt, the project data): pending switchings are forgotten and
// applied ones undone, then the socket is closed. The windows hear of the
// ended switchings through the replacements' change hook.
void CloseLanConnection();

// A connection the close of a project must end: a socket, or switchings
// that a connection reported and that no socket carries any more.
bool LanConnectionHeld();
