#pragma once
// Typing into an edit or an editable combo as the user's keys do: the field
// is emptied, then each character is typed under the field's input rule and
// limit.
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/ui/Window.h"

namespace test {

inline void TypeText(ui::Window& w, int id, const QString& text) {
    QWidget* widget = w.Item(id)->Widget();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) widget = combo->lineEdit();
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (!edit) return;
    edit->selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &del);
    for (QChar ch : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(edit, &key);
    }
}

}  // namespace test
