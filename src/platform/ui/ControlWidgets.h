#pragma once
// The Qt widgets behind the controls and the factory that builds a control
// from its template. Used by dialogs, property pages and shared controls.
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyleOptionViewItem>
#include <functional>
#include <memory>

class QLineEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

// Dynamic properties that carry template styles the wrappers need later.
inline constexpr const char* kSortedProperty = "ui_sorted";
inline constexpr const char* kCheckBoxesProperty = "ui_checkboxes";
inline constexpr const char* kRadioGroupProperty = "ui_radio_group";

// Item roles: the program's item data, and the tree check state the program
// last set or saw, so that only the user's tick counts as a change.
inline constexpr int kItemDataRole = Qt::UserRole;
inline constexpr int kKnownCheckRole = Qt::UserRole + 1;

// Limits what the user types into a line edit to maxChars; a longer text the
// program sets stands whole (ExpectProgramText, called before setting it).
void LimitTyping(QLineEdit* e, int maxChars);
// The program is about to set this text: the field's input rule lets it
// stand as it is, and checks the next change against it.
void ExpectProgramText(QLineEdit* e, const QString& text);
// A text the program sets into a field the user is not typing in is shown
// from its start, as the platform's edits show it: a long advice in a narrow
// field reads from its first word, not from its end.
void ShowFromStart(QLineEdit* e);
// Selects the whole text with the cursor at its start, so that a long text
// the user is to retype shows from its first word, as ShowFromStart.
void SelectAllFromStart(QLineEdit* e);
// Sets an input rule (InputRule flags) on a line edit, with a limit when
// maxChars > 0; see Edit::SetInputRule.
void SetTypingRule(QLineEdit* e, unsigned accept, int maxChars);

// Notes the user's first change of a line edit's text (typing, pasting,
// deleting); every text the program sets through the controls makes the
// text the program's own again (ShowsProgramText).
void TrackUserText(QLineEdit* e);

// A multi-line edit that honours a text limit like the single-line one: a
// key or a paste past it leaves the text as it was and shows the hint.
class MultiLineEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    void SetLimit(int n);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Whether putting `inserted` in place of the selection passes the limit;
    // if so the hint shows.
    bool RefusesInsert(const QString& inserted);
    void Enforce();
    int limit_ = 0;
    bool connected_ = false;
};

// A static text that shows its lines whole in whatever font and frame it
// is drawn with: the accents of capitals, which reach above the font's
// ascent, and the descenders, inside the frame. A label lower than its font
// needs for the lines it holds grows at its top, so that its text stays on
// the baseline its layout gave it; one with room to spare moves its text
// down within it instead. The text never paints outside the contents,
// which a change of text repaints whole.
class LabelWidget : public QLabel {
public:
    using QLabel::QLabel;
    // Grows the label to the room its font's lines need; a resize and a
    // change of font or style do it again.
    void MakeRoom();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// Three-state boxes cycle unchecked, checked, indeterminate, as the
// program's users know them.
class CheckWidget : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override;
};

// A combo box that reports opening its list.
class ComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override;

    // An editable combo as the program's users know it: what they type is
    // the text, never completed from the list. Typing with the list closed
    // leaves no entry selected, so the edit text is what counts; typing with
    // the list open selects the first entry that starts with the text, and
    // the keys go on into the edit part. Set up before the combo's
    // notifications, which then see the selection the typing left.
    void TypeAsEditText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The edit part as it stood before the change Qt is telling: it tells
    // the new cursor and selection only after the new text.
    struct EditState {
        QString text;
        int cursor = 0;
        int selStart = -1;
        int selLength = 0;
    };
    void NoteEditState();
    void SelectForTypedText(const QString& text);
    EditState before_;
};

// The style option a tree's delegate paints an item with; hit tests use it.
QStyleOptionViewItem TreeItemStyleOption(QTreeWidget* tree, QTreeWidgetItem* item);

// Widens a column of a list view or grid so that a cell shows this text,
// in this font, whole (inside the grid line and the style's margin on either
// side) rather than ending in "..."; a column already wider stays as it is.
void WidenColumnFor(QTableWidget* table, int col, const QString& text, const QFont& font);

// Builds the widget and wrapper of one template control at a pixel rectangle
// inside host. radioGroup numbers the radio group the control belongs to.
std::unique_ptr<Control> CreateControl(Window& owner, const ControlTemplate& t, const QRect& px, QWidget* host,
                                       int radioGroup);

// Sends KillFocus/SetFocus (and, with clicks, Clicked/DblClick) of a widget
// to its window.
void WatchFocus(Window& owner, int id, QWidget* w, bool clicks = false);

}  // namespace ui
