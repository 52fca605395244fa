// The multi-standard input page on its own sheet, for the card types that
// use it: layout by type and tuner mode, the stores of DVB-C, DVB-T and
// DVB-T2 with PLP and lock, the frontend question, and the checks.
#include <QWidget>
#include <functional>
#include <utility>

#include "cards/CardsTestSupport.h"
#include "cards/routers/MultiStandardInput.h"
#include "cards/routers/TsInputFunctions.h"
#include "harness/CardRecordsSnapshot.h"
#include "harness/TypeText.h"
#include "model/StreamBlocks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"

namespace {

using namespace routers;
using S = CardStreamRecord;

class MultiStandardInputTest : public cardstest::CardsTest {
protected:
    ~MultiStandardInputTest() override { g_showIdsHex = 0; }
    // Shows the page for a card of the type, input A in the tuner mode.
    ui::PropertyPage& Open(int type, int modeA, uint16_t wordA = kInputFrontendActive) {
        SetType(type);
        Stream().SetU8(S::kTunerA, uint8_t(modeA << 4 | 5));
        Stream().SetU16(S::InputOptionWord(0), wordA);
        sheet.AddPage(&page);
        sheet.CreateIn(*host, 0, 0, 400, 300);
        sheet.SetActivePage(0);
        return page;
    }
    static S& Stream() { return CardStream(0, 0); }
    static QStringList Entries(ui::ComboBox& c) {
        QStringList l;
        for (int i = 0; i < c.GetCount(); ++i) l << c.GetLBText(i);
        return l;
    }

    Karte_Quad_SF_M_Input page;
    ui::PropertySheet sheet;
};

TEST_F(MultiStandardInputTest, LayoutByTypeAndTunerMode) {
    struct Case {
        int type, mode;
        QStringList modes;
        bool rate, bandwidth, plp, lock, inputsCD, ids;
        QString rateLabel, lockCaption;
    } cases[] = {
        {154, 0, {"DVB-C", "DVB-T", "DVB-T2"}, true, false, false, false, false, true, "Symbolrate:", ""},
        {154, 1, {"DVB-C", "DVB-T", "DVB-T2"}, false, true, false, false, false, true, "Bandbreite:", ""},
        {196, 2, {"DVB-C", "DVB-T", "DVB-T2"}, false, true, true, true, false, true, "Bandbreite:", "Lock on PLP-ID"},
        {248, 2, {"DVB-C", "DVB-T", "DVB-T2"}, false, true, false, true, true, true, "Bandbreite:", "Lock on TS-/ ON-ID"},
        {204, 2, {"DVB-C", "DVB-T", "DVB-T2"}, false, true, false, false, false, false, "Bandbreite:", ""},
        {156, 0, {"ASI"}, false, false, false, false, false, true, "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type * 10 + k.mode);
        ui::PropertyPage& p = Open(k.type, k.mode);
        EXPECT_EQ(Entries(p.Combo(IDC_MS_MODE[0])), k.modes);
        EXPECT_EQ(p.Item(IDC_MS_SYMBOL_RATE[0])->IsVisible(), k.rate);
        EXPECT_EQ(p.Item(IDC_MS_BANDWIDTH[0])->IsVisible(), k.bandwidth);
        EXPECT_EQ(p.Item(IDC_MS_CHANNEL[0])->IsVisible(), k.type != 156);
        EXPECT_EQ(p.Item(IDC_MS_PLP[0])->IsVisible(), k.plp);
        EXPECT_EQ(p.Item(kLockBoxes[0])->IsVisible(), k.lock);
        EXPECT_EQ(p.Item(IDC_MS_GROUP_C)->IsVisible(), k.inputsCD);
        EXPECT_EQ(p.Item(kTsIdEdits[3])->IsVisible(), k.inputsCD);
        EXPECT_EQ(p.Item(kTsIdEdits[0])->IsEnabled(), k.ids);
        EXPECT_EQ(p.Item(IDC_MS_MODE[0])->IsEnabled(), k.type != 156);
        if (!k.rateLabel.isEmpty()) { EXPECT_EQ(p.GetItemText(IDC_MS_RATE_LABEL[0]), k.rateLabel); }
        if (k.lock) { EXPECT_EQ(p.GetItemText(kLockBoxes[0]), k.lockCaption); }
        if (k.mode == 2) { EXPECT_EQ(p.Combo(IDC_MS_BANDWIDTH[0]).GetLBText(0), "5 MHz"); }
        EXPECT_FALSE(p.Item(IDC_TS_ERROR_INFO)->IsVisible());
        sheet.RemovePage(&page);
    }
}

TEST_F(MultiStandardInputTest, ChannelAndFrequency) {
    Card(0, 0).SetBcd(CardRecord::kInputFrequency, BcdWord::FromPairs(0x47, 0x41));   // 474,1: no channel centre
    ui::PropertyPage& p = Open(154, 1);
    ui::ComboBox& channel = p.Combo(IDC_MS_CHANNEL[0]);
    EXPECT_EQ(channel.GetLBText(channel.GetCurSel()), "frei");
    EXPECT_EQ(p.GetItemText(IDC_MS_FREQUENCY[0]), "474,1");
    EXPECT_TRUE(p.Item(IDC_MS_FREQUENCY[0])->IsEnabled());
    // A channel from 300 MHz on is 8 MHz wide, one below 7 MHz.
    for (auto [name, centre, bandwidth] : {std::tuple{"K 21", "474,0", "8 MHz"}, {"K 5", "177,5", "7 MHz"}}) {
        channel.SelectByUser(channel.FindStringExact(QString::fromLatin1(name)));
        EXPECT_EQ(p.GetItemText(IDC_MS_FREQUENCY[0]), centre);
        EXPECT_FALSE(p.Item(IDC_MS_FREQUENCY[0])->IsEnabled());
        ui::ComboBox& b = p.Combo(IDC_MS_BANDWIDTH[0]);
        EXPECT_EQ(b.GetLBText(b.GetCurSel()), bandwidth);
    }
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputFrequency), BcdWord::FromPairs(0x17, 0x75));
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kInputSymbolRate + 1), 3 << 3);
    // Back on the page the stored centre selects its channel again.
    page.OnSetActive();
    EXPECT_EQ(channel.GetLBText(channel.GetCurSel()), "K 5");
}

