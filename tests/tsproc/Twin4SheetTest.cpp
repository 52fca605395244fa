// The twin QAM editor against the simulated head end: pages by type, the
// barker lists against the MTP functions, the network-information poll,
// the close with changed filters, the status boxes and channel B's store.
#include <QWidget>

#include "Twin4TestSupport.h"
#include "harness/TypeText.h"
#include "model/Bcd.h"
#include "model/ValueText.h"

namespace {

using namespace twin4test;

class Twin4SheetTest : public Twin4Test {
protected:
    static void Nit(uint8_t options) {
        g_project.SetU8(ProjectBlock::kNitOptions, options);
        g_project.SetI32(ProjectBlock::kNetworkId, 0x1234);
    }
    // The network-information requests (0x35 with 0x80 first) and the NIT option writes (0x35 otherwise).
    std::pair<int, std::vector<sim::Bytes>> NitRequests(int slot) {
        int info = 0;
        std::vector<sim::Bytes> options;
        for (const sim::Bytes& d : State(slot).nitSettingRequests) {
            if (!d.empty() && d[0] == 0x80 && d.size() == 4)
                ++info;
            else
                options.push_back(d);
        }
        return {info, options};
    }
    void Program(int slot) {
        Run(slot, [](Sheet& e) { e.OnProgramCard(); });
    }
};

TEST_F(Twin4SheetTest, PagesByCardType) {
    for (int type : {117, 118, 244, 247}) {
        Install(0, type);
        Run(0, [&](Sheet& e) {
            QStringList shown;
            for (int i = 0; i < e.Sheet().GetPageCount(); ++i) shown << e.Sheet().GetPageTitle(i);
            EXPECT_EQ(shown, (QStringList{"Kanal A", "Kanal B", type == 117 ? "Barker-Funktion" : "MTP-Funktion"})) << type;
            EXPECT_EQ(e.pageA.Combo(IDC_T4_SEARCH_MODE).IsEnabled(), type >= 244) << type;
            EXPECT_EQ(e.pageA.Item(IDC_T4_LEVELS)->IsVisible(), type >= 244) << type;
            EXPECT_EQ(e.pageA.Item(IDC_T4_FILTER)->IsVisible(), type == 247) << type;
            EXPECT_EQ(e.pageB.GetItemText(IDC_T4_OUTPUT_GROUP), QStringLiteral("Keine HF-Ausgangsparameter!"));
        });
    }
}

TEST_F(Twin4SheetTest, TheDispatchOpensTheEditorThatReadsAndPrograms) {
    for (int type : {117, 118, 244, 247}) {
        SCOPED_TRACE(type);
        Install(1, type);
        Nit(0);
        State(1).streamIdScript = {{0x0401, 0x0001, 0x01}};
        int opened = 0;
        desktop.OnModal<Sheet>(Sheet::kResource, [&](Sheet& e) {
            ++opened;
            e.Read();
            e.Program();
            EXPECT_TRUE(e.GetItemText(cards::IDC_CARD_PHASE).isEmpty());
            EXPECT_EQ(e.Progress(cards::IDC_CARD_PROGRESS).GetPos(), 0);
            e.OnOK();
        });
        dlg.OpenCardEditor(2);
        Deliver();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(CountCommand(CmdReadCard), 1);
        EXPECT_EQ(CountCommand(CmdWriteCard), 1);
        // The MTP cards leave the online mode on closing.
        EXPECT_EQ(g_cardOnlineMode, 0);
        if (type != 117) { EXPECT_EQ(Card(0, 1).U16(CardRecord::kTsId), 0x0401); }
    }
}

TEST_F(Twin4SheetTest, BarkerListsTravelOnlyWithType117) {
    for (int type : {117, 118}) {
        SCOPED_TRACE(type);
        CardRecord& c = Install(0, type);
        Nit(0);
        c.SetU16(CardRecord::kParamWords, 0x8100);
        Program(0);
        Run(0, [](Sheet& e) { e.Read(); });
        const bool barker = type == 117;
        EXPECT_EQ(Count(0, 0x13), barker ? 2 : 0);
        EXPECT_EQ(Count(0, 0x12), barker ? 2 : 0);
        for (int sub : {0x68, 0x69, 0x6A, 0x6B, 0x79, 0x42}) EXPECT_EQ(Count(0, sub) > 0, !barker) << sub;
        if (barker) { EXPECT_EQ(c.U16(CardRecord::kParamWords), 0x8100); }
    }
}

TEST_F(Twin4SheetTest, NoNetworkInformationPollWithoutAStaticCardNit) {
    struct Case {
        uint8_t options;
        bool nitPid;
    };
    for (const Case c : {Case{0x00, false}, Case{0x09, false}, Case{0x01, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.options) << c.nitPid);
        CardRecord& r = Install(0, 118);
        Nit(c.options);
        r.SetU16(CardRecord::kPidFilterB, c.nitPid ? 1 : 0);
        r.SetU16(CardRecord::kPidFilterB + 2, 16);
        r.SetU16(CardRecord::kPidFilter, c.nitPid ? 1 : 0);
        r.SetU16(CardRecord::kPidFilter + 2, 16);
        Program(0);
        const auto [info, options] = NitRequests(0);
        EXPECT_EQ(info, 0);
        EXPECT_EQ(Count(0, 0x42), 0);
        ASSERT_EQ(options.size(), 1u);
        EXPECT_EQ(options[0][1], 0);   // no NIT entries
    }
}

TEST_F(Twin4SheetTest, NetworkInformationPoll) {
    struct Case {
        std::vector<Ids> script;
        const char* name;
        bool message;
        int polls;
        uint16_t tsId;
    };
    const Case cases[] = {
        // Never valid: 25 polls, no message unless the last answer says no signal.
        {{{0, 0, 0x00}}, "Paket A", false, 25, 0x0007},
        {{{0, 0, 0x00}, {0, 0, 0x02}}, "Paket A", true, 25, 0x0007},
        // Valid on the third answer.
        {{{0, 0, 0x00}, {0, 0, 0x00}, {0x0401, 0x0001, 0x01}}, "Paket A", false, 3, 0x0401},
        // Without a package name valid ids are not taken.
        {{{0x0401, 0x0001, 0x01}}, "", false, 25, 0x0007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.polls);
        CardRecord& r = Install(0, 118);
        r.SetAnsi(CardRecord::kName, c.name);
        r.SetU16(CardRecord::kTsId, 0x0007);
        Nit(0x01);
        State(0).streamIdScript = c.script;
        Run(0, [&](Sheet& e) {
            if (c.message)
                desktop.ExpectMessageBox(kNoNetworkInfo, QStringLiteral("1. Grundeinheit / 1. Einsteckkarte / Kanal A"));
            e.OnProgramCard();
        });
        EXPECT_EQ(State(0).streamIdRequests, c.polls);
        EXPECT_EQ(r.U16(CardRecord::kTsId), c.tsId);
        const auto [info, options] = NitRequests(0);
        EXPECT_EQ(info, 1);
        // The request's second data byte goes out as 0, then the network id.
        EXPECT_EQ(State(0).nitSettingRequests.front(), (sim::Bytes{0x80, 0, 0x12, 0x34}));
    }
}

TEST_F(Twin4SheetTest, LockInfoGoesOutWithoutTheBarkerCheckAndAFailedNetworkNameEndsProgramming) {
    struct Case {
        bool nameRefused;
        size_t optionWrites;   // the closing NIT-options write only when the name went out
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.nameRefused);
        CardRecord& r = Install(0, 118);
        // A barker without lock ids: the editor programs the card all the same.
        r.SetU16(CardRecord::kTsIdB, 0);
        r.SetU16(CardRecord::kOnIdB, 0);
        Nit(0x05);
        State(0).streamIdScript = {{0x0401, 0x0001, 0x01}};
        if (c.nameRefused) State(0).refused = {0x39};
        Program(0);
        EXPECT_EQ(Count(0, 0x49), 1);
        EXPECT_EQ(Count(0, 0x37) > 0, !c.nameRefused);
        EXPECT_EQ(NitRequests(0).second.size(), c.optionWrites);
    }
}

