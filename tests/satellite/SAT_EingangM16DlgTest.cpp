// SAT inputs of the 16-input, eight-slot, one-slot and external units: what
// each unit type shows, the distribution field, the supply bits, the LNC
// check naming its input and programming the unit at once.
#include "satellite/dialogs/SAT_EingangM16Dlg.h"

#include "satellite/SatDialogTestSupport.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

namespace {

// Shown while the field is installed in standard mode. It explains why inputs 15 and 16 are locked
// then: they are not distributed.
const QString kStandardText = QStringLiteral(
    "Eingänge 11+12+13+14 werden auf alle Einsteckkarten verteilt. \nEingänge 15+16 werden nicht verteilt.");
// In extended mode cards 1 and 2 reach inputs 15 and 16, so these rows are unlocked.
const QString kExtendedText = QStringLiteral(
    "Einsteckkarten 1+2 haben Zugriff auf Eingänge 11+12 und 15+16.\nEinsteckkarten 3 bis 8 haben Zugriff auf "
    "Eingänge 11+12+13+14.");

// There is no default unit here: each test calls SetDevice before it opens the dialog. Inputs
// count from 1 and entries from 0, so input n is Entry(n - 1).
class SatEingangM16Test : public sattest::SatDialogTest {
protected:
    // In the unit flags a set bit 0x02 means that no distribution field is installed, and 0x01
    // selects the extended mode. A plain 0x00 is therefore an installed field in standard mode.
    static void SetDevice(int type, uint8_t supply, uint8_t unitFlags) {
        Header().SetU8(UnitHeader::kDeviceType, static_cast<uint8_t>(type));
        Header().SetU8(UnitHeader::kSupplyFlags, supply);
        Header().SetU8(UnitHeader::kUnitFlags, unitFlags);
    }
    template <class F> int RunInputs(F fn) { return Run<SAT_EingangM16Dlg>(IDD_SAT_EINGANG_M16, fn); }
};

TEST_F(SatEingangM16Test, EachUnitTypeShowsItsInputsNotesAndSupplies) {
    struct Case {
        int type;
        int rows;             // inputs shown from 1
        const char* note;     // nullptr: hidden
        bool rfShown;
        uint8_t supplyAfter;  // supply 0x70 before
        uint8_t flagsAfter;   // distribution field "none" (bit 1) before
    };
    // Starting from 0x70, closing keeps only the supply bits the unit type allows: the eight-slot
    // unit loses 0x20, the one-slot unit 0x10 as well, and the external unit all three.
    const Case cases[] = {
        {kDevice16Input, 16, "ab M16-Version 14.xx", true, 0x70, 0x02},
        {kDeviceEightSlot, 16, "ab W8-Version 14.xx", false, 0x50, 0x02},
        {kDeviceOneSlot, 2, nullptr, false, 0x40, 0x02},
        {kDeviceExternal, 16, nullptr, true, 0x00, 0x02},
    };
    for (const Case& c : cases) {
        // Closing writes the supply byte back, so it is set to 0x70 again for each type.
        SetDevice(c.type, 0x70, 0x02);
        RunInputs([&](SAT_EingangM16Dlg& d) {
            for (int n = 1; n <= 16; ++n) {
                EXPECT_EQ(Visible(d, M16SatelliteCombo(n)), n <= c.rows) << c.type << " " << n;
                EXPECT_EQ(Visible(d, M16InputLabel(n)), n <= c.rows) << c.type << " " << n;
            }
            EXPECT_EQ(Visible(d, IDC_M16_VERSION_NOTE), c.note != nullptr) << c.type;
            if (c.note) {
                EXPECT_EQ(d.GetItemText(IDC_M16_VERSION_NOTE), QString::fromLatin1(c.note));
            }
            EXPECT_EQ(Visible(d, IDC_M16_RF_SUPPLY), c.rfShown) << c.type;
            EXPECT_EQ(Visible(d, IDC_M16_FIELD_GROUP), c.type != kDeviceOneSlot);
            // These boxes stay locked on all four types, even where they are shown.
            for (int id : {IDC_M16_FIELD_INSTALLED, IDC_M16_LNC_SUPPLY, IDC_M16_RF_SUPPLY})
                EXPECT_FALSE(Enabled(d, id)) << c.type << " " << id;
            // Nothing has been changed yet, so there is nothing to program and the button stays
            // hidden.
            EXPECT_FALSE(Visible(d, IDC_M16_PROGRAM_NOW));
            if (c.type == kDevice16Input) {
                EXPECT_EQ(d.IsButtonChecked(IDC_M16_LNC_SUPPLY), ui::BST_CHECKED);
                EXPECT_EQ(d.IsButtonChecked(IDC_M16_RF_SUPPLY), ui::BST_CHECKED);
            }
            return ui::IDOK;
        });
        EXPECT_EQ(Header().U8(UnitHeader::kSupplyFlags), c.supplyAfter) << c.type;
        EXPECT_EQ(Header().U8(UnitHeader::kUnitFlags), c.flagsAfter) << c.type;
        // The mark stays 0 even where closing has cut the supply byte down, as from 0x70 to 0x50:
        // only a change by the user makes programming due.
        EXPECT_EQ(g_unitConfigPending, 0) << "opening is no change";
    }
}

// Walks one open dialog through three states: field in standard mode, field in extended mode, no
// field. Each step has to redraw the rows that depend on it without reopening the dialog.
TEST_F(SatEingangM16Test, TheDistributionFieldDecidesInputs8To10And15And16) {
    SetDevice(kDevice16Input, 0, 0x00);   // installed, mode "standard"
    RunInputs([&](SAT_EingangM16Dlg& d) {
        EXPECT_EQ(d.IsButtonChecked(IDC_M16_FIELD_INSTALLED), ui::BST_CHECKED);
        // With the field installed, the box names the inputs it applies to; without it, the list
        // in brackets goes away.
        EXPECT_EQ(d.GetItemText(IDC_M16_LNC_SUPPLY), QStringLiteral("LNC-Eingänge (11,13,15,16)"));
        for (int n = 8; n <= 10; ++n) {
            EXPECT_FALSE(Visible(d, M16OscillatorCombo(n))) << n;
            EXPECT_FALSE(Visible(d, M16MhzLabel(n))) << n;
        }
        EXPECT_TRUE(Visible(d, IDC_M16_FIELD_INPUTS_GROUP));
        // Inputs 15 and 16 are locked but stay visible, unlike 8 to 10, which disappear. Input 14
        // marks the edge of the locked range.
        EXPECT_FALSE(Enabled(d, M16SatelliteCombo(15)));
        EXPECT_FALSE(Enabled(d, M16BandCombo(16)));
        EXPECT_TRUE(Enabled(d, M16SatelliteCombo(14)));
        EXPECT_EQ(d.GetItemText(IDC_M16_FIELD_TEXT), kStandardText);

        Choose(d, IDC_M16_MODE, QStringLiteral("erweitert"));
        // The mode is written to the header as soon as it is chosen. That makes programming due
        // and brings up the button.
        EXPECT_EQ(Header().U8(UnitHeader::kUnitFlags), 0x01);
        EXPECT_TRUE(Enabled(d, M16SatelliteCombo(15)));
        EXPECT_EQ(d.GetItemText(IDC_M16_FIELD_TEXT), kExtendedText);
        EXPECT_TRUE(Visible(d, IDC_M16_PROGRAM_NOW));
        EXPECT_EQ(g_unitConfigPending, 1);

        // Without the field (its box is locked here; the hardware configuration sets it).
        d.CheckButton(IDC_M16_FIELD_INSTALLED, ui::BST_UNCHECKED);
        // Setting the mark alone does not run the dialog's handler; the click notice does.
        d.SendNotify(IDC_M16_FIELD_INSTALLED, ui::Notify::Clicked);
        // 0x02 for the missing field joins the 0x01 chosen before, so the extended mode is
        // remembered although its combo is now locked.
        EXPECT_EQ(Header().U8(UnitHeader::kUnitFlags), 0x03);
        for (int n = 8; n <= 10; ++n) EXPECT_TRUE(Visible(d, M16OscillatorCombo(n))) << n;
        EXPECT_FALSE(Visible(d, IDC_M16_FIELD_INPUTS_GROUP));
        EXPECT_TRUE(Enabled(d, M16SatelliteCombo(16)));
        EXPECT_FALSE(Enabled(d, IDC_M16_MODE));
        EXPECT_EQ(d.GetItemText(IDC_M16_FIELD_TEXT), QString());
        EXPECT_EQ(d.GetItemText(IDC_M16_LNC_SUPPLY), QStringLiteral("LNC-Eingänge"));
        return ui::IDOK;
    });
}

TEST_F(SatEingangM16Test, RowsShowByTheirOwnRuleAndARefusalNamesTheInput) {
    SetDevice(kDevice16Input, 0, 0x02);
    // The fallback is 9750 although 'H' is a high band, for which a band change would propose
    // 10600.
    SetEntry(Entry(0), "Hotbird", 'H', "abc");     // not a number: "9750"
    SetEntry(Entry(1), "astra", 'v', "11300");     // a number: in the edit field
    SetEntry(Entry(2), "Astra", 'V', "10000");
    RunInputs([&](SAT_EingangM16Dlg& d) {
        EXPECT_EQ(Selected(d, M16OscillatorCombo(1)), QStringLiteral("9750"));
        EXPECT_EQ(d.Combo(M16OscillatorCombo(2)).GetText(), QStringLiteral("11300"));
        EXPECT_EQ(Selected(d, M16SatelliteCombo(3)), QStringLiteral("astra"));
        EXPECT_EQ(Selected(d, M16OscillatorCombo(3)), QStringLiteral("10000"));
        Choose(d, M16SatelliteCombo(5), QStringLiteral("Eutelsat"));
        Type(d, M16OscillatorCombo(5), QStringLiteral("13001"));
        // The box counts inputs from 1, so the row stored in Entry(4) is called the fifth input.
        desktop.ExpectMessageBox(
            QStringLiteral("Die LNC-Frequenz von 5. Eingang ist ungültig!\n\nGültige Eingabe: 1000 bis 13000 MHz"),
            QStringLiteral("Ungültige Eingabe!"), ui::MB_OK | ui::MB_ICONINFORMATION);
        d.OnOK();
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(Entry(1).Ansi(SatInputEntry::kLncOscillator), "11300");   // rows before it are stored
        Type(d, M16OscillatorCombo(5), QStringLiteral("1000"));
        return ui::IDOK;
    });
    EXPECT_EQ(Entry(4).Ansi(SatInputEntry::kSatelliteName), "Eutelsat");
    EXPECT_EQ(Entry(4).Ansi(SatInputEntry::kLncOscillator), "1000");
    EXPECT_EQ(Entry(0).Ansi(SatInputEntry::kLncOscillator), "9750");
    // Closing stores the entries in the project only. The mark stays set because the program
    // button was not used.
    EXPECT_EQ(g_unitConfigPending, 1);   // left due for the next unit programming
}

// Inputs 8-10 behind an installed distribution field cannot be reached: a
// value stored there is neither refused nor rewritten, and Escape closes.
TEST_F(SatEingangM16Test, HiddenInputsKeepTheirBytesAndAreNotChecked) {
    SetDevice(kDevice16Input, 0, 0x00);   // field installed: inputs 8-10 hidden
    SetEntry(Entry(7), "Hotbird", 'H', "abc");     // shown as "9750" were it visible
    SetEntry(Entry(8), "astra", 'v', "13001");     // would be refused
    SetEntry(Entry(9), "Eutelsat", 'V', "500");
    // These are copies, taken before the dialog opens, for the byte comparison at the end.
    const SatInputEntry before[3] = {Entry(7), Entry(8), Entry(9)};
    RunInputs([&](SAT_EingangM16Dlg& d) {
        EXPECT_FALSE(Visible(d, M16SatelliteCombo(9)));
        // Input 11 lies behind the hidden ones. That it gets stored shows that the pass went on
        // beyond them instead of stopping at the 13001 of input 9.
        Choose(d, M16SatelliteCombo(11), QStringLiteral("Eutelsat"));
        return ui::IDCANCEL;   // Escape stores like "&Schließen"
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(Entry(7 + i).b, before[i].b, sizeof before[i].b), 0) << "input " << 8 + i;
    EXPECT_EQ(Entry(10).Ansi(SatInputEntry::kSatelliteName), "Eutelsat");   // shown rows are stored
}

// Inputs 15 and 16 are disabled in the field's standard mode: what they
// show is stored, a stored value their oscillator reader cannot take stays
// without a refusal, and the dialog closes.
TEST_F(SatEingangM16Test, DisabledInputsAreStoredAsShownAndNeverRefused) {
    SetDevice(kDevice16Input, 0, 0x00);   // field installed, mode "standard"
    SetEntry(Entry(14), "astra", 'v', "13001");   // would be refused
    SetEntry(Entry(15), "Eutelsat", 'V', "500");
    const SatInputEntry before[2] = {Entry(14), Entry(15)};
    RunInputs([&](SAT_EingangM16Dlg& d) {
        EXPECT_FALSE(Enabled(d, M16OscillatorCombo(15)));
        // No box is announced, so the dialog has to close at the first attempt despite the 13001
        // and the 500.
        d.OnOK();
        EXPECT_FALSE(d.IsModalRunning());
    });
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::memcmp(Entry(14 + i).b, before[i].b, sizeof before[i].b), 0) << "input " << 15 + i;

    // Typed in the extended mode, then greyed by the switch to "standard".
    SetDevice(kDevice16Input, 0, 0x01);
    RunInputs([&](SAT_EingangM16Dlg& d) {
        Choose(d, M16SatelliteCombo(15), QStringLiteral("Hotbird"));
        Type(d, M16OscillatorCombo(15), QStringLiteral("10750"));
        Type(d, M16OscillatorCombo(16), QStringLiteral("99"));
        // The typed texts stay in the combos when the rows are locked. Input 15 now shows a valid
        // 10750, input 16 a 99 that is out of range.
        Choose(d, IDC_M16_MODE, QStringLiteral("standard"));
        EXPECT_FALSE(Enabled(d, M16OscillatorCombo(15)));
        d.OnOK();
        EXPECT_FALSE(d.IsModalRunning());
    });
    EXPECT_EQ(Entry(14).Ansi(SatInputEntry::kSatelliteName), "Hotbird");
    EXPECT_EQ(Entry(14).Ansi(SatInputEntry::kLncOscillator), "10750");
    // The 99 is neither refused nor stored; the old value stays. Input 15 next to it did take over
    // its readable 10750, so a locked row is not simply skipped.
    EXPECT_EQ(Entry(15).Ansi(SatInputEntry::kLncOscillator), "500");
}

// Follows one change through the dialog into the simulated unit: the row is stored, sent,
// confirmed with a box, and then no longer due, all while the dialog stays open.
TEST_F(SatEingangM16Test, ButtonTwoProgramsTheUnitAtOnce) {
    headEnd.Unit(1)->deviceCode = 0x6004;
    unit.version = {0x20, 0x30};
    SetDevice(kDevice16Input, 0x40, 0x02);   // 0x40 comes from the last configuration read
    RunInputs([&](SAT_EingangM16Dlg& d) {
        Choose(d, M16SatelliteCombo(16), QStringLiteral("Hotbird"));
        Choose(d, M16BandCombo(16), QStringLiteral("vertikal / High"));
        // The high band proposes 10600 here too, and this proposal is what the unit is expected to
        // receive below.
        EXPECT_EQ(Selected(d, M16OscillatorCombo(16)), QStringLiteral("10600"));
        EXPECT_TRUE(Visible(d, IDC_M16_PROGRAM_NOW));
        desktop.ExpectMessageBox(QStringLiteral("Parameter erfolgreich programmiert!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONINFORMATION);
        d.ButtonItem(IDC_M16_PROGRAM_NOW).Click();
        EXPECT_FALSE(Visible(d, IDC_M16_PROGRAM_NOW));
        EXPECT_TRUE(d.IsModalRunning());
        return ui::IDOK;
    });
    // Closing after the programming stores the same rows once more, which does not count as a new
    // change.
    EXPECT_EQ(g_unitConfigPending, 0);
    // The unit's registers count inputs from 0, so input 16 has index 15. Its record begins with
    // the name, has the band letter at byte 15 and the oscillator digits from byte 16.
    const sim::Bytes& input16 = unit.Register(0x50, 15);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(input16.data()), 7), std::string("Hotbird"));
    EXPECT_EQ(input16[15], 'V');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(input16.data() + 16), 5), std::string("10600"));
    // 0x40 kept: the settings byte tells the unit so (53, not 21).
    EXPECT_EQ(unit.Register(0xF0)[1], 0x35);
    EXPECT_EQ(Header().U8(UnitHeader::kSupplyFlags), 0x40);
}

}  // namespace
