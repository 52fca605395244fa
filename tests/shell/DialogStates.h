#pragma once
// The states of an open dialog that the user chooses with its controls: a
// check box ticked or cleared, a radio button chosen, an entry of a list
// chosen. Each is chosen as the user does: the tabs that hold the control
// are shown through their tab bars, then the control is clicked or the
// entry picked, and the timers that take a click in (a sheet's refresh
// tick) run once. A control is known again in the dialog opened anew by its
// place among the widgets, which a dialog builds in the same order each time.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QString>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FieldWalk.h"
#include "cards/common/CardEditorFrame.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/PropertySheet.h"

namespace fieldwalk {

// The place of a widget below the dialog's: the index among its parent's
// widgets, from the top down.
inline std::vector<int> PathOf(const QWidget* root, const QWidget* w) {
    std::vector<int> path;
    for (; w && w != root; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent) return {};
        int index = 0;
        for (const QObject* o : parent->children()) {
            if (o == w) break;
            if (o->isWidgetType()) ++index;
        }
        path.push_back(index);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

inline QWidget* WidgetAt(QWidget* root, const std::vector<int>& path) {
    QWidget* w = root;
    for (int index : path) {
        QWidget* next = nullptr;
        int k = 0;
        for (QObject* o : w ? w->children() : QObjectList())
            if (o->isWidgetType() && k++ == index) {
                next = static_cast<QWidget*>(o);
                break;
            }
        w = next;
    }
    return w;
}

// The template of the window or page whose widgets `host` holds; null for another widget.
inline const ui::DialogTemplate* HostTemplate(const QWidget* host) {
    const QVariant templateId = host ? host->property(ui::kTemplateIdProperty) : QVariant();
    return templateId.isValid() ? ui::FindTemplate(templateId.toInt()) : nullptr;
}

// The control's id, from the template of the window or page that holds it
// (whose widgets follow the template's order); 0 where none tells it.
inline int ControlIdOf(const QWidget* w) {
    const QWidget* host = w ? w->parentWidget() : nullptr;
    const ui::DialogTemplate* t = HostTemplate(host);
    if (!t) return 0;
    size_t k = 0;
    for (const QObject* o : host->children()) {
        if (!o->isWidgetType()) continue;
        if (o == w) return k < t->controls.size() ? t->controls[k].id : 0;
        ++k;
    }
    return 0;
}

// The same for many widgets of one dialog: each host's controls are
// numbered once, not once per control asked for.
class ControlIds {
public:
    int Of(const QWidget* w) {
        const QWidget* host = w ? w->parentWidget() : nullptr;
        if (!host) return 0;
        auto [it, fresh] = hosts_.try_emplace(host);
        if (fresh) {
            const ui::DialogTemplate* t = HostTemplate(host);
            size_t k = 0;
            for (const QObject* o : t ? host->children() : QObjectList()) {
                if (!o->isWidgetType()) continue;
                it->second[o] = k < t->controls.size() ? t->controls[k].id : 0;
                ++k;
            }
        }
        const auto id = it->second.find(w);
        return id == it->second.end() ? 0 : id->second;
    }

private:
    std::unordered_map<const QWidget*, std::unordered_map<const QObject*, int>> hosts_;
};

// The widget is shown once the tabs that hold it are: only the pages a
// stack does not show are hidden on its way up.
inline bool ShownWithItsTabs(const QWidget* root, const QWidget* w) {
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<const QStackedWidget*>(p->parentWidget())) return false;
    return true;
}

// The tab that shows a page of a stack: the one `ShowEveryTab` saw show it
// (a sheet may build its pages in another order than its tabs), else its
// place in the stack.
inline int TabOfPage(const QWidget* page, const QStackedWidget* stack) {
    const QVariant tab = page->property(kShownByTab);
    return tab.isValid() ? tab.toInt() : stack->indexOf(const_cast<QWidget*>(page));
}

// The titles of the tabs that show the widget, the outer first.
inline std::vector<QString> TabsOf(const QWidget* root, const QWidget* w) {
    std::vector<QString> titles;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget()) {
        const auto* stack = qobject_cast<const QStackedWidget*>(p->parentWidget());
        if (!stack) continue;
        const auto* tabs = stack->parentWidget()->findChild<const QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
        const int index = TabOfPage(p, stack);
        titles.push_back(tabs && index < tabs->count() ? tabs->tabText(index) : QString());
    }
    std::reverse(titles.begin(), titles.end());
    return titles;
}

// A choice of the user: a check box set to `check`, a radio button chosen
// (`check` true), entry `entry` of a list, or a base switch pressed until
// the ids show in hex (`check` true) or decimal: the base is the program's
// setting, kept from one opening to the next.
struct Choice {
    std::vector<int> path;
    int entry = -1;
    bool check = true;
    int id = 0;
    std::string what;   // for the messages
    std::vector<QString> tabs;   // the tabs that show the control
    bool press = false;   // a push button that switches the base ids show in
    int was = -1;         // a list's entry when the choice was offered
    // A list's entry: its text, by which it is found where another choice
    // refilled the list; with `ifOffered`, a choice left out where the dialog
    // does not offer it (one of several lists chosen in one round).
    QString entryText{};
    bool ifOffered = false;
};

// The push buttons that switch the base the ids show in ("dez.", "hex",
// "dez.\n\ndez." on a tall one): a choice like a box, that converts what
// the fields show.
// The base a switch shows ("dez", "hex"); empty for another button.
inline QString BaseShownBy(const QAbstractButton* b) {
    if (!b || b->isCheckable()) return {};
    QString base = b->text().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (base.endsWith(QLatin1Char('.'))) base.chop(1);
    return base == QStringLiteral("dez") || base == QStringLiteral("hex") ? base : QString();
}
inline bool IsBaseSwitch(const QAbstractButton* b) { return !BaseShownBy(b).isEmpty(); }

