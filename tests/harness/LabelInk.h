#pragma once
// Whether a label shows its text whole, told by rendering: the label as it
// paints itself against the same text drawn unclipped in the label's font,
// and what its window shows after a change of text against a fresh paint.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <cmath>
#include <string>

namespace test {

// Accented capitals and descenders: the rows a line reaches at most.
inline const QString kReachingText = QStringLiteral("ÄÖÜgjpqy");

// The first and last row in which two images of one size differ (or, with
// no second image, in which the first is not transparent), within columns.
struct InkRows {
    int top = -1;
    int bottom = -1;
    int Height() const { return top < 0 ? 0 : bottom - top + 1; }
};

inline InkRows RowsOf(const QImage& a, const QImage* b, int left, int right) {
    InkRows rows;
    for (int y = 0; y < a.height(); ++y)
        for (int x = std::max(0, left); x <= std::min(right, a.width() - 1); ++x)
            if (b ? a.pixel(x, y) != b->pixel(x, y) : qAlpha(a.pixel(x, y)) != 0) {
                if (rows.top < 0) rows.top = y;
                rows.bottom = y;
                break;
            }
    return rows;
}

// Where a label lines its text up across: its contents, inside a frame half
// an x from the sides (as a label places it).
inline QRect TextColumns(const QLabel* l) {
    QRect r = l->contentsRect().adjusted(l->margin(), 0, -l->margin(), 0);
    int inset = l->indent();
    if (inset < 0 && l->frameWidth() > 0) inset = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - l->margin();
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    if (inset > 0 && (align & Qt::AlignLeft)) r.setLeft(r.left() + inset);
    if (inset > 0 && (align & Qt::AlignRight)) r.setRight(r.right() - inset);
    return r;
}

// What the label cuts of its current text at its top or bottom, or paints
// over its frame: empty when it shows it whole.
inline std::string LabelTextCut(QLabel* l) {
    const QString text = l->text();
    const QImage shown = l->grab().toImage();
    l->setText(QString());
    const QImage blank = l->grab().toImage();
    l->setText(text);
    const QRect cr = l->contentsRect();
    const InkRows drawn = RowsOf(shown, &blank, 0, shown.width() - 1);
    const InkRows inside = RowsOf(shown, &blank, cr.left(), cr.right());
    // The same text unclipped, placed across as the label places it.
    const QRect across = TextColumns(l);
    const int tall = 4 * (l->height() + l->fontMetrics().height());
    QImage free(shown.width(), tall, QImage::Format_ARGB32_Premultiplied);
    free.setDotsPerMeterX(int(std::lround(l->logicalDpiX() / 0.0254)));
    free.setDotsPerMeterY(int(std::lround(l->logicalDpiY() / 0.0254)));
    free.fill(Qt::transparent);
    {
        QPainter p(&free);
        p.setFont(l->font());
        p.setPen(Qt::black);
        const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        p.drawText(QRect(across.left(), tall / 4, across.width(), tall / 2),
                   int(align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextDontClip |
                       (l->wordWrap() ? Qt::TextWordWrap : 0),
                   text);
    }
    const InkRows whole = RowsOf(free, nullptr, cr.left(), cr.right());
    std::string cut;
    if (drawn.top != inside.top || drawn.bottom != inside.bottom || RowsOf(shown, &blank, 0, cr.left() - 1).Height() ||
        RowsOf(shown, &blank, cr.right() + 1, shown.width() - 1).Height())
        cut += "paints over its frame; ";
    if (inside.Height() != whole.Height())
        cut += "shows " + std::to_string(inside.Height()) + " of the " + std::to_string(whole.Height()) +
               " rows of its text";
    if (inside.top >= 0 && (inside.top < cr.top() || inside.bottom > cr.bottom())) cut += " outside its contents";
    return cut;
}

// Paints what the window's widgets have marked for painting since, as the
// next frame would: a region left out stays as it was.
inline void PaintPending(QWidget* window) {
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &request);
}

// Whether a shown window is exposed: with the window system's next events.
inline bool Exposed(QWidget* window) {
    if (!window->windowHandle()) return false;
    if (!window->windowHandle()->isExposed()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return window->windowHandle()->isExposed();
}

// What the label's window shows of it.
inline QImage ShownOf(QLabel* l) {
    QWidget* window = l->window();
    const QPoint at = l->mapTo(window, QPoint(0, 0));
    return window->windowHandle()->screen()->grabWindow(window->winId(), at.x(), at.y(), l->width(), l->height())
        .toImage();
}

// After the label's text changes from `before` to `after`, whether its
// shown window holds nothing of `before` that a fresh paint would not show.
// False when the window is not shown.
inline bool LeavesNoTrace(QLabel* l, const QString& before, const QString& after) {
    QWidget* window = l->window();
    if (!Exposed(window)) return false;
    l->setText(before);
    l->update();   // shown whole, as after the window was uncovered
    PaintPending(window);
    l->setText(after);
    PaintPending(window);
    const QImage changed = ShownOf(l);
    l->update();
    PaintPending(window);
    return !changed.isNull() && changed == ShownOf(l);
}

}  // namespace test