TEST_F(MultiStandardInputTest, TunerModeChangesStoreAtOnce) {
    CardRecord& c = Card(0, 0);
    c.SetU8(CardRecord::kInputSymbolRate, 0x11);
    c.SetU8(CardRecord::kInputSymbolRate + 1, 3 << 3);   // 7 MHz, left from an earlier DVB-T
    c.SetU8(CardRecord::kInputMode, 0x22);
    ui::PropertyPage& p = Open(196, 1, kInputFrontendActive | 0x00F0);
    // DVB-C: the three tuning bytes are automatic.
    p.Combo(IDC_MS_MODE[0]).SelectByUser(0);
    EXPECT_EQ(Stream().U8(S::kTunerA), 0x05);
    for (size_t off : {CardRecord::kInputSymbolRate, CardRecord::kInputSymbolRate + 1, size_t(CardRecord::kInputMode)})
        EXPECT_EQ(c.U8(off), 0) << off;
    EXPECT_EQ(p.GetItemText(IDC_MS_SYMBOL_RATE[0]), "auto");
    EXPECT_EQ(p.GetItemText(IDC_MS_SECOND[0]), "auto");
    EXPECT_EQ(p.GetItemText(IDC_MS_SECOND_LABEL[0]), "Modulation:");
    // From DVB-C the bandwidth list is empty when the change stores: 8 MHz.
    p.Combo(IDC_MS_MODE[0]).SelectByUser(2);
    EXPECT_EQ(Stream().U8(S::kTunerA), 0x25);
    EXPECT_EQ(c.U8(CardRecord::kInputSymbolRate + 1), 2 << 3);
    ui::ComboBox& b = p.Combo(IDC_MS_BANDWIDTH[0]);
    EXPECT_EQ(b.GetLBText(b.GetCurSel()), "8 MHz");
    EXPECT_TRUE(p.Item(IDC_MS_PLP[0])->IsVisible());
    // Bits 4-7 belong to other pages.
    EXPECT_EQ(Stream().U16(S::InputOptionWord(0)) & 0x00F0, 0x00F0);
}

TEST_F(MultiStandardInputTest, LockAndPlpSurviveOnlyForThePlpTypesAndTheRouter) {
    struct Case {
        int type;
        uint16_t after;
    } cases[] = {{196, 0x2A07}, {252, 0x2A07}, {248, 0x0007}, {150, 0x0005}, {204, 0x0005}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        Open(k.type, 2, 0x2A07);   // PLP 42, remote supply, lock, frontend
        if (k.type != 248 && k.type != 196 && k.type != 252) { EXPECT_FALSE(page.Item(kLockBoxes[0])->IsVisible()); }
        if (k.type == 196) { EXPECT_EQ(page.GetItemText(IDC_MS_PLP[0]), "42"); }
        ASSERT_TRUE(page.OnKillActive());
        EXPECT_EQ(Stream().U16(S::InputOptionWord(0)), k.after);
        sheet.RemovePage(&page);
    }
}