// The choice that undoes `c` in the dialog as it was offered: the box set
// back, the list's entry chosen again; none for a radio button (its group's
// other button undoes it) and a base switch (a state of its own, checked by
// the numbers it shows).
inline std::optional<Choice> Undoing(const Choice& c) {
    Choice u = c;
    if (c.press) {
        return std::nullopt;
    } else if (c.entry >= 0) {
        if (c.was < 0) return std::nullopt;
        u.entry = c.was;
        u.was = c.entry;
        u.what = "the entry of list " + std::to_string(c.id) + " chosen again";
    } else if (c.what.rfind("choosing", 0) == 0) {
        return std::nullopt;
    } else {
        u.check = !c.check;
        u.what = (c.check ? "clearing" : "ticking") + c.what.substr(c.what.find(' '));
    }
    return u;
}

// The control of a choice in the open dialog: by its id on the tabs that
// show it, where it has an id, else by its place. A sheet adds and removes
// tabs as the card's state asks (a router's outputs C and D), which moves
// the places of the controls after them.
inline QWidget* ControlOf(QWidget* root, const Choice& c) {
    if (!root) return nullptr;
    if (c.id != 0) {
        ControlIds ids;
        for (QWidget* w : root->findChildren<QWidget*>())
            if ((qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w)) && ids.Of(w) == c.id &&
                TabsOf(root, w) == c.tabs)
                return w;
    }
    return WidgetAt(root, c.path);
}

// The page at `depth` (the outer first) of the stacks on the way to `w`.
inline QWidget* PageAtDepth(QWidget* root, QWidget* w, size_t depth) {
    std::vector<QWidget*> pages;
    for (QWidget* p = w; p && p != root; p = p->parentWidget())
        if (qobject_cast<QStackedWidget*>(p->parentWidget())) pages.push_back(p);
    return depth < pages.size() ? pages[pages.size() - 1 - depth] : nullptr;
}

// Shows the tabs that hold the choice's control, the outer first, through
// their tab bars as the user clicks them: the tab marked for the page, and
// where a sheet shows another page for it, the tab that shows the page.
// Null when no tab shows it (its page refused to be left); else the control
// as it is then: showing a tab can build pages anew, so it is found again
// after each click.
inline QWidget* ShowTabsOf(QWidget* root, const Choice& c) {
    for (size_t depth = 0;; ++depth) {
        QWidget* w = ControlOf(root, c);
        QWidget* page = w ? PageAtDepth(root, w, depth) : nullptr;
        if (!page) return w;
        auto* stack = static_cast<QStackedWidget*>(page->parentWidget());
        if (stack->currentWidget() == page) continue;
        auto* tabs = stack->parentWidget()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (!tabs) return nullptr;
        std::vector<int> order{TabOfPage(page, stack)};
        for (int t = 0; t < tabs->count(); ++t)
            if (t != order.front()) order.push_back(t);
        bool shown = false;
        for (int t : order) {
            if (t < 0 || t >= tabs->count()) continue;
            if (tabs->currentIndex() != t) {
                tabs->setCurrentIndex(t);
                QCoreApplication::sendPostedEvents();
            }
            w = ControlOf(root, c);
            page = w ? PageAtDepth(root, w, depth) : nullptr;
            if (!page) return nullptr;
            if (static_cast<QStackedWidget*>(page->parentWidget())->currentWidget() == page) {
                shown = true;
                break;
            }
        }
        if (!shown) return nullptr;
    }
}

// Lists longer than this are tried at their first, middle and last entry:
// the channel lists, whose entries all derive the frequency alike.
inline constexpr int kEveryEntryUpTo = 12;

// The entries of a list a walk chooses: every one, or on a long list its
// first, middle and last.
inline std::vector<int> EntriesTried(int count) {
    if (count > kEveryEntryUpTo) return {0, count / 2, count - 1};
    std::vector<int> all;
    for (int e = 0; e < count; ++e) all.push_back(e);
    return all;
}

// Every choice the open dialog offers: each enabled check box set the other
// way, each radio button not chosen, each entry of an enabled list not
// chosen, on every page.
inline std::vector<Choice> ChoicesOf(ui::Dialog& dlg) {
    QWidget* root = dlg.Widget();
    std::vector<Choice> out;
    if (!root) return out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isEnabled() || !ShownWithItsTabs(root, w)) continue;
        const int id = ControlIdOf(w);
        if (auto* base = qobject_cast<QAbstractButton*>(w); IsBaseSwitch(base)) {
            const bool toHex = BaseShownBy(base) == QStringLiteral("dez");
            out.push_back({PathOf(root, w), -1, toHex, id, toHex ? "switching the base to hex" : "switching the base to decimal",
                           TabsOf(root, w), true});
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            out.push_back({PathOf(root, w), -1, !box->isChecked(), id,
                           (box->isChecked() ? "clearing \"" : "ticking \"") + box->text().toStdString() + "\"",
                           TabsOf(root, w)});
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            if (!radio->isChecked())
                out.push_back({PathOf(root, w), -1, true, id, "choosing \"" + radio->text().toStdString() + "\"",
                               TabsOf(root, w)});
        } else if (auto* list = qobject_cast<QComboBox*>(w); list && !list->isEditable()) {
            for (int e : EntriesTried(list->count()))
                if (e != list->currentIndex())
                    out.push_back({PathOf(root, w), e, true, id,
                                   "choosing \"" + list->itemText(e).toStdString() + "\" in list " + std::to_string(id),
                                   TabsOf(root, w), false, list->currentIndex()});
        }
    }
    return out;
}

// A list of the open dialog as the user sees it: where it is (`at`, with
// the entry it shows), its entries and the value the program gave each
// (none where it gave none).
struct ListShown {
    Choice at;
    std::vector<QString> entries;
    std::vector<std::optional<qlonglong>> values;
    bool editable = false;   // the user may type a text of its own too
    QString dialog;          // the caption of the dialog it stands in
};

// Every enabled list the open dialog shows on its pages (the greyed ones
// too with `greyed`), with its entries.
inline std::vector<ListShown> ListsOf(ui::Dialog& dlg, bool greyed = false) {
    QWidget* root = dlg.Widget();
    std::vector<ListShown> out;
    if (!root) return out;
    for (QComboBox* list : root->findChildren<QComboBox*>()) {
        if ((!greyed && !list->isEnabled()) || list->count() == 0 || !ShownWithItsTabs(root, list)) continue;
        ListShown l;
        l.at = {PathOf(root, list), list->currentIndex(), true, ControlIdOf(list), "list " + std::to_string(ControlIdOf(list)),
                TabsOf(root, list)};
        l.editable = list->isEditable();
        l.dialog = root->windowTitle();
        for (int e = 0; e < list->count(); ++e) {
            l.entries.push_back(list->itemText(e));
            const QVariant v = list->itemData(e, Qt::UserRole);
            l.values.push_back(v.isValid() ? std::optional<qlonglong>(v.toLongLong()) : std::nullopt);
        }
        out.push_back(std::move(l));
    }
    return out;
}

