// The keys of every dialog the program opens, pressed as the user presses
// them, through the focus: the walk of the layout tests opens every dialog
// and page (DialogOpening.h), and before each goes this walk shows it and
//  - notes where its focus was as it opened: in its first field, in the
//    template's order and a sheet's shown page at the sheet's place; only a
//    dialog without fields opens on its default button;
//  - presses Return with the focus in each field of each page: what acts is
//    the button the template marks as the default, or else the dialog's OK
//    command, never another button (a read, a program, a delete);
//  - goes round with Tab: every enabled control in that order, once;
//  - changes a sheet's page with Ctrl+Tab and back with Ctrl+Shift+Tab;
//  - presses Escape: the Cancel command, or the dialog's own close.
// The command handlers of the dialog and of its pages are replaced by a
// record before the keys are pressed, so that nothing a key sends reaches the
// plant; a button of a window the walk could not replace is seen by its click.
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DialogOpening.h"
#include "network/RDS_InfomationenDlg.h"
#include "platform/ui/PropertySheet.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

namespace {

using shelltest::ControlIndex;
using shelltest::Describe;

bool IsSheet(const QWidget* w) { return w->property(ui::kSheetProperty).toBool(); }

bool Stops(const QWidget* w, const QWidget* root) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(root);
}

bool IsField(const QWidget* w) { return !qobject_cast<const QPushButton*>(w) && !qobject_cast<const QTabBar*>(w); }

// The window a host widget (a dialog or an editor's page) belongs to, where
// the walk knows it.
const ui::Dialog* WindowOf(const QWidget* host, ui::Dialog& dlg) {
    if (host == dlg.Widget()) return &dlg;
    if (auto* editor = dynamic_cast<cards::CardSheetEditor*>(&dlg))
        for (int i = 0; i < editor->Sheet().GetPageCount(); ++i)
            if (const ui::PropertyPage* p = editor->Sheet().GetPage(i); p && p->Widget() == host) return p;
    return nullptr;
}

void ExpectedStops(const QWidget* host, ui::Dialog& dlg, const QWidget* root, std::vector<QWidget*>& out);

void SheetStops(QWidget* sheet, ui::Dialog& dlg, const QWidget* root, std::vector<QWidget*>& out) {
    if (!sheet->isVisibleTo(root)) return;
    if (auto* tabs = sheet->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly); tabs && Stops(tabs, root))
        out.push_back(tabs);
    if (auto* stack = sheet->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (QWidget* page = stack->currentWidget()) ExpectedStops(page, dlg, root, out);
}

// Where Tab is to go, in the order of the templates: a host's controls in
// its template's order; at a sheet's placeholder the sheet's tab bar and the
// stops of its shown page; what the window built beside its template and a
// sheet placed without a placeholder after them.
void ExpectedStops(const QWidget* host, ui::Dialog& dlg, const QWidget* root, std::vector<QWidget*>& out) {
    const ui::Dialog* owner = WindowOf(host, dlg);
    const QVariant id = host->property(ui::kTemplateIdProperty);
    const ui::DialogTemplate* t = owner ? &owner->Template() : id.isValid() ? ui::FindTemplate(id.toInt()) : nullptr;
    std::vector<QWidget*> controls, sheets;
    for (QObject* o : host->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) (IsSheet(w) ? sheets : controls).push_back(w);
    auto add = [&](QWidget* w) {
        if (Stops(w, root))
            out.push_back(w);
        else if (w->isVisibleTo(root))
            ExpectedStops(w, dlg, root, out);   // a window of the dialog's own with controls inside
    };
    std::set<QWidget*> done, placed;
    for (size_t k = 0; t && k < t->controls.size(); ++k) {
        const ui::ControlTemplate& ct = t->controls[k];
        QWidget* w = nullptr;
        if (owner && ct.id != -1) {
            if (const ui::Control* c = owner->Item(ct.id)) w = c->Widget();
        } else if (!owner && k < controls.size()) {
            w = controls[k];   // a page the walk knows only by its widgets: built in its template's order
        }
        if (!w || w->parentWidget() != host || !done.insert(w).second) continue;
        if (ct.kind != ui::Kind::Sheet) {
            add(w);
            continue;
        }
        // The sheet whose frame stands where its placeholder does.
        for (QWidget* sheet : sheets)
            if (!placed.count(sheet) && sheet->geometry().topLeft() == w->geometry().topLeft()) {
                placed.insert(sheet);
                SheetStops(sheet, dlg, root, out);
            }
    }
    for (QWidget* w : controls)
        if (!done.count(w) && !(owner && !w->isVisibleTo(root))) add(w);
    for (QWidget* sheet : sheets)
        if (!placed.count(sheet)) SheetStops(sheet, dlg, root, out);
}

