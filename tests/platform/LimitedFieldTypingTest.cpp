// Corrections typed inside a field with a typing limit or an input rule:
// each key goes where the cursor is, a selection is replaced, Ctrl+Z takes
// back, as in a plain Qt field, and the limit and the rule still bind.
#include "UiTestTemplates.h"
#include "harness/FieldKeys.h"
#include "harness/ScriptedDesktop.h"
#include "platform/ui/Dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

enum class Binds { Nothing, Limit, Rule };

struct FieldKind {
    const char* name;
    int id;
    bool limited;   // to 6 characters
    bool ruled;     // digits, and a comma where the rule takes one
    std::function<void(ui::Dialog&)> setUp;
    bool fromEntry = false;   // the program selects an entry of the text
};

struct Correction {
    Binds binds;        // what the correction runs into, besides plain editing
    const char* shown;  // set by the program
    const char* keys;   // see harness/FieldKeys.h
    const char* after;
    int hints;          // keys refused with the field's hint
};

// Shows `shown` in the field as the program does, presses the keys and
// returns the line edit that took them.
QLineEdit* Correct(ui::Dialog& dlg, const FieldKind& kind, const Correction& c) {
    const int id = kind.id;
    if (kind.fromEntry) {
        ui::ComboBox& list = dlg.Combo(id);
        list.ResetContent();
        list.AddString(QString::fromLatin1(c.shown));
        list.SetCurSel(0);
    } else {
        dlg.SetItemText(id, QString::fromLatin1(c.shown));
    }
    QLineEdit* e = test::TypedLineEdit(dlg, id);
    test::PressKeys(e, QString::fromLatin1(c.keys));
    return e;
}

}  // namespace

TEST(LimitedFieldTyping, KeysPastesAndUndoGoWhereTheCursorIsAndTheLimitAndRuleStillBind) {
    const FieldKind kinds[] = {
        {"edit with a limit", IDC_EDIT, true, false, [](ui::Dialog& d) { d.EditItem(IDC_EDIT).SetLimitText(6); }},
        {"edit with a rule and a limit", IDC_EDIT, true, true,
         [](ui::Dialog& d) { ui::SetInputRules(d, {{IDC_EDIT, ui::IR_COMMA, 6}}); }},
        {"digits edit of the layout", IDC_NUMBER, false, true, [](ui::Dialog&) {}},
        {"editable list with a limit", IDC_COMBO_EDIT, true, false,
         [](ui::Dialog& d) { d.Combo(IDC_COMBO_EDIT).SetInputRule(ui::IR_ANY_TEXT, 6); }},
        {"editable list with a rule and a limit", IDC_COMBO_EDIT, true, true,
         [](ui::Dialog& d) { ui::SetInputRules(d, {{IDC_COMBO_EDIT, ui::IR_COMMA, 6}}); }},
        {"editable list with a rule", IDC_COMBO_EDIT, false, true,
         [](ui::Dialog& d) { ui::SetInputRules(d, {{IDC_COMBO_EDIT, ui::IR_COMMA}}); }},
        {"editable list with a rule and a limit over a selected entry", IDC_COMBO_EDIT, true, true,
         [](ui::Dialog& d) { ui::SetInputRules(d, {{IDC_COMBO_EDIT, ui::IR_COMMA, 6}}); }, true},
    };
    const Correction corrections[] = {
        {Binds::Nothing, "1234", "<Home><Right>56", "156234", 0},
        {Binds::Nothing, "1250", "<Home><Del>1", "1250", 0},
        {Binds::Nothing, "1234", "<Home><Right><S-Right><S-Right>9", "194", 0},
        {Binds::Nothing, "1234", "<End><Left><Left><BS><BS>7", "734", 0},
        {Binds::Nothing, "123", "<Home><Right>{56}7", "156723", 0},
        {Binds::Nothing, "1234", "<Home><Right>56<C-Z>", "1234", 0},
        {Binds::Nothing, "1250", "<Home><Right><Del><C-Z>9", "19250", 0},
        {Binds::Nothing, "1234", "<Home><Right><S-Right><S-Right>9<C-Z>", "1234", 0},
        {Binds::Nothing, "123", "<Home><Right>{56}<C-Z>8", "1823", 0},
        // A full field refuses the key and the paste where the cursor is, and
        // the next key goes there still.
        {Binds::Limit, "123456", "<Home><Right>9<Del>9", "193456", 1},
        {Binds::Limit, "123456", "<Home><Right>{9}<Del>{9}", "193456", 1},
        // Ctrl+Z gives back a longer text of the program's; the limit binds
        // the next key as before.
        {Binds::Limit, "1234567", "<End><BS><C-Z>8", "1234567", 1},
        {Binds::Rule, "12,5", "<Home><Right>x<Right>7", "127,5", 1},
        // Ctrl+Z gives back a character of the program's the rule refuses;
        // the rule binds the next key as before.
        {Binds::Rule, "7.0", "<End><BS><BS><C-Z>x", "7.0", 1},
    };
    test::ScriptedDesktop desktop;
    for (const FieldKind& kind : kinds) {
        ui::Dialog dlg{EveryKindTemplate()};
        dlg.CreateForModal();
        kind.setUp(dlg);
        for (const Correction& c : corrections) {
            if ((c.binds == Binds::Limit && !kind.limited) || (c.binds == Binds::Rule && !kind.ruled)) continue;
            SCOPED_TRACE(std::string(kind.name) + ": " + c.shown + " " + c.keys);
            const size_t hintsBefore = desktop.Hints().size();
            QLineEdit* e = Correct(dlg, kind, c);
            EXPECT_EQ(dlg.GetItemText(kind.id).toStdString(), c.after);
            EXPECT_EQ(desktop.Hints().size() - hintsBefore, size_t(c.hints));
            EXPECT_FALSE(ui::ShowsProgramText(*dlg.Item(kind.id)));
            // A plain Qt field, with the edit's own maximum where a full one
            // refuses, shows the same text with the cursor at the same place.
            if (c.binds != Binds::Rule && QByteArray(c.shown).size() <= 6) {
                QLineEdit plain;
                if (c.binds == Binds::Limit) plain.setMaxLength(6);
                plain.setText(QString::fromLatin1(c.shown));
                test::PressKeys(&plain, QString::fromLatin1(c.keys));
                EXPECT_EQ(plain.text().toStdString(), c.after);
                EXPECT_EQ(e->cursorPosition(), plain.cursorPosition());
            }
        }
        dlg.EndDialog(ui::IDCANCEL);
        dlg.ExecModalLoop();
    }
}