TEST_F(Twin4SheetTest, CloseWithChangedFilters) {
    for (int answer : {ui::IDYES, ui::IDNO}) {
        SCOPED_TRACE(answer);
        Install(0, 244);
        Nit(0);
        bool open = false;
        Run(0, [&](Sheet& e) {
            // The signal-quality button switches the online mode on.
            desktop.OnModal(IDD_BITFEHLERMESSUNG, [](ui::Dialog&) { return ui::IDOK; });
            e.OnSignalQuality();
            e.mtp.changed = true;
            desktop.ExpectMessageBox(QStringLiteral("Geänderte Service-/ PID-Filtereinstellungen in die Einsteckkarte übernehmen?"),
                                     QStringLiteral("Service-/ PID-Filter geändert!"), ui::MB_YESNO | ui::MB_ICONQUESTION, answer);
            e.OnOK();
            open = e.IsModalRunning();
            if (open) { EXPECT_FALSE(e.mtp.changed); }
        });
        EXPECT_EQ(open, answer == ui::IDYES);
        EXPECT_EQ(Count(0, 0x69) > 0, answer == ui::IDYES);
        EXPECT_EQ(g_cardOnlineMode, answer == ui::IDYES ? 1 : 0);
    }
}

TEST_F(Twin4SheetTest, StatusBoxes) {
    Install(0, 118);
    UnitStatusRecord& st = g_unitStatus[0];
    st.SetU32(UnitStatusRecord::kStatusValid, 1);
    st.SetU32(UnitStatusRecord::kStatusValid + 4, 1);
    st.SetU8(UnitStatusRecord::kInputStatus, 0x90);
    st.SetU8(UnitStatusRecord::kInputStatus + 1, 0x00);
    st.SetU8(UnitStatusRecord::kStatusExtra, 0);
    st.SetU8(UnitStatusRecord::kStatusExtra + 1, 0);
    Card(0, 0).SetU16(CardRecord::kInputFrequencyB, 0);
    Run(0, [&](Sheet& e) {
        // Hidden at the start; a 0x90 status without error bytes leaves it as it is.
        EXPECT_FALSE(e.pageA.Item(IDC_T4_ERROR_INFO)->IsVisible());
        e.pageA.ShowItem(IDC_T4_ERROR_INFO, true);
        e.ShowChannelStatus(0);
        EXPECT_TRUE(e.pageA.Item(IDC_T4_ERROR_INFO)->IsVisible());
        st.SetU8(UnitStatusRecord::kStatusExtra + 1, 4);
        e.pageA.ShowItem(IDC_T4_ERROR_INFO, false);
        e.ShowChannelStatus(0);
        EXPECT_TRUE(e.pageA.Item(IDC_T4_ERROR_INFO)->IsVisible());
        // Channel B: a good status and no SAT-IF frequency.
        EXPECT_EQ(e.pageB.GetItemText(kTwin4StatusBox.shortText), QStringLiteral("kein SAT-Programm gewählt!"));
        EXPECT_TRUE(e.pageB.GetItemText(kTwin4StatusBox.code).isEmpty());
    });
}