// What became of a choice: made; not offered (its tab shown, the control is
// disabled or hidden, as the page shows it when it is active); or gone (no
// such control in the dialog).
enum class Made { Yes, NotOffered, Gone };

// A page shows the record as it is shown, so what a choice does to another
// page is seen once that page has been shown: every tab is shown once, as
// the user looks through them, and the ones shown before come back.
inline void LookThroughTabs(ui::Dialog& dlg) {
    QWidget* root = dlg.Widget();
    if (!root) return;
    std::vector<std::pair<QPointer<QTabBar>, int>> was;
    for (QTabBar* tabs : root->findChildren<QTabBar*>()) was.emplace_back(tabs, tabs->currentIndex());
    ShowEveryTab(dlg);
    for (const auto& [tabs, index] : was)
        if (tabs && tabs->currentIndex() != index && index >= 0 && index < tabs->count()) ClickTab(tabs, index);
    QCoreApplication::sendPostedEvents();
}

// What every control of the open dialog shows on its built pages, by the
// tabs that show it and its id (its place where it has none): a text
// field's or list's text, a box's or radio button's tick, marked where it
// is greyed. A control its page hides shows nothing.
inline std::map<std::string, QString> ShownEverywhere(ui::Dialog& dlg) {
    QWidget* root = dlg.Widget();
    std::map<std::string, QString> out;
    if (!root) return out;
    ControlIds ids;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        auto* list = qobject_cast<QComboBox*>(w);
        auto* edit = qobject_cast<QLineEdit*>(w);
        auto* box = qobject_cast<QAbstractButton*>(w);
        QString shown;
        if (list) shown = list->currentText();
        else if (edit && !qobject_cast<QComboBox*>(edit->parentWidget())) shown = edit->text();
        else if (box && box->isCheckable()) shown = box->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear");
        else continue;
        if (!ShownWithItsTabs(root, w)) continue;
        if (!w->isEnabled()) shown += QStringLiteral(" (greyed)");
        std::string where;
        for (const QString& tab : TabsOf(root, w)) where += "\"" + tab.toStdString() + "\", ";
        if (const int id = ids.Of(w)) {
            where += "control " + std::to_string(id);
        } else {
            where += "the control at";
            for (int index : PathOf(root, w)) where += " " + std::to_string(index);
        }
        out[where] = shown;
    }
    return out;
}

// ---- A choice's effect on its own page ----------------------------------------

// What the user sees of a control: a field's or label's text, a list's
// chosen entry, a box's tick or a push button's caption (`what` tells which),
// and whether it is greyed or hidden by its page.
struct ControlSeen {
    const char* what = "";
    QString text;
    bool greyed = false, hidden = false;

    QString Told() const {
        QString told = QString::fromLatin1(what);
        if (!text.isNull()) told += QStringLiteral(" \"%1\"").arg(text);
        if (greyed) told += QStringLiteral(", greyed");
        if (hidden) told += QStringLiteral(", hidden");
        return told;
    }
    // A field shows the number it showed in another form alike: with the
    // zeros its page writes before it, or cut to the decimals the page
    // shows (a text of the user's own that leaving the page stored).
    bool Alike(const ControlSeen& o) const {
        if (std::string_view(what) != o.what || greyed != o.greyed || hidden != o.hidden) return false;
        if (text == o.text) return true;
        return std::string_view(what) == "text" && Decimal::Parse(text) && Decimal::Parse(o.text) &&
               SameNumber(Kind::Decimal, text, o.text);
    }
};

// Every control in view, the page shown (each stack's shown page on the way
// to it) and the window around it, with what the user sees of it. Known by
// the tabs that show it and its id (its place where it has none; a push
// button with its caption), so that a page built anew is compared with the
// page it replaced.
inline std::map<std::string, ControlSeen> ControlsInView(ui::Dialog& dlg) {
    QWidget* root = dlg.Widget();
    std::map<std::string, ControlSeen> out;
    if (!root) return out;
    ControlIds ids;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Only the template's controls: not a tab bar's arrows, nor a list's own edit.
        if (!HostTemplate(w->parentWidget())) continue;
        bool inView = true;
        for (const QWidget* p = w; p && p != root && inView; p = p->parentWidget())
            if (const auto* stack = qobject_cast<const QStackedWidget*>(p->parentWidget())) inView = stack->currentWidget() == p;
        if (!inView) continue;
        ControlSeen seen;
        if (const auto* list = qobject_cast<const QComboBox*>(w))
            seen = {"entry", list->currentText()};
        else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            seen = {"text", edit->text()};
        else if (const auto* label = qobject_cast<const QLabel*>(w))
            seen = {"text", label->text()};
        else if (const auto* box = qobject_cast<const QAbstractButton*>(w))
            seen = box->isCheckable() ? ControlSeen{box->isChecked() ? "ticked" : "clear", QString()} : ControlSeen{"caption", box->text()};
        else
            continue;
        seen.greyed = !w->isEnabled();
        seen.hidden = !w->isVisibleTo(root);
        std::string where;
        for (const QString& tab : TabsOf(root, w)) where += "\"" + tab.toStdString() + "\", ";
        if (const int id = ids.Of(w); id > 0) {
            where += "control " + std::to_string(id);
            if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable() && !b->text().isEmpty())
                where += " \"" + b->text().toStdString() + "\"";
        } else {
            where += "the control at";
            for (int index : PathOf(root, w)) where += " " + std::to_string(index);
        }
        out[where] = seen;
    }
    return out;
}

