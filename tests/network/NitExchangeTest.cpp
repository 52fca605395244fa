// Reading the NIT settings from the bus controller and programming them
// into it, against the simulated controller.
#include "NitTestSupport.h"

#include "bus/LanTestSupport.h"
#include "model/ProjectFile.h"
#include "model/TvNorm.h"
#include "network/NitExchange.h"

#include <algorithm>

namespace nittest {
namespace {

// The box that ends a programming run which did not get through. Where the reason has a box of its
// own, as in the LCN cases below, that one comes first.
const QString kNotProgrammed = QStringLiteral("NK 3 nicht programmiert!");

// The data expected in one block request: the block's index, the given bytes, then zeros up to the
// block size. The resize goes to size + 1 because the index is not part of the block, so Block(0,
// {4 bytes}, 16) is 17 bytes long. Bytes beyond the size would be cut off.
sim::Bytes Block(int index, std::initializer_list<uint8_t> bytes, size_t size) {
    sim::Bytes b = {uint8_t(index)};
    b.insert(b.end(), bytes);
    b.resize(size + 1, 0);
    return b;
}

// An LCN file with the given mode and rows numbered from 1. With rows = 0 the [LCN-Tab] heading
// stays but nothing follows it, which gives the case of a table not yet made.
QByteArray LcnLines(int rows, int mode = 0) {
    QByteArray file = "[LCN-Mode]\r\n" + QByteArray::number(mode) + "\r\n[LCN-Tab]\r\n";
    for (int i = 1; i <= rows; ++i) file += QByteArray::number(i) + ";1;2;3;1;Programm\r\n";
    return file;
}

// Reading starts with command 0x40, whose answer has to name an NK 3 or NK 4. For 0x1003 and
// 0x1004 more than three commands follow. For 0x1002 the run ends after that first question, with
// a warning box.
TEST_F(NitTest, OnlyAnNk3OrNk4IsAccepted) {
    NetzwerkDLG& d = Open();
    for (uint16_t code : {0x1003, 0x1004, 0x1002}) {
        controller.deviceCode = code;
        // The request log grows across the loop, so it is emptied here to count the commands of
        // this device code alone.
        headEnd.requests.clear();
        if (code == 0x1002)
            desktop.ExpectMessageBox(QStringLiteral("NK 3 nicht erkannt!"), QStringLiteral("Information"),
                                     ui::MB_OK | ui::MB_ICONWARNING);
        d.ButtonItem(IDC_NETZ_READ).Click();
        if (code == 0x1002)
            EXPECT_EQ(ControllerCommands(), (std::vector<int>{0x40}));
        else
            EXPECT_GT(ControllerCommands().size(), 3u) << code;
    }
}

// A complete programming run with one item of each kind, checked byte by byte. Three outputs are
// planned, but the one switched off is missing from the frequency list, so the settings carry a
// count of 2.
TEST_F(NitTest, ProgrammingSendsEverythingInOrder) {
    PlanOutput(0, 0, "Alpha", 0x4740);
    PlanOutput(0, 1, "Extern", 0x1130, 103, 0x6900, 3).SetU16(CardRecord::kTsId, 0x1234);
    PlanOutput(0, 2, "Aus", 0x1140, 103).SetU8(CardRecord::kFlags, 0x10);   // switched off: not sent
    g_project.SetU8(ProjectBlock::kNitOptions, 0x8B);
    g_project.SetI32(ProjectBlock::kNetworkId, 0x3001);
    g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceEightSlot);
    // The two rows differ in their fifth field, 2 and 1. Just the first goes out with 0x80 in its
    // eighth byte, next to the LCN 5. The IDs are sent low byte first, with the file's third field
    // ahead of its second.
    WriteLcnFile("[LCN-Mode]\r\n1\r\n[LCN-Tab]\r\n0005;1;2;3;2;HD\r\n0006;1;2;4;1;SD\r\n");
    NetzwerkDLG& d = Open();
    desktop.ExpectMessageBox(QStringLiteral("NK 3 erfolgreich programmiert!"), QStringLiteral("Information"),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    // The network name is emptied on purpose: the 0xD5 block expected at the end is then 0x40,
    // length 1 and a single space, so an empty name still goes out as a name of one character.
    d.SetItemText(IDC_NETZ_NAME, QString());
    d.ButtonItem(IDC_NETZ_PROGRAM).Click();
    EXPECT_FALSE(d.Modified());
    // The order is part of what is tested. 0x40 identifies the controller before anything is
    // written, and 0x42 comes ahead of 0xCF and 0xBF, the two lists whose sending depends on the
    // controller's version.
    EXPECT_EQ(ControllerCommands(), (std::vector<int>{0x40, 0xE1, 0xD1, 0xD3, 0x42, 0xCF, 0xBF, 0xD5}));

    sim::Bytes addresses(20, 0xFF);
    addresses[0] = 1;
    EXPECT_EQ(Sent(0xE1), (std::vector<sim::Bytes>{addresses}));
    // The bytes after 0x8B include the frequency count 2, the PID 0x0000, the network ID 0x3001
    // high byte first, the LCN row count 2, the LCN mode 1 and the external channel count 1.
    EXPECT_EQ(Sent(0xD1), (std::vector<sim::Bytes>{{0x8B, 2, 1, 1, 0x00, 0x00, 0x30, 0x01, 2, 1, 1}}));
    // Frequencies go out in whole MHz as BCD, high byte first: the card's 0x4740 (474.0 MHz)
    // becomes 04 74 and 0x1130 becomes 01 13. The switched-off 114 MHz output is absent and the
    // rest of the block is zero.
    EXPECT_EQ(Sent(0xD3), (std::vector<sim::Bytes>{Block(0, {0x04, 0x74, 0x01, 0x13}, 16)}));
    // With IEC 62216-1 an HD service carries the top bit of its LCN.
    EXPECT_EQ(Sent(0xCF), (std::vector<sim::Bytes>{
                              Block(0, {2, 0, 1, 0, 3, 0, 0x05, 0x80, 2, 0, 1, 0, 4, 0, 0x06, 0x00}, 80)}));
    // Entry of the one external card: TS-ID 0x1234, ON-ID 0, frequency 0x1130, modulation 3 in the
    // high half of its byte (0x30), and symbol rate 0x6900.
    EXPECT_EQ(Sent(0xBF), (std::vector<sim::Bytes>{Block(0, {0x12, 0x34, 0, 0, 0x11, 0x30, 0x30, 0x69, 0x00}, 90)}));
    EXPECT_EQ(Sent(0xD5), (std::vector<sim::Bytes>{Block(0, {0x40, 0x01, 0x20}, 16)}));
}

// Checks the block counts at their limits, in both directions: the lists are programmed, wiped
// from the project and read back from what the simulated controller kept.
TEST_F(NitTest, ListsGoInAsManyBlocksAsTheyNeed) {
    struct Case {
        int outputs;
        size_t frequencyBlocks;
        int nameChars;
        size_t nameBlocks;
    };
    // A 16-byte block holds eight two-byte frequencies, so 16 outputs fill two blocks and 17 need
    // a third. The name is preceded by a tag and a length byte: 14 + 2 = 16 still fits one block,
    // while 50 + 2 = 52 needs four.
    for (const Case& c : {Case{16, 2, 13, 1}, Case{17, 3, 14, 1}, Case{1, 1, 50, 4}}) {
        // Cards of the case before would otherwise still be planned: the case with 1 output
        // follows the one with 17 and would count those too.
        for (auto& u : g_units) u.Clear();
        PlanOutputs(c.outputs);
        g_project.SetU8(ProjectBlock::kNitOptions, 0x09);
        g_project.SetText(ProjectBlock::kNetworkName, QString(c.nameChars, QLatin1Char('n')));
        NetzwerkDLG& d = Open();
        headEnd.requests.clear();
        desktop.ExpectMessageBox(QStringLiteral("NK 3 erfolgreich programmiert!"));
        d.OnProgramNit();
        EXPECT_EQ(Sent(0xD3).size(), c.frequencyBlocks) << c.outputs;
        EXPECT_EQ(Sent(0xD5).size(), c.nameBlocks) << c.nameChars;
        // The first data byte is the block index counted from 0, so the last block carries the
        // count less one.
        EXPECT_EQ(Sent(0xD5).back()[0], c.nameBlocks - 1);

        // Read back into a project that lost both.
        for (auto& u : g_units) u.Clear();
        g_project.SetText(ProjectBlock::kNetworkName, QString());
        g_project.Fill(ProjectBlock::kNitFrequencies, 4 * ProjectBlock::kNitFrequencyCount, 0);
        headEnd.requests.clear();
        Open().OnReadNit();
        EXPECT_EQ(Sent(0xD2).size(), c.frequencyBlocks);
        EXPECT_EQ(Sent(0xD4).size(), c.nameBlocks);
        EXPECT_EQ(g_project.Text(ProjectBlock::kNetworkName), QString(c.nameChars, QLatin1Char('n')));
        // PlanOutputs starts at 100 MHz and adds 1 MHz per output, so the last of 17 is 116 MHz
        // and must come back as 0x0116. Checking the last one shows that the final, partly filled
        // block was read as well.
        const int mhz = 100 + c.outputs - 1;
        EXPECT_EQ(g_project.NitFrequency(c.outputs - 1), (mhz / 100) << 8 | (mhz / 10 % 10) << 4 | mhz % 10);
    }
}

TEST_F(NitTest, LcnRowsGoOnlyToAControllerThatTakesThem) {
    struct Case {
        int rows;
        uint8_t minor;
        bool external;
        QString message;   // empty: programmed
        size_t lcnBlocks, externalBlocks;
    };
    const QString tooMany = QStringLiteral(
        "Der W-NK 3 kann max. 200 LCNs verarbeiten!\n\nBitte kürzen Sie die LCN-Tabelle auf max. 200 Programme!");
    // Ten rows of eight bytes fill an 80-byte block, so 200 rows make 20 blocks. The minor version
    // is compared as BCD (0x10 is shown as xx.10). With minor 0x09 and an external card the LCN
    // block has already gone out when the run is refused, hence 1 and 0.
    const Case cases[] = {
        {200, 0x10, false, QString(), 20, 0},
        {201, 0x10, false, tooMany, 0, 0},
        {0, 0x10, false, QStringLiteral("Es wurde noch keine LCN-Tabelle erstellt!\n\nDefinition über 'LCN-Bearbeitung'."), 0, 0},
        {3, 0x05, false,
         QStringLiteral("LCN-Unterstützung erst ab Buscontrollerversion xx.06!\n\nAktuelle Buscontrollerversion: xx.05"), 0, 0},
        {3, 0x09, true,
         QStringLiteral("Externe QAM-Kanäle werden erst ab Version xx.10 unterstützt!\n\nAktuelle Buscontrollerversion: xx.09"),
         1, 0},
        {3, 0x09, false, QString(), 1, 0},
        {3, 0x10, true, QString(), 1, 1},
    };
    for (const Case& c : cases) {
        // Slot 3 keeps its card from one case to the next, so it is cleared before the case
        // decides whether it holds an external channel.
        Card(0, 3).Clear();
        if (c.external) PlanOutput(0, 3, "Extern", 0x1130, 103);
        controller.version[1] = c.minor;
        WriteLcnFile(LcnLines(c.rows));
        // 0x89 has LCNs switched on. The test after this one uses 0x09, the same options with them
        // off.
        g_project.SetU8(ProjectBlock::kNitOptions, 0x89);
        NetzwerkDLG& d = Open();
        headEnd.requests.clear();
        if (c.message.isEmpty()) {
            desktop.ExpectMessageBox(QStringLiteral("NK 3 erfolgreich programmiert!"));
        } else {
            desktop.ExpectMessageBox(c.message);
            desktop.ExpectMessageBox(kNotProgrammed, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        }
        d.OnProgramNit();
        const std::string what = std::to_string(c.rows) + " rows, minor " + std::to_string(c.minor);
        EXPECT_EQ(Sent(0xCF).size(), c.lcnBlocks) << what;
        EXPECT_EQ(Sent(0xBF).size(), c.externalBlocks) << what;
        // The network name is the last list sent, so no 0xD5 block shows that a refused run
        // stopped before its end.
        EXPECT_EQ(Sent(0xD5).size(), c.message.isEmpty() ? 1u : 0u) << what;
        // Nothing was typed into the dialog, so it counts as unmodified here even after a refused
        // run.
        EXPECT_EQ(d.Modified(), false) << what;
    }
}

// With LCNs off, minor 0x09 is no reason to refuse: the external channels are left out and the run
// still reports success. With LCNs on, the same version and card end in a warning, as the cases
// above show.
TEST_F(NitTest, WithoutLcnTheVersionStillDecidesOnExternalChannels) {
    PlanOutput(0, 3, "Extern", 0x1130, 103);
    WriteLcnFile(LcnLines(2));   // loaded and sent even while LCNs are off
    g_project.SetU8(ProjectBlock::kNitOptions, 0x09);
    for (uint8_t minor : {0x09, 0x10}) {
        controller.version[1] = minor;
        NetzwerkDLG& d = Open();
        headEnd.requests.clear();
        desktop.ExpectMessageBox(QStringLiteral("NK 3 erfolgreich programmiert!"));
        d.OnProgramNit();
        const std::vector<int> commands = ControllerCommands();
        // The version is asked for a single time, although both the LCN rows and the external
        // channels are part of this run.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x42), 1);
        EXPECT_EQ(Sent(0xCF).size(), 1u);
        EXPECT_EQ(Sent(0xBF).size(), minor >= 0x10 ? 1u : 0u);
    }
}

// The controller refuses 0xD3, and that command is the last one sent: neither 0x42 nor the lists
// behind it follow. The dialog stays modified, since the name typed into it never reached the
// controller.
TEST_F(NitTest, AFailedStepEndsTheProgramming) {
    controller.refusedCommands[0xD3] = 0x90;
    g_project.SetU8(ProjectBlock::kNitOptions, 0x09);
    NetzwerkDLG& d = Open();
    d.SetItemText(IDC_NETZ_NAME, QStringLiteral("Netz"));
    desktop.ExpectMessageBox(kNotProgrammed, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    d.OnProgramNit();
    EXPECT_EQ(ControllerCommands(), (std::vector<int>{0x40, 0xE1, 0xD1, 0xD3}));
    EXPECT_TRUE(d.Modified());
}

TEST_F(NitTest, ReadingTakesTheControllersSettings) {
    // The answer claims more than the project can take: 200 frequencies are cut to 112, which is
    // 14 blocks of eight. Next come the PID 0x0123, the network ID 0x4567, the LCN row count, the
    // LCN mode and the external count.
    controller.Register(0xD0) = {0x19, 200, 1, 0xC3, 0x01, 0x23, 0x45, 0x67, 255, 1, 0};
    // One block more than may be read, each filled with its own index. The last frequency taken,
    // number 111, therefore comes from block 13 and reads 0x0D0D.
    for (int i = 0; i < 15; ++i) controller.Register(0xD2, i) = sim::Bytes(16, uint8_t(i));
    // The name claims 200 characters. Five blocks of 16 bytes are fetched, and the project keeps
    // 50 characters: "Kabel" and 45 times x.
    controller.Register(0xD4, 0) = {0x40, 200, 'K', 'a', 'b', 'e', 'l', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    for (int i = 1; i < 8; ++i) controller.Register(0xD4, i) = sim::Bytes(16, 'x');
    g_lcnTable.SetU8(kLcnMode, 0);
    NetzwerkDLG& d = Open();
    // The controls are stored once before the mark is reset, so that a mark found after reading
    // could come from the reading alone.
    d.StoreControls();
    g_projectModified = 0;
    d.OnReadNit();
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), 0x19);
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitFrequencyOrderCount), 112);
    EXPECT_EQ(Sent(0xD2).size(), 14u);
    EXPECT_EQ(g_project.NitFrequency(111), 0x0D0D);
    EXPECT_EQ(g_project.U16(ProjectBlock::kNitPid), 0x0123);
    EXPECT_EQ(g_project.U16(ProjectBlock::kNetworkId), 0x4567);
    EXPECT_EQ(g_lcnTable.I32(kLcnRowCount), 0);   // 255 stands for none
    EXPECT_EQ(g_lcnTable.U8(kLcnMode), 1);
    EXPECT_EQ(Sent(0xCE).size(), 0u);
    EXPECT_EQ(Sent(0xD4).size(), 5u);   // no more than the 80-byte buffer holds
    EXPECT_EQ(g_project.Text(ProjectBlock::kNetworkName), QStringLiteral("Kabel") + QString(45, QLatin1Char('x')));
    EXPECT_EQ(ControllerCommands().back(), 0xF2);
    EXPECT_EQ(g_projectModified, 0);
    // The dialog shows what was read.
    EXPECT_EQ(d.IsButtonChecked(IDC_NETZ_ONE_TP), 1);
    EXPECT_EQ(d.GetItemText(IDC_NETZ_PID), QStringLiteral("0123"));

