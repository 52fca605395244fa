#pragma once
// The printed reports of the main window's print command. Every report
// follows one contract: it gathers its data from the store afresh, starts
// its own pages, ends every page but its last one and returns true with the
// last page still open, which the caller ends. A report with nothing to list
// shows its message (owner: the main window), starts no page and returns
// false; so does a report whose page could not start.
#include <QString>

class PagePainter;
namespace ui {
class Window;
}

bool PrintAnalogChannelTable(ui::Window* owner, PagePainter& p);
bool PrintDigitalChannelTable(ui::Window* owner, PagePainter& p);
bool PrintRadioTable(ui::Window* owner, PagePainter& p);
bool PrintLcnTable(ui::Window* owner, PagePainter& p);
bool PrintCamServices(ui::Window* owner, PagePainter& p);
// One page for base unit `unit` (counted from 1); false only when the page
// could not start.
bool PrintSystemConfiguration(PagePainter& p, int unit);

// The "Mod." text of line 0..3 of a card's row in the system configuration.
QString FormatModulation(int unit, int slot, int line);
