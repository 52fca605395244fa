/*
 * Draws report pages on a QPrinter by turning tenths of a millimetre into device pixels. The first
 * StartPage opens the document and fixes the scale, later ones ask the printer for a new page, and
 * EndDocument or the destructor closes the document. Drawing calls do nothing without an active
 * painter, so a report may go on drawing after a failure.
 */
#include "shell/PrinterPagePainter.h"

#include "platform/ui/Desktop.h"

#include <QFontMetricsF>
#include <QPrinter>

namespace {

struct FontSpec {
    int height;   // cell height in 0.1 mm
    QFont::Weight weight;
    bool underline;
};

FontSpec SpecOf(PrintFont font) {
    switch (font) {
    case PrintFont::Title: return {60, QFont::Black, false};
    case PrintFont::Heading: return {40, QFont::Black, false};
    case PrintFont::Underlined: return {60, QFont::Black, true};
    case PrintFont::Small: return {31, QFont::Normal, false};
    case PrintFont::Tiny: return {28, QFont::Normal, false};
    case PrintFont::Body: break;
    }
    return {40, QFont::Normal, false};
}

}  // namespace

PrinterPagePainter::PrinterPagePainter(QPrinter& printer, ui::Window* owner) : printer_(printer), owner_(owner) {}

PrinterPagePainter::~PrinterPagePainter() { EndDocument(); }

// Ends the painter before the message box opens, which turns later drawing calls into no-ops.
// failed_ keeps the message to one per job.
void PrinterPagePainter::Fail() {
    if (failed_) return;
    failed_ = true;
    if (painter_.isActive()) painter_.end();
    ui::MessageBox(owner_, QStringLiteral("Der Druckauftrag konnte nicht ausgeführt werden!"), QStringLiteral("Fehler!"),
                   ui::MB_OK | ui::MB_ICONERROR);
}

bool PrinterPagePainter::StartPage() {
    if (failed_) return false;
    if (!begun_) {
        begun_ = true;
        if (!painter_.begin(&printer_)) {
            Fail();
            return false;
        }
        // An inch is 254 units, so at 600 dpi one unit is about 2.36 pixels.
        scale_ = printer_.resolution() / 254.0;
    } else if (!printer_.newPage()) {
        Fail();
        return false;
    }
    pageOpen_ = true;
    QPen pen(Qt::black);
    pen.setWidthF(scale_);   // one unit
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    // A font chosen before the first page was only remembered, because its pixel size depends on
    // scale_; here it reaches the painter.
    SetFont(font_);
    return true;
}

// Qt closes a page when the next one starts or the document ends.
void PrinterPagePainter::EndPage() { pageOpen_ = false; }

bool PrinterPagePainter::EndDocument() {
    // An inactive painter has never begun, has failed or was ended before, so the destructor can
    // follow an explicit call.
    if (!painter_.isActive()) return !failed_;
    pageOpen_ = false;
    return painter_.end();
}

// Flips y, since Qt counts downwards: at 600 dpi (1000, -100) becomes about (2362, 236).
QPointF PrinterPagePainter::Device(int x, int y) const { return QPointF(x * scale_, -y * scale_); }

// Windows gives a font by its cell height; Qt by its em size. The em size is
// scaled so that ascent plus descent come out at the cell height.
QFont PrinterPagePainter::MakeFont(PrintFont font) const {
    const FontSpec look = SpecOf(font);
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setWeight(look.weight);
    f.setUnderline(look.underline);
    constexpr int kProbe = 1000;
    f.setPixelSize(kProbe);
    const QFontMetricsF probe(f, &printer_);
    const double cell = probe.ascent() + probe.descent();
    const double wanted = look.height * scale_;
    // If the probe cell is 1150 pixels high and 94.5 are wanted, the size is 94.5 * 1000 / 1150,
    // rounded to 82. qMax is needed because Qt does not accept a pixel size of 0.
    f.setPixelSize(qMax(1, qRound(cell > 0 ? wanted * kProbe / cell : wanted)));
    return f;
}

void PrinterPagePainter::SetFont(PrintFont font) {
    font_ = font;
    if (painter_.isActive()) painter_.setFont(MakeFont(font));
}

void PrinterPagePainter::Text(int x, int y, TextAlign align, const QString& text) {
    if (!painter_.isActive() || text.isEmpty()) return;
    const QFontMetricsF fm(painter_.font(), &printer_);
    QPointF at = Device(x, y);
    const double width = fm.horizontalAdvance(text);
    if (align == TextAlign::Centre) at.rx() -= width / 2;
    if (align == TextAlign::Right) at.rx() -= width;
    at.ry() += fm.ascent();   // y is the top of the cell, Qt draws on the baseline
    painter_.drawText(at, text);
}

void PrinterPagePainter::Line(int x1, int y1, int x2, int y2) {
    if (painter_.isActive()) painter_.drawLine(Device(x1, y1), Device(x2, y2));
}

void PrinterPagePainter::Outline(int left, int top, int right, int bottom) {
    if (!painter_.isActive()) return;
    const QPointF corners[4] = {Device(left, top), Device(right, top), Device(right, bottom), Device(left, bottom)};
    painter_.drawPolygon(corners, 4);
}