    // An older controller's shorter answer leaves the LCN mode and the external count.
    controller.nitSettingsBytes = 9;
    controller.Register(0xD0) = {0x09, 0, 1, 1, 0, 0x10, 0, 1, 12, 0, 0};
    for (int i = 0; i < 2; ++i) controller.Register(0xCE, i) = sim::Bytes(80, uint8_t(i + 1));
    g_nitCardEntries.count = 4;
    d.OnReadNit();
    EXPECT_EQ(g_lcnTable.I32(kLcnRowCount), 12);
    EXPECT_EQ(g_lcnTable.U8(kLcnMode), 1);
    EXPECT_EQ(g_nitCardEntries.count, 4);
    EXPECT_EQ(Sent(0xCE).size(), 2u);
    // Row index 11 is the second row of the second block, whose bytes are 2, so a value of 0x0202
    // shows that the rows continue across the block border.
    EXPECT_EQ(g_lcnTable.U16(kLcnRows + kLcnRowSize * 11 + 8), 0x0202);
}

// Each slot gets an external card whose TS-ID is its running number. Two units give 16 slots less
// the one switched off, 15 entries. Twenty units would give 159, but the table ends at 80.
TEST_F(NitTest, ExternalQamChannelsComeFromSwitchedOnCardsOfTheProjectsUnits) {
    for (int i = 0; i < kMaxUnits * kSlotsPerUnit; ++i)
        PlanOutput(i / kSlotsPerUnit, i % kSlotsPerUnit, "", 0x1130, 103).SetU16(CardRecord::kTsId, uint16_t(i));
    Card(0, 0).SetU8(CardRecord::kFlags, 0x10);   // switched off
    struct Case {
        int units, entries;
    };
    for (const Case c : {Case{2, 15}, Case{20, 80}}) {
        g_project.SetI32(ProjectBlock::kUnitCount, c.units);
        EXPECT_EQ(BuildExternalQamChannelTable(), c.entries);
        EXPECT_EQ(g_nitCardEntries.entries[0][1], 1);
        // As card 0 is skipped, entry n holds TS-ID n + 1. The low byte of the last entry
        // therefore equals the number of entries, which shows that the cards are taken in slot
        // order without gaps.
        EXPECT_EQ(g_nitCardEntries.entries[c.entries - 1][1], c.entries);
    }
}

// An entry is the card's TS-ID, ON-ID, frequency, modulation and symbol rate,
// each high byte first; values whose every byte differs tell each byte apart.
TEST_F(NitTest, AnExternalQamEntryCarriesTheCardsIdsAndTuningHighByteFirst) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    CardRecord& c = PlanOutput(0, 3, "", 0x4740, 103, 0x6875, 5);
    c.SetU16(CardRecord::kTsId, 0x1234);
    c.SetU16(CardRecord::kOnId, 0xA5C3);
    ASSERT_EQ(BuildExternalQamChannelTable(), 1);
    const uint8_t* e = g_nitCardEntries.entries[0];
    // The seventh byte is the modulation 5 in the high half, 0x50, as the card record stores it.
    // The nine bytes are the whole entry.
    EXPECT_EQ(std::vector<uint8_t>(e, e + 9),
              (std::vector<uint8_t>{0x12, 0x34, 0xA5, 0xC3, 0x47, 0x40, 0x50, 0x68, 0x75}));
}