// The stop that holds a focus widget (an editable list's edit is the list's).
QWidget* StopOf(QWidget* focus, const std::vector<QWidget*>& stops) {
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (std::find(stops.begin(), stops.end(), w) != stops.end()) return w;
    return focus;
}

std::vector<QTabBar*> SheetTabBars(QWidget* root) {
    std::vector<QTabBar*> out;
    for (QTabBar* tabs : root->findChildren<QTabBar*>())
        if (tabs->parentWidget() && IsSheet(tabs->parentWidget()) && tabs->isVisibleTo(root) && tabs->count() > 1)
            out.push_back(tabs);
    return out;
}

// Dialogs that set their first focus themselves, by their own rule.
struct OwnFirstFocus {
    int templateId;
    int control;
    const char* why;
};
const OwnFirstFocus kOwnFirstFocus[] = {
    {IDD_SAT_PROG_ANALOG, IDC_SPA_NEW_PROGRAM, "without a programme, \"&Neu\" starts one (nothing is sent)"},
    {IDD_SAT_PROG_DIGITAL, IDC_SPD_NEW_PACKAGE, "without a package, \"&Neu\" starts one (nothing is sent)"},
};

bool SetsItsOwnFirstFocus(const ui::Dialog& dlg, const QWidget* focus) {
    for (const OwnFirstFocus& own : kOwnFirstFocus)
        if (dlg.ResourceId() == own.templateId)
            if (const ui::Control* c = dlg.Item(own.control); c && c->Widget() == focus) return true;
    return false;
}

// The Escape of the RDS data dialog closes nothing: it closes with "&Schließen" only.
bool EscapeKeepsOpenByRule(ui::Dialog& dlg) { return dynamic_cast<RDS_InfomationenDlg*>(&dlg) != nullptr; }

class KeyWalk : public shelltest::DialogObserver {
public:
    std::vector<std::string> problems;
    int walked = 0;

    void CheckTree(const QWidget*, const std::string&, const ControlIndex&) override {}

    // The focus as the dialog opened, once for each dialog the walk tells apart.
    void Opened(ui::Dialog& dlg, const std::string& where, const ControlIndex& index) override {
        index_ = &index;
        if (!firstChecked_.insert(where).second) return;
        QWidget* root = dlg.Widget();
        std::vector<QWidget*> stops;
        ExpectedStops(root, dlg, root, stops);
        QWidget* first = nullptr;
        for (QWidget* w : stops)
            if (IsField(w)) {
                first = w;
                break;
            }
        QWidget* focus = root->focusWidget() ? StopOf(root->focusWidget(), stops) : nullptr;
        if (SetsItsOwnFirstFocus(dlg, focus)) return;
        if (first && focus != first)
            Tell(where, "opens with the focus on " + Name(focus) + ", not in its first field " + Name(first));
        else if (!first && focus && !IsField(focus) && focus != DefaultButton(dlg))
            Tell(where, "without fields, opens with the focus on " + Name(focus) + ", not on its default button");
    }

    void Leaving(ui::Dialog& dlg, const std::string& where) override {
        QWidget* root = dlg.Widget();
        std::vector<QWidget*> stops;
        ExpectedStops(root, dlg, root, stops);
        // Each dialog once per card type and number of stops (the planning
        // window of an empty unit and of a read one).
        if (!walked_.insert(where + "/" + std::to_string(stops.size())).second) return;
        ++walked;
        Record(dlg);
        root->show();
        QApplication::setActiveWindow(root);
        WalkReturn(dlg, where);
        WalkTab(dlg, where);
        WalkPages(dlg, where);
        WalkEscape(dlg, where);
    }

private:
    // The handlers of the dialog and of an editor's pages become a record;
    // every push button's click is seen as well.
    void Record(ui::Dialog& dlg) {
        std::vector<ui::Window*> windows{&dlg};
        if (auto* editor = dynamic_cast<cards::CardSheetEditor*>(&dlg))
            for (int i = 0; i < editor->Sheet().GetPageCount(); ++i) windows.push_back(editor->Sheet().GetPage(i));
        for (ui::Window* w : windows) {
            const ui::Dialog* d = dynamic_cast<ui::Dialog*>(w);
            std::set<int> ids{ui::IDOK, ui::IDCANCEL};
            if (d)
                for (const ui::ControlTemplate& ct : d->Template().controls)
                    if (ct.id != -1) ids.insert(ct.id);
            for (int id : ids)
                for (ui::Notify n : {ui::Notify::Clicked, ui::Notify::SelChange, ui::Notify::EditChange,
                                     ui::Notify::KillFocus, ui::Notify::SetFocus, ui::Notify::DblClick,
                                     ui::Notify::DropDown, ui::Notify::CheckChange})
                    w->On(id, n, [this, id, n] {
                        if (n == ui::Notify::Clicked) commands_.insert(id);
                    });
        }
    }

