// The input pages of both router families: tuner forms, input D, the
// frontend switch with its filter question, identifier formats, the card
// inputs of the four-channel card and its package take-over.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "RouterTestSupport.h"
#include "cards/routers/RouterInputPages.h"
#include "cards/routers/TsInputFunctions.h"
#include "harness/TypeText.h"
#include "planning/ProgramInputTestSupport.h"
#include "satellite/ProgramLists.h"

namespace {

using programinputtest::AddProgram;
using programinputtest::SetSatInput;

using namespace routerstest;
using namespace routers;

class RouterInputPagesTest : public RouterEditorTest {
protected:
    ~RouterInputPagesTest() override { g_showIdsHex = 0; }
    // Opens the editor of slot 0 (it opens on its input page) and runs fn there.
    void OnInputPage(std::function<void(RouterSheet&, ui::PropertyPage&)> fn) {
        NextRun([fn](RouterSheet& e) {
            ASSERT_EQ(e.Sheet().GetActiveIndex(), e.InputPageIndex());
            fn(e, *e.Sheet().GetPage(e.InputPageIndex()));
        });
        Details(0);
    }
    static QStringList Entries(ui::ComboBox& c) {
        QStringList l;
        for (int i = 0; i < c.GetCount(); ++i) l << c.GetLBText(i);
        return l;
    }
};

TEST_F(RouterInputPagesTest, RouterTunerCodesChooseTheFormOfInputsAAndB) {
    // ASI (4 in the low four bits) shows the name edit; any other code (high
    // bits set included, or bit 3 beside the ASI bits) the satellite form.
    struct Case {
        uint8_t code;
        bool asi;
    };
    for (const Case& c : {Case{0x00, false}, Case{0x30, false}, Case{0x04, true}, Case{0x0C, false}, Case{0x34, true}}) {
        const uint8_t code = c.code;
        const bool asi = c.asi;
        SCOPED_TRACE(code);
        Prepare(0, 248, 248);
        S& s = CardStream(0, 0);
        s.SetU8(S::kTunerA, code);
        s.SetU16(S::InputOptionWord(0), 0x0108 | kInputFrontendActive | kInputLockOnIds);   // DVB-S2, stray bit 8
        QString name;
        OnInputPage([&](RouterSheet& e, ui::PropertyPage& p) {
            // The planning window hands over its program text as the name.
            name = Card(0, 0).Text(CardRecord::kName);
            EXPECT_EQ(p.Item(1310)->IsVisible(), asi);
            for (int id : {1210, 1211, 1226, 1228, 1214, 1215, 1106, 2066, 2069}) EXPECT_EQ(p.Item(id)->IsVisible(), !asi) << id;
            if (asi) {
                EXPECT_EQ(p.GetItemText(1310), name);
                p.SetItemText(1310, "Paket A");
            } else {
                EXPECT_EQ(p.GetItemText(1210), name);
                EXPECT_EQ(p.Combo(1228).GetCurSel(), 2);
                EXPECT_FALSE(p.Item(1215)->IsEnabled());
            }
            e.OnOK();
        });
        EXPECT_EQ(Card(0, 0).Text(CardRecord::kName), asi ? QStringLiteral("Paket A") : name);
        // ASI clears the search mode with bits 2-15; satellite keeps the search mode only.
        EXPECT_EQ(s.U16(S::InputOptionWord(0)), asi ? 0x0003 : 0x000B);
        EXPECT_EQ(s.U8(S::kTunerA), code);
    }
}

// The SAT-IF frequency takes the four digits its reader reads; a field left
// empty holds no frequency and is refused under its input.
TEST_F(RouterInputPagesTest, SatIfFrequencyTakesFourDigitsAndAnEmptyOneIsRefused) {
    Prepare(0, 248, 248);
    OnInputPage([&](RouterSheet& e, ui::PropertyPage& p) {
        test::TypeText(p, 1212, QStringLiteral("12345"));
        EXPECT_EQ(p.GetItemText(1212), "1234");
        test::TypeText(p, 1211, QString());
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene SAT-ZF-Frequenz ist ungültig!\n\nGültige Eingaben: 0 bis 9999 MHz"),
                                 QStringLiteral("Eingang A"), ui::MB_OK | ui::MB_ICONINFORMATION);
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        test::TypeText(p, 1211, QStringLiteral("0950"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputFrequency).value, 0x0950);
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputFrequencyB).value, 0x1234);
}