TEST_F(MultiStandardInputTest, RefusedPlpAndFrequencyKeepThePage) {
    // The PLP-ID is read whenever its field shows, the front end on or off:
    // stored as typed or refused in its field, the stored PLP-ID kept.
    struct PlpCase {
        const char* text;
        int stored;   // -1: refused
    } plps[] = {{"256", -1}, {"999", -1}, {"", -1}, {" ", -1}, {"abc", -1}, {"255", 255}, {"0", 0}, {"007", 7}};
    for (bool active : {true, false})
        for (const PlpCase& k : plps) {
            SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(active).arg(QLatin1String(k.text)).toStdString());
            ui::PropertyPage& p = Open(196, 2, uint16_t(0x2A00 | (active ? kInputFrontendActive : 0)));   // PLP 42
            ASSERT_TRUE(p.Item(IDC_MS_PLP[0])->IsVisible());
            p.SetItemText(IDC_MS_PLP[0], QString::fromLatin1(k.text));
            if (k.stored < 0)
                desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PLP-ID ist ungültig!\n\nGültige Eingaben: 0 bis 255"),
                                         QStringLiteral("Eingang A"));
            EXPECT_EQ(page.OnKillActive(), k.stored >= 0);
            EXPECT_EQ(Stream().U16(S::InputOptionWord(0)) >> 8, k.stored < 0 ? 42 : k.stored);
            if (k.stored < 0) {
                QWidget* field = p.Item(IDC_MS_PLP[0])->Widget();
                EXPECT_EQ(field->window()->focusWidget(), field);
                EXPECT_EQ(p.GetItemText(IDC_MS_PLP[0]), QString::fromLatin1(k.text));
            }
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            sheet.RemovePage(&page);
        }
    {
        // A change to DVB-T2 stores before the PLP field shows: the stored PLP-ID stays.
        ui::PropertyPage& p = Open(196, 0, uint16_t(0x2A00 | kInputFrontendActive));
        ASSERT_FALSE(p.Item(IDC_MS_PLP[0])->IsVisible());
        p.Combo(IDC_MS_MODE[0]).SelectByUser(2);
        EXPECT_EQ(Stream().U16(S::InputOptionWord(0)) >> 8, 42);
        EXPECT_EQ(p.GetItemText(IDC_MS_PLP[0]), "42");
        sheet.RemovePage(&page);
    }
    // The frequency check of the transmodulators, once their editor asks for
    // it; without it a frequency is stored as typed, and a text that is no
    // frequency is refused either way.
    const QString heading = QStringLiteral("Die eingegebene Eingangssfrequenz ist ungültig!\n\n");
    for (bool check : {false, true}) {
        ui::PropertyPage& p = Open(205, 1);
        page.frequencyCheck = check;
        for (auto [text, tenths] : {std::pair{"46,9", 0x0469}, std::pair{"870,1", 0x8701}}) {
            test::TypeText(p, IDC_MS_FREQUENCY[0], QString::fromLatin1(text));
            Card(0, 0).SetBcd(CardRecord::kInputFrequency, BcdWord{0x1234});
            if (check) desktop.ExpectMessageBox(heading + QStringLiteral("Gültige Eingaben: 47,0 bis 870,0 MHz"), QStringLiteral("Eingang A"));
            EXPECT_EQ(page.OnKillActive(), !check) << text;
            EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputFrequency).value, check ? 0x1234 : tenths) << text;
        }
        test::TypeText(p, IDC_MS_FREQUENCY[0], ",");
        desktop.ExpectMessageBox(heading + (check ? QStringLiteral("Gültige Eingaben: 47,0 bis 870,0 MHz")
                                                  : QStringLiteral("Gültige Eingaben: 0,0 bis 999,9 MHz")),
                                 QStringLiteral("Eingang A"));
        EXPECT_FALSE(page.OnKillActive());
        test::TypeText(p, IDC_MS_FREQUENCY[0], "47,0");
        EXPECT_TRUE(page.OnKillActive());
        sheet.RemovePage(&page);
    }
    // A new card's "000,0", the program's own text, is stored as read with the
    // check on; the same text typed is held to the range.
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        Card(0, 0).SetBcd(CardRecord::kInputFrequency, BcdWord{0});
        ui::PropertyPage& p = Open(205, 1);
        page.frequencyCheck = true;
        ASSERT_EQ(p.GetItemText(IDC_MS_FREQUENCY[0]), "000,0");
        if (typed) {
            test::TypeText(p, IDC_MS_FREQUENCY[0], "000,0");
            desktop.ExpectMessageBox(heading + QStringLiteral("Gültige Eingaben: 47,0 bis 870,0 MHz"), QStringLiteral("Eingang A"));
        }
        Card(0, 0).SetBcd(CardRecord::kInputFrequency, BcdWord{0x1234});
        EXPECT_EQ(page.OnKillActive(), !typed);
        EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputFrequency).value, typed ? 0x1234 : 0);
        sheet.RemovePage(&page);
    }
    page.frequencyCheck = false;
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// A tuner mode chosen and a front end switched store the page at once; a
// refusal there stores nothing of it (the package name and the tuner byte
// are written before the checks): both records stay as they were.
TEST_F(MultiStandardInputTest, ARefusalOnAModeChangeOrAFrontendSwitchStoresNothing) {
    struct Path {
        const char* name;
        int type, mode;
        int field;
        const char* refused;
        std::function<void(ui::PropertyPage&)> store;
        QString refusal;
    };
    const Path paths[] = {
        {"mode chosen", 205, 1, IDC_MS_FREQUENCY[0], "46,9",
         [](ui::PropertyPage& p) { p.Combo(IDC_MS_MODE[0]).SelectByUser(2); },
         QStringLiteral("Die eingegebene Eingangssfrequenz ist ungültig!")},
        {"front end B switched on", 196, 2, IDC_MS_PLP[0], "999",
         [](ui::PropertyPage& p) { p.CheckItem(kFrontendBoxes[1]).Click(); },
         QStringLiteral("Die eingegebene PLP-ID ist ungültig!")},
    };
    for (const Path& k : paths) {
        SCOPED_TRACE(k.name);
        Card(0, 0).SetAnsi(CardRecord::kName, "Alt");
        ui::PropertyPage& p = Open(k.type, k.mode);
        page.frequencyCheck = true;
        test::TypeText(p, IDC_MS_PACKAGE[0], QStringLiteral("Neu"));
        test::TypeText(p, k.field, QString::fromLatin1(k.refused));
        const test::CardRecordsSnapshot before;
        desktop.ExpectMessageBox(k.refusal);
        k.store(p);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_TRUE(before.CardUnchanged());
        EXPECT_TRUE(before.StreamUnchanged());
        page.frequencyCheck = false;
        sheet.RemovePage(&page);
    }
}