    void SpyButtons(QWidget* root) {
        for (QPushButton* b : root->findChildren<QPushButton*>())
            if (!b->property("keyWalkSpied").toBool()) {
                b->setProperty("keyWalkSpied", true);
                QObject::connect(b, &QPushButton::clicked, b, [this, b] { clicked_.insert(b); });
            }
    }

    std::string Acted() const {
        std::string s;
        for (int id : commands_) s += " command " + std::to_string(id);
        for (QPushButton* b : clicked_) s += " button \"" + b->text().toStdString() + "\"";
        return s.empty() ? " nothing" : s;
    }

    static QPushButton* DefaultButton(const ui::Dialog& dlg) {
        for (const ui::ControlTemplate& ct : dlg.Template().controls)
            if (ct.kind == ui::Kind::Button && (ct.style & ui::S_DEFAULT) && ct.id != -1)
                if (const ui::Control* c = dlg.Item(ct.id)) return qobject_cast<QPushButton*>(c->Widget());
        return nullptr;
    }

    void Press(QWidget* root, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        SpyButtons(root);
        commands_.clear();
        clicked_.clear();
        QWidget* to = root->focusWidget() ? root->focusWidget() : root;
        QTest::keyClick(to, Qt::Key(key), mods);
    }

    // Return with the focus in each field of each state of the sheets' tabs.
    void WalkReturn(ui::Dialog& dlg, const std::string& where) {
        QWidget* root = dlg.Widget();
        QPushButton* def = DefaultButton(dlg);
        std::set<std::pair<QTabBar*, int>> shown;
        for (bool more = true; more;) {
            std::vector<QWidget*> stops;
            ExpectedStops(root, dlg, root, stops);
            for (QWidget* field : stops) {
                if (!IsField(field)) continue;
                field->setFocus(Qt::MouseFocusReason);
                Press(root, Qt::Key_Return);
                const bool takesReturn = qobject_cast<QPlainTextEdit*>(field) != nullptr;
                bool right = false;
                if (def && def->isVisibleTo(root))
                    right = def->isEnabled() ? clicked_ == std::set<QPushButton*>{def}
                                             : clicked_.empty() && commands_.empty();
                else
                    right = clicked_.empty() && commands_ == std::set<int>{ui::IDOK};
                if (!right && !(takesReturn && clicked_.empty() && commands_.empty()))
                    Tell(where, "Return in " + Name(field) + " acts on" + Acted() + ", not on " +
                                    (def && def->isVisibleTo(root) ? Name(def) : std::string("the OK command")));
            }
            more = false;
            for (QTabBar* tabs : SheetTabBars(root))
                for (int i = 0; i < tabs->count() && !more; ++i)
                    if (shown.insert({tabs, i}).second && i != tabs->currentIndex()) {
                        tabs->setCurrentIndex(i);
                        more = true;
                    }
        }
    }

    // Tab from the first stop goes round every stop in order and back.
    void WalkTab(ui::Dialog& dlg, const std::string& where) {
        QWidget* root = dlg.Widget();
        std::vector<QWidget*> stops;
        ExpectedStops(root, dlg, root, stops);
        if (stops.size() < 2) return;
        stops.front()->setFocus(Qt::MouseFocusReason);
        std::vector<QWidget*> met{stops.front()};
        for (size_t i = 0; i < stops.size(); ++i) {
            Press(root, Qt::Key_Tab);
            met.push_back(StopOf(root->focusWidget(), stops));
        }
        std::vector<QWidget*> expected = stops;
        expected.push_back(stops.front());
        if (met != expected) {
            std::string m;
            for (size_t i = 0; i < met.size(); ++i)
                if (i >= expected.size() || met[i] != expected[i]) {
                    m = "Tab number " + std::to_string(i) + " goes to " + Name(met[i]) + ", not to " +
                        (i < expected.size() ? Name(expected[i]) : std::string("nowhere"));
                    break;
                }
            Tell(where, m);
        }
    }

