/*
 * Checks the printed system configuration of a unit against the texts, fonts, outlines and lines
 * that a recording painter keeps. A test fills the global unit, card and stream records, prints
 * through PrintSystemConfiguration and looks up what was drawn by its coordinates, so a shifted
 * table fails as surely as a wrong text. The records outlive a single pass, so the loops over
 * device and card types reset the project before they fill it again. Records count units, slots
 * and inputs from zero, while the print call counts units from one. The last test asks the
 * modulation formatter directly, without a painter.
 */
#include "ReportTestSupport.h"
#include "model/CardTypeTable.h"
#include "shell/Reports.h"

#include <functional>

namespace test {
namespace {

using SystemConfiguration = ReportTest;

// Text line n of the card table, counted from its top (the first row starts at line 2).
constexpr int LineY(int n) { return -1048 - 50 * n; }

// Fills satellite input i of unit u, both counted from zero. Just the name, the band and the
// oscillator are written; the rest of the entry stays as it was. The defaults print as "horizontal
// / high" and "9750 MHz", which the table test expects in the first row.
void NameInput(int u, int i, const char* satellite, char band = 'H', const char* lnc = "9750") {
    SatInputEntry& in = g_units[u].header.satInputs[i];
    in.SetAnsi(SatInputEntry::kSatelliteName, satellite);
    in.SetU8(SatInputEntry::kBand, uint8_t(band));
    in.SetAnsi(SatInputEntry::kLncOscillator, lnc);
}

// What the report must show for one device type. The labels may be fewer than the rows: the W-5
// case checks the top four of its 12. An empty label stands for a row that is outlined but has no
// text in the label cell.
struct DeviceCase {
    int deviceType;
    const char* model;
    std::vector<const char*> labels;   // input labels from the top
    int rows;                          // rows of the three right cells
    const char* lncLine;               // "" = none
    int slotCount;
    // Counted from zero and in ascending order. The first and the last entry are compared with the
    // first and last printed name, so the list must not be empty.
    std::vector<int> namedInputs;      // inputs whose satellite name prints
};

// All 16 inputs are given a name, so the device type decides which of them print. Row n of the
// table, from zero, has its top at -200 - 50 * n and its text 8 below that: the third input's row
// starts at -300 and its text stands at -308. The M16 and Extern cases end with input 14, because
// inputs 15 and 16 also need the unit flags, which are not set here.
TEST_F(SystemConfiguration, SatTableAndSlotsByDeviceType) {
    const std::vector<DeviceCase> cases = {
        {0, " W-5 Serie", {"X", "Y", "Extern 1", "Extern 2"}, 12, "LNC-Speisespannung für X/Y Eingänge: EIN", 5,
         {0, 1, 11}},
        {4, " W-2 twin", {"1-A", "2-A", "1-B", "2-B"}, 4, "LNC-Speisespannung für Eingang 1-A: EIN", 2, {0, 3}},
        {3, " ZR1", {"1", "2", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}, 16, "", 1, {0, 1}},
        {1, " M16", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}, 16, "", 8,
         {0, 1, 13}},
        {16, " Extern", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}, 16, "",
         8, {0, 1, 13}},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.deviceType);
        ResetProject();
        SetDeviceType(0, c.deviceType);
        // This 'E' is what the LNC supply line prints as "EIN". It is set for each device type,
        // but just the cases with an lncLine text look for that line.
        g_units[0].header.SetU8(UnitHeader::kSupplyFlags, 'E');
        for (int i = 0; i < 16; ++i) NameInput(0, i, ("Sat" + std::to_string(i + 1)).c_str());
        NameInput(0, 2, "unbelegt");
        RecordingPainter p;
        ASSERT_TRUE(PrintSystemConfiguration(p, 1));
        EXPECT_EQ(p.TextAt(1000, 0), "Systemkonfiguration");
        EXPECT_EQ(p.TextAt(1000, -70), QStringLiteral("1. Grundeinheit:") + c.model);
        EXPECT_EQ(p.Drawn(QStringLiteral("1. Grundeinheit:") + c.model).font, PrintFont::Underlined);
        EXPECT_EQ(p.TextAt(1250, -158), "Polarisation / Frequenzband");
        for (size_t i = 0; i < c.labels.size(); ++i) {
            const int top = -200 - 50 * int(i);
            EXPECT_EQ(p.At(300, top - 8), *c.labels[i] ? Q({c.labels[i]}) : Q({})) << i;
            EXPECT_TRUE(p.HasOutline(200, top, 400, top - 50)) << i;
        }
        // Pins the end of the table: with 12 rows the last right-hand cell reaches from -750 to
        // -800, and no such cell follows from -800 to -850. The label loop cannot show this for
        // the W-5 case, which lists four labels.
        EXPECT_TRUE(p.HasOutline(1500, -200 - 50 * (c.rows - 1), 1800, -200 - 50 * c.rows));
        EXPECT_FALSE(p.HasOutline(1500, -200 - 50 * c.rows, 1800, -250 - 50 * c.rows));
        std::vector<QString> named;
        for (int i : c.namedInputs) named.push_back(QStringLiteral("Sat%1").arg(i + 1));
        std::vector<QString> printed;
        // The names start at -208, so the limit of -200 leaves out anything drawn higher up in the
        // same column, such as a heading.
        for (const DrawnText& t : p.texts)
            if (t.x == 700 && t.y < -200) printed.push_back(t.text);
        // Must be an ASSERT: front() and back() of an empty vector are undefined, so the test has
        // to stop here if no name was printed.
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.front(), named.front());
        EXPECT_EQ(printed.back(), named.back());
        EXPECT_EQ(p.TextAt(1250, -208), "horizontal / high");
        EXPECT_EQ(p.TextAt(1650, -208), "9750 MHz");
        EXPECT_EQ(p.At(700, -308), Q({}));   // "unbelegt" leaves its row empty
        // The supply line takes the place directly below the last row, across the full width: its
        // top is -800 after 12 rows and -400 after 4.
        if (*c.lncLine) {
            const int top = -200 - 50 * c.rows;
            EXPECT_TRUE(p.HasOutline(200, top, 1800, top - 50));
            EXPECT_EQ(p.TextAt(230, top - 8), QString::fromUtf8(c.lncLine));
        }
        EXPECT_EQ(p.TextAt(950, -1048),
                  c.deviceType == 0 || c.deviceType == 4 ? "Programmname" : "Programmname [Eingang]");
        int line = 2;
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(p.At(280, LineY(line)), s < c.slotCount ? std::vector<QString>{QString::asprintf("%d.", s + 1)}
                                                          : std::vector<QString>{})
                << s;
            line += 2;
        }
        EXPECT_EQ(p.TextAt(325, LineY(2)), "unbestückt");
    }
}