// The controls two views of a page show otherwise, each with what it
// showed in the first and in the second (null: nothing there).
struct SeenOtherwise {
    std::string where;
    const ControlSeen* then;
    const ControlSeen* again;
};
inline std::vector<SeenOtherwise> SeenOtherwiseIn(const std::map<std::string, ControlSeen>& before,
                                                  const std::map<std::string, ControlSeen>& after) {
    std::vector<SeenOtherwise> out;
    for (const auto& [where, then] : before)
        if (const auto it = after.find(where); it == after.end() || !then.Alike(it->second))
            out.push_back({where, &then, it == after.end() ? nullptr : &it->second});
    for (const auto& [where, again] : after)
        if (!before.count(where)) out.push_back({where, nullptr, &again});
    return out;
}

// Each control a page shows otherwise once `how` ("once its page was left
// and shown again") is a problem of the walk (told once), but where a rule
// has the page drawn anew as it is shown (`kRedrawnOnShowing`).
inline void TellSeenOtherwise(std::vector<std::string>& problems, int cardType, const std::string& dialog, const std::string& what,
                              int chosenId, const QString& entryChosen, const std::map<std::string, ControlSeen>& before,
                              const std::map<std::string, ControlSeen>& after, const std::string& how) {
    for (const SeenOtherwise& s : SeenOtherwiseIn(before, after)) {
        const RedrawnOnShowing* rule = RedrawnOnShowingRule(cardType, dialog, s.where, entryChosen.trimmed().toStdString(), chosenId);
        const auto unmarked = [](const ControlSeen* seen) { return QString(seen->text).remove(QLatin1Char('#')); };
        if (rule && !(rule->keepsText && s.then && s.again && unmarked(s.then) != unmarked(s.again))) continue;
        const auto told = [](const ControlSeen* seen) { return seen ? seen->Told().toStdString() : std::string("nothing"); };
        const std::string problem = (cardType ? "type " + std::to_string(cardType) + ", " : std::string()) + dialog + ", " +
                                    s.where + ": " + what + " made it show " + told(s.then) + ", and " + how + " it showed " +
                                    told(s.again);
        if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(problem);
    }
}

// What a choice did to the page it was made on is what the page shows once
// it is left and shown again: showing a page draws it from what was stored,
// so a handler that stores and does not draw what it stored shows the user
// one thing and keeps another.
inline void JudgeShownAgain(ui::Dialog& dlg, const Choice& c, const QString& entryChosen,
                            const std::map<std::string, ControlSeen>& before) {
    auto* walk = dynamic_cast<WalkDesktop*>(&ui::desktop());
    if (!walk || !dlg.IsModalRunning() || !dlg.Widget()) return;
    TellSeenOtherwise(walk->problems, walk->cardType, dlg.Widget()->windowTitle().toStdString(), c.what, c.id, entryChosen, before,
                      ControlsInView(dlg), "once its page was left and shown again");
}

// Makes the choice in the open dialog as the user does; with `lookThrough`,
// every tab is shown after a choice that changed the control, as the user
// looks at what it did; without, the choice's page stays the one shown.
// `made`, when given, runs once the choice and the pages' ticks are made,
// before any page is left (leaving a page stores it).
inline Made MakeChoice(ui::Dialog& dlg, const Choice& c, bool lookThrough = true,
                       const std::function<void()>& made = nullptr) {
    QWidget* root = dlg.Widget();
    QWidget* w = ControlOf(root, c);
    if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractButton*>(w)) return Made::Gone;
    w = ShowTabsOf(root, c);
    auto* list = qobject_cast<QComboBox*>(w);
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!list && !button) return Made::NotOffered;
    if (!w->isVisibleTo(root) || !w->isEnabled()) return Made::NotOffered;
    int entry = c.entry;
    // Refilled by another choice: a list's entry is known by its text.
    if (list && !c.entryText.isEmpty() && (entry < 0 || entry >= list->count() || list->itemText(entry) != c.entryText))
        entry = list->findText(c.entryText, Qt::MatchExactly);
    const bool changed = c.press ? (BaseShownBy(button) == QStringLiteral("hex")) != c.check
                                 : list ? list->currentIndex() != entry : button->isChecked() != c.check;
    if (c.press) {
        if (!IsBaseSwitch(button)) return Made::Gone;
        if (changed) button->click();
    } else if (list) {
        if (entry < 0 || entry >= list->count()) return Made::NotOffered;
        if (list->currentIndex() != entry) {
            list->setCurrentIndex(entry);
            Q_EMIT list->activated(entry);
        }
    } else if (button->isChecked() != c.check) {
        button->click();
    }
    QCoreApplication::sendPostedEvents();
    TickPages(dlg);
    if (made) made();
    if (changed && lookThrough) {
        const std::map<std::string, ControlSeen> shown = ControlsInView(dlg);
        LookThroughTabs(dlg);
        JudgeShownAgain(dlg, c, list ? list->itemText(entry) : QString(), shown);
    }
    return Made::Yes;
}

// A list's entry that a round chose, as the list shows it once the round's
// choices are made: after storing and reopening it shows the same entry.
struct ListChosen {
    Choice at;
    int entry = -1;
    QString text;
    // A channel list's "frei": the fields choosing it opened, its frequency among them.
    std::vector<Key> opened;
};

inline bool IsFree(const QString& entry) { return entry.trimmed() == QStringLiteral("frei"); }

// The lists the choices chose (each by its last choice) that show the entry
// chosen: one a later choice of the round changed is not judged by it.
inline std::vector<ListChosen> ListsChosen(ui::Dialog& dlg, const std::vector<Choice>& choices) {
    std::vector<ListChosen> out;
    for (auto c = choices.begin(); c != choices.end(); ++c) {
        if (c->entry < 0 || c->press) continue;
        const auto same = [&](const Choice& o) { return o.entry >= 0 && o.id == c->id && o.tabs == c->tabs && o.path == c->path; };
        if (std::any_of(c + 1, choices.end(), same)) continue;
        auto* list = qobject_cast<QComboBox*>(ControlOf(dlg.Widget(), *c));
        if (!list || list->currentIndex() < 0) continue;
        if (c->entryText.isEmpty() ? list->currentIndex() != c->entry : list->currentText() != c->entryText) continue;
        out.push_back({*c, list->currentIndex(), list->currentText(), {}});
    }
    return out;
}

// A list's entry a round did not judge: not offered once the round's other
// choices were made, or made and then shown as another entry (`shown`).
struct LostList {
    Choice at;
    bool made = false;
    QString shown;
    std::string place;   // the list's place, as the inventory names it
};

