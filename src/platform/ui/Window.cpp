#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ui {

void FailControlLookup(int id, const char* kind) {
    std::fprintf(stderr, "ui: no control %d of kind %s\n", id, kind);
    std::abort();
}

namespace {

const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kTimerTickEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessage : QEvent {
    PostedMessage(unsigned m, uintptr_t w, intptr_t l) : QEvent(kPostedMessageEvent), msg(m), wParam(w), lParam(l) {}
    unsigned msg;
    uintptr_t wParam;
    intptr_t lParam;
};

// The windows whose handlers run right now, innermost last: a window
// created meanwhile takes the context of the innermost.
std::vector<const Window*> g_dispatching;

struct TimerTick : QEvent {
    TimerTick(int i, quint64 s) : QEvent(kTimerTickEvent), id(i), serial(s) {}
    int id;
    quint64 serial;
};

}  // namespace

// Receives the window's posted messages and owns its timers. Deleting it
// discards whatever is still queued for it, so a destroyed window gets nothing.
//
// A timeout only queues a tick, and OnTimer runs from the queue: Qt does not
// fire a timer again while its own timeout is still being handled, but a
// window timer must keep ticking in a modal loop that OnTimer opens. As with
// the platform's timer messages, at most one tick per timer waits at a time.
class WindowEvents : public QObject {
public:
    explicit WindowEvents(Window& w) : window_(w) {}
    ~WindowEvents() override { KillAll(); }

    void SetTimer(int id, int ms) {
        Timer& t = timers_[id];
        if (!t.qt) {
            t.qt = new QTimer(this);
            t.serial = ++lastSerial_;
            QObject::connect(t.qt, &QTimer::timeout, this, [this, id, serial = t.serial] { Queue(id, serial); });
        }
        t.qt->start(ms);   // restarts a running timer with the new interval
    }
    void KillTimer(int id) {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        it->second.qt->stop();
        it->second.qt->deleteLater();
        timers_.erase(it);
    }
    bool HasTimer(int id) const { return timers_.count(id) != 0; }
    void KillAll() {
        for (auto& [id, t] : timers_) {
            t.qt->stop();
            t.qt->deleteLater();
        }
        timers_.clear();
        QCoreApplication::removePostedEvents(this, kTimerTickEvent);
    }
    void DropPosted() { QCoreApplication::removePostedEvents(this, kPostedMessageEvent); }

protected:
    bool event(QEvent* e) override {
        if (e->type() == kPostedMessageEvent) {
            auto* m = static_cast<PostedMessage*>(e);
            window_.Dispatch([&] { window_.OnMessage(m->msg, m->wParam, m->lParam); });
            return true;
        }
        if (e->type() == kTimerTickEvent) {
            auto* tick = static_cast<TimerTick*>(e);
            auto it = timers_.find(tick->id);
            // A tick of a timer killed (or set anew) since it was queued is stale.
            if (it == timers_.end() || it->second.serial != tick->serial) return true;
            it->second.queued = false;
            const int id = tick->id;
            window_.Dispatch([&] { window_.OnTimer(id); });
            return true;
        }
        return QObject::event(e);
    }

private:
    struct Timer {
        QTimer* qt = nullptr;
        quint64 serial = 0;
        bool queued = false;
    };
    void Queue(int id, quint64 serial) {
        auto it = timers_.find(id);
        if (it == timers_.end() || it->second.serial != serial || it->second.queued) return;
        it->second.queued = true;
        QCoreApplication::postEvent(this, new TimerTick(id, serial));
    }

    Window& window_;
    std::map<int, Timer> timers_;
    quint64 lastSerial_ = 0;
};

Window::Window() : self_(std::make_shared<Window*>(this)) {}

Window::~Window() {
    ReleaseWidget(true);
}

WindowEvents& Window::Events() {
    if (!events_) events_ = std::make_unique<WindowEvents>(*this);
    return *events_;
}

Control* Window::Item(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second.get();
}

void Window::SetItemText(int id, const QString& text) {
    if (Control* c = Item(id)) c->SetText(text);
}

QString Window::GetItemText(int id) const {
    const Control* c = Item(id);
    return c ? c->GetText() : QString();
}

void Window::SetItemInt(int id, int value) { SetItemText(id, QString::number(value)); }

int Window::GetItemInt(int id, bool* ok) const {
    bool good = false;
    const int v = GetItemText(id).trimmed().toInt(&good);
    if (ok) *ok = good;
    return good ? v : 0;
}

void Window::EnableItem(int id, bool on) {
    if (Control* c = Item(id)) c->Enable(on);
}

void Window::ShowItem(int id, bool on) {
    if (Control* c = Item(id)) c->Show(on);
}

void Window::CheckButton(int id, int state) {
    if (auto* c = dynamic_cast<CheckBox*>(Item(id))) c->SetCheck(state);
}

int Window::IsButtonChecked(int id) const {
    const auto* c = dynamic_cast<const CheckBox*>(Item(id));
    return c ? c->GetCheck() : BST_UNCHECKED;
}

