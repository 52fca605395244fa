// Card-type and program choices of the planning rows and what they write
// into the card records.
#include <cstring>
#include <string>
#include <vector>

#include "harness/TypeText.h"
#include "planning/PlanningTestSupport.h"
#include "satellite/SatTestFiles.h"

namespace {

using sattest::AnalogLine;
using sattest::DigitalLine;

class W_SystemRowsTest : public planningtest::PlanningTest {
protected:
    W_SystemRowsTest() {
        // One satellite on input 0 (band h, LNC 9750 MHz): the IFs are 1250, 1300, 2086, 1450 and 2250 MHz.
        dir.Write("Satelliten/Astra.sat",
                  sattest::SatFile({AnalogLine("Das Erste", 'h', "11000", "7,020", "7,200", 'S', '2', 'J'),
                                    AnalogLine("Tagesschau", 'h', "11050", "6,650", "6,800", 'A', 'P', 'P')},
                                   {DigitalLine('D', "ARD", 'h', "11836", "1101", "1", "27499", "3/4", {"Das Erste", "arte"}),
                                    DigitalLine('D', "ZDF", 'h', "11200", "1079", "1", "6111", "2/3", {"ZDF"})},
                                   {DigitalLine('2', "HD", 'h', "12000", "5", "9", "22000", "auto", {"HD 1"})}));
        g_units[0].header.satInputs[0].SetAnsi(SatInputEntry::kSatelliteName, "Astra");
        g_units[0].header.satInputs[0].SetU8(SatInputEntry::kBand, 'h');
        SetDevice(0, kDeviceEightSlot);
        SetDevice(1, kDeviceEightSlot);
    }
    static QStringList Entries(const ui::ComboBox& c) {
        QStringList l;
        for (int i = 0; i < c.GetCount(); ++i) l << c.GetLBText(i);
        return l;
    }
};

// A type chosen in a row: a type of another editor starts a new card, with
// the QAM output defaults where the new type has QAM outputs (none on 98);
// a type of the same editor keeps the values, and the row's own step adds
// nothing to what the change decided.
TEST_F(W_SystemRowsTest, QamDefaultsFollowTheChangeOfType) {
    struct Case {
        int from;
        const char* to;
        int modulation;   // -1: the values stay
    } cases[] = {
        {64, "QAM-Twin TM 112", 0x30},
        {64, "QAM-Twin TM 113", 0x33},
        {98, "QAM-Twin TM 112", -1},
        {64, "QAM-Twin TM 98", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        CardRecord& card = Plan(0, 0, c.from);
        card.SetAnsi(CardRecord::kOutputChannel, "frei");
        Open();
        for (size_t mod : {CardRecord::kOutputModulation, CardRecord::kOutputModulationB}) card.SetU8(mod, 0x11);
        ui::ComboBox& types = dlg.TypeCombo(0);
        types.SelectByUser(types.FindStringExact(QString::fromLatin1(c.to)));
        EXPECT_EQ(card.U8(CardRecord::kOutputModulation), c.modulation < 0 ? 0x11 : c.modulation);
        // Channel B's output then follows A's channel, which gives it QAM defaults of its own.
        if (c.modulation > 0) {
            EXPECT_EQ(card.Bcd(CardRecord::kOutputSymbolRate), IntToBcdWord(6900));
        } else if (c.from == 98) {
            EXPECT_EQ(card.U8(CardRecord::kOutputModulationB), 0x11);
        }
        dlg.DestroyWindow();
    }
}

// A type of another editor starts as a new card of that type: a PAL
// receiver's 1194 MHz, 27500 kS/s and 487,2 MHz would be the FM quad's inputs
// 11,94, 27,50 and 48,72 MHz. A sibling type of one editor keeps the parts it
// reads alike (the input and its service name on the same input, the output
// on the same output) and the rest of the record, and takes a new card's
// bytes for a part it reads otherwise (FM or PAL output, terrestrial or
// satellite input).
TEST_F(W_SystemRowsTest, ATypeChangeAcrossEditorsStartsANewCardOfTheType) {
    struct Case {
        int from;
        const char* to;
        bool fresh, input, output;   // a new card; else the input and the output kept
    } cases[] = {
        {104, "FM-Quad 162", true, false, false},     {64, "QAM-Twin TM 98", true, false, false},
        {80, "Radio-Twin 81", true, false, false},    {102, "DVB-S/PAL 104", false, true, false},
        {105, "DVB-T/PAL 107", false, false, true},   {98, "QAM-Twin TM 112", false, true, true},
        {112, "QAM-Twin TM 113", false, true, true},  {66, "SAT analog 64", false, true, true},
        {209, "DVB-PAL Twin 210", false, true, true},
    };
    // The row's card and stream record after the type was chosen in it.
    auto chosen = [this](int from, const char* to, CardRecord& card, std::vector<uint8_t>& stream) {
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        if (from) {
            CardRecord& c = Plan(0, 0, from);
            c.SetAnsi(CardRecord::kName, "Alt");
            c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1194));
            c.SetBcd(CardRecord::kInputSymbolRate, IntToBcdWord(2750));
            c.SetAnsi(CardRecord::kOutputChannel, "frei");
            c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(4872));
            c.SetU8(700, 9);
            CardStream(0, 0).SetU8(400000, 9);
        }
        Open();
        ChooseType(0, QString::fromLatin1(to));
        card = Card(0, 0);
        const CardStreamRecord& s = CardStream(0, 0);
        stream.assign(s.At(0), s.At(0) + sizeof(CardStreamRecord));
        dlg.DestroyWindow();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + c.to);
        CardRecord changed, fresh;
        std::vector<uint8_t> changedStream, freshStream;
        chosen(c.from, c.to, changed, changedStream);
        if (c.fresh) {
            chosen(0, c.to, fresh, freshStream);
            EXPECT_EQ(std::memcmp(changed.At(0), fresh.At(0), sizeof(CardRecord)), 0);
            EXPECT_TRUE(changedStream == freshStream);
            continue;
        }
        EXPECT_EQ(changed.Ansi(CardRecord::kName) == "Alt", c.input);
        EXPECT_EQ(changed.Bcd(CardRecord::kInputFrequency) == IntToBcdWord(1194), c.input);
        EXPECT_EQ(changed.Bcd(CardRecord::kInputSymbolRate) == IntToBcdWord(2750), c.input);
        EXPECT_EQ(changed.Bcd(CardRecord::kOutputFrequency) == IntToBcdWord(4872), c.output);
        EXPECT_EQ(changed.U8(700), 9);
        EXPECT_EQ(changedStream[400000], 9);
    }
}

