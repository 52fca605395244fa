// The input pages of both service-filter families in their editors, opened
// through the planning window's dispatch: the card-input lists, packages and
// take-over, the two-channel cards, identifiers, the frontend question, the
// TS splitter and ASI inputs, the signal-quality refresh, and what the pages
// store travelling to the simulated card and back.
#include <algorithm>
#include <cstring>
#include <functional>

#include "bus/BusTypes.h"
#include "bus/CardTables.h"
#include "cards/common/SignalQualityDlg.h"
#include "cards/routers/TsInputFunctions.h"
#include "cards/tsproc/Karte_Quad_SF_Input.h"
#include "cards/tsproc/Karte_ServFilter_Config_Sheet.h"
#include "cards/tsproc/Karte_ServFilter_Input.h"
#include "cards/tsproc/Karte_ServFilter_Sheet.h"
#include "cards/routers/MultiStandardInput.h"
#include "cards/tsproc/TsProcEditors.h"
#include "harness/ProjectRoundTrip.h"
#include "harness/TempDir.h"
#include "harness/TypeText.h"
#include "model/StreamBlocks.h"
#include "planning/PlanningGlobals.h"
#include "planning/ProgramInputTestSupport.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgram.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "ServFilterTestSupport.h"
#include "platform/ui/Controls.h"
#include "satellite/ProgramLists.h"
#include "sim/StreamCard.h"

namespace {

using programinputtest::AddProgram;
using programinputtest::SetSatInput;

using servfilter::ServFilterSheet;
using S = CardStreamRecord;
using namespace routers;

constexpr int kPackage[4] = {1236, 1237, 1238, 1239};
constexpr int kIn[4] = {1218, 1219, 1220, 1221};

class ServFilterInputPagesTest : public servfiltertest::EditorTest {
protected:
    ServFilterInputPagesTest() : EditorTest({149, 150, 151, 152, 154, 155, 192, 249, 250}) {
        g_showIdsHex = 0;
        Open();
    }
    ~ServFilterInputPagesTest() override { g_showIdsHex = 0; }

    // Plans and installs a card of the type in slot 0 with both tuners and the option byte.
    CardRecord& Prepare(int type, uint8_t tuner = 0, uint8_t options = 0) {
        CardRecord& c = Plan(0, 0, type);
        c.SetAnsi(CardRecord::kOutputChannel, "K 21");
        // Outputs the output page accepts (474,0 MHz).
        c.SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(0x47, 0x40));
        c.SetBcd(CardRecord::kOutputFrequencyB, BcdWord::FromPairs(0x47, 0x40));
        S& s = CardStream(0, 0);
        s.SetU8(S::kTunerA, tuner);
        s.SetU8(S::kTunerB, tuner);
        s.SetU8(S::kStreamOptions, options);
        unit.cards[0] = sim::SimCard();
        unit.InsertCard(0, uint8_t(type));
        State() = sim::StreamCard::CardState();
        State().Put(4, {tuner, tuner, options, 0, 0, 0});
        headEnd.requests.clear();
        return c;
    }
    sim::StreamCard::CardState& State() { return cards->State(unit.cards[0]); }

    // Opens the editor of slot 0 and runs fn on its input page; the editor is
    // cancelled afterwards unless fn closed it.
    void OnInputPage(std::function<void(ServFilterSheet&, TsInputPage&)> fn) {
        desktop.OnModal<ServFilterSheet>(servfilter::IDD_SF_SHEET, [fn](ServFilterSheet& e) {
            fn(e, *e.InputPage());
            if (e.IsModalRunning()) e.OnCancel();
        });
        dlg.OpenCardEditor(1);
        Deliver();
    }

    static QStringList Entries(ui::ComboBox& c) {
        QStringList l;
        for (int i = 0; i < c.GetCount(); ++i) l << c.GetLBText(i);
        return l;
    }
    static intptr_t SelectedCode(ui::ComboBox& c) { return c.GetCurSel() < 0 ? -1 : c.GetItemData(c.GetCurSel()); }
    static uint16_t Word(int i) { return CardStream(0, 0).U16(S::InputOptionWord(i)); }
    static void SetWord(int i, uint16_t w) { CardStream(0, 0).SetU16(S::InputOptionWord(i), w); }
};

// --- Four-input page ------------------------------------------------------------------------

