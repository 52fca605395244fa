// The two-channel radio editor: FM frequencies, modulation and sound
// carriers, the RDS name and dialog, and its cycles against the simulated
// head end.
#include "cards/receivers/Karte_ADR_Twin_Sheet.h"

#include <tuple>

#include "AnalogueEditorTestSupport.h"
#include "cards/common/CardDialogHooks.h"
#include "harness/TypeText.h"

namespace {

using namespace analogue;
using receiverstest::AnalogueEditorTest;
using receiverstest::kCarrier1Invalid;

// Fixture shared by the tests below: a record is prepared first, then an editor session runs on
// its slot, and the record or the simulated card is checked afterwards. Frequencies are packed
// decimal words, so 0x8750 is 87,50 MHz and the carrier 0x6500 is 6,500 MHz.
class KarteADRTwinSheetTest : public AnalogueEditorTest {
protected:
    // The hook outlives a test body, and RdsNameAndDialog installs a lambda holding references to
    // its locals. Clearing it here keeps a later test from calling into a dead stack frame.
    ~KarteADRTwinSheetTest() override { cards::SetRdsInformationHook(nullptr); }
    void Edit(int slot, std::function<void(Karte_ADR_Twin_Sheet&)> fn) {
        Details<Karte_ADR_Twin_Sheet>(slot, IDD_KARTE_ADR_TWIN, std::move(fn));
    }
    // A radio twin with FM outputs 87,50 and 99,00 and valid carriers.
    CardRecord& PrepareRadio(int slot, int type, int installed = 0) {
        // With installed left at 0 the simulated slot is empty, which is enough for tests that
        // only open and store. Pass a type to have a card that answers Read and Program.
        CardRecord& c = Prepare(slot, type, installed);
        c.SetAnsi(CardRecord::kOutputChannel, "FM");
        c.SetAnsi(CardRecord::kOutputChannelB, "FM");
        c.SetBcd(36, BcdWord{0x8750});
        c.SetBcd(848, BcdWord{0x9900});
        // Channel B's carriers, sound bytes and flags lie 806 bytes after channel A's (30 and 836,
        // 35 and 841, 29 and 835). The output frequency breaks that pattern: 36 and 848.
        for (size_t off : {30u, 836u}) c.SetBcd(off, BcdWord{0x6500});
        for (size_t off : {32u, 838u}) c.SetBcd(off, BcdWord{0x7020});
        c.SetU8(35, 112);
        c.SetU8(841, 112);
        return c;
    }
    static Karte_ADR_Twin_Page& Page(Karte_ADR_Twin_Sheet& e, int channel) { return channel ? e.pageB : e.pageA; }
};

// The word has four digits, so 108,0 loses its hundreds and is stored as 0x0800. The band
// therefore has to be checked on the typed value: 110,5 would shrink to 0x1050, which no longer
// shows what was typed.
TEST_F(KarteADRTwinSheetTest, OutputFrequenciesWithinTheFmBand) {
    struct Case {
        int channel;
        QString text;
        BcdWord stored;   // 0: refused
        QString message;
    } cases[] = {
        {0, "87,5", BcdWord{0x8750}, {}},
        {1, "108,0", BcdWord{0x0800}, {}},
        {0, "087,5", BcdWord{0x8750}, {}},   // a leading zero is no digit
        {1, "0088", BcdWord{0x8800}, {}},
        {0, "87,4", {}, "Die Ausgangsfrequenz von Kanal A ist ungültig!\n\nGültige Eingaben: 87,50 bis 108,00 MHz"},
        {1, "108,1", {}, "Die Ausgangsfrequenz von Kanal B ist ungültig!\n\nGültige Eingaben: 87,50 bis 108,00 MHz"},
        {0, "110,5", {}, "Die Ausgangsfrequenz von Kanal A ist ungültig!"},
    };
    for (const Case& k : cases) {
        CardRecord& c = PrepareRadio(0, 82);
        Edit(0, [&](Karte_ADR_Twin_Sheet& e) {
            EXPECT_TRUE(Page(e, k.channel).Item(IDC_RP_OUTPUT_FREQUENCY)->IsEnabled());
            Page(e, k.channel).SetItemText(IDC_RP_OUTPUT_FREQUENCY, k.text);
            // The expected box is registered before OnOK because it comes up inside that call.
            if (!k.message.isEmpty()) desktop.ExpectMessageBox(k.message, QStringLiteral("Fehleingabe!"), ui::MB_OK);
            e.OnOK();
            // A refused store leaves the editor open for correction; an accepted one ends the
            // modal loop.
            EXPECT_EQ(e.IsModalRunning(), !k.message.isEmpty());
        });
        if (k.message.isEmpty()) { EXPECT_EQ(c.Bcd(k.channel ? 848 : 36), k.stored); }
        // A box that was expected but never shown stays pending, so this catches a missing
        // refusal.
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// The input field takes what its reader reads: a SAT-IF of four digits on
// type 81, an FM frequency of six characters on the converters.
TEST_F(KarteADRTwinSheetTest, InputFieldTakesWhatItsReaderReads) {
    // The comma counts as a character: of "104,505" the first six, "104,50", are kept.
    for (auto [type, typed, kept] : {std::tuple{81, "123456", "1234"}, std::tuple{84, "104,505", "104,50"}}) {
        PrepareRadio(0, type);
        // The init captures copy the structured bindings, which a lambda cannot capture by plain
        // name before C++20.
        Edit(0, [typed = typed, kept = kept](Karte_ADR_Twin_Sheet& e) {
            // No timer tick runs in this session, so the field is enabled by hand before the keys
            // are sent.
            e.pageA.EnableItem(IDC_RP_INPUT_FREQUENCY, true);
            test::TypeText(e.pageA, IDC_RP_INPUT_FREQUENCY, QString::fromLatin1(typed));
            EXPECT_EQ(e.pageA.GetItemText(IDC_RP_INPUT_FREQUENCY), QString::fromLatin1(kept)) << typed;
        });
    }
}

// The programme name: shown as a label beside "RDS" where the radio comes from
// the satellite IF (81), typed in an edit elsewhere; each channel alike.
TEST_F(KarteADRTwinSheetTest, TheNameIsALabelFromTheSatIfAndAnEditElsewhere) {
    for (int type : {81, 84}) {
        SCOPED_TRACE(type);
        CardRecord& c = PrepareRadio(0, type);
        c.SetAnsi(CardRecord::kName, "Radio A");
        Edit(0, [&](Karte_ADR_Twin_Sheet& e) {
            for (int channel : {0, 1}) {
                const Karte_ADR_Twin_Page& p = Page(e, channel);
                EXPECT_EQ(p.Item(IDC_RP_NAME_LABEL)->IsVisible(), type == 81);
                EXPECT_EQ(p.Item(IDC_RP_NAME_EDIT)->IsVisible(), type != 81);
                EXPECT_EQ(p.Item(IDC_RP_RDS)->IsVisible(), type == 81);
            }
            // The same record text has to land in whichever of the two controls the type shows.
            EXPECT_EQ(e.pageA.GetItemText(type == 81 ? IDC_RP_NAME_LABEL : IDC_RP_NAME_EDIT), "Radio A");
        });
    }
}

// Both channels are checked before either is stored, so an error in B must also hold back A's
// valid entry.
TEST_F(KarteADRTwinSheetTest, ConverterInputFrequency) {
    CardRecord& c = PrepareRadio(0, 84);
    Edit(0, [&](Karte_ADR_Twin_Sheet& e) {
        EXPECT_TRUE(e.pageA.Item(IDC_RP_INPUT_LABEL)->IsVisible());
        e.OnTimer(TiCardRefresh);
        EXPECT_TRUE(e.pageA.Item(IDC_RP_INPUT_FREQUENCY)->IsEnabled());
        EXPECT_FALSE(e.pageA.Item(IDC_RP_CARRIER_1)->IsEnabled());
        e.pageA.SetItemText(IDC_RP_INPUT_FREQUENCY, QStringLiteral("104,5"));
        e.pageB.SetItemText(IDC_RP_INPUT_FREQUENCY, QStringLiteral("87,4"));
        desktop.ExpectMessageBox(QStringLiteral("Die Eingangsfrequenz von Kanal B ist ungültig!"),
                                 QStringLiteral("Fehleingabe!"), ui::MB_OK);
        // Taken after the editor has opened and the text is set, so the comparison covers OnOK
        // alone.
        const BcdWord before = c.Bcd(27);
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        // A refusal stores nothing, not even channel A's frequency typed before it.
        EXPECT_EQ(c.Bcd(27), before);
        // The editor is still open and A's 104,5 is still in its field; correcting B is enough for
        // the second OnOK to store.
        e.pageB.SetItemText(IDC_RP_INPUT_FREQUENCY, QStringLiteral("87,5"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    // 104,50 keeps only its last four digits, 0450. The editor must put the leading 1 back when it
    // shows the word, which the reopened session checks.
    EXPECT_EQ(c.Bcd(27), BcdWord{0x0450});
    Edit(0, [](Karte_ADR_Twin_Sheet& e) { EXPECT_EQ(e.pageA.GetItemText(IDC_RP_INPUT_FREQUENCY), "104,50"); });
}

// Entry 1 of the modulation list is ADR. Selecting it changes no other control at once; the
// refresh tick does, so the test looks both before and after a tick.
TEST_F(KarteADRTwinSheetTest, AdrSwitchesTheAnalogueControlsOffAndTheirCheck) {
    CardRecord& c = PrepareRadio(0, 81);
    c.SetU8(835, 0x10);   // channel B off
    Edit(0, [&](Karte_ADR_Twin_Sheet& e) {
        e.OnTimer(TiCardRefresh);
        EXPECT_TRUE(e.pageA.Item(IDC_RP_CARRIER_2)->IsEnabled());
        e.pageA.Combo(IDC_RP_MODULATION).SelectByUser(1);
        EXPECT_TRUE(e.pageA.Item(IDC_RP_CARRIER_2)->IsEnabled());   // until the next tick
        e.OnTimer(TiCardRefresh);
        for (int id : {IDC_RP_CARRIER_2, IDC_RP_BANDWIDTH, IDC_RP_DEEMPHASIS})
            EXPECT_FALSE(e.pageA.Item(id)->IsEnabled()) << id;
        // The carrier ADR switches off is not read; a switched-off channel's
        // carriers are refused like any other, not dropped without a word.
        test::TypeText(e.pageA, IDC_RP_CARRIER_2, QStringLiteral("4,5"));
        // The carrier word has a single whole MHz digit, so 10 does not fit, while 9,999 is the
        // largest value that does.
        test::TypeText(e.pageB, IDC_RP_CARRIER_1, QStringLiteral("10"));
        desktop.ExpectMessageBox(kCarrier1Invalid, QStringLiteral("Fehleingabe Kanal B!"), ui::MB_OK);
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        test::TypeText(e.pageB, IDC_RP_CARRIER_1, QStringLiteral("9,999"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    // 0x40 marks ADR, and the clear 0x10 bit means channel A is still switched on.
    EXPECT_EQ(c.U8(29), 0x40);
    EXPECT_EQ(c.U8(835), 0x10);
    Edit(0, [](Karte_ADR_Twin_Sheet& e) { EXPECT_EQ(e.pageB.GetItemText(IDC_RP_CARRIER_1), "9,999"); });

    // Switched on and analogue again, channel B's carrier is refused.
    Edit(0, [&](Karte_ADR_Twin_Sheet& e) {
        test::TypeText(e.pageB, IDC_RP_CARRIER_1, QStringLiteral("4,5"));
        e.pageB.CheckButton(IDC_RP_ACTIVE, ui::BST_CHECKED);
        desktop.ExpectMessageBox(kCarrier1Invalid, QStringLiteral("Fehleingabe Kanal B!"), ui::MB_OK);
        // Program runs the same carrier check as OnOK and stops there; the empty request list
        // below shows that nothing reached the head end.
        e.Program();
        ExpectIdle(e);
    });
    EXPECT_TRUE(headEnd.requests.empty());
}

// Without an RDS name of its own, channel A gets the first eight characters of the programme name:
// "Deutschlandfunk" gives "Deutschl". Channel B has one and keeps it.
TEST_F(KarteADRTwinSheetTest, RdsNameAndDialog) {
    CardRecord& c = PrepareRadio(0, 81);
    c.SetAnsi(CardRecord::kName, "Deutschlandfunk");
    c.SetAnsi(TextField{936, 21}, "Klassik");
    // -1 is neither channel, so a hook that never ran cannot pass for channel A.
    int opened = -1;
    cards::SetRdsInformationHook([&](ui::Window*, const cards::RdsDialogRequest& r) {
        opened = r.channel;
        EXPECT_EQ(r.hideProgramButton, 1);
        // Stands in for the user's edit by changing the record directly. The page has to reload
        // its RDS name from the record once the dialog returns.
        Card(0, 0).SetAnsi(TextField{936, 21}, "JAZZ");
        return ui::IDOK;
    });
    Edit(0, [&](Karte_ADR_Twin_Sheet& e) {
        EXPECT_EQ(e.pageA.GetItemText(IDC_RP_RDS_NAME), "Deutschl");
        EXPECT_EQ(e.pageB.GetItemText(IDC_RP_RDS_NAME), "Klassik");
        e.pageB.ButtonItem(IDC_RP_RDS).Click();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(e.pageB.GetItemText(IDC_RP_RDS_NAME), "JAZZ");
    });
    // The session never calls OnOK, yet the shortened name is already in the record.
    EXPECT_EQ(c.Ansi(TextField{915, 21}), "Deutschl");

    // Channel A's button asks for channel A.
    Edit(0, [](Karte_ADR_Twin_Sheet& e) { e.pageA.ButtonItem(IDC_RP_RDS).Click(); });
    EXPECT_EQ(opened, 0);
}

TEST_F(KarteADRTwinSheetTest, RdsDataTravelWithTheCard) {
    CardRecord& c = PrepareRadio(0, 81, 81);
    Installed(0).identity[1] = 0x40;
    c.SetU16(CardRecord::kRdsPi, 0xD3C1);
    c.SetU8(266, 0x02);
    c.SetU8(267, 0x01);
    c.SetAnsi(TextField{915, 21}, "Radio 1");
    c.SetU16(CardRecord::kRdsPiB, 0);
    // A PI code of 0 is refused before anything is written.
    ExpectBox(QStringLiteral("PI-Code der RDS-Daten für Kanal B ungültig!"), QStringLiteral("Achtung!"),
                             ui::MB_OK | ui::MB_ICONWARNING);
    Edit(0, [](Karte_ADR_Twin_Sheet& e) {
        e.Program();
        ExpectIdle(e);
    });
    // Channel A's PI code is valid, but the refusal of B's stops the whole cycle, so A is not
    // written either.
    EXPECT_EQ(CountCommand(CmdWriteCard), 0);

    c.SetU16(CardRecord::kRdsPiB, 0xD3C2);
    Edit(0, [](Karte_ADR_Twin_Sheet& e) { e.Program(); });
    EXPECT_EQ(CountCommand(CmdWriteCard), 1);
    // The PI code goes high byte first, then byte 267 before byte 266, then the name closed by a
    // zero.
    const sim::Bytes sentA = {0xD3, 0xC1, 0x01, 0x02, 'R', 'a', 'd', 'i', 'o', ' ', '1', 0};
    bool found = false;
    // The data start at the third byte of a call. Each call with 0xB2 overwrites the result, so
    // the last one decides.
    for (const sim::Bytes& call : Installed(0).functionCalls)
        if (call[1] == 0xB2) found = sim::Bytes(call.begin() + 2, call.end()) == sentA;
    EXPECT_TRUE(found);

    // The read takes them back from the card.
    c.SetU16(CardRecord::kRdsPi, 0);
    // With PI code and name wiped from the record, the values seen after Read can only come from
    // the card.
    c.Fill(915, 21, 0);
    Edit(0, [](Karte_ADR_Twin_Sheet& e) {
        e.Read();
        ExpectIdle(e);
        EXPECT_EQ(e.pageA.GetItemText(IDC_RP_RDS_NAME), "Radio 1");
    });
    EXPECT_EQ(c.U16(CardRecord::kRdsPi), 0xD3C1);
    EXPECT_EQ(c.U8(266), 0x02);
}

TEST_F(KarteADRTwinSheetTest, PlainFmOutputsKeepTheirCarriers) {
    CardRecord& c = PrepareRadio(0, 82);
    // 4,321 MHz is below the 4,5 that type 81 refuses. OnOK must neither check nor rewrite it
    // here, since type 82 has no use for the carriers.
    c.SetBcd(30, BcdWord{0x4321});
    c.SetU8(34, 0x55);
    Edit(0, [](Karte_ADR_Twin_Sheet& e) {
        e.OnTimer(TiCardRefresh);
        EXPECT_FALSE(e.pageA.Item(IDC_RP_CARRIER_1)->IsEnabled());
        EXPECT_FALSE(e.pageA.Item(IDC_RP_RDS)->IsVisible());
        e.pageA.SetItemText(IDC_RP_NAME_EDIT, QStringLiteral("UKW 1"));
        e.pageA.CheckButton(IDC_RP_ACTIVE, ui::BST_UNCHECKED);
        e.OnOK();
    });
    EXPECT_EQ(c.Ansi(CardRecord::kName), "UKW 1");
    // Unchecking the active box sets the 0x10 bit, so the store did run while the carrier and
    // sound bytes below stayed untouched.
    EXPECT_EQ(c.U8(29), 0x10);
    EXPECT_EQ(c.Bcd(30), BcdWord{0x4321});
    EXPECT_EQ(c.U8(34), 0x55);
}

// On the types without sound settings their fields are disabled as soon as
// the editor opens, before any tick: text typed there would be dropped.
TEST_F(KarteADRTwinSheetTest, FieldsTheTypeDoesNotKeepAreDisabledFromTheStart) {
    for (int type : {82, 84}) {
        PrepareRadio(0, type);
        Edit(0, [type](Karte_ADR_Twin_Sheet& e) {
            for (Karte_ADR_Twin_Page* page : {&e.pageA, &e.pageB})
                for (int id : {IDC_RP_CARRIER_1, IDC_RP_CARRIER_2, IDC_RP_BANDWIDTH, IDC_RP_DEEMPHASIS,
                               IDC_RP_MODULATION, IDC_RP_DEVIATION, IDC_RP_AUDIO_MODE})
                    EXPECT_FALSE(page->Item(id)->IsEnabled()) << type << " channel " << page->Channel() << " " << id;
        });
    }
    // Type 81 keeps its carriers open.
    PrepareRadio(0, 81);
    // The counterpart, also without a tick: a blanket disabling at opening would fail here.
    Edit(0, [](Karte_ADR_Twin_Sheet& e) {
        for (int id : {IDC_RP_CARRIER_1, IDC_RP_CARRIER_2}) EXPECT_TRUE(e.pageB.Item(id)->IsEnabled()) << id;
    });
}

TEST_F(KarteADRTwinSheetTest, EmptySlotOrAnotherType) {
    PrepareRadio(0, 81, 0);
    ExpectBox(receiverstest::kNotAnswering);
    Edit(0, [](Karte_ADR_Twin_Sheet& e) {
        e.Read();
        ExpectIdle(e);
    });
    // The record says type 81 but the slot holds an 82. Slot index 1 appears to the user as card 2
    // in the box title.
    PrepareRadio(1, 81, 82);
    ExpectBox(receiverstest::kMismatch, QStringLiteral("2. Einsteckkarte"), ui::MB_OK | ui::MB_ICONWARNING);
    Edit(1, [](Karte_ADR_Twin_Sheet& e) { e.Program(); });
    EXPECT_EQ(CountCommand(CmdWriteCard), 0);
    // RDS data travel as function calls, so a mismatch has to stop those as well as the card
    // write.
    EXPECT_TRUE(Installed(1).functionCalls.empty());
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

}  // namespace
