// Windows: posted messages, timers, handlers by id, the id helpers.
#include "UiTestTemplates.h"
#include "harness/TypeText.h"
#include "platform/ui/Dialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using namespace uitest;

namespace {

struct Msg {
    unsigned msg;
    uintptr_t w;
    intptr_t l;
    bool operator==(const Msg&) const = default;
};

class RecordingWindow : public ui::Window {
public:
    RecordingWindow() { AttachWidget(new QWidget); }
    std::vector<Msg> got;
    std::vector<int> ticks;
    void OnMessage(unsigned m, uintptr_t w, intptr_t l) override { got.push_back({m, w, l}); }
    void OnTimer(int id) override { ticks.push_back(id); }
    void Destroy() { DetachWidget(); }
};

class RecordingDlg : public ui::Dialog {
public:
    RecordingDlg() : Dialog(EveryKindTemplate()) {}
    std::vector<Msg> got;
    std::vector<std::pair<int, ui::Notify>> unhandled;
    void OnMessage(unsigned m, uintptr_t w, intptr_t l) override { got.push_back({m, w, l}); }
    bool OnCommand(int id, ui::Notify n) override {
        unhandled.push_back({id, n});
        return Dialog::OnCommand(id, n);
    }
};

void Pump() { QCoreApplication::sendPostedEvents(); }

// Runs the event loop until cond holds or the time is up.
template <class F> bool WaitFor(F cond, int ms = 1000) {
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return cond();
}

}  // namespace

TEST(WindowMessages, ArriveLaterAndInTheOrderPosted) {
    RecordingWindow w;
    w.PostMessage(ui::WM_USER + 1, 10, -1);
    w.PostMessage(ui::WM_USER + 2, 20, -2);
    w.PostMessage(ui::WM_USER + 1, 30, -3);
    EXPECT_TRUE(w.got.empty());   // nothing is delivered while posting
    Pump();
    EXPECT_EQ(w.got, (std::vector<Msg>{{ui::WM_USER + 1, 10, -1}, {ui::WM_USER + 2, 20, -2}, {ui::WM_USER + 1, 30, -3}}));
}

TEST(WindowMessages, DestroyedWindowGetsNothing) {
    auto* w = new RecordingWindow;
    w->PostMessage(ui::WM_USER, 1, 1);
    delete w;
    Pump();   // must not reach the deleted object

    RecordingWindow kept;
    kept.PostMessage(ui::WM_USER, 2, 2);
    kept.Destroy();
    Pump();
    EXPECT_TRUE(kept.got.empty());

    RecordingDlg d;
    ASSERT_TRUE(d.Create());
    d.PostMessage(ui::WM_USER, 3, 3);
    d.DestroyWindow();
    Pump();
    EXPECT_TRUE(d.got.empty());
}

TEST(WindowTimers, FireByIdRestartAndStop) {
    RecordingWindow w;
    w.SetTimer(7, 5);
    w.SetTimer(8, 60000);
    EXPECT_TRUE(w.HasTimer(7));
    ASSERT_TRUE(WaitFor([&] { return w.ticks.size() >= 2; }));
    EXPECT_EQ(w.ticks[0], 7);
    // Setting an existing id again restarts it with the new interval.
    w.SetTimer(7, 60000);
    w.ticks.clear();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(w.ticks.empty());
    w.KillTimer(7);
    EXPECT_FALSE(w.HasTimer(7));
    EXPECT_TRUE(w.HasTimer(8));
    w.Destroy();   // timers go with the window
    EXPECT_FALSE(w.HasTimer(8));
}

// Typing as the user does in a field gives it the focus first and takes the
// focus away after, so the handlers of both run around the keys.
TEST(WindowHandlers, TypingInAFieldRunsItsFocusHandlersAroundTheKeys) {
    RecordingDlg d;
    d.CreateForModal();
    std::vector<QString> seen;
    d.On(IDC_EDIT, ui::Notify::SetFocus, [&] { seen.push_back(QStringLiteral("in ") + d.GetItemText(IDC_EDIT)); });
    d.On(IDC_EDIT, ui::Notify::KillFocus, [&] { seen.push_back(QStringLiteral("out ") + d.GetItemText(IDC_EDIT)); });
    d.SetItemText(IDC_EDIT, QStringLiteral("12"));
    test::TypeInField(test::TypedLineEdit(d, IDC_EDIT), QStringLiteral("345"));
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("in 12"), QStringLiteral("out 345")}));
}