TEST_F(ServFilterInputPagesTest, CardInputListsOfferEveryNamedSatInputAndHighInputsByTheUnitHeader) {
    SetSatInput(0, "Astra", 'h');
    SetSatInput(1, "Astra", 'h');
    SetSatInput(3, "unbelegt", 'h');
    SetSatInput(4, "Astra", 'h');
    SetSatInput(5, "Hotbird", 'V');
    SetSatInput(6, "Hotbird", 'V');   // repeats input 6: listed again here
    SetSatInput(8, "Eutelsat", 'H');  // input 9
    const QStringList low = {"unbelegt", "Astra - horz./ Low", "Astra - horz./ Low", "Astra - horz./ Low",
                             "Hotbird - vert./ High", "Hotbird - vert./ High"};
    const QStringList all = low + QStringList{"Eutelsat - horz./ High"};
    for (bool sixteen : {false, true}) {
        SCOPED_TRACE(sixteen);
        Prepare(150);
        g_units[0].header.SetU8(UnitHeader::kUnitFlags, sixteen ? 0x02 : 0x00);
        S& s = CardStream(0, 0);
        s.SetU16(S::ChannelBlock(0) + S::kInputCode, 0);        // unassigned
        s.SetU16(S::ChannelBlock(1) + S::kInputCode, 6);
        s.SetU16(S::ChannelBlock(3) + S::kInputCode, 0x20 | 9); // only the low five bits count
        OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
            EXPECT_EQ(Entries(p.Combo(kIn[0])), all);
            EXPECT_EQ(Entries(p.Combo(kIn[1])), all);
            EXPECT_EQ(Entries(p.Combo(kIn[2])), sixteen ? all : low);
            EXPECT_EQ(p.Combo(kIn[0]).GetCurSel(), 0);
            EXPECT_EQ(SelectedCode(p.Combo(kIn[1])), 6);
            EXPECT_EQ(SelectedCode(p.Combo(kIn[3])), sixteen ? 9 : -1);
            e.OnOK();
        });
        EXPECT_EQ(s.U16(S::ChannelBlock(0) + S::kInputCode), 0);
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kInputIndex), 0xFF);
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kInputIndexB), 5);
        // A code the list does not offer stays, without the bits above its five.
        EXPECT_EQ(s.U16(S::ChannelBlock(3) + S::kInputCode), 9);
    }
}

TEST_F(ServFilterInputPagesTest, PackageTakeOverAndAStoredNameTheListLacks) {
    for (int hex : {0, 1}) {
        SCOPED_TRACE(hex);
        Prepare(150);
        g_showIdsHex = hex;
        SetSatInput(5, "Hotbird", 'V');
        ProgramListEntry& p1 = AddProgram(5, kProgramDvbS2, "ZDFvision");
        std::strcpy(p1.tsId, "12");
        std::strcpy(p1.onId, "1");
        std::strcpy(p1.ifFrequency, "1204");
        std::strcpy(p1.symbolRate, "27500");
        for (int k = 0; k < 9; ++k) std::snprintf(p1.programs[k], 21, "Programm %d", k + 1);
        AddProgram(5, kProgramAnalog, "Analog");   // no digital package
        AddProgram(7, kProgramDvbS, "Fremd");      // an input no card input carries
        S& s = CardStream(0, 0);
        s.SetU16(S::ChannelBlock(1) + S::kInputCode, 6);   // "In2" carries SAT input 6
        Card(0, 0).SetAnsi(CardRecord::kName, "Verschwunden");
        Card(0, 0).SetAnsi(CardRecord::kProgramNamesB.Entry(8), "ein alter langer Name");
        std::strcpy(p1.programs[8], "");
        SetWord(0, kInputFrontendActive);
        SetWord(1, kInputFrontendActive);
        OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
            EXPECT_EQ(Entries(p.Combo(kPackage[0])), (QStringList{"?Verschwunden?", "ZDFvision"}));
            EXPECT_EQ(p.Combo(kPackage[0]).GetCurSel(), 0);
            EXPECT_EQ(Entries(p.Combo(kPackage[1])), QStringList{"ZDFvision"});
            p.Combo(kPackage[1]).SelectByUser(0);
            EXPECT_EQ(p.GetItemText(kTsIdEdits[1]), hex ? "000C" : "0012");
            EXPECT_EQ(p.GetItemText(kOnIdEdits[1]), "0001");
            EXPECT_EQ(p.GetItemText(1212), "1204");
            EXPECT_EQ(p.Combo(1227).GetCurSel(), 1);   // "In2"
            EXPECT_EQ(p.Combo(1229).GetCurSel(), 2);   // "DVB-S2"
            EXPECT_EQ(p.GetItemText(1216), "27,50");
            e.OnOK();
        });
        const CardRecord& c = Card(0, 0);
        EXPECT_EQ(c.Text(CardRecord::kName), "Verschwunden");   // never stored with its marks
        EXPECT_EQ(c.Text(CardRecord::kNameB), "ZDFvision");
        EXPECT_EQ(c.Text(CardRecord::kProgramNamesB.Entry(0)), "Programm 1");
        // An empty name clears its whole field.
        const TextField last = CardRecord::kProgramNamesB.Entry(8);
        EXPECT_EQ(std::count(c.At(last.offset), c.At(last.offset) + last.width, 0), last.width);
        EXPECT_EQ(c.U16(CardRecord::kTsIdB), 12);
        EXPECT_EQ(c.Bcd(CardRecord::kInputFrequencyB), BcdWord::FromPairs(0x12, 0x04));
        EXPECT_EQ(Word(1), 0x0100 | 0x0008 | kInputFrontendActive);
        FreeProgramLists(0);
    }
}

