#pragma once
// The event log of a transport-stream card: reading it from the card (as a
// table from router cards, page by page with card function 0x70 from the
// others), and the texts of its entries as the list, the file and the
// printout show them.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace ui { class Window; }

// One entry: the date as a Modified Julian Date (below 51544 the card had no
// clock date), the time word (hours << 11, minutes << 5, seconds / 2), the
// event code (0 ends the logbook) and its three data bytes.
struct LogbookEntry {
    uint16_t day = 0;
    uint16_t time = 0;
    uint8_t code = 0;
    uint8_t data1 = 0, data2 = 0, data3 = 0;
};

// The dialog's buffer holds this many entries; a card function read stops at 1000.
inline constexpr int kLogbookCapacity = 1024;
inline constexpr int kLogbookReadLimit = 1000;

enum class LogbookFamily {
    Router,      // kLogbookReadAsTable: read and cleared as a table
    FourInput,   // kLogbookPagesOfEight: card function pages of 8 entries, byte offsets
    Other,       // card function pages of 2 entries, page numbers
};
LogbookFamily LogbookFamilyOf(int cardType);

// A time value (seconds since 1 January 1970) as day and time words. Floor
// division keeps the time of a negative value valid; its day has no clock date.
void SplitTimeValue(int32_t seconds, uint16_t& day, uint16_t& time);

// False for days before 2000 and for 1 January 2004, which cards without a
// clock report.
bool HasClockDate(uint16_t day);
QString LogbookDateText(uint16_t day);   // "%02d.%02d.%04d" or "no RTC"
QString LogbookTimeText(uint16_t time);  // "%02d:%02d:%02d"

// The event text of table A (cardtypes::editors::kLogbookEventsOfTableA) or B (all others).
QString LogbookEventText(int cardType, const LogbookEntry& e);

// One line of a *.log file: number, date field of 10 characters, time, event, CR LF.
QByteArray LogbookFileLine(int number, int cardType, const LogbookEntry& e);
// The whole *.log file: one line per entry (in read order), the last entry read first.
QByteArray LogbookFile(int cardType, const std::vector<LogbookEntry>& entries);

enum class LogbookRead {
    Done,
    Failed,   // a bus transfer failed; the bus has said so
    Busy,     // the card stayed busy: "Auslesefehler!"
};

// Reads the logbook of the card into entries (cleared first; entries read
// before a failure stay). afterPage runs after each card function page with
// the count so far.
LogbookRead ReadCardLogbook(ui::Window* owner, int unit, int slot, std::vector<LogbookEntry>& entries,
                            const std::function<void(int)>& afterPage = {});

// Clears the logbook on the card; true on success.
bool ClearCardLogbook(ui::Window* owner, int unit, int slot);