TEST_F(RouterInputPagesTest, InputDIsHiddenAndOutOfUseWhileItsPortsCarryTheGlobalStream) {
    for (auto [mode, shown] : {std::pair{0, false}, {1, true}}) {
        Prepare(0, 248, 248);
        S& s = CardStream(0, 0);
        s.SetU8(S::kStreamOptions, 1);
        s.SetU8(S::kStreamOptions2, uint8_t(mode));
        s.SetU16(S::InputOptionWord(3), kInputFrontendActive | kInputLockOnIds);
        OnInputPage([&, shown = shown](RouterSheet& e, ui::PropertyPage& p) {
            for (int id : {1418, 1309, 1306, 1771, 1716}) EXPECT_EQ(p.Item(id)->IsVisible(), shown) << id;
            e.OnOK();
        });
        EXPECT_EQ(s.U16(S::InputOptionWord(3)), shown ? 0x0003 : 0x0002);
    }
}

TEST_F(RouterInputPagesTest, FrontendOffAsksOnlyWithFiltersAndCancelKeepsThem) {
    Prepare(0, 248, 248);
    S& s = CardStream(0, 0);
    for (int i = 1; i <= 2; ++i) s.SetU16(S::InputOptionWord(i), kInputFrontendActive);
    ServiceFilterOf(s, 0, 2).SetU8(ServiceFilterBlock::kFlags, ServiceFilterBlock::kDropFilter);
    ServiceFilterOf(s, 0, 2).SetCount(2);
    PidFilterOf(s, 3, 2).SetU8(PidFilterBlock::kFlags, 1);
    PidFilterOf(s, 3, 2).SetU8(PidFilterBlock::kCount, 3);
    ServiceRemapOf(s, 1, 2).SetCount(1);
    OnInputPage([&](RouterSheet&, ui::PropertyPage& p) {
        // Input B has no filters: nothing is asked.
        p.CheckItem(1764).Click();
        EXPECT_TRUE(desktop.Boxes().empty());
        EXPECT_EQ(s.U16(S::InputOptionWord(1)), 0);
        EXPECT_FALSE(p.Item(1302)->IsEnabled());

        const QString question = QStringLiteral("Alle PID-Filtereinstellungen des Eingangs C werden gelöscht!");
        desktop.ExpectMessageBox(question, QStringLiteral("Information"), ui::MB_OKCANCEL | ui::MB_ICONINFORMATION,
                                 ui::IDCANCEL);
        p.CheckItem(1768).Click();
        EXPECT_EQ(p.IsButtonChecked(1768), 1);
        EXPECT_EQ(ServiceFilterOf(s, 0, 2).Count(), 2);
        EXPECT_EQ(PidFilterOf(s, 3, 2).Count(), 3);

        desktop.ExpectMessageBox(question, ui::IDOK);
        p.CheckItem(1768).Click();
        EXPECT_FALSE(p.Item(1304)->IsEnabled());
    });
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(ServiceFilterOf(s, 0, 2).U8(ServiceFilterBlock::kFlags), 0);
    EXPECT_EQ(ServiceFilterOf(s, 0, 2).Count(), 0);
    EXPECT_EQ(PidFilterOf(s, 3, 2).U8(PidFilterBlock::kFlags), 0);
    EXPECT_EQ(PidFilterOf(s, 3, 2).Count(), 0);
    EXPECT_EQ(ServiceRemapOf(s, 1, 2).Count(), 0);
    EXPECT_EQ(s.U16(S::InputOptionWord(2)), 0);
}

TEST_F(RouterInputPagesTest, IdFormatToggleShowsTheSameNumberInTheOtherFormat) {
    for (Family f : {Family::Router, Family::FourChannel}) {
        Prepare(0, TypeOf(f), TypeOf(f));
        g_showIdsHex = 0;
        for (int i = 0; i < 4; ++i) CardStream(0, 0).SetU16(S::InputOptionWord(i), kInputFrontendActive);
        OnInputPage([&](RouterSheet&, ui::PropertyPage& p) {
            p.SetItemText(1300, "0100");
            p.ButtonItem(1693).Click();
            EXPECT_EQ(p.GetItemText(1300), "0064");
            for (int id = 1690; id <= 1693; ++id) EXPECT_EQ(p.GetItemText(id), "hex.\n\nhex.");
            p.ButtonItem(1690).Click();
            EXPECT_EQ(p.GetItemText(1300), "0100");
            EXPECT_EQ(p.GetItemText(1691), "dez.\n\ndez.");
        });
        EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsId), 100);
    }
}

