#pragma once
// Pieces the list reports share: the walk over the cards of the store, the
// "nothing to list" message, the sort keys and the two-column page layout.
#include "shell/PagePainter.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

namespace ui {
class Window;
}

// Calls fn(unit, slot) for every slot of all 20 units that the unit's
// device type has: one slot for the one-slot unit, two for the twin.
void ForEachReportSlot(const std::function<void(int unit, int slot)>& fn);

// The message of a report without entries (title "Information", warning icon).
void ShowEmptyReport(ui::Window* owner, const QString& text);

// The number at the start of a text as the C runtime reads it in the classic
// locale: digits and, when pointAllowed, a decimal point with digits; a comma
// ends the number.
double LeadingNumber(const QString& text, bool pointAllowed);

// A list report of two columns per entry, laid out in one centred block of
// 45 rows or two blocks side by side.
struct TwoColumnLayout {
    int singleLeft;     // left edge of the one centred block
    int doubleLeft;     // left edge of the left block of two
    int secondLeft;     // left edge of the right block
    int split;          // width of the first column
    int width;          // width of a block
    QString head1, head2;
    int text1;          // x of the first text, from the block's left edge
    TextAlign align1;
    int text2;          // x of the second text (left-aligned)
};

struct TwoColumnReport {
    TwoColumnLayout layout;
    QString title, subtitle;
    PrintFont subtitleFont;
    bool allPages;      // false: one page, entries after the 90th are left out
    int pageNumberX;    // "Seite %d von %d" on reports of more than one page
};

struct TwoColumnRow {
    QString first, second;
};

// Prints the rows in pages of 90; each page is laid out by the number of rows
// not yet printed. Returns false when a page could not start.
bool PrintTwoColumnReport(PagePainter& p, const TwoColumnReport& report, const std::vector<TwoColumnRow>& rows);