// The place of a choice's list in the open dialog as the inventory names it
// ("[page[/inner]:]id"); its id where no page holds it.
inline std::string ListPlaceIn(ui::Dialog& dlg, const Choice& c) {
    Held held;
    LiveFields(dlg, nullptr, true, nullptr, &held);
    const QWidget* w = ControlOf(dlg.Widget(), c);
    for (const auto& [key, list] : held.lists)
        if (list == w) return PlaceToken(key);
    return std::to_string(c.id);
}
// The round's own list entries (`ifOffered`, not the state's) made by the
// last choice of their list that the lists no longer show once every choice
// is made.
inline std::vector<LostList> LostListChoices(ui::Dialog& dlg, const std::vector<Choice>& made,
                                             const std::vector<ListChosen>& chosen) {
    std::vector<LostList> out;
    for (auto c = made.begin(); c != made.end(); ++c) {
        if (c->entry < 0 || c->press || !c->ifOffered) continue;
        if (std::any_of(c + 1, made.end(), [&](const Choice& o) { return o.path == c->path; })) continue;
        if (std::any_of(chosen.begin(), chosen.end(), [&](const ListChosen& l) { return l.at.path == c->path; })) continue;
        auto* list = qobject_cast<QComboBox*>(ControlOf(dlg.Widget(), *c));
        out.push_back({*c, true, list ? list->currentText() : QString(), ListPlaceIn(dlg, *c)});
    }
    return out;
}

// Lists whose entry the editor reads from two frequency fields as it opens,
// each with its rule: a quad service filter's channel raster shows the
// distance between the pair's outputs (the entry naming it; "8,00", the last
// of the list the walk plans, for any other). A partner the raster derived
// and the user typed over after a refusal leaves another distance, which the
// raster shows back instead of the entry chosen.
struct ListReadFromFields {
    std::vector<int> types;
    int list, first, second;
    const char* why;
};
inline const ListReadFromFields kListsReadFromFields[] = {
    {kQuadPairs, servfilter::IDC_QSO_RASTER_A, servfilter::IDC_QSO_FREQUENCY[0], servfilter::IDC_QSO_FREQUENCY[1],
     "the raster shows the distance of outputs A1 and A2 as the page opens"},
    {kQuadPairs, servfilter::IDC_QSO_RASTER_B, servfilter::IDC_QSO_FREQUENCY[2], servfilter::IDC_QSO_FREQUENCY[3],
     "the raster shows the distance of outputs B1 and B2 as the page opens"},
};

// The entry a list read from its fields is to show in the reopened dialog;
// the entry chosen where no rule lists it.
inline int EntryExpectedBack(ui::Dialog& dlg, const ListChosen& l, const QComboBox& list, int type) {
    for (const ListReadFromFields& r : kListsReadFromFields) {
        if (r.list != l.at.id || !std::count(r.types.begin(), r.types.end(), type)) continue;
        // The fields on the list's own tabs: ids repeat on other pages.
        const auto text = [&](int id) -> std::optional<QString> {
            for (QLineEdit* e : dlg.Widget()->findChildren<QLineEdit*>())
                if (ControlIdOf(e) == id && TabsOf(dlg.Widget(), e) == l.at.tabs) return e->text();
            return std::nullopt;
        };
        const std::optional<QString> first = text(r.first), second = text(r.second);
        if (!first || !second) break;
        const double apart = MegahertzOf(*second) - MegahertzOf(*first);
        for (int i = 0; i < list.count(); ++i)
            if (std::abs(MegahertzOf(list.itemText(i)) - apart) < 0.05) return i;
        return list.count() - 1;
    }
    return l.entry;
}

// A frequency in tenths of a MHz, as the channel raster keeps it.
inline int TenthsOf(const QString& megahertz) { return int(std::lround(MegahertzOf(megahertz) * 10)); }

// The entry of a channel list that names a frequency (tenths of a MHz): the
// channel whose centre or vision carrier it is, -1 where it is no channel's.
// None where the entries are not the raster's channels (by their item data
// or a " / <frequency> MHz" of their own), so that the list cannot name it.
inline std::optional<int> EntryNaming(const QComboBox& list, int tenths) {
    bool channels = false;
    for (int i = 0; i < list.count(); ++i) {
        const QString text = list.itemText(i).trimmed();
        if (IsFree(text)) continue;
        if (const qsizetype slash = text.indexOf(QStringLiteral(" / ")); slash >= 0) {
            channels = true;
            if (TenthsOf(text.mid(slash + 3)) == tenths) return i;
            continue;
        }
        const auto field = [](const char* f, size_t n) { return QString::fromLatin1(f, qsizetype(strnlen(f, n))).trimmed(); };
        const auto labels = [&](int row) {
            const TvChannelRow& r = g_tvChannelTable[size_t(row)];
            return text == field(r.label, sizeof r.label) || text == field(r.label2, sizeof r.label2);
        };
        // The entry's raster row: its item data, or else the row its label names.
        bool ok = false;
        int row = list.itemData(i).toInt(&ok);
        if (!ok)
            for (row = 0; row < kTvChannelRows && !labels(row); ++row) {}
        if (row < 0 || row >= kTvChannelRows || !labels(row)) return std::nullopt;
        const TvChannelRow& r = g_tvChannelTable[size_t(row)];
        channels = true;
        if (tenths == TenthsOf(field(r.centreText, sizeof r.centreText)) || tenths == TenthsOf(field(r.visionText, sizeof r.visionText)))
            return i;
    }
    return channels ? std::optional<int>(-1) : std::nullopt;
}

