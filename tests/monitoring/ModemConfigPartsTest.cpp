// The SMS alarm and time-partitioning dialogs of the bus-controller
// configuration: what they load from and store into the block, the
// switching rows, the reference card's clock and the time test file.
#include <QFile>
#include <memory>

#include "bus/BusTestSupport.h"
#include "model/CardDate.h"
#include "model/TvNorm.h"
#include "monitoring/BusControllerSettings.h"
#include "monitoring/ModemConfigAlarmDlg.h"
#include "monitoring/ModemConfigZeitPatDlg.h"
#include "monitoring/MonitoringIds.h"
#include "platform/sys/LocalTime.h"
#include "sim/ClockCard.h"
#include "harness/TypeText.h"

namespace {

using F = ControllerFields;

class ModemConfigParts : public bustest::BusTest {
protected:
    ModemConfigParts() {
        LoadBuiltInChannelRaster();
        g_projectModified = 0;
    }
    ~ModemConfigParts() override {
        if (alarm) alarm->DestroyWindow();
        if (times) times->DestroyWindow();
        g_projectModified = 0;
        sys::SetLocalTimeSource(nullptr);
    }
    ModemConfigAlarmDlg& OpenAlarm() {
        alarm = std::make_unique<ModemConfigAlarmDlg>();
        EXPECT_TRUE(alarm->Create());
        return *alarm;
    }
    ModemConfigZeitPatDlg& OpenTimes() {
        if (times) times->DestroyWindow();
        times = std::make_unique<ModemConfigZeitPatDlg>();
        EXPECT_TRUE(times->Create());
        return *times;
    }
    std::unique_ptr<ModemConfigAlarmDlg> alarm;
    std::unique_ptr<ModemConfigZeitPatDlg> times;
};

// --- SMS alarm -----------------------------------------------------------------------------

TEST_F(ModemConfigParts, AlarmDialogLoadsAndStoresItsFields) {
    g_busController.SetU8(F::kAlarmConditions, 0x05);
    g_busController.SetU8(F::kTemperatureThreshold, 55);
    g_busController.SetAnsi(F::kPhoneNumbers.Entry(2), "0171");
    g_busController.SetAnsi(F::kEmailAddresses.Entry(0), "a*b.de");
    g_busController.SetAnsi(F::kInfoTextFirst, "Nord");
    g_busController.SetAnsi(F::kInfoTextSecond, "west");
    ModemConfigAlarmDlg& d = OpenAlarm();
    EXPECT_EQ(d.IsButtonChecked(IDC_ALARM_DEVICE), ui::BST_CHECKED);
    EXPECT_EQ(d.IsButtonChecked(IDC_ALARM_INPUT), ui::BST_UNCHECKED);
    EXPECT_EQ(d.GetItemText(IDC_ALARM_THRESHOLD), QStringLiteral("55"));
    EXPECT_EQ(d.GetItemText(IDC_ALARM_PHONE_FIRST + 2), QStringLiteral("0171"));
    EXPECT_EQ(d.GetItemText(IDC_ALARM_EMAIL_FIRST), QStringLiteral("a*b.de"));
    EXPECT_EQ(d.GetItemText(IDC_ALARM_INFO_TEXT), QStringLiteral("Nordwest"));

    d.CheckButton(IDC_ALARM_DEVICE, ui::BST_UNCHECKED);
    d.CheckButton(IDC_ALARM_INPUT, ui::BST_CHECKED);
    d.CheckButton(IDC_ALARM_TEMPERATURE, ui::BST_UNCHECKED);
    d.SetItemText(IDC_ALARM_THRESHOLD, QStringLiteral("70"));
    d.SetItemText(IDC_ALARM_SERVICE_NUMBER, QStringLiteral("+491712"));
    d.OnOK();
    EXPECT_EQ(g_busController.U8(F::kAlarmConditions), 2);
    EXPECT_EQ(g_busController.U8(F::kTemperatureThreshold), 70);
    EXPECT_EQ(g_busController.Text(F::kServiceNumber), QStringLiteral("+491712"));
    EXPECT_EQ(g_projectModified, 1);
}

TEST_F(ModemConfigParts, AlarmBitsThresholdAndInfoTextHalves) {
    struct Case {
        bool device, input, temperature;
        const char* threshold;
        int textLength;
        uint8_t alarm, thresholdByte;
        int first, second;
    };
    // A text of the program's own without a number keeps the byte (here 33),
    // and so does one the byte cannot keep: it is not stored as another number.
    for (const Case& c : {Case{false, true, false, "70", 30, 2, 70, 30, 0}, Case{true, true, true, "", 45, 7, 33, 30, 15},
                          Case{true, false, false, "x", 60, 1, 33, 30, 30}, Case{false, true, false, "300", 30, 2, 33, 30, 0},
                          Case{false, true, false, "255", 30, 2, 255, 30, 0}}) {
        g_busController.SetU8(F::kTemperatureThreshold, 33);
        ModemConfigAlarmDlg& d = OpenAlarm();
        d.CheckButton(IDC_ALARM_DEVICE, c.device ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        d.CheckButton(IDC_ALARM_INPUT, c.input ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        d.CheckButton(IDC_ALARM_TEMPERATURE, c.temperature ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        d.SetItemText(IDC_ALARM_THRESHOLD, QString::fromUtf8(c.threshold));
        d.SetItemText(IDC_ALARM_INFO_TEXT, QString(c.textLength, QLatin1Char('z')));
        d.OnOK();
        EXPECT_EQ(g_busController.U8(F::kAlarmConditions), c.alarm) << c.textLength;
        EXPECT_EQ(g_busController.U8(F::kTemperatureThreshold), c.thresholdByte) << c.textLength;
        EXPECT_EQ(int(g_busController.Ansi(F::kInfoTextFirst).size()), c.first) << c.textLength;
        EXPECT_EQ(int(g_busController.Ansi(F::kInfoTextSecond).size()), c.second) << c.textLength;
        alarm->DestroyWindow();
    }
}

// Letters typed as the threshold never reach the field: what is typed is what is stored.
TEST_F(ModemConfigParts, ThresholdTakesTwoDigitsAsTyped) {
    g_busController.SetU8(F::kTemperatureThreshold, 33);
    ModemConfigAlarmDlg& d = OpenAlarm();
    for (const auto& [typed, shown] : {std::pair{"4x5", "45"}, std::pair{"abc", ""}, std::pair{"123", "12"}}) {
        test::TypeText(d, IDC_ALARM_THRESHOLD, QString::fromLatin1(typed));
        EXPECT_EQ(d.GetItemText(IDC_ALARM_THRESHOLD), QString::fromLatin1(shown)) << typed;
    }
    test::TypeText(d, IDC_ALARM_THRESHOLD, QStringLiteral("4x5"));
    d.OnOK();
    EXPECT_EQ(g_busController.U8(F::kTemperatureThreshold), 45);
}

// An emptied threshold is refused with its range: nothing of the dialog is
// stored and the focus is back in the field; a number typed then is stored.
TEST_F(ModemConfigParts, AnEmptiedThresholdIsRefused) {
    g_busController.SetU8(F::kTemperatureThreshold, 33);
    g_busController.SetU8(F::kAlarmConditions, 0);
    ModemConfigAlarmDlg& d = OpenAlarm();
    d.ShowWindow(true);
    d.CheckButton(IDC_ALARM_DEVICE, ui::BST_CHECKED);
    test::TypeText(d, IDC_ALARM_THRESHOLD, QString());
    desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Temperaturschwelle ist ungültig!\n\nGültige Eingaben: 0 bis 99 °C"),
                             QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    d.OnOK();
    EXPECT_EQ(g_busController.U8(F::kTemperatureThreshold), 33);
    EXPECT_EQ(g_busController.U8(F::kAlarmConditions), 0);
    EXPECT_EQ(d.Widget()->focusWidget(), d.Item(IDC_ALARM_THRESHOLD)->Widget());
    test::TypeText(d, IDC_ALARM_THRESHOLD, QStringLiteral("0"));
    d.OnOK();
    EXPECT_EQ(g_busController.U8(F::kTemperatureThreshold), 0);
    EXPECT_EQ(g_busController.U8(F::kAlarmConditions), 1);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// --- Time partitioning -------------------------------------------------------------------------

class TimePartitioning : public ModemConfigParts {
protected:
    TimePartitioning() {
        headEnd.SetCardFamily({76, 107}, clocks);
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceEightSlot);
        k5 = Label(5);
        k9 = Label(9);
        Plan(0, 76, k5, "Eins");
        Plan(1, 76, k5, "Zwei");
        Plan(2, 107, k9, "Referenz");
        Plan(3, 76, k9, "Drei");
        unit.InsertCard(2, 107);
    }
    static std::string Label(int row) {
        const char* l = g_tvChannelTable[size_t(row)].label;
        return std::string(l, strnlen(l, 6));
    }
    static void Plan(int slot, int type, const std::string& channel, const char* name) {
        CardRecord& c = Card(0, slot);
        c.SetU8(CardRecord::kCardType, uint8_t(type));
        c.SetAnsi(CardRecord::kOutputChannel, channel);
        c.SetAnsi(CardRecord::kName, name);
    }
    static void SetTime(int p, int row, uint8_t address, uint8_t slotByte, int minutes) {
        g_busController.SetU8(F::SwitchingTime(p, row), address);
        g_busController.SetU8(F::SwitchingTime(p, row) + 1, slotByte);
        g_busController.SetU16(F::SwitchingTime(p, row) + 2, uint16_t(minutes));
    }
    // Chooses the switching entry of that name in a row and types its time.
    static void Choose(ModemConfigZeitPatDlg& d, int row, const QString& entry, const QString& time) {
        ui::ComboBox& combo = d.Combo(IDC_ZEITPAT_CARD_FIRST + row);
        combo.SelectByUser(combo.FindStringExact(entry));
        d.SetItemText(IDC_ZEITPAT_TIME_FIRST + row, time);
    }
    QString Entry(const std::string& channel, const char* name) const {
        return QString::fromStdString(channel) + QStringLiteral(" - ") + QString::fromUtf8(name);
    }

    std::shared_ptr<sim::ClockCardFamily> clocks = std::make_shared<sim::ClockCardFamily>();
    std::string k5, k9;
};

TEST_F(TimePartitioning, ListsRowsAndTheReference) {
    g_busController.SetU8(F::kTimeReferenceAddress, 1);
    g_busController.SetU8(F::kTimeReferenceSlot, 3);
    SetTime(1, 0, 1, 2, 18 * 60 + 5);
    SetTime(1, 1, 1, 8, 20 * 60);   // a card that is no longer planned
    ModemConfigZeitPatDlg& d = OpenTimes();
    EXPECT_EQ(d.Combo(IDC_ZEITPAT_REFERENCE).GetLBText(0), QStringLiteral("keine"));
    EXPECT_EQ(d.Combo(IDC_ZEITPAT_REFERENCE).GetCurSel(), 1);
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_REFERENCE_INFO), QStringLiteral("001 - 3. Karte"));
    EXPECT_EQ(d.Combo(IDC_ZEITPAT_CARD_FIRST).GetCount(), 5);   // "unbelegt" and four cards
    EXPECT_FALSE(d.Item(IDC_ZEITPAT_TIME_TEST)->IsVisible());
    EXPECT_FALSE(d.Item(IDC_ZEITPAT_DATE)->IsVisible());
    EXPECT_EQ(d.Combo(IDC_ZEITPAT_PARTITION).GetLBText(9), QStringLiteral("10. Zeitpartagierung"));
    EXPECT_FALSE(d.Item(IDC_ZEITPAT_TIME_FIRST)->IsEnabled());

    d.Combo(IDC_ZEITPAT_PARTITION).SelectByUser(1);
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_GROUP), QStringLiteral("Schaltzeiten der 2. Zeitpartagierung"));
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST), QStringLiteral("18:05"));
    EXPECT_EQ(d.Combo(IDC_ZEITPAT_CARD_FIRST).GetCurSel(), 2);
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_INFO_FIRST), QStringLiteral("001 - 2. Karte - Kanal A"));
    // The unplanned card's row keeps "unbelegt" but says where it switches.
    EXPECT_EQ(d.Combo(IDC_ZEITPAT_CARD_FIRST + 1).GetCurSel(), 0);
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_INFO_FIRST + 1), QStringLiteral("001 - 8. Karte - Kanal A"));

    // "unbelegt" empties and locks the row.
    d.Combo(IDC_ZEITPAT_CARD_FIRST).SelectByUser(0);
    EXPECT_FALSE(d.Item(IDC_ZEITPAT_TIME_FIRST)->IsEnabled());
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST), QString());
}

