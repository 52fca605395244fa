// The SAT-IF pre-distribution fields: the lists, how a field shows and
// stores, and reading and programming a simulated field.
#include "satellite/dialogs/Z711_KonfigurationDlg.h"

#include "bus/BusTransact.h"
#include "satellite/SatDialogTestSupport.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

namespace {

using F = SatIfFieldRecord;

// Fixture with two planned fields, records 0 and 1 at bus addresses 31 and 32, of which only 31
// has a simulated device by default. A test prepares the record or the device registers, runs the
// dialog with a callback and then compares both sides. Thresholds are held in steps of 0,05 A and
// attenuation in steps of 0.5 dB, so 10 means 0,50 A and 3 means 1.5 dB.
class Z711Test : public sattest::SatDialogTest {
protected:
    Z711Test() {
        g_project.SetU8(ProjectBlock::kSatIfFieldCount, 2);
        g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
        Field(0).SetU8(F::kBusAddress, 31);
        Field(1).SetU8(F::kBusAddress, 32);
    }
    static SatIfFieldRecord& Field(int i) { return g_satIfFields[i]; }
    // The callback works on the open dialog and its return value is the button that closes it.
    // Checks on what OK stored therefore have to come after this call, not inside the callback.
    template <class F2> int RunFields(F2 fn) { return Run<Z711_KonfigurationDlg>(IDD_Z711_KONFIGURATION, fn); }
    // Writes one setting of record 0 only; input 0 is X and input 1 is Y. Flags are passed as 0 or
    // 1.
    static void Set(int input, size_t field, int value) {
        Field(0).SetU8(F::InputSetting(input, field), static_cast<uint8_t>(value));
    }
    // A field whose settings pass the device's checks, with two modules.
    static void PlanField() {
        Field(0).SetU8(F::kConfig, F::kTwoModules);
        SetEntry(Field(0).inputs[0], "Hotbird", 'V', "");
        SetEntry(Field(0).inputs[1], "astra", 'h', "");
        Set(0, F::kUpperAlarm, 10);
        Set(1, F::kUpperAlarm, 10);
    }
    // This member is initialised before the constructor body runs, so the device already exists
    // when the records are filled. Its address has to equal the kBusAddress of record 0, otherwise
    // reading and programming that record would not reach it.
    sim::SatIfField& field = headEnd.AddField(31);
};

TEST_F(Z711Test, ListsAndCaption) {
    RunFields([&](Z711_KonfigurationDlg& d) {
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("1. SAT-ZF-Vorverteilfeld ( Busadresse: 31 )"));
        EXPECT_EQ(d.Combo(IDC_Z711_FIELD).GetCount(), 2);
        EXPECT_EQ(d.Combo(IDC_Z711_FIELD).GetLBText(1), QStringLiteral("2. Z7xx - Busadresse: 32"));
        struct List {
            int id, count, line;
            const char* text;
        };
        const List lists[] = {
            {IDC_Z711_X_ATTENUATION, 33, 1, "0.5 dB"}, {IDC_Z711_Y_ATTENUATION, 33, 32, "16.0 dB"},
            {IDC_Z711_X_LOWER, 29, 0, "0,00 A"},       {IDC_Z711_X_LOWER, 29, 28, "1,40 A"},
            {IDC_Z711_Y_UPPER, 29, 0, "0,10 A"},       {IDC_Z711_Y_UPPER, 29, 28, "1,50 A"},
            {IDC_Z711_X_BAND, 4, 1, "horizontal / High"}, {IDC_Z711_Y_SATELLITE, 4, 0, "unbelegt"},
            {IDC_Z711_INPUTS, 2, 1, "2"},
        };
        for (const List& l : lists) {
            EXPECT_EQ(d.Combo(l.id).GetCount(), l.count) << l.id;
            EXPECT_EQ(d.Combo(l.id).GetLBText(l.line), QString::fromLatin1(l.text)) << l.id;
        }
        return ui::IDOK;
    });
}