// The reopened dialog's lists show the entries chosen and stored. A channel
// list's "frei" keeps the frequency the field shows, which the dialog names
// by its channel again where it is one's centre: the list shows that channel
// or "frei", as the frequency its "frei" opened reads back. Returns the
// lists chosen at "frei" that cannot be judged so (no one field opened, or
// entries that are no channels of the raster).
inline std::vector<ListChosen> JudgeListsBack(ui::Dialog& dlg, const std::vector<ListChosen>& chosen, WalkDesktop& walk) {
    std::vector<ListChosen> unjudged;
    for (const ListChosen& l : chosen) {
        const std::string place = walk.subject + ", list " + std::to_string(l.at.id) + " (" + Name(walk.round) + "): \"" +
                                  l.text.toStdString() + "\" chosen and stored, ";
        auto* list = qobject_cast<QComboBox*>(ControlOf(dlg.Widget(), l.at));
        if (list && IsFree(l.text)) {
            std::optional<QString> frequency;
            for (const LiveField& f : LiveFields(dlg, nullptr, true))
                if (l.opened.size() == 1 && f.key == l.opened.front()) frequency = f.edit->text();
            const std::optional<int> naming = frequency ? EntryNaming(*list, TenthsOf(*frequency)) : std::nullopt;
            if (!naming) {
                unjudged.push_back(l);
                continue;
            }
            const QString expected = *naming >= 0 ? list->itemText(*naming) : l.text;
            if (list->currentText().trimmed() != expected.trimmed())
                walk.problems.push_back(place + "field " + std::to_string(l.opened.front().id) + " shows \"" +
                                        frequency->toStdString() + "\", which \"" + expected.toStdString() +
                                        "\" names, and the list shows \"" + list->currentText().toStdString() +
                                        "\" after reopening");
            continue;
        }
        if (!list)
            walk.problems.push_back(place + "the list is gone after reopening");
        else if (list->isEditable()) {
            // A list the user may type into shows the entry's text, chosen or not.
            if (list->currentText().trimmed() != l.text.trimmed())
                walk.problems.push_back(place + "\"" + list->currentText().toStdString() + "\" shown after reopening");
        } else if (const int expected = EntryExpectedBack(dlg, l, *list, walk.cardType);
                 list->currentIndex() != expected || (expected == l.entry && list->currentText() != l.text))
            walk.problems.push_back(place + "entry " + std::to_string(list->currentIndex()) + " \"" +
                                    list->currentText().toStdString() + "\" shown after reopening");
    }
    return unjudged;
}

// The number fields of lists the user may also type into, that a round
// chose an entry of: the round leaves their text as the entry gives it.
inline std::set<Key> KeysOfEditableChosen(ui::Dialog& dlg, const std::vector<ListChosen>& chosen) {
    std::set<Key> out;
    for (const ListChosen& l : chosen) {
        auto* list = qobject_cast<QComboBox*>(ControlOf(dlg.Widget(), l.at));
        if (!list || !list->isEditable()) continue;
        for (const LiveField& f : LiveFields(dlg, nullptr, true))
            if (f.edit == list->lineEdit()) out.insert(f.key);
    }
    return out;
}

// What each entry of a list stands for in the card's record, where the
// record's layout names it: the code the record keeps for the entry's text
// (every entry of the list, in its order). An input counts from 0 here; a
// place that keeps it counted from 1 is found as well.
struct ListCode {
    const char* what;
    std::vector<std::pair<const char*, int>> codes;
};
inline const std::vector<std::pair<const char*, int>> kModulationCodes{
    {"QPSK", 0}, {"16 QAM", 1}, {"32 QAM", 2}, {"64 QAM", 3}, {"128 QAM", 4}, {"256 QAM", 5}};
inline const std::vector<std::pair<const char*, int>> kCodeRateCodes{
    {"auto", 0}, {"1/2", 0x12}, {"2/3", 0x23}, {"3/4", 0x34}, {"5/6", 0x56}, {"7/8", 0x78}};
inline const ListCode kListCodes[] = {
    {"the modulation index (0 QPSK to 5 256-QAM)", kModulationCodes},
    {"the code-rate byte (0 auto, 0x12 1/2 ... 0x78 7/8)", kCodeRateCodes},
    {"the SAT input index",
     {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4}, {"6", 5}, {"7", 6}, {"8", 7},
      {"9", 8}, {"10", 9}, {"11", 10}, {"12", 11}, {"13", 12}, {"14", 13}, {"15", 14}, {"16", 15}}},
    {"the SAT input index", {{"In1", 0}, {"In2", 1}, {"In3", 2}, {"In4", 3}}},
    {"the SAT input in the channel's flags", {{"X", 0}, {"Y", 1}, {"Extern 1", 2}, {"Extern 2", 3}}},
};

// The codes a list's entries stand for, and what they are: by a rule above
// where the list holds exactly its entries; a list of the unit's SAT inputs
// ("unbelegt", then each input's satellite with its band) stands for the
// input's number counted from 1, 0 for "unbelegt", whatever its place in the
// list. None where no rule names the list.
inline std::optional<std::pair<std::string, std::vector<int>>> CodesOf(const ListShown& l) {
    if (l.editable) return std::nullopt;
    std::vector<QString> texts;
    for (const QString& e : l.entries) texts.push_back(e.trimmed());
    for (const ListCode& rule : kListCodes) {
        if (rule.codes.size() != texts.size()) continue;
        std::vector<int> codes;
        for (size_t i = 0; i < texts.size() && texts[i] == QLatin1String(rule.codes[i].first); ++i) codes.push_back(rule.codes[i].second);
        if (codes.size() == texts.size()) return std::make_pair(std::string(rule.what), codes);
    }
    if (texts.size() < 2 || texts.front() != QStringLiteral("unbelegt")) return std::nullopt;
    std::vector<int> codes{0};
    const UnitHeader& head = g_units[0].header;
    for (size_t i = 1; i < texts.size(); ++i) {
        int code = -1;
        for (int k = 0; k < kSatInputsPerUnit && code < 0; ++k) {
            const QString sat = head.satInputs[k].Text(SatInputEntry::kSatelliteName);
            if (sat.isEmpty() || sat == QStringLiteral("unbelegt")) continue;
            QString text = sat;
            switch (head.satInputs[k].U8(SatInputEntry::kBand)) {
            case 'H': text += QStringLiteral(" - horz./ High"); break;
            case 'V': text += QStringLiteral(" - vert./ High"); break;
            case 'h': text += QStringLiteral(" - horz./ Low"); break;
            case 'v': text += QStringLiteral(" - vert./ Low"); break;
            default: break;
            }
            if (text == texts[i]) code = k + 1;
        }
        if (code < 0) return std::nullopt;
        codes.push_back(code);
    }
    return std::make_pair(std::string("the SAT input's number (0 \"unbelegt\")"), codes);
}