TEST_F(TimePartitioning, StoringParsesOrdersAndClearsTheReference) {
    ModemConfigZeitPatDlg& d = OpenTimes();
    d.Combo(IDC_ZEITPAT_REFERENCE).SelectByUser(1);
    Choose(d, 0, Entry(k5, "Eins"), QStringLiteral("18:00"));
    Choose(d, 2, Entry(k5, "Zwei"), QStringLiteral("0630"));
    Choose(d, 3, Entry(k9, "Drei"), QStringLiteral("0:00"));
    d.Combo(IDC_ZEITPAT_PARTITION).SelectByUser(4);   // stores partition 1
    // The used rows in order of their times; the unused one keeps its place.
    struct Row {
        uint8_t address, slotByte;
        int minutes;
    };
    const Row expected[] = {{1, 4, 0}, {0, 0, 0}, {1, 2, 390}, {1, 1, 18 * 60}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(g_busController.U8(F::SwitchingTime(0, r)), expected[r].address) << r;
        EXPECT_EQ(g_busController.U8(F::SwitchingTime(0, r) + 1), expected[r].slotByte) << r;
        EXPECT_EQ(g_busController.U16(F::SwitchingTime(0, r) + 2), expected[r].minutes) << r;
    }
    EXPECT_EQ(g_busController.U8(F::kTimeReferenceSlot), 3);

    // Back to partition 1, every row cleared: no partition is in use, so the reference goes too.
    d.Combo(IDC_ZEITPAT_PARTITION).SelectByUser(0);
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST), QStringLiteral("0:00"));
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST + 2), QStringLiteral("6:30"));
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST + 3), QStringLiteral("18:00"));
    for (int r : {0, 2, 3}) d.Combo(IDC_ZEITPAT_CARD_FIRST + r).SelectByUser(0);
    d.OnOK();
    EXPECT_EQ(g_busController.U8(F::kTimeReferenceAddress), 0);
    EXPECT_EQ(g_projectModified, 0) << "the block is as it was when the dialog opened";

    // The fourth generation keeps it.
    g_busController.SetU8(F::kControllerGeneration, 3);
    ModemConfigZeitPatDlg& e = OpenTimes();
    e.Combo(IDC_ZEITPAT_REFERENCE).SelectByUser(1);
    e.OnOK();
    EXPECT_EQ(g_busController.U8(F::kTimeReferenceAddress), 1);
    EXPECT_EQ(g_projectModified, 1);
}

