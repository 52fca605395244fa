#pragma once
// Messages that the windows owned by the main window post to it. They are
// always posted, never sent, so the sender's own work is done before the main
// window reacts; wParam is 1 and lParam 0 as a rule, and the handlers ignore both.
#include "platform/ui/Window.h"

enum FrameMessage : unsigned {
    FmUnitViewClosed = ui::WM_USER + 5,      // the planning window closed
    FmProjectModified = ui::WM_USER + 7,     // the project was changed
    FmProjectUnmodified = ui::WM_USER + 8,   // the planning window was rebuilt from the store
    FmChannelViewClosed = ui::WM_USER + 9,   // the channel overview was cancelled
    FmRemoteDlgClosed = ui::WM_USER + 10,    // the remote-programming window closed
    FmRunInstaller = ui::WM_USER + 11,       // a downloaded installer is to be started
};
