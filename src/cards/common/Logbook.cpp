/*
 * Reads a card's event log into LogbookEntry values, turns them into display and file text, and
 * clears the log on the card. The card type chooses both the transfer and the event table: router
 * cards deliver one table, the others pages that are requested until an entry with code 0 or the
 * read limit is reached. Time stamps arrive either as seconds or as ready day and time words, and
 * are brought to the same two words so that the text functions need only one form. Entries keep
 * the order in which the card delivered them; only the file output reverses it.
 */
#include "cards/common/Logbook.h"

#include <cstring>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/ConfigTable.h"
#include "model/CardDate.h"
#include "model/Store.h"
#include "model/typerules/Editors.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"

namespace {

namespace tr = cardtypes::editors;

// Modified Julian Date of 1 January 1970, the day on which the second count starts.
constexpr int kUnixEpochMjd = 40587;
constexpr int kSecondsPerDay = 86400;
constexpr int kNoClockDay = 53005;   // 1 January 2004
constexpr uint8_t kLogbookFunction = 0x70;
// Counted over the whole read, not per page.
constexpr int kMaxBusyAnswers = 5;

QString Hex4(const char* name, int a, int b, int c, int d) {
    return sys::QFormatC("%s (%02x,%02x,%02x,%02x)", name, a, b, c, d);
}

// The type matters only for the input events 64 to 66, where it selects the name of the signal
// source. Every other code reads the same for all types of this table.
QString TableA(int type, const LogbookEntry& e) {
    const int code = e.code;
    const int ev = code & 0x3F;
    // Printed with %X, a number from 1 to 6 becomes a letter from A to F: 1 + 9 = 10 gives A, 2
    // gives B.
    const int letter = (e.data1 & 0x0F) + 9;
    const auto withLetter = [&](const char* format) { return sys::QFormatC(format, letter); };
    const auto debug = [&](int first) { return Hex4("Debug-Info", first, e.data1, e.data2, e.data3); };
    switch (code) {
    // Page reads stop before an entry with code 0, so this text can only come from a log read as a
    // table.
    case 0: return QStringLiteral("End of logbook");
    case 1: return QStringLiteral("Board is restarted");
    case 2: return QStringLiteral("Timestamp (RTC) is present");
    case 3: return QStringLiteral("Status OK");
    case 4: return QStringLiteral("TSP has been reset");
    case 5: return QStringLiteral("Parameter configured");
    case 6: return sys::QFormatC("New Software downloaded (Part %d)", e.data1 + 1);
    case 7: return sys::QFormatC("Software download error! (Reason %.2x)", e.data1);
    case 9: return QStringLiteral("Timesstamp (RTC) is set");
    case 10: case 11: case 12: case 14: return debug(ev);
    case 21: return QStringLiteral("Fault on");
    case 22: return QStringLiteral("Fault off");
    case 23: return QStringLiteral("New Firmware downloaded");
    case 24: return QStringLiteral("Logbook cleared");
    case 25: return QStringLiteral("Temperature: %1\u00B0C").arg(e.data1);
    case 32: return QStringLiteral("Remote on");
    case 33: return QStringLiteral("Remote off");
    case 34: return QStringLiteral("Local access on");
    case 35: return QStringLiteral("Local access off");
    case 36: return QStringLiteral("PID-Routing configured");
    case 37: return QStringLiteral("Service-Routing configured");
    case 38: return QStringLiteral("SI-Mode configured");
    case 39: return withLetter("PAT-Repetition rate configured (Output %X)");
    case 40: return withLetter("CAT-Repetition rate configured (Output %X)");
    case 41: return withLetter("BAT-Repetition rate configured (Output %X)");
    case 42: return withLetter("SDTactual-Repetition rate configured (Output %X)");
    case 43: return withLetter("SDTother-Repetition rate configured (Output %X)");
    case 44: return withLetter("Output data rate configured (Output %X)");
    case 45: return withLetter("TS-ID configured (Output %X)");
    case 46: return withLetter("ON-ID configured (Output %X)");
    case 48: return sys::QFormatC("RF-Converter is unlocked (Output %X - %d)", letter, e.data2);
    case 49: return withLetter("RF-Converter is locked (Output %X)");
    case 64: case 65: case 66: {
        static const char* const kStates[] = {"unlocked", "unstable", "locked"};
        // The two type sets take precedence over the input number. For all other types inputs 1
        // and 2 are tuners and higher ones ASI, so code 65 with data1 = 1 reads "Tuner is unstable
        // (Input A)".
        const char* source = tr::kLogbookInputIsFrontend.Has(type) ? "Frontend"
                             : tr::kLogbookInputIsAsi.Has(type) || e.data1 > 2 ? "ASI"
                                                          : "Tuner";
        return QStringLiteral("%1 is %2 (Input %3)")
            .arg(QLatin1String(source), QLatin1String(kStates[code - 64]), sys::QFormatC("%X", letter));
    }
    case 80: return withLetter("Wrong TS detected (Input %X)");
    case 81: return debug(0x11);
    case 82: return withLetter("No data (Input %X)");
    case 83: return withLetter("TS-ID changed (Input %X)");
    case 84: return withLetter("ON-ID changed (Input %X)");
    case 96: return withLetter("Data rate OK (Output %X)");
    case 97: return withLetter("FIFO overflow (Output %X)");
    case 98: return withLetter("Data rate error (Output %X)");
    case 99: return withLetter("SI/MSI Error (Output %X)");
    default:
        // The codes come in pairs per table, present first and missing second: 73 - 68 = 5, where
        // 5 / 2 = 2 selects SDT and the odd remainder means missing.
        if (code >= 68 && code <= 79) {
            static const char* const kTables[] = {"PAT", "PMT", "SDT", "NIT", "CAT", "BAT"};
            return QStringLiteral("%1 is %2 (Input %3)")
                .arg(QLatin1String(kTables[(code - 68) / 2]),
                     (code - 68) % 2 ? QStringLiteral("missing") : QStringLiteral("present"), sys::QFormatC("%X", letter));
        }
        // Only the low six bits of an unknown code are shown: code 100 appears as 24 hex, the same
        // as code 36 would.
        return Hex4("Event", ev, e.data1, e.data2, e.data3);
    }
}

// Shares many codes with table A but not all: 16 to 18 report the data rate here, and 25 has no
// text of its own and falls through to the raw event form.
QString TableB(const LogbookEntry& e) {
    const int code = e.code;
    const int ev = code & 0x3F;
    switch (code) {
    case 1: return QStringLiteral("Board is restarted");
    case 2: return QStringLiteral("Timestamp (RTC) is present");
    case 3: return QStringLiteral("Status OK");
    case 4: return QStringLiteral("TSP has been reset");
    case 5: return QStringLiteral("Parameter configured");
    case 6: case 7: case 19: case 20: return Hex4("Debug-Info", ev, e.data1, e.data2, e.data3);
    case 16: return QStringLiteral("Data rate OK");
    case 17: return QStringLiteral("FIFO overflow");
    case 18: return QStringLiteral("Data rate error");
    case 21: return QStringLiteral("Fault on");
    case 22: return QStringLiteral("Fault off");
    case 23: return QStringLiteral("New Software downloaded");
    case 24: return QStringLiteral("Logbook cleared");
    case 32: return QStringLiteral("Remote on");
    case 33: return QStringLiteral("Remote off");
    case 34: return QStringLiteral("Local access on");
    case 35: return QStringLiteral("Local access off");
    default: break;
    }
    // From 65 up the low six bits select the signal and bit 0x40 the channel: 67 (0x43) gives
    // "Nutzkanal ==>Tuner is locked", 131 (0x83) gives "Barker ==>Tuner is locked". The lower
    // limit keeps small unnamed codes such as 8 from being read as signals.
    if (code >= 65) {
        static const char* const kSignals[] = {"Tuner is unlocked", "Tuner is unstable", "Tuner is locked",
                                               "PAT is present",    "PAT is missing",    "PMT is present",
                                               "PMT is missing",    "SDT is present",    "SDT is missing",
                                               "NIT is present",    "NIT is missing",    "CAT is present",
                                               "CAT is missing",    "BAT is present",    "BAT is missing",
                                               "TS is missing"};
        // The signal table has 16 texts for the numbers 1 to 16, so this check also guards the
        // array index.
        if (ev >= 1 && ev <= 16)
            return ((code & 0x40) ? QStringLiteral("Nutzkanal ==>") : QStringLiteral("Barker ==>")) +
                   QLatin1String(kSignals[ev - 1]);
        if (ev == 17) return Hex4("Debug-Info", ev, e.data1, e.data2, e.data3);
    }
    return Hex4("Event", ev, e.data1, e.data2, e.data3);
}

// Each byte is widened before the shift; as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The value is taken as signed, so 0xFFFFFFFF means one second before 1970 and gets a day that
// HasClockDate rejects. rest must point to the code byte followed by the three data bytes.
LogbookEntry EntryFromTime(uint32_t timeValue, const uint8_t* rest) {
    LogbookEntry e;
    SplitTimeValue(static_cast<int32_t>(timeValue), e.day, e.time);
    e.code = rest[0];
    e.data1 = rest[1];
    e.data2 = rest[2];
    e.data3 = rest[3];
    return e;
}

// Appends to entries without clearing them; ReadCardLogbook does that beforehand. The table starts
// with a count, low byte first, and the entries of 8 bytes each follow from offset 2, so entry 3
// starts at byte 26.
LogbookRead ReadRouterLogbook(ui::Window* owner, int unit, int slot, std::vector<LogbookEntry>& entries) {
    std::vector<uint8_t> table(kLogbookResultSize, 0);
    if (TransferConfigTable(owner, unit, slot, TmRead, kTableStatus, TagLogbook, 0, 0, table.data(), 0) != 0)
        return LogbookRead::Failed;
    // The table reader keeps more than the dialog's buffer holds.
    const int count = std::min<int>(table[0] | (table[1] << 8), kLogbookCapacity);
    for (int k = 0; k < count; ++k) {
        const uint8_t* p = table.data() + 2 + 8 * k;
        // The time is sent as two 16-bit words, high word first, but with the low byte first
        // inside each word: the bytes 34 12 78 56 give 0x12345678. BigEndian32 would therefore
        // read it wrongly.
        const uint32_t timeValue = (uint32_t(p[0] | (p[1] << 8)) << 16) | uint32_t(p[2] | (p[3] << 8));
        entries.push_back(EntryFromTime(timeValue, p + 4));
    }
    return LogbookRead::Done;
}

}  // namespace