// --- NK 4 -------------------------------------------------------------------------------------

class NitLanTest : public lantest::LanTest {
protected:
    // The project is given a name and a path in the test's own directory, so that the save
    // belonging to a transfer can succeed without a file dialog. Login has to come first for a LAN
    // transfer.
    NitLanTest() {
        g_projectPath = programDir.FilePath(QStringLiteral("Anlage.m16"));
        g_projectUntitled = 0;
        std::strcpy(g_tvNormName, "Norm B,G");
        EXPECT_EQ(Login(), ResOk);
    }
    // The path and the mark are globals that outlive the fixture, so they are put back for the
    // tests that follow.
    ~NitLanTest() override {
        g_projectPath.clear();
        g_projectModified = 0;
    }
};

// For an NK 4 the settings travel inside the project file. The transfer button asks first, saves
// and then sends, and afterwards neither the dialog nor the project counts as modified.
TEST_F(NitLanTest, Nk4GetsTheSettingsWithTheProject) {
    ASSERT_TRUE(started);
    g_project.SetU8(ProjectBlock::kNitOptions, 0x09);
    NetzwerkDLG d;
    ASSERT_TRUE(d.Create());
    d.SetItemText(IDC_NETZ_NAME, QStringLiteral("Netz"));
    desktop.ExpectMessageBox(QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"),
                             QStringLiteral("Programmierung des NK 4!"), ui::MB_YESNO, ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Der Buscontroller wurde erfolgreich konfiguriert!"), ui::IDYES);
    d.ButtonItem(IDC_NETZ_TRANSFER).Click();
    EXPECT_GE(nk4.CountOf(0x40), 1);   // the controller was asked through the LAN
    EXPECT_EQ(g_lanSocket.closed, 1);
    EXPECT_FALSE(d.Modified());
    EXPECT_EQ(g_projectModified, 0);
    // The simulated NK 4 guards its state with this mutex, so the lock is held while its files are
    // looked up.
    std::lock_guard<std::mutex> lock(nk4.mutex);
    ASSERT_TRUE(nk4.files.count("Anlage.m16"));
    d.DestroyWindow();
}

// The NK 4 gets the NIT settings only in the file the transfer's save wrote:
// an untitled project (a damaged load) whose name dialog is cancelled, or a
// file that cannot be written, sends nothing.
TEST_F(NitLanTest, ASaveThatDidNotHappenSendsNothing) {
    ASSERT_TRUE(started);
    const QString damaged = programDir.Write(QStringLiteral("Anlage.m16"), "beschaedigt");
    // Counted beforehand, as files may already have been opened by then. The test compares against
    // this number and not against zero.
    const size_t opened = nk4.openedFiles.size();
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "the name dialog cancelled" : "the file not written");
        // The folder "fehlt" is not created here, so writing the project file into it fails.
        g_projectPath = cancelled ? damaged : programDir.FilePath(QStringLiteral("fehlt/Anlage.m16"));
        g_projectUntitled = cancelled ? 1 : 0;
        NetzwerkDLG d;
        ASSERT_TRUE(d.Create());
        d.SetItemText(IDC_NETZ_NAME, QStringLiteral("Netz"));
        desktop.ExpectMessageBox(QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"), ui::IDYES);
        if (cancelled)
            desktop.ExpectFileDialogCancel();
        else
            desktop.ExpectMessageBox(QStringLiteral("Möglicherweise ist die Datei schreibgeschützt!"));
        d.ButtonItem(IDC_NETZ_TRANSFER).Click();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(nk4.openedFiles.size(), opened);
        EXPECT_EQ(g_projectModified, 1);
        d.DestroyWindow();
    }
    // The damaged file must still hold its old bytes after both rounds, so neither round saved
    // over it.
    EXPECT_EQ(programDir.Read(QStringLiteral("Anlage.m16")), "beschaedigt");
}

// A transfer that breaks off in the middle of a file leaves the controller
// part of the project: the box says so, and the project stays marked for a
// new transfer although the transfer cleared the mark before it began.
TEST_F(NitLanTest, ABrokenTransferNamesTheIncompleteControllerAndMarksTheProject) {
    ASSERT_TRUE(started);
    g_project.SetU8(ProjectBlock::kNitOptions, 0x09);
    NetzwerkDLG d;
    ASSERT_TRUE(d.Create());
    // The fault is set up before the click, so that the connection drops while a file is under way
    // and not before the transfer begins.
    nk4.Inject(sim::LanFault::DropAtBlock, 1, 1);
    desktop.ExpectMessageBox(QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"), ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Das Projekt auf dem NK 4 ist unvollständig!"), QStringLiteral("Fehler!"),
                             ui::MB_OK | ui::MB_ICONWARNING);
    d.ButtonItem(IDC_NETZ_TRANSFER).Click();
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(g_projectModified, 1);
    d.DestroyWindow();
}

}  // namespace
}  // namespace nittest
