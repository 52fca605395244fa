// Controls driven by id as the program and the user drive them.
#include "UiTestTemplates.h"
#include "harness/LabelInk.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TypeText.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/Dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTextCursor>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace uitest;
using ui::Notify;

namespace {

// A created dialog of every kind that counts the notifications it gets.
class ControlsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dlg.CreateForModal();
        for (int id : {IDC_EDIT, IDC_MEMO, IDC_CHECK, IDC_RADIO_A1, IDC_RADIO_A2, IDC_RADIO_A3, IDC_RADIO_B1,
                       IDC_COMBO, IDC_COMBO_EDIT, IDC_LIST, IDC_TREE, IDC_TAB, IDC_LISTVIEW})
            for (Notify n : {Notify::Clicked, Notify::SelChange, Notify::EditChange, Notify::DblClick,
                             Notify::DropDown, Notify::CheckChange})
                dlg.On(id, n, [this, id, n] { ++count[{id, n}]; });
    }
    void TearDown() override {
        dlg.EndDialog(ui::IDCANCEL);
        dlg.ExecModalLoop();
    }
    int Count(int id, Notify n) { return count[{id, n}]; }
    void Type(int id, const QString& text) {
        QWidget* w = dlg.Item(id)->Widget();
        if (auto* cb = qobject_cast<QComboBox*>(w)) w = cb->lineEdit();
        for (QChar ch : text) {
            QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w, &k);
        }
    }

    ui::Dialog dlg{EveryKindTemplate()};
    std::map<std::pair<int, Notify>, int> count;
};

}  // namespace

TEST_F(ControlsFixture, ComboSelectionNotifiesOnlyForTheUser) {
    ui::ComboBox& c = dlg.Combo(IDC_COMBO);
    for (const char* s : {"K 21", "K 22", "K 23"}) c.AddString(s);
    EXPECT_EQ(c.GetCurSel(), ui::CB_ERR);   // adding selects nothing
    EXPECT_EQ(c.GetText(), "");
    EXPECT_EQ(c.SetCurSel(1), 1);
    EXPECT_EQ(c.GetCurSel(), 1);
    EXPECT_EQ(c.SelectString("k 2"), 0);   // prefix, no case, from the top
    EXPECT_EQ(Count(IDC_COMBO, Notify::SelChange), 0);
    c.SelectByUser(2);
    EXPECT_EQ(c.GetCurSel(), 2);
    EXPECT_EQ(Count(IDC_COMBO, Notify::SelChange), 1);
    emit static_cast<QComboBox*>(c.Widget())->activated(0);   // the user picking from the list
    EXPECT_EQ(Count(IDC_COMBO, Notify::SelChange), 2);

    EXPECT_EQ(c.SetCurSel(3), ui::CB_ERR);   // out of range clears
    EXPECT_EQ(c.GetCurSel(), ui::CB_ERR);
    c.ShowDropDown(true);
    c.ShowDropDown(false);
    EXPECT_EQ(Count(IDC_COMBO, Notify::DropDown), 1);
}

// What the user types into an editable combo is its text, never completed
// from the list. With the list closed the typing leaves no entry selected,
// so a store reads the text; with the list open it selects the first entry
// that starts with the text, and keys pressed in the open list reach the
// edit part. The program's EditChange handler already sees that selection.
TEST_F(ControlsFixture, EditableComboTypingSelectsOnlyWithTheListOpen) {
    ui::ComboBox& e = dlg.Combo(IDC_COMBO_EDIT);
    auto* box = static_cast<QComboBox*>(e.Widget());
    for (const char* s : {"5,175", "6,875", "6,900"}) e.AddString(s);
    int selAtNotify = -2;
    dlg.On(IDC_COMBO_EDIT, Notify::EditChange, [&] { selAtNotify = e.GetCurSel(); });
    auto typeInto = [](QWidget* w, const QString& keys) {
        for (QChar ch : keys) {
            const int key = ch == u'\b' ? int(Qt::Key_Backspace) : 0;
            QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier, ch == u'\b' ? QString() : QString(ch));
            QCoreApplication::sendEvent(w, &k);
        }
    };

    e.SetCurSel(0);
    box->lineEdit()->selectAll();
    typeInto(box->lineEdit(), "6,8");
    EXPECT_EQ(e.GetText(), "6,8");   // not completed to 6,875
    EXPECT_EQ(e.GetCurSel(), ui::CB_ERR);
    EXPECT_EQ(selAtNotify, ui::CB_ERR);
    typeInto(box->lineEdit(), "75");   // the very text of an entry selects none either
    EXPECT_EQ(e.GetText(), "6,875");
    EXPECT_EQ(e.GetCurSel(), ui::CB_ERR);

    struct Step {
        const char* keys;
        const char* text;
        int sel;
    };
    e.ShowDropDown(true);
    ASSERT_TRUE(box->view()->isVisible());
    box->lineEdit()->selectAll();
    for (const Step& s : {Step{"6", "6", 1}, Step{",9", "6,9", 2}, Step{"\b", "6,", 1}, Step{"7", "6,7", ui::CB_ERR},
                          Step{"\b\b\b5", "5", 0}}) {
        typeInto(box->view(), s.keys);   // the open list has the keyboard
        EXPECT_EQ(e.GetText(), s.text) << s.keys;
        EXPECT_EQ(e.GetCurSel(), s.sel) << s.keys;
        EXPECT_EQ(selAtNotify, s.sel) << s.keys;
    }
    e.ShowDropDown(false);
    EXPECT_EQ(e.GetCount(), 3);
}

