// The walk over the prompts behind the "Hinzufügen" buttons of the card
// editors and of the dialogs behind their buttons. A prompt adds an entry to
// a list: it opens empty, so what it took is read back from the list it adds
// to, not from the prompt opened again. Every round types one kind of text
// into each prompt the button opens in turn (a remapping asks for its two
// ids one after the other), then judges what became of it: refused with a
// message that names a range the text lies outside of, the list unchanged;
// or taken, and an entry added to a list of the dialog that shows every
// number typed, read in the base the list shows (the prompt's). An entry
// taken is then stored as the user stores it (the dialog, and the editor on
// the way, closed with OK), the project written and read back, and the
// dialog opened again: its list shows the entry still. Range edges and one
// step past them are typed once a refusal named the range.
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CardEditorStates.h"
#include "DialogStates.h"
#include "EditorButtons.h"
#include "FieldWalk.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TypeText.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Mnemonics.h"

namespace {

using namespace fieldwalk;

// Presses OK (a dialog's "Schließen") as the user does.
void ClickOk(ui::Dialog& d) {
    if (ui::Control* ok = d.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
    else d.OnOK();
    QCoreApplication::sendPostedEvents();
}

// The desktop of the prompt walk: the dialogs on the way each run their
// step; every dialog opened deeper is a prompt, handed to `prompt`. Once
// `store` is set (the last step took an entry and stored its dialog), each
// dialog on the way is closed with OK as the user closes it.
class PromptDesktop : public AnsweringDesktop {
public:
    std::vector<std::function<void(ui::Dialog&)>> way;
    std::function<void(ui::Dialog&)> prompt;
    bool reached = false;   // the last step of the way ran
    bool store = false;
    std::vector<std::string> notClosed;   // the dialogs on the way that stayed open, with the box they showed
    // Runs in each dialog on the way as it opens and after each of its tabs
    // is first shown.
    std::function<void(ui::Dialog&)> shown;

    int RunModal(ui::Dialog& dlg) override {
        const size_t depth = depth_++;
        dlg.CreateForModal();
        QCoreApplication::sendPostedEvents();
        int result = ui::IDCANCEL;
        if (depth < way.size()) {
            if (shown) shown(dlg);
            ShowEveryTab(dlg, [&] {
                if (shown) shown(dlg);
            });
            if (depth + 1 == way.size()) reached = true;
            way[depth](dlg);
            QCoreApplication::sendPostedEvents();
            if (store && depth + 1 < way.size() && dlg.IsModalRunning() && dlg.Widget()) Close(dlg);
            if (!dlg.IsModalRunning()) result = ui::IDOK;
        } else if (prompt) {
            prompt(dlg);
            if (!dlg.IsModalRunning()) result = ui::IDOK;
        }
        QCoreApplication::sendPostedEvents();
        if (dlg.IsModalRunning()) dlg.EndDialog(ui::IDCANCEL);
        --depth_;
        return result;
    }

    // Closes a dialog with OK; one that stays open is told with the box it showed.
    void Close(ui::Dialog& dlg) {
        const size_t before = boxes.size();
        ClickOk(dlg);
        if (dlg.IsModalRunning())
            notClosed.push_back(dlg.GetWindowText().toStdString() +
                                (boxes.size() > before ? ": \"" + boxes.back().toStdString() + "\"" : std::string()));
    }

private:
    size_t depth_ = 0;
};

// What the walk typed into one prompt.
struct Typing {
    Kind kind = Kind::Hex;
    QString typed;           // what the field showed right after typing
    bool neutral = false;    // a plain id, where the round has no text for the prompt
    bool closed = false;     // the prompt closed with OK
    bool noField = false;    // the prompt has no number field
    bool askedAgain = false; // opened again after a refusal: not typed
};

// The entries of every list of the dialog, by list.
using Lists = std::map<const QWidget*, std::vector<QString>>;
Lists ListsOf(ui::Dialog& dlg) {
    Lists out;
    if (!dlg.Widget()) return out;
    for (QComboBox* c : dlg.Widget()->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i) out[c].push_back(c->itemText(i));
    for (QListWidget* l : dlg.Widget()->findChildren<QListWidget*>())
        for (int i = 0; i < l->count(); ++i) out[l].push_back(l->item(i)->text());
    for (QTreeWidget* t : dlg.Widget()->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(t); *it; ++it) {
            QString row;
            for (int col = 0; col < t->columnCount(); ++col) row += (*it)->text(col) + QLatin1Char(' ');
            out[t].push_back(row);
        }
    return out;
}

// The entries a list gained, each with its list (a list that lost its
// placeholder counts none).
std::vector<std::pair<const QWidget*, QString>> Added(const Lists& before, const Lists& after) {
    std::vector<std::pair<const QWidget*, QString>> out;
    for (const auto& [list, entries] : after) {
        std::vector<QString> left = before.count(list) ? before.at(list) : std::vector<QString>{};
        for (const QString& e : entries) {
            auto it = std::find(left.begin(), left.end(), e);
            if (it != left.end()) left.erase(it);
            else out.emplace_back(list, e);
        }
    }
    return out;
}

// The number a prompt's text stands for (an empty text is read as 0).
std::optional<qulonglong> ValueOf(Kind kind, const QString& text) {
    if (text.trimmed().isEmpty()) return 0;
    bool ok = false;
    const qulonglong v = text.trimmed().toULongLong(&ok, kind == Kind::Hex ? 16 : 10);
    return ok ? std::optional<qulonglong>(v) : std::nullopt;
}

// The entry shows every number typed into the button's prompts, in the
// order the prompts asked for them (a remapping read back with its pair
// swapped shows both numbers, the other way round), each read in the base
// the list shows: the prompt's (each list of a prompt shows its ids as the
// prompt takes them, hex as "0012", "0x0012").
bool ShowsAll(const QString& entry, const std::vector<Typing>& typings) {
    static const QRegularExpression number(QStringLiteral("\\b(?:0x)?([0-9A-Fa-f]+)\\b"));
    std::vector<QString> numbers;
    for (auto it = number.globalMatch(entry); it.hasNext();) numbers.push_back(it.next().captured(1));
    size_t next = 0;
    for (const Typing& t : typings) {
        const std::optional<qulonglong> v = ValueOf(t.kind, t.typed);
        if (!v) return false;
        bool found = false;
        for (; next < numbers.size() && !found; ++next) {
            bool ok = false;
            found = numbers[next].toULongLong(&ok, t.kind == Kind::Hex ? 16 : 10) == *v && ok;
        }
        if (!found) return false;
    }
    return true;
}

// A number of its own for the `k`-th prompt of a button, above 9 and 0x11
// steps apart from the next prompt's: from the low edge of the range a
// refusal of the prompt named, from 0 while none did.
std::optional<QString> NumberOfItsOwn(const FieldInfo& info, size_t k) {
    const int steps = 0x11 * int(k + 1);
    if (info.range) return TextFor(Round::ValueOfItsOwn, info, QString(), steps);
    return QString::number(steps, info.kind == Kind::Hex ? 16 : 10);
}

// A push button of a dialog the walk opens: a "Hinzufügen", or one that
// opens a dialog behind the editor.
struct AddButton {
    Choice control;   // found again by its id on the tabs that show it
    std::string name; // for the messages
};

// The enabled push buttons of the open dialog, on every page and nested
// page, that `wanted` takes, each named by `name`.
std::vector<AddButton> PushButtonsOf(ui::Dialog& dlg, const std::function<bool(const QString&, int)>& wanted,
                                     const std::function<std::string(const QString&, const Choice&)>& name) {
    std::vector<AddButton> out;
    QWidget* root = dlg.Widget();
    if (!root) return out;
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        const int id = ControlIdOf(b);
        if (!wanted(b->text(), id) || !b->isEnabled() || !ShownWithItsTabs(root, b)) continue;
        const Choice c{PathOf(root, b), -1, true, id, {}, TabsOf(root, b)};
        out.push_back({c, name(b->text(), c)});
    }
    return out;
}

std::vector<AddButton> AddButtonsOf(ui::Dialog& dlg) {
    return PushButtonsOf(
        dlg, [](const QString& text, int) { return ui::WithoutMnemonics(text).startsWith(QStringLiteral("Hinzufügen")); },
        [](const QString&, const Choice& c) {
            std::string tabs;
            for (const QString& t : c.tabs) tabs += " \"" + t.toStdString() + "\"";
            return "\"Hinzufügen\" " + std::to_string(c.id) + (tabs.empty() ? "" : " on" + tabs);
        });
}

// The buttons of the editor, its pages and the pages of sheets nested in
// them that open a dialog the walk goes on in (see `Pressable`).
std::vector<AddButton> DialogButtonsOf(ui::Dialog& dlg) {
    return PushButtonsOf(
        dlg, [](const QString& text, int id) { return id > 0 && Pressable(text, id); },
        [](const QString& text, const Choice&) {
            return "button \"" + ui::WithoutMnemonics(text).toStdString() + "\"";
        });
}

// Presses a button of the open dialog as the user does: its tabs shown.
// A page or an editor that opens its dialog on its next tick (the router's
// CAT configuration, a twin receiver's RDS data) gets the tick.
void PressButton(ui::Dialog& d, const Choice& c) {
    QWidget* b = ShowTabsOf(d.Widget(), c);
    if (!b || !b->isEnabled()) return;
    static_cast<QAbstractButton*>(b)->click();
    QCoreApplication::sendPostedEvents();
    TickPages(d);
    if (d.IsModalRunning() && d.HasTimer(TiCardRefresh)) d.OnTimer(TiCardRefresh);
}

class PromptFieldWalk : public FieldWalkBase, public ::testing::WithParamInterface<CardCase> {
protected:
    std::vector<std::string> problems;
    std::vector<std::string> reachedPrompts;

