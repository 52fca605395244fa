// SAT inputs of the five-slot unit and the two-slot twin: layouts, the LNC
// check, band proposals, how stored entries show, the supply and the
// multiswitch options.
#include "satellite/dialogs/SAT_EingangDlg.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "harness/TypeText.h"
#include "satellite/SatDialogTestSupport.h"
#include "satellite/dialogs/DiseqcDlg.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

namespace {

using M = MultiswitchData;

// Satellite, band and LNC combos of entries 0, 1, 2 and 11.
constexpr int kSat0 = 1045, kBand0 = 1046, kLnc0 = 1049;
// The ids follow no fixed stride from row to row, so none can be worked out from an entry number.
// Some tests below use further ones as bare numbers: 1048 is the band of entry 1, 1054 and 1058
// are the satellite and LNC of entry 3.
constexpr int kSat1 = 1047, kLnc1 = 1050;
constexpr int kSat2 = 1053, kLnc2 = 1057;
constexpr int kSat11 = 1080;

// The text names no row, so the tests tell which row was refused from the focus or from what was
// stored. Both limits are themselves accepted.
const QString kLncRefusal = QStringLiteral("Eine eingegebene LNC-Frequenz ist ungültig!\n\nGültige Eingabe: 1000 bis 13000 MHz");

// Each test fills the header and the entries first and opens the dialog afterwards, because rows
// and labels are set up from them on opening. The function passed to RunInputs works on the open
// dialog, and the id it returns closes it.
class SatEingangTest : public sattest::SatDialogTest {
protected:
    // googletest builds a new fixture for each test, so a test that switches to the twin does not
    // hand its unit type to the next one.
    SatEingangTest() { SetDevice(kDeviceFiveSlot); }
    static void SetDevice(int type) { Header().SetU8(UnitHeader::kDeviceType, static_cast<uint8_t>(type)); }
    template <class F> int RunInputs(F fn) { return Run<SAT_EingangDlg>(IDD_SAT_EINGANG, fn); }
    // Unlike the combos, the labels are numbered in entry order, so label 11 belongs to the row of
    // kSat11.
    static int Label(int entry) { return IDC_SATIN_LABEL_FIRST + entry; }
};

TEST_F(SatEingangTest, FiveSlotAndTwinLayouts) {
    struct Case {
        int type;
        QStringList labels;   // entries 0-3
        bool externRows, switches;
        const char* group;
        const char* supplyGroup;
    };
    // The twin's labels run through both slots before the letter changes: entry 1 is 2-A, not 1-B.
    const Case cases[] = {
        {kDeviceFiveSlot, {"X:", "Y:", "Extern 1:", "Extern 2:"}, true, true, "Belegung der SAT-Eingänge", "LNC-Speisespannung"},
        {kDeviceTwoSlotTwin, {"1-A:", "2-A:", "1-B:", "2-B:"}, false, false, "Belegung der SAT-Eingänge 1-A / 2-A",
         "LNC-Speisespannung für 1-A"},
    };
    // The dialog is opened anew for each type, after the header byte has been set.
    for (const Case& c : cases) {
        SetDevice(c.type);
        RunInputs([&](SAT_EingangDlg& d) {
            EXPECT_EQ(d.GetWindowText(), QStringLiteral("Eingangsparameter"));
            for (int e = 0; e < 4; ++e) EXPECT_EQ(d.GetItemText(Label(e)), c.labels[e]) << c.type;
            EXPECT_EQ(d.GetItemText(IDC_SATIN_INPUT_GROUP), QString::fromUtf8(c.group));
            EXPECT_EQ(d.GetItemText(IDC_SATIN_SUPPLY_GROUP), QString::fromUtf8(c.supplyGroup));
            // Entry 11 stands for the extern rows that only the five-slot unit shows. X and Y take
            // entries 0 and 1, so extern n is entry n + 1, and entry 11 reads "Extern 10:".
            EXPECT_EQ(Visible(d, Label(11)), c.externRows);
            EXPECT_EQ(Visible(d, kSat11), c.externRows);
            for (int id : {IDC_SATIN_OPTIONS1, IDC_SATIN_INSTALLED2, IDC_SATIN_SWITCH1, IDC_SATIN_SWITCH2})
                EXPECT_EQ(Visible(d, id), c.switches) << id;
            if (c.externRows) {
                EXPECT_EQ(d.GetItemText(Label(11)), QStringLiteral("Extern 10:"));
            }
            // "unbelegt", then the databases without regard to case.
            EXPECT_EQ(d.Combo(kSat0).GetLBText(1), QStringLiteral("astra"));
            // "unbelegt" plus the three databases astra, Eutelsat and Hotbird. A sort by character
            // code would put the lower-case "astra" last, at index 3 instead of 1.
            EXPECT_EQ(d.Combo(kSat0).GetCount(), 4);
            EXPECT_EQ(d.Combo(kBand0).GetLBText(3), QStringLiteral("vertikal / High"));
            EXPECT_EQ(d.Combo(kLnc0).GetLBText(2), QStringLiteral("10600"));
            return ui::IDOK;
        });
    }
}

// Runs typed texts through the check on closing, on both sides of each limit: 1000 and 13000 pass,
// 999 and 13001 do not. A row left at "unbelegt" is checked just as strictly once something has
// been typed there.
TEST_F(SatEingangTest, EveryInputNeedsAnOscillatorOf1000To13000) {
    struct Case {
        const char* satellite;
        const char* lnc;
        const char* stored;   // none: refused
    };
    // What gets stored is the number and not the typed text, so "09750" ends up as "9750". An
    // empty field is refused as well.
    const Case cases[] = {{"astra", "1000", "1000"},    {"astra", "13000", "13000"}, {"astra", "999", nullptr},
                          {"astra", "13001", nullptr},  {"astra", "97x0", nullptr},  {"astra", "", nullptr},
                          {"astra", "09750", "9750"},   {"unbelegt", "", nullptr},   {"unbelegt", "x", nullptr},
                          {"unbelegt", "012", nullptr}, {"unbelegt", "99999", nullptr}, {"unbelegt", "11300", "11300"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.satellite) + " " + c.lnc);
        // Empties the row before each case, so that a value stored by the previous case cannot
        // pass for a result of this one.
        SetEntry(Entry(0), "", 'h', "");
        RunInputs([&](SAT_EingangDlg& d) {
            Choose(d, kSat0, QString::fromLatin1(c.satellite));
            Type(d, kLnc0, QString::fromLatin1(c.lnc));
            if (!c.stored) {
                // The box opens inside OnOK, so it has to be announced before the call.
                desktop.ExpectMessageBox(kLncRefusal, QStringLiteral("Ungültige Eingabe!"), ui::MB_OK | ui::MB_ICONINFORMATION);
                d.OnOK();
                EXPECT_TRUE(d.IsModalRunning());
                EXPECT_EQ(d.Widget()->focusWidget(), d.Item(kLnc0)->Widget());
                // The refused text is selected, so that typing replaces it.
                EXPECT_EQ(qobject_cast<QComboBox*>(d.Item(kLnc0)->Widget())->lineEdit()->selectedText(),
                          QString::fromLatin1(c.lnc));
                // The satellite was already chosen in the combo, yet its name is not stored
                // either: a row is checked before any part of it is written.
                EXPECT_EQ(Entry(0).Ansi(SatInputEntry::kSatelliteName), "");
                EXPECT_EQ(Entry(0).Ansi(SatInputEntry::kLncOscillator), "");
                // The IDOK returned below runs the same check again, this time with no box
                // announced, so the row needs a valid value first.
                Type(d, kLnc0, QStringLiteral("9750"));   // Escape stores too
            }
            return ui::IDOK;
        });
        if (c.stored) {
            EXPECT_EQ(Entry(0).Ansi(SatInputEntry::kSatelliteName), c.satellite);
            EXPECT_EQ(Entry(0).Ansi(SatInputEntry::kLncOscillator), c.stored);
        }
    }
}