// Either flag value, 1 or 2, brings out both names; with 0 the cell is still outlined but holds no
// name. Input 15 has index 14, hence the top at -200 - 50 * 14 = -900 and the text at -908.
TEST_F(SystemConfiguration, SixteenInputsNeedTheUnitFlagsForInputsFifteenAndSixteen) {
    SetDeviceType(0, 1);
    NameInput(0, 14, "Sat15");
    NameInput(0, 15, "Sat16");
    for (const int flags : {0, 1, 2}) {
        g_units[0].header.SetU8(UnitHeader::kUnitFlags, uint8_t(flags));
        RecordingPainter p;
        PrintSystemConfiguration(p, 1);
        EXPECT_TRUE(p.HasOutline(400, -900, 1000, -950));
        EXPECT_EQ(p.At(700, -908), flags ? Q({"Sat15"}) : Q({}));
        EXPECT_EQ(p.At(700, -958), flags ? Q({"Sat16"}) : Q({}));
    }
}

// The unit has index 1 in the records and number 2 in the print. Each version byte prints as its
// two hex digits, so 0x12 and 0x34 give "12.34".
TEST_F(SystemConfiguration, UnitLineVersionAndBusAddress) {
    SetDeviceType(1, 1);
    g_hardwareInfo[1].SetU8(HardwareInfo::kUnitVersion, 0x12);
    g_hardwareInfo[1].SetU8(HardwareInfo::kUnitVersion + 1, 0x34);
    g_project.SetBusAddress(1, 7);
    NameInput(1, 1, "Astra");
    PrintSystemConfiguration(painter, 2);
    EXPECT_EQ(painter.TextAt(1000, -70), "2. Grundeinheit: M16 - Version 12.34");   // no bus system
    // Address 7 was stored before the first print; this flag alone brings it into the heading. The
    // second print gets its own painter, so that the two headings at the same position stay apart.
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    RecordingPainter p;
    PrintSystemConfiguration(p, 2);
    EXPECT_EQ(p.TextAt(1000, -70), "2. Grundeinheit: M16 - Version 12.34 (Busadresse: 7)");
}