// A package picked for channel A goes into channel A's name and programme
// names, channel B's stay.
TEST_F(ServFilterInputPagesTest, APackagePickedForChannelAIsStoredAsChannelAs) {
    Prepare(150);
    SetSatInput(5, "Hotbird", 'V');
    ProgramListEntry& p1 = AddProgram(5, kProgramDvbS2, "ZDFvision");
    std::strcpy(p1.ifFrequency, "1204");
    std::strcpy(p1.symbolRate, "27500");
    for (int k = 0; k < 9; ++k) std::snprintf(p1.programs[k], 21, "Programm %d", k + 1);
    Card(0, 0).SetAnsi(CardRecord::kNameB, "Paket B");
    Card(0, 0).SetAnsi(CardRecord::kProgramNamesB.Entry(0), "B eins");
    CardStream(0, 0).SetU16(S::ChannelBlock(0) + S::kInputCode, 6);   // "In1" carries SAT input 6
    SetWord(0, kInputFrontendActive);
    OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
        ui::ComboBox& list = p.Combo(kPackage[0]);
        ASSERT_NE(list.FindStringExact("ZDFvision"), ui::CB_ERR);
        list.SelectByUser(list.FindStringExact("ZDFvision"));
        e.OnOK();
    });
    const CardRecord& c = Card(0, 0);
    EXPECT_EQ(c.Text(CardRecord::kName), "ZDFvision");
    EXPECT_EQ(c.Text(CardRecord::kProgramNames.Entry(0)), "Programm 1");
    EXPECT_EQ(c.Text(CardRecord::kNameB), "Paket B");
    EXPECT_EQ(c.Text(CardRecord::kProgramNamesB.Entry(0)), "B eins");
    FreeProgramLists(0);
}

TEST_F(ServFilterInputPagesTest, LayoutAndLockByType) {
    struct Case {
        int type;
        QString groupB1, groupB2;
        bool lock;
    } cases[] = {{149, "Kanal B1", "Kanal B2", false}, {151, "Kanal A3", "Kanal A4", false}, {192, "Kanal B1", "Kanal B2", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        Prepare(k.type);
        for (int i = 0; i < 4; ++i) SetWord(i, kInputFrontendActive | kInputLockOnIds);
        OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
            EXPECT_TRUE(dynamic_cast<::Karte_Quad_SF_Input*>(&p));
            EXPECT_EQ(p.GetItemText(2096), "Kanal A1");
            EXPECT_EQ(p.GetItemText(2099), k.groupB1);
            EXPECT_EQ(p.GetItemText(2098), k.groupB2);
            EXPECT_EQ(p.GetItemText(2306), "In1:");
            for (int i = 0; i < 4; ++i) EXPECT_EQ(p.Item(kLockBoxes[i])->IsVisible(), k.lock) << i;
            EXPECT_TRUE(p.Item(kIn[3])->IsVisible());
            EXPECT_TRUE(p.Item(kIn[0])->IsEnabled());
            e.OnOK();
        });
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Word(i), k.lock ? 0x0003 : 0x0001) << i;
    }
}

TEST_F(ServFilterInputPagesTest, TwoChannelCardsShowTheirSatInputsInListsAAndB) {
    for (int i = 0; i < 4; ++i) SetSatInput(i, "Astra", 'h');
    CardRecord& c = Prepare(152);
    c.SetU8(CardRecord::kInputIndex, 2);
    c.SetU8(CardRecord::kInputIndexB, 0);
    c.SetAnsi(CardRecord::kName, "Paket A");
    c.SetAnsi(CardRecord::kNameB, "Paket B");
    SetWord(0, 0x0308 | kInputFrontendActive);   // stray card-input bits
    SetWord(1, kInputFrontendActive);
    OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
        EXPECT_EQ(SelectedCode(p.Combo(kIn[0])), 3);
        EXPECT_EQ(SelectedCode(p.Combo(kIn[1])), 1);
        EXPECT_EQ(p.GetItemText(2306), "A:");
        EXPECT_EQ(p.GetItemText(2307), "B:");
        EXPECT_EQ(p.GetItemText(2096), "Kanal A");
        EXPECT_EQ(p.GetItemText(2097), "Kanal B");
        EXPECT_FALSE(p.Item(kIn[0])->IsEnabled());
        for (int id : {kIn[2], kIn[3], 2099, 2098, kPackage[2], 1222, kTsIdEdits[3], kFrontendBoxes[2], 1715})
            EXPECT_FALSE(p.Item(id)->IsVisible()) << id;
        EXPECT_EQ(Entries(p.Combo(kPackage[0])), QStringList{"Paket A"});
        EXPECT_EQ(Entries(p.Combo(kPackage[1])), QStringList{"Paket B"});
        // Both channels' packages are the planning window's: no pick here.
        for (int id : {kPackage[0], kPackage[1]}) EXPECT_FALSE(p.Item(id)->IsEnabled()) << id;
        EXPECT_EQ(p.Combo(1226).GetCurSel(), 2);   // "Eingang:" from the SAT input index
        // The list beside it names the input as it is chosen, one without a name none.
        for (const auto& [entry, code] : {std::pair{0, 1}, {3, 4}, {8, -1}, {1, 2}}) {
            p.Combo(1226).SelectByUser(entry);
            EXPECT_EQ(SelectedCode(p.Combo(kIn[0])), code) << entry;
        }
        EXPECT_EQ(SelectedCode(p.Combo(kIn[1])), 1);
        p.Combo(1226).SelectByUser(4);
        e.OnOK();
    });
    EXPECT_EQ(c.U8(CardRecord::kInputIndex), 4);
    EXPECT_EQ(c.U8(CardRecord::kInputIndexB), 0);
    EXPECT_EQ(c.Text(CardRecord::kName), "Paket A");
    EXPECT_EQ(c.Text(CardRecord::kNameB), "Paket B");
    EXPECT_EQ(Word(0), 0x0009);   // no card input on two-channel cards
    EXPECT_EQ(CardStream(0, 0).U16(S::ChannelBlock(0) + S::kInputCode), 0);
}