TEST_F(W_SystemRowsTest, TypeZeroClearsTheCardAndItsStreamRecord) {
    CardRecord& card = Plan(0, 2, 98);
    card.SetAnsi(CardRecord::kName, "ARD");
    card.SetU8(1500, 9);
    CardStream(0, 2).SetU8(400000, 9);
    g_unitStatus[0].SetU32(UnitStatusRecord::kStatusValid + 16 * 2, 1);
    Open();
    ChooseType(2, QStringLiteral("unbekannt"));
    for (size_t i = 0; i < sizeof(CardRecord); ++i) ASSERT_EQ(card.U8(i), 0) << i;
    EXPECT_EQ(CardStream(0, 2).U8(400000), 0);
    EXPECT_EQ(g_unitStatus[0].U32(UnitStatusRecord::kStatusValid + 16 * 2), 0u);
    EXPECT_TRUE(dlg.ProgramCombo(2, 0).IsEnabled());
    EXPECT_FALSE(dlg.ProgramCombo(2, 1).IsEnabled());
}

TEST_F(W_SystemRowsTest, ProgramChoicesFollowTheCardType) {
    Plan(0, 0, 64);
    Plan(0, 1, 97);
    Plan(0, 2, 98);
    Plan(0, 3, 80);
    Open();
    EXPECT_EQ(Entries(dlg.ProgramCombo(0, 0)), (QStringList{"Das Erste", "Tagesschau"}));
    EXPECT_EQ(Entries(dlg.ProgramCombo(1, 0)), (QStringList{"ARD", "ZDF"}));
    EXPECT_EQ(Entries(dlg.ProgramCombo(2, 0)), (QStringList{"ARD", "ZDF", "HD"}));
    EXPECT_EQ(Entries(dlg.ProgramCombo(3, 1)), (QStringList{"Das Erste", "Tagesschau"}));
    EXPECT_FALSE(dlg.ProgramCombo(0, 1).IsEnabled());
}