// Unit 20 is never set up, yet it is printed and not refused: it comes out as a W-8 with eight
// empty slots and no satellite name.
TEST_F(SystemConfiguration, NeverConfiguredUnitAndFooter) {
    // The directory name has a dot as well. The footer has to arrive at "Anlage", so cutting the
    // path at its first dot would fail here.
    g_projectPath = QStringLiteral("/home/anlagen/alt.v2/Anlage.m16");
    g_project.SetAnsi(ProjectBlock::kSiteName1, "Hotel");
    g_project.SetAnsi(ProjectBlock::kSiteName2, "Nord");
    g_project.SetAnsi(ProjectBlock::kSiteStreet, "Weg 1");
    ASSERT_TRUE(PrintSystemConfiguration(painter, 20));
    // The report returns with the page still open, so ending the page is up to the caller.
    EXPECT_TRUE(painter.pageOpen);
    EXPECT_EQ(painter.TextAt(1000, -70), "20. Grundeinheit: W-8");
    EXPECT_EQ(Column(painter, 325), std::vector<QString>(8, QStringLiteral("unbestückt")));
    EXPECT_TRUE(painter.At(700, -208).empty());
    EXPECT_EQ(painter.TextAt(200, -2700), "Projekt: ");
    EXPECT_EQ(painter.TextAt(440, -2700), "Hotel / Nord");
    EXPECT_EQ(painter.TextAt(440, -2750), "Weg 1");
    EXPECT_EQ(painter.TextAt(200, -2800), "Ausdruck vom 07.03.2026");
    EXPECT_EQ(painter.TextAt(1800, -2800), "Projektdatei: Anlage");
    EXPECT_EQ(painter.Drawn("Projektdatei: Anlage").align, TextAlign::Right);
}

TEST_F(SystemConfiguration, RowsTakeTwoOrFourLinesWithTheirGrid) {
    SetCard(0, 0, 88, "A1", "K5", 1752);
    SetCard(0, 1, 193, "Router");   // four lines, as its names reach lines 3 and 4
    SetCard(0, 2, 2, "Zwei", "K6", 1822);
    g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(2) + HardwareInfo::kCardVersion, 0x01);
    g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(2) + HardwareInfo::kCardVersion + 1, 0x07);
    ASSERT_TRUE(PrintSystemConfiguration(painter, 1));
    EXPECT_EQ(painter.TextAt(280, LineY(2)), "1.");
    EXPECT_EQ(painter.TextAt(280, LineY(6)), "2.");
    EXPECT_EQ(painter.TextAt(280, LineY(10)), "3.");
    EXPECT_EQ(painter.TextAt(280, LineY(12)), "4.");
    const int row = FindCardTypeRow(2, 0);
    EXPECT_EQ(painter.TextAt(325, LineY(10)), QString::fromUtf16(g_cardTypeTable[size_t(row)].name));
    EXPECT_EQ(painter.TextAt(325, LineY(11)), "Version 01.07");
    EXPECT_EQ(painter.Drawn("Version 01.07").font, PrintFont::Tiny);
    // Compares the end points in the order they were drawn: the same line drawn from the other end
    // would not match.
    const auto hasLine = [&](int x1, int y1, int x2, int y2) {
        return std::any_of(painter.lines.begin(), painter.lines.end(), [&](const DrawnLine& l) {
            return l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2;
        });
    };
    EXPECT_TRUE(hasLine(200, -1340, 1900, -1340));   // below the four lines of slot 1
    EXPECT_TRUE(hasLine(1260, -1140, 1260, -1340));
    EXPECT_TRUE(hasLine(200, -1540, 1900, -1540));   // below slot 2
    EXPECT_TRUE(hasLine(200, -1640, 1900, -1640));   // below slot 3
    EXPECT_EQ(painter.TextAt(1340, -1098), "[MHz]");
}