TEST_F(Twin4SheetTest, StoreOfBothChannels) {
    CardRecord& c = Install(0, 244);
    c.SetU8(CardRecord::kFlagsB, 0x08 | 0x10);
    c.SetU8(CardRecord::kInputModeB, 0x00);
    c.SetU8(CardRecord::kInputMode, 0xFF);
    c.SetU8(CardRecord::kOutputModulation, 0x30);
    c.SetU16(CardRecord::kTsIdB, 0);
    Run(0, [&](Sheet& e) {
        EXPECT_EQ(e.pageA.Combo(IDC_T4_SEARCH_MODE).GetCurSel(), 2);
        EXPECT_EQ(e.pageB.Combo(IDC_T4_SEARCH_MODE).GetCurSel(), 1);
        EXPECT_EQ(e.pageB.GetItemText(IDC_T4_TS_ID), QStringLiteral("0000  (0000 hex)"));
        e.pageA.Combo(IDC_T4_SEARCH_MODE).SetCurSel(0);
        e.pageA.Combo(IDC_T4_MODULATION).SetCurSel(-1);
        e.OnOK();
    });
    EXPECT_EQ(c.U8(CardRecord::kInputMode), 0x80);
    EXPECT_EQ(c.U8(CardRecord::kInputModeB), 0x00);
    // A choice list without an entry on channel A leaves its field.
    EXPECT_EQ(c.U8(CardRecord::kOutputModulation), 0x30);
    // Channel B's untouched output controls: off and inverted, no modulation.
    EXPECT_EQ(c.U8(CardRecord::kFlagsB) & 0x38, 0x38);
    EXPECT_EQ(c.U8(CardRecord::kOutputModulationB), 0xF0);
}

