// The single DVB-S to QAM transmodulator editor against the simulated head end.
#include "cards/receivers/Karte_D_Dlg.h"

#include "QamTestSupport.h"
#include "harness/FieldKeys.h"
#include "harness/TypeText.h"
#include "model/Bcd.h"

namespace {

using qamtest::QamEditorTest;

// Each test plants a known card record, opens the editor on it with Run, and lets the lambda act
// as the user while the dialog is up. Some checks run inside the lambda, where choices may already
// have reached the record; those after it compare the record, the simulated card's payload and the
// requests sent. Transmodulator has to come before Run, because the editor shows what the record
// holds at that moment. Rates are packed decimal: the input rate has two decimals, the output rate
// three.
class KarteDDlgTest : public QamEditorTest {
protected:
    // 27,50 MS/s, "3/4", 64 QAM, 6,900 MS/s out.
    CardRecord& Transmodulator(int slot = 0, int type = 96) {
        CardRecord& c = Install(slot, type);
        // The digits are stored as hex nibbles without the comma: 0x2750 is 27,50 here, while
        // 0x6900 below is 6,900. The expected rates in the tests are worked out from these values,
        // so changing one means recalculating them.
        c.SetBcd(CardRecord::kInputSymbolRate, BcdWord{0x2750});
        // The two nibbles are the code rate's numerator and denominator, so 0x34 is 3/4.
        c.SetU8(CardRecord::kInputMode, 0x34);
        // The high nibble is the modulation's index in the list: 3 is 64 QAM, and choosing entry 1
        // stores 0x10.
        c.SetU8(CardRecord::kOutputModulation, 0x30);
        c.SetBcd(CardRecord::kOutputSymbolRate, BcdWord{0x6900});
        return c;
    }
    // Returns the entries in list order, so a comparison also proves where the computed rate was
    // inserted.
    static QStringList Rates(Karte_D_Dlg& e) {
        QStringList l;
        ui::ComboBox& c = e.Combo(IDC_KD_OUTPUT_SYMBOL_RATE);
        for (int i = 0; i < c.GetCount(); ++i) l << c.GetLBText(i);
        return l;
    }
    static QString Selected(Karte_D_Dlg& e) {
        ui::ComboBox& c = e.Combo(IDC_KD_OUTPUT_SYMBOL_RATE);
        // A typed rate may match no entry, which leaves the selection at -1; the empty string then
        // keeps GetLBText from being asked for that index.
        return c.GetCurSel() < 0 ? QString() : c.GetLBText(c.GetCurSel());
    }
};

TEST_F(KarteDDlgTest, TransparentModePutsTheComputedRateFirstAndLocksTheList) {
    Transmodulator();
    Run<Karte_D_Dlg>(0, [](Karte_D_Dlg& e) {
        const QStringList presets = {"1,725", "3,450", "5,175", "6,900"};
        EXPECT_EQ(Rates(e), presets);
        e.CheckItem(IDC_KD_TRANSPARENT).Click();
        // 27,5 x 2 x 3/4 / 6 bits gives 6,875. The computed rate goes in front and the four
        // presets keep their order behind it.
        EXPECT_EQ(Rates(e), QStringList{"6,875"} + presets);
        EXPECT_EQ(Selected(e), "6,875");
        EXPECT_FALSE(e.Combo(IDC_KD_OUTPUT_SYMBOL_RATE).IsEnabled());

        // A new modulation replaces the computed entry: 27,5 x 2 x 3/4 / 4 bits.
        e.Combo(IDC_KD_MODULATION).SelectByUser(1);
        // The list must still have five entries: the old 6,875 is taken out before 10,31 goes in,
        // otherwise each change of modulation would leave a stale rate behind. 10,3125 is cut to
        // four digits to fit.
        EXPECT_EQ(Rates(e), QStringList{"10,31"} + presets);
        // Checked while the editor is still open: choosing a modulation writes it to the record at
        // once, without waiting for OK.
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kOutputModulation), 0x10);

        // The second click leaves transparent mode: the computed entry goes, the selection returns
        // to the planted 6,900, and bit 0x40 of the flags, which marks the mode, is cleared.
        e.CheckItem(IDC_KD_TRANSPARENT).Click();
        EXPECT_EQ(Rates(e), presets);
        EXPECT_EQ(Selected(e), "6,900");
        EXPECT_TRUE(e.Combo(IDC_KD_OUTPUT_SYMBOL_RATE).IsEnabled());
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kFlags) & 0x40, 0);
    });
}

