#pragma once
// A static text with its own text colour, background colour and font. A
// label whose template has the notify style opens its text (a web or mail
// address, a document) with the desktop when it is clicked.
#include "platform/ui/Controls.h"

#include <QColor>
#include <QFont>

namespace shell { class LabelHook; }

class CLabel : public ui::Label {
public:
    // Takes over the template's label of that id; the label keeps its text.
    static CLabel& Attach(ui::Window& owner, int id);

    // Starts with the system's window-text colour, the dialog face as
    // background and the default GUI font.
    CLabel(ui::Window& owner, int id, QWidget* label, bool notify);

    void SetTextColor(const QColor& c);          // redraws at once
    void SetBackgroundColor(const QColor& c);    // shows with the next paint
    QColor BackgroundColor() const;
    void SetBold(bool on);                       // redraws at once
    void SetUnderline(bool on);                  // redraws at once
    // SetText is the label's own.

private:
    void ApplyFont();

    QFont font_;
    shell::LabelHook* hook_;   // belongs to the label widget
};
