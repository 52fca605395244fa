// Matching the planned programs of the cards with the satellite databases:
// a small project whose cards cover the channel kinds, answered box by box.
#include <gtest/gtest.h>

#include "SatTestFiles.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "model/Store.h"
#include "satellite/ProgramLists.h"
#include "satellite/ProgramMatching.h"

namespace {

using namespace sattest;

const QString kQuestion = QStringLiteral(
    "Sollen die projektierten Programmdaten dieser Karte durch die\naktuellen Programmdaten aus der "
    "Satellitendatenbank ersetzt werden?");

class ProgramMatching : public ::testing::Test {
protected:
    ProgramMatching() {
        ResetProject();
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        g_units[0].header.SetU8(UnitHeader::kDeviceType, 2);   // input index bytes
        SatInputEntry& in = g_units[0].header.satInputs[0];
        in.SetAnsi(SatInputEntry::kSatelliteName, "Astra");
        in.SetU8(SatInputEntry::kBand, 'h');
    }
    ~ProgramMatching() override { ResetProject(); }

    void Database(std::initializer_list<QByteArray> analog, std::initializer_list<QByteArray> digital,
                  std::initializer_list<QByteArray> dvbS2) {
        dir.Write("Satelliten/Astra.sat", SatFile(analog, digital, dvbS2));
    }
    static CardRecord& Slot(int s, int type, const char* name, int input = 0) {
        CardRecord& c = Card(0, s);
        c.SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        c.SetAnsi(CardRecord::kName, name);
        c.SetU8(CardRecord::kInputIndex, static_cast<uint8_t>(input));
        return c;
    }
    void Ask(const QString& title, int answer) {
        desktop.ExpectMessageBox(kQuestion, title, ui::MB_YESNO | ui::MB_ICONQUESTION, answer);
    }
    void Report(const QString& text) {
        desktop.ExpectMessageBox(text, "Information!", ui::MB_OK | ui::MB_ICONINFORMATION);
    }

    test::TempProgramDir dir;
    test::ScriptedDesktop desktop;
};

TEST_F(ProgramMatching, ChannelKindsAreComparedAskedAndWritten) {
    Database({AnalogLine("Das Erste", 'h', "11000", "7,020", "7,200", 'S', '2', '5'),
              AnalogLine("Radio", 'h', "10950", "7,380", "7,560", 'A', 'P', 'J')},
             {DigitalLine('D', "ZDFvision", 'h', "11953", "1079", "1", "27500", "3/4", {"ZDF"})},
             {DigitalLine('2', "HD", 'h', "11362", "1011", "1", "22000", "auto", {"HD1"})});

    // An analogue receiver: every value differs, bit 3 of the sound byte stays.
    CardRecord& analogue = Slot(0, 64, "Das Erste");
    analogue.SetU8(34, 0x08);
    // The radio twin: type 81's own sound codes and bit 6; channel B refused.
    CardRecord& radio = Slot(1, 81, "Radio");
    radio.SetAnsi(CardRecord::kNameB, "Radio");
    // A digital receiver with a code-rate byte.
    Slot(2, 97, "ZDFvision");
    // A DVB-S2 type whose 0x80 code rate stays and whose values already agree: no question.
    CardRecord& same = Slot(3, 242, "HD");
    same.SetU8(27, 0x12), same.SetU8(28, 0x16), same.SetU8(40, 0x00), same.SetU8(41, 0x22), same.SetU8(42, 0x80);
    same.SetU16(244, 1011), same.SetU16(246, 1);
    // A four-channel card: channel A and channel 3 in the stream record, both refused.
    Slot(4, 150, "ZDFvision");
    CardStreamRecord& stream = CardStream(0, 4);
    stream.SetU8(0x6C, 1);      // input entry 0: SAT input 0
    stream.SetU8(0x4E, 0x04);   // channel 1 DVB-S on input entry 0
    stream.SetU8(0x52, 0x04);   // channel 3 DVB-S on input entry 0
    stream.SetAnsi(TextField{0x8E, 24}, "HD");
    // Neither another case, nor another input, nor a type without database programs.
    Slot(5, 64, "das erste");
    Slot(6, 64, "Das Erste", 1);
    Slot(7, 75, "Das Erste");

    Ask("1. Einheit, 1. Karte / Programm: Das Erste", ui::IDYES);
    Ask("1. Einheit, 2. Karte (Kanal A) / Programm: Radio", ui::IDYES);
    Ask("1. Einheit, 2. Karte (Kanal B) / Programm: Radio", ui::IDNO);
    Ask("1. Einheit, 3. Karte / Programm: ZDFvision", ui::IDYES);
    Ask("1. Einheit, 5. Karte (Kanal A1) / Programm: ZDFvision", ui::IDNO);
    Ask("1. Einheit, 5. Karte (Kanal B1) / Programm: HD", ui::IDNO);
    Report("Es wurden die Programmdaten von 3  Kanälen aktualisiert!");
    OnMatchProgramData(nullptr);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);