TEST_F(Z711Test, AFieldShowsAndStoresWithinItsLists) {
    // A new field: band 0, upper thresholds 0, attenuation off its list.
    Set(0, F::kAttenuation, 40);
    // The bits of 0x81 lie outside the modules bit and serve as markers that have to survive the
    // dialog.
    Field(1).SetU8(F::kConfig, 0x81 | F::kTwoModules);
    RunFields([&](Z711_KonfigurationDlg& d) {
        EXPECT_EQ(Selected(d, IDC_Z711_X_BAND), QStringLiteral("horizontal / Low"));
        // The band is already corrected in the record while the dialog is open, before OK. A lower
        // case letter means Low and a capital means High.
        EXPECT_EQ(Field(0).inputs[0].U8(SatInputEntry::kBand), 'h');
        EXPECT_EQ(Selected(d, IDC_Z711_X_UPPER), QStringLiteral("0,10 A"));
        EXPECT_EQ(Selected(d, IDC_Z711_X_ATTENUATION), QStringLiteral("0.0 dB"));
        EXPECT_EQ(Selected(d, IDC_Z711_INPUTS), QStringLiteral("1"));

        // Changing the field must store the controls into the record being left before the next
        // record is shown.
        Choose(d, IDC_Z711_FIELD, QStringLiteral("2. Z7xx - Busadresse: 32"));
        EXPECT_EQ(Selected(d, IDC_Z711_INPUTS), QStringLiteral("2"));
        Choose(d, IDC_Z711_INPUTS, QStringLiteral("1"));
        Choose(d, IDC_Z711_X_SATELLITE, QStringLiteral("Eutelsat"));
        Choose(d, IDC_Z711_X_ATTENUATION, QStringLiteral("3.5 dB"));
        Choose(d, IDC_Z711_X_UPPER, QStringLiteral("0,25 A"));
        d.CheckItem(IDC_Z711_X_EQUALISER).Click();
        // Going away and back shows that the edits were kept per field: record 1 still has one
        // module after record 0 was on display.
        Choose(d, IDC_Z711_FIELD, QStringLiteral("1. Z7xx - Busadresse: 31"));
        Choose(d, IDC_Z711_FIELD, QStringLiteral("2. Z7xx - Busadresse: 32"));
        EXPECT_EQ(Selected(d, IDC_Z711_INPUTS), QStringLiteral("1"));
        return ui::IDOK;
    });
    // Showing a value that is not in its list also changes what gets stored. The upper threshold 0
    // became the lowest line, 0,10 A, which is 2, and the attenuation 40, beyond the last value
    // 32, became 0.
    EXPECT_EQ(Field(0).U8(F::InputSetting(0, F::kUpperAlarm)), 2);
    EXPECT_EQ(Field(0).U8(F::InputSetting(0, F::kAttenuation)), 0);
    EXPECT_EQ(Field(0).inputs[0].Ansi(SatInputEntry::kSatelliteName), "unbelegt");
    EXPECT_EQ(Field(1).U8(F::kConfig), 0x81);   // only the modules bit is the dialog's
    EXPECT_EQ(Field(1).inputs[0].Ansi(SatInputEntry::kSatelliteName), "Eutelsat");
    EXPECT_EQ(Field(1).U8(F::InputSetting(0, F::kAttenuation)), 7);
    EXPECT_EQ(Field(1).U8(F::InputSetting(0, F::kUpperAlarm)), 5);
    EXPECT_EQ(Field(1).U8(F::InputSetting(0, F::kEqualiser)), 1);
}

TEST_F(Z711Test, ControlsFollowTheModulesAndTheMonitoring) {
    Field(0).SetU8(F::kConfig, F::kTwoModules);
    Set(1, F::kMonitoring, 1);
    RunFields([&](Z711_KonfigurationDlg& d) {
        // The test calls OnTimer itself instead of waiting. The first call has to end the timer,
        // and the enabled states are checked after it.
        EXPECT_TRUE(d.HasTimer(115));
        d.OnTimer(115);
        EXPECT_FALSE(d.HasTimer(115));
        // The thresholds of an input can be edited only while that input is monitored; here Y is
        // and X is not.
        EXPECT_FALSE(Enabled(d, IDC_Z711_X_LOWER));
        EXPECT_TRUE(Enabled(d, IDC_Z711_Y_UPPER));
        d.CheckItem(IDC_Z711_X_MONITORING).Click();
        Choose(d, IDC_Z711_INPUTS, QStringLiteral("1"));
        d.OnTimer(115);
        EXPECT_TRUE(Enabled(d, IDC_Z711_X_UPPER));
        // With one module the Y settings are locked although Y monitoring is still set in the
        // record, so the module count outranks monitoring. The Y satellite stays selectable, as
        // checked below.
        for (int id : {IDC_Z711_Y_ATTENUATION, IDC_Z711_Y_EQUALISER, IDC_Z711_Y_MONITORING, IDC_Z711_Y_LOWER})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_TRUE(Enabled(d, IDC_Z711_Y_SATELLITE));
        return ui::IDOK;
    });
}

