#include "platform/ui/Controls.h"

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/LabelTextNotes.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QValidator>

namespace ui {

namespace {

const char* const kTypingLimit = "ui_typing_limit";
const char* const kHintWatched = "ui_hint_watched";

int TypingLimit(const QLineEdit* e) { return e ? e->property(kTypingLimit).toInt() : 0; }

// Checks every change of a line edit against an input rule and the field's
// character limit. A text the program set may hold characters the rule
// refuses ("---", a stored "7.0") or be longer than the limit; such a field
// can still be corrected, as a change may keep but never add a refused
// character, and may shorten but not lengthen a text above the limit. A
// decimal field holds one value: after its first separator, comma or point,
// every further one is refused ("7,,5", "1,2.3"); a clock time has one colon.
// A refused change leaves the text as it was, pasted text too: nothing is
// cut to fit. Ctrl+Z and its redo go back to a text the field has shown
// since the program's last one; such a text stands again as it stood. Were
// it refused there, Qt would still show it but take the field's text for
// invalid, and would then let the next refused key through.
class InputRuleValidator : public QValidator {
public:
    InputRuleValidator(unsigned accept, QLineEdit* edit)
        : QValidator(edit), accept_(accept), edit_(edit), known_(edit->text()), shown_{known_} {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) {
            known_ = t;
            shown_.insert(t);
        });
    }

    unsigned Accept() const { return accept_; }

    // The program is about to set this text: it stands as it is.
    void ExpectProgramText(const QString& text) {
        known_ = text;
        shown_ = {text};
    }

    State validate(QString& input, int&) const override {
        if (shown_.contains(input)) return Acceptable;
        const int limit = TypingLimit(edit_);
        if (limit > 0 && input.size() > limit && input.size() > known_.size()) return Invalid;
        const int refused = Refused(input);
        return refused == 0 || refused <= Refused(known_) ? Acceptable : Invalid;
    }

private:
    int Refused(const QString& text) const {
        if (accept_ & IR_ANY_TEXT) return 0;
        if (accept_ & IR_IP_ADDRESS) return RefusedInAddress(text);
        const bool decimal = (accept_ & (IR_COMMA | IR_POINT)) != 0;
        bool separatorSeen = false;
        bool colonSeen = false;
        int n = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const bool separator = c == u',' || c == u'.';
            bool ok = (c >= u'0' && c <= u'9') || (c == u',' && (accept_ & IR_COMMA)) ||
                      (c == u'.' && (accept_ & IR_POINT)) || (c == u':' && (accept_ & IR_COLON)) ||
                      (c == u'-' && i == 0 && (accept_ & IR_MINUS)) ||
                      ((accept_ & IR_HEX) && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
            // A second separator is refused whatever it is, also beside a
            // refused one the program left standing (",7.0" typed into "7.0").
            if (decimal && separator) {
                if (separatorSeen) ++n;
                separatorSeen = true;
            }
            if (c == u':') {
                ok = ok && !colonSeen;
                colonSeen = true;
            }
            if (!ok) ++n;
        }
        return n;
    }

    // Four numbers of at most three digits between three points.
    static int RefusedInAddress(const QString& text) {
        int n = 0, points = 0, digits = 0;
        for (QChar c : text) {
            if (c >= u'0' && c <= u'9') {
                if (++digits > 3) ++n;
            } else if (c == u'.') {
                if (++points > 3) ++n;
                digits = 0;
            } else {
                ++n;
            }
        }
        return n;
    }

    unsigned accept_;
    QLineEdit* edit_;
    QString known_;
    QSet<QString> shown_;   // every text shown since the program's last
};

const InputRuleValidator* RuleOf(const QLineEdit* e) {
    return dynamic_cast<const InputRuleValidator*>(e ? e->validator() : nullptr);
}

}  // namespace

// A text the program sets is checked like a change; its rule lets it stand.
void ExpectProgramText(QLineEdit* e, const QString& text) {
    if (const InputRuleValidator* v = RuleOf(e)) const_cast<InputRuleValidator*>(v)->ExpectProgramText(text);
}