// A switching time takes digits and ":" only, at most five characters.
TEST_F(TimePartitioning, SwitchingTimesTakeDigitsAndTheColonOnly) {
    ModemConfigZeitPatDlg& d = OpenTimes();
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"ab:cd", ":"}, {"1x2:3y0", "12:30"}, {"06:305", "06:30"}, {"630", "630"}};
    for (const Case& c : cases) {
        Choose(d, 0, Entry(k5, "Eins"), QString());
        test::TypeText(d, IDC_ZEITPAT_TIME_FIRST, QString::fromLatin1(c.typed));
        EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST), QString::fromLatin1(c.shown)) << c.typed;
    }
}

// A switching time is read as the clock time typed ("H:MM", "HH:MM",
// "HHMM"); any other text is refused with the range, nothing of the
// partition is stored, and the partition stays in front. A time beyond the
// day from an earlier version shows as stored and stays when left as shown.
TEST_F(TimePartitioning, ATimeThatIsNoClockTimeIsRefusedAndStoresNothing) {
    const QString refusal =
        QStringLiteral("Die eingegebene Schaltzeit ist ungültig!\n\nGültige Eingaben: 0:00 bis 23:59");
    struct Case {
        const char* typed;
        int minutes;   // -1: refused
    };
    const Case cases[] = {{"12:5", -1}, {"9:5", -1},  {"25:99", -1}, {"24:00", -1},  {"6:60", -1},  {"12", -1},
                          {"", -1},     {"0:00", 0},  {"9:05", 545}, {"0905", 545}, {"23:59", 1439}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetTime(0, 0, 1, 1, 18 * 60);
        ModemConfigZeitPatDlg& d = OpenTimes();
        ASSERT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST), QStringLiteral("18:00"));
        test::TypeText(d, IDC_ZEITPAT_TIME_FIRST, QString::fromLatin1(c.typed));
        d.Combo(IDC_ZEITPAT_REFERENCE).SelectByUser(1);
        if (c.minutes < 0) {
            desktop.ExpectMessageBox(refusal, QStringLiteral("Zeitpartagierung"), ui::MB_OK | ui::MB_ICONWARNING);
            d.Combo(IDC_ZEITPAT_PARTITION).SelectByUser(1);
            EXPECT_EQ(d.Combo(IDC_ZEITPAT_PARTITION).GetCurSel(), 0);
            EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST), QString::fromLatin1(c.typed));
            desktop.ExpectMessageBox(refusal, QStringLiteral("Zeitpartagierung"), ui::MB_OK | ui::MB_ICONWARNING);
        }
        d.OnOK();
        EXPECT_EQ(g_busController.U16(F::SwitchingTime(0, 0) + 2), c.minutes < 0 ? 18 * 60 : c.minutes);
        EXPECT_EQ(g_busController.U8(F::kTimeReferenceAddress), c.minutes < 0 ? 0 : 1);
    }
    SetTime(0, 0, 1, 1, 25 * 60);
    ModemConfigZeitPatDlg& d = OpenTimes();
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST), QStringLiteral("25:00"));
    d.OnOK();
    EXPECT_EQ(g_busController.U16(F::SwitchingTime(0, 0) + 2), 25 * 60);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// A row that had no time, given a card, shows the 0:00 it is stored with