// A frequency its reader refuses shows the range on its page with the
// focus in the field, and programming sends nothing; the number typed is
// the number stored.
TEST_F(Twin4SheetTest, RefusedFrequencyKeepsItsPageAndProgramsNothing) {
    CardRecord& c = Install(0, 244);
    c.SetAnsi(CardRecord::kOutputChannel, "frei");
    c.SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4712});
    Run(0, [&](Sheet& e) {
        ASSERT_TRUE(e.pageA.Item(IDC_T4_OUTPUT_FREQUENCY)->IsEnabled());
        test::TypeText(e.pageA, IDC_T4_OUTPUT_FREQUENCY, QStringLiteral("1000,5"));
        EXPECT_EQ(e.pageA.GetItemText(IDC_T4_OUTPUT_FREQUENCY), "1000,");
        e.Sheet().SetActivePage(&e.pageB);
        headEnd.requests.clear();
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!\n\nGültige Eingaben: 0,0 bis 999,9 MHz"),
                                 QStringLiteral("Fehleingabe Kanal A!"), ui::MB_OK);
        e.OnProgramCard();
        EXPECT_TRUE(headEnd.requests.empty());
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_EQ(e.Sheet().GetActivePage(), &e.pageA);
        QWidget* field = e.pageA.Item(IDC_T4_OUTPUT_FREQUENCY)->Widget();
        EXPECT_EQ(field->window()->focusWidget(), field);
        EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequency).value, 0x4712);
        test::TypeText(e.pageA, IDC_T4_OUTPUT_FREQUENCY, QStringLiteral("0855"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequency).value, 0x8550);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// The cards that keep no channel B frequency show what they keep there,
// greyed, with direct entry or without, and closing keeps it. On 247 direct
// entry opens it beside a free channel A: one typed there is stored and shown
// on reopening.
TEST_F(Twin4SheetTest, DirectEntryShowsAndKeepsChannelBsOutputFrequency) {
    for (int direct : {0, 1}) {
        CardRecord& c = Install(0, 244);
        c.SetBcd(CardRecord::kOutputFrequencyB, BcdWord{0x4740});
        g_directEntryEnabled = direct;
        Run(0, [&](Sheet& e) {
            e.Sheet().SetActivePage(&e.pageB);
            EXPECT_FALSE(e.pageB.Item(IDC_T4_OUTPUT_FREQUENCY)->IsEnabled());
            EXPECT_EQ(e.pageB.GetItemText(IDC_T4_OUTPUT_FREQUENCY), QStringLiteral("474,0"));
            e.OnOK();
        });
        EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequencyB).value, 0x4740) << direct;
    }
    CardRecord& c = Install(0, 247);
    c.SetBcd(CardRecord::kOutputFrequency, BcdWord{0x5123});   // off the raster: free
    c.SetAnsi(CardRecord::kOutputChannel, "frei");
    g_directEntryEnabled = 1;
    Run(0, [&](Sheet& e) {
        e.Sheet().SetActivePage(&e.pageB);
        ASSERT_TRUE(e.pageB.Item(IDC_T4_OUTPUT_FREQUENCY)->IsEnabled());
        test::TypeText(e.pageB, IDC_T4_OUTPUT_FREQUENCY, QStringLiteral("05"));
        e.OnOK();
    });
    Run(0, [&](Sheet& e) { EXPECT_EQ(e.pageB.GetItemText(IDC_T4_OUTPUT_FREQUENCY), QStringLiteral("005,0")); });
    g_directEntryEnabled = 0;
    EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequencyB).value, 0x0050);
}

