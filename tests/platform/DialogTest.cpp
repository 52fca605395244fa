// Dialogs built from templates: layout, kinds, modal and modeless runs,
// OK/Cancel routing, data exchange, nested loops with timers.
#include "UiTestTemplates.h"
#include "harness/ScriptedDesktop.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

// A dialog whose data exchange refuses an empty edit.
class NameDlg : public ui::Dialog {
public:
    NameDlg() : Dialog(EveryKindTemplate()) {}
    QString name = "Start";
    int initCalls = 0;
    bool OnInitDialog() override {
        ++initCalls;
        return Dialog::OnInitDialog();
    }
    void DoDataExchange(bool save) override {
        if (!save) {
            SetItemText(IDC_EDIT, name);
            return;
        }
        const QString t = GetItemText(IDC_EDIT);
        if (t.isEmpty()) {
            FailDataExchange();
            return;
        }
        name = t;
    }
};

void SendKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

}  // namespace

TEST(DialogBuild, EveryKindGetsItsWrapperWidgetAndMappedRect) {
    ui::Dialog d(EveryKindTemplate());
    d.CreateForModal();
    ASSERT_TRUE(d.IsCreated());
    EXPECT_EQ(d.GetWindowText(), "Alle Steuerelemente");

    struct Case {
        int id;
        bool (*isWidget)(QWidget*);
        bool (*isWrapper)(ui::Control*);
    };
    const Case cases[] = {
        {IDC_LABEL, [](QWidget* w) { return qobject_cast<QLabel*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::Label*>(c) != nullptr; }},
        {IDC_GROUP, [](QWidget* w) { return qobject_cast<QGroupBox*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::GroupBox*>(c) != nullptr; }},
        {IDC_EDIT, [](QWidget* w) { return qobject_cast<QLineEdit*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::Edit*>(c) != nullptr; }},
        {IDC_MEMO, [](QWidget* w) { return qobject_cast<QPlainTextEdit*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::Edit*>(c) != nullptr; }},
        {IDC_BUTTON, [](QWidget* w) { return qobject_cast<QPushButton*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::Button*>(c) != nullptr; }},
        {IDC_CHECK, [](QWidget* w) { return qobject_cast<QCheckBox*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::CheckBox*>(c) != nullptr; }},
        {IDC_RADIO_A1, [](QWidget* w) { return qobject_cast<QRadioButton*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::RadioButton*>(c) != nullptr; }},
        {IDC_COMBO, [](QWidget* w) { return qobject_cast<QComboBox*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::ComboBox*>(c) != nullptr; }},
        {IDC_LIST, [](QWidget* w) { return qobject_cast<QListWidget*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::ListBox*>(c) != nullptr; }},
        {IDC_LISTVIEW, [](QWidget* w) { return qobject_cast<QTableWidget*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::ListView*>(c) != nullptr; }},
        {IDC_TREE, [](QWidget* w) { return qobject_cast<QTreeWidget*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::TreeCtrl*>(c) != nullptr; }},
        {IDC_PROGRESS, [](QWidget* w) { return qobject_cast<QProgressBar*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::ProgressBar*>(c) != nullptr; }},
        {IDC_SPIN, [](QWidget* w) { return qobject_cast<QSpinBox*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::SpinButton*>(c) != nullptr; }},
        {IDC_TAB, [](QWidget* w) { return qobject_cast<QTabBar*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::TabCtrl*>(c) != nullptr; }},
        {IDC_GRID, [](QWidget* w) { return qobject_cast<QTableWidget*>(w) != nullptr; }, [](ui::Control* c) { return dynamic_cast<ui::Grid*>(c) != nullptr; }},
        {IDC_SHEET, [](QWidget* w) { return w != nullptr; }, [](ui::Control* c) { return c != nullptr; }},
        {IDC_CUSTOM, [](QWidget* w) { return w != nullptr; }, [](ui::Control* c) { return c != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ui::Control* ctl = d.Item(c.id);
        ASSERT_NE(ctl, nullptr);
        EXPECT_TRUE(c.isWrapper(ctl));
        EXPECT_TRUE(c.isWidget(ctl->Widget()));
        EXPECT_EQ(ctl->Widget()->parentWidget(), d.Widget());
    }
    // Placement in dialog units; a combo keeps its own closed height, a label
    // lower than its font's lines need grows at its top.
    for (const ui::ControlTemplate& ct : d.Template().controls) {
        if (ct.id == -1) continue;
        SCOPED_TRACE(ct.id);
        const QRect want = d.MapDialogRect(ct.x, ct.y, ct.cx, ct.cy);
        const QRect got = d.Item(ct.id)->Widget()->geometry();
        EXPECT_EQ(got.left(), want.left());
        EXPECT_EQ(got.width(), want.width());
        if (ct.kind == ui::Kind::Label) {
            EXPECT_LE(got.top(), want.top());
            EXPECT_EQ(got.bottom(), want.bottom());
        } else if (ct.kind != ui::Kind::Combo) {
            EXPECT_EQ(got.top(), want.top());
            EXPECT_EQ(got.height(), want.height());
        }
    }
    EXPECT_EQ(d.Widget()->size(), d.MapDialogRect(0, 0, 400, 300).size());
    EXPECT_FALSE(d.Item(IDC_HIDDEN)->IsVisible());
    EXPECT_TRUE(d.Item(IDC_BUTTON)->IsVisible());
    EXPECT_FALSE(d.Item(IDC_DISABLED)->IsEnabled());
    EXPECT_EQ(d.Item(-1), nullptr);
    EXPECT_EQ(d.GetItemText(IDC_LABEL), "Typ ?");
    EXPECT_TRUE(d.ButtonItem(1).Widget()->property("default").toBool());
    d.EndDialog(ui::IDCANCEL);
    EXPECT_EQ(d.ExecModalLoop(), ui::IDCANCEL);
    EXPECT_FALSE(d.IsCreated());
    EXPECT_EQ(d.Item(IDC_EDIT), nullptr);
}

TEST(DialogBuild, DialogUnitsFollowTheFontMetrics) {
    // Without texts that need more room (see ControlsWidenWhereTheFontsTextsNeedIt).
    ui::Dialog d(ui::DialogTemplate{});
    const QFontMetrics fm(d.DialogFont());
    const int baseX = (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    // 8 units across are two average characters, 8 down one line.
    const QRect r = d.MapDialogRect(4, 8, 8, 16);
    EXPECT_EQ(r.x(), baseX);
    EXPECT_EQ(r.y(), fm.height());
    EXPECT_EQ(r.width(), 2 * baseX);
    EXPECT_EQ(r.height(), 2 * fm.height());
}

// A template laid out for a narrower font: its label and group title do not
// fit. The dialog is laid out wider until they do, with room beside the label,
// and the controls keep their order and their gaps.
TEST(DialogBuild, ControlsWidenWhereTheFontsTextsNeedIt) {
    const QString label = QStringLiteral("Anzahl der SAT-ZF-Vorverteiler:");
    const QString title = QStringLiteral("Übersicht der Busadressen  (Bereich: 1-20, 241)");
    ui::DialogTemplate t;
    t.cx = 200;
    t.cy = 100;
    t.controls = {{10, ui::Kind::GroupBox, title, 5, 5, 150, 90, 0, 0},
                  {11, ui::Kind::Label, label, 10, 20, 90, 8, 0, 0},
                  {12, ui::Kind::Combo, QString(), 102, 18, 40, 60, ui::S_DROPLIST, 0}};
    ui::Dialog d(t);
    d.Create();
    const QFontMetrics fm(d.DialogFont());
    const QWidget* group = d.Item(10)->Widget();
    const QWidget* text = d.Item(11)->Widget();
    const QWidget* combo = d.Item(12)->Widget();
    EXPECT_GT(text->width(), fm.horizontalAdvance(label));
    EXPECT_GT(group->width(), fm.horizontalAdvance(title));
    EXPECT_LT(text->geometry().right(), combo->x());
    EXPECT_LE(combo->geometry().right(), group->geometry().right());
    EXPECT_EQ(text->geometry().bottom(), d.MapDialogRect(10, 20, 90, 8).bottom());   // only the width changes
    d.DestroyWindow();

    // Texts that fit leave the units as the font gives them.
    t.controls = {{11, ui::Kind::Label, QStringLiteral("Ort:"), 10, 20, 90, 8, 0, 0}};
    const ui::Dialog fits(t);
    const int baseX = (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    EXPECT_EQ(fits.MapDialogRect(0, 0, 8, 8).width(), 2 * baseX);
}

TEST(DialogBuild, TemplatesAreFoundByResourceId) {
    ui::DialogTemplate t = EveryKindTemplate();
    t.resourceId = 9100;
    t.caption = "Registriert";
    ui::RegisterTemplate(t);
    ASSERT_NE(ui::FindTemplate(9100), nullptr);
    EXPECT_EQ(ui::FindTemplate(9100)->caption, "Registriert");
    EXPECT_EQ(ui::FindTemplate(9199), nullptr);

    test::ScriptedDesktop desk;
    ui::Dialog known(9100);
    desk.OnModal(9100, [](ui::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Registriert");
        return ui::IDOK;
    });
    EXPECT_EQ(known.DoModal(), ui::IDOK);

    ui::Dialog missing(9199);
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_FALSE(missing.Create());
    EXPECT_EQ(desk.Modals(), std::vector<int>{9100});
}

TEST(DialogRun, OkStoresThroughDataExchangeAndRefusesBadInput) {
    test::ScriptedDesktop desk;
    NameDlg d;
    desk.OnModal<NameDlg>(kEveryKindDialog, [](NameDlg& dlg) {
        EXPECT_EQ(dlg.GetItemText(IDC_EDIT), "Start");   // OnInitDialog ran the exchange
        dlg.SetItemText(IDC_EDIT, "");
        dlg.ButtonItem(1).Click();
        EXPECT_TRUE(dlg.IsModalRunning());   // refused, stays open
        dlg.SetItemText(IDC_EDIT, "Neu");
        dlg.ButtonItem(1).Click();
    });
    EXPECT_EQ(d.DoModal(), ui::IDOK);
    EXPECT_EQ(d.name, "Neu");
    EXPECT_FALSE(d.IsCreated());

    // The same object runs again with fresh widgets.
    desk.OnModal<NameDlg>(kEveryKindDialog, [](NameDlg& dlg) {
        EXPECT_EQ(dlg.GetItemText(IDC_EDIT), "Neu");
        dlg.ButtonItem(2).Click();
    });
    EXPECT_EQ(d.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(d.initCalls, 2);
}

TEST(DialogRun, EscapeCloseBoxAndEnterReachCancelAndOk) {
    struct Case {
        const char* what;
        void (*act)(ui::Dialog&);
        int code;
    };
    const Case cases[] = {
        {"escape", [](ui::Dialog& d) { SendKey(d.Widget(), Qt::Key_Escape); }, ui::IDCANCEL},
        {"close box", [](ui::Dialog& d) { d.Widget()->close(); }, ui::IDCANCEL},
        {"enter presses the default button", [](ui::Dialog& d) { SendKey(d.Widget(), Qt::Key_Return); }, ui::IDOK},
        {"cancel button", [](ui::Dialog& d) { d.ButtonItem(2).Click(); }, ui::IDCANCEL},
        {"plain end", [](ui::Dialog& d) { d.EndDialog(42); }, 42},
    };
    test::ScriptedDesktop desk;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NameDlg d;
        desk.OnModal<NameDlg>(kEveryKindDialog, [&](NameDlg& dlg) { c.act(dlg); });
        EXPECT_EQ(d.DoModal(), c.code);
    }
}

TEST(DialogRun, EnterWithoutDefaultButtonSendsOk) {
    ui::DialogTemplate t = EveryKindTemplate();
    t.controls[0].style &= ~ui::S_DEFAULT;
    ui::Dialog d(t);
    d.CreateForModal();
    SendKey(d.Widget(), Qt::Key_Return);
    EXPECT_FALSE(d.IsModalRunning());
    EXPECT_EQ(d.ExecModalLoop(), ui::IDOK);
}

TEST(DialogRun, HandlersForOkAndCancelReplaceTheDefaults) {
    test::ScriptedDesktop desk;
    NameDlg d;
    int cancelAsked = 0;
    d.On(ui::IDCANCEL, ui::Notify::Clicked, [&] { ++cancelAsked; });
    d.On(ui::IDOK, ui::Notify::Clicked, [&] { d.EndDialog(7); });
    desk.OnModal<NameDlg>(kEveryKindDialog, [&](NameDlg& dlg) {
        SendKey(dlg.Widget(), Qt::Key_Escape);
        dlg.Widget()->close();
        dlg.ButtonItem(2).Click();
        EXPECT_EQ(cancelAsked, 3);
        EXPECT_TRUE(dlg.IsModalRunning());
        dlg.ButtonItem(1).Click();
    });
    EXPECT_EQ(d.DoModal(), 7);
}

TEST(DialogRun, EndDialogDuringInitSkipsTheLoop) {
    struct QuickDlg : ui::Dialog {
        QuickDlg() : Dialog(EveryKindTemplate()) {}
        bool OnInitDialog() override {
            EndDialog(ui::IDOK);
            return true;
        }
    };
    QuickDlg d;   // a loop started after the end would never return
    EXPECT_EQ(d.DoModal(), ui::IDOK);
    EXPECT_FALSE(d.IsCreated());
}

TEST(DialogRun, ModelessCreateShowsAndDestroyWindowRemovesTheWidgets) {
    NameDlg d;
    ASSERT_TRUE(d.Create());
    EXPECT_TRUE(d.Widget()->isVisible());
    EXPECT_FALSE(d.IsModalRunning());
    EXPECT_EQ(d.GetItemText(IDC_EDIT), "Start");
    QPointer<QWidget> w = d.Widget();
    d.DestroyWindow();
    EXPECT_FALSE(d.IsCreated());
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(d.Item(IDC_EDIT), nullptr);
}

TEST(DialogRun, ModelessDialogMayDestroyItselfFromItsOwnButton) {
    NameDlg d;
    ASSERT_TRUE(d.Create());
    d.On(IDC_BUTTON, ui::Notify::Clicked, [&] { d.DestroyWindow(); });
    QPointer<QWidget> w = d.Widget();
    d.ButtonItem(IDC_BUTTON).Click();
    EXPECT_FALSE(d.IsCreated());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// Dialog A runs a 10 ms timer and opens B modally from its first tick; A's
// timer must keep firing inside B's loop, and B ends from a single shot.
TEST(DialogRun, TimersFireInsideNestedModalLoops) {
    struct Inner : ui::Dialog {
        Inner() : Dialog(EveryKindTemplate()) {}
    };
    struct Outer : ui::Dialog {
        Outer() : Dialog(EveryKindTemplate()) {}
        int ticks = 0, ticksWhileInner = 0, innerResult = 0;
        bool innerOpen = false;
        bool OnInitDialog() override {
            SetTimer(1, 10);
            return Dialog::OnInitDialog();
        }
        void OnTimer(int id) override {
            ASSERT_EQ(id, 1);
            ++ticks;
            if (innerOpen) {
                ++ticksWhileInner;
                return;
            }
            if (ticks != 1) return;
            innerOpen = true;
            Inner inner;
            // Ends B once A ticked a few times inside B's loop, with a safety stop.
            QTimer poll;
            poll.callOnTimeout([&] {
                if (ticksWhileInner >= 3) inner.EndDialog(5);
            });
            poll.start(5);
            QTimer::singleShot(2000, &poll, [&] { inner.EndDialog(-5); });
            innerResult = inner.DoModal();
            innerOpen = false;
            EndDialog(ui::IDOK);
        }
    };
    QElapsedTimer clock;
    clock.start();
    Outer a;
    EXPECT_EQ(a.DoModal(), ui::IDOK);
    EXPECT_EQ(a.innerResult, 5);
    EXPECT_GE(a.ticksWhileInner, 3);
    // Well below the inner dialog's 2-second safety stop, with room for a loaded machine.
    EXPECT_LT(clock.elapsed(), 1900);
    EXPECT_FALSE(a.HasTimer(1));   // the timer went with the window
}

// Destroying the owner takes an owned modeless dialog with it; the focus
// leaving the dialog's edit on the way must not reach a handler that reads
// controls Qt has already deleted.
TEST(DialogRun, OwnedDialogGoesWithItsOwner) {
    auto owner = std::make_unique<NameDlg>();
    ASSERT_TRUE(owner->Create());
    NameDlg owned;
    ASSERT_TRUE(owned.Create(owner.get()));
    int reads = 0;
    owned.On(IDC_EDIT, ui::Notify::KillFocus, [&] {
        owned.GetItemText(IDC_LABEL);
        owned.Combo(IDC_COMBO).GetCount();   // aborts when the combo's wrapper is gone
        ++reads;
    });
    QApplication::setActiveWindow(owned.Widget());
    owned.Item(IDC_EDIT)->SetFocus();
    QApplication::processEvents();
    const int before = reads;
    owner.reset();
    EXPECT_FALSE(owned.IsCreated());
    EXPECT_EQ(owned.Item(IDC_EDIT), nullptr);
    EXPECT_EQ(reads, before);
}

namespace {

// A dialog whose first controls Tab cannot reach (a label, a disabled edit, a
// hidden button) before a filled edit; OnInitDialog may set the focus itself.
class FirstFieldDlg : public ui::Dialog {
public:
    static ui::DialogTemplate Template() {
        ui::DialogTemplate t;
        t.cx = 200;
        t.cy = 80;
        t.controls = {{10, ui::Kind::Label, QStringLiteral("Name:"), 5, 5, 40, 8, 0, 0},
                      {11, ui::Kind::Edit, QString(), 50, 5, 60, 12, ui::S_DISABLED, 0},
                      {12, ui::Kind::Button, QStringLiteral("Weg"), 120, 5, 40, 14, ui::S_HIDDEN, 0},
                      {13, ui::Kind::Edit, QString(), 50, 20, 60, 12, 0, 0},
                      {14, ui::Kind::Combo, QString(), 50, 36, 60, 60, ui::S_DROPLIST, 0},
                      {ui::IDOK, ui::Kind::Button, QStringLiteral("OK"), 50, 60, 40, 14, ui::S_DEFAULT, 0}};
        return t;
    }
    FirstFieldDlg(int focusId, bool result) : Dialog(Template()), focusId_(focusId), result_(result) {}
    bool OnInitDialog() override {
        Dialog::OnInitDialog();
        SetItemText(11, QStringLiteral("gesperrt"));
        SetItemText(13, QStringLiteral("Programm1"));
        if (focusId_) Item(focusId_)->SetFocus();
        return result_;
    }

private:
    int focusId_;
    bool result_;
};

}  // namespace

// A dialog that leaves the focus to the platform opens with it in its first
// control Tab reaches, an edit with its whole text selected, so typing replaces
// the preset text, and shown from its start; a dialog that sets its focus
// itself keeps it.
TEST(DialogRun, TheFirstTabStopGetsTheFocusWithItsTextSelected) {
    const struct {
        const char* what;
        int focusId;
        bool result;
        int focused;   // 0: no control has the focus
        QString typed;
    } cases[] = {
        {"left to the platform", 0, true, 13, QStringLiteral("Test")},
        {"set by the dialog", 14, true, 14, QStringLiteral("Programm1")},
        {"set by the dialog, which says so", 14, false, 14, QStringLiteral("Programm1")},
        {"kept from the platform", 0, false, 0, QStringLiteral("Programm1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool modal : {true, false}) {
            FirstFieldDlg d(c.focusId, c.result);
            if (modal)
                d.CreateForModal();
            else
                ASSERT_TRUE(d.Create());
            QWidget* focus = d.Widget()->focusWidget();
            EXPECT_EQ(focus, c.focused ? d.Item(c.focused)->Widget() : nullptr) << modal;
            auto* edit = qobject_cast<QLineEdit*>(d.Item(13)->Widget());
            EXPECT_EQ(edit->selectedText(), c.focused == 13 ? QStringLiteral("Programm1") : QString()) << modal;
            // Selected from the end back: the start stays in view.
            if (c.focused == 13) {
                EXPECT_EQ(edit->cursorPosition(), 0) << modal;
            }
            for (const QChar ch : QStringLiteral("Test")) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                if (focus) QCoreApplication::sendEvent(focus, &key);
            }
            EXPECT_EQ(d.GetItemText(13), c.typed) << modal;
            if (!modal) d.DestroyWindow();
        }
    }
}