    // The entry taken and stored: the project written and read back, the
    // dialog opened again, its list shows an entry with every number typed,
    // in the list's base.
    void ReadBack(const std::function<void()>& open, const std::vector<std::function<void(ui::Dialog&)>>& way,
                  const Choice& list, const std::vector<Typing>& typings, const std::string& where,
                  const std::vector<std::string>& notClosed) {
        if (!notClosed.empty()) {
            problems.push_back(where + "; stored, \"" + notClosed.front() + "\" does not close");
            return;
        }
        ASSERT_EQ(WriteProjectFile(), 1);
        ASSERT_EQ(ReadProjectFile(), 1);
        PromptDesktop desk;
        // Each list as its page first showed it, and as it shows once every
        // tab was shown (leaving a page stores its lists, showing it again
        // reads them back): the entry must show in both.
        Lists first;
        desk.shown = [&first](ui::Dialog& d) {
            for (const auto& [w, e] : ListsOf(d)) first.emplace(w, e);
        };
        std::optional<std::vector<QString>> entries, firstEntries;
        desk.way = way;
        desk.way.push_back([&](ui::Dialog& d) {
            const QWidget* w = ControlOf(d.Widget(), list);
            const Lists lists = ListsOf(d);
            if (!w) return;
            entries = lists.count(w) ? lists.at(w) : std::vector<QString>{};
            firstEntries = first.count(w) ? first.at(w) : *entries;
        });
        ResetCardFlags();
        // The dialog opened again and left shows what the card keeps and
        // stores nothing else.
        const CardImage read = CardImage::Of(0, 0);
        open();
        ResetCardFlags();
        if (const std::string changed = read.Changes(CardImage::Of(0, 0)); !changed.empty())
            problems.push_back(where + "; stored, saved and read back, opened again and left: " + changed);
        if (!entries) {
            problems.push_back(where + "; stored, saved and read back, the dialog or its list is not reached");
            return;
        }
        for (const auto& [shown, when] : {std::pair{*firstEntries, "as its page is first shown"}, std::pair{*entries, "once every tab was shown"}}) {
            if (std::any_of(shown.begin(), shown.end(), [&](const QString& e) { return ShowsAll(e, typings); })) continue;
            std::string now;
            for (const QString& e : shown) now += (now.empty() ? "\"" : ", \"") + e.toStdString() + "\"";
            problems.push_back(where + "; stored, saved and read back, the list " + when + " shows " +
                               (now.empty() ? "nothing" : now));
            return;
        }
    }