TEST_F(KarteDDlgTest, TransparentRateOfEachCodeRateAndModulation) {
    struct Case {
        uint8_t codeRate;
        int modulation;
        const char* rate;
    };
    // The rate is 27,5 x 2 x code rate / bits per symbol, with 2 bits for index 0, 6 for index 3
    // and 8 for index 5. So 1/2 at index 0 gives 13,75, and 7/8 at index 5 gives 6,015625, rounded
    // up to 6,016. Code 0x00 (auto) and 0x99, which is no code rate, give 0,000.
    const Case cases[] = {{0x34, 3, "6,875"}, {0x00, 3, "0,000"}, {0x12, 0, "13,75"}, {0x78, 5, "6,016"}, {0x99, 3, "0,000"}};
    Transmodulator();
    for (const Case& c : cases) {
        // TransparentRate is handed only the modulation; the code rate has to be in the card
        // record before the call.
        Card(0, 0).SetU8(CardRecord::kInputMode, c.codeRate);
        EXPECT_EQ(Karte_D_Dlg::TransparentRate(c.modulation), c.rate) << int(c.codeRate) << " " << c.modulation;
    }
    // Opening in transparent mode shows the computed rate, "auto" as 0,000.
    Card(0, 0).SetU8(CardRecord::kFlags, 0x40);
    Card(0, 0).SetU8(CardRecord::kInputMode, 0x00);
    Run<Karte_D_Dlg>(0, [](Karte_D_Dlg& e) {
        EXPECT_EQ(Selected(e), "0,000");
        EXPECT_TRUE(e.IsButtonChecked(IDC_KD_TRANSPARENT));
        EXPECT_EQ(e.Combo(IDC_KD_CODE_RATE).GetLBText(e.Combo(IDC_KD_CODE_RATE).GetCurSel()), "auto");
    });
}

TEST_F(KarteDDlgTest, ThePlannedOnlyTypeCanNeitherBeReadNorProgrammed) {
    for (int type : {96, 97, 103}) {
        Transmodulator(0, type);
        Run<Karte_D_Dlg>(0, [type](Karte_D_Dlg& e) {
            EXPECT_EQ(e.ButtonItem(cards::kFrame144.read).IsEnabled(), type != 103) << type;
            EXPECT_EQ(e.ButtonItem(cards::kFrame144.program).IsEnabled(), type != 103) << type;
        });
    }
}

