/*
 * Keeps a list of coloured texts and paints it over the parent widget. DrawText and Clear change
 * the list and request a repaint, and paintEvent draws from it. An event filter on the parent
 * keeps both sizes in step.
 */
#include "shell/TraceOverlay.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

TraceOverlay::TraceOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // parent is dereferenced here and below, so it must not be null.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    raise();
}

void TraceOverlay::DrawText(int x, int y, const QString& text, const QColor& colour) {
    // Drawing the same text again at the same place changes nothing.
    for (Text& t : texts_) {
        if (t.pos == QPoint(x, y)) {
            t.text = text;
            t.colour = colour;
            update();
            return;
        }
    }
    texts_.push_back({QPoint(x, y), colour, text});
    update();
}

void TraceOverlay::Clear() {
    texts_.clear();
    update();
}

void TraceOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // drawText expects the baseline, while pos is the top left corner.
    const int ascent = QFontMetrics(font()).ascent();
    for (const Text& t : texts_) {
        p.setPen(t.colour);
        p.drawText(t.pos.x(), t.pos.y() + ascent, t.text);
    }
}

bool TraceOverlay::eventFilter(QObject* watched, QEvent* e) {
    if (watched == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, e);
}
