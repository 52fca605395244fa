#include "shell/controls/CLabel.h"

#include "platform/sys/Shell.h"
#include "platform/ui/Dialog.h"
#include "shell/controls/TakeOverControl.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace shell {

// Fills the label with its background before the label draws its text on
// top, and opens the text on a left press when the label asks for clicks.
class LabelHook : public QObject {
public:
    LabelHook(QLabel* label, bool notify)
        : QObject(label), label_(label), notify_(notify),
          background_(QApplication::palette().color(QPalette::Window)) {
        label->installEventFilter(this);
    }
    void SetBackground(const QColor& c) { background_ = c; }
    QColor Background() const { return background_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != label_) return false;
        if (e->type() == QEvent::Paint) {
            // CLabel::CtlColor: the background fill; the label draws its text on top in its own colour and font.
            QPainter p(label_);
            p.fillRect(label_->rect(), background_);
        } else if (e->type() == QEvent::MouseButtonPress && notify_ &&
                   static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            // CLabel::OnLButtonDown: opens the label's text with the desktop.
            sys::ShellOpen(label_->text());
        }
        return false;   // the label goes on with its own handling
    }

private:
    QLabel* label_;
    bool notify_;
    QColor background_;
};

}  // namespace shell

namespace {

bool HasNotifyStyle(const ui::Window& owner, int id) {
    const auto* dlg = dynamic_cast<const ui::Dialog*>(&owner);
    if (!dlg) return false;
    for (const ui::ControlTemplate& c : dlg->Template().controls)
        if (c.id == id) return (c.style & ui::S_NOTIFY) != 0;
    return false;
}

QLabel* AsLabel(QWidget* w) {
    auto* l = qobject_cast<QLabel*>(w);
    if (!l) ui::FailControlLookup(-1, "QLabel");
    return l;
}

}  // namespace

CLabel& CLabel::Attach(ui::Window& owner, int id) {
    return shell::TakeOverControl<CLabel, ui::Label>(owner, id, HasNotifyStyle(owner, id));
}

CLabel::CLabel(ui::Window& owner, int id, QWidget* label, bool notify)
    : ui::Label(owner, id, label), font_(QApplication::font()), hook_(new shell::LabelHook(AsLabel(label), notify)) {
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    widget_->setPalette(pal);
    widget_->setFont(font_);
}

void CLabel::SetTextColor(const QColor& c) {
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::WindowText, c);
    widget_->setPalette(pal);
    Redraw();
}

void CLabel::SetBackgroundColor(const QColor& c) { hook_->SetBackground(c); }
QColor CLabel::BackgroundColor() const { return hook_->Background(); }

void CLabel::SetBold(bool on) {
    font_.setWeight(on ? QFont::Bold : QFont::Normal);
    ApplyFont();
}

void CLabel::SetUnderline(bool on) {
    font_.setUnderline(on);
    ApplyFont();
}

void CLabel::ApplyFont() {
    widget_->setFont(font_);
    Redraw();
}