struct CardCase {
    const char* what;
    int deviceType;
    std::function<void()> setup;   // the card in slot 0 of unit 0
    std::vector<const char*> name, satIf, mod, hf;   // per line; "-" = nothing drawn
};

void ExpectColumn(const RecordingPainter& p, int x, const std::vector<const char*>& want, const char* column) {
    for (size_t j = 0; j < want.size(); ++j) {
        const std::vector<QString> got = p.At(x, LineY(2 + int(j)));
        if (std::string(want[j]) == "-")
            EXPECT_TRUE(got.empty()) << column << " line " << j + 1 << ": " << (got.empty() ? "" : got[0].toStdString());
        else
            EXPECT_EQ(got, Q({want[j]})) << column << " line " << j + 1;
    }
}

// Frequencies are BCD words whose comma depends on the card type. A SAT-IF of 1234 prints as
// "1.234" and 950 as "950", while the terrestrial 47, whose high byte is zero, prints as the bare
// digits "0047".
TEST_F(SystemConfiguration, ProgramNamesDesignationsAndFrequencies) {
    const std::vector<CardCase> cases = {
        {"analogue receiver in an eight-slot unit", 2,
         [] { SetCard(0, 0, 2, "ARD", "K05", 1752).SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1234)); },
         {"ARD [1(A)]", "-"}, {"1.234", "-"}, {"PAL", "-"}, {"175,2 MHz - K05", "-"}},
        {"no designation in a five-slot unit, SAT-IF below 1000", 0,
         [] { SetCard(0, 0, 2, "ARD", "K05", 1752).SetBcd(CardRecord::kInputFrequency, IntToBcdWord(950)); },
         {"ARD", "-"}, {"950", "-"}, {"PAL", "-"}, {"175,2 MHz - K05", "-"}},
        {"terrestrial carrier", 2,
         [] {
             // The same 4712 is stored as input and as output. The SAT-IF column adds a 5 to the
             // tenths, "471,25", while the HF column prints "471,2".
             CardRecord& c = SetCard(0, 0, 74, "T", "K21", 4712);
             c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(4712));
         },
         {"T [1(A)]", "-"}, {"471,25", "-"}, {"PAL", "-"}, {"471,2 MHz - K21", "-"}},
        {"carrier with an empty high byte", 2,
         [] { SetCard(0, 0, 74, "T", "K21", 4712).SetBcd(CardRecord::kInputFrequency, IntToBcdWord(47)); },
         {"T [1(A)]", "-"}, {"0047", "-"}, {"PAL", "-"}, {"471,2 MHz - K21", "-"}},
        {"DVB-C twin with a modulation and one without a name", 1,
         [] {
             // Channel A's 0x30 prints as "64QAM", while B's 0x70 has no text and leaves its cell
             // undrawn. B has channel S31 and 386,0 MHz stored, but the 0x10 in its flags prints
             // "--- aus ---" in their place.
             CardRecord& c = SetCard(0, 0, 146, "Kabel", "S30", 3780);
             c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(3060));
             c.SetU8(CardRecord::kOutputModulation, 0x30);
             SetChannelB(c, "KabelB", "S31", 3860);
             c.SetU8(CardRecord::kOutputModulationB, 0x70);
             c.SetU8(CardRecord::kFlagsB, 0x10);
         },
         {"Kabel [DVB-C]", "KabelB [DVB-C]"}, {"306,0", "0000"}, {"64QAM", "-"},
         {"378,0 MHz - S30", "--- aus ---"}},
        {"service filter on ASI", 2,
         [] {
             // Both HF lines read "ASI", although the card has S40 and 406,0 MHz stored. The
             // designations follow the tuner bytes: 0x04 gives "ASI" and 0x11 gives "DVB-T".
             SetCard(0, 0, 196, "Filter", "S40", 4060);
             CardStream(0, 0).SetU8(CardStreamRecord::kTunerA, 0x04);
             CardStream(0, 0).SetU8(CardStreamRecord::kTunerB, 0x11);
         },
         {"Filter [ASI]", " [DVB-T]"}, {"----", "0000"}, {"----", "----"}, {"ASI", "ASI"}},
        {"terrestrial twin", 2,
         [] {
             CardRecord& c = SetCard(0, 0, 160, "T", "K22", 4792);
             // Stored from zero and printed from one: B's 1 becomes "[2]", and A's index, left at
             // 0, becomes "[1]".
             c.SetU8(CardRecord::kInputIndexB, 1);
         },
         {"T [Terr][1]", " [Terr][2]"}, {"0000", "0000"}, {"PAL", "PAL"}, {"479,2 MHz - K22", "000,0 MHz - "}},
        {"analogue twin 88 on four lines", 2,
         [] {
             // The four lines come from four sets of fields: A's first and second program, then
             // B's first and second. Each has its own frequency, so a mixed-up line shows. The
             // last one is stored as 330,0 MHz but is switched off by its own flag.
             CardRecord& c = SetCard(0, 0, 88, "A1", "S21", 3060);
             c.SetAnsi(CardRecord::kProgramNames.Entry(0), "A2");
             c.SetAnsi(CardRecord::kOutputChannel2, "S22");
             c.SetBcd(CardRecord::kOutputFrequency2, IntToBcdWord(3140));
             SetChannelB(c, "B1", "S23", 3220);
             c.SetAnsi(CardRecord::kProgramNamesB.Entry(0), "B2");
             c.SetAnsi(CardRecord::kOutputChannel2B, "S24");
             c.SetBcd(CardRecord::kOutputFrequency2B, IntToBcdWord(3300));
             c.SetU8(CardRecord::kFlags2B, 0x10);
         },
         {"A1 [AV]", "A2 [AV]", "B1 [AV]", "B2 [AV]"}, {"----", "----", "----", "----"},
         {"PAL", "PAL", "PAL", "PAL"}, {"306,0 MHz - S21", "314,0 MHz - S22", "322,0 MHz - S23", "--- aus ---"}},
        {"FM card 131 with its third program off", 2,
         [] {
             CardRecord& c = SetCard(0, 0, 131, "FM", "", 8750);
             for (int k = 0; k < 4; ++k) {
                 c.SetAnsi(CardRecord::kProgramNames.Entry(k), ("P" + std::to_string(k + 1)).c_str());
                 c.SetBcd(CardRecord::kFmPrograms + 4 * size_t(k) + 2, IntToBcdWord(9000 + 100 * k));
             }
             // Byte 8 is the first byte of the third entry (2 * 4). Its 0x80 prints "--- aus ---"
             // although 9200 is stored as the frequency.
             c.SetU8(CardRecord::kFmPrograms + 8, 0x80);
         },
         {"FM [1(A)]-> P1", " [1(B)]-> P2", "-> P3", "-> P4"}, {"000", "000", "-", "-"}, {"FM", "FM", "FM", "FM"},
         {"87,50 MHz", "100,00 MHz", "--- aus ---", "93,00 MHz"}},
        {"router 193 on four lines", 2,
         [] {
             SetCard(0, 0, 193, "Router");
             CardStreamRecord& st = CardStream(0, 0);
             st.SetAnsi(CardStreamRecord::OutputName(2), "Drei");
             st.SetU16(CardStreamRecord::InputOptionWord(2), 0x0100);   // output 3 from input 2
             // Block 1 belongs to the second input, so output 3 prints "5(In2)". The other outputs
             // keep option word 0 and thus print the first input with its code 0, "0(In1)".
             st.SetU16(CardStreamRecord::ChannelBlock(1) + CardStreamRecord::kInputCode, 5);
         },
         {"Router [0(In1)]", " [0(In1)]", "Drei [5(In2)]", " [0(In1)]"}, {"000", "000", "-", "-"},
         {"QPSK", "QPSK", "-", "-"}, {"000,0 MHz - ", "000,0 MHz - ", "-", "-"}},
        {"transmodulator 200 with its outputs 3 and 4", 2,
         [] {
             SetCard(0, 0, 200, "TM", "K5", 1752);
             CardStreamRecord& st = CardStream(0, 0);
             const size_t settings3 = CardStreamRecord::kTcOutputSettings + 2 * TcOutputSettingsEntry::kSize;
             // Index 2 is output 3. This bit makes its tag "[A]"; output 4, whose flags are not
             // set, prints "[9]" and no service name.
             st.SetU32(settings3 + TcOutputSettingsEntry::kDecoderFlags, 1u << 16);
             st.SetAnsi(TextField{uint32_t(settings3 + TcOutputSettingsEntry::kServiceName.offset), 21}, "Dienst");
             st.SetAnsi(CardStreamRecord::OutputName(2), "Out3");
             st.SetU16(CardStreamRecord::InputOptionWord(2), 0x0100);
             st.SetU16(CardStreamRecord::ChannelBlock(1) + CardStreamRecord::kInputCode, 5);
             // Here a set bit means on, unlike the 0x10 in the card's flags, which means off.
             // Output 4 does not get it and prints "--- aus ---".
             st.SetU16(CardStreamRecord::OutputFlags(2), 1);
             st.SetAnsi(TextField{uint32_t(CardStreamRecord::OutputPrograms(2)), 5}, "K9");
             st.SetBcd(CardStreamRecord::kTcOutputs + 2 * TcOutputEntry::kSize, IntToBcdWord(2032));
             st.SetBcd(CardStreamRecord::ExtraInputTuning(2), IntToBcdWord(1400));
         },
         {"TM [0(In1)]", " [0(In1)]", "Out3 [5(In2)]-[A]>Dienst", " [0(In1)]-[9]>"}, {"000", "000", "1.400", "000"},
         {"PAL", "PAL", "PAL", "PAL"}, {"175,2 MHz - K5", "000,0 MHz - ", "203,2 MHz - K9", "--- aus ---"}},
    };
    // The order matters: the reset would wipe a device type or card set before it, and without the
    // reset a case would inherit the stream settings of the one before.
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProject();
        SetDeviceType(0, c.deviceType);
        c.setup();
        RecordingPainter p;
        ASSERT_TRUE(PrintSystemConfiguration(p, 1));
        ExpectColumn(p, 675, c.name, "name");
        ExpectColumn(p, 1340, c.satIf, "SAT-ZF");
        ExpectColumn(p, 1500, c.mod, "Mod.");
        ExpectColumn(p, 1745, c.hf, "HF");
    }
}

