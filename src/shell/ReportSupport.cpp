/*
 * Supplies what the list reports share, from walking the card slots to printing their rows.
 * PrintTwoColumnReport works out the page count, then draws each page as title, header cells, body
 * rows and footer, choosing one or two blocks by the rows still left. It ends a page only when the
 * next one is due, so the last page stays open for the caller.
 */
#include "shell/ReportSupport.h"

#include "model/Store.h"
#include "platform/sys/LocalTime.h"
#include "platform/ui/Desktop.h"

#include <algorithm>

void ForEachReportSlot(const std::function<void(int unit, int slot)>& fn) {
    for (int u = 0; u < kMaxUnits; ++u) {
        const int type = g_units[u].header.U8(UnitHeader::kDeviceType);
        const int slotCount = type == kDeviceOneSlot ? 1 : type == kDeviceTwoSlotTwin ? 2 : kSlotsPerUnit;
        for (int s = 0; s < slotCount; ++s) fn(u, s);
    }
}

void ShowEmptyReport(ui::Window* owner, const QString& text) {
    ui::MessageBox(owner, text, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
}

// Skips leading spaces and reads no sign or exponent: "12.5" gives 12.5, or 12 without
// pointAllowed, and a text without leading digits gives 0.
double LeadingNumber(const QString& text, bool pointAllowed) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    double value = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        value = value * 10 + (text[i++].unicode() - '0');
    if (pointAllowed && i < text.size() && text[i] == QLatin1Char('.')) {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
            value += (text[i].unicode() - '0') * scale;
            scale /= 10;
        }
    }
    return value;
}

namespace {

constexpr int kRowsPerPage = 2 * kReportRowsPerBlock;

void PrintBlockHeader(PagePainter& p, const TwoColumnLayout& l, int left) {
    PrintHeaderCell(p, left, left + l.split, left + l.split / 2, l.head1);
    // The second column runs from split to width, so its centre is half their sum: 300 and 900
    // give 600.
    PrintHeaderCell(p, left + l.split, left + l.width, left + (l.split + l.width) / 2, l.head2);
}

void PrintBlockRow(PagePainter& p, const TwoColumnLayout& l, int left, int rowTop, const TwoColumnRow& row) {
    PrintRowCell(p, left, left + l.split, rowTop);
    PrintRowCell(p, left + l.split, left + l.width, rowTop);
    p.Text(left + l.text1, rowTop - 8, l.align1, row.first);
    p.Text(left + l.text2, rowTop - 8, TextAlign::Left, row.second);
}

}  // namespace

bool PrintTwoColumnReport(PagePainter& p, const TwoColumnReport& report, const std::vector<TwoColumnRow>& rows) {
    const QDate date = sys::LocalNow().date();
    const TwoColumnLayout& l = report.layout;
    const int total = static_cast<int>(rows.size());
    // Rounds up: 100 rows give (100 + 89) / 90 = 2 pages. An empty list gives no page with
    // allPages, but one page without rows otherwise.
    const int pages = report.allPages ? (total + kRowsPerPage - 1) / kRowsPerPage : 1;
    for (int page = 0; page < pages; ++page) {
        if (page > 0) p.EndPage();
        if (!p.StartPage()) return false;
        const int first = page * kRowsPerPage;
        const int onPage = std::min(kRowsPerPage, total - first);
        // Of 100 rows, page 2 has 10 left and uses the single block; 46 or more left make two.
        const bool twoBlocks = total - first > kReportRowsPerBlock;
        const int left = twoBlocks ? l.doubleLeft : l.singleLeft;

        PrintReportTitle(p, report.title, report.subtitle, report.subtitleFont);
        p.SetFont(PrintFont::Heading);
        PrintBlockHeader(p, l, left);
        if (twoBlocks) PrintBlockHeader(p, l, l.secondLeft);

        p.SetFont(PrintFont::Body);
        for (int i = 0; i < std::min(onPage, kReportRowsPerBlock); ++i) {
            PrintBlockRow(p, l, left, ReportRowTop(i), rows[static_cast<size_t>(first + i)]);
            // Row i shares its line with row i + 45: of 60 rows, the first 15 have a right-hand
            // neighbour.
            if (i + kReportRowsPerBlock < onPage)
                PrintBlockRow(p, l, l.secondLeft, ReportRowTop(i),
                              rows[static_cast<size_t>(first + i + kReportRowsPerBlock)]);
        }
        PrintReportFooter(p, date, page + 1, pages, report.pageNumberX);
    }
    return true;
}
