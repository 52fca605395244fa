#pragma once
// Puts the LAN and modem transports under BusTransact and the spare-card
// switchings around the project writer. The main window calls this once at
// start; tests call it in their set-up.
void InstallRemoteLinks();

// The bus side of closing the LAN connection (the main window's tick, the
// close prompt): pending switchings are forgotten and applied ones undone,
// then the socket is closed. The caller refreshes its windows.
void CloseLanConnection();

// A connection the close of a project must end: a socket, or switchings
// that a connection reported and that no socket carries any more.
bool LanConnectionHeld();