// Keys as the user types them: the sixth digit is not taken.
TEST_F(SatEingangTest, AnOscillatorTakesFiveDigits) {
    RunInputs([&](SAT_EingangDlg& d) {
        test::TypeText(d, kLnc1, QStringLiteral("123456"));
        EXPECT_EQ(d.Combo(kLnc1).GetText(), QStringLiteral("12345"));
        // Typing replaces the earlier text. Were it appended, the full field would still show
        // 12345.
        test::TypeText(d, kLnc1, QStringLiteral("999999"));
        EXPECT_EQ(d.Combo(kLnc1).GetText(), QStringLiteral("99999"));
        // 99999 fits the five digits but lies above 13000, so the length limit does not replace
        // the range check.
        desktop.ExpectMessageBox(kLncRefusal);
        d.OnOK();
        EXPECT_TRUE(d.IsModalRunning());
        test::TypeText(d, kLnc1, QStringLiteral("10750"));
        return ui::IDOK;
    });
    EXPECT_EQ(Entry(1).Ansi(SatInputEntry::kLncOscillator), "10750");
}

// A row without a satellite that still shows what the project holds is not
// refused for it: the user has not typed there.
TEST_F(SatEingangTest, AnUntouchedRowWithoutASatelliteKeepsItsStoredText) {
    // The same "012" is refused in the cases above when it is typed into an "unbelegt" row. Here
    // it comes from the project and is left alone, and closing does not shorten it to "12" either.
    SetEntry(Entry(1), "", 'h', "012");
    RunInputs([&](SAT_EingangDlg& d) {
        EXPECT_EQ(d.Combo(kLnc1).GetText(), QStringLiteral("012"));
        return ui::IDOK;
    });
    EXPECT_EQ(Entry(1).Ansi(SatInputEntry::kLncOscillator), "012");
}