TEST_F(Twin4SheetTest, IdsShownDecimalAndHex) {
    CardRecord& c = Install(0, 118);
    c.SetU16(CardRecord::kTsIdB, 4660);
    c.SetU16(CardRecord::kOnIdB, 1);
    Run(0, [](Sheet& e) {
        EXPECT_EQ(e.pageB.GetItemText(IDC_T4_TS_ID), QStringLiteral("4660  (1234 hex)"));
        EXPECT_EQ(e.pageB.GetItemText(IDC_T4_ON_ID), QStringLiteral("0001  (0001 hex)"));
    });
}

TEST_F(Twin4SheetTest, ProgramAsksForTheMtpPassword) {
    Install(0, 118);
    StoreMtpPassword(QStringLiteral("abc"));
    g_project.SetU8(ProjectBlock::kMtpPasswordSet, 1);
    Run(0, [&](Sheet& e) {
        desktop.OnModal<PassworteingabeDlg>(IDD_PASSWORTEINGABE, [](PassworteingabeDlg&) { return ui::IDCANCEL; });
        e.OnProgramCard();
    });
    EXPECT_TRUE(headEnd.requests.empty());
}

}  // namespace

namespace {

// Channel A's input symbol rate is read as typed ("033" is 33,00 MS/s, not
// 00,33); with direct entry a rate outside 1 to 99 MS/s on channel B is
// refused under "Eingang B": its page comes to the front, the editor stays
// open and nothing goes to the card. Without direct entry the rates are
// disabled: a rate they show is taken, any other text keeps the stored rate.
TEST_F(Twin4SheetTest, InputSymbolRatesAsTypedOrRefusedOnTheirPage) {
    CardRecord& c = Install(0, 244);
    c.SetBcd(CardRecord::kInputSymbolRateB, BcdWord{0x2200});
    Run(0, [&](Sheet& e) {
        EXPECT_FALSE(e.pageA.EditItem(IDC_T4_SYMBOL_RATE).IsEnabled());
        EXPECT_FALSE(e.pageB.EditItem(IDC_T4_SYMBOL_RATE).IsEnabled());
        e.pageA.SetItemText(IDC_T4_SYMBOL_RATE, QStringLiteral("033"));
        test::SetAsTyped(e.pageB, IDC_T4_SYMBOL_RATE, QStringLiteral("0,5"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    EXPECT_EQ(c.Bcd(CardRecord::kInputSymbolRate), BcdWord{0x3300});
    EXPECT_EQ(c.Bcd(CardRecord::kInputSymbolRateB), BcdWord{0x2200});

    const QString range =
        QStringLiteral("Die eingegebene Eingangssymbolrate ist ungültig!\n\nGültige Eingaben: 1,00 bis 99,99 MS/s");
    Install(0, 244).SetBcd(CardRecord::kInputSymbolRateB, BcdWord{0x2200});
    g_directEntryEnabled = 1;
    Run(0, [&](Sheet& e) {
        e.Sheet().SetActivePage(&e.pageB);
        EXPECT_TRUE(e.pageB.EditItem(IDC_T4_SYMBOL_RATE).IsEnabled());
        test::SetAsTyped(e.pageB, IDC_T4_SYMBOL_RATE, QStringLiteral("0,5"));
        e.Sheet().SetActivePage(&e.pageA);
        desktop.ExpectMessageBox(range, QStringLiteral("Eingang B"), ui::MB_OK | ui::MB_ICONINFORMATION);
        e.Program();
        EXPECT_EQ(e.Sheet().GetActivePage(), &e.pageB);
        desktop.ExpectMessageBox(range, QStringLiteral("Eingang B"), ui::MB_OK | ui::MB_ICONINFORMATION);
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
    });
    g_directEntryEnabled = 0;
    EXPECT_TRUE(headEnd.requests.empty());
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputSymbolRateB), BcdWord{0x2200});
}

}  // namespace

namespace {

// The barker lists' warning on closing and programming: "Nein" keeps the
// editor open and sends nothing; the lists are stored all the same, and
// "Ja" closes.
TEST_F(Twin4SheetTest, PassFilterWarningAnsweredNoStopsClosingAndProgramming) {
    CardRecord& c = Install(0, 117);
    Nit(0);
    c.SetU16(CardRecord::kParamWordsB, 0x8200);   // passed, never dropped
    const QString warning = QStringLiteral("Nicht alle Pass-Filter werden gedroppt!\n\nFortfahren?");
    const QString caption = QStringLiteral("PID-Filter Warnung!");
    Run(0, [&](Sheet& e) {
        e.Sheet().SetActivePage(&e.barker);
        headEnd.requests.clear();
        desktop.ExpectMessageBox(warning, caption, ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
        e.OnProgramCard();
        EXPECT_TRUE(headEnd.requests.empty());
        desktop.ExpectMessageBox(warning, caption, ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        desktop.ExpectMessageBox(warning, caption, ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    EXPECT_EQ(c.U16(CardRecord::kParamWordsB), 0x8200);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// Type 247 under direct entry beside a free channel A: channel B's entries
// typed stay as typed when channel A's output filter is chosen (which channel
// B shows greyed), through the tick, OK and the next opening.
TEST_F(Twin4SheetTest, Type247ChannelBTypedStaysWhenChannelAsFilterIsChosen) {
    g_directEntryEnabled = 1;
    CardRecord& c = Install(0, 247);
    c.SetBcd(CardRecord::kOutputFrequency, BcdWord{0x5123});
    c.SetAnsi(CardRecord::kOutputChannel, "frei");
    for (int opening = 0; opening < 2; ++opening) {
        Run(0, [&](Sheet& e) {
            if (opening == 0) {
                e.Sheet().SetActivePage(&e.pageB);
                test::TypeText(e.pageB, IDC_T4_OUTPUT_FREQUENCY, QStringLiteral("300,0"));
                e.Sheet().SetActivePage(&e.pageA);
                ui::ComboBox& filter = e.pageA.Combo(IDC_T4_FILTER);
                filter.SetCurSel(1 - filter.GetCurSel());
                e.pageA.SendNotify(IDC_T4_FILTER, ui::Notify::SelChange);
            }
            e.OnTimer(TiCardRefresh);
            EXPECT_EQ(e.pageB.Combo(IDC_T4_FILTER).GetCurSel(), e.pageA.Combo(IDC_T4_FILTER).GetCurSel());
            EXPECT_EQ(e.pageB.GetItemText(IDC_T4_OUTPUT_FREQUENCY), QStringLiteral("300,0"));
            e.OnOK();
        });
        EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequencyB).value, 0x3000) << "opening " << opening;
    }
    g_directEntryEnabled = 0;
}

// On type 247 the planning window puts channel B 8 MHz above a named
// channel A after every editor: a B typed under direct entry elsewhere is
// refused with that frequency, one typed there comes back.
TEST_F(Twin4SheetTest, Type247ChannelBTypedBesideANamedChannelAComesBackOrIsRefused) {
    g_directEntryEnabled = 1;
    for (const int above : {70, 80}) {
        SCOPED_TRACE(above);
        CardRecord& c = Install(1, 247);
        ASSERT_NE(c.Ansi(CardRecord::kOutputChannel), "frei");
        const int a = BcdWordToInt(c.Bcd(CardRecord::kOutputFrequency));
        const QString typed = FormatBcdFrequency(IntToBcdWord(a + above), false);
        desktop.OnModal<Sheet>(Sheet::kResource, [&](Sheet& e) {
            e.Sheet().SetActivePage(&e.pageB);
            test::TypeText(e.pageB, IDC_T4_OUTPUT_FREQUENCY, typed);
            if (above != 80) {
                const QString b8 = FormatBcdFrequency(IntToBcdWord(a + 80), false);
                desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig: Kanal B folgt Kanal A auf "
                                                        "Kanal %1!\n\nGültige Eingaben: %2 bis %2 MHz")
                                             .arg(c.Text(CardRecord::kOutputChannel).trimmed(), b8));
                e.OnOK();
                EXPECT_TRUE(e.IsModalRunning());
                e.EndDialog(ui::IDCANCEL);
                return;
            }
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        dlg.OpenCardEditor(2);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        if (above != 80) continue;
        desktop.OnModal<Sheet>(Sheet::kResource, [&](Sheet& e) {
            EXPECT_EQ(e.pageB.GetItemText(IDC_T4_OUTPUT_FREQUENCY), typed);
            e.EndDialog(ui::IDCANCEL);
        });
        dlg.OpenCardEditor(2);
    }
    g_directEntryEnabled = 0;
}

}  // namespace