// The records a round left, written and read back: the walked card's
// (unit 1, slot 1) and its stream record, and, for the dialogs of the menus
// and the planning window, the first unit's header, the project block, the
// bus controller's block and the SAT-IF fields.
// The bytes of one record as a round left them, shared by the rounds that
// left them alike: the stream record is large and most rounds leave it as
// the round before did.
class KeptBytes {
public:
    KeptBytes() = default;
    operator const std::vector<uint8_t>&() const { return Get(); }
    size_t size() const { return Get().size(); }
    uint8_t operator[](size_t i) const { return Get()[i]; }
    std::vector<uint8_t>::const_iterator begin() const { return Get().begin(); }
    std::vector<uint8_t>::const_iterator end() const { return Get().end(); }

    // The record's bytes now; `last` is the copy the same record was last
    // kept as, reused while the bytes are alike.
    static KeptBytes Of(const uint8_t* b, size_t n, std::shared_ptr<const std::vector<uint8_t>>& last) {
        if (!last || last->size() != n || !std::equal(b, b + n, last->begin()))
            last = std::make_shared<const std::vector<uint8_t>>(b, b + n);
        KeptBytes k;
        k.bytes_ = last;
        return k;
    }

private:
    const std::vector<uint8_t>& Get() const {
        static const std::vector<uint8_t> none;
        return bytes_ ? *bytes_ : none;
    }
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
};
struct KeptRecords {
    KeptBytes card, stream, unit, project, controller, satIf;
};
template <class R>
inline KeptBytes BytesOf(const R& r, std::shared_ptr<const std::vector<uint8_t>>& last, size_t count = 1) {
    return KeptBytes::Of(r.Bytes(), sizeof(R) * count, last);
}
inline KeptRecords RecordsOfTheWalkedCard() {
    static std::shared_ptr<const std::vector<uint8_t>> last[6];
    return {BytesOf(Card(0, 0), last[0]),         BytesOf(CardStream(0, 0), last[1]),
            BytesOf(g_units[0].header, last[2]),  BytesOf(g_project, last[3]),
            BytesOf(g_busController, last[4]),    BytesOf(g_satIfFields[0], last[5], kMaxSatIfFields)};
}

// A round of the list rounds: the entries it chose and the records it left.
struct ListRound {
    std::vector<ListChosen> chosen;
    KeptRecords kept;
};

// An output channel's list: the channels, then "frei " or, on an FM card, "FM ".
inline bool IsOutputChannelList(const ListShown& l) {
    return !l.editable && l.entries.size() >= 3 &&
           (l.entries.back() == QStringLiteral("frei ") || l.entries.back() == QStringLiteral("FM "));
}

// A list as the messages name it: its id and the tabs that show it.
inline std::string ListName(const ListShown& l) {
    std::string name = "list " + std::to_string(l.at.id);
    for (const QString& tab : l.at.tabs) name += " on \"" + tab.toStdString() + "\"";
    return name;
}

// An output channel's list (the channels' names, then "frei " or, on an FM
// card, "FM ") keeps the name of the channel chosen as its text: over the
// rounds that chose at least two channels, some place of the card's record or
// stream record holds in every round the name chosen.
inline void JudgeChannelNames(const ListShown& l, const std::vector<ListRound>& rounds, WalkDesktop& walk, const std::string& list) {
    std::vector<std::pair<size_t, QByteArray>> samples;   // round, name
    std::set<QByteArray> distinct;
    std::string told;
    for (size_t r = 0; r < rounds.size(); ++r)
        for (const ListChosen& c : rounds[r].chosen) {
            if (c.at.id != l.at.id || c.at.tabs != l.at.tabs || c.at.path != l.at.path || c.text == l.entries.back()) continue;
            samples.emplace_back(r, c.text.trimmed().toLatin1());
            distinct.insert(samples.back().second);
            told += std::string(told.empty() ? "" : ", ") + "\"" + c.text.toStdString() + "\"";
        }
    if (distinct.size() < 2) return;
    std::string where;
    const auto kept = [&](const KeptBytes KeptRecords::*record, const char* name) {
        const size_t size = (rounds.front().kept.*record).size();
        for (size_t o = 0; o < size; ++o)
            if (std::all_of(samples.begin(), samples.end(), [&](const auto& s) {
                    const std::vector<uint8_t>& bytes = rounds[s.first].kept.*record;
                    return o + size_t(s.second.size()) <= bytes.size() &&
                           std::equal(s.second.begin(), s.second.end(), bytes.begin() + std::ptrdiff_t(o),
                                      [](char a, uint8_t b) { return uint8_t(a) == b; });
                })) {
                where = std::string(name) + " +" + std::to_string(o);
                return true;
            }
        return false;
    };
    if (kept(&KeptRecords::card, "card record") || kept(&KeptRecords::stream, "stream record"))
        std::cout << list << ": the channel's name kept at " << where << "\n";
    else
        walk.problems.push_back(list + ": the channels chosen and stored (" + told +
                                ") are kept nowhere in the card's records by their names");
}