// A card whose inputs take a tuner each: an ASI (4) or cable/terrestrial (5)
// input, whatever the high nibble, shows its stored name alone and locked;
// any other stays open to typing, and the first satellite input (0) offers
// the programs of the list.
TEST_F(W_SystemRowsTest, AnAsiOrCableInputKeepsItsNameASatelliteInputOffersTheList) {
    struct Case {
        uint8_t tuner;
        bool fixed;
    } cases[] = {{0x04, true}, {0x05, true}, {0x15, true}, {0x00, false}, {0x03, false}, {0x06, false}};
    for (int r = 0; r < int(std::size(cases)); ++r) {
        CardRecord& card = Plan(0, r, 248);
        card.SetAnsi(CardRecord::kName, "Eigen A");
        card.SetAnsi(CardRecord::kNameB, "Eigen B");
        // Channel B's tuner is another row's, so that each channel is judged by its own.
        CardStream(0, r).SetU8(CardStreamRecord::kTunerA, cases[r].tuner);
        CardStream(0, r).SetU8(CardStreamRecord::kTunerB, cases[(r + 1) % std::size(cases)].tuner);
    }
    Open();
    for (int r = 0; r < int(std::size(cases)); ++r)
        for (int c = 0; c < 2; ++c) {
            const Case& k = cases[(r + c) % std::size(cases)];
            const ui::ComboBox& combo = dlg.ProgramCombo(r, c);
            SCOPED_TRACE(testing::Message() << "row " << r << " channel " << c);
            EXPECT_EQ(combo.IsEnabled(), !k.fixed);
            if (k.fixed) {
                EXPECT_EQ(Entries(combo), QStringList{c == 0 ? QStringLiteral("Eigen A") : QStringLiteral("Eigen B")});
            } else if (k.tuner == 0) {
                EXPECT_TRUE(Entries(combo).contains(QStringLiteral("ARD"))) << Entries(combo).join('|').toStdString();
            }
        }
}

TEST_F(W_SystemRowsTest, ADigitalProgramBringsItsTuningData) {
    CardRecord& card = Plan(0, 0, 98);
    Open();
    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("ARD"));
    EXPECT_EQ(card.Ansi(CardRecord::kName), "ARD");
    EXPECT_EQ(card.Bcd(CardRecord::kInputFrequency), IntToBcdWord(2086));
    EXPECT_EQ(card.Bcd(CardRecord::kInputSymbolRate), IntToBcdWord(2750));   // 27499 kS/s rounded
    EXPECT_EQ(card.U8(CardRecord::kInputMode), 0x00);                          // DVB-S
    EXPECT_EQ(card.U16(CardRecord::kTsId), 1101);
    EXPECT_EQ(card.U16(CardRecord::kOnId), 1);
    EXPECT_EQ(card.U8(CardRecord::kInputIndex), 0);
    EXPECT_EQ(card.Ansi(CardRecord::kProgramNames.Entry(1)), "arte");
    EXPECT_EQ(card.U8(CardRecord::kOutputModulation), 0x30);
    EXPECT_EQ(card.Bcd(CardRecord::kOutputSymbolRate), IntToBcdWord(6900));

    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("ZDF"));
    EXPECT_EQ(card.Bcd(CardRecord::kInputSymbolRate), IntToBcdWord(611));   // 6111 kS/s
    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("HD"));
    EXPECT_EQ(card.U8(CardRecord::kInputMode), 0xFF);                        // DVB-S2
    Deliver();
    EXPECT_EQ(g_projectModified, 1);
}