// "auto" is the only code rate the inputs offer: channel A's goes into its
// field, every other input's into channel B's, so a rate kept from elsewhere
// is gone from both after OK, on the two-channel and the four-channel card.
TEST_F(ServFilterInputPagesTest, TheOnlyCodeRateGoesIntoTheFieldsOfBothChannels) {
    for (int type : {152, 149}) {
        SCOPED_TRACE(type);
        CardRecord& c = Prepare(type);
        c.SetU8(CardRecord::kInputMode, 0x34);
        c.SetU8(CardRecord::kInputModeB, 0x56);
        OnInputPage([](ServFilterSheet& e, TsInputPage&) { e.OnOK(); });
        EXPECT_EQ(c.U8(CardRecord::kInputMode), 0x00);
        EXPECT_EQ(c.U8(CardRecord::kInputModeB), 0x00);
    }
}

TEST_F(ServFilterInputPagesTest, TwoChannelCardInAFiveSlotUnitGoesBackFromYToX) {
    g_units[0].header.SetU8(UnitHeader::kDeviceType, 0);
    for (int i = 0; i < 4; ++i) SetSatInput(i, "Astra", 'h');
    CardRecord& c = Prepare(152);
    c.SetU8(CardRecord::kFlags, 0x21);   // "Y", option bit
    c.SetU8(CardRecord::kInputIndex, 2);
    OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
        EXPECT_EQ(Entries(p.Combo(1226)), (QStringList{"X", "Y", "Extern 1", "Extern 2"}));
        EXPECT_EQ(p.Combo(1226).GetCurSel(), 1);
        // The input kept in the flags is no SAT input: the list beside it stays.
        EXPECT_EQ(SelectedCode(p.Combo(kIn[0])), 3);
        p.Combo(1226).SelectByUser(0);
        EXPECT_EQ(SelectedCode(p.Combo(kIn[0])), 3);
        e.OnOK();
    });
    EXPECT_EQ(c.U8(CardRecord::kFlags) & 0x3F, 0x20);   // bits 6-7 belong to the output page
}

TEST_F(ServFilterInputPagesTest, IdentifiersFormatOverflowAndUnsetOutputIdentities) {
    CardRecord& c = Prepare(150);
    S& s = CardStream(0, 0);
    c.SetU16(CardRecord::kTsId, 0x0100);
    c.SetU16(CardRecord::kOnId, 5);
    c.SetU16(CardRecord::kOnIdB, 0x1234);
    s.SetU16(S::ChannelBlock(2) + S::kInputTsId, 0x0042);
    s.SetU32(S::StreamId(5) + S::kIdFlag, 1);   // output B set by hand
    s.SetU16(S::StreamId(7) + S::kIdTsId, 7);   // output D has an identity
    for (int i = 0; i < 4; ++i) SetWord(i, kInputFrontendActive);
    SetWord(0, kInputFrontendActive | 3 << 2);   // a search mode the list does not offer
    g_showIdsHex = 1;
    OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
        EXPECT_EQ(p.GetItemText(kTsIdEdits[0]), "0100");
        EXPECT_EQ(p.Combo(1228).GetCurSel(), 0);   // "auto", what a new input holds
        p.ButtonItem(1690).Click();
        EXPECT_EQ(g_showIdsHex, 0);
        EXPECT_EQ(p.GetItemText(kTsIdEdits[0]), "0256");
        for (int id = 1690; id <= 1693; ++id) EXPECT_EQ(p.GetItemText(id), "dez.\n\ndez.");
        p.SetItemText(kTsIdEdits[1], "40000");   // above 32767 stays what it is
        // Beyond 16 bits, or no number: refused, the editor stays and nothing is stored.
        for (const char* text : {"70000", "65536", ""}) {
            test::SetAsTyped(p, kOnIdEdits[0], text);
            desktop.ExpectMessageBox(QStringLiteral("Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0 bis 65535"),
                                     QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning()) << text;
            EXPECT_EQ(c.U16(CardRecord::kOnId), 5) << text;
            EXPECT_EQ(c.U16(CardRecord::kTsIdB), 0) << text;
        }
        p.SetItemText(kOnIdEdits[0], "4464");
        e.OnOK();
    });
    // Output B's identity is set by hand: the SI/PSI sheet, stored after this
    // page, stores it and switches the hexadecimal display on again.
    EXPECT_EQ(g_showIdsHex, 1);
    EXPECT_EQ(c.U16(CardRecord::kTsId), 0x0100);
    EXPECT_EQ(c.U16(CardRecord::kOnId), 4464);
    EXPECT_EQ(c.U16(CardRecord::kTsIdB), 40000);
    EXPECT_EQ(c.U16(CardRecord::kOnIdB), 0x1234);
    EXPECT_EQ(s.U16(S::ChannelBlock(0) + S::kInputTsId), 0x0100);
    EXPECT_EQ(s.U16(S::ChannelBlock(1) + S::kInputOnId), 0x1234);
    EXPECT_EQ(Word(0), kInputFrontendActive);   // stored as it showed
    // The SI/PSI sheet, stored after this page, gives every output not set by
    // hand the identity of its input; output B keeps its own.
    EXPECT_EQ(s.U16(S::StreamId(4) + S::kIdTsId), 0x0100);
    EXPECT_EQ(s.U16(S::StreamId(4) + S::kIdOnId), 4464);
    EXPECT_EQ(s.U32(S::StreamId(5) + S::kIdFlag), 1u);
    EXPECT_EQ(s.U16(S::StreamId(5) + S::kIdTsId), 0);
    EXPECT_EQ(s.U16(S::StreamId(6) + S::kIdTsId), 0x0042);
    EXPECT_EQ(s.U16(S::StreamId(7) + S::kIdTsId), 0);
    EXPECT_EQ(s.U16(S::StreamId(7) + S::kIdOnId), 0);
}