TEST_F(RouterInputPagesTest, AnIdBeyondSixteenBitsIsRefusedAndNothingIsStoredOrProgrammed) {
    struct Case {
        bool hex;
        int edit;
        const char* text;
        const char* range;
    };
    const Case cases[] = {
        {false, kOnIdEdits[0], "70000", "0 bis 65535"}, {false, kTsIdEdits[3], "99999", "0 bis 65535"},
        {false, kTsIdEdits[1], "", "0 bis 65535"},      {true, kOnIdEdits[2], "ABCDEF", "0000 bis FFFF"},
    };
    for (Family f : {Family::Router, Family::FourChannel}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(k.text);
            Prepare(0, TypeOf(f), TypeOf(f));
            g_showIdsHex = k.hex ? 1 : 0;
            for (int i = 0; i < 4; ++i) CardStream(0, 0).SetU16(S::InputOptionWord(i), kInputFrontendActive);
            Card(0, 0).SetU16(CardRecord::kTsId, 0x0100);
            OnInputPage([&](RouterSheet& e, ui::PropertyPage& p) {
                p.SetItemText(kTsIdEdits[0], k.hex ? "0200" : "512");   // a change the refusal must not store
                test::SetAsTyped(p, k.edit, QString::fromLatin1(k.text));
                const QString message = QStringLiteral("Die eingegebene ID ist ungültig!\n\nGültige Eingaben: ") +
                                        QString::fromLatin1(k.range);
                desktop.ExpectMessageBox(message, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
                e.Program();
                desktop.ExpectMessageBox(message, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
                e.OnOK();
                EXPECT_TRUE(e.IsModalRunning());
                EXPECT_EQ(p.GetItemText(k.edit), QString::fromLatin1(k.text));
                e.EndDialog(ui::IDCANCEL);
            });
            EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsId), 0x0100);
            EXPECT_TRUE(headEnd.requests.empty());
        }
    }
}

TEST_F(RouterInputPagesTest, FourChannelCardInputsListEachSatelliteOnceAndHighInputsByTheUnitHeader) {
    SetSatInput(0, "Astra", 'h');
    SetSatInput(1, "Astra", 'h');      // the first three inputs are never folded
    SetSatInput(2, "Hotbird", 'v');
    SetSatInput(3, "Hotbird", 'v');    // repeats input 3: left out
    SetSatInput(4, "unbelegt", 'h');
    SetSatInput(6, "Hotbird", 'V');
    SetSatInput(8, "Eutelsat", 'H');   // input 9
    SetSatInput(9, "Astra", 'x');      // no band suffix
    const QStringList low = {"unbelegt", "Astra - horz./ Low", "Astra - horz./ Low", "Hotbird - vert./ Low",
                             "Hotbird - vert./ High"};
    const QStringList all = low + QStringList{"Eutelsat - horz./ High", "Astra"};
    for (bool sixteen : {false, true}) {
        SCOPED_TRACE(sixteen);
        Prepare(0, 193, 193);
        g_units[0].header.SetU8(UnitHeader::kUnitFlags, sixteen ? 0x02 : 0x00);
        CardStream(0, 0).SetU16(S::ChannelBlock(3) + S::kInputCode, 0x20 | 9);   // only the low five bits count
        OnInputPage([&](RouterSheet&, ui::PropertyPage& p) {
            EXPECT_EQ(Entries(p.Combo(IDC_IN1)), all);
            EXPECT_EQ(Entries(p.Combo(IDC_IN1 + 2)), sixteen ? all : low);
            EXPECT_EQ(p.GetItemText(2099), "Eingang C");
            // Input 9 is there to select only where it is listed.
            EXPECT_EQ(p.Combo(IDC_IN1 + 3).GetCurSel(), sixteen ? 5 : -1);
        });
    }
}