LogbookFamily LogbookFamilyOf(int t) {
    if (tr::kLogbookReadAsTable.Has(t)) return LogbookFamily::Router;
    if (tr::kLogbookPagesOfEight.Has(t)) return LogbookFamily::FourInput;
    return LogbookFamily::Other;
}

void SplitTimeValue(int32_t seconds, uint16_t& day, uint16_t& time) {
    const int64_t s = seconds;
    int64_t days = s / kSecondsPerDay;
    // Division in C++ rounds towards zero, so a negative remainder needs one day less. For -1 the
    // quotient is 0 and days becomes -1, which leaves 86399 seconds: 23:59:59 on day 40586.
    if (s % kSecondsPerDay < 0) --days;
    const int64_t r = s - days * kSecondsPerDay;
    // A 32-bit second count spans about 24855 days either side of 1970, so the sum stays between
    // 15731 and 65442 and fits the 16-bit word.
    day = static_cast<uint16_t>(days + kUnixEpochMjd);
    const int hours = static_cast<int>(r / 3600);
    const int minutes = static_cast<int>(r % 3600 / 60);
    const int secs = static_cast<int>(r % 60);
    // Five bits hold only 0 to 31, so seconds are stored halved and an odd second is lost:
    // 23:59:59 is shown as 23:59:58.
    time = static_cast<uint16_t>((hours << 11) | (minutes << 5) | (secs / 2));
}