// --- Both pages ---------------------------------------------------------------------------------

TEST_F(ServFilterInputPagesTest, FormatSwitchStoresTheIdentifiersAsTheStoreOfThePageDoes) {
    S& s = CardStream(0, 0);
    // Four-input card: the channel-block copy and the unset output identity follow at once.
    Prepare(150);
    for (int i = 0; i < 4; ++i) SetWord(i, kInputFrontendActive);
    g_showIdsHex = 1;
    OnInputPage([&](ServFilterSheet&, TsInputPage& p) {
        p.SetItemText(kTsIdEdits[0], "0200");
        p.SetItemText(kOnIdEdits[0], "0005");
        p.ButtonItem(1690).Click();
        EXPECT_EQ(s.U16(S::ChannelBlock(0) + S::kInputTsId), 0x0200);
        EXPECT_EQ(s.U16(S::StreamId(4) + S::kIdTsId), 0x0200);
        EXPECT_EQ(s.U16(S::StreamId(4) + S::kIdOnId), 5);
    });
    // Service-filter card: inputs A and B only; the hidden edits of C and D,
    // left in the other format by the first switch, store nothing.
    Prepare(249);
    s.SetU16(S::ChannelBlock(2) + S::kInputTsId, 0x0100);
    g_showIdsHex = 1;
    OnInputPage([&](ServFilterSheet&, TsInputPage& p) {
        p.SetItemText(kTsIdEdits[0], "0300");
        p.ButtonItem(1690).Click();
        EXPECT_EQ(s.U16(S::ChannelBlock(0) + S::kInputTsId), 0x0300);
        g_showIdsHex = 1;   // as storing hand-set output identities does
        p.ButtonItem(1690).Click();
        EXPECT_EQ(s.U16(S::ChannelBlock(2) + S::kInputTsId), 0x0100);
    });
}