    struct Byte {
        int slot;
        size_t offset;
        uint8_t value;
    };
    const Byte expected[] = {
        {0, 27, 0x50}, {0, 28, 0x12}, {0, 30, 0x20}, {0, 31, 0x70}, {0, 32, 0x00}, {0, 33, 0x72}, {0, 34, 0x09},
        // 10950 - 9750 = 1200; 'P' 0xC0 | 'J' 0x30 | 'A' 0x02, and bit 6 of the flags.
        {1, 27, 0x00}, {1, 28, 0x12}, {1, 34, 0xF2}, {1, 29, 0x40}, {1, 833, 0x00}, {1, 840, 0x00},
        // 11953 - 9750 = 2203; "27500" gives 27 50; "3/4" 0x34.
        {2, 27, 0x03}, {2, 28, 0x22}, {2, 40, 0x50}, {2, 41, 0x27}, {2, 42, 0x34},
        {3, 42, 0x80}, {4, 27, 0x00}, {5, 27, 0x00}, {6, 27, 0x00}, {7, 27, 0x00},
    };
    for (const Byte& b : expected)
        EXPECT_EQ(Card(0, b.slot).U8(b.offset), b.value) << "slot " << b.slot << " +" << b.offset;
    EXPECT_EQ(Card(0, 2).U16(244), 1079);
    EXPECT_EQ(Card(0, 2).U16(246), 1);
    // The standard follows the database whatever the answer.
    EXPECT_EQ(stream.U8(0x52), 0x08);
    EXPECT_EQ(stream.U8(0x4E), 0x04);
    EXPECT_EQ(stream.U16(0x8E + 24), 0);
}