// Rows are checked and written one after the other, and the first refusal ends the pass. Row 0 is
// therefore stored, while rows 1 and 2 and the supply wait until a later attempt gets through.
TEST_F(SatEingangTest, ARefusedRowKeepsTheRowsBeforeItAndStoresNothingAfter) {
    RunInputs([&](SAT_EingangDlg& d) {
        Choose(d, kSat0, QStringLiteral("Hotbird"));
        Choose(d, kSat1, QStringLiteral("astra"));
        Type(d, kLnc1, QStringLiteral("500"));
        Choose(d, kSat2, QStringLiteral("Eutelsat"));
        d.CheckRadioButton(IDC_SATIN_SUPPLY_ON, IDC_SATIN_SUPPLY_OFF, IDC_SATIN_SUPPLY_OFF);
        desktop.ExpectMessageBox(kLncRefusal);
        d.OnOK();
        EXPECT_EQ(Entry(0).Ansi(SatInputEntry::kSatelliteName), "Hotbird");
        EXPECT_EQ(Entry(1).Ansi(SatInputEntry::kSatelliteName), "");
        EXPECT_EQ(Entry(2).Ansi(SatInputEntry::kSatelliteName), "");
        EXPECT_EQ(Header().U8(UnitHeader::kSupplyFlags), 0);   // the supply follows the rows
        Type(d, kLnc1, QStringLiteral("9750"));
        return ui::IDOK;
    });
    EXPECT_EQ(Entry(2).Ansi(SatInputEntry::kSatelliteName), "Eutelsat");
    // The second attempt wrote everything the refusal had held back. 'A' is the stored form of
    // supply off, 'E' that of supply on.
    EXPECT_EQ(Header().U8(UnitHeader::kSupplyFlags), 'A');
}

// The stored letter carries both choices: h and v are the low bands, H and V the high ones. Only a
// step between low and high replaces the oscillator text, with 10600 for high and 9750 for low.
TEST_F(SatEingangTest, ABandChangeProposesTheOscillatorOfTheNewBand) {
    SetEntry(Entry(0), "astra", 'h', "11300");
    RunInputs([&](SAT_EingangDlg& d) {
        Choose(d, kBand0, QStringLiteral("vertikal / Low"));   // same band: the text stays
        EXPECT_EQ(d.Combo(kLnc0).GetText(), QStringLiteral("11300"));
        // The step from horizontal to vertical within the low band is not written yet; the entry
        // keeps 'h' while the combo already shows vertical.
        EXPECT_EQ(Entry(0).U8(SatInputEntry::kBand), 'h');
        Choose(d, kBand0, QStringLiteral("vertikal / High"));
        EXPECT_EQ(Selected(d, kLnc0), QStringLiteral("10600"));
        // A change between low and high, by contrast, reaches the entry at once, before the dialog
        // closes.
        EXPECT_EQ(Entry(0).U8(SatInputEntry::kBand), 'V');
        Choose(d, kBand0, QStringLiteral("horizontal / Low"));
        EXPECT_EQ(Selected(d, kLnc0), QStringLiteral("9750"));
        Choose(d, kBand0, QStringLiteral("vertikal / Low"));
        return ui::IDOK;
    });
    // The last choice stayed within the low band, so this 'v' was written on closing.
    EXPECT_EQ(Entry(0).U8(SatInputEntry::kBand), 'v');
    EXPECT_EQ(Entry(0).Ansi(SatInputEntry::kLncOscillator), "9750");
}