TEST_F(Z711Test, ReadingFillsTheFieldFromTheDevice) {
    // Seven bytes for X, then seven for Y: attenuation, equaliser, monitoring, lower and upper
    // threshold, and two bytes the dialog only carries along. The upper threshold of X is 12,
    // shown as 0,60 A.
    const uint8_t settings[14] = {4, 1, 1, 2, 12, 0x77, 0x88, 9, 0, 1, 3, 20, 0x99, 0xAA};
    field.Register(0x00).assign(settings, settings + 14);
    sim::Bytes& x = field.Register(0x50, 0);
    // An entry has 21 bytes: the name padded with zeros to 15, the band letter at index 15 and the
    // oscillator from index 16. The range ends before the terminator of the literal.
    const char entry[] = "Hotbird\0\0\0\0\0\0\0\0V10600";
    x.assign(entry, entry + 21);
    field.Register(0x50, 1).assign(21, 0);
    field.version = {0x14, 0x02};
    RunFields([&](Z711_KonfigurationDlg& d) {
        d.ButtonItem(IDC_Z711_READ).Click();
        // Each version byte is printed as two hexadecimal digits, so 0x14 reads as 14 and not as
        // 20.
        EXPECT_EQ(d.GetItemText(IDC_Z711_VERSION), QStringLiteral("Version: 14.02"));
        EXPECT_EQ(d.GetItemText(IDC_Z711_X_CURRENT), QStringLiteral("0,35 A"));
        EXPECT_EQ(d.GetItemText(IDC_Z711_Y_CURRENT), QStringLiteral("1,20 A"));
        EXPECT_EQ(Selected(d, IDC_Z711_X_SATELLITE), QStringLiteral("Hotbird"));
        EXPECT_EQ(Selected(d, IDC_Z711_X_BAND), QStringLiteral("vertikal / High"));
        EXPECT_EQ(Selected(d, IDC_Z711_INPUTS), QStringLiteral("2"));
        EXPECT_EQ(Selected(d, IDC_Z711_X_UPPER), QStringLiteral("0,60 A"));
        EXPECT_EQ(d.Progress(IDC_Z711_PROGRESS).GetPos(), 0);
        // Leaving with Cancel shows that reading writes straight into the record; the checks below
        // would fail if the values were taken over only on OK.
        return ui::IDCANCEL;
    });
    EXPECT_EQ(Field(0).inputs[0].Ansi(SatInputEntry::kLncOscillator), "10600");
    EXPECT_EQ(Field(0).U8(F::kConfig), 0x05);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(Field(0).U8(F::kSettings + i), settings[i]) << i;
}

TEST_F(Z711Test, ProgrammingSendsEntriesAndSettingsWithTheCarriedBytes) {
    PlanField();
    // These record offsets are the two carried bytes of each input. The settings start at offset 2
    // of the record, so offset 7 goes out as register byte 5 and has to arrive there as 0xA7.
    for (size_t at : {7u, 8u, 14u, 15u}) Field(0).SetU8(at, static_cast<uint8_t>(0xA0 + at));
    RunFields([&](Z711_KonfigurationDlg& d) {
        // Changed in the open dialog and programmed before OK, so programming has to use what the
        // controls show, not the record as it was at opening. 1.5 dB arrives as 3.
        Choose(d, IDC_Z711_X_ATTENUATION, QStringLiteral("1.5 dB"));
        d.ButtonItem(IDC_Z711_PROGRAM).Click();
        EXPECT_EQ(d.Progress(IDC_Z711_PROGRESS).GetPos(), 0);
        return ui::IDOK;
    });
    const sim::Bytes& sent = field.Register(0x00);
    EXPECT_EQ(sent[0], 3);
    for (size_t at : {7u, 8u, 14u, 15u}) EXPECT_EQ(sent[at - 2], 0xA0 + at) << at;
    EXPECT_EQ(sent[4], 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(field.Register(0x50, 1).data()), 5), "astra");
    EXPECT_EQ(field.Register(0x50, 0)[15], 'V');
}