// Each list a rule names keeps the code of the entry chosen: over the rounds
// that chose its entries (at least three codes), some bits of the card's
// record or stream record hold, in every round, the code of the entry the
// round chose (or the code less one: an input counted from 1 where the rule
// counts from 0). A list that keeps its place in the list, or another
// entry's code, leaves no such bits, though it reads them back alike. An
// output channel's list is judged by the names it keeps.
inline void JudgeListCodes(const std::vector<const ListShown*>& lists, const std::vector<ListRound>& rounds, WalkDesktop& walk,
                           const std::string& subject) {
    for (const ListShown* l : lists) {
        const std::string list = ListName(*l);
        if (IsOutputChannelList(*l)) JudgeChannelNames(*l, rounds, walk, subject + ", " + list);
        const auto rule = CodesOf(*l);
        if (!rule) continue;
        std::vector<std::pair<size_t, int>> samples;   // round, code
        std::string told;
        for (size_t r = 0; r < rounds.size(); ++r)
            for (const ListChosen& c : rounds[r].chosen) {
                if (c.at.id != l->at.id || c.at.tabs != l->at.tabs || c.at.path != l->at.path) continue;
                const auto e = std::find(l->entries.begin(), l->entries.end(), c.text);
                if (e == l->entries.end()) continue;
                const int code = rule->second[size_t(e - l->entries.begin())];
                samples.emplace_back(r, code);
                told += std::string(told.empty() ? "" : ", ") + "\"" + c.text.toStdString() + "\" " + std::to_string(code);
            }
        std::set<int> distinct;
        int most = 0;
        for (const auto& [r, code] : samples) {
            distinct.insert(code);
            most = std::max(most, code);
        }
        if (distinct.size() < 3) continue;
        const int width = std::max(1, int(std::bit_width(unsigned(most))));
        std::string where;
        const auto kept = [&](const KeptBytes KeptRecords::*record, const char* name) {
            const std::vector<uint8_t>& first = rounds[samples.front().first].kept.*record;
            for (size_t o = 0; o < first.size(); ++o) {
                if (std::all_of(samples.begin(), samples.end(), [&](const auto& s) { return (rounds[s.first].kept.*record)[o] == first[o]; }))
                    continue;
                for (int shift = 0; shift + width <= 8; ++shift)
                    for (int less : {0, 1}) {
                        const int mask = (1 << width) - 1;
                        if (std::all_of(samples.begin(), samples.end(), [&](const auto& s) {
                                return (((rounds[s.first].kept.*record)[o] >> shift) & mask) == ((s.second - less) & mask);
                            })) {
                            where = std::string(name) + " +" + std::to_string(o) + " bits " + std::to_string(shift) + "-" +
                                    std::to_string(shift + width - 1) + (less ? ", less one" : "");
                            return true;
                        }
                    }
            }
            return false;
        };
        if (kept(&KeptRecords::card, "card record") || kept(&KeptRecords::stream, "stream record"))
            std::cout << subject << ", " << list << ": " << rule->first << " kept at " << where << "\n";
        else
            walk.problems.push_back(subject + ", " + list + ": the entries chosen and stored (" + told +
                                    ") are kept nowhere in the card's records as " + rule->first);
    }
}

// The lists of the reopened dialog whose chosen entry the round compares
// (`JudgeListsBack`: all but `unjudged`), noted for the account of what the
// state walk met.
inline void NoteListsCompared(ui::Dialog& dlg, const std::vector<ListChosen>& chosen, const std::vector<ListChosen>& unjudged,
                              WalkDesktop& walk) {
    if (!walk.met) return;
    Held held;
    LiveFields(dlg, nullptr, true, nullptr, &held);
    for (const ListChosen& l : chosen) {
        if (std::any_of(unjudged.begin(), unjudged.end(), [&](const ListChosen& u) { return u.at.path == l.at.path; })) continue;
        const QWidget* w = ControlOf(dlg.Widget(), l.at);
        for (const auto& [key, list] : held.lists)
            if (list == w) walk.met->compared.insert(key);
    }
}

// What the number fields of the open dialog show: their kind and text, and
// whether the text answers the user (the store reads it as typed).
struct Shown {
    Kind kind;
    QString text;
    bool answer = false;
    bool enabled = true;
};
// With `greyedToo` the fields the dialog shows disabled as well.
inline std::map<Key, Shown> ShownFields(ui::Dialog& dlg, bool greyedToo = false) {
    std::map<Key, FieldInfo> found;
    std::map<Key, Shown> out;
    for (const LiveField& f : LiveFields(dlg, &found, greyedToo))
        out[f.key] = {found.at(f.key).kind, f.edit->text(), f.edit->property("ui_user_text").toBool(), f.edit->isEnabled()};
    return out;
}

// What a choice does to the number fields: the fields it enables or whose
// kind it changes (hex entry), those whose text it derives (a text it
// answers the user with counts, the same text as before too: a sound
// standard whose levels read alike), and whether it changed anything of
// them at all (a field disabled too).
struct Effect {
    std::vector<Key> enabled;
    std::vector<Key> derived;
    bool any = false;
};
inline Effect EffectOf(const std::map<Key, Shown>& before, const std::map<Key, Shown>& after) {
    Effect e;
    for (const auto& [key, shown] : after) {
        auto it = before.find(key);
        if (it == before.end() || it->second.kind != shown.kind) e.enabled.push_back(key);
        else if (it->second.text != shown.text || (shown.answer && !it->second.answer)) e.derived.push_back(key);
    }
    e.any = !e.enabled.empty() || !e.derived.empty() ||
            std::any_of(before.begin(), before.end(), [&](const auto& b) { return !after.count(b.first); });
    return e;
}

// The fields greyed before a choice whose text the choice derived (or wrote
// again in answer): the user could not type them, yet what they show is
// what the choice stores, greyed still or opened by the page's own store
// (a channel no longer named).
inline std::vector<Key> GreyedDerived(const std::map<Key, Shown>& before, const std::map<Key, Shown>& after) {
    std::vector<Key> out;
    for (const auto& [key, shown] : after)
        if (auto it = before.find(key); it != before.end() && !it->second.enabled && it->second.kind == shown.kind &&
                                        (it->second.text != shown.text || (shown.answer && !it->second.answer)))
            out.push_back(key);
    return out;
}

// The number a text of one base reads in the other (decimal, hex); none
// where the kinds are no two bases or the text no number.
inline std::optional<QString> InOtherBase(const QString& text, Kind from, Kind to) {
    const bool switched = (from == Kind::Decimal && to == Kind::Hex) || (from == Kind::Hex && to == Kind::Decimal);
    bool ok = false;
    const qulonglong v = switched ? text.trimmed().toULongLong(&ok, from == Kind::Hex ? 16 : 10) : 0;
    if (!ok) return std::nullopt;
    return to == Kind::Hex ? QString::number(v, 16).toUpper() : QString::number(v);
}

// A field a base switch turned from decimal to hex or back shows the number
// it showed before, in the other base; nullopt where it is no such field.
inline std::optional<bool> KeptAcrossBases(const Shown& before, const Shown& after) {
    const std::optional<QString> other = InOtherBase(before.text, before.kind, after.kind);
    if (!other) return std::nullopt;
    return !after.text.trimmed().isEmpty() && SameNumber(after.kind, *other, after.text);
}

}  // namespace fieldwalk
