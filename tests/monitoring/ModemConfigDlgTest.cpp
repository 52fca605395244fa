// The bus-controller configuration on the simulated controller: what a read
// takes and a program sends for each generation and version, the controls
// the block shows, the refusals before anything is written, the modified
// mark, and the fourth generation through its project file on the LAN.
#include <memory>

#include "bus/BusTestSupport.h"
#include "bus/LanTestSupport.h"
#include "bus/ProjectExchange.h"
#include "model/ProjectFile.h"
#include "monitoring/BusControllerSettings.h"
#include "monitoring/ModemConfigAlarmDlg.h"
#include "monitoring/ModemConfigDlg.h"
#include "monitoring/MonitoringIds.h"

namespace {

using F = ControllerFields;
using Commands = std::vector<int>;
// Frames carry the receiver's address at index 3. The helpers below compare it with this value, so
// traffic to other bus addresses stays out of the expected command lists.
constexpr uint8_t kController = 242;
const QString kSuccess = QStringLiteral("Der Buscontroller wurde erfolgreich konfiguriert!");
const QString kGsmHint = QStringLiteral("\n\nBitte überprüfem Sie die Konfiguration des GSM-Modems!\n(siehe Online-Hilfe)");

// The parentheses pick the constructor that takes a count and a value: Repeat(0xE7, 10) gives ten
// entries. Braces would give a list of the two numbers instead.
Commands Repeat(int command, int times) { return Commands(size_t(times), command); }
// The left operand is taken by value, so appending to it leaves the caller's list as it was and
// sums can be chained.
Commands operator+(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The fixture sets the plan in the global project blocks and the device on the simulated bus
// separately, so a test can make the two agree or differ. Box expectations are registered before
// the click that raises them.
class ModemConfigTest : public bustest::BusTest {
protected:
    // The bus-system flag has to be set, or the block labels itself "Kein Bussystem" whatever
    // generation is planned. The address is what the third and fourth generations show in place of
    // the modem kind.
    ModemConfigTest() {
        g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
        g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("192.168.0.9"));
        g_projectModified = 0;
    }
    // The window goes before the dialog object does, and the global mark is reset so that the next
    // test does not inherit it.
    ~ModemConfigTest() override {
        if (dlg) dlg->DestroyWindow();
        g_projectModified = 0;
    }

    // The controller the project plans.
    static void Plan(int generation, int modemType) {
        // Generations count from zero: 0 is shown as "NK 1" and 3 as "NK 4". Modem type 0 is the
        // analogue modem, 1 the GSM modem. The code must not be empty, because programming is
        // refused without one.
        g_busController.SetU8(F::kControllerGeneration, uint8_t(generation));
        g_busController.SetU8(F::kModemType, uint8_t(modemType));
        g_busController.SetAnsi(F::kIdentificationCode, "KOPF1");
    }
    // The controller on the bus.
    void Connect(int generation, uint8_t minor) {
        // The device code encodes the generation: generation 1 answers 0x1002, which the dialog
        // takes for an NK 2. The minor version is shown by its hex digits, so 0x16 appears as
        // 07.16.
        controller.deviceCode = uint16_t(0x1001 + generation);
        controller.version = {0x07, minor};
    }
    // Each call replaces the dialog, so a reference from an earlier call must not be used after
    // the next one. The old window is destroyed before its object is freed.
    ModemConfigDlg& Open() {
        if (dlg) dlg->DestroyWindow();
        dlg = std::make_unique<ModemConfigDlg>();
        // A fatal ASSERT needs a function returning void, so this is an EXPECT and the test goes
        // on even when creation fails.
        EXPECT_TRUE(dlg->Create());
        return *dlg;
    }
    // Gives the command bytes in the order they were sent, so comparing with a full list checks
    // the order, the repeats and that nothing extra went out. A second phase of a test clears
    // headEnd.requests first.
    Commands ControllerCommands() const {
        Commands out;
        for (const sim::Bytes& f : headEnd.requests)
            if (f[3] == kController) out.push_back(f[4]);
        return out;
    }
    // Returns the payloads of one command: the six leading bytes and the last byte of the frame
    // are cut off. The size check keeps the range valid; a frame of seven bytes gives an empty
    // payload but still counts as sent.
    std::vector<sim::Bytes> Sent(uint8_t command) const {
        std::vector<sim::Bytes> out;
        for (const sim::Bytes& f : headEnd.requests)
            if (f.size() > 6 && f[3] == kController && f[4] == command) out.emplace_back(f.begin() + 6, f.end() - 1);
        return out;
    }
    void ExpectBox(const QString& text, const QString& caption, unsigned flags, int answer = ui::IDOK) {
        desktop.ExpectMessageBox(text, caption, flags, answer);
    }
    void ExpectSuccess(const QString& extra = QString()) {
        ExpectBox(kSuccess + extra, QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
    }

    std::unique_ptr<ModemConfigDlg> dlg;
};

// The first generation gets the short record: eight bytes of code padded with zeros, then the ring
// byte and the modem type. Neither direction goes on to any of the 0xE0 commands the second
// generation uses.
TEST_F(ModemConfigTest, FirstGenerationSendsTenBytesAndReadsNoPartitions) {
    Plan(0, 0);
    Connect(0, 0x05);
    ModemConfigDlg& d = Open();
    EXPECT_FALSE(d.Item(IDC_MODEM_SWITCHING_TIMES)->IsEnabled());
    // The ring goes out as twice the list index plus one: index 2 becomes the 5 in the ninth byte
    // of the record. Reading turns it round, so the 3 below selects index 1.
    d.Combo(IDC_MODEM_RING).SetCurSel(2);
    ExpectSuccess();
    d.ButtonItem(IDC_MODEM_PROGRAM).Click();
    EXPECT_EQ(ControllerCommands(), (Commands{0x40, 0x42, 0x03}));
    EXPECT_EQ(Sent(0x03), (std::vector<sim::Bytes>{{'K', 'O', 'P', 'F', '1', 0, 0, 0, 5, 0}}));
    // The bar is back at zero once the run is over, ready for the next one.
    EXPECT_EQ(d.Progress(IDC_MODEM_PROGRESS).GetPos(), 0);

    // Drops the frames of the programming run, so that the next list holds those of the read
    // alone.
    headEnd.requests.clear();
    controller.Register(0x00) = {'N', 'E', 'U', 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    d.ButtonItem(IDC_MODEM_READ).Click();
    EXPECT_EQ(ControllerCommands(), (Commands{0x40, 0x42, 0x00}));
    EXPECT_EQ(d.GetItemText(IDC_MODEM_IDENT), QStringLiteral("NEU"));
    EXPECT_EQ(d.Combo(IDC_MODEM_RING).GetCurSel(), 1);
}

struct ModemCase {
    const char* name;
    int modemType;
    // Expected at index 8 of the record. Ring index 5 is planned for both cases: the analogue
    // modem sends 2 * 5 + 1 = 11, while GSM sends 1 regardless of the index.
    uint8_t ringByte;
    sim::Bytes pin;
    // The PIN field is expected in the opposite state, so one flag covers both controls.
    bool ringEnabled;
    const char* extra;
};

class ProgramByModem : public ModemConfigTest, public ::testing::WithParamInterface<ModemCase> {};

// The GSM modem answers at the first ring and needs the PIN; other modems
// take the chosen ring, and their PIN bytes go out as zeros.
TEST_P(ProgramByModem, RingAndPinFollowTheModem) {
    const ModemCase& c = GetParam();
    Plan(1, c.modemType);
    g_busController.SetAnsi(F::kSimPin, "4711");
    g_busController.SetU8(F::kRingIndex, 5);
    // This version is new enough for the whole sequence; 0x15 and below stop early with a warning
    // about e-mail.
    Connect(1, 0x20);
    ModemConfigDlg& d = Open();
    EXPECT_EQ(d.Item(IDC_MODEM_RING)->IsEnabled(), c.ringEnabled);
    EXPECT_EQ(d.Item(IDC_MODEM_PIN)->IsEnabled(), !c.ringEnabled);
    ExpectSuccess(QString::fromUtf8(c.extra));
    d.ButtonItem(IDC_MODEM_PROGRAM).Click();
    // Each odd command from 0xE3 on that has an even partner in the read test writes what that
    // partner reads, for example 0xE7 and 0xE6 for the ten partitions. The order differs from the
    // read, so the two lists cannot be derived from each other.
    EXPECT_EQ(ControllerCommands(), (Commands{0x40, 0x42, 0x03, 0xE1, 0xE3, 0xE3, 0xE3, 0xE5} + Repeat(0xE7, 10) +
                                     Commands{0xE9, 0xED, 0xEF, 0xEF, 0xEF, 0xEB, 0xEB}));
    // at() throws when no record was sent, which fails the test instead of reading outside the
    // list.
    const sim::Bytes record = Sent(0x03).at(0);
    // Fatal on purpose: the lines below index up to byte 15 and would run past a shorter record.
    ASSERT_EQ(record.size(), 20u);
    EXPECT_EQ(record[8], c.ringByte);
    EXPECT_EQ(record[9], c.modemType);
    EXPECT_EQ(sim::Bytes(record.begin() + 10, record.begin() + 16), c.pin);
}

INSTANTIATE_TEST_SUITE_P(
    Modems, ProgramByModem,
    ::testing::Values(ModemCase{"Gsm", 1, 1, {'4', '7', '1', '1', 0, 0}, false,
                                "\n\nBitte überprüfem Sie die Konfiguration des GSM-Modems!\n(siehe Online-Hilfe)"},
                      ModemCase{"Analogue", 0, 11, {0, 0, 0, 0, 0, 0}, true, ""}),
    [](const ::testing::TestParamInfo<ModemCase>& info) { return std::string(info.param.name); });

// The registers are filled with values that differ from the plan, so each expectation shows that
// the read replaced the field and that the labels were refreshed from it.
TEST_F(ModemConfigTest, ReadTakesTheRecordTheNumbersAndTheTexts) {
    Plan(1, 0);
    Connect(1, 0x16);
    // The code fills its eight bytes without a terminating zero. Ring byte 5 gives index 2, 0x81
    // is stored as modem type 1, and the threshold 70 is at index 17.
    controller.Register(0x00) = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 5, 0x81,
                                 '1', '2', 'A', '4', 0,   0,   5,   70,  1, 2};
    // Pads a text with zeros to the fixed length of its register.
    auto text = [](const char* s, size_t size) {
        sim::Bytes b(s, s + std::strlen(s));
        b.resize(size, 0);
        return b;
    };
    // The second argument picks the entry of a repeated register. Filling entry 1 and not entry 0
    // shows that the index is carried through to the matching place in the block.
    controller.Register(0xE2, 1) = text("0171", 20);
    controller.Register(0xE4) = text("Kurz", 31);
    controller.Register(0xEC) = text("+4930", 20);
    controller.Register(0xEE, 2) = text("technik*example.de", 33);
    controller.Register(0xEA, 0) = text("Kopfstelle Nord", 30);
    controller.Register(0xEA, 1) = text("Haus 2", 30);
    // Address 1, slot 2, then the minutes with the high byte first: 0x0186 is 390, which is 6:30.
    controller.Register(0xE6, 3) = {1, 2, 0x01, 0x86};
    // An old value that the read has to overwrite.
    g_busController.SetAnsi(F::kServiceNumber, "alt");
    ModemConfigDlg& d = Open();
    d.ButtonItem(IDC_MODEM_READ).Click();

    EXPECT_EQ(ControllerCommands(), (Commands{0x40, 0x42, 0x00} + Repeat(0xE6, 10) +
                                     Commands{0xE2, 0xE2, 0xE2, 0xE4, 0xEC, 0xEE, 0xEE, 0xEE, 0xEA, 0xEA}));
    const BusControllerBlock& b = g_busController;
    EXPECT_EQ(b.Text(F::kIdentificationCode), QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(b.U8(F::kRingIndex), 2);
    EXPECT_EQ(b.U8(F::kModemType), 1);
    EXPECT_EQ(b.Text(F::kSimPin), QStringLiteral("12"));   // the letter became 0
    // The byte after the replaced letter is kept. The text above ends at the zero, so this digit
    // can be seen only by looking at the byte itself.
    EXPECT_EQ(b.U8(F::kSimPin.offset + 3), '4');
    EXPECT_EQ(b.U8(F::kTemperatureThreshold), 70);
    EXPECT_EQ(b.Text(F::kPhoneNumbers.Entry(1)), QStringLiteral("0171"));
    EXPECT_EQ(b.Text(F::kServiceNumber), QStringLiteral("+4930"));
    EXPECT_EQ(b.Text(F::kEmailAddresses.Entry(2)), QStringLiteral("technik*example.de"));
    EXPECT_EQ(b.Text(F::kInfoTextFirst), QStringLiteral("Kopfstelle Nord"));
    EXPECT_EQ(b.Text(F::kInfoTextSecond), QStringLiteral("Haus 2"));
    EXPECT_EQ(b.U8(F::SwitchingTime(3, 0)), 1);
    EXPECT_EQ(b.U16(F::SwitchingTime(3, 0) + 2), 390);

    EXPECT_EQ(d.GetItemText(IDC_MODEM_TYPE_NAME), QStringLiteral("NK 2"));
    EXPECT_EQ(d.GetItemText(IDC_MODEM_VERSION), QStringLiteral("Version 07.16"));
    EXPECT_EQ(d.GetItemText(IDC_MODEM_KIND), QStringLiteral("GSM Modem"));
    EXPECT_EQ(d.GetItemText(IDC_MODEM_IDENT), QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(d.Progress(IDC_MODEM_PROGRESS).GetPos(), 0);
}

struct VersionCase {
    uint8_t minor;
    // How many partitions are written and read at this version, and whether the warning about four
    // partitions is expected.
    int partitions;
};

class PartitionsByVersion : public ModemConfigTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(PartitionsByVersion, SecondGenerationBelow14KnowsFour) {
    const VersionCase& c = GetParam();
    Plan(1, 0);
    Connect(1, c.minor);
    // Gives the controller that knows four partitions something it would lose; index 4 is the
    // fifth.
    g_busController.SetU8(F::SwitchingTime(4, 0), 1);   // the fifth partition is in use
    // %02X prints the version byte as the dialog does: 0x13 becomes "07.13", not "07.19".
    const QString title = QString::asprintf("NK 2 / Version 07.%02X", c.minor);
    ModemConfigDlg& d = Open();
    // At 0x13 two warnings come, the one about the partitions before the one about e-mail. At 0x14
    // the first must not appear.
    if (c.partitions == 4)
        ExpectBox(QStringLiteral("Mit dieser Version des NK 2 können nur\n4 Zeitpartagierungen konfiguriert werden.\n\n"
                                 "Bitte führen Sie ein NK 2 Update durch!"),
                  title, ui::MB_OK | ui::MB_ICONWARNING);
    ExpectBox(QStringLiteral("Diese NK 2 Version unterstützt nicht\ndie eMail-Alarmnierung über SMS!"), title,
              ui::MB_OK | ui::MB_ICONWARNING);
    ExpectSuccess();
    d.ButtonItem(IDC_MODEM_PROGRAM).Click();
    // One frame is sent for each partition, so the frame count is the partition count.
    EXPECT_EQ(Sent(0xE7).size(), size_t(c.partitions));

    headEnd.requests.clear();
    d.ButtonItem(IDC_MODEM_READ).Click();
    EXPECT_EQ(Sent(0xE6).size(), size_t(c.partitions));
}

// The two versions on either side of the limit.
INSTANTIATE_TEST_SUITE_P(Versions, PartitionsByVersion, ::testing::Values(VersionCase{0x13, 4}, VersionCase{0x14, 10}));

// 0x15: the partitions go out, the e-mail warning follows, nothing after it
// is sent, and the configuration still counts as programmed.
TEST_F(ModemConfigTest, EmailWarningEndsTheProgramWithSuccess) {
    Plan(1, 0);
    Connect(1, 0x15);
    ModemConfigDlg& d = Open();
    // At 0x15 the text also asks for an update and a new programming run, unlike the shorter one
    // at 0x13 and 0x14.
    ExpectBox(QStringLiteral("Diese NK 2 Version unterstützt nicht\ndie eMail-Alarmnierung über SMS!\n\nBitte führen "
                             "Sie ein NK 2 Update durch\nund programmieren den NK 2 erneut!"),
              QStringLiteral("NK 2 / Version 07.15"), ui::MB_OK | ui::MB_ICONWARNING);
    ExpectSuccess();
    d.ButtonItem(IDC_MODEM_PROGRAM).Click();
    // Compared with the full sequence at 0x20, the seven commands from 0xE9 on are missing.
    EXPECT_EQ(ControllerCommands(),
              (Commands{0x40, 0x42, 0x03, 0xE1, 0xE3, 0xE3, 0xE3, 0xE5} + Repeat(0xE7, 10)));
}

struct ShowCase {
    const char* name;
    int busSystem, generation, modemType;
    const char* type;
    const char* caption;
    const char* kind;
    // Expected enabled states, except for readProgram, which is about visibility: when it is
    // false, the read and program buttons give way to the NK 4 transfer button.
    bool ring, pin, alarm, times, ident, readProgram;
};

class ShowBlock : public ModemConfigTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowBlock, LabelsAndLocksFollowTheController) {
    const ShowCase& c = GetParam();
    g_project.SetI32(ProjectBlock::kHasBusSystem, c.busSystem);
    Plan(c.generation, c.modemType);
    // Before any read on the bus the version label comes from the hardware info of the project,
    // two bytes shown as hex digits.
    g_hardwareInfo[0].SetU8(F::kVersionInHardwareInfo, 0x07);
    g_hardwareInfo[0].SetU8(F::kVersionInHardwareInfo + 1, 0x12);
    ModemConfigDlg& d = Open();
    EXPECT_EQ(d.GetItemText(IDC_MODEM_TYPE_NAME), QString::fromUtf8(c.type));
    EXPECT_EQ(d.GetItemText(IDC_MODEM_VERSION), QStringLiteral("Version 07.12"));
    EXPECT_EQ(d.GetItemText(IDC_MODEM_KIND_CAPTION), QString::fromUtf8(c.caption));
    EXPECT_EQ(d.GetItemText(IDC_MODEM_KIND), QString::fromUtf8(c.kind));
    EXPECT_EQ(d.Item(IDC_MODEM_RING)->IsEnabled(), c.ring);
    EXPECT_EQ(d.Item(IDC_MODEM_PIN)->IsEnabled(), c.pin);
    EXPECT_EQ(d.Item(IDC_MODEM_ALARM)->IsEnabled(), c.alarm);
    EXPECT_EQ(d.Item(IDC_MODEM_SWITCHING_TIMES)->IsEnabled(), c.times);
    EXPECT_EQ(d.Item(IDC_MODEM_IDENT)->IsEnabled(), c.ident);
    EXPECT_EQ(d.Item(IDC_MODEM_PROGRAM)->IsVisible(), c.readProgram);
    EXPECT_EQ(d.Item(IDC_MODEM_READ)->IsVisible(), c.readProgram);
    EXPECT_EQ(d.Item(IDC_MODEM_TRANSFER_NK4)->IsVisible(), !c.readProgram);
}

// The Nk4 case plans a GSM modem, yet PIN and alarm stay locked, so the generation outranks the
// modem type. NoBusSystem plans generation 2 but shows the modem kind instead of the address, so
// the missing bus system outranks the generation there.
INSTANTIATE_TEST_SUITE_P(
    Controllers, ShowBlock,
    ::testing::Values(
        ShowCase{"Nk1", 1, 0, 0, "NK 1", "Art des Modems:", "analoges Modem", true, false, false, false, true, true},
        ShowCase{"Nk2Gsm", 1, 1, 1, "NK 2", "Art des Modems:", "GSM Modem", false, true, true, true, true, true},
        ShowCase{"IpGateway", 1, 2, 2, "NK 3 (IP-Gateway)", "TCP/IP-Adresse:", "192.168.0.9", false, false, false,
                 true, true, true},
        ShowCase{"Nk4", 1, 3, 1, "NK 4", "TCP/IP-Adresse:", "192.168.0.9", false, false, false, true, false, false},
        ShowCase{"NoBusSystem", 0, 2, 0, "Kein Bussystem", "Art des Modems:", "analoges Modem", true, false, false,
                 true, true, true}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(ModemConfigTest, MismatchOrMissingCodeStopsBeforeAnyWrite) {
    Plan(1, 0);
    // Answers as the third generation while the second is planned. The device code alone shows
    // this, so the run ends after 0x40, before the version is asked for.
    Connect(2, 0x20);
    ModemConfigDlg& d = Open();
    ExpectBox(QStringLiteral("Der ausgewählte Kopfstellencontroller entspricht nicht\ndem angeschlossenen "
                             "Kopfstellencontroller!"),
              QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    d.ButtonItem(IDC_MODEM_PROGRAM).Click();
    EXPECT_EQ(ControllerCommands(), (Commands{0x40}));

    headEnd.requests.clear();
    Connect(1, 0x20);
    d.SetItemText(IDC_MODEM_IDENT, QString());
    ExpectBox(QStringLiteral("Bitte geben Sie einen Identifizierungscode ein!"), QStringLiteral("Information"),
              ui::MB_OK | ui::MB_ICONWARNING);
    d.ButtonItem(IDC_MODEM_PROGRAM).Click();
    // The device is identified first and the code checked next, so again one command goes out.
    EXPECT_EQ(ControllerCommands(), (Commands{0x40}));
    // The emptied field is not stored by the refused run; the block keeps the planned code.
    EXPECT_EQ(g_busController.Text(F::kIdentificationCode), QStringLiteral("KOPF1"));
}

// A device that is no bus controller would have set a generation that
// steers every later dialog.
TEST_F(ModemConfigTest, ForeignDeviceLeavesTheBlockUnchanged) {
    Plan(1, 0);
    // A code outside the 0x1001 to 0x1004 that Connect gives for the four generations.
    controller.deviceCode = 0x6001;
    const BusControllerBlock before = g_busController;
    ModemConfigDlg& d = Open();
    ExpectBox(QStringLiteral("NK 2 nicht erkannt!"), QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    d.ButtonItem(IDC_MODEM_READ).Click();
    EXPECT_EQ(ControllerCommands(), (Commands{0x40}));
    // Comparing the raw bytes catches a change in any field, including those no label shows.
    EXPECT_EQ(std::memcmp(before.Bytes(), g_busController.Bytes(), sizeof before), 0);
    EXPECT_EQ(d.Progress(IDC_MODEM_PROGRESS).GetPos(), 0);
}

TEST_F(ModemConfigTest, ClosingMarksTheProjectWhenTheBlockChanged) {
    Plan(1, 1);
    Connect(1, 0x20);
    Open().OnCancel();
    EXPECT_EQ(g_projectModified, 0);
    Open().OnOK();
    EXPECT_EQ(g_projectModified, 0) << "storing the same fields changes nothing";

    // A read changes the block; Cancel does not undo it, so it counts.
    ModemConfigDlg& d = Open();
    d.ButtonItem(IDC_MODEM_READ).Click();
    d.OnCancel();
    EXPECT_EQ(g_projectModified, 1);

    g_projectModified = 0;
    // The alarm button is enabled for the GSM modem and locked for the analogue one, so without
    // this the click below would not reach the alarm dialog.
    Plan(1, 1);   // the read made it an analogue modem
    ModemConfigDlg& e = Open();
    desktop.OnModal<ModemConfigAlarmDlg>(IDD_MODEM_CONFIG_ALARM, [](ModemConfigAlarmDlg& a) {
        // Toggles the box from whatever state it was loaded with, so the alarm conditions surely
        // differ from the stored ones.
        a.CheckButton(IDC_ALARM_DEVICE, a.IsButtonChecked(IDC_ALARM_DEVICE) ? ui::BST_UNCHECKED : ui::BST_CHECKED);
        return ui::IDOK;
    });
    e.ButtonItem(IDC_MODEM_ALARM).Click();
    // The mark is set while the outer dialog is still open: the change does not depend on how that
    // one is closed.
    EXPECT_EQ(g_projectModified, 1);
}

// --- The fourth generation through the LAN -------------------------------------------------

class ModemConfigLanTest : public lantest::LanTest {
protected:
    // Most of the setup needs a login on the LAN. The path and the cleared untitled flag let a
    // transfer save the project without asking for a name.
    ModemConfigLanTest() {
        EXPECT_EQ(Login(), ResOk);
        g_projectPath = programDir.FilePath(QStringLiteral("Anlage.m16"));
        g_projectUntitled = 0;
        g_projectModified = 0;
    }
    ~ModemConfigLanTest() override {
        if (dlg) dlg->DestroyWindow();
        g_projectPath.clear();
        g_projectModified = 0;
    }
    // The controller's copy of the project, whose "[Buscontroller]" section holds block.
    void ServeProject(const BusControllerBlock& block) {
        // The info record names the project file on the controller. That name differs from the
        // local "Anlage.m16", so the import has to follow the record and not the local path.
        FileInfoRecord info;
        info.Clear();
        info.SetAnsi(FileInfoRecord::kProjectName, "Kopie.m16");
        QByteArray project("[Projekt]\r\nxyz\r\n[Buscontroller]\r\n");
        // The block is appended as raw bytes with its size given, because it contains zeros that
        // would end a C string.
        project += QByteArray(reinterpret_cast<const char*>(block.Bytes()), sizeof block);
        // The files belong to the simulated controller and are shared with it, so they are touched
        // under its mutex.
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.files[kFileInfoName] = sim::Bytes(info.Bytes(), info.Bytes() + sizeof info);
        nk4.files["Kopie.m16"] = sim::Bytes(project.begin(), project.end());
    }
    std::unique_ptr<ModemConfigDlg> dlg;
};

TEST_F(ModemConfigLanTest, FourthGenerationReadsAndProgramsThroughTheProjectFile) {
    g_busController.SetU8(F::kControllerGeneration, 1);   // planned as NK 2, an NK 4 answers
    BusControllerBlock copy;
    // Clearing first gives every byte a known value, so the whole block can be compared after the
    // read.
    copy.Clear();
    copy.SetU8(F::kControllerGeneration, 3);
    copy.SetAnsi(F::kIdentificationCode, "NK4CODE");
    ServeProject(copy);
    dlg = std::make_unique<ModemConfigDlg>();
    ASSERT_TRUE(dlg->Create());
    dlg->ButtonItem(IDC_MODEM_READ).Click();
    EXPECT_EQ(std::memcmp(copy.Bytes(), g_busController.Bytes(), sizeof copy), 0);
    EXPECT_EQ(dlg->GetItemText(IDC_MODEM_TYPE_NAME), QStringLiteral("NK 4"));
    EXPECT_TRUE(dlg->Item(IDC_MODEM_TRANSFER_NK4)->IsVisible());
    EXPECT_FALSE(dlg->Item(IDC_MODEM_PROGRAM)->IsVisible());

    // Marks unsaved changes, so that the zero checked after the transfer comes from the transfer.
    g_projectModified = 1;
    desktop.ExpectMessageBox(QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"),
                             QStringLiteral("Programmierung des NK 4!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
    desktop.ExpectMessageBox(kSuccess + QStringLiteral("\n\nDer Buscontroller startet erst nach einem \"Logout\" mit "
                                                       "der neuen Konfiguration!\n\n\"Logout\" jetzt durchführen?"),
                             QStringLiteral("Information!"), ui::MB_YESNO | ui::MB_ICONINFORMATION, ui::IDYES);
    dlg->ButtonItem(IDC_MODEM_TRANSFER_NK4).Click();
    // The second box was answered with yes, so the logout has closed the connection once.
    EXPECT_EQ(g_lanSocket.closed, 1);
    {
        // What arrived must match the file the save wrote, byte for byte and under the local name.
        // The inner scope releases the mutex before the dialog is used again.
        const QByteArray written = programDir.Read(QStringLiteral("Anlage.m16"));
        std::lock_guard<std::mutex> lock(nk4.mutex);
        EXPECT_EQ(nk4.files["Anlage.m16"], sim::Bytes(written.begin(), written.end()));
    }
    // The file written holds the block: closing does not ask to save it again.
    EXPECT_EQ(g_projectModified, 0);
    dlg->OnOK();
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_EQ(g_busController.Text(F::kIdentificationCode), QStringLiteral("NK4CODE"));
}

// A read that finds an NK 4 where an NK 3 is planned offers the NK 4's
// transfer at once: when the read fails after that (its version, or the
// controller's project file), "Buscontroller programmieren" is gone, or it
// would send the file on disk without the save the transfer makes.
TEST_F(ModemConfigLanTest, AFailedReadShowsTheButtonsOfTheGenerationItFound) {
    for (const bool versionFails : {true, false}) {
        SCOPED_TRACE(versionFails ? "the version read fails" : "no project file to import");
        // Reset in each pass, because the read before has left generation 3 in the block.
        g_busController.SetU8(F::kControllerGeneration, 2);
        // In the first pass the version command is refused. In the second it is answered, but no
        // project was served, so the import is what fails.
        if (versionFails) controller.refusedCommands[0x42] = 0x81;
        dlg = std::make_unique<ModemConfigDlg>();
        ASSERT_TRUE(dlg->Create());
        ASSERT_TRUE(dlg->Item(IDC_MODEM_PROGRAM)->IsVisible());
        dlg->ButtonItem(IDC_MODEM_READ).Click();
        controller.refusedCommands.clear();
        // The generation is stored as soon as the device is identified and stays when a later step
        // fails; the controls below follow it.
        EXPECT_EQ(g_busController.U8(F::kControllerGeneration), 3);
        EXPECT_EQ(dlg->GetItemText(IDC_MODEM_TYPE_NAME), QStringLiteral("NK 4"));
        EXPECT_TRUE(dlg->Item(IDC_MODEM_TRANSFER_NK4)->IsVisible());
        EXPECT_FALSE(dlg->Item(IDC_MODEM_PROGRAM)->IsVisible());
        EXPECT_FALSE(dlg->Item(IDC_MODEM_READ)->IsVisible());
        EXPECT_FALSE(dlg->Item(IDC_MODEM_IDENT)->IsEnabled());
        dlg->DestroyWindow();
    }
}

// A transfer that breaks off in the middle of a file leaves the controller
// part of the project: the box says so, and the project stays marked for a
// new transfer although the transfer cleared the mark before it began.
TEST_F(ModemConfigLanTest, ABrokenTransferNamesTheIncompleteControllerAndMarksTheProject) {
    g_busController.SetU8(F::kControllerGeneration, 3);
    g_projectModified = 1;
    dlg = std::make_unique<ModemConfigDlg>();
    ASSERT_TRUE(dlg->Create());
    // The fault hits while the project is being sent, after the save has already cleared the mark.
    nk4.Inject(sim::LanFault::DropAtBlock, 1, 1);
    desktop.ExpectMessageBox(QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"), ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Das Projekt auf dem NK 4 ist unvollständig!"), QStringLiteral("Fehler!"),
                             ui::MB_OK | ui::MB_ICONWARNING);
    dlg->ButtonItem(IDC_MODEM_TRANSFER_NK4).Click();
    // Both boxes were shown, the question and the notice about the incomplete project.
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(g_projectModified, 1);
}

// The NK 4 is programmed only with the file the transfer's save wrote: an
// untitled project (a damaged load) whose name dialog is cancelled, or a file
// that cannot be written, sends nothing, and the file on disk stays as it is.
TEST_F(ModemConfigLanTest, ASaveThatDidNotHappenProgramsNothing) {
    g_busController.SetU8(F::kControllerGeneration, 3);
    const QString damaged = programDir.Write(QStringLiteral("Anlage.m16"), "beschaedigt");
    dlg = std::make_unique<ModemConfigDlg>();
    ASSERT_TRUE(dlg->Create());
    // Taken after the login and the dialog's creation, so files opened by those do not count as
    // part of a transfer.
    const size_t opened = nk4.openedFiles.size();
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "the name dialog cancelled" : "the file not written");
        // The folder "fehlt" does not exist, so the second pass fails on writing, while the first
        // fails on the cancelled name dialog.
        g_projectPath = cancelled ? damaged : programDir.FilePath(QStringLiteral("fehlt/Anlage.m16"));
        g_projectUntitled = cancelled ? 1 : 0;
        g_projectModified = 1;
        desktop.ExpectMessageBox(QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"), ui::IDYES);
        if (cancelled)
            desktop.ExpectFileDialogCancel();
        else
            desktop.ExpectMessageBox(QStringLiteral("Möglicherweise ist die Datei schreibgeschützt!"));
        dlg->ButtonItem(IDC_MODEM_TRANSFER_NK4).Click();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(nk4.openedFiles.size(), opened);
        EXPECT_EQ(g_projectModified, 1);
    }
    // Checked after both passes: the content written at the start is still there, so neither
    // attempt overwrote it.
    EXPECT_EQ(programDir.Read(QStringLiteral("Anlage.m16")), "beschaedigt");
}

TEST_F(ModemConfigLanTest, TransferNeedsTcpIpControl) {
    g_busController.SetU8(F::kControllerGeneration, 3);
    // With TCP/IP control off, the hint comes instead of the question about saving and
    // transferring.
    g_project.SetI32(ProjectBlock::kUseTcpIp, 0);
    dlg = std::make_unique<ModemConfigDlg>();
    ASSERT_TRUE(dlg->Create());
    desktop.ExpectMessageBox(QStringLiteral("Bitte aktivieren Sie die 'Ansteuerung über TCP/IP' in dem Dialog "
                                            "'Projektdaten'!"),
                             QStringLiteral("Information"), ui::MB_OK);
    dlg->ButtonItem(IDC_MODEM_TRANSFER_NK4).Click();
    // The project block is global, so the flag is set back for the tests that follow.
    g_project.SetI32(ProjectBlock::kUseTcpIp, 1);
}

}  // namespace