TEST_F(ControlsFixture, SortedComboKeepsCaseInsensitiveOrder) {
    ui::ComboBox& c = dlg.Combo(IDC_COMBO);
    EXPECT_EQ(c.AddString("beta"), 0);
    EXPECT_EQ(c.AddString("Alpha"), 0);
    EXPECT_EQ(c.AddString("gamma"), 2);
    EXPECT_EQ(c.AddString("ALPHA2"), 1);
    EXPECT_EQ(c.AddString("Beta"), 3);   // after the equal text already there
    QStringList got;
    for (int i = 0; i < c.GetCount(); ++i) got << c.GetLBText(i);
    EXPECT_EQ(got, (QStringList{"Alpha", "ALPHA2", "beta", "Beta", "gamma"}));
    // Inserting at an index does not sort.
    EXPECT_EQ(c.InsertString(0, "zulu"), 0);
    EXPECT_EQ(c.InsertString(-1, "aaa"), 6);
    EXPECT_EQ(c.InsertString(9, "x"), ui::CB_ERR);

    struct Find {
        QString text;
        int after;
        int exact;
        int prefix;
    };
    const Find cases[] = {
        {"alpha", -1, 1, 1},
        {"ALPHA", -1, 1, 1},
        {"alp", -1, ui::CB_ERR, 1},
        {"beta", -1, 3, 3},
        {"beta", 3, 4, 4},      // the search starts after the given index
        {"beta", 4, 3, 3},      // and wraps around to the top
        {"zul", 2, ui::CB_ERR, 0},
        {"delta", -1, ui::CB_ERR, ui::CB_ERR},
    };
    for (const Find& f : cases) {
        SCOPED_TRACE(f.text.toStdString() + " after " + std::to_string(f.after));
        EXPECT_EQ(c.FindStringExact(f.text, f.after), f.exact);
        c.SetCurSel(5);
        EXPECT_EQ(c.SelectString(f.text, f.after), f.prefix);
        EXPECT_EQ(c.GetCurSel(), f.prefix == ui::CB_ERR ? 5 : f.prefix);   // a miss keeps the selection
    }
}

TEST_F(ControlsFixture, ComboDeleteDataAndEditText) {
    ui::ComboBox& c = dlg.Combo(IDC_COMBO);
    c.AddString("a");
    c.AddString("b");
    c.AddString("c");
    c.SetItemData(2, -77);
    EXPECT_EQ(c.GetItemData(2), -77);
    c.SetCurSel(1);
    EXPECT_EQ(c.GetText(), "b");
    EXPECT_EQ(c.DeleteString(1), 2);
    EXPECT_EQ(c.GetCurSel(), ui::CB_ERR);   // the selected entry went, nothing else is selected
    EXPECT_EQ(c.GetItemData(1), -77);
    EXPECT_EQ(c.DeleteString(5), ui::CB_ERR);
    c.SetText("ignored");                   // a drop list has no text of its own
    EXPECT_EQ(c.GetText(), "");
    c.ResetContent();
    EXPECT_EQ(c.GetCount(), 0);

    ui::ComboBox& e = dlg.Combo(IDC_COMBO_EDIT);
    e.SetText("12,5");
    EXPECT_EQ(e.GetText(), "12,5");
    EXPECT_EQ(Count(IDC_COMBO_EDIT, Notify::EditChange), 0);
    Type(IDC_COMBO_EDIT, "7");
    EXPECT_EQ(Count(IDC_COMBO_EDIT, Notify::EditChange), 1);
    EXPECT_EQ(e.GetCount(), 0);   // typed text is not added to the list
}

// The first entry added to an empty editable list leaves the text its edit
// part shows, the program's or the user's, and shows no hint, whatever the
// field's rule and limit make of the entry.
TEST_F(ControlsFixture, AnEntryAddedToAnEmptyEditableListLeavesItsText) {
    test::ScriptedDesktop desktop;
    ui::ComboBox& c = dlg.Combo(IDC_COMBO_EDIT);
    ui::SetInputRules(dlg, {{IDC_COMBO_EDIT, ui::IR_COMMA, 5}});
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        c.ResetContent();
        c.SetText(typed ? QString() : QStringLiteral("12,5"));
        if (typed) Type(IDC_COMBO_EDIT, QStringLiteral("12,5"));
        c.AddString(QStringLiteral("855,250"));
        c.AddString(QStringLiteral("6,900"));
        EXPECT_EQ(c.GetText(), QStringLiteral("12,5"));
        EXPECT_EQ(c.GetCurSel(), ui::CB_ERR);
        EXPECT_EQ(ui::ShowsProgramText(c), !typed);
    }
    EXPECT_TRUE(desktop.Hints().empty());
}

TEST_F(ControlsFixture, ListBoxSortsAndNotifiesOnlyForTheUser) {
    ui::ListBox& l = dlg.List(IDC_LIST);
    for (const char* s : {"Sat 2", "sat 1", "Kabel"}) l.AddString(s);
    EXPECT_EQ(l.GetText(0), "Kabel");
    EXPECT_EQ(l.GetText(1), "sat 1");
    EXPECT_EQ(l.GetCurSel(), ui::CB_ERR);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);   // focus alone selects nothing
    QCoreApplication::sendEvent(l.Widget(), &in);
    EXPECT_EQ(l.GetCurSel(), ui::CB_ERR);
    l.SetCurSel(2);
    EXPECT_EQ(l.GetCurSel(), 2);
    EXPECT_EQ(Count(IDC_LIST, Notify::SelChange), 0);
    static_cast<QListWidget*>(l.Widget())->setCurrentRow(0);   // as a click would
    EXPECT_EQ(Count(IDC_LIST, Notify::SelChange), 1);
    EXPECT_EQ(l.GetCurSel(), 0);   // the first entry chosen is a choice, not none
    EXPECT_EQ(l.FindStringExact("SAT 2"), 2);
    l.SetItemData(1, 99);
    EXPECT_EQ(l.DeleteString(0), 2);
    EXPECT_EQ(l.GetItemData(0), 99);
    EXPECT_EQ(Count(IDC_LIST, Notify::SelChange), 1);
    l.ResetContent();
    EXPECT_EQ(l.GetCount(), 0);
}

