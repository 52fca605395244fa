#pragma once
// The remote-programming window over a modem as the main window owns it.
// The window itself belongs to the monitoring dialogs above the shell; their
// registration installs the factory in shellDialogHooks().
namespace ui {
class Window;
}

class RemoteProgrammingWindow {
public:
    virtual ~RemoteProgrammingWindow() = default;
    // Creates and shows the window. The owner is told of its closing by
    // FmRemoteDlgClosed, and *connected mirrors the link (1 up, 0 down).
    // False when the window cannot be shown.
    virtual bool Create(ui::Window* owner, int* connected) = 0;
    virtual bool IsCreated() const = 0;
    // Minimised or maximised: a second menu click restores it.
    virtual bool IsMinimised() const = 0;
    virtual void Restore() = 0;
    // The modem line is up.
    virtual bool IsConnected() const = 0;
    virtual void HangUp() = 0;
    virtual void Destroy() = 0;
};