// A card of a type named "N" in slot 0 of an eight-slot unit (whose rows
// name their inputs), alone in the project, tuner A a DVB-T tuner on ASI and
// tuner B a DVB-C one.
class SystemConfigurationByType : public ReportTest {
protected:
    // Returns the card record itself, so a test can go on filling it before it prints. The reset
    // has to come first, since it would clear the tuner bytes. Each call starts the project anew,
    // so a card from an earlier call does not last.
    static CardRecord& CardOnTwoTuners(int type) {
        ResetProject();
        SetDeviceType(0, 2);
        CardStream(0, 0).SetU8(CardStreamRecord::kTunerA, 0x14);
        CardStream(0, 0).SetU8(CardStreamRecord::kTunerB, 0x02);
        return SetCard(0, 0, type, "N");
    }
};

// The input each type is designated by, every member of each designation
// rule on its own, channel A on the row's first line and channel B on its
// second: "AV", "ASI", "DVB-T", "DVB-C", the tuner byte, a numbered
// terrestrial input, the SAT input of the output, the input's number, and
// "Kanal A" on B where B's option bit is set. Channel A's input is number 3,
// B's number 4; tuner A is a DVB-T tuner on ASI, tuner B a DVB-C one.
TEST_F(SystemConfigurationByType, DesignationOfEachTypeThatTheRulesTreatApart) {
    struct Row {
        std::vector<int> types;
        const char* a;
        const char* b;   // null: the card has no channel B line with a designation
    };
    const Row rows[] = {
        {{83, 88, 91, 92}, "AV", "AV"},
        {{110, 111}, "AV", nullptr},
        {{122, 128, 156, 220}, "ASI", "ASI"},
        {{216}, "ASI", "Kanal A"},
        {{105}, "DVB-T", nullptr},
        {{144, 145, 208, 223}, "DVB-T", "DVB-T"},
        {{212, 224, 227}, "DVB-T", "Kanal A"},
        {{106}, "DVB-C", nullptr},
        {{146, 147, 148, 218, 222}, "DVB-C", "DVB-C"},
        {{213, 215, 225, 231}, "DVB-C", "Kanal A"},
        {{154, 155, 204, 205}, "DVB-T", "DVB-C"},
        {{196, 248, 249, 250, 251, 252}, "ASI", "DVB-C"},
        {{76, 77, 109}, "Terr][3", nullptr},
        {{84, 160, 161}, "Terr][3", "Terr][4"},
        {{149, 150, 151, 192, 193, 194, 195, 200, 201}, "0(In1)", "0(In1)"},
        {{209, 210, 211, 214, 226, 228, 229, 230}, "3(A)", "Kanal A"},
        {{80, 112}, "3(A)", "4(B)"},
        {{74}, "3(A)", nullptr},
    };
    // Takes the text from the first " [" to the last "]", so "N [3(A)]" gives "3(A)". A
    // designation in two brackets keeps the inner pair: "N [Terr][3]" gives "Terr][3", the form
    // used in the rows above. A line with no text or no brackets gives an empty string.
    const auto designation = [](const RecordingPainter& p, int line) {
        const std::vector<QString> got = p.At(675, LineY(2 + line));
        const QString text = got.empty() ? QString() : got[0];
        const qsizetype open = text.indexOf(QStringLiteral(" [")), close = text.lastIndexOf(QLatin1Char(']'));
        return open < 0 || close < open ? QString() : text.mid(open + 2, close - open - 2);
    };
    for (const Row& row : rows) {
        for (const int type : row.types) {
            SCOPED_TRACE(type);
            CardRecord& c = CardOnTwoTuners(type);
            c.SetAnsi(CardRecord::kNameB, "NB");
            c.SetU8(CardRecord::kInputIndex, 2);
            c.SetU8(CardRecord::kInputIndexB, 3);
            // Set for every type, though just some heed it: 212 then prints "Kanal A" for channel
            // B, while 144 still prints "DVB-T".
            c.SetU8(CardRecord::kFlagsB, 0x20);
            RecordingPainter p;
            ASSERT_TRUE(PrintSystemConfiguration(p, 1));
            EXPECT_EQ(designation(p, 0), QString::fromUtf8(row.a));
            // A null b becomes an empty text, which fits both a missing second line and one
            // without brackets.
            EXPECT_EQ(designation(p, 1), QString::fromUtf8(row.b ? row.b : ""));
        }
    }
}