TEST_F(W_SystemRowsTest, CodeRateFromTheProgramOnCardsWithout2Flag) {
    CardRecord& card = Plan(0, 0, 97);
    Open();
    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("ARD"));
    EXPECT_EQ(card.U8(CardRecord::kInputMode), 0x34);
    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("ZDF"));
    EXPECT_EQ(card.U8(CardRecord::kInputMode), 0x23);
}

TEST_F(W_SystemRowsTest, AnAnalogueProgramBringsItsSoundSettings) {
    CardRecord& card = Plan(0, 0, 64);
    Open();
    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("Das Erste"));
    EXPECT_EQ(card.U8(30), 0x20);
    EXPECT_EQ(card.U8(31), 0x70);
    EXPECT_EQ(card.U8(32), 0x00);
    EXPECT_EQ(card.U8(33), 0x72);
    EXPECT_EQ(card.U8(CardRecord::kAudioMode), 0x39);   // 280 kHz, J 17, below 80, stereo
    EXPECT_EQ(card.U8(CardRecord::kAudioOptions), 0x70);
    EXPECT_EQ(card.Bcd(CardRecord::kInputFrequency), IntToBcdWord(1250));

    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("Tagesschau"));
    EXPECT_EQ(card.U8(CardRecord::kAudioMode), 0xC0 | 0x10 | 8 | 4);   // Panda, Panda, below 80, automatic
}

