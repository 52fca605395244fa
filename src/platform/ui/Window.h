#pragma once
// A window whose controls are addressed by integer id, with window timers,
// posted messages and command handlers registered per control id.
#include "platform/ui/Controls.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <typeinfo>

class QWidget;

namespace ui {

class WindowEvents;

[[noreturn]] void FailControlLookup(int id, const char* kind);

// Base of the program's own window messages (FrameMessage codes are WM_USER+n).
inline constexpr unsigned WM_USER = 0x0400;

class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The Qt widget of the window; null until the window is created.
    QWidget* Widget() const { return widget_; }
    bool IsCreated() const { return widget_ != nullptr; }

    // Controls by id.
    Control* Item(int id) const;            // null when there is no such control
    template <class T> T& Get(int id) const;   // typed access; aborts on a wrong id or kind
    Edit& EditItem(int id) const { return Get<Edit>(id); }
    Button& ButtonItem(int id) const { return Get<Button>(id); }
    CheckBox& CheckItem(int id) const { return Get<CheckBox>(id); }
    ComboBox& Combo(int id) const { return Get<ComboBox>(id); }
    ListBox& List(int id) const { return Get<ListBox>(id); }
    ListView& ListViewItem(int id) const { return Get<ListView>(id); }
    TreeCtrl& Tree(int id) const { return Get<TreeCtrl>(id); }
    ProgressBar& Progress(int id) const { return Get<ProgressBar>(id); }
    SpinButton& Spin(int id) const { return Get<SpinButton>(id); }
    TabCtrl& Tab(int id) const { return Get<TabCtrl>(id); }

    // The common Win32-style helpers.
    void SetItemText(int id, const QString& text);
    QString GetItemText(int id) const;
    void SetItemInt(int id, int value);
    int GetItemInt(int id, bool* ok = nullptr) const;
    void EnableItem(int id, bool on);
    void ShowItem(int id, bool on);
    void CheckButton(int id, int state);
    int IsButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;   // 0 when none

    // Window text (the caption of a top-level window).
    void SetWindowText(const QString& text);
    QString GetWindowText() const;
    void ShowWindow(bool show);
    void EnableWindow(bool on);

    // Command handlers per control id and notification (the message map).
    using Handler = std::function<void()>;
    void On(int id, Notify n, Handler h);
    template <class C> void On(int id, Notify n, void (C::*fn)()) {
        On(id, n, [this, fn] { (static_cast<C*>(this)->*fn)(); });
    }
    // Sends a notification as if the control had raised it; returns true when handled.
    bool SendNotify(int id, Notify n);
    // A callable for Qt signal connections that sends the notification; it
    // does nothing once this window's widgets are gone.
    std::function<void()> Notifier(int id, Notify n) const;
    // The same guard for any call on this window.
    std::function<void()> Guarded(std::function<void()> fn) const;
    // Unhandled notifications come here; the default does nothing.
    virtual bool OnCommand(int id, Notify n);

    // The state a window works on when that state lives outside it (the
    // card an editor was opened for): restore runs before each of the
    // window's command handlers, timer ticks, posted messages and its start,
    // so that a change another window made meanwhile cannot redirect it. A
    // window created while a handler of a window with a context runs (a
    // dialog opened from it, a page of its sheet) keeps that context too.
    using Context = std::function<void()>;
    void KeepContext(Context restore);
    // Runs fn as one of this window's handlers, in its context.
    void Dispatch(const std::function<void()>& fn);
    // The same for parts of the window that raise events of their own (a
    // sheet's tab bar); once the window's widgets are gone, fn runs as is.
    std::function<void(const std::function<void()>&)> Dispatcher() const;

    // Window timers: keep firing inside nested modal loops.
    void SetTimer(int timerId, int ms);
    void KillTimer(int timerId);
    bool HasTimer(int timerId) const;
    virtual void OnTimer(int timerId);

    // Posted messages, delivered later in the order they were posted.
    void PostMessage(unsigned msg, uintptr_t wParam = 0, intptr_t lParam = 0);
    virtual void OnMessage(unsigned msg, uintptr_t wParam, intptr_t lParam);

    // Adds a control wrapper for a widget the subclass created itself
    // (shared controls, custom windows). The window takes the wrapper; an id
    // that is already taken keeps its first control.
    Control& AddControl(std::unique_ptr<Control> c);
    // Replaces the wrapper of an existing id (e.g. a shared control taking
    // over a template's label).
    Control& ReplaceControl(int id, std::unique_ptr<Control> c);

protected:
    // Subclasses that build their widget call this; the window owns it from
    // then on. Detaching drops the controls, timers and pending messages and
    // deletes the widget, as destroying a window does.
    void AttachWidget(QWidget* w);
    void DetachWidget();
    // For a widget class of the window's own: called from its destructor,
    // before Qt deletes the children, it lets the window drop its controls
    // first. Does nothing once the window has let the widget go.
    std::function<void()> WidgetGoneCallback() const;

private:
    friend class WindowEvents;
    void ReleaseWidget(bool deleteIt);
    WindowEvents& Events();

    QWidget* widget_ = nullptr;
    std::map<int, std::unique_ptr<Control>> controls_;
    std::map<std::pair<int, Notify>, Handler> handlers_;
    std::unique_ptr<WindowEvents> events_;   // timers and posted messages; created on first use
    std::shared_ptr<Window*> self_;          // expires when the widgets go, so late Qt signals are dropped
    int dispatchDepth_ = 0;                  // notifications being handled right now
    std::shared_ptr<const Context> context_;   // null: none
    bool ownContext_ = false;                // set by KeepContext, not taken from another window
};

template <class T> T& Window::Get(int id) const {
    T* t = dynamic_cast<T*>(Item(id));
    if (!t) FailControlLookup(id, typeid(T).name());
    return *t;
}

}  // namespace ui