// A list's entry data read at a position it has not (nothing selected, one
// past the end) is the error value, never a code an entry could carry (0);
// data set there changes no entry, and choosing there chooses none. Combo
// and list box alike.
TEST_F(ControlsFixture, ItemDataOutsideTheEntriesIsTheErrorAndSetsNothing) {
    ui::ComboBox& c = dlg.Combo(IDC_COMBO);
    ui::ListBox& l = dlg.List(IDC_LIST);
    for (const char* s : {"a", "b"}) {
        c.AddString(s);
        l.AddString(s);
    }
    for (int i : {0, 1}) {
        c.SetItemData(i, 10 + i);
        l.SetItemData(i, 10 + i);
    }
    EXPECT_EQ(c.GetItemData(c.GetCurSel()), ui::CB_ERR);   // nothing selected
    EXPECT_EQ(l.GetItemData(l.GetCurSel()), ui::CB_ERR);
    for (int outside : {-1, 2, 3, -2}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(c.GetItemData(outside), ui::CB_ERR);
        EXPECT_EQ(l.GetItemData(outside), ui::CB_ERR);
        // Choosing a position outside the entries chooses none and says so.
        c.SetCurSel(1);
        l.SetCurSel(1);
        EXPECT_EQ(c.SetCurSel(outside), ui::CB_ERR);
        EXPECT_EQ(l.SetCurSel(outside), ui::CB_ERR);
        EXPECT_EQ(c.GetCurSel(), ui::CB_ERR);
        EXPECT_EQ(l.GetCurSel(), ui::CB_ERR);
        c.SetItemData(outside, 77);
        l.SetItemData(outside, 77);
        EXPECT_EQ(c.GetCount(), 2);
        EXPECT_EQ(l.GetCount(), 2);
        for (int i : {0, 1}) {
            EXPECT_EQ(c.GetItemData(i), 10 + i);
            EXPECT_EQ(l.GetItemData(i), 10 + i);
        }
    }
}

TEST_F(ControlsFixture, EditsLimitFilterAndKeepLineEnds) {
    // The template limits IDC_EDIT to 5 characters of typing.
    dlg.SetItemText(IDC_EDIT, "");
    Type(IDC_EDIT, "1234567");
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), "12345");
    dlg.EditItem(IDC_EDIT).SetLimitText(2);
    dlg.SetItemText(IDC_EDIT, "");
    Type(IDC_EDIT, "abc");
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), "ab");

    Type(IDC_NUMBER, "1a2-");
    EXPECT_EQ(dlg.GetItemText(IDC_NUMBER), "12");
    EXPECT_EQ(static_cast<QLineEdit*>(dlg.Item(IDC_PASSWORD)->Widget())->echoMode(), QLineEdit::Password);

    // Setting the text reports a change, as typing does.
    const int before = Count(IDC_EDIT, Notify::EditChange);
    dlg.SetItemText(IDC_EDIT, "x");
    EXPECT_EQ(Count(IDC_EDIT, Notify::EditChange), before + 1);

    dlg.SetItemText(IDC_MEMO, "Zeile 1\r\nZeile 2");
    EXPECT_EQ(static_cast<QPlainTextEdit*>(dlg.Item(IDC_MEMO)->Widget())->toPlainText(), "Zeile 1\nZeile 2");
    EXPECT_EQ(dlg.GetItemText(IDC_MEMO), "Zeile 1\r\nZeile 2");
    dlg.EditItem(IDC_MEMO).SetLimitText(4);
    EXPECT_EQ(dlg.GetItemText(IDC_MEMO), "Zeil");

    dlg.EditItem(IDC_EDIT).SetReadOnly(true);
    EXPECT_TRUE(static_cast<QLineEdit*>(dlg.Item(IDC_EDIT)->Widget())->isReadOnly());
}

TEST_F(ControlsFixture, ThreeStateCheckBoxCyclesOnClicksOnly) {
    ui::CheckBox& c = dlg.CheckItem(IDC_CHECK);
    c.SetCheck(ui::BST_CHECKED);
    EXPECT_EQ(Count(IDC_CHECK, Notify::Clicked), 0);
    c.SetCheck(ui::BST_UNCHECKED);
    const int order[] = {ui::BST_CHECKED, ui::BST_INDETERMINATE, ui::BST_UNCHECKED};
    for (int want : order) {
        c.Click();
        EXPECT_EQ(c.GetCheck(), want);
    }
    EXPECT_EQ(Count(IDC_CHECK, Notify::Clicked), 3);
    c.Enable(false);
    c.Click();   // a disabled box ignores the click
    EXPECT_EQ(Count(IDC_CHECK, Notify::Clicked), 3);
}

TEST_F(ControlsFixture, RadioGroupsAreExclusiveWithinTheirGroupOnly) {
    auto checked = [&] {
        std::vector<int> on;
        for (int id = IDC_RADIO_A1; id <= IDC_RADIO_B2; ++id)
            if (dlg.IsButtonChecked(id) == ui::BST_CHECKED) on.push_back(id);
        return on;
    };
    dlg.CheckItem(IDC_RADIO_B1).Click();
    dlg.CheckItem(IDC_RADIO_A1).Click();
    dlg.CheckItem(IDC_RADIO_A3).Click();   // a label between A2 and A3 does not end the group
    EXPECT_EQ(checked(), (std::vector<int>{IDC_RADIO_A3, IDC_RADIO_B1}));
    dlg.CheckItem(IDC_RADIO_A3).Click();   // clicking a checked radio keeps it checked
    EXPECT_EQ(checked(), (std::vector<int>{IDC_RADIO_A3, IDC_RADIO_B1}));
    EXPECT_EQ(Count(IDC_RADIO_A3, Notify::Clicked), 2);

    dlg.CheckRadioButton(IDC_RADIO_A1, IDC_RADIO_A3, IDC_RADIO_A2);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO_A1, IDC_RADIO_A3), IDC_RADIO_A2);
    EXPECT_EQ(checked(), (std::vector<int>{IDC_RADIO_A2, IDC_RADIO_B1}));
    // The program may clear every radio of a group.
    dlg.CheckButton(IDC_RADIO_A2, ui::BST_UNCHECKED);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO_A1, IDC_RADIO_A3), 0);
}