// "auto" is the only code rate of the four inputs: channel A's goes into its
// field, the others' into channel B's, so a rate kept from elsewhere is gone
// from both after OK.
TEST_F(RouterInputPagesTest, FourChannelCardStoresTheOnlyCodeRateIntoBothChannelsFields) {
    CardRecord& c = Prepare(0, 193, 193);
    c.SetU8(CardRecord::kInputMode, 0x34);
    c.SetU8(CardRecord::kInputModeB, 0x56);
    OnInputPage([](RouterSheet& e, ui::PropertyPage&) { e.OnOK(); });
    EXPECT_EQ(c.U8(CardRecord::kInputMode), 0x00);
    EXPECT_EQ(c.U8(CardRecord::kInputModeB), 0x00);
}

TEST_F(RouterInputPagesTest, FourChannelPackagesComeFromTheWiredInputsAndAreTakenOver) {
    Prepare(0, 193, 193);
    SetSatInput(0, "Astra", 'h');
    SetSatInput(5, "Hotbird", 'V');
    ProgramListEntry& p1 = AddProgram(5, kProgramDvbS2, "ZDFvision");
    std::strcpy(p1.tsId, "1079");
    std::strcpy(p1.onId, "1");
    std::strcpy(p1.ifFrequency, "1204");
    std::strcpy(p1.symbolRate, "27500");
    std::strcpy(p1.programs[0], "ZDF");
    std::strcpy(p1.programs[1], "3sat");
    AddProgram(5, kProgramAnalog, "Analog");   // not a digital package
    AddProgram(7, kProgramDvbS, "Fremd");      // an input no card input carries
    S& s = CardStream(0, 0);
    s.SetU16(S::ChannelBlock(1) + S::kInputCode, 6);   // "In2" carries SAT input 6
    s.SetU16(S::ChannelBlock(1) + S::kInputTsId, 7);
    Card(0, 0).SetAnsi(CardRecord::kName, "Verschwunden");
    Card(0, 0).SetAnsi(CardRecord::kProgramNamesB.Entry(2), "bleibt nicht");
    s.SetU16(S::InputOptionWord(1), kInputFrontendActive);
    OnInputPage([&](RouterSheet& e, ui::PropertyPage& p) {
        EXPECT_EQ(Entries(p.Combo(IDC_PACKAGE_LIST_A + 1)), QStringList{"ZDFvision"});
        // A stored package the list no longer offers stands between question marks.
        EXPECT_EQ(Entries(p.Combo(IDC_PACKAGE_LIST_A)), (QStringList{"?Verschwunden?", "ZDFvision"}));
        EXPECT_EQ(p.Combo(IDC_PACKAGE_LIST_A).GetCurSel(), 0);
        EXPECT_EQ(p.Combo(IDC_PACKAGE_LIST_A + 1).GetCurSel(), -1);
        p.Combo(IDC_PACKAGE_LIST_A + 1).SelectByUser(0);
        EXPECT_EQ(p.Combo(1227).GetCurSel(), 1);   // "In2"
        EXPECT_EQ(p.GetItemText(1302), "1079");
        EXPECT_EQ(p.GetItemText(1303), "0001");
        EXPECT_EQ(p.GetItemText(1212), "1204");
        EXPECT_EQ(p.Combo(1229).GetCurSel(), 2);
        EXPECT_EQ(p.GetItemText(1216), "27,50");
        e.OnOK();
    });
    const CardRecord& c = Card(0, 0);
    EXPECT_EQ(c.Text(CardRecord::kName), "Verschwunden");   // never stored back with its marks
    EXPECT_EQ(c.Text(CardRecord::kNameB), "ZDFvision");
    EXPECT_EQ(c.Text(CardRecord::kProgramNamesB.Entry(0)), "ZDF");
    EXPECT_EQ(c.Text(CardRecord::kProgramNamesB.Entry(1)), "3sat");
    EXPECT_EQ(c.Text(CardRecord::kProgramNamesB.Entry(2)), "");
    EXPECT_EQ(c.U16(CardRecord::kTsIdB), 1079);
    EXPECT_EQ(c.U8(CardRecord::kInputIndexB), 5);
    EXPECT_EQ(c.Bcd(CardRecord::kInputFrequencyB), BcdWord::FromPairs(0x12, 0x04));
    EXPECT_EQ(s.U16(S::InputOptionWord(1)), 0x0100 | 0x0008 | kInputFrontendActive);
}

