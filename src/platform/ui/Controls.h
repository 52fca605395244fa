#pragma once
// Controls addressed by id. Each wrapper owns nothing: the Qt widget belongs
// to its window. The operations are the ones the program's dialogs use.
#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>

class QWidget;

namespace ui {

class Window;
struct ControlTemplate;

enum class Notify { Clicked, SelChange, EditChange, KillFocus, SetFocus, DblClick, DropDown, CheckChange };

// Check states of check boxes and radio buttons.
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };
inline constexpr int CB_ERR = -1;

// What a number field lets the user type: digits, and besides them exactly
// the characters the field's conversion reads. A rule is set per field by the
// dialog or page that owns it; texts the program itself sets are not checked.
// A decimal rule (comma, point or both) takes one separator in all.
enum InputRule : unsigned {
    IR_DIGITS = 0,          // digits only
    IR_COMMA = 1u << 0,     // the decimal comma
    IR_POINT = 1u << 1,     // the decimal point, where the conversion reads it
    IR_MINUS = 1u << 2,     // one leading minus (values that may be negative)
    IR_HEX = 1u << 3,       // the hex digits a-f and A-F
    IR_COLON = 1u << 4,     // the colon between hours and minutes of a clock time
    IR_IP_ADDRESS = 1u << 5,   // alone: four numbers of up to three digits between points
    IR_ANY_TEXT = 1u << 6,     // alone: any character, only the limit binds (names, free texts)
};

// What a field with this rule and limit (0: none) tells the user when it
// refuses a key or a paste: "Nur Ziffern und ein Komma, höchstens 5 Zeichen".
QString InputHint(unsigned accept, int maxChars);

class Control {
public:
    Control(Window& owner, int id, QWidget* w) : owner_(owner), id_(id), widget_(w) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    int Id() const { return id_; }
    QWidget* Widget() const { return widget_; }
    Window& Owner() const { return owner_; }

    virtual void SetText(const QString& text);
    virtual QString GetText() const;
    void Enable(bool on);
    bool IsEnabled() const;
    void Show(bool on);
    bool IsVisible() const;    // the control's own visibility flag, not the window's
    void SetFocus();
    void Redraw();             // repaint at once

protected:
    Window& owner_;
    int id_;
    QWidget* widget_;
};

// Whether an edit, or an editable combo's edit part, still shows the text
// the program put there for the stored value (by its text or by a list
// entry, when the page loaded or stored): neither the user nor an answer to
// the user's action (SetAnswerText) has changed it since. False for
// controls the user types nothing into.
bool ShowsProgramText(const Control& c);
// How often the program has set the text of an edit (or of an editable
// combo's edit part) as its own, the same text again included. For tests:
// a choice that wrote a field's text again without changing it re-shows it
// from somewhere, and a value the user typed there has to survive that.
int ProgramTextWrites(const QWidget* w);

class ComboBox;

// Writes a text the program derives or picks in answer to the user's
// action (a partner derived from a typed frequency, a raster or standard
// switch, a pick from a list or a database, a change of the base ids show
// in). It is set as SetText sets a text, so the field's rule and limit
// start from it, but it stands for the user's choice: a store reads and
// checks it as if it had been typed (ShowsProgramText is false).
void SetAnswerText(Control& c, const QString& text);
void SetAnswerText(Window& w, int id, const QString& text);
// The same for a list entry of an editable combo that the answer selects.
void SetAnswerText(ComboBox& c, int index);
// For pages that show the same texts on loading and in answer to the user
// (a base switch, a derived partner): SetAnswerText where answer, else the
// page's own text as SetText sets it.
void SetShownText(Control& c, const QString& text, bool answer);
void SetShownText(Window& w, int id, const QString& text, bool answer);

class Label : public Control { using Control::Control; };
class GroupBox : public Control { using Control::Control; };

class Edit : public Control {
public:
    using Control::Control;
    void SetText(const QString& text) override;
    QString GetText() const override;
    // A key or a paste past the limit leaves the text as it was and shows
    // the field's InputHint, as a number field's rule does.
    void SetLimitText(int n);
    void SetReadOnly(bool on);
    void SetSel(int start, int end);
    // Typing and pasting keep to the rule (InputRule flags); maxChars > 0
    // also sets the text limit. A key or a paste that the rule or the limit
    // refuses leaves the text as it was and shows the field's InputHint.
    void SetInputRule(unsigned accept, int maxChars = 0);
};

class Button : public Control {
public:
    using Control::Control;
    void Click();   // as the user's click: sends Notify::Clicked
};

class CheckBox : public Control {
public:
    using Control::Control;
    void SetCheck(int state);
    int GetCheck() const;
    void Click();
};

class RadioButton : public CheckBox { using CheckBox::CheckBox; };