TEST_F(ControlsFixture, TreeItemsLookAndChecks) {
    ui::TreeCtrl& t = dlg.Tree(IDC_TREE);
    const ui::TreeItem unit = t.InsertItem("Grundeinheit 1");
    const ui::TreeItem a = t.InsertItem("Karte 1", unit);
    const ui::TreeItem b = t.InsertItem("Karte 2", unit);
    const ui::TreeItem other = t.InsertItem("Grundeinheit 2");
    EXPECT_EQ(t.GetCount(), 4);
    EXPECT_EQ(t.GetRootItem(), unit);
    EXPECT_EQ(t.GetChildItem(ui::TVI_ROOT), unit);
    EXPECT_EQ(t.GetChildItem(unit), a);
    EXPECT_EQ(t.GetNextSiblingItem(a), b);
    EXPECT_EQ(t.GetNextSiblingItem(b), 0u);
    EXPECT_EQ(t.GetNextSiblingItem(unit), other);
    EXPECT_EQ(t.GetParentItem(b), unit);
    EXPECT_EQ(t.GetParentItem(unit), 0u);

    t.SetItemTextColor(a, Qt::red);
    t.SetItemBold(a, true);
    t.SetItemUnderline(b, true);
    EXPECT_EQ(t.GetItemTextColor(a), QColor(Qt::red));
    EXPECT_FALSE(t.GetItemTextColor(b).isValid());
    EXPECT_TRUE(t.IsItemBold(a));
    EXPECT_FALSE(t.IsItemUnderline(a));
    EXPECT_TRUE(t.IsItemUnderline(b));
    EXPECT_FALSE(t.IsItemBold(b));
    t.SetItemBold(a, false);
    EXPECT_FALSE(t.IsItemBold(a));
    t.SetItemTextColor(a, QColor());
    EXPECT_FALSE(t.GetItemTextColor(a).isValid());

    t.SetCheck(a, true);
    EXPECT_TRUE(t.GetCheck(a));
    EXPECT_EQ(Count(IDC_TREE, Notify::CheckChange), 0);
    reinterpret_cast<QTreeWidgetItem*>(b)->setCheckState(0, Qt::Checked);   // the user's tick
    EXPECT_TRUE(t.GetCheck(b));
    EXPECT_EQ(Count(IDC_TREE, Notify::CheckChange), 1);
    t.SetItemText(b, "Karte 2 neu");   // other item changes are no tick
    EXPECT_EQ(Count(IDC_TREE, Notify::CheckChange), 1);

    t.SetItemData(b, 12345);
    EXPECT_EQ(t.GetItemData(b), 12345);
    EXPECT_TRUE(t.SelectItem(b));
    EXPECT_EQ(t.GetSelectedItem(), b);
    EXPECT_EQ(Count(IDC_TREE, Notify::SelChange), 1);
    EXPECT_TRUE(t.DeleteItem(unit));
    EXPECT_EQ(t.GetCount(), 1);
    t.DeleteAllItems();
    EXPECT_EQ(t.GetRootItem(), 0u);
}

TEST_F(ControlsFixture, TreeHitTestTellsCheckBoxFromLabel) {
    ui::TreeCtrl& t = dlg.Tree(IDC_TREE);
    const ui::TreeItem first = t.InsertItem("Programm");
    t.InsertItem("Zweites Programm");
    dlg.Widget()->show();
    QApplication::processEvents();
    auto* tree = static_cast<QTreeWidget*>(t.Widget());
    const QRect r = tree->visualItemRect(reinterpret_cast<QTreeWidgetItem*>(first));
    ASSERT_FALSE(r.isEmpty());

    // Walking along the row from the left: the check box, then the label, then empty space.
    std::vector<ui::TreeCtrl::Hit> seen;
    for (int x = r.left(); x < tree->viewport()->width(); ++x) {
        const QPoint p = tree->viewport()->mapTo(tree, QPoint(x, r.center().y()));
        ui::TreeCtrl::Hit h;
        EXPECT_EQ(t.HitTest(p.x(), p.y(), &h), first);
        if (seen.empty() || seen.back() != h) seen.push_back(h);
    }
    using H = ui::TreeCtrl::Hit;
    ASSERT_GE(seen.size(), 3u);
    EXPECT_NE(std::find(seen.begin(), seen.end(), H::CheckIcon), seen.end());
    const auto check = std::find(seen.begin(), seen.end(), H::CheckIcon);
    const auto label = std::find(seen.begin(), seen.end(), H::Label);
    ASSERT_NE(label, seen.end());
    EXPECT_LT(check, label);
    EXPECT_EQ(seen.back(), H::Other);

    const QPoint below = tree->viewport()->mapTo(tree, QPoint(r.left() + 5, tree->viewport()->height() - 2));
    ui::TreeCtrl::Hit h;
    EXPECT_EQ(t.HitTest(below.x(), below.y(), &h), 0u);
    EXPECT_EQ(h, H::Nowhere);
}

// A row longer than its tree is shown whole, the tree scrolling across to
// it, bold or not; its short rows still fill the tree's width.
TEST_F(ControlsFixture, TreeShowsALongRowWholeAndScrollsAcrossToIt) {
    ui::TreeCtrl& t = dlg.Tree(IDC_TREE);
    auto* tree = static_cast<QTreeWidget*>(t.Widget());
    dlg.Widget()->show();
    QApplication::processEvents();
    const QString row = QStringLiteral("[A] - 0x1234 - 38.153 Mbs - ") + QString(67, QLatin1Char('W'));
    const ui::TreeItem root = t.InsertItem(QStringLiteral("TS-ID:0x0401   ON-ID:0x0001"));
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold);
        const ui::TreeItem item = t.InsertItem(row, root);
        t.SetItemBold(item, bold);
        t.Expand(root);
        QApplication::processEvents();
        auto* shown = reinterpret_cast<QTreeWidgetItem*>(item);
        const QStyleOptionViewItem opt = ui::TreeItemStyleOption(tree, shown);
        const int needed = tree->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), tree).width();
        EXPECT_GE(opt.rect.width(), needed);
        EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
        t.DeleteItem(item);
    }
    QApplication::processEvents();
    EXPECT_GE(tree->columnWidth(0), tree->viewport()->width());
}