// A package is taken by its name: of two on the same wired input, the one
// chosen gives its ids and frequency, whichever comes first in the list.
TEST_F(RouterInputPagesTest, FourChannelPackageChosenByNameAmongSeveralOnOneInput) {
    Prepare(0, 193, 193);
    SetSatInput(5, "Hotbird", 'V');
    const char* names[] = {"Erstes", "Zweites"};
    const char* tsIds[] = {"1111", "2222"};
    const char* frequencies[] = {"1100", "1300"};
    for (int i = 0; i < 2; ++i) {
        ProgramListEntry& p = AddProgram(5, kProgramDvbS, names[i]);
        std::strcpy(p.tsId, tsIds[i]);
        std::strcpy(p.onId, "1");
        std::strcpy(p.ifFrequency, frequencies[i]);
        std::strcpy(p.symbolRate, "27500");
    }
    CardStream(0, 0).SetU16(S::ChannelBlock(1) + S::kInputCode, 6);
    CardStream(0, 0).SetU16(S::InputOptionWord(1), kInputFrontendActive);
    for (int chosen : {1, 0}) {
        SCOPED_TRACE(names[chosen]);
        OnInputPage([&](RouterSheet&, ui::PropertyPage& p) {
            ui::ComboBox& list = p.Combo(IDC_PACKAGE_LIST_A + 1);
            list.SelectByUser(list.FindStringExact(QString::fromLatin1(names[chosen])));
            EXPECT_EQ(p.GetItemText(1302).toStdString(), tsIds[chosen]);
            EXPECT_EQ(p.GetItemText(1212).toStdString(), frequencies[chosen]);
        });
    }
}

// The database's symbol rate in kS/s is shown in MS/s as every other way of
// taking it over takes it (rounded to the card's 10 kS/s, "22005" is 22,01);
// a rate the card's table cannot keep, or a text that is no rate, leaves the
// field as it was, and the user is told.
TEST_F(RouterInputPagesTest, FourChannelPackageSymbolRateIsTakenOverAsEveryPathTakesIt) {
    Prepare(0, 193, 193);
    SetSatInput(5, "Hotbird", 'V');
    ProgramListEntry& p1 = AddProgram(5, kProgramDvbS, "Paket");
    CardStream(0, 0).SetU16(S::ChannelBlock(1) + S::kInputCode, 6);
    CardStream(0, 0).SetU16(S::InputOptionWord(1), kInputFrontendActive);
    Card(0, 0).SetBcd(CardRecord::kInputSymbolRateB, IntToBcdWord(1234));
    const QString table = QStringLiteral("Gültige Eingaben: 1000 bis 65530 kS/s");
    const struct {
        const char* stored;
        const char* shown;
        bool told;
    } cases[] = {
        {"27500", "27,50", false}, {" 6900", "06,90", false}, {"22005", "22,01", false}, {"65530", "65,53", false},
        {"65531", "12,34", true},  {"70000", "12,34", true},  {"nan", "12,34", true},    {"1e999", "12,34", true},
        {"", "12,34", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        std::strncpy(p1.symbolRate, c.stored, sizeof p1.symbolRate);
        OnInputPage([&](RouterSheet&, ui::PropertyPage& p) {
            if (c.told)
                desktop.ExpectMessageBox(QStringLiteral("Die Symbolrate \"%1\" aus der Satellitendatenbank kann die Karte "
                                                        "nicht übernehmen!\n\nDie Karte behält ihren bisherigen Wert.\n\n")
                                                 .arg(QString::fromLatin1(c.stored)) +
                                             table,
                                         QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
            p.Combo(IDC_PACKAGE_LIST_A + 1).SelectByUser(0);
            EXPECT_EQ(p.GetItemText(1216), QString::fromLatin1(c.shown));
        });
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// A package pick is the user's choice: a rate the card's table cannot keep
// is refused under its input, and nothing of the pick is stored until the
// user corrects it. The same on both four-channel types.
TEST_F(RouterInputPagesTest, FourChannelPackageRateRefusedStoresNothingOfThePick) {
    for (int type : {193, 194}) {
        SCOPED_TRACE(type);
        Prepare(0, type, type);
        SetSatInput(5, "Hotbird", 'V');
        ProgramListEntry& p1 = AddProgram(5, kProgramDvbS, "Paket");
        std::strcpy(p1.tsId, "1079");
        std::strcpy(p1.ifFrequency, "1204");
        std::strcpy(p1.symbolRate, "27500");
        S& s = CardStream(0, 0);
        s.SetU16(S::ChannelBlock(1) + S::kInputCode, 6);
        s.SetU16(S::InputOptionWord(1), kInputFrontendActive);
        const CardRecord before = Card(0, 0);
        OnInputPage([&](RouterSheet& e, ui::PropertyPage& p) {
            p.Combo(IDC_PACKAGE_LIST_A + 1).SelectByUser(0);
            EXPECT_EQ(p.GetItemText(1216), "27,50");
            // The pick's rate is then typed beyond what the table keeps.
            test::TypeText(p, 1216, QStringLiteral("70,00"));
            desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Eingangssymbolrate ist ungültig!\n\n"
                                                    "Gültige Eingaben: 1,00 bis 65,53 MS/s"),
                                     QStringLiteral("Eingang B"), ui::MB_OK | ui::MB_ICONINFORMATION);
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning());
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsIdB), before.U16(CardRecord::kTsIdB));
            EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputFrequencyB), before.Bcd(CardRecord::kInputFrequencyB));
            test::TypeText(p, 1216, QStringLiteral("27,50"));
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsIdB), 1079);
        EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputFrequencyB), BcdWord::FromPairs(0x12, 0x04));
    }
}