TEST_F(MultiStandardInputTest, FrontendOffAsksForTheFiltersOfTheCardsOutputs) {
    ui::PropertyPage& p = Open(154, 0);
    S& s = Stream();
    PidRemapOf(s, 1, 0).SetCount(4);
    ServiceFilterOf(s, 2, 0).SetCount(1);   // output 3: not an output of this card
    const QString question = QStringLiteral("Alle PID-Filtereinstellungen des Eingangs A werden gelöscht!");
    desktop.ExpectMessageBox(question, QStringLiteral("Information"), std::nullopt, ui::IDCANCEL);
    p.CheckItem(kFrontendBoxes[0]).Click();
    EXPECT_EQ(p.IsButtonChecked(kFrontendBoxes[0]), 1);
    EXPECT_EQ(PidRemapOf(s, 1, 0).Count(), 4);
    desktop.ExpectMessageBox(question, ui::IDOK);
    p.CheckItem(kFrontendBoxes[0]).Click();
    EXPECT_EQ(PidRemapOf(s, 1, 0).Count(), 0);
    EXPECT_EQ(ServiceFilterOf(s, 2, 0).Count(), 1);
    EXPECT_EQ(s.U16(S::InputOptionWord(0)) & kInputFrontendActive, 0);
    EXPECT_FALSE(p.Item(IDC_MS_CHANNEL[0])->IsEnabled());
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(MultiStandardInputTest, IdentifiersFillUnsetOutputsAndTheChannelBlocks) {
    S& s = Stream();
    s.SetU16(S::StreamId(5) + S::kIdTsId, 9);   // output B already has an identity
    ui::PropertyPage& p = Open(248, 0);
    p.SetItemText(kTsIdEdits[0], "0100");
    p.SetItemText(kOnIdEdits[1], "0007");
    p.SetItemText(kTsIdEdits[2], "0003");
    p.SetItemText(IDC_MS_PACKAGE[2], "ASI-Paket");
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsId), 100);
    EXPECT_EQ(s.U16(S::ChannelBlock(0) + S::kInputTsId), 100);
    EXPECT_EQ(s.U16(S::ChannelBlock(1) + S::kInputOnId), 7);
    EXPECT_EQ(s.U16(S::StreamId(4) + S::kIdTsId), 100);
    EXPECT_EQ(s.U16(S::StreamId(5) + S::kIdTsId), 9);
    EXPECT_EQ(s.U16(S::StreamId(5) + S::kIdOnId), 0);
    EXPECT_EQ(s.U16(S::StreamId(6) + S::kIdTsId), 3);
    EXPECT_EQ(s.Text(TextField{uint32_t(S::ChannelBlock(2)), 21}), "ASI-Paket");
}

