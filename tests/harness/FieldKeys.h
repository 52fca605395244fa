#pragma once
// The keys a user presses inside a field to correct its text, written as a
// short script: <Home> <End> <Left> <Right> move the cursor, <S-Left> and
// <S-Right> select, <BS> and <Del> delete, <C-Z> takes back, {text} pastes
// text with Ctrl+V, and every other character is typed. Each key goes, as a
// press and a release, to the widget that takes the focus for the field: an
// editable combo for its edit part, the edit itself otherwise.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "harness/TypeText.h"

namespace test {

inline void PressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

inline void PressKeys(QLineEdit* edit, const QString& script) {
    struct Named {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
    };
    static const Named named[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier},      {"End", Qt::Key_End, Qt::NoModifier},
        {"Left", Qt::Key_Left, Qt::NoModifier},      {"Right", Qt::Key_Right, Qt::NoModifier},
        {"S-Left", Qt::Key_Left, Qt::ShiftModifier}, {"S-Right", Qt::Key_Right, Qt::ShiftModifier},
        {"BS", Qt::Key_Backspace, Qt::NoModifier},   {"Del", Qt::Key_Delete, Qt::NoModifier},
        {"C-Z", Qt::Key_Z, Qt::ControlModifier},
    };
    QWidget* target = FocusTaker(edit);
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (c == u'<' || c == u'{') {
            const qsizetype end = script.indexOf(c == u'<' ? u'>' : u'}', i);
            const QString inner = script.mid(i + 1, end - i - 1);
            i = end;
            if (c == u'{') {
                QApplication::clipboard()->setText(inner);
                PressKey(target, Qt::Key_V, Qt::ControlModifier);
                continue;
            }
            bool known = false;
            for (const Named& n : named)
                if (inner == QLatin1String(n.name)) {
                    PressKey(target, n.key, n.mods);
                    known = true;
                }
            if (!known) ADD_FAILURE() << "no key <" << inner.toStdString() << ">";
            continue;
        }
        PressKey(target, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
}

}  // namespace test