// Storing hand-set output identities switches the ids to hexadecimal while
// the input page, already built, shows them in decimal: the page stores what
// it shows in that base and shows it again, so no later store reads it in
// another base (a store on OK, and the second of two programmings from
// another tab, after which only the active tab is shown again). Each row is
// a case users met.
TEST_F(ServFilterInputPagesTest, AChangeOfTheIdBaseNeverReadsAnIdInAnotherBase) {
    enum Path { kHandSetIdsThenOk, kProgramTwiceFromOutputTab, kProgramTwiceFromConfigTab };
    const struct Case {
        int type;
        uint16_t id;
        const char *decimal, *hex;
        Path path;
    } cases[] = {
        {250, 1079, "1079", "0437", kHandSetIdsThenOk},            // was stored as 0x1079
        {150, 1025, "1025", "0401", kProgramTwiceFromOutputTab},   // was programmed as 0x1025
        {154, 65535, "65535", "FFFF", kProgramTwiceFromConfigTab}, // was refused
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        CardRecord& c = Prepare(k.type);
        for (int i = 0; i < 4; ++i) SetWord(i, kInputFrontendActive);
        c.SetU16(CardRecord::kTsId, k.id);
        // Output B set by hand: the SI/PSI store switches to hexadecimal.
        if (k.path != kHandSetIdsThenOk) CardStream(0, 0).SetU32(S::StreamId(5) + S::kIdFlag, 1);
        g_showIdsHex = 0;
        OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
            if (k.path != kHandSetIdsThenOk) {
                // The editor opens storing output B's identity: hexadecimal.
                // The user switches back to decimal.
                EXPECT_EQ(p.GetItemText(kTsIdEdits[0]), k.hex);
                p.ButtonItem(kIdFormatButtons[0]).Click();
            }
            EXPECT_EQ(g_showIdsHex, 0);
            EXPECT_EQ(p.GetItemText(kTsIdEdits[0]), k.decimal);
            if (k.path == kHandSetIdsThenOk) {
                e.Sheet().SetActivePage(e.ConfigIndex());
                auto& sheet = dynamic_cast<servfilter::ServFilterConfigSheet&>(*e.Config());
                servfilter::ServFilterConfigPage& a = sheet.Page(0);
                a.CheckItem(servfilter::IDC_CFG_PROCESSING).Click();
                sheet.OnTimer(TiCardRefresh);
                a.CheckItem(servfilter::IDC_CFG_MANUAL_IDS).Click();
                sheet.OnTimer(TiCardRefresh);
            } else {
                e.Sheet().SetActivePage(k.path == kProgramTwiceFromOutputTab ? e.OutputIndex() : e.ConfigIndex());
                for (int run = 0; run < 2; ++run) {
                    headEnd.requests.clear();
                    e.OnProgramCard();
                    EXPECT_FALSE(headEnd.requests.empty()) << run;
                    EXPECT_EQ(c.U16(CardRecord::kTsId), k.id) << run;
                }
            }
            // The input page shows its ids again in the new base at once.
            EXPECT_EQ(g_showIdsHex, 1);
            EXPECT_EQ(p.GetItemText(kTsIdEdits[0]), k.hex);
            EXPECT_EQ(p.GetItemText(kIdFormatButtons[0]), "hex.\n\nhex.");
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_EQ(c.U16(CardRecord::kTsId), k.id);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}


TEST_F(ServFilterInputPagesTest, FrontendOffAsksOnceForFiltersOnTheCardsOutputs) {
    struct Case {
        int type, output;
        bool asks;
    } cases[] = {{150, 1, true}, {152, 2, false}, {249, 3, true}};
    const QString question = QStringLiteral("Alle PID-Filtereinstellungen des Eingangs A werden gelöscht!");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        Prepare(k.type);
        S& s = CardStream(0, 0);
        SetWord(0, kInputFrontendActive);
        OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
            // Set after the editor's set-up, whose SI/PSI store clears an
            // output's blocks of the inputs it does not take its stream from.
            ServiceFilterOf(s, k.output, 0).SetU8(ServiceFilterBlock::kFlags, ServiceFilterBlock::kDropFilter);
            ServiceFilterOf(s, k.output, 0).SetCount(2);
            PidRemapOf(s, k.output, 0).SetCount(1);
            if (k.asks) {
                desktop.ExpectMessageBox(question, QStringLiteral("Information"), ui::MB_OKCANCEL | ui::MB_ICONINFORMATION,
                                         ui::IDCANCEL);
                p.CheckItem(kFrontendBoxes[0]).Click();
                EXPECT_EQ(p.IsButtonChecked(kFrontendBoxes[0]), 1);
                EXPECT_EQ(ServiceFilterOf(s, k.output, 0).Count(), 2);
                desktop.ExpectMessageBox(question, ui::IDOK);
            }
            p.CheckItem(kFrontendBoxes[0]).Click();
            EXPECT_FALSE(p.Item(kTsIdEdits[0])->IsEnabled());
            e.OnOK();
        });
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(Word(0) & kInputFrontendActive, 0);
        EXPECT_EQ(ServiceFilterOf(s, k.output, 0).Count(), k.asks ? 0 : 2);
        EXPECT_EQ(ServiceFilterOf(s, k.output, 0).U8(ServiceFilterBlock::kFlags), k.asks ? 0 : ServiceFilterBlock::kDropFilter);
        EXPECT_EQ(PidRemapOf(s, k.output, 0).Count(), k.asks ? 0 : 1);
    }
}

TEST_F(ServFilterInputPagesTest, SignalQualityAsksTheEditorToShowTheInputAgain) {
    for (auto [type, input, page] : {std::tuple{150, 3, 0}, {249, 1, 1}}) {
        SCOPED_TRACE(type);
        Prepare(type);
        SetWord(input, kInputFrontendActive);
        OnInputPage([&, input = input, page = page](ServFilterSheet& e, TsInputPage& p) {
            EXPECT_EQ(e.Sheet().GetActiveIndex(), page);
            desktop.OnModal(IDD_BITFEHLERMESSUNG, [](ui::Dialog& d) { d.EndDialog(ui::IDOK); });
            p.ButtonItem(kSignalQualityButtons[input]).Click();
            EXPECT_EQ(p.refreshRequest, 1);
            p.SetItemText(kTsIdEdits[input], "0077");
            e.OnTimer(TiCardRefresh);
            EXPECT_EQ(p.refreshRequest, 0);
            // Only the status is shown again: the edit stays as typed and unstored.
            EXPECT_EQ(p.GetItemText(kTsIdEdits[input]), "0077");
            EXPECT_EQ(InputLockTsId(0, 0, input), 0);
        });
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(InputLockTsId(0, 0, input), 0);   // Esc discards the edit
    }
}

// --- Service-filter input page ------------------------------------------------------------------

TEST_F(ServFilterInputPagesTest, TsSplitterTakesInputBOutOfUse) {
    // The hardware page keeps the splitter only on cards with CI hardware.
    Prepare(249, 0x00, servfilter::kOptionCiHardware | servfilter::kOptionTsSplitter);
    SetWord(0, kInputFrontendActive);
    SetWord(1, kInputFrontendActive | kInputLockOnIds | 1 << 2);
    OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
        EXPECT_TRUE(dynamic_cast<::Karte_ServFilter_Input*>(&p));
        EXPECT_EQ(p.IsButtonChecked(kFrontendBoxes[1]), 0);
        EXPECT_FALSE(p.Item(kFrontendBoxes[1])->IsEnabled());
        EXPECT_FALSE(p.Item(kTsIdEdits[1])->IsEnabled());
        EXPECT_TRUE(p.Item(kFrontendBoxes[0])->IsEnabled());
        e.OnOK();
    });
    EXPECT_EQ(Word(1), kInputLockOnIds | 1 << 2);
    EXPECT_EQ(Word(0), kInputFrontendActive);
}