TEST_F(KarteDDlgTest, VersionGatesOfTheOldestCards) {
    struct Case {
        int versionByte;
        uint8_t flags;            // +29 as the editor shows it
        const char* refusal;      // nullptr: the card is programmed
    };
    // Bits 0x10 and 0x20 are refused at version byte 0x90 but pass at 0xA5; bit 0x40 is refused at
    // 0xA5 and passes from 0xB0. The rows without a refusal show that each gate looks at its own
    // bits and version.
    const Case cases[] = {
        {0x90, 0x10, "Die Abschaltung des Ausgangskanals und"},
        {0x90, 0x20, "Die Abschaltung des Ausgangskanals und"},
        {0x90, 0x00, nullptr},
        {0xA5, 0x40, "Der transparente Datenmodus wird erst"},
        {0xA5, 0x30, nullptr},
        {0xB0, 0x40, nullptr},
    };
    for (const Case& c : cases) {
        CardRecord& card = Transmodulator();
        card.SetU8(CardRecord::kFlags, c.flags);
        unit.cards[0].versionByte = c.versionByte;
        Run<Karte_D_Dlg>(0, [&](Karte_D_Dlg& e) {
            if (c.refusal)
                desktop.ExpectMessageBox(QString::fromUtf8(c.refusal), QStringLiteral("Einsteckkarte nicht programmiert!"));
            e.Program();
        });
        // The counts belong to one case and are not running totals: the third case expects one
        // write and the fourth none.
        EXPECT_EQ(CountCommand(CmdWriteCard), c.refusal ? 0 : 1) << std::hex << c.versionByte << " " << int(c.flags);
        // Before 3.00 the version comes from the card record, not the identity command.
        EXPECT_EQ(CountCommand(CmdReadCardIdentity), c.versionByte >= 0xB0 ? 1 : 0);
        EXPECT_EQ(g_hardwareInfo[0].U8(HardwareInfo::CardEntry(0) + 1), 0x10);
    }
}

TEST_F(KarteDDlgTest, ARefusedOutputSymbolRateSendsNothing) {
    CardRecord& card = Transmodulator();
    card.SetAnsi(CardRecord::kName, "Das Erste");
    Run<Karte_D_Dlg>(0, [this](Karte_D_Dlg& e) {
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!"));
        // Dropping the selection first makes the typed text count instead of the preset 6,900.
        // 9,999 is over the upper limit of 7,500 MS/s.
        e.Combo(IDC_KD_OUTPUT_SYMBOL_RATE).SetCurSel(-1);
        test::SetAsTyped(e, IDC_KD_OUTPUT_SYMBOL_RATE, QStringLiteral("9,999"));
        e.Program();
    });
    EXPECT_TRUE(headEnd.requests.empty());
    EXPECT_EQ(card.Bcd(CardRecord::kOutputSymbolRate), BcdWord{0x6900});
}

// The output symbol rate takes five characters, leading zeros counted: the
// key past them shows the field's hint instead of vanishing, and the keys
// taken stay.
TEST_F(KarteDDlgTest, AKeyPastTheSymbolRatesLimitShowsTheHint) {
    Transmodulator();
    Run<Karte_D_Dlg>(0, [this](Karte_D_Dlg& e) {
        // One mark for each key: 0, 6, the comma, 8 and 7 are taken, and the final 5 gets the
        // hint. The leading zero uses up a place, though 6,875 alone would fit.
        EXPECT_EQ(test::TypeNotingHints(desktop, e, IDC_KD_OUTPUT_SYMBOL_RATE, QStringLiteral("06,875")),
                  QStringLiteral(".....x"));
        EXPECT_EQ(e.GetItemText(IDC_KD_OUTPUT_SYMBOL_RATE), QStringLiteral("06,87"));
        ASSERT_FALSE(desktop.Hints().empty());
        EXPECT_EQ(desktop.Hints().back().text, QStringLiteral("Nur Ziffern und ein Komma, höchstens 5 Zeichen"));
    });
}

// What the user types is what the card gets: an input rate typed as "22" is
// 22,00 MS/s, and a rate typed over the selected output preset is that rate,
// not the preset.
TEST_F(KarteDDlgTest, TypedSymbolRatesAreStoredAndProgrammed) {
    CardRecord& card = Transmodulator();
    card.SetAnsi(CardRecord::kName, "Das Erste");
    g_directEntryEnabled = 1;   // the input fields take typing
    Run<Karte_D_Dlg>(0, [](Karte_D_Dlg& e) {
        ASSERT_EQ(Selected(e), "6,900");
        test::TypeText(e, IDC_KD_SYMBOL_RATE, QStringLiteral("22"));
        test::TypeText(e, IDC_KD_OUTPUT_SYMBOL_RATE, QStringLiteral("6,875"));
        e.Program();
    });
    EXPECT_EQ(card.Bcd(CardRecord::kInputSymbolRate), BcdWord{0x2200});
    EXPECT_EQ(card.Bcd(CardRecord::kOutputSymbolRate), BcdWord{0x6875});
    const sim::SimCard& programmed = unit.cards[0];
    // Each rate goes to the card low byte first, so 0x2200 arrives as 00 22 and 0x6875 as 75 68.
    EXPECT_EQ(programmed.payload[4], 0x00);   // +40, +41: 22,00 MS/s in
    EXPECT_EQ(programmed.payload[5], 0x22);
    EXPECT_EQ(programmed.payload[8], 0x75);   // +44, +45: 6,875 MS/s out
    EXPECT_EQ(programmed.payload[9], 0x68);
}