QString InputHint(unsigned accept, int maxChars) {
    if (accept & IR_ANY_TEXT) return maxChars > 0 ? QStringLiteral("Höchstens %1 Zeichen").arg(maxChars) : QString();
    if (accept & IR_IP_ADDRESS)
        return QStringLiteral("Nur eine IP-Adresse: vier Zahlen aus höchstens 3 Ziffern, getrennt durch Punkte");
    QStringList parts{QStringLiteral("Ziffern")};
    if (accept & IR_HEX) parts << QStringLiteral("die Buchstaben A bis F");
    if (accept & IR_MINUS) parts << QStringLiteral("ein Minuszeichen am Anfang");
    if ((accept & IR_COMMA) && (accept & IR_POINT))
        parts << QStringLiteral("ein Komma oder ein Punkt");
    else if (accept & IR_COMMA)
        parts << QStringLiteral("ein Komma");
    else if (accept & IR_POINT)
        parts << QStringLiteral("ein Punkt");
    if (accept & IR_COLON) parts << QStringLiteral("ein Doppelpunkt");
    QString text = QStringLiteral("Nur ") + parts.front();
    for (qsizetype i = 1; i < parts.size(); ++i)
        text += (i + 1 == parts.size() ? QStringLiteral(" und ") : QStringLiteral(", ")) + parts[i];
    if (maxChars > 0) text += QStringLiteral(", höchstens %1 Zeichen").arg(maxChars);
    return text;
}

namespace {

void InstallRule(QLineEdit* e, unsigned accept) {
    // The old validator goes with its replacement (a field switched between decimal and hex).
    QValidator* old = const_cast<QValidator*>(e->validator());
    e->setValidator(new InputRuleValidator(accept, e));
    if (old && old->parent() == e) delete old;
    if (!e->property(kHintWatched).isValid()) {
        e->setProperty(kHintWatched, true);
        // A key or a paste the field refuses says why, rather than vanish.
        QObject::connect(e, &QLineEdit::inputRejected, e, [e] {
            if (const InputRuleValidator* v = RuleOf(e)) desktop().ShowInputHint(e, InputHint(v->Accept(), TypingLimit(e)));
        });
    }
}

}  // namespace

void SetTypingRule(QLineEdit* e, unsigned accept, int maxChars) {
    if (!e) return;
    InstallRule(e, accept);
    if (maxChars > 0) LimitTyping(e, maxChars);
}

namespace {

bool StartsWithNoCase(const QString& text, const QString& prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool EqualsNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Searches from the item after startAfter to the end and then from the top,
// as the list controls' own search does.
template <class Match> int SearchWrapped(int count, int startAfter, Match match) {
    if (count <= 0) return CB_ERR;
    const int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        if (match(i)) return i;
    }
    return CB_ERR;
}

// Where a sorted list puts a new text: after every text that is not greater.
template <class TextAt> int SortedInsertPos(int count, const QString& s, TextAt textAt) {
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (textAt(mid).compare(s, Qt::CaseInsensitive) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

QVariant DataVariant(intptr_t data) { return QVariant::fromValue<qlonglong>(data); }
intptr_t VariantData(const QVariant& v) { return static_cast<intptr_t>(v.toLongLong()); }

}  // namespace

// A character limit binds what the user types, never a text the program sets:
// such a text stands whole, and typing may shorten it but not lengthen it
// until it is back within the limit, as the platform's edits behave.
// The limit is the field's rule's alone; the edit's own maximum stays Qt's.
// That one would cut a paste to fit instead of refusing it, and setting it
// sets the text again: the cursor goes to the end and the undo history is
// emptied, so a key typed inside the text would send the next one to the end
// and Ctrl+Z would take back nothing.
void LimitTyping(QLineEdit* e, int maxChars) {
    if (!e) return;
    // A field without a rule of characters gets one that takes any: the
    // limit then refuses a key or a paste whole, with the hint.
    if (!RuleOf(e)) InstallRule(e, IR_ANY_TEXT);
    e->setProperty(kTypingLimit, maxChars);
}

void ShowFromStart(QLineEdit* e) {
    if (e && !e->hasFocus()) e->setCursorPosition(0);
}

void SelectAllFromStart(QLineEdit* e) {
    if (e) e->setSelection(int(e->text().size()), -int(e->text().size()));
}

// Qt's own modified flag cannot serve: an editable combo sets its edit's text
// again when the user's typing leaves its selected entry, which clears it.
namespace {
const char* const kUserText = "ui_user_text";
const char* const kProgramWrites = "ui_program_writes";
void ProgramSetsText(QLineEdit* e) {
    if (!e) return;
    e->setProperty(kUserText, false);
    e->setProperty(kProgramWrites, e->property(kProgramWrites).value<int>() + 1);
}
QLineEdit* LineEditOf(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}
}  // namespace

void TrackUserText(QLineEdit* e) {
    if (e) QObject::connect(e, &QLineEdit::textEdited, e, [e] { e->setProperty(kUserText, true); });
}

int ProgramTextWrites(const QWidget* w) {
    const QLineEdit* e = LineEditOf(const_cast<QWidget*>(w));
    return e ? e->property(kProgramWrites).value<int>() : 0;
}

bool ShowsProgramText(const Control& c) {
    const QLineEdit* e = LineEditOf(c.Widget());
    return e && !e->property(kUserText).toBool();
}

void SetAnswerText(Control& c, const QString& text) {
    c.SetText(text);
    if (QLineEdit* e = LineEditOf(c.Widget())) e->setProperty(kUserText, true);
}

void SetAnswerText(Window& w, int id, const QString& text) {
    if (Control* c = w.Item(id)) SetAnswerText(*c, text);
}

void SetShownText(Control& c, const QString& text, bool answer) {
    if (answer)
        SetAnswerText(c, text);
    else
        c.SetText(text);
}

void SetShownText(Window& w, int id, const QString& text, bool answer) {
    if (Control* c = w.Item(id)) SetShownText(*c, text, answer);
}

void SetAnswerText(ComboBox& c, int index) {
    c.SetCurSel(index);
    if (QLineEdit* e = LineEditOf(c.Widget())) e->setProperty(kUserText, true);
}

// ---- Control -------------------------------------------------------------

namespace {
bool g_noteLabelTexts = false;
std::map<std::pair<int, int>, QString>& NotedLabelTexts() {
    static std::map<std::pair<int, int>, QString> noted;
    return noted;
}
void NoteLabelText(const QLabel* l, int id, const QString& text) {
    const QWidget* host = l->parentWidget();
    const QVariant tmpl = host ? host->property(kTemplateIdProperty) : QVariant();
    if (!tmpl.isValid() || text.isEmpty()) return;
    QString& longest = NotedLabelTexts()[{tmpl.toInt(), id}];
    const QFontMetrics fm(l->font());
    if (longest.isEmpty() || fm.horizontalAdvance(text) > fm.horizontalAdvance(longest)) longest = text;
}
}  // namespace

void NoteLabelTexts(bool on) {
    g_noteLabelTexts = on;
    if (on) NotedLabelTexts().clear();
}

const std::map<std::pair<int, int>, QString>& LabelTextsNoted() { return NotedLabelTexts(); }

void Control::SetText(const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(widget_)) {
        if (g_noteLabelTexts) NoteLabelText(l, id_, text);
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(widget_)) {
        b->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(widget_)) {
        g->setTitle(text);
    } else {
        widget_->setWindowTitle(text);
    }
}

QString Control::GetText() const {
    if (auto* l = qobject_cast<QLabel*>(widget_)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(widget_)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(widget_)) return g->title();
    return widget_->windowTitle();
}

void Control::Enable(bool on) { widget_->setEnabled(on); }
bool Control::IsEnabled() const { return widget_->isEnabled(); }
void Control::Show(bool on) { widget_->setVisible(on); }
bool Control::IsVisible() const { return !widget_->isHidden(); }
void Control::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }
void Control::Redraw() { widget_->repaint(); }