// until a time is typed there; a time typed is read as typed. "unbelegt"
// takes it back to the empty row it was.
TEST_F(TimePartitioning, ARowGivenACardShowsTheTimeItIsStoredWith) {
    for (const char* typed : {static_cast<const char*>(nullptr), "6:30"}) {
        SCOPED_TRACE(typed ? typed : "untouched");
        SetTime(0, 0, 0, 0, 7 * 60);
        ModemConfigZeitPatDlg& d = OpenTimes();
        ui::ComboBox& combo = d.Combo(IDC_ZEITPAT_CARD_FIRST);
        combo.SelectByUser(combo.FindStringExact(Entry(k5, "Zwei")));
        combo.SelectByUser(0);
        EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST), QString());
        combo.SelectByUser(combo.FindStringExact(Entry(k5, "Eins")));
        EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST), QStringLiteral("0:00"));
        if (typed) test::TypeText(d, IDC_ZEITPAT_TIME_FIRST, QString::fromLatin1(typed));
        const QString shown = d.GetItemText(IDC_ZEITPAT_TIME_FIRST);
        d.OnOK();
        EXPECT_EQ(desktop.Boxes().size(), 0u);
        EXPECT_EQ(g_busController.U8(F::SwitchingTime(0, 0)), 1);
        EXPECT_EQ(g_busController.U16(F::SwitchingTime(0, 0) + 2), typed ? 390 : 0);
        EXPECT_EQ(OpenTimes().GetItemText(IDC_ZEITPAT_TIME_FIRST), shown);
    }
}