// A pick's program names, which no field shows, are stored with its package
// name: Escape after picks on channels B (card record) and C (stream record)
// leaves both records as they were, OK stores the picked names, and a pick
// taken back by choosing the stored "?name?" again keeps the stored names.
TEST_F(RouterInputPagesTest, FourChannelPickedProgramNamesAreStoredWithThePackageOnly) {
    const TextField namesC{static_cast<uint32_t>(S::OutputPrograms(2) + 5), 21};
    SetSatInput(5, "Hotbird", 'V');
    ProgramListEntry& p1 = AddProgram(5, kProgramDvbS, "Paket");
    std::strcpy(p1.tsId, "1079");
    std::strcpy(p1.ifFrequency, "1204");
    std::strcpy(p1.symbolRate, "27500");
    std::strcpy(p1.programs[0], "Eins");
    std::strcpy(p1.programs[8], "Neun");   // the last of the nine
    const struct {
        const char* how;
        bool ok, takenBack;
        const char *first, *second, *package;   // what channels B and C then keep
    } cases[] = {
        {"Escape", false, false, "Altes", "Zweites alt", "Alt"},
        {"OK", true, false, "Eins", "", "Paket"},
        {"taken back, OK", true, true, "Altes", "Zweites alt", "Alt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Prepare(0, 193, 193);
        CardRecord& r = Card(0, 0);
        S& s = CardStream(0, 0);
        for (int ch : {1, 2}) {
            s.SetU16(S::ChannelBlock(ch) + S::kInputCode, 6);
            s.SetU16(S::InputOptionWord(ch), kInputFrontendActive);
        }
        // Both channels keep a package the list no longer offers, with its names.
        r.SetAnsi(CardRecord::kNameB, "Alt");
        r.SetAnsi(CardRecord::kProgramNamesB.Entry(0), "Altes");
        r.SetAnsi(CardRecord::kProgramNamesB.Entry(1), "Zweites alt");
        r.SetAnsi(CardRecord::kProgramNamesB.Entry(8), "");
        s.SetAnsi(TextField{static_cast<uint32_t>(S::ChannelBlock(2)), 21}, "Alt");
        s.SetAnsi(namesC.Entry(0), "Altes");
        s.SetAnsi(namesC.Entry(1), "Zweites alt");
        s.SetAnsi(namesC.Entry(8), "");
        // As the editor's opening left them (it stores every page it builds).
        std::vector<uint8_t> card, stream;
        OnInputPage([&](RouterSheet& e, ui::PropertyPage& p) {
            card.assign(r.Bytes(), r.Bytes() + sizeof(CardRecord));
            stream.assign(s.Bytes(), s.Bytes() + sizeof(S));
            for (int ch : {1, 2}) {
                ui::ComboBox& list = p.Combo(IDC_PACKAGE_LIST_A + ch);
                list.SelectByUser(list.FindStringExact(QStringLiteral("Paket")));
                if (c.takenBack) list.SelectByUser(list.FindStringExact(QStringLiteral("?Alt?")));
            }
            if (c.ok) e.OnOK();
        });
        ASSERT_EQ(card.size(), sizeof(CardRecord));
        if (!c.ok) {
            EXPECT_TRUE(std::equal(card.begin(), card.end(), r.Bytes()));
            EXPECT_TRUE(std::equal(stream.begin(), stream.end(), s.Bytes()));
        }
        EXPECT_EQ(r.Text(CardRecord::kNameB), c.package);
        EXPECT_EQ(s.Text(TextField{static_cast<uint32_t>(S::ChannelBlock(2)), 21}), c.package);
        EXPECT_EQ(r.Text(CardRecord::kProgramNamesB.Entry(0)), c.first);
        EXPECT_EQ(r.Text(CardRecord::kProgramNamesB.Entry(1)), c.second);
        EXPECT_EQ(s.Text(namesC.Entry(0)), c.first);
        EXPECT_EQ(s.Text(namesC.Entry(1)), c.second);
        const char* last = c.ok && !c.takenBack ? "Neun" : "";
        EXPECT_EQ(r.Text(CardRecord::kProgramNamesB.Entry(8)), last);
        EXPECT_EQ(s.Text(namesC.Entry(8)), last);
    }
}

// A read shows the card's packages again: a pick made before it is gone,
// and OK keeps the programme names the card gave.
TEST_F(RouterInputPagesTest, FourChannelPickBeforeAReadIsGoneWithIt) {
    Prepare(0, 193, 193);
    SetSatInput(5, "Hotbird", 'V');
    ProgramListEntry& p1 = AddProgram(5, kProgramDvbS, "Paket");
    std::strcpy(p1.ifFrequency, "1204");
    std::strcpy(p1.symbolRate, "27500");
    std::strcpy(p1.programs[0], "Eins");
    CardStream(0, 0).SetU16(S::ChannelBlock(1) + S::kInputCode, 6);
    CardStream(0, 0).SetU16(S::InputOptionWord(1), kInputFrontendActive);
    std::string read;
    OnInputPage([&](RouterSheet& e, ui::PropertyPage& p) {
        p.Combo(IDC_PACKAGE_LIST_A + 1).SelectByUser(0);
        e.Read();
        read = Card(0, 0).Ansi(CardRecord::kProgramNamesB.Entry(0));
        e.OnOK();
    });
    EXPECT_NE(read, "Eins");
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNamesB.Entry(0)), read);
}