TEST_F(ProgramMatching, RepeatedEntriesAskAgainUntilTaken) {
    const QByteArray line = AnalogLine("Das Erste", 'h', "11000", "7,020", "7,200", 'S', '2', '5');
    Database({line, line}, {}, {});
    const QString title = "1. Einheit, 1. Karte / Programm: Das Erste";
    // Refused twice: two questions and nothing updated.
    Slot(0, 64, "Das Erste");
    Ask(title, ui::IDNO);
    Ask(title, ui::IDNO);
    Report("Es wurde keine Karte aktualisiert!");
    OnMatchProgramData(nullptr);
    EXPECT_EQ(Card(0, 0).U8(28), 0);
    // Taken at once: the second entry then finds nothing to change.
    Ask(title, ui::IDYES);
    Report("Es wurden die Programmdaten von 1  Kanal aktualisiert!");
    OnMatchProgramData(nullptr);
    EXPECT_EQ(Card(0, 0).U8(28), 0x12);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// The SAT input a channel is matched on: on a four-channel card the entry its
// word's second byte selects (bits 0-1) and that entry's input (bits 0-4, one
// above the index); on the units without index bytes bits 0-1 of the flags.
// Each bit alone, all together, and the bits beside, which must not count.
TEST_F(ProgramMatching, ChannelInputReadsEveryBitOfItsFields) {
    Database({AnalogLine("Das Erste", 'h', "11000", "7,020", "7,200", 'S', '2', '5')},
             {DigitalLine('D', "ZDFvision", 'h', "11953", "1079", "1", "27500", "3/4", {"ZDF"})}, {});
    struct FourCase {
        uint8_t selector;
        int entry;
        uint8_t value;
        bool asked;
    };
    for (const FourCase& c : {FourCase{0x00, 0, 0x01, true}, FourCase{0x01, 1, 0x01, true}, FourCase{0x02, 2, 0x01, true},
                              FourCase{0x03, 3, 0x01, true}, FourCase{0xFE, 2, 0x01, true}, FourCase{0x04, 0, 0x01, true},
                              FourCase{0x01, 1, 0xE1, true}, FourCase{0x01, 1, 0x11, false},
                              FourCase{0x01, 1, 0x02, false}, FourCase{0x01, 1, 0x00, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.selector) << " entry " << c.entry << " = " << int(c.value));
        ResetProject();
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        g_units[0].header.SetU8(UnitHeader::kDeviceType, 2);
        g_units[0].header.satInputs[0].SetAnsi(SatInputEntry::kSatelliteName, "Astra");
        g_units[0].header.satInputs[0].SetU8(SatInputEntry::kBand, 'h');
        Slot(4, 150, "ZDFvision");
        CardStreamRecord& stream = CardStream(0, 4);
        for (int k = 0; k < 4; ++k) stream.SetU8(0x6C + 28 * size_t(k), 0x03);   // SAT input 3 elsewhere
        stream.SetU8(0x6C + 28 * size_t(c.entry), c.value);
        stream.SetU8(0x4E, 0x04);
        stream.SetU8(0x4F, c.selector);
        if (c.asked) Ask("1. Einheit, 5. Karte (Kanal A1) / Programm: ZDFvision", ui::IDNO);
        Report("Es wurde keine Karte aktualisiert!");
        OnMatchProgramData(nullptr);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }

    struct FlagsCase {
        uint8_t flags;
        bool asked;
    };
    for (const FlagsCase& c : {FlagsCase{0x00, true}, FlagsCase{0xFC, true}, FlagsCase{0x01, false},
                               FlagsCase{0x02, false}, FlagsCase{0x03, false}}) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags));
        ResetProject();
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        g_units[0].header.SetU8(UnitHeader::kDeviceType, 0);
        g_units[0].header.satInputs[0].SetAnsi(SatInputEntry::kSatelliteName, "Astra");
        g_units[0].header.satInputs[0].SetU8(SatInputEntry::kBand, 'h');
        Slot(0, 64, "Das Erste").SetU8(CardRecord::kFlags, c.flags);
        if (c.asked) Ask("1. Einheit, 1. Karte / Programm: Das Erste", ui::IDNO);
        Report("Es wurde keine Karte aktualisiert!");
        OnMatchProgramData(nullptr);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// A card planned from an entry agrees with it: matching asks nothing. A value
// no card keeps is not compared; the user is told which, and the card keeps its own.
TEST_F(ProgramMatching, ValuesAreComparedAsTheCardKeepsThem) {
    Database({AnalogLine("Alt", 'h', "11000", "10,50", "7,200", 'S', '2', '5')},
             {DigitalLine('D', "Halb", 'h', "11953", "1079", "1", "2848", "3/4", {"H"}),
              DigitalLine('D', "Klein", 'h', "11953", "1079", "1", "500", "3/4", {"K"})},
             {});
    // As choosing the programs wrote them: 2848 kS/s is the word 0285.
    for (int s : {0, 1}) {
        CardRecord& c = Slot(s, 97, s == 0 ? "Halb" : "Klein");
        c.SetBcd(27, IntToBcdWord(2203));
        c.SetBcd(40, IntToBcdWord(285));
        c.SetU8(42, 0x34);
        c.SetU16(244, 1079), c.SetU16(246, 1);
    }
    CardRecord& analogue = Slot(2, 64, "Alt");
    analogue.SetBcd(27, IntToBcdWord(1250));
    analogue.SetBcd(30, IntToBcdWord(6500));
    analogue.SetBcd(32, IntToBcdWord(7200));
    analogue.SetU8(34, SoundByteOf('S', '2', '5', 64));
    const QString tail = QStringLiteral(" aus der Satellitendatenbank kann die Karte nicht übernehmen!\n\nDie Karte "
                                        "behält ihren bisherigen Wert.\n\n");
    desktop.ExpectMessageBox(QStringLiteral("Die Symbolrate \"500\"") + tail + QStringLiteral("Gültige Eingaben: 1000 bis 99990 kS/s"),
                             QStringLiteral("1. Einheit, 2. Karte / Programm: Klein"), ui::MB_OK | ui::MB_ICONINFORMATION);
    desktop.ExpectMessageBox(QStringLiteral("Die 1. Tonträgerfrequenz \"10,50\"") + tail +
                                 QStringLiteral("Gültige Eingaben: 5,000 bis 9,999 MHz"),
                             QStringLiteral("1. Einheit, 3. Karte / Programm: Alt"), ui::MB_OK | ui::MB_ICONINFORMATION);
    Report("Es wurde keine Karte aktualisiert!");
    OnMatchProgramData(nullptr);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(Card(0, 1).Bcd(40), IntToBcdWord(285));
    EXPECT_EQ(analogue.Bcd(30), IntToBcdWord(6500));
}

