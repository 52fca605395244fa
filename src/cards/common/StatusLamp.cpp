/*
 * Draws a lamp as a small rounded rectangle in the colour of its state and sets it as the pixmap
 * of the label's Qt widget.
 */
#include "cards/common/StatusLamp.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "platform/ui/Controls.h"

namespace cards {

void PaintLamp(ui::Label& label, LampColour colour) {
    auto* widget = qobject_cast<QLabel*>(label.Widget());
    if (!widget) return;
    const QColor fill = colour == LampColour::Green ? QColor(0, 170, 0)
                        : colour == LampColour::Red ? QColor(220, 0, 0)
                                                    : QColor(150, 150, 150);
    QPixmap pm(20, 13);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(80, 80, 80));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 1, 18, 11), 4, 4);
    // Painting has to end before the pixmap is handed over, because the painter still holds it
    // until then.
    p.end();
    widget->setPixmap(pm);
}

}  // namespace cards