TEST_F(ControlsFixture, ListViewColumnsRowsAndSelection) {
    ui::ListView& v = dlg.ListViewItem(IDC_LISTVIEW);
    EXPECT_EQ(v.InsertColumn(0, "Nr.", 40), 0);
    EXPECT_EQ(v.InsertColumn(1, "Name", 100), 1);
    EXPECT_EQ(v.InsertColumn(1, "Typ", 60), 1);   // inserted between the two
    EXPECT_EQ(v.InsertItem(0, "1"), 0);
    EXPECT_EQ(v.InsertItem(5, "2"), 1);            // past the end appends
    EXPECT_EQ(v.InsertItem(0, "0"), 0);
    v.SetItemText(1, 2, "ARD");
    v.SetItemData(1, 42);
    EXPECT_EQ(v.GetItemCount(), 3);
    EXPECT_EQ(v.GetItemText(1, 0), "1");
    EXPECT_EQ(v.GetItemText(1, 2), "ARD");
    EXPECT_EQ(v.GetItemData(1), 42);
    EXPECT_EQ(v.GetSelectionMark(), -1);
    v.SetSelectionMark(1);
    EXPECT_EQ(v.GetSelectionMark(), 1);
    EXPECT_TRUE(v.DeleteItem(0));
    EXPECT_EQ(v.GetItemText(0, 2), "ARD");
    EXPECT_FALSE(v.DeleteItem(7));
    v.DeleteAllItems();
    EXPECT_EQ(v.GetItemCount(), 0);
}

TEST_F(ControlsFixture, ProgressSpinAndTabs) {
    ui::ProgressBar& p = dlg.Progress(IDC_PROGRESS);
    auto* bar = qobject_cast<QProgressBar*>(p.Widget());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(p.GetPos(), 0);
    // As created, a bar counts in percent: full at 100, and it shows no text.
    p.SetPos(100);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_FALSE(bar->isTextVisible());
    p.SetPos(40);
    EXPECT_EQ(p.GetPos(), 40);
    p.SetRange(0, 10);
    p.SetPos(7);
    EXPECT_EQ(p.GetPos(), 7);

    // A range without steps shows an idle, empty bar at its low end (Qt
    // animates a bar whose maximum is its minimum); a range with steps after
    // it is a range as before.
    const struct {
        int lo, hi;
    } empty[] = {{0, 0}, {5, 5}, {10, 3}};
    for (const auto& c : empty) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        p.SetPos(7);
        p.SetRange(c.lo, c.hi);
        p.SetPos(c.lo);
        EXPECT_LT(bar->minimum(), bar->maximum());
        EXPECT_EQ(bar->value(), bar->minimum());
        EXPECT_EQ(p.GetPos(), c.lo);
        p.SetRange(0, 10);
        p.SetPos(7);
        EXPECT_EQ(p.GetPos(), 7);
    }

    ui::SpinButton& s = dlg.Spin(IDC_SPIN);
    s.SetRange(99, 1);   // either order gives the range
    s.SetPos(50);
    EXPECT_EQ(s.GetPos(), 50);
    s.SetPos(120);
    EXPECT_EQ(s.GetPos(), 99);

    ui::TabCtrl& t = dlg.Tab(IDC_TAB);
    EXPECT_EQ(t.InsertItem(0, "Ausgang A"), 0);
    EXPECT_EQ(t.InsertItem(1, "Ausgang B"), 1);
    EXPECT_EQ(t.GetItemCount(), 2);
    EXPECT_EQ(t.SetCurSel(1), 0);   // the previous selection
    EXPECT_EQ(t.GetCurSel(), 1);
    EXPECT_EQ(Count(IDC_TAB, Notify::SelChange), 0);
    static_cast<QTabBar*>(t.Widget())->setCurrentIndex(0);   // the user's click
    EXPECT_EQ(Count(IDC_TAB, Notify::SelChange), 1);
    t.SetItemText(1, "Ausgang C");
    EXPECT_EQ(t.GetItemText(1), "Ausgang C");
    EXPECT_TRUE(t.DeleteItem(0));
    t.DeleteAllItems();
    EXPECT_EQ(t.GetItemCount(), 0);
    EXPECT_EQ(Count(IDC_TAB, Notify::SelChange), 1);
}

// Each number field takes what its conversion reads and nothing else; the
// edit part of an editable combo keeps the same rule.
TEST_F(ControlsFixture, InputRulesLetThroughOnlyTheCharactersTheFieldReads) {
    struct Case {
        unsigned accept;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {ui::IR_DIGITS, "1a2x", "12"},
        {ui::IR_COMMA, "12,5.", "12,5"},
        {ui::IR_COMMA | ui::IR_POINT, "1.2,3", "1.23"},
        {ui::IR_COMMA | ui::IR_POINT, "7,,5", "7,5"},
        {ui::IR_COMMA | ui::IR_POINT, "1,2.3", "1,23"},
        {ui::IR_COMMA, "7,,5", "7,5"},
        {ui::IR_POINT, "1..2", "1.2"},
        {ui::IR_COMMA | ui::IR_MINUS, "-0,2,5", "-0,25"},
        {ui::IR_COMMA | ui::IR_MINUS, "-3,5-", "-3,5"},
        {ui::IR_COMMA, "-3", "3"},
        {ui::IR_HEX, "0aFgz", "0aF"},
    };
    for (int id : {IDC_EDIT, IDC_COMBO_EDIT}) {
        for (const Case& c : cases) {
            ui::SetInputRules(dlg, {{id, c.accept}});
            dlg.SetItemText(id, QString());
            Type(id, QString::fromLatin1(c.typed));
            EXPECT_EQ(dlg.GetItemText(id), QString::fromLatin1(c.kept)) << id << " " << c.typed;
        }
    }
    // The field's own limit stays, or the rule sets one.
    ui::SetInputRules(dlg, {{IDC_EDIT, ui::IR_DIGITS}, {IDC_COMBO_EDIT, ui::IR_DIGITS, 4}});
    for (int id : {IDC_EDIT, IDC_COMBO_EDIT}) {
        dlg.SetItemText(id, QString());
        Type(id, QStringLiteral("1234567"));
    }
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("12345"));
    EXPECT_EQ(dlg.GetItemText(IDC_COMBO_EDIT), QStringLiteral("1234"));
}