TEST_F(SatEingangTest, StoredEntriesShowWhole) {
    SetEntry(Entry(0), "Thor", 'V', "11300");   // no database any more
    SetEntry(Entry(1), "ASTRA", 'x', "1000");   // case differs; unknown band
    // A search that accepts the beginning of a name would select Eutelsat here; the whole name has
    // to match.
    SetEntry(Entry(2), "Eutel", 'H', "10000");  // only the beginning of a database's name
    SetEntry(Entry(3), "", 'v', "");
    // The dialog has rows for entries 0 to 11 only. Entries 12 to 15 are filled so that the
    // clearing can be seen.
    for (int e = 12; e < 16; ++e) SetEntry(Entry(e), "Hotbird", 'h', "9750");
    RunInputs([&](SAT_EingangDlg& d) {
        for (int e = 12; e < 16; ++e) EXPECT_EQ(Entry(e).U8(0), 0) << "cleared on opening";
        EXPECT_EQ(Selected(d, kSat0), QStringLiteral("unbelegt"));
        // 11300 is not one of the list's values, so nothing is selected and the number stands in
        // the edit field alone. The 10000 of entry 2 is in the list and gets selected.
        EXPECT_EQ(d.Combo(kLnc0).GetCurSel(), ui::CB_ERR);
        EXPECT_EQ(d.Combo(kLnc0).GetText(), QStringLiteral("11300"));
        EXPECT_EQ(Selected(d, kSat1), QStringLiteral("astra"));
        EXPECT_EQ(Selected(d, 1048), QStringLiteral("horizontal / Low"));
        // The unknown letter 'x' is already replaced in the entry on opening, not just in what the
        // combo shows.
        EXPECT_EQ(Entry(1).U8(SatInputEntry::kBand), 'h');
        EXPECT_EQ(d.Combo(kLnc1).GetText(), QStringLiteral("1000"));
        EXPECT_EQ(Selected(d, kSat2), QStringLiteral("unbelegt"));
        EXPECT_EQ(Selected(d, kLnc2), QStringLiteral("10000"));
        // Entry 3 holds no oscillator, so its row starts with the low band's 9750, which closing
        // then stores.
        EXPECT_EQ(Selected(d, 1058), QStringLiteral("9750"));
        return ui::IDOK;
    });
    // Closing stores what the combo shows, so the name without a database is lost and the word
    // "unbelegt" takes its place. Band and oscillator of the row survive.
    EXPECT_EQ(Entry(0).Ansi(SatInputEntry::kSatelliteName), "unbelegt");
    EXPECT_EQ(Entry(0).U8(SatInputEntry::kBand), 'V');
    // The name is stored in the database's spelling, not in that of the project.
    EXPECT_EQ(Entry(1).Ansi(SatInputEntry::kSatelliteName), "astra");
    EXPECT_EQ(Entry(1).Ansi(SatInputEntry::kLncOscillator), "1000");
    EXPECT_EQ(Entry(3).Ansi(SatInputEntry::kLncOscillator), "9750");
}