// Both tests are needed, because 1 January 2004 lies after the 2000 limit and would otherwise pass
// as a real date.
bool HasClockDate(uint16_t day) { return day >= kMjd2000 && day != kNoClockDay; }

QString LogbookDateText(uint16_t day) {
    if (!HasClockDate(day)) return QStringLiteral("no RTC");
    const CalendarDate d = MjdToDate(day);
    return sys::QFormatC("%02d.%02d.%04d", d.day, d.month, d.year);
}

QString LogbookTimeText(uint16_t time) {
    return sys::QFormatC("%02d:%02d:%02d", time >> 11, (time >> 5) & 63, (time & 31) * 2);
}

QString LogbookEventText(int cardType, const LogbookEntry& e) {
    return tr::kLogbookEventsOfTableA.Has(cardType) ? TableA(cardType, e) : TableB(e);
}

QByteArray LogbookFileLine(int number, int cardType, const LogbookEntry& e) {
    // The padding makes the placeholder as wide as a date in the form 31.12.2005, so the columns
    // of the file stay aligned; LogbookDateText returns it without padding.
    const QString date = HasClockDate(e.day) ? LogbookDateText(e.day) : QStringLiteral("  no RTC  ");
    const QString line = sys::QFormatC("%04d\t", number) + date + QStringLiteral("\t") + LogbookTimeText(e.time) +
                         QStringLiteral("\t") + LogbookEventText(cardType, e) + QStringLiteral("\r\n");
    // In this code page the degree sign of the temperature text is a single byte.
    return sys::ToCp1252(line);
}