// ---- Edit ----------------------------------------------------------------

// Multi-line edits hold "\n" lines; the program reads and writes "\r\n" as
// the platform's edits do.
void Edit::SetText(const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(widget_)) {
        ExpectProgramText(e, text);
        ProgramSetsText(e);
        e->setText(text);
        ShowFromStart(e);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) {
        QString t = text;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        p->setPlainText(t);
    }
}

QString Edit::GetText() const {
    if (auto* e = qobject_cast<QLineEdit*>(widget_)) return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) {
        QString t = p->toPlainText();
        t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return t;
    }
    return {};
}

void Edit::SetLimitText(int n) {
    if (auto* e = qobject_cast<QLineEdit*>(widget_)) LimitTyping(e, n > 0 ? n : 32767);
    else if (auto* p = dynamic_cast<MultiLineEdit*>(widget_)) p->SetLimit(n);
}

void Edit::SetReadOnly(bool on) {
    if (auto* e = qobject_cast<QLineEdit*>(widget_)) e->setReadOnly(on);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) p->setReadOnly(on);
}

void Edit::SetSel(int start, int end) {
    auto* e = qobject_cast<QLineEdit*>(widget_);
    if (!e) return;
    if (start < 0) {
        e->deselect();
        return;
    }
    const int len = e->text().size();
    if (end < 0 || end > len) end = len;
    // From the end back: the cursor at the start keeps the start in view.
    e->setSelection(end, start - end);
}

void Edit::SetInputRule(unsigned accept, int maxChars) {
    SetTypingRule(qobject_cast<QLineEdit*>(widget_), accept, maxChars);
}

// ---- Buttons -------------------------------------------------------------

void Button::Click() {
    if (auto* b = qobject_cast<QAbstractButton*>(widget_)) b->click();
}

