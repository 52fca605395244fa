/*
 * Checks the printed tables of analogue and digital channels against the cards of a project. A
 * test fills card and stream records, runs PrintAnalogChannelTable or PrintDigitalChannelTable on
 * a RecordingPainter, and reads the drawn texts back by their coordinates, since a column is known
 * only by its x position. The first tests fix which rows a card type contributes and under which
 * name; the later ones fix sort order, page frame, the change from one block to two, page breaks
 * and the message for an empty table. Tests that print several projects call ResetProject between
 * them, as cards would otherwise carry over.
 */
#include "ReportTestSupport.h"
#include "shell/Reports.h"

#include <functional>

namespace test {
namespace {

using ChannelTables = ReportTest;

// Single-block layout: "label | MHz" at x 590, the name at x 835.
constexpr int kLabelX = 590, kNameX = 835;

// One project and the rows both tables must show for it, in printed order, which is by rising
// frequency. An empty list also means that the print function has to return false.
struct CollectCase {
    const char* what;
    std::function<void()> setup;
    std::vector<const char*> analog;    // "label | MHz / name" per row, or empty
    std::vector<const char*> digital;
};

// Joins the two columns of the single-block layout by position. It stops at the shorter column, so
// a label without a name (or the reverse) shows up as a missing row; tables of more than 45
// entries use other x positions and can't be read with it.
std::vector<QString> Rows(const RecordingPainter& p) {
    const std::vector<QString> labels = Column(p, kLabelX), names = Column(p, kNameX);
    std::vector<QString> rows;
    for (size_t i = 0; i < labels.size() && i < names.size(); ++i) rows.push_back(labels[i] + " / " + names[i]);
    return rows;
}

// Each case is printed as both tables, so a card that lands in the wrong one fails too. Without
// programme names, a 98 or a 109 in digital mode takes two rows, its own name and then "Keine
// Senderinfo!", while a 146 takes just the row with its name.
TEST_F(ChannelTables, WhatEachCardContributes) {
    const std::vector<CollectCase> cases = {
        {"twin 80, both channels",
         [] {
             // Frequencies are given in tenths of a megahertz: 1752 prints as 175,2.
             SetChannelB(SetCard(0, 0, 80, "ARD", "K05", 1752), "ZDF", "K07", 1892);
         },
         {"K05   | 175,2 / ARD", "K07   | 189,2 / ZDF"},
         {}},
        {"twin 80, channel B off",
         [] {
             CardRecord& c = SetCard(0, 0, 80, "ARD", "K05", 1752);
             SetChannelB(c, "ZDF", "K07", 1892);
             // Channel B keeps its name, label and frequency; bit 0x10 alone has to remove its
             // row.
             c.SetU8(CardRecord::kFlagsB, 0x10);
         },
         {"K05   | 175,2 / ARD"},
         {}},
        {"type 88, a second program on each channel",
         [] {
             CardRecord& c = SetCard(0, 0, 88, "A1", "S21", 3060);
             // On this type the first programme name entry names the second output of the channel,
             // so A2 is printed with S22 and not as another name under S21.
             c.SetAnsi(CardRecord::kProgramNames.Entry(0), "A2");
             c.SetAnsi(CardRecord::kOutputChannel2, "S22");
             c.SetBcd(CardRecord::kOutputFrequency2, IntToBcdWord(3140));
             SetChannelB(c, "B1", "S23", 3220);
             c.SetAnsi(CardRecord::kProgramNamesB.Entry(0), "B2");
             c.SetAnsi(CardRecord::kOutputChannel2B, "S24");
             c.SetBcd(CardRecord::kOutputFrequency2B, IntToBcdWord(3300));
         },
         {"S21   | 306,0 / A1", "S22   | 314,0 / A2", "S23   | 322,0 / B1", "S24   | 330,0 / B2"},
         {}},
        {"output channel FM", [] { SetCard(0, 0, 20, "Radio", "FM", 1000); }, {}, {}},
        {"109 analogue mode",
         [] { SetCard(0, 0, 109, "T", "K21", 4712).SetU8(CardRecord::kFlags, 0x20); },
         {"K21   | 471,2 / T"},
         {}},
        {"109 digital mode",
         [] { SetCard(0, 0, 109, "T", "K21", 4740); },
         {},
         {"K21   | 474,0 / T", "K21   | 474,0 / Keine Senderinfo!"}},
        {"160 analogue mode: channel A, and its card name only among the digital",
         [] {
             CardRecord& c = SetCard(0, 0, 160, "T", "K22", 4792);
             c.SetU8(CardRecord::kFlags, 0x20);
             // "Prog" must appear in neither table: the digital row of this card carries the card
             // name "T".
             c.SetAnsi(CardRecord::kProgramNames.Entry(0), "Prog");
         },
         {"K22   | 479,2 / T"},
         {"K22   | 479,2 / T"}},
        {"98 without program names", [] { SetCard(0, 0, 98, "Paket", "S30", 3780); }, {},
         {"S30   | 378,0 / Paket", "S30   | 378,0 / Keine Senderinfo!"}},
        {"146 without program names", [] { SetCard(0, 0, 146, "Paket", "S30", 3780); }, {}, {"S30   | 378,0 / Paket"}},
        {"192 outputs 3 and 4: the program names of 3, output 4 by its name without them, output 3 of 195 off",
         [] {
             // Both cards go into one project, the 192 in slot 0 and the 195 in slot 1, so their
             // rows are also sorted together.
             for (int type : {192, 195}) {
                 const int slot = type == 192 ? 0 : 1;
                 SetCard(0, slot, type, "", "", 0).SetU8(CardRecord::kFlags, 0x10);
                 CardStreamRecord& st = CardStream(0, slot);
                 const char* labels[] = {"S31", "S32"};
                 // Outputs count from 0 here, so 2 and 3 are outputs 3 and 4.
                 for (int k : {2, 3}) {
                     // The flag is 0 only for output 3 of the 195. Its label, frequency and the
                     // names "aus" are still written, so reading an output that is off would show
                     // up as extra rows.
                     st.SetU16(CardStreamRecord::OutputFlags(k), type == 192 || k == 3 ? 1 : 0);
                     // The label takes the first 5 bytes of the output's programme block; the
                     // names follow from offset 5 in entries 21 wide.
                     st.SetAnsi(TextField{uint32_t(CardStreamRecord::OutputPrograms(k)), 5}, labels[k - 2]);
                     st.SetBcd(CardStreamRecord::OutputTuning(k), IntToBcdWord(k == 2 ? 3860 : 3940));
                 }
                 // Names in the first, second and last of the nine places of output 3.
                 for (int n : {0, 1, CardRecord::kProgramNameCount - 1})
                     st.SetAnsi(TextField{uint32_t(CardStreamRecord::OutputPrograms(2) + 5), 21}.Entry(n),
                                type == 192 ? std::string("Prog ") + char('1' + n) : "aus");
                 // Output 4 gets no programme names, so it prints its own name followed by "Keine
                 // Senderinfo!", whereas output 3 of the 192 prints its programme names alone.
                 st.SetAnsi(CardStreamRecord::OutputName(3), type == 192 ? "Vier" : "Vier 195");
             }
         },
         {},
         {"S31   | 386,0 / Prog 1", "S31   | 386,0 / Prog 2", "S31   | 386,0 / Prog 9", "S32   | 394,0 / Vier",
          "S32   | 394,0 / Keine Senderinfo!", "S32   | 394,0 / Vier 195", "S32   | 394,0 / Keine Senderinfo!"}},
        {"frequency below 100 MHz keeps its leading zero",
         [] { SetCard(0, 0, 2, "Lokal", "K2", 482); },
         {"K2   | 048,2 / Lokal"},
         {}},
        {"DVB to PAL with an empty service name",
         [] { SetCard(0, 0, 104, "Karte", "K30", 5460); },
         {"K30   | 546,0 / unbekannt"},
         {}},
        {"one-slot unit: stale cards behind slot 0 are not read",
         [] {
             // The device type must make this a one-slot unit, or the two cards behind slot 0
             // would count. One of them is a type 2 and one a type 98, so a stale row would show
             // in either table.
             SetDeviceType(0, 3);
             SetCard(0, 0, 2, "Eins", "K5", 1752);
             SetCard(0, 1, 2, "Alt", "K6", 1822);
             SetCard(0, 2, 98, "Alt", "K7", 1892);
         },
         {"K5   | 175,2 / Eins"},
         {}},
    };
    for (const CollectCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProject();
        c.setup();
        // Allowed rather than expected, because only the cases with an empty table bring up the
        // message.
        desktop.AllowMessageBox(QStringLiteral("Es wurden keine"), ui::IDOK);
        for (const bool digital : {false, true}) {
            // A fresh painter for each table, so that the rows of the analogue print don't mix
            // with those of the digital one.
            RecordingPainter p;
            const bool printed = digital ? PrintDigitalChannelTable(nullptr, p) : PrintAnalogChannelTable(nullptr, p);
            const std::vector<const char*>& expected = digital ? c.digital : c.analog;
            EXPECT_EQ(printed, !expected.empty());
            std::vector<QString> want;
            for (const char* r : expected) want.push_back(QString::fromUtf8(r));
            EXPECT_EQ(Rows(p), want) << (digital ? "digital" : "analogue");
        }
    }
}

// The analogue rows of each type, every member of each rule on its own:
// channel A and B under the programme's name, the received service's or the
// transcoder output's, with the option bit set on both channels, and
// outputs C and D of the transcoders that have them.
TEST_F(ChannelTables, AnalogueRowsOfEachTypeThatTheRulesTreatApart) {
    const std::vector<const char*> none;
    // The possible name sources hold different texts (NA and NB, SA and SB, T0 to T3), so a
    // printed name tells which field the type took it from.
    const char* a = "K05   | 175,2 / NA";
    const char* b = "K07   | 189,2 / NB";
    struct Row {
        std::vector<int> types;
        std::vector<const char*> rows;
    };
    // Types are grouped by the rows they must give from identical card contents. 202 to 205 stop
    // after channel B although outputs C and D are filled and switched on.
    const Row rows[] = {
        {{0, 1, 96, 98, 110, 112, 144, 196, 248}, none},
        {{2, 74, 81, 82, 84, 86, 89, 90, 93, 94, 95, 109}, {a}},
        {{80, 83, 85, 87, 88, 91, 92, 160, 161}, {a, b}},
        {{104, 105, 106, 107, 108}, {"K05   | 175,2 / SA"}},
        {{209, 210, 211, 212, 213, 214, 215, 216, 224, 225, 226, 227, 228, 229, 230, 231},
         {"K05   | 175,2 / SA", "K07   | 189,2 / SB"}},
        {{202, 203, 204, 205}, {"K05   | 175,2 / T0", "K07   | 189,2 / T1"}},
        {{198, 199, 200, 201, 206},
         {"K05   | 175,2 / T0", "K07   | 189,2 / T1", "K09   | 203,2 / T2", "K11   | 217,2 / T3"}},
    };
    for (const Row& row : rows) {
        for (const int type : row.types) {
            SCOPED_TRACE(type);
            ResetProject();
            CardRecord& c = SetCard(0, 0, type, "NA", "K05", 1752);
            SetChannelB(c, "NB", "K07", 1892);
            c.SetAnsi(CardRecord::kServiceName, "SA");
            c.SetAnsi(CardRecord::kServiceNameB, "SB");
            // This bit puts a type such as 109 into analogue mode; without it the card would be
            // missing from this table.
            c.SetU8(CardRecord::kFlags, 0x20);
            c.SetU8(CardRecord::kFlagsB, 0x20);
            // Type 88 keeps channel B's programme names where the others keep
            // the service names: its second outputs are off here.
            if (type == 88) c.SetU8(CardRecord::kFlags2B, 0x10);
            CardStreamRecord& st = CardStream(0, 0);
            // All four outputs get a service name, but only C and D get a switch, label and
            // frequency here. A and B already have theirs from SetCard and SetChannelB.
            for (int k = 0; k < 4; ++k) {
                const size_t settings = CardStreamRecord::kTcOutputSettings + size_t(k) * TcOutputSettingsEntry::kSize;
                st.SetAnsi(TextField{uint32_t(settings + TcOutputSettingsEntry::kServiceName.offset),
                                     TcOutputSettingsEntry::kServiceName.width},
                           ("T" + std::to_string(k)).c_str());
                if (k < 2) continue;
                st.SetU16(CardStreamRecord::OutputFlags(k), 1);
                st.SetAnsi(TextField{uint32_t(CardStreamRecord::OutputPrograms(k)), 5}, k == 2 ? "K09" : "K11");
                // Output C gets 2032, printed as 203,2, and D gets 2172, printed as 217,2.
                st.SetBcd(CardStreamRecord::kTcOutputs + size_t(k) * TcOutputEntry::kSize + TcOutputEntry::kPictureCarrier,
                          IntToBcdWord(k == 2 ? 2032 : 2172));
            }
            desktop.AllowMessageBox(QStringLiteral("Es wurden keine"), ui::IDOK);
            RecordingPainter p;
            EXPECT_EQ(PrintAnalogChannelTable(nullptr, p), !row.rows.empty());
            std::vector<QString> want;
            for (const char* r : row.rows) want.push_back(QString::fromUtf8(r));
            EXPECT_EQ(Rows(p), want);
        }
    }
}

// With all nine places filled, neither the card name "Paket" nor "Keine Senderinfo!" is printed,
// and the label is repeated on each row.
TEST_F(ChannelTables, NineProgramNamesGiveNineRowsWithOneLabel) {
    CardRecord& c = SetCard(0, 0, 98, "Paket", "S30", 3780);
    for (int k = 0; k < 9; ++k) c.SetAnsi(CardRecord::kProgramNames.Entry(k), ("P" + std::to_string(k + 1)).c_str());
    ASSERT_TRUE(PrintDigitalChannelTable(nullptr, painter));
    EXPECT_EQ(Column(painter, kNameX), Q({"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}));
    EXPECT_EQ(Column(painter, kLabelX), std::vector<QString>(9, QStringLiteral("S30   | 378,0")));
}

TEST_F(ChannelTables, EqualWholeMegahertzKeepTheExchangeSortOrder) {
    // Walk order 48,9 / 48,2 / 47,0: the keys are 48, 48, 47.
    SetCard(0, 0, 2, "Neun", "K2", 489);
    SetCard(0, 1, 2, "Zwei", "K2", 482);
    SetCard(0, 2, 2, "Sieben", "K1", 470);
    ASSERT_TRUE(PrintAnalogChannelTable(nullptr, painter));
    // The first entry (48) stays ahead of the second (48) and is then exchanged with the third
    // (47), which puts "Neun" behind "Zwei". A stable sort on the same whole-megahertz keys would
    // give Sieben, Neun, Zwei.
    EXPECT_EQ(Column(painter, kNameX), Q({"Sieben", "Zwei", "Neun"}));
}

TEST_F(ChannelTables, PageFrameTitleHeaderAndFooter) {
    g_project.SetText(ProjectBlock::kSitePlace, QStringLiteral("Hannover"));
    SetCard(0, 0, 2, "Eins", "K5", 1752);
    ASSERT_TRUE(PrintAnalogChannelTable(nullptr, painter));
    EXPECT_EQ(painter.pages, 1);
    EXPECT_TRUE(painter.pageOpen);   // the caller ends the last page
    EXPECT_EQ(painter.TextAt(1000, -100), "Kanalbelegungstabelle");
    EXPECT_EQ(painter.TextAt(1000, -200), "Analoge Programme");
    EXPECT_EQ(painter.Drawn("Analoge Programme").font, PrintFont::Title);
    // Headings are centred in their cells: 685 is the middle of 560 to 810, and 1085 the middle of
    // 810 to 1360.
    EXPECT_EQ(painter.TextAt(685, -358), "Kanal | MHz");
    EXPECT_EQ(painter.TextAt(1085, -358), "Programmname");
    EXPECT_TRUE(painter.HasOutline(560, -350, 810, -400));
    EXPECT_TRUE(painter.HasOutline(810, -350, 1360, -400));
    // The first row starts where the heading ends and is 50 high. At that height 45 rows reach
    // from -400 to -2650, just above the footer at -2700.
    EXPECT_TRUE(painter.HasOutline(560, -400, 810, -450));
    EXPECT_EQ(painter.TextAt(200, -2700), "Kopfstelle: Hannover");
    EXPECT_EQ(painter.TextAt(1880, -2700), "Ausdruck vom 07.03.2026");
    EXPECT_EQ(painter.Drawn("Ausdruck vom 07.03.2026").align, TextAlign::Right);
    EXPECT_EQ(painter.TextsAtY(-2700), 2);   // no page number on one page
}

TEST_F(ChannelTables, FortyFiveEntriesCentredFortySixInTwoBlocks) {
    for (const int n : {45, 46}) {
        SCOPED_TRACE(n);
        ResetProject();
        // Eight cards fill a unit. The frequencies lie a whole megahertz apart, so no sort keys
        // are equal and P46 is certain to be the last entry.
        for (int i = 0; i < n; ++i) SetCard(i / 8, i % 8, 2, ("P" + std::to_string(i + 1)).c_str(), "K5", 1000 + 10 * i);
        RecordingPainter p;
        ASSERT_TRUE(PrintAnalogChannelTable(nullptr, p));
        // One block starts at 560; two blocks start at 150 and 1080. Within a block the heading's
        // centre lies 125 and the names 275 to the right, hence 1205 and 1355 for the second
        // block.
        const int left = n == 45 ? 560 : 150;
        EXPECT_EQ(p.TextAt(left + 125, -358), "Kanal | MHz");
        EXPECT_EQ(Column(p, left + 275).size(), 45u);
        EXPECT_EQ(p.TextAt(1205, -358), n == 46 ? "Kanal | MHz" : "<none>");
        EXPECT_EQ(Column(p, 1355), n == 46 ? Q({"P46"}) : Q({}));
        if (n == 46) { EXPECT_TRUE(p.HasOutline(1330, -400, 1880, -450)); }
    }
}

TEST_F(ChannelTables, AnalogueAndDigitalPagesOfNinety) {
    // 91 analogue entries: one page of 90. 91 digital entries: two pages.
    for (int i = 0; i < 91; ++i) SetCard(i / 8, i % 8, 2, "A", "K5", 1000 + i);
    ASSERT_TRUE(PrintAnalogChannelTable(nullptr, painter));
    EXPECT_EQ(painter.pages, 1);
    // The names of the left and right block together: 45 and 45, with the last of the 91 entries
    // left out.
    EXPECT_EQ(Column(painter, 150 + 275).size() + Column(painter, 1355).size(), 90u);

    ResetProject();
    // A 146 without programme names gives exactly one digital row, so 91 cards make 91 entries.
    for (int i = 0; i < 91; ++i) SetCard(i / 8, i % 8, 146, ("D" + std::to_string(i + 1)).c_str(), "S30", 1000 + 10 * i);
    RecordingPainter p;
    ASSERT_TRUE(PrintDigitalChannelTable(nullptr, p));
    EXPECT_EQ(p.pages, 2);
    // The print function ends page 1 itself before it starts page 2; the last page stays open for
    // the caller.
    EXPECT_EQ(p.endedPages, 1);
    EXPECT_EQ(p.TextAt(1000, -2700, 0), "Seite 1 von 2");
    EXPECT_EQ(p.TextAt(1000, -2700, 1), "Seite 2 von 2");
    EXPECT_EQ(Column(p, 1355, 0).size(), 45u);
    EXPECT_EQ(Column(p, kNameX, 1), Q({"D91"}));   // centred block on the last page
    EXPECT_EQ(p.TextAt(1000, -200, 1), "Digitale Programme");

    ResetProject();
    // Exactly 90 entries must neither start an empty second page nor print a page number.
    for (int i = 0; i < 90; ++i) SetCard(i / 8, i % 8, 146, "D", "S30", 1000 + i);
    RecordingPainter ninety;
    ASSERT_TRUE(PrintDigitalChannelTable(nullptr, ninety));
    EXPECT_EQ(ninety.pages, 1);
    EXPECT_EQ(ninety.TextsAtY(-2700), 1);   // the date only
}

TEST_F(ChannelTables, EntriesWithEmptyTextsStillPrint) {
    // Sorted first, an entry without label: the others print all the same,
    // and the page count matches what stands on the pages.
    SetCard(0, 0, 146, "Ohne", "", 1000);
    SetCard(0, 1, 146, "Mit", "S30", 3780);
    ASSERT_TRUE(PrintDigitalChannelTable(nullptr, painter));
    EXPECT_EQ(Column(painter, kNameX), Q({"Ohne", "Mit"}));
    // An empty label leaves only the fixed separator in front of the frequency, so the row still
    // has text in the label column.
    EXPECT_EQ(Column(painter, kLabelX), Q({"   | 100,0", "S30   | 378,0"}));
}

TEST_F(ChannelTables, EmptyTablesShowTheirMessageAndStartNoPage) {
    desktop.ExpectMessageBox(QStringLiteral("Es wurden keine analogen Programme zugeordnet!"),
                             QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    desktop.ExpectMessageBox(QStringLiteral("Es wurden keine digitalen Programme zugeordnet!"),
                             QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_FALSE(PrintAnalogChannelTable(nullptr, painter));
    EXPECT_FALSE(PrintDigitalChannelTable(nullptr, painter));
    // The entries are counted before the first page is started; an empty table must not leave a
    // blank sheet.
    EXPECT_EQ(painter.pages, 0);
}

TEST_F(ChannelTables, TransmodulatorOutputsThreeAndFour) {
    // Type 200: outputs 3 and 4 are analogue (to PAL) when switched on.
    SetCard(0, 0, 200, "TM", "K5", 1752);
    CardStreamRecord& st = CardStream(0, 0);
    st.SetU16(CardStreamRecord::OutputFlags(2), 1);
    st.SetAnsi(TextField{uint32_t(CardStreamRecord::OutputPrograms(2)), 5}, "K9");
    st.SetBcd(CardStreamRecord::kTcOutputs + 2 * TcOutputEntry::kSize, IntToBcdWord(2032));
    st.SetAnsi(TextField{uint32_t(CardStreamRecord::kTcOutputSettings + 2 * TcOutputSettingsEntry::kSize +
                                  TcOutputSettingsEntry::kServiceName.offset),
                         21},
               "Drei");
    // Switches channel B off. Output 4 was never switched on, so only outputs 1 and 3 remain.
    Card(0, 0).SetU8(CardRecord::kFlagsB, 0x10);
    ASSERT_TRUE(PrintAnalogChannelTable(nullptr, painter));
    // Output 1 has no service name in its transcoder settings and prints "unbekannt", not the card
    // name "TM".
    EXPECT_EQ(Rows(painter), Q({"K5   | 175,2 / unbekannt", "K9   | 203,2 / Drei"}));
}

}  // namespace
}  // namespace test