TEST_F(RouterInputPagesTest, FourChannelStoreCopiesChannelCAndDIdentifiersToOutputsCAndD) {
    Prepare(0, 194, 194);
    S& s = CardStream(0, 0);
    s.SetU16(S::ChannelBlock(2) + S::kInputTsId, 0x1234);
    s.SetU16(S::ChannelBlock(3) + S::kInputOnId, 0x0042);
    OnInputPage([](RouterSheet& e, ui::PropertyPage&) { e.OnOK(); });
    EXPECT_EQ(s.U16(S::StreamId(6) + S::kIdTsId), 0x1234);
    EXPECT_EQ(s.U16(S::StreamId(7) + S::kIdOnId), 0x0042);
}

TEST(TsInputFunctionsTest, StorePackageNameLeavesMarkedAndLongTextsAlone) {
    planningtest::ResetPlanningState();
    ui::DialogTemplate t;
    t.resourceId = 9003;
    t.cx = 100;
    t.cy = 50;
    t.controls = {{100, ui::Kind::Combo, QString(), 5, 5, 80, 100, ui::S_DROPLIST, 0}};
    ui::Dialog host(t);
    host.Create();
    ui::ComboBox& c = host.Combo(100);
    struct Case {
        const char* text;
        bool stored;
    } cases[] = {{"Paket", true},         {"?Paket", false},         {"Paket?", false},
                 {"?Paket?", false},      {"12345678901234567890", true}, {"123456789012345678901", false}};
    for (const Case& k : cases) {
        uint8_t field[22];
        std::memset(field, 0x55, sizeof field);
        c.ResetContent();
        c.SetCurSel(c.AddString(QString::fromLatin1(k.text)));
        EXPECT_EQ(Karte_Quad_SF_Input::StorePackageName(c, field), k.stored) << k.text;
        if (k.stored) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(field)), k.text);
            EXPECT_EQ(field[20], 0);
        } else {
            EXPECT_EQ(field[0], 0x55);
        }
        EXPECT_EQ(field[21], 0x55);   // 21 bytes, no more
    }
}

}  // namespace