// The SAT-IF column of each type, every member of each rule on its own:
// channel A's input 875,0 and B's 900,0 as a SAT-IF, an analogue carrier,
// megahertz, by the tuner byte (A's tuner on ASI, B's on DVB-C), none, or an
// FM input (B's from its own word or, on the other FM cards, from the input
// symbol rate's, 950,0).
TEST_F(SystemConfigurationByType, SatIfOfEachTypeThatTheRulesTreatApart) {
    struct Row {
        std::vector<int> types;
        const char* a;
        const char* b;   // "-": the card has no channel B line
    };
    // One stored word shows the rules apart: 8750 comes out as "875,05", "875,0", "87,50" or
    // "8.750", or as "----" where the type shows no frequency.
    const Row rows[] = {
        {{86, 160, 161}, "875,05", "900,05"},
        {{74, 76, 77, 109}, "875,05", "-"},
        {{105, 106}, "875,0", "-"},
        {{144, 145, 146, 147, 148, 154, 155, 204, 205, 208, 212, 213, 214, 215, 218, 222, 223, 224, 225, 227, 231},
         "875,0", "900,0"},
        {{196, 248, 249, 250, 251, 252}, "----", "900,0"},
        {{82, 83, 88, 91, 92, 122, 128, 156, 216}, "----", "----"},
        {{75, 110, 111}, "----", "-"},
        {{84}, "87,50", "90,00"},
        {{162}, "87,50", "95,00"},
        {{80, 112}, "8.750", "9.000"},
        {{2}, "8.750", "-"},
    };
    for (const Row& row : rows) {
        for (const int type : row.types) {
            SCOPED_TRACE(type);
            CardRecord& c = CardOnTwoTuners(type);
            // Three different values, so the printed number tells which field was read: on channel
            // B, type 84 prints "90,00" from B's own word and type 162 prints "95,00" from the
            // symbol rate's.
            c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(8750));
            c.SetBcd(CardRecord::kInputFrequencyB, IntToBcdWord(9000));
            c.SetBcd(CardRecord::kInputSymbolRate, IntToBcdWord(9500));
            RecordingPainter p;
            ASSERT_TRUE(PrintSystemConfiguration(p, 1));
            ExpectColumn(p, 1340, {row.a, row.b}, "SAT-ZF");
        }
    }
}

