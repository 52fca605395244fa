// Card logbooks: the decoder of entries, the texts of the list and the file,
// and the reads from simulated cards.
#include <QDate>
#include <QDateTime>

#include "MonitoringTestSupport.h"
#include "cards/common/Logbook.h"

namespace monitoringtest {
namespace {

// Takes ints so that the tables can pass plain literals, and narrows them here. Day and time keep
// their defaults, which the file line test relies on for its 00:00:00.
LogbookEntry Event(int code, int d1 = 0, int d2 = 0, int d3 = 0) {
    LogbookEntry e;
    e.code = uint8_t(code);
    e.data1 = uint8_t(d1);
    e.data2 = uint8_t(d2);
    e.data3 = uint8_t(d3);
    return e;
}

// The card type comes first because it selects the table and, for some codes, the noun in the
// text. The expected text is UTF-8.
struct TextCase {
    int type, code, d1, d2, d3;
    const char* text;
};

TEST(LogbookText, TableA) {
    // Codes 64 to 66 name a frontend, ASI or tuner by card type. Data 1 counts inputs and outputs
    // from 1 for A, while the software part is data 1 plus one, so 2 reads as part 3. The fallback
    // texts print the code without its two top bits: 81 is 0x51 and shows as 11. The text itself
    // is chosen by the full code, or else 0xC5 would read as code 5, "Parameter configured".
    const TextCase cases[] = {
        {248, 0, 0, 0, 0, "End of logbook"},
        {248, 1, 0, 0, 0, "Board is restarted"},
        {248, 2, 0, 0, 0, "Timestamp (RTC) is present"},
        {248, 3, 0, 0, 0, "Status OK"},
        {248, 4, 0, 0, 0, "TSP has been reset"},
        {248, 5, 0, 0, 0, "Parameter configured"},
        {248, 6, 2, 0, 0, "New Software downloaded (Part 3)"},
        {248, 7, 0xAB, 0, 0, "Software download error! (Reason ab)"},
        {248, 9, 0, 0, 0, "Timesstamp (RTC) is set"},
        {248, 10, 1, 2, 0xFE, "Debug-Info (0a,01,02,fe)"},
        {248, 14, 0, 0, 0, "Debug-Info (0e,00,00,00)"},
        {248, 13, 1, 2, 3, "Event (0d,01,02,03)"},
        {248, 21, 0, 0, 0, "Fault on"},
        {248, 22, 0, 0, 0, "Fault off"},
        {248, 23, 0, 0, 0, "New Firmware downloaded"},
        {248, 24, 0, 0, 0, "Logbook cleared"},
        {248, 25, 47, 0, 0, "Temperature: 47\u00B0C"},
        {248, 32, 0, 0, 0, "Remote on"},
        {248, 33, 0, 0, 0, "Remote off"},
        {248, 34, 0, 0, 0, "Local access on"},
        {248, 35, 0, 0, 0, "Local access off"},
        {248, 36, 0, 0, 0, "PID-Routing configured"},
        {248, 37, 0, 0, 0, "Service-Routing configured"},
        {248, 38, 0, 0, 0, "SI-Mode configured"},
        {248, 39, 1, 0, 0, "PAT-Repetition rate configured (Output A)"},
        {248, 40, 2, 0, 0, "CAT-Repetition rate configured (Output B)"},
        {248, 41, 3, 0, 0, "BAT-Repetition rate configured (Output C)"},
        {248, 42, 4, 0, 0, "SDTactual-Repetition rate configured (Output D)"},
        {248, 43, 0xF1, 0, 0, "SDTother-Repetition rate configured (Output A)"},   // top bits of data 1 dropped
        {248, 44, 1, 0, 0, "Output data rate configured (Output A)"},
        {248, 45, 1, 0, 0, "TS-ID configured (Output A)"},
        {248, 46, 1, 0, 0, "ON-ID configured (Output A)"},
        {248, 48, 2, 7, 0, "RF-Converter is unlocked (Output B - 7)"},
        {248, 49, 2, 0, 0, "RF-Converter is locked (Output B)"},
        {149, 64, 1, 0, 0, "Frontend is unlocked (Input A)"},
        {155, 65, 3, 0, 0, "Frontend is unstable (Input C)"},
        {156, 66, 1, 0, 0, "ASI is locked (Input A)"},
        {248, 64, 3, 0, 0, "ASI is unlocked (Input C)"},
        {193, 66, 2, 0, 0, "Tuner is locked (Input B)"},
        {194, 65, 1, 0, 0, "Tuner is unstable (Input A)"},
        {248, 68, 1, 0, 0, "PAT is present (Input A)"},
        {248, 69, 1, 0, 0, "PAT is missing (Input A)"},
        {248, 70, 2, 0, 0, "PMT is present (Input B)"},
        {248, 73, 2, 0, 0, "SDT is missing (Input B)"},
        {248, 74, 3, 0, 0, "NIT is present (Input C)"},
        {248, 77, 3, 0, 0, "CAT is missing (Input C)"},
        {248, 79, 4, 0, 0, "BAT is missing (Input D)"},
        {248, 80, 1, 0, 0, "Wrong TS detected (Input A)"},
        {248, 81, 1, 2, 3, "Debug-Info (11,01,02,03)"},
        {248, 82, 1, 0, 0, "No data (Input A)"},
        {248, 83, 1, 0, 0, "TS-ID changed (Input A)"},
        {248, 84, 1, 0, 0, "ON-ID changed (Input A)"},
        {248, 96, 1, 0, 0, "Data rate OK (Output A)"},
        {248, 97, 1, 0, 0, "FIFO overflow (Output A)"},
        {248, 98, 1, 0, 0, "Data rate error (Output A)"},
        {248, 99, 1, 0, 0, "SI/MSI Error (Output A)"},
        {248, 0xC5, 1, 2, 3, "Event (05,01,02,03)"},   // e loses the two top bits
        {150, 47, 0, 0, 0, "Event (2f,00,00,00)"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(LogbookEventText(c.type, Event(c.code, c.d1, c.d2, c.d3)), QString::fromUtf8(c.text))
            << c.type << "/" << c.code;
}

TEST(LogbookText, TableB) {
    // Here the two top bits of the code matter. With either set, the low six bits are looked up in
    // a separate list: 1 is a restarted board, but 0x81 is an unlocked tuner. Bit 6 decides the
    // prefix even when bit 7 is set too, so 0xC3 gives "Nutzkanal". Code 25 has no temperature
    // text in this table and falls back to the raw bytes.
    const TextCase cases[] = {
        {118, 1, 0, 0, 0, "Board is restarted"},
        {118, 2, 0, 0, 0, "Timestamp (RTC) is present"},
        {118, 3, 0, 0, 0, "Status OK"},
        {118, 4, 0, 0, 0, "TSP has been reset"},
        {118, 5, 0, 0, 0, "Parameter configured"},
        {118, 6, 1, 2, 3, "Debug-Info (06,01,02,03)"},
        {118, 20, 0, 0, 0, "Debug-Info (14,00,00,00)"},
        {118, 9, 0, 0, 0, "Event (09,00,00,00)"},
        {118, 16, 0, 0, 0, "Data rate OK"},
        {118, 17, 0, 0, 0, "FIFO overflow"},
        {118, 18, 0, 0, 0, "Data rate error"},
        {118, 21, 0, 0, 0, "Fault on"},
        {118, 22, 0, 0, 0, "Fault off"},
        {118, 23, 0, 0, 0, "New Software downloaded"},
        {118, 24, 0, 0, 0, "Logbook cleared"},
        {118, 32, 0, 0, 0, "Remote on"},
        {118, 33, 0, 0, 0, "Remote off"},
        {118, 34, 0, 0, 0, "Local access on"},
        {118, 35, 0, 0, 0, "Local access off"},
        {118, 0x81, 0, 0, 0, "Barker ==>Tuner is unlocked"},
        {118, 0xC3, 0, 0, 0, "Nutzkanal ==>Tuner is locked"},
        {244, 0x42, 0, 0, 0, "Nutzkanal ==>Tuner is unstable"},
        {244, 0x84, 0, 0, 0, "Barker ==>PAT is present"},
        {244, 0x8F, 0, 0, 0, "Barker ==>BAT is missing"},
        {244, 0x90, 0, 0, 0, "Barker ==>TS is missing"},
        {244, 0x91, 1, 2, 3, "Debug-Info (11,01,02,03)"},
        {244, 0x92, 1, 2, 3, "Event (12,01,02,03)"},
        {244, 0x80, 0, 0, 0, "Event (00,00,00,00)"},
        {244, 64, 0, 0, 0, "Event (00,00,00,00)"},
        {244, 25, 47, 0, 0, "Event (19,2f,00,00)"},
    };
    // The type and code in the message identify the failing row, as the texts alone repeat between
    // types.
    for (const TextCase& c : cases)
        EXPECT_EQ(LogbookEventText(c.type, Event(c.code, c.d1, c.d2, c.d3)), QString::fromUtf8(c.text))
            << c.type << "/" << c.code;
}

// A time value counts seconds from 1970 and is split into a day number, where 40587 is 01.01.1970,
// and a packed time word. The word stores seconds in steps of two, so odd seconds round down.
TEST(LogbookText, TimeValuesDatesAndTimes) {
    struct Case {
        int32_t seconds;
        const char* date;
        const char* time;
    };
    // Two kinds of day read as "no RTC": those before 01.01.2000, and exactly 01.01.2004. The day
    // after the latter is an ordinary date again. The time is still shown in both cases.
    const Case cases[] = {
        {0, "no RTC", "00:00:00"},
        {946684800 + 13 * 3600 + 45 * 60 + 31, "01.01.2000", "13:45:30"},   // seconds halve
        {1072915200 + 60, "no RTC", "00:01:00"},                              // 01.01.2004
        {1072915200 + 86400, "02.01.2004", "00:00:00"},
        {1766016000 + 86399, "18.12.2025", "23:59:58"},
        {-1, "no RTC", "23:59:58"},   // before 1970: the time stays valid
    };
    for (const Case& c : cases) {
        LogbookEntry e;
        SplitTimeValue(c.seconds, e.day, e.time);
        EXPECT_EQ(LogbookDateText(e.day), c.date) << c.seconds;
        EXPECT_EQ(LogbookTimeText(e.time), c.time) << c.seconds;
    }
    // 51544 is 40587 + 10957 days, the first day that prints as a date; one less already counts as
    // having no clock.
    EXPECT_EQ(LogbookDateText(51544), "01.01.2000");
    EXPECT_EQ(LogbookDateText(51543), "no RTC");
}

TEST(LogbookText, FileLinesAreExactBytes) {
    LogbookEntry dated = Event(25, 47);
    dated.day = 51544;
    // Hours start at bit 11, minutes at bit 5, and the low five bits hold half the seconds: 4
    // stands for 8 seconds.
    dated.time = uint16_t((13 << 11) | (5 << 5) | 4);
    // The file holds the degree sign as the single byte 0xB0, not as UTF-8. The literal is split
    // after it because the C would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(LogbookFileLine(1, 248, dated), QByteArray("0001\t01.01.2000\t13:05:08\tTemperature: 47\xB0" "C\r\n"));
    LogbookEntry undated = Event(0x81);
    // 53005 is 01.01.2004. The "no RTC" text is padded to ten characters, the width of a date, so
    // the columns of the file stay aligned.
    undated.day = 53005;
    EXPECT_EQ(LogbookFileLine(12, 118, undated), QByteArray("0012\t  no RTC  \t00:00:00\tBarker ==>Tuner is unlocked\r\n"));
}

// --- Reads from simulated cards --------------------------------------------------------

sim::Bytes TimedEntry(uint32_t t, int code, int d1 = 0) {
    // An entry takes eight bytes: four of time value, high byte first, then the code and three
    // data bytes. This is the layout of the four-input cards; other cards read the first four
    // bytes differently.
    return {uint8_t(t >> 24), uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t), uint8_t(code), uint8_t(d1), 0, 0};
}

// The trailing underscore keeps the fixture apart from LogbookRead, the result type that its Read
// method returns.
class LogbookRead_ : public HeadEndTest {
protected:
    LogbookRead_() { AddUnits(1, kDeviceEightSlot); }
    // Plans and inserts the same type, so that the project and the simulated unit agree on the
    // slot. The type must be one of those installed below for its logbook to be simulated.
    sim::SimCard& Insert(int slot, int type) {
        Plan(0, slot, type);
        return SimUnit(0).InsertCard(slot, type);
    }
    // Member initialisers run before the constructor body, so the card simulation is in place
    // before the unit is added.
    std::shared_ptr<sim::StreamCard> cards = sim::StreamCard::Install(headEnd, {149, 156, 193, 248, 118});
    std::vector<LogbookEntry> entries;
    std::vector<int> pages;
    // Each read replaces the entries of the one before, but the page numbers gathered here add up
    // over several reads.
    LogbookRead Read(int slot) {
        return ReadCardLogbook(nullptr, 0, slot, entries, [&](int n) { pages.push_back(n); });
    }
};

TEST_F(LogbookRead_, EmptyLogbookReadsNothing) {
    Insert(0, 149);
    EXPECT_EQ(Read(0), LogbookRead::Done);
    EXPECT_TRUE(entries.empty());
    // The progress callback runs once even when the card has nothing to report.
    EXPECT_EQ(pages, (std::vector<int>{0}));
}

TEST_F(LogbookRead_, FourInputCardStopsAtOneThousandEntries) {
    sim::SimCard& card = Insert(2, 149);
    // Three entries more than the limit, one second apart, so that an entry's time reveals its
    // index.
    for (int i = 0; i < 1003; ++i) cards->State(card).logbook.push_back(TimedEntry(946684800u + uint32_t(i), 3));
    EXPECT_EQ(Read(2), LogbookRead::Done);
    EXPECT_EQ(entries.size(), 1000u);
    EXPECT_EQ(pages.size(), 125u);
    ASSERT_EQ(card.functionCalls.size(), 125u);
    // Eight entries of eight bytes make a page, so the second request asks for offset 0x0040 and
    // the last for 124 * 64 = 0x1F00.
    EXPECT_EQ(card.functionCalls[1], (sim::Bytes{3, 0x70, 0x00, 0x40}));   // byte offsets
    EXPECT_EQ(card.functionCalls[124], (sim::Bytes{3, 0x70, 0x1F, 0x00}));
    EXPECT_EQ(LogbookDateText(entries[999].day), "01.01.2000");
    EXPECT_EQ(LogbookTimeText(entries[999].time), "00:16:38");   // 999 s
}

TEST_F(LogbookRead_, OtherCardsSendDayAndTimeWordsByPageNumber) {
    sim::SimCard& card = Insert(1, 118);
    auto& log = cards->State(card).logbook;
    // The first two bytes are the day number and the next two the packed time, with no time value
    // to split. 0x6805 gives hour 13, minute 0 and 5 * 2 seconds.
    log = {{0xC9, 0x58, 0x68, 0x05, 0x81, 0, 0, 0}, {0xC9, 0x59, 0x00, 0x00, 0x03, 0, 0, 0}, {0, 0, 0, 0, 0x10, 0, 0, 0}};
    EXPECT_EQ(Read(1), LogbookRead::Done);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].day, 0xC958);   // 51544
    EXPECT_EQ(LogbookTimeText(entries[0].time), "13:00:10");
    EXPECT_EQ(LogbookEventText(118, entries[2]), "Data rate OK");
    ASSERT_EQ(card.functionCalls.size(), 2u);
    // The last byte is the page number 1, where a four-input card would be sent the offset 0x40.
    EXPECT_EQ(card.functionCalls[1], (sim::Bytes{3, 0x70, 0x00, 0x01}));
}

TEST_F(LogbookRead_, BusyAnswersCountOverTheWholeRead) {
    sim::SimCard& card = Insert(0, 149);
    auto& s = cards->State(card);
    // Twelve entries spread over two pages, at offsets 0 and 64, which are the keys of the busy
    // counts below.
    for (int i = 0; i < 12; ++i) s.logbook.push_back(TimedEntry(0, 1));
    s.logbookBusy[0] = 2;
    s.logbookBusy[64] = 2;
    EXPECT_EQ(Read(0), LogbookRead::Done);   // four busy answers pass
    EXPECT_EQ(entries.size(), 12u);
    EXPECT_EQ(clock.TotalSlept() >= 400u, true);

    // Five busy answers in one read are one too many, though neither page has more than three. The
    // count starts afresh with each read: the four answers before do not count here, or the first
    // page would be lost.
    s.logbookBusy[0] = 2;
    s.logbookBusy[64] = 3;
    EXPECT_EQ(Read(0), LogbookRead::Busy);
    EXPECT_EQ(entries.size(), 8u);   // the first page stays read
}

TEST_F(LogbookRead_, FailureMidReadKeepsWhatWasRead) {
    sim::SimCard& card = Insert(0, 156);
    for (int i = 0; i < 20; ++i) cards->State(card).logbook.push_back(TimedEntry(0, 1));
    desktop.AllowMessageBox("antwortet nicht", ui::IDNO);
    int pagesSeen = 0;
    const LogbookRead r = ReadCardLogbook(nullptr, 0, 0, entries, [&](int) {
        // The callback runs after its page has been read, so silence from the second call on hits
        // the third request. Two full pages, 16 entries, are kept.
        if (++pagesSeen == 2) SimUnit(0).silentTo = {0xE7};
    });
    EXPECT_EQ(r, LogbookRead::Failed);
    EXPECT_EQ(entries.size(), 16u);
}

TEST_F(LogbookRead_, RouterReadsItsTableAndClearsIt) {
    sim::SimCard& card = Insert(3, 248);
    // High word of the time value first, each word big-endian on the card.
    cards->State(card).Put(0x03, {0x38, 0x6D, 0x43, 0x80, 64, 3, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x18, 0, 0, 0});
    EXPECT_EQ(Read(3), LogbookRead::Done);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(LogbookDateText(entries[0].day), "01.01.2000");
    EXPECT_EQ(LogbookEventText(248, entries[0]), "ASI is unlocked (Input C)");
    EXPECT_EQ(LogbookDateText(entries[1].day), "no RTC");
    EXPECT_EQ(entries[1].day, 40587);

    EXPECT_TRUE(ClearCardLogbook(nullptr, 0, 3));
    EXPECT_EQ(cards->State(card).logbookClears, 1);
    // Clearing goes through a table write that names table 0x03, the one the entries were read
    // from, and not through the card function other types use.
    EXPECT_EQ(cards->State(card).tables.back(), (sim::Bytes{2, 0, 0, 2, 0x03, 0x00}));
    EXPECT_EQ(Read(3), LogbookRead::Done);
    EXPECT_TRUE(entries.empty());
}

TEST_F(LogbookRead_, RouterKeepsAtMostTheBufferOfEntries) {
    sim::SimCard& card = Insert(0, 193);
    sim::Bytes many;
    // 1100 entries exceed the buffer. The surplus is dropped and the read still ends as Done, not
    // as a failure.
    for (int i = 0; i < 1100; ++i) many.insert(many.end(), {0, 0, 0, 0, 1, 0, 0, 0});
    cards->State(card).Put(0x03, many);
    EXPECT_EQ(Read(0), LogbookRead::Done);
    EXPECT_EQ(entries.size(), size_t(kLogbookCapacity));
}

TEST_F(LogbookRead_, CardFunctionClear) {
    sim::SimCard& card = Insert(0, 118);
    cards->State(card).logbook.push_back(TimedEntry(0, 1));
    EXPECT_TRUE(ClearCardLogbook(nullptr, 0, 0));
    // The clear uses the same function as a read, with 0x8000 where a read sends its offset or
    // page number.
    EXPECT_EQ(card.functionCalls.back(), (sim::Bytes{3, 0x70, 0x80, 0x00}));
    EXPECT_TRUE(cards->State(card).logbook.empty());
}

}  // namespace
}  // namespace monitoringtest