// A typed rate outside its range gets the range message, keeps the editor
// open with the focus in the field, stores nothing of it and sends nothing.
TEST_F(KarteDDlgTest, ATypedRateOutOfRangeIsRefusedWithItsRange) {
    struct Case {
        const char* input;
        const char* output;   // typed over the selection; nullptr: the preset stays
        const char* message;
        const char* caption;
    };
    // A number without a comma counts as whole MS/s: 6950 is not read as 69,50, nor 10 as 1,0, and
    // both fall outside their range. The output rows type a valid 27,50 so that the input check
    // has nothing to refuse.
    const Case cases[] = {
        {"6950", nullptr, "Die eingegebene Eingangssymbolrate ist ungültig!\n\nGültige Eingaben: 1,00 bis 99,99 MS/s",
         "Eingang A"},
        {"0,5", nullptr, "Die eingegebene Eingangssymbolrate ist ungültig!\n\nGültige Eingaben: 1,00 bis 99,99 MS/s",
         "Eingang A"},
        {"27,50", "99999", "Die eingegebene Ausgangssymbolrate ist ungültig!\n\nGültige Eingaben: 1,000 bis 7,500 MS/s",
         "Fehler bei HF-Ausgang A !"},
        {"27,50", "10", "Die eingegebene Ausgangssymbolrate ist ungültig!\n\nGültige Eingaben: 1,000 bis 7,500 MS/s",
         "Fehler bei HF-Ausgang A !"},
    };
    g_directEntryEnabled = 1;   // the input fields take typing
    for (const Case& c : cases) {
        CardRecord& card = Transmodulator();
        card.SetAnsi(CardRecord::kName, "Das Erste");
        Run<Karte_D_Dlg>(0, [&](Karte_D_Dlg& e) {
            test::TypeText(e, IDC_KD_SYMBOL_RATE, QString::fromLatin1(c.input));
            QWidget* field = e.Item(IDC_KD_SYMBOL_RATE)->Widget();
            if (c.output) {
                test::TypeText(e, IDC_KD_OUTPUT_SYMBOL_RATE, QString::fromLatin1(c.output));
                field = e.Item(IDC_KD_OUTPUT_SYMBOL_RATE)->Widget();
            }
            // The two refusals differ in their box: the input's carries the information icon, the
            // output's has none.
            desktop.ExpectMessageBox(QString::fromUtf8(c.message), QString::fromLatin1(c.caption),
                                     c.output ? ui::MB_OK : ui::MB_OK | ui::MB_ICONINFORMATION);
            e.Program();
            EXPECT_TRUE(e.IsModalRunning()) << c.input;
            // The output rate is an editable list whose inner line edit may hold the focus, so a
            // focused child of the field counts too.
            QWidget* focused = field->window()->focusWidget();
            EXPECT_TRUE(focused == field || field->isAncestorOf(focused)) << c.input;
            // Program and OK each run the check, so the message is expected a second time.
            desktop.ExpectMessageBox(QString::fromUtf8(c.message), QString::fromLatin1(c.caption),
                                     c.output ? ui::MB_OK : ui::MB_OK | ui::MB_ICONINFORMATION);
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning()) << c.input;
        });
        EXPECT_TRUE(headEnd.requests.empty()) << c.input;
        EXPECT_EQ(card.Bcd(CardRecord::kInputSymbolRate), BcdWord{0x2750}) << c.input;
        EXPECT_EQ(card.Bcd(CardRecord::kOutputSymbolRate), BcdWord{0x6900}) << c.input;
    }
}