// The field reports a watched input whose current lies outside the
// thresholds programmed for it (status bit 2 input X, bit 3 input Y), beside
// what its status register holds; an input not watched reports nothing.
TEST_F(Z711Test, AWatchedCurrentOutsideItsThresholdsIsReported) {
    // Asks the device at address 31 directly, without the dialog. The buffer starts zeroed, so a
    // failed request returns 0 in addition to the failed expectation.
    const auto status = [] {
        uint8_t answer[kBusBufferSize] = {};
        EXPECT_EQ(BusTransact(nullptr, CmdReadUnitStatus, 0, 1, answer, 31, sizeof answer), ResOk);
        return answer[0];
    };
    // Input Y draws 1,20 A; an upper threshold of 0,50 A just programmed is exceeded.
    PlanField();
    Set(1, F::kMonitoring, 1);
    RunFields([&](Z711_KonfigurationDlg& d) {
        d.ButtonItem(IDC_Z711_PROGRAM).Click();
        return ui::IDOK;
    });
    // X draws 0,35 A, also isn't watched, and so adds nothing; only bit 3 for Y is set.
    EXPECT_EQ(status(), 0x08);

    struct Case {
        uint8_t scripted;
        int xMonitoring, xLower, xUpper;
        int yMonitoring, yLower, yUpper;
        uint8_t expected;
    } cases[] = {
        {0x00, 1, 8, 10, 1, 2, 30, 0x04},    // X 0,35 A under 0,40 A
        {0x00, 1, 2, 6, 1, 25, 28, 0x0C},    // X over 0,30 A, Y under 1,25 A
        {0x00, 1, 7, 7, 1, 24, 24, 0x00},    // both on their thresholds
        {0x00, 0, 8, 10, 0, 2, 10, 0x00},    // outside, but not watched
        {0x01, 0, 0, 0, 1, 2, 20, 0x09},     // the register's own bits stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.expected));
        sim::Bytes& settings = field.Register(0x00);
        settings.assign(14, 0);
        const int values[2][3] = {{c.xMonitoring, c.xLower, c.xUpper}, {c.yMonitoring, c.yLower, c.yUpper}};
        // Monitoring, lower and upper threshold are bytes 2, 3 and 4 of each block of seven, so
        // the upper threshold of Y lands at 7 + 4 = 11.
        for (size_t input = 0; input < 2; ++input)
            for (size_t k = 0; k < 3; ++k) settings[7 * input + 2 + k] = uint8_t(values[input][k]);
        field.Register(0xF2)[0] = c.scripted;
        EXPECT_EQ(status(), c.expected);
    }
}

