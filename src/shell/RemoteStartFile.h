#pragma once
// The remote-start file (*.nk4) that another program leaves for us: the bus
// controller's IP address, the login user and the password, one per line.
#include <QString>

namespace ui {
class Window;
}

// Reads the file into the login data (which then confirms itself) and
// deletes it. Only a regular file whose name holds "remote" and ends in
// ".nk4" is read; anything else, or a file that cannot be opened, shows
// the file-error box and returns false without touching it.
bool ReadRemoteStartFile(ui::Window* owner, const QString& path);
