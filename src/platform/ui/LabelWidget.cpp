#include "platform/ui/ControlWidgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace ui {

namespace {

// The rows a line of text covers above its baseline and from it down: what
// the font's glyphs reach at most, and never less than its ascent and descent.
struct LineInk {
    int above = 0;
    int below = 0;
};

// Accented capitals, which reach above the ascent in many fonts, and the
// letters and signs that reach lowest.
const QString kReach = QStringLiteral("ÄÖÜÅÉÂÇgjpqy()[]|_");

// Measured by drawing, once per font and resolution: the metrics a font
// declares do not always hold its accents.
LineInk InkOf(const QFont& font, QPaintDevice* device) {
    static std::map<std::pair<QString, int>, LineInk> measured;
    const int dpi = device->logicalDpiY();
    const auto key = std::make_pair(font.key(), dpi);
    if (const auto it = measured.find(key); it != measured.end()) return it->second;
    const QFontMetrics fm(font, device);
    const int pad = fm.height();
    const int baseline = 2 * pad;
    QImage image(fm.horizontalAdvance(kReach) + 2 * pad, 4 * pad, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(int(std::lround(device->logicalDpiX() / 0.0254)));
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(pad, baseline, kReach);
    }
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    LineInk ink{fm.ascent(), fm.descent()};
    if (first >= 0) {
        ink.above = std::max(ink.above, baseline - first);
        ink.below = std::max(ink.below, last - baseline + 1);
    }
    return measured.emplace(key, ink).first->second;
}

}  // namespace

void LabelWidget::paintEvent(QPaintEvent* event) {
    // Pictures, rich and selectable texts are drawn as the label draws them.
    if (text().isEmpty() || textFormat() != Qt::PlainText || !pixmap().isNull() ||
        (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    const QRect cr = contentsRect();
    // Inside the contents only, which a change of text repaints.
    p.setClipRect(cr);
    QRect lr = cr.adjusted(margin(), margin(), -margin(), -margin());
    const QFontMetrics fm = fontMetrics();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    // Inside a frame the text keeps half an x from its sides, as a label's does.
    int inset = indent();
    if (inset < 0 && frameWidth() > 0) inset = fm.horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (inset > 0) {
        if (align & Qt::AlignLeft) lr.setLeft(lr.left() + inset);
        if (align & Qt::AlignRight) lr.setRight(lr.right() - inset);
    }
    const int flags = int(align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextDontClip |
                      (wordWrap() ? Qt::TextWordWrap : 0) |
                      (layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    const LineInk ink = InkOf(font(), this);
    const int spacing = fm.lineSpacing();
    const int lines = std::max(1, int(std::lround(double(fm.boundingRect(lr, flags, text()).height()) / spacing)));
    const int block = ink.above + (lines - 1) * spacing + ink.below;
    int top = lr.top();   // where the accents of the first line begin
    if (align & Qt::AlignBottom)
        top = lr.bottom() + 1 - block;
    else if (align & Qt::AlignVCenter)
        top = lr.top() + (lr.height() - block) / 2;
    top = std::max(top, lr.top());
    const QRect textRect(lr.left(), top + ink.above - fm.ascent(), lr.width(), std::max(block, lr.bottom() + 1 - top));
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawItemText(&p, textRect, flags, opt.palette, isEnabled(), text(), foregroundRole());
}

void LabelWidget::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    MakeRoom();
}

void LabelWidget::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) MakeRoom();
}

// As many lines as the label was laid out for, each whole: the accents of
// the first and the descenders of the last inside the frame.
void LabelWidget::MakeRoom() {
    if (!parentWidget()) return;
    const QFontMetrics fm = fontMetrics();
    const LineInk ink = InkOf(font(), this);
    const int room = contentsRect().height() - 2 * margin();
    const int spacing = fm.lineSpacing();
    const int lines = std::max(1, room / spacing);
    const int grow = ink.above + (lines - 1) * spacing + ink.below - room;
    if (grow <= 0) return;
    const int up = std::clamp(grow, 0, std::max(0, y()));
    setGeometry(x(), y() - up, width(), height() + grow);
}

}  // namespace ui