// A text the program set is shown as it is; the user can still correct it,
// but adds nothing the rule refuses.
TEST_F(ControlsFixture, InputRuleLeavesProgramTextsAndLetsTheUserCorrectThem) {
    ui::SetInputRules(dlg, {{IDC_EDIT, ui::IR_COMMA}});
    dlg.SetItemText(IDC_EDIT, QStringLiteral("7.0"));
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("7.0"));
    Type(IDC_EDIT, QStringLiteral("x"));
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("7.0"));
    QWidget* w = dlg.Item(IDC_EDIT)->Widget();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);   // a set text shows from its start
    QCoreApplication::sendEvent(w, &end);
    for (int i = 0; i < 2; ++i) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &k);
    }
    Type(IDC_EDIT, QStringLiteral(",5"));
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("7,5"));
}

// A clock time takes digits and the colon between hours and minutes, nothing else.
TEST_F(ControlsFixture, ClockTimeRuleTakesDigitsAndTheColon) {
    ui::SetInputRules(dlg, {{IDC_EDIT, ui::IR_COLON, 5}});
    dlg.SetItemText(IDC_EDIT, QString());
    Type(IDC_EDIT, QStringLiteral("ab:cd"));
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral(":"));
    dlg.SetItemText(IDC_EDIT, QString());
    Type(IDC_EDIT, QStringLiteral("12:30x7"));
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("12:30"));
}

// A limit binds typing only: a longer text the program sets stands whole, the
// user may shorten it but not lengthen it, and once within the limit it holds.
TEST_F(ControlsFixture, ALimitNeverCutsATextTheProgramSets) {
    // An editable combo's edit keeps to the same rule.
    ui::SetInputRules(dlg, {{IDC_COMBO_EDIT, ui::IR_COMMA, 5}});
    dlg.SetItemText(IDC_COMBO_EDIT, QStringLiteral("855,25"));
    EXPECT_EQ(dlg.GetItemText(IDC_COMBO_EDIT), QStringLiteral("855,25"));
    dlg.SetItemText(IDC_COMBO_EDIT, QString());
    Type(IDC_COMBO_EDIT, QStringLiteral("123456"));
    EXPECT_EQ(dlg.GetItemText(IDC_COMBO_EDIT), QStringLiteral("12345"));

    for (bool byRule : {false, true}) {
        if (byRule) ui::SetInputRules(dlg, {{IDC_EDIT, ui::IR_COMMA, 5}});
        else dlg.EditItem(IDC_EDIT).SetLimitText(5);
        dlg.SetItemText(IDC_EDIT, QStringLiteral("855,25"));
        EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("855,25")) << byRule;
        Type(IDC_EDIT, QStringLiteral("1"));
        EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("855,25")) << byRule;
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg.Item(IDC_EDIT)->Widget(), &end);
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg.Item(IDC_EDIT)->Widget(), &k);
        Type(IDC_EDIT, QStringLiteral("12"));
        EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("855,2")) << byRule;
        dlg.SetItemText(IDC_EDIT, QString());
        Type(IDC_EDIT, QStringLiteral("123456"));
        EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("12345")) << byRule;
    }
}

// A decimal field holds one value: a second separator is refused wherever it
// is typed, also next to a refused point the program left standing, and also
// when pasted.
TEST_F(ControlsFixture, DecimalRuleTakesOneSeparatorInAll) {
    auto* e = qobject_cast<QLineEdit*>(dlg.Item(IDC_EDIT)->Widget());
    ui::SetInputRules(dlg, {{IDC_EDIT, ui::IR_COMMA | ui::IR_POINT}});
    dlg.SetItemText(IDC_EDIT, QStringLiteral("7,5"));
    e->setCursorPosition(1);
    Type(IDC_EDIT, QStringLiteral(",."));
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("7,5"));
    dlg.SetItemText(IDC_EDIT, QString());
    e->insert(QStringLiteral("1,2.3"));
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QString());

    ui::SetInputRules(dlg, {{IDC_EDIT, ui::IR_COMMA}});
    dlg.SetItemText(IDC_EDIT, QStringLiteral("7.0"));
    Type(IDC_EDIT, QStringLiteral(","));
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("7.0"));
}