    // Ctrl+Tab shows the next page of the sheet, Ctrl+Shift+Tab the one before;
    // the focus is not left on a button then.
    void WalkPages(ui::Dialog& dlg, const std::string& where) {
        QWidget* root = dlg.Widget();
        const std::vector<QTabBar*> bars = SheetTabBars(root);
        if (bars.empty()) return;
        std::vector<QWidget*> stops;
        ExpectedStops(root, dlg, root, stops);
        const auto field = std::find_if(stops.begin(), stops.end(), IsField);
        (field != stops.end() ? *field : root)->setFocus(Qt::MouseFocusReason);
        auto indices = [&] {
            std::vector<int> out;
            for (QTabBar* tabs : bars) out.push_back(tabs->currentIndex());
            return out;
        };
        const std::vector<int> before = indices();
        Press(root, Qt::Key_Tab, Qt::ControlModifier);
        const std::vector<int> after = indices();
        int changed = 0;
        for (size_t i = 0; i < bars.size(); ++i)
            if (after[i] != before[i]) {
                ++changed;
                if (after[i] != (before[i] + 1) % bars[i]->count())
                    Tell(where, "Ctrl+Tab goes from tab " + std::to_string(before[i]) + " to " + std::to_string(after[i]));
            }
        if (changed != 1) Tell(where, "Ctrl+Tab changes " + std::to_string(changed) + " sheets' pages, not one");
        if (qobject_cast<QPushButton*>(root->focusWidget()))
            Tell(where, "Ctrl+Tab leaves the focus on " + Name(root->focusWidget()));
        Press(root, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        // The page shown again may show its own sheet's first page: only the
        // sheet Ctrl+Tab changed is judged.
        const std::vector<int> back = indices();
        for (size_t i = 0; i < bars.size(); ++i)
            if (after[i] != before[i] && back[i] != before[i])
                Tell(where, "Ctrl+Shift+Tab goes from tab " + std::to_string(after[i]) + " to " + std::to_string(back[i]) +
                                ", not back to " + std::to_string(before[i]));
    }

    void WalkEscape(ui::Dialog& dlg, const std::string& where) {
        QWidget* root = dlg.Widget();
        const bool modal = dlg.IsModalRunning();
        Press(root, Qt::Key_Escape);
        const bool closed = modal ? !dlg.IsModalRunning() : !root->isVisible();
        const bool cancelled = clicked_.empty() && commands_ == std::set<int>{ui::IDCANCEL};
        if (!cancelled && !(commands_.empty() && closed) && !EscapeKeepsOpenByRule(dlg))
            Tell(where, "Escape acts on" + Acted() + ", not on the Cancel command");
    }

    std::string Name(const QWidget* w) const {
        return w ? (index_ ? Describe(w, *index_) : w->metaObject()->className()) : std::string("nothing");
    }

    void Tell(const std::string& where, const std::string& what) { problems.push_back(where + ": " + what); }

    std::set<std::string> firstChecked_;
    std::set<std::string> walked_;
    std::set<int> commands_;
    std::set<QPushButton*> clicked_;
    const ControlIndex* index_ = nullptr;
};

}  // namespace

namespace {

class KeyWalkTest : public shelltest::DialogOpeningTest {
protected:
    static void Report(const KeyWalk& keys) {
        std::string all;
        for (size_t i = 0; i < keys.problems.size() && i < 40; ++i) all += keys.problems[i] + "\n";
        EXPECT_TRUE(keys.problems.empty()) << keys.problems.size() << " problems:\n" << all;
    }
};

class EditorKeyWalk : public KeyWalkTest, public ::testing::WithParamInterface<std::string> {};

// The editors of every card type and the dialogs behind their buttons, one
// test per editor class.
TEST_P(EditorKeyWalk, ReturnActsOnTheDefaultOrOkAndTabGoesRoundInOrder) {
    KeyWalk keys;
    {
        shelltest::OpeningDesktop walk(keys);
        Open();
        OpenEditors(walk, GetParam());
    }
    EXPECT_GT(keys.walked, 0);
    Report(keys);
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorKeyWalk, ::testing::ValuesIn(shelltest::EditorClasses()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The menu dialogs, the planning window of an empty unit and of units read
// from the plant, and the windows beside it.
TEST_F(KeyWalkTest, MenuAndPlanningDialogs) {
    KeyWalk keys;
    {
        shelltest::OpeningDesktop walk(keys);
        Open();
        OpenMenuDialogs(walk);
    }
    EXPECT_GT(keys.walked, 20);
    Report(keys);
}

}  // namespace
