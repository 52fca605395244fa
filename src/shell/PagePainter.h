#pragma once
// Printed pages are drawn through this small interface in tenths of a
// millimetre, with the origin at the top-left corner of the printable area
// and y growing upwards, so everything on a page has a negative y. The real
// painter draws on a printer (PrinterPagePainter); tests record the calls.
#include <QDate>
#include <QString>

// The fonts of the printed reports, all "Arial". Heights are cell heights
// (ascent plus descent) in 0.1 mm.
enum class PrintFont {
    Title,        // 60, weight 900
    Heading,      // 40, weight 900
    Body,         // 40, weight 400
    Underlined,   // 60, weight 900, underlined
    Small,        // 31, weight 400
    Tiny,         // 28, weight 400
};

enum class TextAlign { Left, Centre, Right };

class PagePainter {
public:
    virtual ~PagePainter() = default;

    // Starts a page. false when it cannot start: the job is then over and
    // every later call draws nothing.
    virtual bool StartPage() = 0;
    virtual void EndPage() = 0;
    // A page could not start; the user has been told.
    virtual bool Failed() const = 0;

    virtual void SetFont(PrintFont font) = 0;
    // Text whose top edge is at y; x is its left edge, centre or right edge.
    virtual void Text(int x, int y, TextAlign align, const QString& text) = 0;
    // A line one unit wide.
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // A closed outline: from (left, top) to (right, top), (right, bottom),
    // (left, bottom) and back.
    virtual void Outline(int left, int top, int right, int bottom) = 0;
};

// --- The page frame of the list reports --------------------------------------------

inline constexpr int kReportRowTop = -400;      // top of the first row
inline constexpr int kReportRowHeight = 50;
inline constexpr int kReportRowsPerBlock = 45;  // rows -400 .. -2600

// Title centred at (1000, -100) in the title font, subtitle centred at
// (1000, -200) in the given font.
void PrintReportTitle(PagePainter& p, const QString& title, const QString& subtitle, PrintFont subtitleFont);
// A column header from y -350 to -400, its text centred at (textX, -358);
// the caller has selected the heading font.
void PrintHeaderCell(PagePainter& p, int left, int right, int textX, const QString& text);
// The top of row i of a block.
inline int ReportRowTop(int row) { return kReportRowTop - kReportRowHeight * row; }
// A row cell outlined from the row top to 50 below it.
inline void PrintRowCell(PagePainter& p, int left, int right, int rowTop) {
    p.Outline(left, rowTop, right, rowTop - kReportRowHeight);
}
// "Ausdruck vom 14.12.2026".
QString ReportDateText(const QDate& date);
// The footer at y -2700 in the body font: "Kopfstelle: " and the head end's
// place at x 200 when it has one, the date right-aligned at x 1880, and
// "Seite %d von %d" centred at pageX when the report has more than one page.
void PrintReportFooter(PagePainter& p, const QDate& date, int page = 1, int pageCount = 1, int pageX = 1000);