TEST_F(KarteDDlgTest, ReadTakesTheVersionOfOldCardsFromTheRecord) {
    for (int versionByte : {0xA5, 0xB1}) {
        Transmodulator();
        unit.cards[0].versionByte = versionByte;
        unit.cards[0].payload[13] = 0x02;   // +39: the status code
        Run<Karte_D_Dlg>(0, [](Karte_D_Dlg& e) {
            e.Read();
            EXPECT_EQ(e.GetItemText(kKdStatusBox.code), "02");
            EXPECT_EQ(e.GetItemText(kKdStatusBox.shortText), "Kein Eingangssignal!");
        });
        EXPECT_EQ(CountCommand(CmdReadCardIdentity), versionByte >= 0xB0 ? 1 : 0);
        if (versionByte < 0xB0) {
            // The version byte 0xA5 is kept as 0x25, that is version 2.5, which is below 3.00 and
            // so needs no identity command.
            EXPECT_EQ(g_hardwareInfo[0].U8(HardwareInfo::CardEntry(0) + 2), 0x25);
        }
    }
}

// A correction typed inside the SAT-IF frequency (digits, four at most) or
// over the selected output rate (an editable list, a comma, five at most):
// each key goes where the cursor is, Ctrl+Z takes back, and OK stores the
// text the field shows.
TEST_F(KarteDDlgTest, OkStoresACorrectionTypedInsideAField) {
    const struct {
        int id;
        const char* keys;
        const char* shown;
        // Both values are compared in every row, so a key that changed the other field would be
        // noticed.
        BcdWord frequency, rate;
    } cases[] = {
        {IDC_KD_IF_FREQUENCY, "<Home><Right><Del>2", "1250", BcdWord{0x1250}, BcdWord{0x6900}},
        {IDC_KD_IF_FREQUENCY, "<End><Left><S-Left><S-Left>23", "1230", BcdWord{0x1230}, BcdWord{0x6900}},
        {IDC_KD_IF_FREQUENCY, "<Home><Right><Del>2<C-Z><C-Z>", "1750", BcdWord{0x1750}, BcdWord{0x6900}},
        {IDC_KD_OUTPUT_SYMBOL_RATE, "<Home><Right><Right><Del>8", "6,800", BcdWord{0x1750}, BcdWord{0x6800}},
        {IDC_KD_OUTPUT_SYMBOL_RATE, "<End><Left><BS><BS>{87}", "6,870", BcdWord{0x1750}, BcdWord{0x6870}},
        {IDC_KD_OUTPUT_SYMBOL_RATE, "<Home><Right><Right><Del>8<C-Z><C-Z>", "6,900", BcdWord{0x1750}, BcdWord{0x6900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        CardRecord& card = Transmodulator();
        card.SetBcd(CardRecord::kInputFrequency, BcdWord{0x1750});
        g_directEntryEnabled = 1;   // the input fields take typing
        Run<Karte_D_Dlg>(0, [&c](Karte_D_Dlg& e) {
            // The keys go to the field's line edit, which for the output rate is the one inside
            // the list, so cursor moves and undo act on the text and not on the list's selection.
            test::PressKeys(test::TypedLineEdit(e, c.id), QString::fromLatin1(c.keys));
            EXPECT_EQ(e.GetItemText(c.id).toStdString(), c.shown);
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_EQ(card.Bcd(CardRecord::kInputFrequency), c.frequency);
        EXPECT_EQ(card.Bcd(CardRecord::kOutputSymbolRate), c.rate);
    }
}

}  // namespace