// The hint a refused key shows says what the field takes and how much, for
// every rule the fields use.
TEST(InputHint, NamesTheRuleAndTheLimit) {
    const struct {
        unsigned accept;
        int maxChars;
        const char* hint;
    } cases[] = {
        {ui::IR_DIGITS, 0, "Nur Ziffern"},
        {ui::IR_DIGITS, 4, "Nur Ziffern, höchstens 4 Zeichen"},
        {ui::IR_COMMA, 5, "Nur Ziffern und ein Komma, höchstens 5 Zeichen"},
        {ui::IR_POINT, 0, "Nur Ziffern und ein Punkt"},
        {ui::IR_COMMA | ui::IR_POINT, 8, "Nur Ziffern und ein Komma oder ein Punkt, höchstens 8 Zeichen"},
        {ui::IR_MINUS, 0, "Nur Ziffern und ein Minuszeichen am Anfang"},
        {ui::IR_MINUS | ui::IR_COMMA, 6, "Nur Ziffern, ein Minuszeichen am Anfang und ein Komma, höchstens 6 Zeichen"},
        {ui::IR_COMMA | ui::IR_POINT | ui::IR_MINUS, 0,
         "Nur Ziffern, ein Minuszeichen am Anfang und ein Komma oder ein Punkt"},
        {ui::IR_HEX, 4, "Nur Ziffern und die Buchstaben A bis F, höchstens 4 Zeichen"},
        {ui::IR_COLON, 5, "Nur Ziffern und ein Doppelpunkt, höchstens 5 Zeichen"},
        {ui::IR_IP_ADDRESS, 15, "Nur eine IP-Adresse: vier Zahlen aus höchstens 3 Ziffern, getrennt durch Punkte"},
        {ui::IR_ANY_TEXT, 127, "Höchstens 127 Zeichen"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::InputHint(c.accept, c.maxChars), QString::fromUtf8(c.hint)) << c.hint;
}

// A key the rule or the limit refuses leaves the text as it was and shows the
// hint at the field, at that key and no other; the keys taken stay. The same
// in the edit part of an editable combo.
TEST_F(ControlsFixture, ARefusedKeyShowsTheHintAndTheKeysTakenStay) {
    test::ScriptedDesktop desktop;
    const struct {
        unsigned accept;
        int maxChars;
        const char* typed;
        const char* refused;   // 'x' under each key that shows the hint
        const char* kept;
    } cases[] = {
        {ui::IR_DIGITS, 8, "6,9", ".x.", "69"},
        {ui::IR_COMMA, 5, "7.38", ".x..", "738"},
        {ui::IR_COMMA, 5, "06,875", ".....x", "06,87"},
        {ui::IR_COMMA, 6, "0858,25", "......x", "0858,2"},
        {ui::IR_COMMA | ui::IR_POINT, 8, "1,2.3", "...x.", "1,23"},
        {ui::IR_MINUS | ui::IR_COMMA, 8, "-1-2", "..x.", "-12"},
        {ui::IR_HEX, 4, "1fG2A5", "..x..x", "1f2A"},
        {ui::IR_COLON, 5, "12:3:0", "....x.", "12:30"},
        {ui::IR_IP_ADDRESS, 15, "1921.168.0.1.2", "...x........x.", "192.168.0.12"},
    };
    for (int id : {IDC_EDIT, IDC_COMBO_EDIT}) {
        QWidget* w = dlg.Item(id)->Widget();
        if (auto* cb = qobject_cast<QComboBox*>(w)) w = cb->lineEdit();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(id) + " " + c.typed);
            ui::SetInputRules(dlg, {{id, c.accept, c.maxChars}});
            EXPECT_EQ(test::TypeNotingHints(desktop, dlg, id, QString::fromLatin1(c.typed)), QString::fromLatin1(c.refused));
            EXPECT_EQ(dlg.GetItemText(id), QString::fromLatin1(c.kept));
            ASSERT_FALSE(desktop.Hints().empty());
            EXPECT_EQ(desktop.Hints().back().field, w);
            EXPECT_EQ(desktop.Hints().back().text, ui::InputHint(c.accept, c.maxChars));
        }
    }
    // A digits-only field of a dialog's layout says so too.
    const size_t before = desktop.Hints().size();
    Type(IDC_NUMBER, QStringLiteral("1a2"));
    EXPECT_EQ(dlg.GetItemText(IDC_NUMBER), QStringLiteral("12"));
    ASSERT_EQ(desktop.Hints().size(), before + 1);
    EXPECT_EQ(desktop.Hints().back().text, QStringLiteral("Nur Ziffern"));
    // Texts the program sets show nothing, however long.
    ui::SetInputRules(dlg, {{IDC_EDIT, ui::IR_COMMA, 5}});
    dlg.SetItemText(IDC_EDIT, QStringLiteral("x855,25"));
    EXPECT_EQ(desktop.Hints().size(), before + 1);
}

// A paste that the rule or the limit refuses is refused whole with the hint,
// never cut to fit; one that fits goes in.
TEST_F(ControlsFixture, APasteThatDoesNotFitIsRefusedWhole) {
    test::ScriptedDesktop desktop;
    auto* e = qobject_cast<QLineEdit*>(dlg.Item(IDC_EDIT)->Widget());
    ui::SetInputRules(dlg, {{IDC_EDIT, ui::IR_COMMA, 5}});
    const struct {
        const char* shown;
        const char* pasted;
        const char* after;
    } cases[] = {
        {"", "06,875", ""},       // one character too many
        {"1", "2,345", "1"},      // fits alone, not after what is there
        {"", "6.9", ""},          // a character the rule refuses
        {"", "6,9", "6,9"},       // fits
        {"12", "3,4", "123,4"},   // fits after what is there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        dlg.SetItemText(IDC_EDIT, QString::fromLatin1(c.shown));
        e->end(false);
        const size_t before = desktop.Hints().size();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        e->paste();
        EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QString::fromLatin1(c.after));
        const bool taken = QString::fromLatin1(c.after) != QString::fromLatin1(c.shown);
        EXPECT_EQ(desktop.Hints().size(), before + (taken ? 0 : 1));
    }
}

// A text field with a limit and no rule of characters, on one line or
// several, refuses a key or a paste past its limit whole with the hint, as a
// number field does; what fits goes in.
TEST_F(ControlsFixture, AFreeTextLimitRefusesAKeyOrAPasteWhole) {
    test::ScriptedDesktop desktop;
    for (int id : {IDC_EDIT, IDC_MEMO}) {
        SCOPED_TRACE(id);
        QWidget* w = dlg.Item(id)->Widget();
        auto paste = [w](const char* text) {
            QApplication::clipboard()->setText(QString::fromLatin1(text));
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                e->end(false);
                e->paste();
            } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
                p->moveCursor(QTextCursor::End);
                p->paste();
            }
        };
        dlg.EditItem(id).SetLimitText(5);
        dlg.SetItemText(id, QStringLiteral("ab"));
        const size_t before = desktop.Hints().size();
        paste("cdef");
        EXPECT_EQ(dlg.GetItemText(id), QStringLiteral("ab"));
        ASSERT_EQ(desktop.Hints().size(), before + 1);
        EXPECT_EQ(desktop.Hints().back().field, w);
        EXPECT_EQ(desktop.Hints().back().text, QStringLiteral("Höchstens 5 Zeichen"));
        paste("cd");
        EXPECT_EQ(dlg.GetItemText(id), QStringLiteral("abcd"));
        Type(id, QStringLiteral("ef"));
        EXPECT_EQ(dlg.GetItemText(id), QStringLiteral("abcde"));
        EXPECT_EQ(desktop.Hints().size(), before + 2);
    }
}

