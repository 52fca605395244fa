#include "platform/ui/ControlWidgets.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Window.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTreeWidget>

#include <algorithm>

namespace ui {

void MultiLineEdit::SetLimit(int n) {
    limit_ = n;
    if (!connected_) {
        connected_ = true;
        connect(this, &QPlainTextEdit::textChanged, this, [this] { Enforce(); });
    }
    Enforce();
}

bool MultiLineEdit::RefusesInsert(const QString& inserted) {
    if (limit_ <= 0 || inserted.isEmpty()) return false;
    const qsizetype now = toPlainText().size();
    const qsizetype after = now - textCursor().selectedText().size() + inserted.size();
    // A longer text the program set may be shortened, never lengthened.
    if (after <= limit_ || after <= now) return false;
    desktop().ShowInputHint(this, InputHint(IR_ANY_TEXT, limit_));
    return true;
}

void MultiLineEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool typing = !text.isEmpty() && (text[0].isPrint() || text[0] == u'\r') &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typing && !isReadOnly() && RefusesInsert(text.left(1))) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText() && RefusesInsert(source->text())) return;
    QPlainTextEdit::insertFromMimeData(source);
}

void MultiLineEdit::Enforce() {
    if (limit_ <= 0) return;
    const int len = toPlainText().size();
    if (len <= limit_) return;
    QTextCursor c(document());
    c.setPosition(limit_);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

void CheckWidget::nextCheckState() {
    if (!isTristate()) {
        QCheckBox::nextCheckState();
        return;
    }
    switch (checkState()) {
    case Qt::Unchecked: setCheckState(Qt::Checked); break;
    case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
    default: setCheckState(Qt::Unchecked); break;
    }
}

void ComboWidget::showPopup() {
    if (onDropDown) onDropDown();
    QComboBox::showPopup();
}

void ComboWidget::TypeAsEditText() {
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ComboWidget::SelectForTypedText);
    // A selected entry, whoever selects it, is a text the edit part shows
    // whole: the input rule and limit start from it. The combo has already
    // set it, checked against the text before; setting it again lets the
    // next key and paste be checked against the entry.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        QLineEdit* edit = lineEdit();
        if (!edit || index < 0) return;
        const QString text = edit->text();
        const int cursor = edit->cursorPosition();
        ExpectProgramText(edit, text);
        edit->setText(text);
        edit->setCursorPosition(cursor);
    });
    view()->installEventFilter(this);
    NoteEditState();
    QLineEdit* edit = lineEdit();
    connect(edit, &QLineEdit::textChanged, this, &ComboWidget::NoteEditState);
    connect(edit, &QLineEdit::cursorPositionChanged, this, &ComboWidget::NoteEditState);
    connect(edit, &QLineEdit::selectionChanged, this, &ComboWidget::NoteEditState);
}

void ComboWidget::NoteEditState() {
    const QLineEdit* edit = lineEdit();
    before_ = {edit->text(), edit->cursorPosition(), edit->selectionStart(), int(edit->selectionLength())};
}

namespace {

// Makes the change from `before` to `text`, which left the cursor at
// `cursor`, on the edit again as the user's key made it: what replaced the
// selection, what was typed or pasted at the cursor, what Delete or
// Backspace took. False for a change of another kind.
bool RepeatChange(QLineEdit* e, const QString& before, int selStart, int selLength, int cursorBefore,
                  const QString& text, int cursor) {
    const qsizetype grown = text.size() - before.size();
    if (selLength > 0) {
        e->setSelection(selStart, selLength);
        if (grown + selLength >= 0) e->insert(text.mid(selStart, grown + selLength));
    } else if (grown >= 0) {
        e->setCursorPosition(cursorBefore);
        e->insert(text.mid(cursorBefore, grown));
    } else {
        e->setCursorPosition(cursorBefore);
        for (qsizetype n = -grown; n > 0; --n) {
            if (cursor == cursorBefore)
                e->del();
            else
                e->backspace();
        }
    }
    return e->text() == text;
}

}  // namespace