TEST_F(SatEingangTest, SupplyAndMultiswitchOptions) {
    Header().SetU8(UnitHeader::kSupplyFlags, 'A');
    // Only the second multiswitch starts out installed, so the two buttons begin in opposite
    // states and both clicks below have something to change.
    g_units[0].multiswitch.SetU8(M::Offset(1, M::kInstalled), 1);
    RunInputs([&](SAT_EingangDlg& d) {
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_SATIN_SUPPLY_ON, IDC_SATIN_SUPPLY_OFF), IDC_SATIN_SUPPLY_OFF);
        EXPECT_FALSE(Enabled(d, IDC_SATIN_SWITCH1));
        EXPECT_TRUE(Enabled(d, IDC_SATIN_SWITCH2));
        d.CheckItem(IDC_SATIN_INSTALLED1).Click();
        d.CheckItem(IDC_SATIN_INSTALLED2).Click();
        // The boxes write to the unit's data on each click and unlock or lock their buttons along
        // with it; neither waits for closing.
        EXPECT_EQ(g_units[0].multiswitch.U8(M::kInstalled), 1);
        EXPECT_EQ(g_units[0].multiswitch.U8(M::Offset(1, M::kInstalled)), 0);
        EXPECT_TRUE(Enabled(d, IDC_SATIN_SWITCH1));
        EXPECT_FALSE(Enabled(d, IDC_SATIN_SWITCH2));
        // Button 2 opens the first multiswitch, 4 the second.
        desktop.OnModal<DiseqcDlg>(IDD_DISEQC, [](DiseqcDlg& m) {
            EXPECT_EQ(m.GetItemText(IDC_DISEQC_LABEL_FIRST), QStringLiteral("Extern 1:"));
            return ui::IDOK;
        });
        d.ButtonItem(IDC_SATIN_SWITCH1).Click();
        // The second box was cleared above, which locked its button, so it has to be ticked again
        // before that button can open anything.
        d.CheckItem(IDC_SATIN_INSTALLED2).Click();
        desktop.OnModal<DiseqcDlg>(IDD_DISEQC, [](DiseqcDlg& m) {
            EXPECT_EQ(m.GetItemText(IDC_DISEQC_LABEL_FIRST), QStringLiteral("Extern6:"));
            return ui::IDOK;
        });
        d.ButtonItem(IDC_SATIN_SWITCH2).Click();
        d.CheckRadioButton(IDC_SATIN_SUPPLY_ON, IDC_SATIN_SUPPLY_OFF, IDC_SATIN_SUPPLY_ON);
        return ui::IDOK;
    });
    EXPECT_EQ(desktop.Modals(), (std::vector<int>{IDD_SAT_EINGANG, IDD_DISEQC, IDD_DISEQC}));
    EXPECT_EQ(Header().U8(UnitHeader::kSupplyFlags), 'E');
}

TEST_F(SatEingangTest, EscapeStoresLikeCloseAndNeverOpensTheMultiswitch) {
    // In Win32, Escape arrives as command 2, the number of the first multiswitch's button. With
    // the multiswitch installed that button is enabled, so a mix-up of the two would open the
    // DiSEqC dialog.
    g_units[0].multiswitch.SetU8(M::kInstalled, 1);
    RunInputs([&](SAT_EingangDlg& d) {
        Choose(d, kSat0, QStringLiteral("astra"));
        Type(d, kLnc0, QStringLiteral("10"));
        desktop.ExpectMessageBox(kLncRefusal);
        // QDialog calls reject for the Escape key. The refusal has to hold the dialog open on this
        // path too, as the row's "10" lies below 1000.
        static_cast<QDialog*>(d.Widget())->reject();   // Escape
        EXPECT_TRUE(d.IsModalRunning());
        Type(d, kLnc0, QStringLiteral("10750"));
        static_cast<QDialog*>(d.Widget())->reject();
        EXPECT_FALSE(d.IsModalRunning());
    });
    EXPECT_EQ(desktop.Modals(), std::vector<int>{IDD_SAT_EINGANG});
    EXPECT_EQ(Entry(0).Ansi(SatInputEntry::kLncOscillator), "10750");
}

TEST_F(SatEingangTest, ATwinStoresFourRowsAndHasNoMultiswitch) {
    SetDevice(kDeviceTwoSlotTwin);
    // Entry 4 lies behind the twin's four rows. Its unknown band and its 77 would be corrected or
    // refused if the dialog touched the entry, so unchanged bytes show that it did not.
    SetEntry(Entry(4), "Hotbird", 'q', "77");
    const SatInputEntry before = Entry(4);
    RunInputs([&](SAT_EingangDlg& d) {
        // 1054 is the satellite of entry 3, the last row the twin has.
        Choose(d, 1054, QStringLiteral("Hotbird"));
        d.ButtonItem(IDC_SATIN_SWITCH1).Click();   // hidden: nothing opens
        return ui::IDCANCEL;                       // the close box stores as well
    });
    EXPECT_EQ(desktop.Modals(), std::vector<int>{IDD_SAT_EINGANG});
    EXPECT_EQ(Entry(3).Ansi(SatInputEntry::kSatelliteName), "Hotbird");
    EXPECT_EQ(std::memcmp(Entry(4).Bytes(), before.Bytes(), sizeof before), 0);
}

}  // namespace