TEST_F(ServFilterInputPagesTest, AsiInputsStoreNamesAndSwitchesTunersTheirTuning) {
    struct Case {
        int type;
        uint8_t tuner;
        bool asi;
    } cases[] = {{250, 0x04, true}, {250, 0x00, false}, {249, 0x00, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type * 10 + k.tuner);
        CardRecord& c = Prepare(k.type, k.tuner);
        c.SetBcd(CardRecord::kInputFrequency, BcdWord::FromPairs(0x12, 0x00));
        SetWord(0, kInputFrontendActive | kInputLockOnIds | 2 << 2);
        SetWord(1, kInputFrontendActive | 2 << 2);
        QString nameA, nameB;
        OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
            // The planning window hands over its program texts as the names.
            nameA = c.Text(CardRecord::kName);
            nameB = c.Text(CardRecord::kNameB);
            EXPECT_EQ(e.Sheet().GetActiveIndex(), 1);
            EXPECT_EQ(p.Item(1310)->IsVisible(), k.asi);
            for (int id : {1210, 1211, 1226, 1228, 1214, 1215, 1106, 2066, 1213, 1212})
                EXPECT_EQ(p.Item(id)->IsVisible(), !k.asi) << id;
            for (int id : {1300, 1690, 1761, 1760, 1759, 1765, 1763}) EXPECT_TRUE(p.Item(id)->IsVisible()) << id;
            for (int id : {1417, 1418, 1304, 1771}) EXPECT_FALSE(p.Item(id)->IsVisible()) << id;
            EXPECT_EQ(p.GetItemText(1416), "Eingang B");
            if (k.asi) {
                EXPECT_EQ(p.GetItemText(1310), nameA);
                p.SetItemText(1310, "ASI-Paket A");
                p.SetItemText(1311, "ASI-Paket B");
            } else {
                EXPECT_EQ(p.GetItemText(1210), nameA);
                p.SetItemText(1310, "nicht gespeichert");
                EXPECT_EQ(p.GetItemText(1211), "1200");
                p.SetItemText(1211, "1300");
            }
            e.OnOK();
        });
        EXPECT_EQ(c.Text(CardRecord::kName), k.asi ? QStringLiteral("ASI-Paket A") : nameA);
        EXPECT_EQ(c.Text(CardRecord::kNameB), k.asi ? QStringLiteral("ASI-Paket B") : nameB);
        EXPECT_EQ(c.Bcd(CardRecord::kInputFrequency), BcdWord::FromPairs(k.asi ? 0x12 : 0x13, 0x00));
        EXPECT_EQ(Word(0), k.asi ? 0x0003 : 0x000B);
        EXPECT_EQ(Word(1), k.asi ? 0x0001 : 0x0009);
    }
}

// --- Multi-standard input page --------------------------------------------------------------

// A card planned in the program has no tuner kind yet; its type says its
// tuners are multi-standard ones, and only those keep DVB-T2 when the
// project is written.
TEST_F(ServFilterInputPagesTest, DvbT2AndPlpIdOfAPlannedCardSurviveSavingAndReopening) {
    test::TempDir dir;
    // The project file carries the card's tables, built as the program does.
    InstallConfigTableProjectCodec();
    struct CodecBack {
        ~CodecBack() { ProjectFileCodec(CardSection::ConfigTable) = CardSectionCodec(); }
    } back;
    for (int type : {154, 155}) {
        SCOPED_TRACE(type);
        Prepare(type);
        const QString plp[2] = {QStringLiteral("17"), QStringLiteral("255")};
        OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
            ASSERT_TRUE(dynamic_cast<Karte_Quad_SF_M_Input*>(&p));
            e.Sheet().SetActivePage(&p);
            for (int i = 0; i < 2; ++i) {
                p.CheckItem(kFrontendBoxes[i]).Click();
                p.Combo(IDC_MS_MODE[i]).SelectByUser(2);
                ASSERT_TRUE(p.Item(IDC_MS_PLP[i])->IsEnabled());
                test::TypeInField(test::TypedLineEdit(p, IDC_MS_PLP[i]), plp[i]);
            }
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        ASSERT_NO_FATAL_FAILURE(test::SaveAndReopenProject(dir.FilePath(QStringLiteral("DVB-T2.m16"))));
        EXPECT_EQ(CardStream(0, 0).U8(S::kTunerA), 0x25);
        EXPECT_EQ(CardStream(0, 0).U8(S::kTunerB), 0x25);
        OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
            e.Sheet().SetActivePage(&p);
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(i);
                ui::ComboBox& mode = p.Combo(IDC_MS_MODE[i]);
                EXPECT_EQ(mode.GetLBText(mode.GetCurSel()), "DVB-T2");
                EXPECT_TRUE(p.Item(IDC_MS_PLP[i])->IsVisible());
                EXPECT_EQ(p.GetItemText(IDC_MS_PLP[i]), plp[i]);
            }
            e.OnOK();
        });
        EXPECT_EQ(Word(0) >> 8, 17);
        EXPECT_EQ(Word(1) >> 8, 255);
    }
}