void Window::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (auto it = controls_.lower_bound(firstId); it != controls_.end() && it->first <= lastId; ++it)
        if (auto* c = dynamic_cast<CheckBox*>(it->second.get()))
            c->SetCheck(it->first == checkId ? BST_CHECKED : BST_UNCHECKED);
}

int Window::GetCheckedRadioButton(int firstId, int lastId) const {
    for (auto it = controls_.lower_bound(firstId); it != controls_.end() && it->first <= lastId; ++it)
        if (auto* c = dynamic_cast<const CheckBox*>(it->second.get()); c && c->GetCheck() == BST_CHECKED)
            return it->first;
    return 0;
}

void Window::SetWindowText(const QString& text) {
    if (widget_) widget_->setWindowTitle(text);
}

QString Window::GetWindowText() const { return widget_ ? widget_->windowTitle() : QString(); }

void Window::ShowWindow(bool show) {
    if (widget_) widget_->setVisible(show);
}

void Window::EnableWindow(bool on) {
    if (widget_) widget_->setEnabled(on);
}

void Window::On(int id, Notify n, Handler h) { handlers_[{id, n}] = std::move(h); }

bool Window::SendNotify(int id, Notify n) {
    ++dispatchDepth_;
    bool handled = true;
    Dispatch([&] {
        auto it = handlers_.find({id, n});
        if (it != handlers_.end()) {
            // A copy, because the handler may register another one for the same key.
            Handler h = it->second;
            h();
        } else {
            handled = OnCommand(id, n);
        }
    });
    --dispatchDepth_;
    return handled;
}

void Window::KeepContext(Context restore) {
    context_ = restore ? std::make_shared<const Context>(std::move(restore)) : nullptr;
    ownContext_ = context_ != nullptr;
}

void Window::Dispatch(const std::function<void()>& fn) {
    // Held here: the handler may give the window another context.
    const std::shared_ptr<const Context> context = context_;
    if (context) (*context)();
    g_dispatching.push_back(this);
    fn();
    g_dispatching.pop_back();
}

std::function<void(const std::function<void()>&)> Window::Dispatcher() const {
    std::weak_ptr<Window*> ref = self_;
    return [ref](const std::function<void()>& fn) {
        if (auto w = ref.lock())
            (*w)->Dispatch(fn);
        else
            fn();
    };
}

std::function<void()> Window::Notifier(int id, Notify n) const {
    std::weak_ptr<Window*> ref = self_;
    return [ref, id, n] {
        if (auto w = ref.lock()) (*w)->SendNotify(id, n);
    };
}

std::function<void()> Window::Guarded(std::function<void()> fn) const {
    std::weak_ptr<Window*> ref = self_;
    return [ref, fn = std::move(fn)] {
        if (ref.lock()) fn();
    };
}

bool Window::OnCommand(int, Notify) { return false; }

void Window::SetTimer(int timerId, int ms) { Events().SetTimer(timerId, ms); }

void Window::KillTimer(int timerId) {
    if (events_) events_->KillTimer(timerId);
}

bool Window::HasTimer(int timerId) const { return events_ && events_->HasTimer(timerId); }

void Window::OnTimer(int) {}

void Window::PostMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {
    QCoreApplication::postEvent(&Events(), new PostedMessage(msg, wParam, lParam));
}

void Window::OnMessage(unsigned, uintptr_t, intptr_t) {}

Control& Window::AddControl(std::unique_ptr<Control> c) {
    auto [it, inserted] = controls_.try_emplace(c->Id(), std::move(c));
    return *it->second;
}

Control& Window::ReplaceControl(int id, std::unique_ptr<Control> c) {
    auto& slot = controls_[id];
    slot = std::move(c);
    return *slot;
}

void Window::AttachWidget(QWidget* w) {
    if (widget_ == w) return;
    ReleaseWidget(true);
    widget_ = w;
    self_ = std::make_shared<Window*>(this);
    if (!ownContext_) context_ = g_dispatching.empty() ? nullptr : g_dispatching.back()->context_;
    // A parent window may take the widget with it; the window then counts as destroyed.
    QObject::connect(w, &QObject::destroyed, WidgetGoneCallback());
}

std::function<void()> Window::WidgetGoneCallback() const {
    std::weak_ptr<Window*> ref = self_;
    QWidget* w = widget_;
    return [ref, w] {
        if (auto self = ref.lock(); self && (*self)->widget_ == w) (*self)->ReleaseWidget(false);
    };
}

void Window::DetachWidget() { ReleaseWidget(true); }

void Window::ReleaseWidget(bool deleteIt) {
    self_.reset();
    if (events_) {
        events_->KillAll();
        events_->DropPosted();
    }
    QWidget* w = widget_;
    widget_ = nullptr;
    controls_.clear();
    if (!w || !deleteIt) return;
    w->hide();
    // A handler of one of its own controls may be running: that widget must
    // outlive the handler.
    if (dispatchDepth_ > 0)
        w->deleteLater();
    else
        delete w;
}

}  // namespace ui