// A database value is taken over as the card keeps it, the same word matching
// computes; a value the card cannot keep leaves the card's own, and the user
// is told which.
TEST_F(W_SystemRowsTest, DatabaseValuesAreTakenOverAsTheCardKeepsThem) {
    dir.Write("Satelliten/Astra.sat",
              sattest::SatFile({AnalogLine("Alt", 'h', "11000", "10,50", "07,20", 'S', '2', 'J')},
                               {DigitalLine('D', "Klein", 'h', "11836", "1", "1", "500", "3/4", {"K"}),
                                DigitalLine('D', "Null", 'h', "11836", "1", "1", "02750", "3/4", {"N"}),
                                DigitalLine('D', "Halb", 'h', "11836", "1", "1", "2848", "3/4", {"H"}),
                                DigitalLine('D', "Gross", 'h', "11836", "1", "1", "70000", "3/4", {"G"})},
                               {}));
    CardRecord& analogue = Plan(0, 0, 64);
    CardRecord& digital = Plan(0, 1, 98);
    CardRecord& fifth = Plan(0, 2, 129);
    CardRecord& twin = Plan(0, 3, 209);
    CardRecord& table = Plan(0, 4, 250);
    table.SetBcd(CardRecord::kInputSymbolRate, IntToBcdWord(2750));
    Open();
    const BcdWord carrier1 = analogue.Bcd(CardRecord::kAudioSubcarrier1);
    desktop.ExpectMessageBox(QStringLiteral("Die 1. Tonträgerfrequenz \"10,50\" aus der Satellitendatenbank kann die Karte "
                                            "nicht übernehmen!\n\nDie Karte behält ihren bisherigen Wert.\n\nGültige "
                                            "Eingaben: 5,000 bis 9,999 MHz"),
                             QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("Alt"));
    EXPECT_EQ(analogue.Bcd(CardRecord::kAudioSubcarrier1), carrier1);
    EXPECT_EQ(analogue.Bcd(CardRecord::kAudioSubcarrier2), IntToBcdWord(7200));

    Choose(dlg.ProgramCombo(1, 0), QStringLiteral("Halb"));
    EXPECT_EQ(digital.Bcd(CardRecord::kInputSymbolRate), IntToBcdWord(285));   // 2848 kS/s rounded
    desktop.ExpectMessageBox(QStringLiteral("Die Symbolrate \"500\" aus der Satellitendatenbank kann die Karte nicht "
                                            "übernehmen!\n\nDie Karte behält ihren bisherigen Wert.\n\nGültige Eingaben: "
                                            "1000 bis 99990 kS/s"));
    Choose(dlg.ProgramCombo(1, 0), QStringLiteral("Klein"));
    EXPECT_EQ(digital.Bcd(CardRecord::kInputSymbolRate), IntToBcdWord(285));
    Choose(dlg.ProgramCombo(1, 0), QStringLiteral("Null"));
    EXPECT_EQ(digital.Bcd(CardRecord::kInputSymbolRate), IntToBcdWord(275));   // 2750 kS/s, not 0,27 MS/s

    // A card that keeps the fifth digit takes it apart, the word cut.
    Choose(dlg.ProgramCombo(2, 0), QStringLiteral("Halb"));
    EXPECT_EQ(fifth.Bcd(CardRecord::kInputSymbolRate), IntToBcdWord(284));
    EXPECT_EQ(fifth.U8(CardRecord::kOutputSymbolRate), 0x80);
    // Channel B keeps its own fifth digit.
    Choose(dlg.ProgramCombo(3, 1), QStringLiteral("Halb"));
    EXPECT_EQ(twin.Bcd(CardRecord::kInputSymbolRateB), IntToBcdWord(284));
    EXPECT_EQ(twin.U8(CardRecord::kOutputSymbolRateB), 0x80);

    // A card whose configuration table keeps no more than 65,53 MS/s.
    desktop.ExpectMessageBox(QStringLiteral("Die Symbolrate \"70000\" aus der Satellitendatenbank kann die Karte nicht "
                                            "übernehmen!\n\nDie Karte behält ihren bisherigen Wert.\n\nGültige Eingaben: "
                                            "1000 bis 65530 kS/s"));
    Choose(dlg.ProgramCombo(4, 0), QStringLiteral("Gross"));
    EXPECT_EQ(table.Ansi(CardRecord::kName), "Gross");
    EXPECT_EQ(table.Bcd(CardRecord::kInputSymbolRate), IntToBcdWord(2750));
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(W_SystemRowsTest, DuplicateProgramsAreQuestioned) {
    Plan(1, 2, 98).SetAnsi(CardRecord::kName, "ARD");
    Plan(1, 3, 118).SetAnsi(CardRecord::kNameB, "ZDF");   // a single-output card's channel B counts for nothing
    CardRecord& card = Plan(0, 0, 98);
    Open();
    const QString question = QStringLiteral("Das Programm 'ARD' wird schon\n\nvon der 3. Karte in der 2. Grundeinheit "
                                            "umgesetzt!\n\nProgrammname übernehmen?");
    desktop.ExpectMessageBox(question, QStringLiteral("Information!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("ARD"));
    EXPECT_TRUE(card.Ansi(CardRecord::kName).empty());
    EXPECT_EQ(dlg.ProgramCombo(0, 0).GetCurSel(), -1);

    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("ZDF"));
    EXPECT_EQ(card.Ansi(CardRecord::kName), "ZDF");

    desktop.ExpectMessageBox(question, QStringLiteral("Information!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Weiterhin auf Programmdoppelbelegungen hinweisen?"), QStringLiteral("Information!"),
                             ui::MB_YESNO, ui::IDNO);
    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("ARD"));
    EXPECT_EQ(card.Ansi(CardRecord::kName), "ARD");
    EXPECT_EQ(g_warnDuplicatePrograms, 0);
    g_warnDuplicatePrograms = 1;
}

// A name the program list lacks, shown framed, comes back framed when the
// duplicate question is answered No: the list never stands empty over it.
TEST_F(W_SystemRowsTest, AStoredNameTheListLacksIsShownAgainAfterADuplicateIsDeclined) {
    Plan(1, 2, 98).SetAnsi(CardRecord::kName, "ARD");
    CardRecord& card = Plan(0, 0, 98);
    card.SetAnsi(CardRecord::kName, "Alt");
    Open();
    ui::ComboBox& combo = dlg.ProgramCombo(0, 0);
    EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), "?Alt?");
    desktop.ExpectMessageBox(QStringLiteral("Das Programm 'ARD' wird schon\n\nvon der 3. Karte in der 2. Grundeinheit "
                                            "umgesetzt!\n\nProgrammname übernehmen?"),
                             QStringLiteral("Information!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    Choose(combo, QStringLiteral("ARD"));
    EXPECT_EQ(card.Ansi(CardRecord::kName), "Alt");
    EXPECT_EQ(combo.GetCurSel() >= 0 ? combo.GetLBText(combo.GetCurSel()) : QString(), "?Alt?");
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(W_SystemRowsTest, BothChannelsMustUseTheSameSwitchableInput) {
    SetDevice(0, kDeviceFiveSlot);
    CardRecord& card = Plan(0, 0, 112);
    card.SetAnsi(CardRecord::kNameB, "ZDF");
    card.SetU8(CardRecord::kFlagsB, 0x01);   // channel B on input Y
    Open();
    desktop.ExpectMessageBox(QStringLiteral("Beide Kanäle müssen von dem gleichen\numschaltbaren X/Y-Eingang empfangen!"),
                             QStringLiteral("Ebenenkonflikt am X/Y-Eingang!"), ui::MB_OK | ui::MB_ICONWARNING);
    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("ARD"));
    EXPECT_EQ(card.Ansi(CardRecord::kName), "ARD");
    EXPECT_EQ(card.U8(CardRecord::kFlags) & 0x03, 0);
}

TEST_F(W_SystemRowsTest, NamesMissingFromTheDatabaseAreFramedAndWarnedOnce) {
    Plan(0, 0, 64).SetAnsi(CardRecord::kName, "Pro7");
    g_programNameWarningShown = 0;
    Open();
    EXPECT_EQ(Selected(dlg.ProgramCombo(0, 0)), QStringLiteral("?Pro7?"));
    EXPECT_EQ(dlg.UnknownProgramNames(), 1);
    EXPECT_TRUE(dlg.Item(IDC_UNKNOWN_NAMES_LEGEND)->IsVisible());

    desktop.ExpectMessageBox(QStringLiteral("Es sind nicht alle Programmnamen in der Satellitendatenbank definiert!"),
                             QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
    dlg.OnTimer(TiPlanningTick);
    dlg.OnTimer(TiPlanningTick);

    Choose(dlg.ProgramCombo(0, 0), QStringLiteral("Das Erste"));
    EXPECT_EQ(dlg.UnknownProgramNames(), 0);
    EXPECT_FALSE(dlg.Item(IDC_UNKNOWN_NAMES_LEGEND)->IsVisible());
    EXPECT_EQ(dlg.ProgramCombo(0, 0).FindStringExact(QStringLiteral("?Pro7?")), ui::CB_ERR);
}

TEST_F(W_SystemRowsTest, ClosingStoresTheRowTexts) {
    CardRecord& analog = Plan(0, 0, 64);
    analog.SetAnsi(CardRecord::kName, "Das Erste");
    CardRecord& noList = Plan(0, 1, 64);
    noList.SetAnsi(CardRecord::kName, "Pro7");
    g_units[0].header.satInputs[0].SetAnsi(SatInputEntry::kSatelliteName, "unbelegt");
    Open();
    // Without a program list nothing can be selected, and the names stay.
    ui::ComboBox& a = dlg.ProgramCombo(0, 0);
    a.SetCurSel(a.AddString(QStringLiteral("Ein Name mit 21 Zeich")));
    dlg.SendNotify(IDC_CLOSE8, ui::Notify::Clicked);
    EXPECT_EQ(analog.Ansi(CardRecord::kName), "Das Erste");
    EXPECT_EQ(noList.Ansi(CardRecord::kName), "Pro7");
}

// A name typed into a row's program list is the card's as the row shows it:
// every rebuild of the rows (here the main window's; a card editor closed
// rebuilds them alike) shows it again, framed as a name the database lacks,
// and closing keeps it. The list takes the twenty characters the card holds.
TEST_F(W_SystemRowsTest, ATypedProgramNameIsKept) {
    struct Case {
        int type, channel;
        const char* typed;
        const char* kept;
        bool listOpen = false;   // the start typed selects an entry
    } cases[] = {
        {64, 0, "Mein Sender", "Mein Sender"},
        {112, 1, "Mein Paket", "Mein Paket"},
        {64, 0, "Ein Name mit 21 Zeich", "Ein Name mit 21 Zeic"},
        {64, 0, "Tages", "Tages", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", channel " << c.channel);
        CardRecord& card = Plan(0, 0, c.type);
        card.SetAnsi(CardRecord::kName, c.type == 64 ? "Das Erste" : "ARD");
        card.SetAnsi(CardRecord::kNameB, c.type == 64 ? "" : "ZDF");
        Open();
        const TextField field = c.channel == 0 ? CardRecord::kName : CardRecord::kNameB;
        const QString kept = QString::fromUtf8(c.kept);
        if (c.listOpen) dlg.ProgramCombo(0, c.channel).ShowDropDown(true);
        test::TypeText(dlg, c.channel == 0 ? kProgramAIds[0] : kProgramBIds[0], QString::fromUtf8(c.typed));
        EXPECT_EQ(dlg.ProgramCombo(0, c.channel).GetText(), kept);
        EXPECT_EQ(g_projectModified, 1);
        if (c.listOpen) {
            EXPECT_EQ(Selected(dlg.ProgramCombo(0, c.channel)), QStringLiteral("Tagesschau"));
            dlg.SendNotify(IDC_CLOSE8, ui::Notify::Clicked);
            EXPECT_EQ(card.Ansi(field), c.kept);
            dlg.DestroyWindow();
            continue;
        }
        dlg.RefreshUnitView();
        EXPECT_EQ(Selected(dlg.ProgramCombo(0, c.channel)), QLatin1Char('?') + kept + QLatin1Char('?'));
        EXPECT_EQ(card.Ansi(field), c.kept);
        dlg.SendNotify(IDC_CLOSE8, ui::Notify::Clicked);
        EXPECT_EQ(card.Ansi(field), c.kept);
        dlg.DestroyWindow();
    }
}

TEST(JoinChannelLabelsTest, CutsToTwentyFourCharacters) {
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"", "", ""},
        {"ARD", "ZDF", "ARD | ZDF"},
        {"Das Erste (HD)", "arte", "Das Erste | arte"},
        {"Bayerisches Fernsehen", "ZDF", "Bayerisches Ferns..| ZDF"},
        {"Bayerisches Fernsehen", "Zweites Deutsches", "Bayerische..| Zweites De"},
        {"", "ZDF", " | ZDF"},
    };
    for (const Case& c : cases) EXPECT_EQ(W_SystemDlg::JoinChannelLabels(c.a, c.b), c.joined) << c.a << "/" << c.b;
}

}  // namespace

namespace {

TEST_F(W_SystemRowsTest, ProgramNamesOfTheChosenPackages) {
    CardRecord& card = Plan(0, 0, 112);
    card.SetAnsi(CardRecord::kName, "ARD");
    card.SetAnsi(CardRecord::kNameB, "ZDF");
    Open();
    card.SetAnsi(CardRecord::kProgramNames.Entry(1), "alt");
    dlg.CopyProgramTexts(0);
    EXPECT_EQ(card.Ansi(CardRecord::kProgramNames.Entry(0)), "Das Erste");
    EXPECT_EQ(card.Ansi(CardRecord::kProgramNames.Entry(1)), "arte");
    EXPECT_EQ(card.Ansi(CardRecord::kProgramNamesB.Entry(0)), "ZDF");
    // An analogue program brings no names for channel A.
    card.SetU8(CardRecord::kCardType, 97);
    card.SetAnsi(CardRecord::kName, "Das Erste");
    card.SetAnsi(CardRecord::kProgramNames.Entry(0), "bleibt");
    dlg.CopyProgramTexts(0);
    EXPECT_EQ(card.Ansi(CardRecord::kProgramNames.Entry(0)), "bleibt");
}

}  // namespace