// A row set to "unbelegt" loses the time it showed: given a card again, its
// empty time is refused until a time is typed, and nothing of the partition
// is stored meanwhile. A row that had no time shows and stores 0:00.
TEST_F(TimePartitioning, ARowEmptiedByUnbelegtTakesNoTimeItNoLongerShows) {
    const QString refusal =
        QStringLiteral("Die eingegebene Schaltzeit ist ungültig!\n\nGültige Eingaben: 0:00 bis 23:59");
    struct Case {
        const char* name;
        uint8_t address;      // of the stored row; 0: not in use
        const char* typed;    // before "unbelegt"; null: left as shown
        bool refused;
    };
    const Case cases[] = {{"stored time", 1, nullptr, true},
                          {"typed time", 1, "5:00", true},
                          {"row not in use", 0, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTime(0, 0, c.address, c.address, 10 * 60);
        ModemConfigZeitPatDlg& d = OpenTimes();
        ui::ComboBox& combo = d.Combo(IDC_ZEITPAT_CARD_FIRST);
        if (!c.address) combo.SelectByUser(combo.FindStringExact(Entry(k5, "Eins")));
        if (c.typed) test::TypeInField(test::TypedLineEdit(d, IDC_ZEITPAT_TIME_FIRST), QString::fromLatin1(c.typed));
        combo.SelectByUser(0);
        combo.SelectByUser(combo.FindStringExact(Entry(k5, "Zwei")));
        ASSERT_EQ(d.GetItemText(IDC_ZEITPAT_TIME_FIRST), c.refused ? QString() : QStringLiteral("0:00"));
        if (c.refused) {
            desktop.ExpectMessageBox(refusal, QStringLiteral("Zeitpartagierung"), ui::MB_OK | ui::MB_ICONWARNING);
            d.OnOK();
            EXPECT_EQ(g_busController.U8(F::SwitchingTime(0, 0) + 1), 1) << "row 1 keeps its card";
            EXPECT_EQ(g_busController.U16(F::SwitchingTime(0, 0) + 2), 10 * 60);
            test::TypeInField(test::TypedLineEdit(d, IDC_ZEITPAT_TIME_FIRST), QStringLiteral("6:30"));
        }
        d.OnOK();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(g_busController.U8(F::SwitchingTime(0, 0) + 1), 2) << "row 1 switches Zwei";
        EXPECT_EQ(g_busController.U16(F::SwitchingTime(0, 0) + 2), c.refused ? 390 : 0);
    }
}

TEST_F(TimePartitioning, ReferenceClockWithAndWithoutTime) {
    sim::ClockCardFamily::Clock& cardClock = clocks->Of(unit.cards[2]);
    cardClock.hours = 0x07;
    cardClock.minutes = 0x45;
    cardClock.mjd = kMjd2000 + 31;
    ModemConfigZeitPatDlg& d = OpenTimes();
    EXPECT_FALSE(d.ReadClock()) << "without a reference nothing is read";
    EXPECT_EQ(cardClock.reads, 0);
    d.Combo(IDC_ZEITPAT_REFERENCE).SelectByUser(1);
    d.ButtonItem(IDC_ZEITPAT_READ_CLOCK).Click();
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_CLOCK), QStringLiteral("07:45"));
    EXPECT_TRUE(d.Item(IDC_ZEITPAT_DATE)->IsVisible());
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_DATE), QStringLiteral(" 1.02.2000"));

    cardClock.mjd = 0;
    d.ButtonItem(IDC_ZEITPAT_READ_CLOCK).Click();
    EXPECT_FALSE(d.Item(IDC_ZEITPAT_DATE)->IsVisible());
    cardClock.status = 1;
    d.ButtonItem(IDC_ZEITPAT_READ_CLOCK).Click();
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_CLOCK), QStringLiteral("? : ?"));
    EXPECT_EQ(cardClock.reads, 3);
}