// --- End to end --------------------------------------------------------------------------------

TEST_F(ServFilterInputPagesTest, WhatThePagesStoreIsProgrammedAndReadBackIdentical) {
    for (int type : {150, 250}) {
        SCOPED_TRACE(type);
        const bool quad = type == 150;
        for (int k = 0; k < 4; ++k) SetSatInput(k, "Astra", 'h');
        Prepare(type, quad ? 0x00 : 0x04);
        CardStream(0, 0).Fill(0, S::kRouterBlockSize, 0);
        CardStream(0, 0).SetU8(S::kTunerA, quad ? 0x00 : 0x04);
        CardStream(0, 0).SetU8(S::kTunerB, quad ? 0x00 : 0x04);
        Card(0, 0).SetU8(CardRecord::kParamsStored, 1);
        OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
            for (int i = 0; i < (quad ? 4 : 2); ++i) p.CheckItem(kFrontendBoxes[i]).Click();
            p.SetItemText(kTsIdEdits[0], "1079");
            p.SetItemText(kOnIdEdits[1], "0042");
            if (quad) {
                p.Combo(kIn[2]).SetCurSel(3);
                p.Combo(1231).SetCurSel(2);
                p.Combo(1230).SetCurSel(3);
                p.SetItemText(1222, "1420");
                p.SetItemText(1223, "22,0");
            } else {
                p.CheckItem(kLockBoxes[1]).Click();
                p.SetItemText(1310, "ASI A");
            }
            e.OnProgramCard();
        });
        const CardRecord card = Card(0, 0);
        const std::vector<uint8_t> block(CardStream(0, 0).Bytes(), CardStream(0, 0).Bytes() + S::kRouterBlockSize);
        ASSERT_EQ(Word(2) & 0x0301, quad ? 0x0301 : 0);   // the page stored

        // Forget what was stored (the tuners stay: another tuner reopens the
        // editor), read the card and compare what the input page writes.
        CardStream(0, 0).Fill(1, S::kRouterBlockSize - 1, 0);
        CardStream(0, 0).SetU8(S::kTunerA, block[S::kTunerA]);
        CardStream(0, 0).SetU8(S::kTunerB, block[S::kTunerB]);
        // An ASI input's identifiers travel in its channel block: the card
        // record keeps the project's.
        std::vector<std::pair<size_t, size_t>> fields = {{0, 21},   {27, 3},   {38, 1},   {40, 3},  {46, 189},
                                                         {806, 21}, {833, 3},  {842, 3},  {850, 1}, {852, 189}};
        if (quad) fields.insert(fields.end(), {{244, 4}, {1050, 4}});
        for (auto [off, n] : fields) Card(0, 0).Fill(off, n, 0);
        // The page stores on OK what it showed: the copies of the identifiers follow the read.
        OnInputPage([](ServFilterSheet& e, TsInputPage&) {
            e.OnReadCard();
            e.OnOK();
        });
        for (size_t off = 1; off < S::kRouterBlockSize; ++off) EXPECT_EQ(CardStream(0, 0).U8(off), block[off]) << std::hex << off;
        for (auto [off, n] : fields)
            for (size_t k = off; k < off + n; ++k) EXPECT_EQ(Card(0, 0).U8(k), card.U8(k)) << k;
    }
}

// A SAT input's rate travels in the configuration table as kS/s in 16 bits:
// the page takes up to 65,53 MS/s. "99,99" typed, which came back as 34,45,
// is refused under its input with the table's range, and nothing is sent.
TEST_F(ServFilterInputPagesTest, SatInputRatesStopWhereTheConfigurationTableDoes) {
    const QString range =
        QStringLiteral("Die eingegebene Eingangssymbolrate ist ungültig!\n\nGültige Eingaben: 1,00 bis 65,53 MS/s");
    for (int type : {150, 249}) {
        SCOPED_TRACE(type);
        Prepare(type);
        SetWord(0, kInputFrontendActive);   // input A in use: its fields take keys
        Card(0, 0).SetBcd(CardRecord::kInputSymbolRate, BcdWord{0x2750});
        OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
            test::TypeText(p, 1214, QStringLiteral("99,99"));
            headEnd.requests.clear();
            desktop.ExpectMessageBox(range, QStringLiteral("Eingang A"), ui::MB_OK | ui::MB_ICONINFORMATION);
            e.OnProgramCard();
            EXPECT_TRUE(headEnd.requests.empty());
            EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputSymbolRate), BcdWord{0x2750});
            test::TypeText(p, 1214, QStringLiteral("65,53"));
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputSymbolRate), BcdWord{0x6553});
        // 99,99 from a project of an earlier version, left as shown, stays.
        Card(0, 0).SetBcd(CardRecord::kInputSymbolRate, BcdWord{0x9999});
        OnInputPage([&](ServFilterSheet& e, TsInputPage& p) {
            EXPECT_EQ(p.GetItemText(1214), QStringLiteral("99,99"));
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputSymbolRate), BcdWord{0x9999});
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

}  // namespace