TEST_F(MultiStandardInputTest, IdFormatSwitchesBothWaysOnTheInputsTheCardHas) {
    // Inputs C and D exist on the router only; elsewhere their hidden, empty
    // edits are not read, so the switch goes both ways there too.
    for (int type : {154, 156, 196, 248}) {
        SCOPED_TRACE(type);
        g_showIdsHex = 0;
        Stream().SetU16(S::StreamId(4) + S::kIdTsId, 0);
        ui::PropertyPage& p = Open(type, 0);
        for (int i = 1; i < 4; ++i) Stream().SetU16(S::InputOptionWord(i), kInputFrontendActive);
        page.Refresh();
        if (type != 248) { EXPECT_EQ(p.GetItemText(kTsIdEdits[2]), ""); }
        p.SetItemText(kTsIdEdits[0], "0100");
        p.ButtonItem(kIdFormatButtons[0]).Click();
        EXPECT_EQ(g_showIdsHex, 1);
        EXPECT_EQ(p.GetItemText(kTsIdEdits[0]), "0064");
        for (int id : kIdFormatButtons) EXPECT_EQ(p.GetItemText(id), "hex.\n\nhex.");
        // Stored as the page's store does: the channel block and the unset output identity follow.
        EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsId), 100);
        EXPECT_EQ(Stream().U16(S::ChannelBlock(0) + S::kInputTsId), 100);
        EXPECT_EQ(Stream().U16(S::StreamId(4) + S::kIdTsId), 100);
        p.ButtonItem(kIdFormatButtons[1]).Click();
        EXPECT_EQ(g_showIdsHex, 0);
        EXPECT_EQ(p.GetItemText(kTsIdEdits[0]), "0100");
        for (int id : kIdFormatButtons) EXPECT_EQ(p.GetItemText(id), "dez.\n\ndez.");
        // A refused id leaves the base and the text as they are.
        test::SetAsTyped(p, kOnIdEdits[1], QStringLiteral("70000"));
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0 bis 65535"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        p.ButtonItem(kIdFormatButtons[0]).Click();
        EXPECT_EQ(g_showIdsHex, 0);
        EXPECT_EQ(p.GetItemText(kOnIdEdits[1]), "70000");
        EXPECT_EQ(p.GetItemText(kTsIdEdits[0]), "0100");
        EXPECT_EQ(p.GetItemText(kIdFormatButtons[0]), "dez.\n\ndez.");
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        sheet.RemovePage(&page);
    }
}

}  // namespace

namespace {

TEST_F(MultiStandardInputTest, StatusOfInputsAAndBKeepsTheUpperStatusBits) {
    ui::PropertyPage& p = Open(154, 2);
    UnitStatusRecord& st = g_unitStatus[0];
    p.SetItemText(kInputStatusLabels[1], "vorher");
    st.SetU32(UnitStatusRecord::kStatusValid, 1);
    st.SetU8(UnitStatusRecord::kInputStatus, 0x0D);   // only bits 1 and 4-7 count: OK
    Karte_Quad_SF_M_Input::ShowInputStatus(p);
    EXPECT_EQ(p.GetItemText(kInputStatusLabels[0]), "OK");
    EXPECT_EQ(p.GetItemText(kInputStatusLabels[1]), "vorher");   // no valid status for input B
    st.SetU8(UnitStatusRecord::kInputStatus, 0x22);
    Karte_Quad_SF_M_Input::ShowInputStatus(p);
    EXPECT_TRUE(p.GetItemText(kInputStatusLabels[0]).startsWith(" (0x22) -> "));
}

}  // namespace
