/*
 * Draws common parts of a report page through a PagePainter: title lines, header cells and the
 * footer. Positions are fixed, with y growing more negative down the page.
 */
#include "shell/PagePainter.h"

#include "model/Store.h"

void PrintReportTitle(PagePainter& p, const QString& title, const QString& subtitle, PrintFont subtitleFont) {
    p.SetFont(PrintFont::Title);
    p.Text(1000, -100, TextAlign::Centre, title);
    p.SetFont(subtitleFont);
    p.Text(1000, -200, TextAlign::Centre, subtitle);
}

// Sets no font of its own, so the text appears in the one the caller selected last.
void PrintHeaderCell(PagePainter& p, int left, int right, int textX, const QString& text) {
    p.Outline(left, -350, right, -400);
    p.Text(textX, -358, TextAlign::Centre, text);
}

QString ReportDateText(const QDate& date) {
    return QString::asprintf("Ausdruck vom %02d.%02d.%04d", date.day(), date.month(), date.year());
}

void PrintReportFooter(PagePainter& p, const QDate& date, int page, int pageCount, int pageX) {
    p.SetFont(PrintFont::Body);
    const QString place = g_project.Text(ProjectBlock::kSitePlace);
    if (!place.isEmpty()) p.Text(200, -2700, TextAlign::Left, QStringLiteral("Kopfstelle: ") + place);
    p.Text(1880, -2700, TextAlign::Right, ReportDateText(date));
    // A single-page report carries no page number.
    if (pageCount > 1) p.Text(pageX, -2700, TextAlign::Centre, QString::asprintf("Seite %d von %d", page, pageCount));
}
