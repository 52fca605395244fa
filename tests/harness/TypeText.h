#pragma once
// Typing into an edit or an editable combo as the user's keys do: the field
// is emptied, then each character is typed under the field's input rule and
// limit.
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "harness/ScriptedDesktop.h"
#include "platform/ui/Window.h"

namespace test {

// The line edit of an edit or an editable combo; null for other controls.
inline QLineEdit* TypedLineEdit(ui::Window& w, int id) {
    QWidget* widget = w.Item(id)->Widget();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) widget = combo->lineEdit();
    return qobject_cast<QLineEdit*>(widget);
}

inline void TypeKey(QLineEdit* edit, QChar ch) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(edit, &key);
}

inline void TypeText(QLineEdit* edit, const QString& text) {
    if (!edit) return;
    edit->selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &del);
    for (QChar ch : text) TypeKey(edit, ch);
}

inline void TypeText(ui::Window& w, int id, const QString& text) { TypeText(TypedLineEdit(w, id), text); }

// The widget that takes the focus for a line edit: an editable combo for its
// edit part, the edit itself otherwise.
inline QWidget* FocusTaker(QLineEdit* edit) {
    if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()); combo && combo->lineEdit() == edit) return combo;
    return edit;
}

// Types as TypeText does with the focus in the field, then leaves it, as the
// user clicks into a field, types and goes on: the handlers that run when a
// field gets or loses the focus run. A window that is not shown on a screen
// gets no focus events of its own, so they are sent. `shownTyped`, when
// given, gets what the field shows once typed, before the focus leaves it.
inline void TypeInField(QLineEdit* edit, const QString& text, QString* shownTyped = nullptr) {
    if (!edit) return;
    QWidget* taker = FocusTaker(edit);
    taker->setFocus(Qt::MouseFocusReason);
    const bool real = taker->hasFocus();
    if (!real) {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(taker, &in);
    }
    TypeText(edit, text);
    if (shownTyped) *shownTyped = edit->text();
    if (real) {
        taker->clearFocus();
    } else {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(taker, &out);
    }
    QCoreApplication::sendPostedEvents();
}

// Types as TypeText does and tells what each key did: 'x' where the field
// refused it and showed its hint, '.' where it took it.
inline QString TypeNotingHints(ScriptedDesktop& desktop, ui::Window& w, int id, const QString& text) {
    TypeText(w, id, QString());
    QString marks;
    for (QChar ch : text) {
        const size_t before = desktop.Hints().size();
        TypeKey(TypedLineEdit(w, id), ch);
        marks += desktop.Hints().size() > before ? u'x' : u'.';
    }
    return marks;
}

// A text set as if the user had put it there, for texts the field's input
// rule would not let through the keys ("nan", "-1" in a field without a
// minus): the store treats it as typed, not as the program's own.
inline void SetAsTyped(ui::Window& w, int id, const QString& text) {
    w.Item(id)->SetText(text);
    if (QLineEdit* edit = TypedLineEdit(w, id)) Q_EMIT edit->textEdited(edit->text());
}

}  // namespace test