// Channel B's fifth rate digit is compared and taken over as choosing the
// program writes it; a card whose table keeps no more than 65,53 MS/s does
// not take a higher rate, and the user is told.
TEST_F(ProgramMatching, FifthDigitOfChannelBAndTheTableLimit) {
    Database({},
             {DigitalLine('D', "Halb", 'h', "11953", "1079", "1", "2848", "3/4", {"H"}),
              DigitalLine('D', "Gross", 'h', "11953", "1079", "1", "70000", "3/4", {"G"})},
             {});
    CardRecord& twin = Slot(0, 209, "");
    twin.SetAnsi(CardRecord::kNameB, "Halb");
    twin.SetBcd(CardRecord::kInputFrequencyB, IntToBcdWord(2203));
    twin.SetBcd(CardRecord::kInputSymbolRateB, IntToBcdWord(284));
    twin.SetU8(CardRecord::kOutputSymbolRateB, 0x00);   // the fifth digit 8 missing
    twin.SetU8(CardRecord::kInputModeB, 0x34);
    twin.SetU16(CardRecord::kTsIdB, 1079);
    twin.SetU16(CardRecord::kOnIdB, 1);
    CardRecord& table = Slot(1, 250, "Gross");
    table.SetBcd(27, IntToBcdWord(2203));
    table.SetBcd(40, IntToBcdWord(2750));
    table.SetU16(244, 1079), table.SetU16(246, 1);
    Ask(QStringLiteral("1. Einheit, 1. Karte (Kanal B) / Programm: Halb"), ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Die Symbolrate \"70000\" aus der Satellitendatenbank kann die Karte nicht "
                                            "übernehmen!\n\nDie Karte behält ihren bisherigen Wert.\n\nGültige Eingaben: "
                                            "1000 bis 65530 kS/s"),
                             QStringLiteral("1. Einheit, 2. Karte (Kanal A) / Programm: Gross"), ui::MB_OK | ui::MB_ICONINFORMATION);
    Report(QStringLiteral("Es wurden die Programmdaten von 1  Kanal aktualisiert!"));
    OnMatchProgramData(nullptr);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(twin.Bcd(CardRecord::kInputSymbolRateB), IntToBcdWord(284));
    EXPECT_EQ(twin.U8(CardRecord::kOutputSymbolRateB), 0x80);
    EXPECT_EQ(table.Bcd(40), IntToBcdWord(2750));
}