// A list entry longer than the field's limit, selected by the program, stands
// like a text it sets: the next key and a paste are refused with the hint
// until the user has shortened it. Both ways of selecting, with and without a
// rule of characters.
TEST_F(ControlsFixture, ASelectedEntryLongerThanTheLimitBindsTheNextKeyAndPaste) {
    test::ScriptedDesktop desktop;
    ui::ComboBox& c = dlg.Combo(IDC_COMBO_EDIT);
    auto* e = qobject_cast<QComboBox*>(c.Widget())->lineEdit();
    c.ResetContent();
    for (const char* s : {"6,900", "855,250"}) c.AddString(QString::fromLatin1(s));
    for (bool byPrefix : {false, true})
        for (bool byRule : {false, true}) {
            SCOPED_TRACE(std::to_string(byPrefix) + std::to_string(byRule));
            if (byRule)
                ui::SetInputRules(dlg, {{IDC_COMBO_EDIT, ui::IR_COMMA, 5}});
            else
                ui::LimitTyping(e, 5);
            c.SetCurSel(0);
            if (byPrefix)
                c.SelectString(QStringLiteral("855"));
            else
                c.SetCurSel(1);
            EXPECT_EQ(c.GetText(), QStringLiteral("855,250"));
            EXPECT_TRUE(ui::ShowsProgramText(c));
            const size_t before = desktop.Hints().size();
            e->end(false);
            Type(IDC_COMBO_EDIT, QStringLiteral("1"));
            EXPECT_EQ(c.GetText(), QStringLiteral("855,250"));
            QApplication::clipboard()->setText(QStringLiteral("1"));
            e->paste();
            EXPECT_EQ(c.GetText(), QStringLiteral("855,250"));
            if (byRule) {
                EXPECT_EQ(desktop.Hints().size(), before + 2);
            }
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QCoreApplication::sendEvent(e, &back);
            Type(IDC_COMBO_EDIT, QStringLiteral("9"));
            EXPECT_EQ(c.GetText(), QStringLiteral("855,25"));
            EXPECT_FALSE(ui::ShowsProgramText(c));
        }
}

// A text written in answer to the user's action is the user's, not the
// program's own, and is set as the program's texts are: whole, whatever the
// rule and limit. A later text of the page's load makes it the program's again.
TEST_F(ControlsFixture, AnAnswerTextCountsAsTheUsers) {
    ui::SetInputRules(dlg, {{IDC_EDIT, ui::IR_COMMA, 5}, {IDC_COMBO_EDIT, ui::IR_COMMA, 5}});
    ui::SetAnswerText(dlg, IDC_EDIT, QStringLiteral("874,05"));
    EXPECT_EQ(dlg.GetItemText(IDC_EDIT), QStringLiteral("874,05"));
    EXPECT_FALSE(ui::ShowsProgramText(*dlg.Item(IDC_EDIT)));
    dlg.SetItemText(IDC_EDIT, QStringLiteral("866,0"));
    EXPECT_TRUE(ui::ShowsProgramText(*dlg.Item(IDC_EDIT)));

    ui::ComboBox& c = dlg.Combo(IDC_COMBO_EDIT);
    c.ResetContent();
    for (const char* s : {"6,900", "855,250"}) c.AddString(QString::fromLatin1(s));
    ui::SetAnswerText(c, 1);
    EXPECT_EQ(c.GetText(), QStringLiteral("855,250"));
    EXPECT_FALSE(ui::ShowsProgramText(c));
    c.SetCurSel(0);
    EXPECT_TRUE(ui::ShowsProgramText(c));
    ui::SetAnswerText(c, QStringLiteral("5,5"));
    EXPECT_FALSE(ui::ShowsProgramText(c));
}

// A text the program sets shows from its start, as the platform's edits show
// it: a long advice in a narrow field reads from its first word, also when
// it is selected whole for retyping.
TEST_F(ControlsFixture, ASetTextShowsFromItsStart) {
    const QString advice = QStringLiteral("Bitte prüfen Sie die Einstellungen des Empfängers und der Antenne");
    for (int id : {IDC_EDIT, IDC_COMBO_EDIT}) {
        SCOPED_TRACE(id);
        dlg.SetItemText(id, advice);
        QLineEdit* e = test::TypedLineEdit(dlg, id);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->text(), advice);
        EXPECT_EQ(e->cursorPosition(), 0);
    }
    // Selected whole for retyping, it still shows from its start.
    dlg.EditItem(IDC_EDIT).SetSel(0, -1);
    QLineEdit* e = test::TypedLineEdit(dlg, IDC_EDIT);
    EXPECT_EQ(e->selectedText(), advice);
    EXPECT_EQ(e->cursorPosition(), 0);
}

namespace {

// A style whose sunken frames are deeper than the application style's.
class DeepFrameStyle : public QProxyStyle {
public:
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
        const QRect r = QProxyStyle::subElementRect(element, option, widget);
        return element == SE_ShapedFrameContents ? r.adjusted(kDepth, kDepth, -kDepth, -kDepth) : r;
    }
    static constexpr int kDepth = 5;
};

}  // namespace

// A framed label laid out for its line in one style keeps the line whole when
// it is drawn with another whose frame takes more room, as with a larger font:
// it grows at its top, so the baseline stays where the layout put it. Its
// window is shown: a hidden one gets resize events again when it is painted,
// which would hide a change left unanswered.
TEST(LabelWidgetRoom, AChangeOfStyleOrFontGrowsTheLabelToItsLinesWhole) {
    QWidget host;
    host.resize(300, 200);
    host.show();
    DeepFrameStyle deep;
    QFont larger = QApplication::font();
    larger.setPointSizeF(larger.pointSizeF() + 4);
    for (bool byStyle : {true, false}) {
        SCOPED_TRACE(byStyle ? "style" : "font");
        ui::LabelWidget label(&host);
        label.setTextFormat(Qt::PlainText);   // as the dialogs make it
        label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label.setText(test::kReachingText);
        label.setGeometry(10, 100, 200, 1);   // grows to the room its line needs
        label.show();
        ASSERT_EQ(test::LabelTextCut(&label), "");
        const QRect laidOut = label.geometry();
        if (byStyle)
            label.setStyle(&deep);
        else
            label.setFont(larger);
        EXPECT_GT(label.height(), laidOut.height());
        EXPECT_EQ(label.geometry().bottom(), laidOut.bottom());
        EXPECT_EQ(test::LabelTextCut(&label), "");
    }
}