// The test logs a line per reading and ends when a read fails, when A is
// held through a wait, or when the file can no longer be written.
TEST_F(TimePartitioning, TimeTestFileEndsOnAFailedReadTheKeyOrAFullDisk) {
    g_traceFrames = 1;
    sys::SetLocalTimeSource([] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5)); });
    sim::ClockCardFamily::Clock& cardClock = clocks->Of(unit.cards[2]);
    cardClock.hours = 0x09;
    cardClock.minutes = 0x06;
    ModemConfigZeitPatDlg& d = OpenTimes();
    EXPECT_TRUE(d.Item(IDC_ZEITPAT_TIME_TEST)->IsVisible());
    d.Combo(IDC_ZEITPAT_REFERENCE).SelectByUser(1);

    // Two readings, then the card stops answering.
    clock.OnSleep([&](uint32_t) {
        if (cardClock.reads == 2) unit.cards[2].notAnswering = true;
    });
    desktop.ExpectFileDialog(programDir.FilePath(QStringLiteral("zeit.tst")));
    d.ButtonItem(IDC_ZEITPAT_TIME_TEST).Click();
    EXPECT_EQ(programDir.Read(QStringLiteral("zeit.tst")),
              QByteArray("PC: 09:05 04.03.2026 -> Karte: 09:06\r\nPC: 09:05 04.03.2026 -> Karte: 09:06\r\n"));
    EXPECT_EQ(desktop.FileDialogs().back().request.filter, QStringLiteral("Zeit-Test (*.tst)|*.tst||"));

    // Holding A ends the first wait and the test.
    unit.cards[2].notAnswering = false;
    clock.OnSleep([](uint32_t) { sys::SetKeyHeldOverride('A', true); });
    desktop.ExpectFileDialog(programDir.FilePath(QStringLiteral("a.tst")));
    const uint32_t start = clock.Now();
    d.ButtonItem(IDC_ZEITPAT_TIME_TEST).Click();
    EXPECT_LT(clock.Now() - start, 1000u);
    EXPECT_EQ(programDir.Read(QStringLiteral("a.tst")).count('\n'), 1);
    sys::ClearKeyOverrides();
    clock.OnSleep(nullptr);

    // A write that fails is reported and ends the test.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), programDir.FilePath(QStringLiteral("voll.tst"))));
    desktop.ExpectFileDialog(programDir.FilePath(QStringLiteral("voll.tst")));
    desktop.ExpectMessageBox(QStringLiteral("Datei kann nicht geschrieben werden!\n\nMöglicherweise ist die Datei "
                                            "schreibgeschützt!"),
                             QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    d.ButtonItem(IDC_ZEITPAT_TIME_TEST).Click();
    g_traceFrames = 0;
}

}  // namespace