void CheckBox::SetCheck(int state) {
    if (auto* c = qobject_cast<QCheckBox*>(widget_)) {
        c->setCheckState(state == BST_CHECKED         ? Qt::Checked
                         : state == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
    } else if (auto* b = qobject_cast<QAbstractButton*>(widget_)) {
        b->setChecked(state == BST_CHECKED);
    }
}

int CheckBox::GetCheck() const {
    if (auto* c = qobject_cast<QCheckBox*>(widget_)) {
        switch (c->checkState()) {
        case Qt::Checked: return BST_CHECKED;
        case Qt::PartiallyChecked: return BST_INDETERMINATE;
        default: return BST_UNCHECKED;
        }
    }
    auto* b = qobject_cast<QAbstractButton*>(widget_);
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CheckBox::Click() {
    if (auto* b = qobject_cast<QAbstractButton*>(widget_)) b->click();
}

// ---- ComboBox ------------------------------------------------------------

static QComboBox* AsCombo(QWidget* w) { return static_cast<QComboBox*>(w); }

// Qt selects the first entry added to an empty drop list; the program
// expects no selection until it makes one. An editable list keeps the text
// its edit part showed: the entry Qt shows for a moment stands under the
// field's rule without a hint, and the text before comes back.
static void InsertKeepingSelection(QComboBox* c, int pos, const QString& s) {
    const int before = c->currentIndex();
    QLineEdit* e = c->count() == 0 && before < 0 ? c->lineEdit() : nullptr;
    const QString text = e ? e->text() : QString();
    if (e) ExpectProgramText(e, s);
    c->insertItem(pos, s);
    if (before < 0 && c->currentIndex() >= 0) c->setCurrentIndex(-1);
    if (e && e->text() != text) {
        ExpectProgramText(e, text);
        e->setText(text);
    }
}

int ComboBox::AddString(const QString& s) {
    QComboBox* c = AsCombo(widget_);
    int pos = c->count();
    if (widget_->property(kSortedProperty).toBool())
        pos = SortedInsertPos(c->count(), s, [c](int i) { return c->itemText(i); });
    InsertKeepingSelection(c, pos, s);
    return pos;
}

int ComboBox::InsertString(int index, const QString& s) {
    QComboBox* c = AsCombo(widget_);
    if (index < 0) index = c->count();
    if (index > c->count()) return CB_ERR;
    InsertKeepingSelection(c, index, s);
    return index;
}

int ComboBox::DeleteString(int index) {
    QComboBox* c = AsCombo(widget_);
    if (index < 0 || index >= c->count()) return CB_ERR;
    // Deleting the selected entry leaves nothing selected, rather than
    // moving the selection to a neighbour.
    const bool wasSelected = c->currentIndex() == index;
    c->removeItem(index);
    if (wasSelected) c->setCurrentIndex(-1);
    return c->count();
}

void ComboBox::ResetContent() {
    ProgramSetsText(AsCombo(widget_)->lineEdit());
    AsCombo(widget_)->clear();
}
int ComboBox::GetCount() const { return AsCombo(widget_)->count(); }

int ComboBox::GetCurSel() const {
    const int i = AsCombo(widget_)->currentIndex();
    return i < 0 ? CB_ERR : i;
}

// A list entry an editable combo selects is a text the program sets: the
// field's rule and limit start from it, as SetText has them start.
static void SelectEntry(QComboBox* c, int index) {
    if (QLineEdit* e = c->lineEdit()) {
        const QString text = index >= 0 ? c->itemText(index) : QString();
        ExpectProgramText(e, text);
        ProgramSetsText(e);
    }
    c->setCurrentIndex(index);
}

int ComboBox::SetCurSel(int index) {
    QComboBox* c = AsCombo(widget_);
    if (index < 0 || index >= c->count()) {
        SelectEntry(c, -1);
        return CB_ERR;
    }
    SelectEntry(c, index);
    return index;
}

int ComboBox::SelectStored(int index, int fallback) {
    return SetCurSel(index >= 0 && index < GetCount() ? index : fallback);
}

QString ComboBox::GetLBText(int index) const {
    QComboBox* c = AsCombo(widget_);
    return index >= 0 && index < c->count() ? c->itemText(index) : QString();
}

int ComboBox::FindStringExact(const QString& s, int startAfter) const {
    QComboBox* c = AsCombo(widget_);
    return SearchWrapped(c->count(), startAfter, [&](int i) { return EqualsNoCase(c->itemText(i), s); });
}

int ComboBox::SelectString(const QString& prefix, int startAfter) {
    QComboBox* c = AsCombo(widget_);
    const int i = SearchWrapped(c->count(), startAfter, [&](int k) { return StartsWithNoCase(c->itemText(k), prefix); });
    if (i != CB_ERR) SelectEntry(c, i);
    return i;
}

void ComboBox::SetItemData(int index, intptr_t data) {
    QComboBox* c = AsCombo(widget_);
    if (index >= 0 && index < c->count()) c->setItemData(index, DataVariant(data), kItemDataRole);
}

intptr_t ComboBox::GetItemData(int index) const {
    QComboBox* c = AsCombo(widget_);
    return index >= 0 && index < c->count() ? VariantData(c->itemData(index, kItemDataRole)) : CB_ERR;
}

void ComboBox::ShowDropDown(bool show) {
    if (show)
        AsCombo(widget_)->showPopup();
    else
        AsCombo(widget_)->hidePopup();
}

void ComboBox::SetText(const QString& text) {
    // A drop list has no text of its own to set.
    if (!AsCombo(widget_)->isEditable()) return;
    ExpectProgramText(AsCombo(widget_)->lineEdit(), text);
    ProgramSetsText(AsCombo(widget_)->lineEdit());
    AsCombo(widget_)->setEditText(text);
    ShowFromStart(AsCombo(widget_)->lineEdit());
}

QString ComboBox::GetText() const { return AsCombo(widget_)->currentText(); }

void ComboBox::SelectByUser(int index) {
    SetCurSel(index);
    owner_.SendNotify(id_, Notify::SelChange);
}

void ComboBox::SetInputRule(unsigned accept, int maxChars) {
    SetTypingRule(AsCombo(widget_)->lineEdit(), accept, maxChars);
}

// ---- ListBox -------------------------------------------------------------

static QListWidget* AsList(QWidget* w) { return static_cast<QListWidget*>(w); }

int ListBox::AddString(const QString& s) {
    QListWidget* l = AsList(widget_);
    int pos = l->count();
    if (widget_->property(kSortedProperty).toBool())
        pos = SortedInsertPos(l->count(), s, [l](int i) { return l->item(i)->text(); });
    const QSignalBlocker quiet(l);
    l->insertItem(pos, s);
    return pos;
}

int ListBox::InsertString(int index, const QString& s) {
    QListWidget* l = AsList(widget_);
    if (index < 0) index = l->count();
    if (index > l->count()) return CB_ERR;
    const QSignalBlocker quiet(l);
    l->insertItem(index, s);
    return index;
}

int ListBox::DeleteString(int index) {
    QListWidget* l = AsList(widget_);
    if (index < 0 || index >= l->count()) return CB_ERR;
    const QSignalBlocker quiet(l);
    delete l->takeItem(index);
    return l->count();
}

void ListBox::ResetContent() {
    const QSignalBlocker quiet(widget_);
    AsList(widget_)->clear();
}

int ListBox::GetCount() const { return AsList(widget_)->count(); }

int ListBox::GetCurSel() const {
    QListWidget* l = AsList(widget_);
    const int row = l->currentRow();
    return row >= 0 && l->item(row)->isSelected() ? row : CB_ERR;
}

int ListBox::SetCurSel(int index) {
    QListWidget* l = AsList(widget_);
    const QSignalBlocker quiet(l);
    if (index < 0 || index >= l->count()) {
        l->setCurrentRow(-1);
        l->clearSelection();
        return CB_ERR;
    }
    l->setCurrentRow(index);
    return index;
}

QString ListBox::GetText(int index) const {
    QListWidget* l = AsList(widget_);
    return index >= 0 && index < l->count() ? l->item(index)->text() : QString();
}

int ListBox::FindStringExact(const QString& s, int startAfter) const {
    QListWidget* l = AsList(widget_);
    return SearchWrapped(l->count(), startAfter, [&](int i) { return EqualsNoCase(l->item(i)->text(), s); });
}

void ListBox::SetItemData(int index, intptr_t data) {
    QListWidget* l = AsList(widget_);
    if (index >= 0 && index < l->count()) l->item(index)->setData(kItemDataRole, DataVariant(data));
}

intptr_t ListBox::GetItemData(int index) const {
    QListWidget* l = AsList(widget_);
    return index >= 0 && index < l->count() ? VariantData(l->item(index)->data(kItemDataRole)) : CB_ERR;
}

// ---- ListView (report view) ----------------------------------------------

static QTableWidget* AsTable(QWidget* w) { return static_cast<QTableWidget*>(w); }

namespace {

Qt::Alignment ColumnAlignment(const QTableWidget* t, int col) {
    const QTableWidgetItem* head = t->horizontalHeaderItem(col);
    if (!head) return Qt::AlignLeft | Qt::AlignVCenter;
    return Qt::Alignment::fromInt(head->data(Qt::TextAlignmentRole).toInt());
}

QTableWidgetItem* NewCell(const QTableWidget* t, int col, const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(ColumnAlignment(t, col));
    return it;
}

// A column is at least as wide as the widest text it holds, measured in the
// list's font with the margin a cell keeps on either side: a date or an
// event reads whole instead of ending in "...". The program's width stays
// where it is wider.
void WidenColumnFor(QTableWidget* t, int col, const QString& text) { ui::WidenColumnFor(t, col, text, t->font()); }

}  // namespace

void WidenColumnFor(QTableWidget* t, int col, const QString& text, const QFont& font) {
    if (text.isEmpty() || col < 0 || col >= t->columnCount()) return;
    const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    const int needed = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + margin + (t->showGrid() ? 1 : 0);
    if (t->columnWidth(col) < needed) t->setColumnWidth(col, needed);
}

int ListView::InsertColumn(int col, const QString& heading, int width, ColumnAlign align) {
    QTableWidget* t = AsTable(widget_);
    if (col < 0 || col > t->columnCount()) col = t->columnCount();
    t->insertColumn(col);
    auto* head = new QTableWidgetItem(heading);
    const Qt::Alignment horizontal = align == ColumnAlign::Centre  ? Qt::AlignHCenter
                                     : align == ColumnAlign::Right ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    head->setTextAlignment(horizontal | Qt::AlignVCenter);
    t->setHorizontalHeaderItem(col, head);
    if (width >= 0) t->setColumnWidth(col, width);
    return col;
}

int ListView::InsertItem(int row, const QString& text) {
    QTableWidget* t = AsTable(widget_);
    if (row < 0 || row > t->rowCount()) row = t->rowCount();
    t->insertRow(row);
    for (int c = 0; c < t->columnCount(); ++c) t->setItem(row, c, NewCell(t, c, c == 0 ? text : QString()));
    if (t->columnCount() > 0) WidenColumnFor(t, 0, text);
    return row;
}

void ListView::SetItemText(int row, int col, const QString& text) {
    QTableWidget* t = AsTable(widget_);
    if (row < 0 || row >= t->rowCount() || col < 0 || col >= t->columnCount()) return;
    if (QTableWidgetItem* it = t->item(row, col))
        it->setText(text);
    else
        t->setItem(row, col, NewCell(t, col, text));
    WidenColumnFor(t, col, text);
}

QString ListView::GetItemText(int row, int col) const {
    const QTableWidgetItem* it = AsTable(widget_)->item(row, col);
    return it ? it->text() : QString();
}

bool ListView::DeleteItem(int row) {
    QTableWidget* t = AsTable(widget_);
    if (row < 0 || row >= t->rowCount()) return false;
    t->removeRow(row);
    return true;
}

void ListView::DeleteAllItems() { AsTable(widget_)->setRowCount(0); }
int ListView::GetItemCount() const { return AsTable(widget_)->rowCount(); }

int ListView::GetSelectionMark() const {
    QTableWidget* t = AsTable(widget_);
    const int row = t->currentRow();
    return row >= 0 && row < t->rowCount() ? row : -1;
}

void ListView::SetSelectionMark(int row) {
    QTableWidget* t = AsTable(widget_);
    if (row < 0 || row >= t->rowCount()) {
        t->setCurrentItem(nullptr);
        t->clearSelection();
        return;
    }
    t->setCurrentCell(row, 0);
    t->selectRow(row);
}

void ListView::SetItemData(int row, intptr_t data) {
    QTableWidget* t = AsTable(widget_);
    if (row < 0 || row >= t->rowCount()) return;
    QTableWidgetItem* it = t->item(row, 0);
    if (!it) t->setItem(row, 0, it = new QTableWidgetItem);
    it->setData(kItemDataRole, DataVariant(data));
}

intptr_t ListView::GetItemData(int row) const {
    const QTableWidgetItem* it = AsTable(widget_)->item(row, 0);
    return it ? VariantData(it->data(kItemDataRole)) : 0;
}

void ListView::Scroll(int dy) {
    QTableWidget* t = AsTable(widget_);
    t->doItemsLayout();   // rows just inserted count towards the scroll range
    QScrollBar* bar = t->verticalScrollBar();
    // Scrolled by rows unless the view scrolls by pixels.
    int step = dy;
    if (t->verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        const int rowHeight = std::max(1, t->verticalHeader()->defaultSectionSize());
        step = dy >= 0 ? (dy + rowHeight - 1) / rowHeight : -((-dy + rowHeight - 1) / rowHeight);
    }
    bar->setValue(bar->value() + step);
}

// ---- TreeCtrl ------------------------------------------------------------

static QTreeWidget* AsTree(QWidget* w) { return static_cast<QTreeWidget*>(w); }
static QTreeWidgetItem* ItemOf(TreeItem h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
static TreeItem HandleOf(QTreeWidgetItem* i) { return reinterpret_cast<TreeItem>(i); }

TreeItem TreeCtrl::InsertItem(const QString& text, TreeItem parent) {
    QTreeWidget* t = AsTree(widget_);
    auto* item = new QTreeWidgetItem(QStringList{text});
    if (widget_->property(kCheckBoxesProperty).toBool()) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(0, kKnownCheckRole, int(Qt::Unchecked));
        item->setCheckState(0, Qt::Unchecked);
    }
    if (parent == TVI_ROOT)
        t->addTopLevelItem(item);
    else
        ItemOf(parent)->addChild(item);
    return HandleOf(item);
}

bool TreeCtrl::DeleteItem(TreeItem item) {
    if (item == TVI_ROOT) {
        DeleteAllItems();
        return true;
    }
    delete ItemOf(item);
    return true;
}

void TreeCtrl::DeleteAllItems() { AsTree(widget_)->clear(); }
QString TreeCtrl::GetItemText(TreeItem item) const { return item ? ItemOf(item)->text(0) : QString(); }

void TreeCtrl::SetItemText(TreeItem item, const QString& text) {
    if (item) ItemOf(item)->setText(0, text);
}

TreeItem TreeCtrl::GetRootItem() const {
    QTreeWidget* t = AsTree(widget_);
    return t->topLevelItemCount() > 0 ? HandleOf(t->topLevelItem(0)) : 0;
}

TreeItem TreeCtrl::GetChildItem(TreeItem item) const {
    if (item == TVI_ROOT) return GetRootItem();
    QTreeWidgetItem* i = ItemOf(item);
    return i->childCount() > 0 ? HandleOf(i->child(0)) : 0;
}

TreeItem TreeCtrl::GetNextSiblingItem(TreeItem item) const {
    if (!item) return 0;
    QTreeWidgetItem* i = ItemOf(item);
    QTreeWidgetItem* p = i->parent();
    if (p) {
        const int k = p->indexOfChild(i) + 1;
        return k < p->childCount() ? HandleOf(p->child(k)) : 0;
    }
    QTreeWidget* t = AsTree(widget_);
    const int k = t->indexOfTopLevelItem(i) + 1;
    return k < t->topLevelItemCount() ? HandleOf(t->topLevelItem(k)) : 0;
}

TreeItem TreeCtrl::GetParentItem(TreeItem item) const { return item ? HandleOf(ItemOf(item)->parent()) : 0; }
TreeItem TreeCtrl::GetSelectedItem() const { return HandleOf(AsTree(widget_)->currentItem()); }

bool TreeCtrl::SelectItem(TreeItem item) {
    QTreeWidget* t = AsTree(widget_);
    if (!item) {
        t->setCurrentItem(nullptr);
        t->clearSelection();
        return true;
    }
    t->setCurrentItem(ItemOf(item));
    return true;
}

void TreeCtrl::Expand(TreeItem item, bool expand) {
    if (item) ItemOf(item)->setExpanded(expand);
}

bool TreeCtrl::GetCheck(TreeItem item) const { return item && ItemOf(item)->checkState(0) == Qt::Checked; }

void TreeCtrl::SetCheck(TreeItem item, bool on) {
    if (!item) return;
    QTreeWidgetItem* i = ItemOf(item);
    const Qt::CheckState s = on ? Qt::Checked : Qt::Unchecked;
    // The program's own change is no tick of the user's.
    const QSignalBlocker quiet(widget_);
    i->setData(0, kKnownCheckRole, int(s));
    i->setCheckState(0, s);
}

void TreeCtrl::SetItemData(TreeItem item, intptr_t data) {
    if (item) ItemOf(item)->setData(0, kItemDataRole, DataVariant(data));
}

intptr_t TreeCtrl::GetItemData(TreeItem item) const {
    return item ? VariantData(ItemOf(item)->data(0, kItemDataRole)) : 0;
}

static int CountItems(QTreeWidgetItem* i) {
    int n = 1;
    for (int k = 0; k < i->childCount(); ++k) n += CountItems(i->child(k));
    return n;
}

int TreeCtrl::GetCount() const {
    QTreeWidget* t = AsTree(widget_);
    int n = 0;
    for (int k = 0; k < t->topLevelItemCount(); ++k) n += CountItems(t->topLevelItem(k));
    return n;
}

void TreeCtrl::SetItemTextColor(TreeItem item, const QColor& c) {
    if (!item) return;
    ItemOf(item)->setData(0, Qt::ForegroundRole, c.isValid() ? QVariant(QBrush(c)) : QVariant());
}

QColor TreeCtrl::GetItemTextColor(TreeItem item) const {
    if (!item) return {};
    const QVariant v = ItemOf(item)->data(0, Qt::ForegroundRole);
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

static void SetItemFontFlag(QTreeWidgetItem* i, bool bold, bool on) {
    QFont f = i->font(0);
    if (bold)
        f.setBold(on);
    else
        f.setUnderline(on);
    i->setFont(0, f);
}

void TreeCtrl::SetItemBold(TreeItem item, bool on) {
    if (item) SetItemFontFlag(ItemOf(item), true, on);
}

bool TreeCtrl::IsItemBold(TreeItem item) const { return item && ItemOf(item)->font(0).bold(); }

void TreeCtrl::SetItemUnderline(TreeItem item, bool on) {
    if (item) SetItemFontFlag(ItemOf(item), false, on);
}

bool TreeCtrl::IsItemUnderline(TreeItem item) const { return item && ItemOf(item)->font(0).underline(); }

TreeItem TreeCtrl::HitTest(int x, int y, Hit* where) const {
    QTreeWidget* t = AsTree(widget_);
    const QPoint p = t->viewport()->mapFrom(t, QPoint(x, y));
    QTreeWidgetItem* item = t->itemAt(p);
    if (where) *where = Hit::Nowhere;
    if (!item) return 0;
    if (where) {
        *where = Hit::Other;
        const QStyleOptionViewItem opt = TreeItemStyleOption(t, item);
        QStyle* style = t->style();
        const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, t);
        QRect label = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, t);
        const int textWidth = QFontMetrics(opt.font).horizontalAdvance(item->text(0));
        label.setWidth(std::min(label.width(), textWidth + 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 2));
        if ((opt.features & QStyleOptionViewItem::HasCheckIndicator) && check.contains(p))
            *where = Hit::CheckIcon;
        else if (label.contains(p))
            *where = Hit::Label;
    }
    return HandleOf(item);
}

// ---- ProgressBar, SpinButton ---------------------------------------------

// Qt runs its busy animation, for ever, on a bar whose maximum is its
// minimum. A range without steps (hi <= lo) gets one step that is never
// taken instead: the bar stays idle and empty at lo.
void ProgressBar::SetRange(int lo, int hi) {
    auto* bar = static_cast<QProgressBar*>(widget_);
    if (hi > lo) {
        bar->setRange(lo, hi);
        return;
    }
    lo = std::min(lo, INT_MAX - 1);
    bar->setRange(lo, lo + 1);
    bar->setValue(lo);
}

void ProgressBar::SetPos(int pos) {
    static_cast<QProgressBar*>(widget_)->setValue(pos);
    widget_->repaint();
}

int ProgressBar::GetPos() const { return static_cast<QProgressBar*>(widget_)->value(); }

void SpinButton::SetRange(int lo, int hi) {
    const QSignalBlocker quiet(widget_);
    static_cast<QSpinBox*>(widget_)->setRange(std::min(lo, hi), std::max(lo, hi));
}

void SpinButton::SetPos(int pos) {
    const QSignalBlocker quiet(widget_);
    static_cast<QSpinBox*>(widget_)->setValue(pos);
}

int SpinButton::GetPos() const { return static_cast<QSpinBox*>(widget_)->value(); }

// ---- TabCtrl -------------------------------------------------------------

static QTabBar* AsTabs(QWidget* w) { return static_cast<QTabBar*>(w); }

int TabCtrl::InsertItem(int index, const QString& text) {
    QTabBar* t = AsTabs(widget_);
    const QSignalBlocker quiet(t);
    return t->insertTab(index < 0 ? t->count() : index, text);
}

bool TabCtrl::DeleteItem(int index) {
    QTabBar* t = AsTabs(widget_);
    if (index < 0 || index >= t->count()) return false;
    const QSignalBlocker quiet(t);
    t->removeTab(index);
    return true;
}

void TabCtrl::DeleteAllItems() {
    QTabBar* t = AsTabs(widget_);
    const QSignalBlocker quiet(t);
    while (t->count() > 0) t->removeTab(t->count() - 1);
}

int TabCtrl::GetItemCount() const { return AsTabs(widget_)->count(); }
int TabCtrl::GetCurSel() const { return AsTabs(widget_)->currentIndex(); }

int TabCtrl::SetCurSel(int index) {
    QTabBar* t = AsTabs(widget_);
    if (index < 0 || index >= t->count()) return -1;
    const int old = t->currentIndex();
    const QSignalBlocker quiet(t);
    t->setCurrentIndex(index);
    return old;
}

QString TabCtrl::GetItemText(int index) const { return AsTabs(widget_)->tabText(index); }
void TabCtrl::SetItemText(int index, const QString& text) { AsTabs(widget_)->setTabText(index, text); }

// ---- Input rules ---------------------------------------------------------

void SetInputRules(Window& w, std::initializer_list<FieldRule> rules) {
    for (const FieldRule& r : rules) {
        Control* c = w.Item(r.id);
        if (auto* e = dynamic_cast<Edit*>(c)) e->SetInputRule(r.accept, r.maxChars);
        else if (auto* cb = dynamic_cast<ComboBox*>(c)) cb->SetInputRule(r.accept, r.maxChars);
    }
}

}  // namespace ui