TEST(WindowHandlers, RunPerIdAndNotificationElseOnCommand) {
    RecordingDlg d;
    d.CreateForModal();
    int clicks = 0, kills = 0;
    d.On(IDC_BUTTON, ui::Notify::Clicked, [&] { ++clicks; });
    d.On(IDC_EDIT, ui::Notify::KillFocus, [&] { ++kills; });
    d.ButtonItem(IDC_BUTTON).Click();
    EXPECT_EQ(clicks, 1);

    // Focus leaving an edit is a notification of its own.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(d.Item(IDC_EDIT)->Widget(), &out);
    EXPECT_EQ(kills, 1);

    d.unhandled.clear();
    EXPECT_FALSE(d.SendNotify(IDC_LIST, ui::Notify::DblClick));
    EXPECT_EQ(d.unhandled, (std::vector<std::pair<int, ui::Notify>>{{IDC_LIST, ui::Notify::DblClick}}));

    // A handler may replace itself while it runs.
    int second = 0;
    d.On(IDC_CHECK, ui::Notify::Clicked, [&] { d.On(IDC_CHECK, ui::Notify::Clicked, [&] { ++second; }); });
    d.CheckItem(IDC_CHECK).Click();
    d.CheckItem(IDC_CHECK).Click();
    EXPECT_EQ(second, 1);

    // Signals that come after the widgets are gone reach nobody.
    auto late = d.Notifier(IDC_BUTTON, ui::Notify::Clicked);
    d.EndDialog(ui::IDCANCEL);
    d.ExecModalLoop();
    late();
    EXPECT_EQ(clicks, 1);
}

TEST(WindowHelpers, TextIntEnableShowCheckById) {
    ui::Dialog d(EveryKindTemplate());
    d.CreateForModal();
    d.SetItemInt(IDC_EDIT, -42);
    bool ok = false;
    EXPECT_EQ(d.GetItemInt(IDC_EDIT, &ok), -42);
    EXPECT_TRUE(ok);
    d.SetItemText(IDC_EDIT, "12a");
    EXPECT_EQ(d.GetItemInt(IDC_EDIT, &ok), 0);
    EXPECT_FALSE(ok);
    d.SetItemText(IDC_EDIT, " 7 ");
    EXPECT_EQ(d.GetItemInt(IDC_EDIT), 7);

    d.EnableItem(IDC_BUTTON, false);
    EXPECT_FALSE(d.Item(IDC_BUTTON)->IsEnabled());
    d.ShowItem(IDC_HIDDEN, true);
    EXPECT_TRUE(d.Item(IDC_HIDDEN)->IsVisible());

    d.CheckButton(IDC_CHECK, ui::BST_INDETERMINATE);
    EXPECT_EQ(d.IsButtonChecked(IDC_CHECK), ui::BST_INDETERMINATE);

    // An id the dialog does not have changes nothing and reads empty.
    d.SetItemText(4711, "x");
    d.EnableItem(4711, false);
    EXPECT_EQ(d.GetItemText(4711), "");
    EXPECT_EQ(d.IsButtonChecked(4711), ui::BST_UNCHECKED);

    d.SetWindowText("Detaileinstellungen der 3. Einsteckkarte");
    EXPECT_EQ(d.GetWindowText(), "Detaileinstellungen der 3. Einsteckkarte");
    d.EndDialog(ui::IDCANCEL);
    d.ExecModalLoop();
}

TEST(WindowHelpers, AddAndReplaceControls) {
    RecordingWindow w;
    auto* edit = new QLineEdit(w.Widget());
    w.AddControl(std::make_unique<ui::Edit>(w, 500, edit));
    auto* other = new QLineEdit(w.Widget());
    w.AddControl(std::make_unique<ui::Edit>(w, 500, other));   // the first keeps the id
    EXPECT_EQ(w.Item(500)->Widget(), edit);
    w.ReplaceControl(500, std::make_unique<ui::Edit>(w, 500, other));
    EXPECT_EQ(w.Item(500)->Widget(), other);
    w.SetItemText(500, "frei");
    EXPECT_EQ(other->text(), "frei");
}