void ComboWidget::SelectForTypedText(const QString& text) {
    int index = -1;
    if (view()->isVisible() && !text.isEmpty()) {
        for (int i = 0; i < count() && index < 0; ++i)
            if (itemText(i).startsWith(text, Qt::CaseInsensitive)) index = i;
    }
    if (index >= 0) view()->setCurrentIndex(model()->index(index, modelColumn()));
    if (index == currentIndex()) return;
    // Changing the selection sets the entry's text and empties the undo
    // history; the typed text stays. The text before the change comes back
    // and the change is made on it again, so that Ctrl+Z takes it back as in
    // a field without a list. Quietly: the change has been told.
    QLineEdit* edit = lineEdit();
    const EditState before = before_;
    const int cursor = edit->cursorPosition();
    setCurrentIndex(index);
    bool repeated = false;
    {
        const QSignalBlocker quiet(edit);
        ExpectProgramText(edit, before.text);
        edit->setText(before.text);
        repeated = RepeatChange(edit, before.text, before.selStart, before.selLength, before.cursor, text, cursor);
    }
    if (!repeated) {
        ExpectProgramText(edit, text);
        edit->setText(text);
    }
    edit->setCursorPosition(cursor);
    NoteEditState();
}

bool ComboWidget::eventFilter(QObject* watched, QEvent* event) {
    // While the list is open it has the keyboard; the keys that change the
    // text belong to the edit part.
    if (watched == view() && event->type() == QEvent::KeyPress && lineEdit()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool textKey = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (textKey || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            QCoreApplication::sendEvent(lineEdit(), event);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

QStyleOptionViewItem TreeItemStyleOption(QTreeWidget* tree, QTreeWidgetItem* item) {
    QStyleOptionViewItem opt;
    opt.initFrom(tree);
    opt.rect = tree->visualItemRect(item);
    const QVariant font = item->data(0, Qt::FontRole);
    if (font.isValid()) opt.font = font.value<QFont>();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.text = item->text(0);
    opt.features = QStyleOptionViewItem::HasDisplay;
    if (item->flags() & Qt::ItemIsUserCheckable) {
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        opt.checkState = item->checkState(0);
    }
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.decorationSize = tree->iconSize();
    opt.showDecorationSelected = tree->style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, tree);
    return opt;
}

namespace {

class FocusWatch : public QObject {
public:
    FocusWatch(QWidget* w, std::function<void()> kill, std::function<void()> set, std::function<void()> click,
               std::function<void()> dbl)
        : QObject(w), kill_(std::move(kill)), set_(std::move(set)), click_(std::move(click)), dbl_(std::move(dbl)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::FocusOut: kill_(); break;
        case QEvent::FocusIn: set_(); break;
        case QEvent::MouseButtonRelease:
            if (click_) click_();
            break;
        case QEvent::MouseButtonDblClick:
            if (dbl_) dbl_();
            break;
        default: break;
        }
        return false;
    }

private:
    std::function<void()> kill_, set_, click_, dbl_;
};

Qt::Alignment TextAlignment(unsigned style) {
    if (style & S_CENTER) return Qt::AlignHCenter;
    if (style & S_RIGHT) return Qt::AlignRight;
    return Qt::AlignLeft;
}

// A radio button checks itself and clears the others of its group only
// when the user clicks it; the program sets checks one by one.
void ConnectRadio(Window& owner, int id, QRadioButton* r, QWidget* host) {
    auto notify = owner.Notifier(id, Notify::Clicked);
    QObject::connect(r, &QRadioButton::clicked, r, [r, host, notify] {
        r->setChecked(true);
        const QVariant group = r->property(kRadioGroupProperty);
        for (QRadioButton* other : host->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (other != r && other->property(kRadioGroupProperty) == group) other->setChecked(false);
        notify();
    });
}

template <class W> W* Make(QWidget* host) { return new W(host); }

// A tree shows each row whole: its column is as wide as its widest row, so
// that a long row scrolls the tree across instead of ending in "...", and at
// least as wide as the tree, so that a click beside a short row still finds it.
class TreeColumnWidth : public QObject {
public:
    explicit TreeColumnWidth(QTreeWidget* tree) : QObject(tree), tree_(tree) {
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        tree->viewport()->installEventFilter(this);
        Fit();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) Fit();
        return false;
    }

private:
    void Fit() { tree_->header()->setMinimumSectionSize(std::max(1, tree_->viewport()->width())); }
    QTreeWidget* tree_;
};

}  // namespace

void WatchFocus(Window& owner, int id, QWidget* w, bool clicks) {
    w->installEventFilter(new FocusWatch(w, owner.Notifier(id, Notify::KillFocus), owner.Notifier(id, Notify::SetFocus),
                                         clicks ? owner.Notifier(id, Notify::Clicked) : nullptr,
                                         clicks ? owner.Notifier(id, Notify::DblClick) : nullptr));
}

std::unique_ptr<Control> CreateControl(Window& owner, const ControlTemplate& t, const QRect& px, QWidget* host,
                                       int radioGroup) {
    const int id = t.id;
    const unsigned st = t.style;
    std::unique_ptr<Control> c;
    QWidget* w = nullptr;
    QRect rect = px;

    switch (t.kind) {
    case Kind::Label: {
        auto* l = Make<LabelWidget>(host);
        l->setTextFormat(Qt::PlainText);
        l->setText(t.text);
        l->setAlignment(TextAlignment(st) | Qt::AlignTop);
        l->setWordWrap(!(st & (S_CENTER | S_RIGHT)) && px.height() > l->fontMetrics().height() * 3 / 2);
        if (st & S_BORDER) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        w = l;
        c = std::make_unique<Label>(owner, id, w);
        break;
    }
    case Kind::GroupBox: {
        auto* g = Make<QGroupBox>(host);
        g->setTitle(t.text);
        w = g;
        c = std::make_unique<GroupBox>(owner, id, w);
        break;
    }
    case Kind::Edit: {
        if (st & S_MULTILINE) {
            auto* e = Make<MultiLineEdit>(host);
            e->setPlainText(QString(t.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
            e->setReadOnly(st & S_READONLY);
            // Tab goes on to the next control, as from every other field.
            e->setTabChangesFocus(true);
            if (t.limit > 0) e->SetLimit(t.limit);
            QObject::connect(e, &QPlainTextEdit::textChanged, e, owner.Notifier(id, Notify::EditChange));
            w = e;
        } else {
            auto* e = Make<QLineEdit>(host);
            TrackUserText(e);
            if (t.limit > 0) LimitTyping(e, t.limit);
            ExpectProgramText(e, t.text);
            e->setText(t.text);
            ShowFromStart(e);
            e->setReadOnly(st & S_READONLY);
            e->setAlignment(TextAlignment(st) | Qt::AlignVCenter);
            if (st & S_PASSWORD) e->setEchoMode(QLineEdit::Password);
            if (st & S_NUMBER) SetTypingRule(e, IR_DIGITS, 0);
            QObject::connect(e, &QLineEdit::textChanged, e, owner.Notifier(id, Notify::EditChange));
            w = e;
        }
        c = std::make_unique<Edit>(owner, id, w);
        break;
    }
    case Kind::Button: {
        auto* b = Make<QPushButton>(host);
        b->setText(t.text);
        // Only the template's default button is the default: Qt would else make
        // one of a dialog by its place or by the focus (see Dialog::PressReturn).
        b->setAutoDefault(false);
        if (st & S_DEFAULT) b->setDefault(true);
        QObject::connect(b, &QPushButton::clicked, b, owner.Notifier(id, Notify::Clicked));
        w = b;
        c = std::make_unique<Button>(owner, id, w);
        break;
    }
    case Kind::CheckBox: {
        auto* b = Make<CheckWidget>(host);
        b->setText(t.text);
        b->setTristate(st & S_3STATE);
        QObject::connect(b, &QCheckBox::clicked, b, owner.Notifier(id, Notify::Clicked));
        w = b;
        c = std::make_unique<CheckBox>(owner, id, w);
        break;
    }
    case Kind::Radio: {
        auto* r = Make<QRadioButton>(host);
        r->setText(t.text);
        r->setAutoExclusive(false);
        r->setProperty(kRadioGroupProperty, radioGroup);
        ConnectRadio(owner, id, r, host);
        w = r;
        c = std::make_unique<RadioButton>(owner, id, w);
        break;
    }
    case Kind::Combo: {
        auto* cb = Make<ComboWidget>(host);
        const bool editable = (st & S_DROPDOWN) && !(st & S_DROPLIST);
        cb->setEditable(editable);
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->setProperty(kSortedProperty, bool(st & S_SORT));
        cb->onDropDown = owner.Notifier(id, Notify::DropDown);
        QObject::connect(cb, &QComboBox::activated, cb, owner.Notifier(id, Notify::SelChange));
        if (editable) cb->TypeAsEditText();
        if (editable) TrackUserText(cb->lineEdit());
        if (editable) QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, owner.Notifier(id, Notify::EditChange));
        // The template's height includes the dropped list; the closed box keeps its own height.
        rect.setHeight(cb->sizeHint().height());
        w = cb;
        c = std::make_unique<ComboBox>(owner, id, w);
        break;
    }
    case Kind::ListBox: {
        auto* l = Make<QListWidget>(host);
        l->setProperty(kSortedProperty, bool(st & S_SORT));
        // Selection, not the current row: the view moves its current row on focus by itself.
        QObject::connect(l, &QListWidget::itemSelectionChanged, l, owner.Notifier(id, Notify::SelChange));
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, owner.Notifier(id, Notify::DblClick));
        w = l;
        c = std::make_unique<ListBox>(owner, id, w);
        break;
    }
    case Kind::ListView: {
        auto* tv = Make<QTableWidget>(host);
        // Tab leaves the list for the next control instead of walking its cells.
        tv->setTabKeyNavigation(false);
        tv->setSelectionBehavior(QAbstractItemView::SelectRows);
        tv->setSelectionMode(QAbstractItemView::SingleSelection);
        tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tv->setShowGrid(false);
        tv->verticalHeader()->hide();
        tv->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        tv->horizontalHeader()->setHighlightSections(false);
        tv->verticalHeader()->setDefaultSectionSize(tv->fontMetrics().height() + 4);
        QObject::connect(tv, &QTableWidget::itemSelectionChanged, tv, owner.Notifier(id, Notify::SelChange));
        QObject::connect(tv, &QTableWidget::cellClicked, tv, owner.Notifier(id, Notify::Clicked));
        QObject::connect(tv, &QTableWidget::cellDoubleClicked, tv, owner.Notifier(id, Notify::DblClick));
        w = tv;
        c = std::make_unique<ListView>(owner, id, w);
        break;
    }
    case Kind::Tree: {
        auto* tr = Make<QTreeWidget>(host);
        tr->setColumnCount(1);
        tr->setHeaderHidden(true);
        new TreeColumnWidth(tr);
        tr->setProperty(kCheckBoxesProperty, bool(st & S_CHECKBOXES));
        QObject::connect(tr, &QTreeWidget::currentItemChanged, tr, owner.Notifier(id, Notify::SelChange));
        QObject::connect(tr, &QTreeWidget::itemClicked, tr, owner.Notifier(id, Notify::Clicked));
        QObject::connect(tr, &QTreeWidget::itemDoubleClicked, tr, owner.Notifier(id, Notify::DblClick));
        // Only a change the program did not make itself is the user's tick.
        auto checkChanged = owner.Notifier(id, Notify::CheckChange);
        QObject::connect(tr, &QTreeWidget::itemChanged, tr, [checkChanged](QTreeWidgetItem* item, int col) {
            if (col != 0 || !(item->flags() & Qt::ItemIsUserCheckable)) return;
            const int now = int(item->checkState(0));
            if (item->data(0, kKnownCheckRole).toInt() == now) return;
            item->setData(0, kKnownCheckRole, now);
            checkChanged();
        });
        w = tr;
        c = std::make_unique<TreeCtrl>(owner, id, w);
        break;
    }
    case Kind::Progress: {
        auto* p = Make<QProgressBar>(host);
        p->setRange(0, 100);
        p->setValue(0);
        p->setTextVisible(false);
        w = p;
        c = std::make_unique<ProgressBar>(owner, id, w);
        break;
    }
    case Kind::Spin: {
        auto* s = Make<QSpinBox>(host);
        s->setRange(0, 100);
        QObject::connect(s, &QSpinBox::valueChanged, s, owner.Notifier(id, Notify::EditChange));
        w = s;
        c = std::make_unique<SpinButton>(owner, id, w);
        break;
    }
    case Kind::Tab: {
        auto* tb = Make<QTabBar>(host);
        tb->setExpanding(false);
        QObject::connect(tb, &QTabBar::currentChanged, tb, owner.Notifier(id, Notify::SelChange));
        w = tb;
        c = std::make_unique<TabCtrl>(owner, id, w);
        break;
    }
    case Kind::Grid:
        c = CreateGridControl(owner, id, host);
        w = c->Widget();
        break;
    case Kind::Sheet:
    case Kind::Custom:
        w = Make<QWidget>(host);
        c = std::make_unique<Control>(owner, id, w);
        break;
    }

    w->setGeometry(rect);
    if (auto* l = dynamic_cast<LabelWidget*>(w)) l->MakeRoom();
    if (st & S_DISABLED) w->setEnabled(false);
    w->setVisible(!(st & S_HIDDEN));
    if (id != -1) WatchFocus(owner, id, w, t.kind == Kind::Label && (st & S_NOTIFY));
    return c;
}

}  // namespace ui