class ComboBox : public Control {
public:
    using Control::Control;
    int AddString(const QString& s);            // sorted combos insert in order
    int InsertString(int index, const QString& s);   // -1 appends
    int DeleteString(int index);                // returns the remaining count or CB_ERR
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;                      // CB_ERR when nothing is selected
    int SetCurSel(int index);                   // -1 clears; returns index or CB_ERR
    // Shows the entry that stands for a stored value; a value no entry
    // stands for (a type change's, a reset's, an older file's) shows
    // `fallback`, the entry the dialog gives a new card, and OK then stores
    // that. A list is never empty over a stored value, and never shows one
    // value while the card keeps another.
    int SelectStored(int index, int fallback);
    QString GetLBText(int index) const;
    int FindStringExact(const QString& s, int startAfter = -1) const;
    int SelectString(const QString& prefix, int startAfter = -1);   // select by prefix
    void SetItemData(int index, intptr_t data);
    intptr_t GetItemData(int index) const;
    void ShowDropDown(bool show);
    void SetText(const QString& text) override;     // editable combos: the edit text
    QString GetText() const override;
    void SelectByUser(int index);               // as the user's choice: sends SelChange
    // Editable combos: typing in the edit part keeps to the rule, as in an Edit.
    void SetInputRule(unsigned accept, int maxChars = 0);
};

class ListBox : public Control {
public:
    using Control::Control;
    int AddString(const QString& s);
    int InsertString(int index, const QString& s);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    QString GetText(int index) const;
    int FindStringExact(const QString& s, int startAfter = -1) const;
    void SetItemData(int index, intptr_t data);
    intptr_t GetItemData(int index) const;
    using Control::GetText;
};

enum class ColumnAlign { Left, Centre, Right };

class ListView : public Control {
public:
    using Control::Control;
    // The alignment holds for the heading and every cell of the column.
    int InsertColumn(int col, const QString& heading, int width, ColumnAlign align = ColumnAlign::Left);
    int InsertItem(int row, const QString& text);
    void SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const;
    int GetSelectionMark() const;   // -1 when none
    void SetSelectionMark(int row);
    void SetItemData(int row, intptr_t data);
    intptr_t GetItemData(int row) const;
    // Scrolls the rows by dy pixels (down when positive), as far as they go.
    void Scroll(int dy);
};

// Tree items are opaque handles; 0 is "no item".
using TreeItem = quintptr;
inline constexpr TreeItem TVI_ROOT = 0;

class TreeCtrl : public Control {
public:
    using Control::Control;
    TreeItem InsertItem(const QString& text, TreeItem parent = TVI_ROOT);
    bool DeleteItem(TreeItem item);
    void DeleteAllItems();
    QString GetItemText(TreeItem item) const;
    void SetItemText(TreeItem item, const QString& text);
    TreeItem GetRootItem() const;
    TreeItem GetChildItem(TreeItem item) const;
    TreeItem GetNextSiblingItem(TreeItem item) const;
    TreeItem GetParentItem(TreeItem item) const;
    TreeItem GetSelectedItem() const;
    bool SelectItem(TreeItem item);
    void Expand(TreeItem item, bool expand = true);
    bool GetCheck(TreeItem item) const;
    void SetCheck(TreeItem item, bool on);
    void SetItemData(TreeItem item, intptr_t data);
    intptr_t GetItemData(TreeItem item) const;
    int GetCount() const;
    // Per-item look: text colour (invalid = the tree's own), bold, underline.
    void SetItemTextColor(TreeItem item, const QColor& c);
    QColor GetItemTextColor(TreeItem item) const;
    void SetItemBold(TreeItem item, bool on);
    bool IsItemBold(TreeItem item) const;
    void SetItemUnderline(TreeItem item, bool on);
    bool IsItemUnderline(TreeItem item) const;
    // Hit test at a point in the tree's client coordinates.
    enum class Hit { Nowhere, Label, CheckIcon, Other };
    TreeItem HitTest(int x, int y, Hit* where = nullptr) const;
};

class ProgressBar : public Control {
public:
    using Control::Control;
    void SetRange(int lo, int hi);
    void SetPos(int pos);   // repaints at once: bus loops do not pump messages
    int GetPos() const;
    // How far one step of the bar goes (StepProgress); a bar starts with 10
    // and keeps what a cycle set until another sets it again.
    static constexpr int kDefaultStep = 10;
    void SetStep(int step) { step_ = step; }
    int Step() const { return step_; }

private:
    int step_ = kDefaultStep;
};

class SpinButton : public Control {
public:
    using Control::Control;
    void SetRange(int lo, int hi);
    void SetPos(int pos);
    int GetPos() const;
};

class TabCtrl : public Control {
public:
    using Control::Control;
    int InsertItem(int index, const QString& text);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    QString GetItemText(int index) const;
    void SetItemText(int index, const QString& text);
};

// The input rule of one field of a dialog or page.
struct FieldRule {
    int id;
    unsigned accept;    // InputRule flags
    int maxChars = 0;   // > 0: also the field's text limit
};
// Sets the rules on the window's edits and editable combos; ids the window
// does not hold (fields of other card types) are passed over.
void SetInputRules(Window& w, std::initializer_list<FieldRule> rules);

}  // namespace ui