QByteArray LogbookFile(int cardType, const std::vector<LogbookEntry>& entries) {
    QByteArray file;
    const int count = int(entries.size());
    for (int i = 0; i < count; ++i) file += LogbookFileLine(i + 1, cardType, entries[size_t(count - 1 - i)]);
    return file;
}

// The type in the card's record, not the installed hardware, decides how the log is read. For
// router cards afterPage is not called.
LogbookRead ReadCardLogbook(ui::Window* owner, int unit, int slot, std::vector<LogbookEntry>& entries,
                            const std::function<void(int)>& afterPage) {
    entries.clear();
    const int type = Card(unit, slot).U8(CardRecord::kCardType);
    const LogbookFamily family = LogbookFamilyOf(type);
    if (family == LogbookFamily::Router) return ReadRouterLogbook(owner, unit, slot, entries);

    const bool fourInput = family == LogbookFamily::FourInput;
    const int perPage = fourInput ? 8 : 2;
    const int address = g_project.BusAddress(unit);
    // Counts bytes for cards with pages of eight and pages for the others. It moves on only after
    // a page was accepted, so a busy answer repeats the same request.
    int position = 0;
    int busy = 0;
    for (;;) {
        // Cleared each time: bytes a short answer leaves out read as the end.
        uint8_t buffer[kCardFunctionBufferSize] = {3, kLogbookFunction, uint8_t(position >> 8), uint8_t(position)};
        if (BusTransact(owner, CmdCardFunction, unit, slot, buffer, address, sizeof buffer) != ResOk)
            return LogbookRead::Failed;
        // The request itself starts with 3, and an answer that still has 3 there means the card is
        // not ready. The fifth such answer ends the read, so there are at most four waits.
        if (buffer[0] == 3) {
            if (++busy >= kMaxBusyAnswers) return LogbookRead::Busy;
            WaitWithAbort(100);
            continue;
        }
        bool end = false;
        for (int k = 0; k < perPage && !end; ++k) {
            const uint8_t* p = buffer + 4 + 8 * k;
            // Code 0 marks the end of the log and is not stored itself.
            if (p[4] == 0 || int(entries.size()) >= kLogbookReadLimit) {
                end = true;
                break;
            }
            // Pages of eight carry seconds, high byte first; the others already carry the day and
            // time words, which are taken over unchanged.
            if (fourInput) {
                entries.push_back(EntryFromTime(BigEndian32(p), p + 4));
            } else {
                LogbookEntry e;
                e.day = static_cast<uint16_t>((p[0] << 8) | p[1]);
                e.time = static_cast<uint16_t>((p[2] << 8) | p[3]);
                e.code = p[4];
                e.data1 = p[5];
                e.data2 = p[6];
                e.data3 = p[7];
                entries.push_back(e);
            }
        }
        if (afterPage) afterPage(int(entries.size()));
        // A log that exactly fills its last page needs one more request, whose first entry then
        // has code 0. The limit of 1000 falls on a page end either way: 125 pages of 8 or 500
        // pages of 2.
        if (end || int(entries.size()) >= kLogbookReadLimit) return LogbookRead::Done;
        // Eight entries of 8 bytes make 64 per page. With the read limit the last offset requested
        // is 124 * 64 = 7936, well within the two position bytes.
        position += fourInput ? 64 : 1;
    }
}

bool ClearCardLogbook(ui::Window* owner, int unit, int slot) {
    if (LogbookFamilyOf(Card(unit, slot).U8(CardRecord::kCardType)) == LogbookFamily::Router)
        return TransferConfigTable(owner, unit, slot, TmStartSend, kTableStatus, TagLogbook, 0, 0, nullptr, 0) == 0;
    // Uses the same card function as reading, with 0x8000 where the position would be. Reads stay
    // far below that value, so no page request can be taken for a clear.
    uint8_t buffer[kCardFunctionBufferSize] = {3, kLogbookFunction, 0x80, 0x00};
    return BusTransact(owner, CmdCardFunction, unit, slot, buffer, g_project.BusAddress(unit), sizeof buffer) == ResOk;
}