// The type can outweigh the stored nibble: type 2 stays "PAL" with a 3, which is 64QAM on a DVB-C
// card. Values without a name, such as 6 and 15 here, give an empty text.
TEST_F(SystemConfiguration, ModulationTexts) {
    const struct {
        int type, line, nibble;
        const char* text;
    } cases[] = {{84, 0, 0, "FM"},     {223, 1, 0, "----"},   {252, 0, 0, "DVB-T"}, {2, 0, 3, "PAL"},
                 {98, 0, 0, "QPSK"},   {98, 1, 1, "16QAM"},   {149, 2, 2, "32QAM"}, {149, 3, 4, "128QAM"},
                 {250, 0, 5, "256QAM"}, {113, 0, 6, ""},      {208, 1, 15, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ResetProject();
        CardRecord& card = SetCard(0, 0, c.type);
        // The modulation sits in the upper half of its byte, so nibble 5 is stored as 0x50.
        const uint8_t high = uint8_t(c.nibble << 4);
        card.SetU8(c.line == 0 ? CardRecord::kOutputModulation : CardRecord::kOutputModulationB, high);
        if (c.line >= 2) CardStream(0, 0).SetU8(CardStreamRecord::OutputTuning(c.line) + 4, high);
        EXPECT_EQ(FormatModulation(0, 0, c.line), QString::fromUtf8(c.text));
    }
}

}  // namespace
}  // namespace test