TEST(ProgramMatchingCodes, SymbolRatesCodeRatesAndSoundBytes) {
    // Every take-over path computes the card's word here: kS/s / 10 rounded
    // half up, or cut: with the fifth digit apart (type 209) or without it
    // (the FM card 128); 1000 to 99990
    // kS/s, and no more than 65530 on a card whose table carries the rate
    // (type 250); the field text is the card's own form of the word.
    const QString wide = QStringLiteral("Gültige Eingaben: 1000 bis 99990 kS/s");
    const QString table = QStringLiteral("Gültige Eingaben: 1000 bis 65530 kS/s");
    const struct {
        const char* text;
        int type;
        int word;   // -1: refused
        uint8_t fifth;
        const char* field;   // or the refusal's range
    } rates[] = {{"27500", 98, 2750, 0, "27,50"},  {"6111", 98, 611, 0, "06,11"},     {" 6111", 98, 611, 0, "06,11"},
                 {"2848", 98, 285, 0, "02,85"},    {"2848", 209, 284, 8, "02,848"},   {"2848", 128, 284, 0, "02,84"},   {"02750", 98, 275, 0, "02,75"},
                 {"22005", 98, 2201, 0, "22,01"},  {"22005", 250, 2201, 0, "22,01"}, {"22005", 209, 2200, 5, "22,005"},
                 {"99990", 98, 9999, 0, "99,99"},  {"99985", 98, 9999, 0, "99,99"},  {"1000", 98, 100, 0, "01,00"},
                 {"65530", 196, 6553, 0, "65,53"}, {"65531", 196, -1, 0, "table"},   {"70000", 250, -1, 0, "table"},
                 {"70000", 98, 7000, 0, "70,00"},  {"999", 250, -1, 0, "table"},     {"500", 98, -1, 0, "wide"},
                 {"999", 209, -1, 0, "wide"},      {"99991", 98, -1, 0, "wide"},     {"123456", 98, -1, 0, "wide"},
                 {"", 98, -1, 0, "wide"},          {"27,5", 98, -1, 0, "wide"}};
    for (const auto& r : rates) {
        SCOPED_TRACE(std::string(r.text) + " type " + std::to_string(r.type));
        const Typed<CardSymbolRateWord> w = DatabaseSymbolRateWord(r.text, r.type);
        ASSERT_EQ(bool(w), r.word >= 0);
        if (!w) {
            EXPECT_EQ(w.range, std::string_view(r.field) == "table" ? table : wide);
            continue;
        }
        EXPECT_EQ((*w).word, IntToBcdWord(r.word));
        EXPECT_EQ((*w).fifth, r.fifth);
        EXPECT_EQ(SymbolRateFieldText(*w, KeepsFifthSymbolRateDigit(r.type)), QString::fromLatin1(r.field));
    }
    const struct {
        const char* text;
        int word;   // -1: refused
    } carriers[] = {{"7,020", 7020}, {"07,20", 7200}, {"5", 5000}, {"9,999", 9999}, {"10,50", -1}, {"4,9", -1}, {"", -1}};
    for (const auto& c : carriers) {
        const Typed<BcdWord> w = DatabaseSoundCarrierWord(c.text);
        ASSERT_EQ(bool(w), c.word >= 0) << c.text;
        if (w) {
            EXPECT_EQ(*w, IntToBcdWord(c.word)) << c.text;
        }
    }

    const struct {
        const char* fec;
        bool known;
        uint8_t code;
    } fecs[] = {{"1/2", true, 0x12}, {"2/3", true, 0x23}, {"3/4", true, 0x34}, {"5/6", true, 0x56},
                {"7/8", true, 0x78}, {"auto", true, 0x00}, {"9/10", false, 0xAA}, {"", false, 0xAA}};
    for (const auto& f : fecs) {
        uint8_t code = 0xAA;
        EXPECT_EQ(FecTextToCode(f.fec, code), f.known) << f.fec;
        EXPECT_EQ(code, f.code) << f.fec;
    }

    const struct {
        char mode, bandwidth, deemphasis;
        int type;
        uint8_t byte;
    } sounds[] = {
        {'M', '2', '5', 64, 0x00}, {'S', '5', 'J', 64, 0x71}, {'A', 'P', 'P', 64, 0xD4}, {'2', '2', '5', 64, 0x02},
        {'2', '2', '5', 81, 0x01}, {'A', '2', '5', 81, 0x02}, {'S', '2', '5', 81, 0x02}, {'M', '5', 'P', 81, 0x50},
    };
    for (const auto& s : sounds)
        EXPECT_EQ(SoundByteOf(s.mode, s.bandwidth, s.deemphasis, s.type), s.byte)
            << s.mode << s.bandwidth << s.deemphasis << " type " << s.type;
}

}  // namespace