    // The project as planned, kept before a button's rounds: planning the
    // card anew leaves the lists a round stored (a full list opens no prompt).
    QString Planned() const { return QDir(dir.Path()).filePath(QStringLiteral("planned.m16")); }
    void KeepPlanned() { KeepProjectIn(Planned()); }
    void BackToPlanned() { ProjectBackFrom(Planned()); }

    // The rounds of one button: each kind of text, then the edges of a range
    // a refusal named (per prompt of the button, learnt as it goes), and last,
    // where the button asks for more than one number, a number of its own
    // for each prompt: a pair stored or read back swapped then shows the
    // other way round.
    void WalkButton(const std::function<void()>& plan, const std::function<void()>& open,
                    const std::vector<std::function<void(ui::Dialog&)>>& way, const AddButton& button,
                    const std::string& subject) {
        std::map<size_t, std::vector<Range>> ranges;   // by the prompt's place in the button's sequence
        std::map<size_t, Kind> kinds;                  // of each prompt's field
        bool anyPrompt = false;
        plan();
        KeepPlanned();
        std::vector<std::pair<Round, int>> passes;   // each round, the edge rounds with the edge they type
        for (Round round : {Round::Longest, Round::LeadingZero, Round::Empty, Round::Low, Round::High, Round::BelowLow,
                            Round::AboveHigh, Round::ValueOfItsOwn})
            passes.emplace_back(round, 0);
        size_t prompts = 0;   // the most prompts a round of the button opened
        // The prompt's field as its refusals told it: the ranges they named.
        const auto told = [&ranges](FieldInfo info, size_t prompt) {
            if (auto it = ranges.find(prompt); it != ranges.end()) {
                info.range = it->second.front();
                info.ranges = it->second;
            }
            return info;
        };
        for (size_t pass = 0;; ++pass) {
            // Once the edge rounds ran, the further edges of every range a
            // prompt named (a range of spans has its inner edges), and one
            // step past each, until no prompt has one more.
            if (pass == passes.size()) {
                const int edge = passes.back().second + 1;
                for (Round round : {Round::Low, Round::High, Round::BelowLow, Round::AboveHigh})
                    if (edge < 16 && std::any_of(ranges.begin(), ranges.end(), [&](const auto& r) {
                            FieldInfo info;
                            info.kind = kinds[r.first];
                            return TextFor(round, told(info, r.first), QString(), 1, edge).has_value();
                        }))
                        passes.emplace_back(round, edge);
                if (pass == passes.size()) break;
            }
            const Round round = passes[pass].first;
            const int edge = passes[pass].second;
            if (IsEdgeRound(round) && ranges.empty()) continue;
            if (round == Round::ValueOfItsOwn && prompts < 2) continue;
            plan();
            PromptDesktop desk;
            std::vector<Typing> typings;
            size_t boxesBeforePrompt = 0;
            CardImage beforeButton;   // the card's records as the button was pressed
            std::string escapeWhere;    // the prompt asked again and answered with Escape
            desk.prompt = [&](ui::Dialog& p) {
                Typing t;
                const bool refusedBefore = std::any_of(desk.boxes.begin() + long(boxesBeforePrompt), desk.boxes.end(),
                                                       [](const QString& b) { return IsRefusal(b); });
                if (refusedBefore) {
                    // The user gives up, with Escape: the prompt closes and
                    // the card keeps nothing of it.
                    t.askedAgain = true;
                    typings.push_back(t);
                    QWidget* at = p.Widget()->focusWidget() ? p.Widget()->focusWidget() : p.Widget();
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(at, &press);
                    QCoreApplication::sendPostedEvents();
                    if (p.IsModalRunning() && p.Widget()) escapeWhere = "Escape leaves the prompt asked again open";
                    else if (const std::string changed = beforeButton.Changes(CardImage::Of(0, 0)); !changed.empty())
                        escapeWhere = "after Escape in the prompt asked again " + changed;
                    return;
                }
                std::map<Key, FieldInfo> found;
                std::set<Key> plain;
                const std::vector<LiveField> live = LiveFields(p, &found, false, &plain);
                if (pass == 0) {
                    std::set<std::string> tokens, plainTokens;
                    for (const auto& [key, info] : found) tokens.insert(FieldToken(key, info.kind));
                    for (const Key& key : plain) plainTokens.insert(PlaceToken(key));
                    inventory.Reached(subject + ", " + button.name + ", prompt " + std::to_string(typings.size() + 1),
                                      tokens, plainTokens);
                }
                if (live.empty()) {
                    t.noField = true;
                    typings.push_back(t);
                    return;
                }
                if (live.size() > 1)
                    std::cout << "a prompt with " << live.size() << " number fields: the first is typed\n";
                const LiveField& f = live.front();
                const FieldInfo info = told(found.at(f.key), typings.size());
                kinds[typings.size()] = info.kind;
                std::optional<QString> text = round == Round::ValueOfItsOwn ? NumberOfItsOwn(info, typings.size())
                                                                            : TextFor(round, info, f.edit->text(), 1, edge);
                if (!text) {
                    text = QStringLiteral("12");
                    t.neutral = true;
                }
                t.kind = info.kind;
                test::TypeInField(f.edit, *text);
                t.typed = f.edit->text();
                boxesBeforePrompt = desk.boxes.size();
                if (ui::Control* ok = p.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
                else p.OnOK();
                QCoreApplication::sendPostedEvents();
                t.closed = !p.IsModalRunning();
                typings.push_back(t);
            };
            std::optional<Choice> entryList;   // the list that took the entry, found again by its id and tabs
            std::string takenWhere;
            std::vector<std::function<void(ui::Dialog&)>> steps = way;
            steps.push_back([&](ui::Dialog& d) {
                QWidget* b = ShowTabsOf(d.Widget(), button.control);
                if (!b || !b->isEnabled()) {
                    problems.push_back(subject + ", " + button.name + ": the button cannot be pressed again");
                    return;
                }
                const Lists before = ListsOf(d);
                const size_t boxesBefore = desk.boxes.size();
                boxesBeforePrompt = boxesBefore;
                beforeButton = CardImage::Of(0, 0);
                static_cast<QAbstractButton*>(b)->click();
                QCoreApplication::sendPostedEvents();
                const auto added = Added(before, ListsOf(d));
                const std::string where = subject + ", " + button.name + " (" + Name(round) +
                                          (edge > 0 ? ", edge " + std::to_string(edge + 1) : std::string()) + ")";
                if (!escapeWhere.empty()) problems.push_back(where + ": " + escapeWhere);
                if (typings.empty()) {
                    problems.push_back(where + ": the button opens no prompt");
                    return;
                }
                if (std::any_of(typings.begin(), typings.end(), [](const Typing& t) { return t.noField; })) return;
                anyPrompt = true;
                std::string typedTexts;
                for (const Typing& t : typings)
                    if (!t.askedAgain) typedTexts += (typedTexts.empty() ? "\"" : ", \"") + t.typed.toStdString() + "\"";
                std::vector<QString> refusals;
                for (size_t k = boxesBefore; k < desk.boxes.size(); ++k)
                    if (IsRefusal(desk.boxes[k])) refusals.push_back(desk.boxes[k]);
                if (!refusals.empty()) {
                    if (!added.empty())
                        problems.push_back(where + ": typed " + typedTexts + ", refused (\"" +
                                           refusals.front().toStdString() + "\"), yet the list gained \"" +
                                           added.front().second.toStdString() + "\"");
                    // A refusal stores nothing.
                    if (const std::string changed = beforeButton.Changes(CardImage::Of(0, 0)); !changed.empty())
                        problems.push_back(where + ": typed " + typedTexts + ", refused (\"" +
                                           refusals.front().toStdString() + "\"), yet " + changed);
                    // The refusal is of the last prompt typed.
                    size_t last = 0;
                    for (size_t k = 0; k < typings.size(); ++k)
                        if (!typings[k].askedAgain) last = k;
                    const Typing& t = typings[last];
                    const std::optional<Range> range = RangeOf(refusals.front());
                    if (!range) {
                        problems.push_back(where + ": typed " + typedTexts + ", a refusal that names no range: \"" +
                                           refusals.front().toStdString() + "\"");
                    } else {
                        std::vector<Range>& named = ranges[last];
                        if (std::none_of(named.begin(), named.end(), [&](const Range& r) {
                                return r.low == range->low && r.high == range->high && r.spans == range->spans;
                            }))
                            named.push_back(*range);
                        if (!t.neutral && Where(t.kind, *range, t.typed) == 0)
                            problems.push_back(where + ": typed \"" + t.typed.toStdString() +
                                               "\", refused with a range it lies in: \"" +
                                               refusals.front().toStdString() + "\"");
                    }
                    return;
                }
                if (!std::all_of(typings.begin(), typings.end(), [](const Typing& t) { return t.closed; })) {
                    problems.push_back(where + ": typed " + typedTexts + ", the prompt does not close, and nothing says why");
                    return;
                }
                const auto shown = std::find_if(added.begin(), added.end(),
                                                [&](const auto& a) { return ShowsAll(a.second, typings); });
                if (shown == added.end()) {
                    problems.push_back(where + ": typed " + typedTexts + ", taken, " +
                                       (added.empty() ? std::string("but the list gained no entry")
                                                      : "the list gained \"" + added.front().second.toStdString() + "\""));
                    return;
                }
                // Taken: stored as the user stores it, the dialog and those
                // on the way closed with OK; it is read back from the file.
                // An entry of numbers 0 to 9 only reads alike in every base
                // and width: the rounds with larger numbers read back for it.
                if (std::none_of(typings.begin(), typings.end(), [](const Typing& t) {
                        const std::optional<qulonglong> v = ValueOf(t.kind, t.typed);
                        return v && *v > 9;
                    }))
                    return;
                const QWidget* list = shown->first;
                entryList = Choice{PathOf(d.Widget(), list), -1, true, ControlIdOf(list), {}, TabsOf(d.Widget(), list)};
                takenWhere = where + ": typed " + typedTexts + ", the list showed \"" + shown->second.toStdString() + "\"";
                desk.store = true;
                desk.Close(d);
            });
            desk.way = steps;
            ResetCardFlags();
            open();
            ResetCardFlags();
            prompts = std::max<size_t>(prompts, size_t(std::count_if(typings.begin(), typings.end(),
                                                                     [](const Typing& t) { return !t.askedAgain; })));
            if (!desk.reached) problems.push_back(subject + ", " + button.name + ": the dialog is not reached");
            if (!entryList) continue;
            ReadBack(open, way, *entryList, typings, takenWhere, desk.notClosed);
            BackToPlanned();
        }
        if (anyPrompt) reachedPrompts.push_back(button.name);
    }
};

TEST_P(PromptFieldWalk, EveryPromptBehindHinzufuegenAddsWhatWasTyped) {
    const CardCase c = GetParam();
    Open();
    const auto plan = [&] {
        Plan(0, 0, 0);
        Plan(0, 0, c.type, c.variant).SetAnsi(CardRecord::kOutputChannel, "K 21");
        shelltest::SetCardOptions(c.options);
        shelltest::GiveOutputsDropFilters(c.type);
    };
    const auto open = [this] { dlg.OpenCardEditor(1); };
    const std::string subject = "type " + std::to_string(c.type) + (c.options ? " with every option" : "");
    // The dialogs: the editor, and each dialog behind one of its buttons.
    std::vector<AddButton> editorButtons;
    std::vector<AddButton> inEditor;
    plan();
    {
        PromptDesktop desk;
        desk.way = {[&](ui::Dialog& editor) {
            editorButtons = DialogButtonsOf(editor);
            inEditor = AddButtonsOf(editor);
        }};
        open();
    }
    for (const AddButton& b : inEditor) WalkButton(plan, open, {}, b, subject);
    for (const AddButton& eb : editorButtons) {
        std::vector<AddButton> behind;
        plan();
        {
            PromptDesktop desk;
            desk.way = {[eb](ui::Dialog& editor) { PressButton(editor, eb.control); },
                        [&](ui::Dialog& d) { behind = AddButtonsOf(d); }};
            open();
        }
        const std::string s = subject + ", " + eb.name;
        for (const AddButton& b : behind)
            WalkButton(plan, open, {[eb](ui::Dialog& editor) { PressButton(editor, eb.control); }}, b, s);
    }
    Plan(0, 0, 0);
    for (const std::string& r : reachedPrompts) std::cout << subject << ": prompts of " << r << " walked\n";
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Cards, PromptFieldWalk, ::testing::ValuesIn(EveryCardType()), CardCaseName);

}  // namespace