TEST_F(Z711Test, TheDeviceMustMatchThePlan) {
    struct Case {
        bool xMonitoring, yMonitoring, twoModules;
        int xUpper, yUpper;
        bool written;
    };
    // The limit of 20 steps is itself allowed, and 21 is already refused. A threshold counts only
    // if its input is watched and its module is planned.
    const Case cases[] = {
        {true, false, true, 30, 2, false},    // 1,50 A on a field of 1,00 A
        {true, false, true, 20, 30, true},    // the unwatched Y threshold does not count
        {false, true, false, 30, 30, true},   // Y watched, but only one module planned
        {false, true, true, 2, 21, false},
        {false, false, true, 30, 30, true},
    };
    field.maxCurrent = 20;
    for (const Case& c : cases) {
        PlanField();
        // Cleared for each case, so that a zero in byte 4 proves nothing was written and no value
        // of the previous case can pass for a new one.
        field.Register(0x00).assign(14, 0);
        Field(0).SetU8(F::kConfig, c.twoModules ? F::kTwoModules : 0);
        Set(0, F::kMonitoring, c.xMonitoring);
        Set(1, F::kMonitoring, c.yMonitoring);
        Set(0, F::kUpperAlarm, c.xUpper);
        Set(1, F::kUpperAlarm, c.yUpper);
        RunFields([&](Z711_KonfigurationDlg& d) {
            // The message has to be announced before the click, because it appears while the click
            // is being handled.
            if (!c.written)
                desktop.ExpectMessageBox(QStringLiteral("Der max. Fernspeisestrom des Gerätes\nbeträgt 1,00 A !"),
                                         QStringLiteral("Konfigurationsfehler"), ui::MB_OK | ui::MB_ICONWARNING);
            d.ButtonItem(IDC_Z711_PROGRAM).Click();
            return ui::IDOK;
        });
        EXPECT_EQ(field.Register(0x00)[4], c.written ? c.xUpper : 0) << c.xUpper << " " << c.yUpper;
    }

    // A field with one module where two are planned: the entries go out, the settings do not.
    PlanField();
    field.Register(0x00).assign(14, 0);
    field.Register(0x50, 1).assign(21, 0);
    field.oneModule = true;
    RunFields([&](Z711_KonfigurationDlg& d) {
        desktop.ExpectMessageBox(QStringLiteral("Der angeschlossene SAT-ZF-Vorverteiler enthält nur ein SAT-Modul!\n\n"
                                                "Bitte überprüfen Sie die Gerätekonfiguration\nund wiederholen den "
                                                "Programmiervogang!"),
                                 QStringLiteral("Konfigurationsfehler"), ui::MB_OK | ui::MB_ICONWARNING);
        d.ButtonItem(IDC_Z711_PROGRAM).Click();
        return ui::IDOK;
    });
    // Byte 4 would be 10 if the settings had been sent; the 'a' of "astra" shows that the Y entry
    // was written before the run stopped.
    EXPECT_EQ(field.Register(0x00)[4], 0);
    EXPECT_EQ(field.Register(0x50, 1)[0], 'a');
}

TEST_F(Z711Test, AWrongDeviceOrAFailedStepEndsTheRun) {
    // Address 32 answers as a base unit.
    headEnd.AddUnit(32, 0x6001);
    PlanField();
    RunFields([&](Z711_KonfigurationDlg& d) {
        Choose(d, IDC_Z711_FIELD, QStringLiteral("2. Z7xx - Busadresse: 32"));
        desktop.ExpectMessageBox(QStringLiteral("Das angeschlossene Gerät ist nicht konpatibel!"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        d.ButtonItem(IDC_Z711_READ).Click();
        EXPECT_EQ(d.GetItemText(IDC_Z711_VERSION), QStringLiteral("Version: "));
        Choose(d, IDC_Z711_FIELD, QStringLiteral("1. Z7xx - Busadresse: 31"));

        // From here the device stays silent on this command, which makes the run fail partway. The
        // 0x33 filling would show up in the record if the settings were read all the same.
        field.silentCommand = 0xF0;
        field.Register(0x00).assign(14, 0x33);
        const char y[] = "Eutelsat\0\0\0\0\0\0\0h9750";
        field.Register(0x50, 1).assign(y, y + 20);
        // Answering No ends the run instead of repeating the request that got no reply.
        desktop.AllowMessageBox(QStringLiteral("antwortet nicht"), ui::IDNO);
        d.ButtonItem(IDC_Z711_READ).Click();
        EXPECT_EQ(d.Progress(IDC_Z711_PROGRESS).GetPos(), 0);
        EXPECT_EQ(Field(0).inputs[1].Ansi(SatInputEntry::kSatelliteName), "Eutelsat");   // read before the failure
        EXPECT_EQ(Field(0).U8(F::kConfig), F::kTwoModules);                             // not read
        EXPECT_EQ(Field(0).U8(F::kSettings), 0);
        return ui::IDCANCEL;
    });

    // A field without a valid address is neither read nor programmed.
    headEnd.requests.clear();
    Field(0).SetU8(F::kBusAddress, 0);
    RunFields([&](Z711_KonfigurationDlg& d) {
        EXPECT_FALSE(Enabled(d, IDC_Z711_READ));
        EXPECT_FALSE(Enabled(d, IDC_Z711_PROGRAM));
        // The notification is sent past the disabled button, so the handler itself also has to
        // refuse an address of 0.
        d.SendNotify(IDC_Z711_PROGRAM, ui::Notify::Clicked);
        return ui::IDOK;
    });
    EXPECT_TRUE(headEnd.requests.empty());
}

}  // namespace
