// The main road through the program, headless: a new project with two units,
// two planned cards, Save As, reopening, programming unit 1 into the simulated
// head end, switching units and exit.
#include "DemoProjectSupport.h"
#include "MainFrameFixture.h"

#include "bus/ReplaceStatus.h"
#include "planning/PlanningIds.h"
#include "planning/TimerId.h"
#include "resources/MainFrameIds.h"
#include "resources/ProjektdatenDlgResource.h"
#include "sim/DemoHeadEnd.h"
#include "sim/HeadEnd.h"
#include "sim/SimLinks.h"
#include "sim/UnitReadProgramCards.h"

#include <QEvent>
#include <QFile>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace test {
namespace {

using EndToEnd = MainFrameFixture;

// The analogue satellite receivers with PAL output.
bool IsSatAnalogueType(int type) { return type == 0 || (type >= 64 && type <= 69); }

// What the project file holds: the project block, the project's units and
// the bus controller.
std::vector<uint8_t> StoreImage() {
    std::vector<uint8_t> image;
    auto add = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        image.insert(image.end(), b, b + n);
    };
    add(&g_project, sizeof g_project);
    add(g_units, sizeof(UnitRecord) * size_t(g_project.I32(ProjectBlock::kUnitCount)));
    add(&g_busController, sizeof g_busController);
    return image;
}

TEST_F(EndToEnd, NewPlanSaveReopenSwitchAndExit) {
    TestFrame& f = Start();

    // New: the project data ask for the units.
    desktop.OnModal(IDD_PROJEKTDATEN, [](ui::Dialog& d) {
        d.Combo(IDC_PROJDATA_UNIT_COUNT).SelectByUser(2);
        d.SetItemText(IDC_PROJDATA_SITE_NAME1, QStringLiteral("Kopfstelle Nord"));
        return ui::IDOK;
    });
    f.SendCommand(ID_FILE_NEW_PROJECT);
    Deliver();
    ASSERT_EQ(g_project.I32(ProjectBlock::kUnitCount), 2);
    EXPECT_EQ(g_project.Text(ProjectBlock::kSiteName1), "Kopfstelle Nord");
    EXPECT_EQ(g_project.BusAddress(0), kUnaddressedUnit);
    EXPECT_EQ(g_projectUntitled, 1);
    EXPECT_EQ(g_projectModified, 1);
    ASSERT_TRUE(f.Planning().IsCreated());
    EXPECT_TRUE(f.Channels().IsCreated());

    // Plan two cards in unit 1.
    W_SystemDlg& planning = f.Planning();
    for (int row : {0, 1}) {
        ui::ComboBox& types = planning.TypeCombo(row);
        ASSERT_GT(types.GetCount(), 1);
        types.SelectByUser(1);
    }
    Deliver();
    const int type0 = Card(0, 0).U8(CardRecord::kCardType);
    const int type1 = Card(0, 1).U8(CardRecord::kCardType);
    EXPECT_NE(type0, 0);
    EXPECT_NE(type1, 0);
    EXPECT_EQ(g_projectModified, 1);

    // Save As, then reopen: the store comes back byte for byte.
    desktop.ExpectFileDialog(QStringLiteral("Nord"));
    f.SendCommand(ID_FILE_SAVE_PROJECT_AS);
    const QString path = dir.FilePath("Nord.m16");
    ASSERT_TRUE(dir.Exists("Nord.m16"));
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_EQ(f.GetWindowText(), "ORNIX-Programmiersoftware - [ " + path + " ]");
    EXPECT_EQ(g_recentProjects[0], path);
    const std::vector<uint8_t> saved = StoreImage();

    desktop.ExpectFileDialog(path);
    f.SendCommand(ID_FILE_OPEN_PROJECT);
    Deliver();
    EXPECT_EQ(g_projectPath, path);
    const std::vector<uint8_t> reopened = StoreImage();
    ASSERT_EQ(reopened.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) ASSERT_EQ(reopened[i], saved[i]) << "store byte " << i;
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), type0);
    EXPECT_EQ(Card(0, 1).U8(CardRecord::kCardType), type1);
    EXPECT_EQ(g_projectModified, 0);

    // Program unit 1 into the simulated head end over the COM port: both
    // planned cards are written to their slots.
    sim::HeadEnd headEnd;
    sim::BaseUnit& unit = headEnd.AddUnit(kUnaddressedUnit, 0x6005);
    unit.version = {0x20, 0x20};
    const sim::UnitCards cards = sim::InstallUnitCards(headEnd);
    cards.Insert(unit, 0, type0);
    cards.Insert(unit, 1, type1);
    sim::SimSerialPort port{headEnd};
    std::strcpy(g_interfaceName, "COM1");
    f.Planning().ButtonItem(IDC_PROGRAM_UNIT).Click();
    Deliver();
    auto writesTo = [&](int slot) {
        int n = 0;
        for (const sim::Bytes& frame : headEnd.requests) n += frame[4] == 0x03 && frame.size() > 6 && frame[6] == slot + 1;
        return n;
    };
    EXPECT_EQ(writesTo(0), 1);
    EXPECT_EQ(writesTo(1), 1);
    EXPECT_EQ(f.Planning().IsBusy(), 0);
    EXPECT_EQ(g_projectModified, 1);
    f.SendCommand(ID_FILE_SAVE_PROJECT);   // saved under its name, no dialog
    Deliver();
    EXPECT_EQ(g_projectModified, 0);

    // Switch to unit 2 and back: nothing changes, so exit asks nothing.
    f.SendCommand(kShowUnitCommands[1]);
    Deliver();
    EXPECT_TRUE(f.IsCommandChecked(kShowUnitCommands[1]));
    f.SendCommand(kShowUnitCommands[0]);
    Deliver();
    EXPECT_EQ(g_projectModified, 0);

    // A change makes the exit ask.
    f.Planning().TypeCombo(2).SelectByUser(1);
    Deliver();
    EXPECT_EQ(g_projectModified, 1);
    desktop.ExpectMessageBox("Aktuelle Datei speichern?", "Möglicher Datenverlust!", std::nullopt, ui::IDCANCEL);
    EXPECT_FALSE(f.OnClose());
    desktop.ExpectMessageBox("Aktuelle Datei speichern?", "Möglicher Datenverlust!", std::nullopt, ui::IDNO);
    EXPECT_TRUE(f.OnClose());
    EXPECT_FALSE(f.Planning().IsCreated());
}

// What the channel overview lists, one line per entry.
QStringList ChannelLines(W_KanalProgTabDlg& overview) {
    overview.BuildChannelList();
    overview.SortChannelList();
    QStringList lines;
    for (int i = 0; i < overview.ChannelCount(); ++i) {
        const W_KanalProgTabDlg::ChannelEntry& e = overview.Channel(i);
        lines << QStringLiteral("%1/%2 %3 %4 %5 %6 %7")
                     .arg(e.unit + 1)
                     .arg(e.slot + 1)
                     .arg(e.label, e.programName)
                     .arg(e.frequency, 0, 'f', 1)
                     .arg(e.flags)
                     .arg(e.streamName);
    }
    return lines;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The file without what every save writes anew: the save tick of the
// project block and the date line.
QByteArray SavedContents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    QByteArray bytes = file.readAll();
    const qsizetype block = bytes.indexOf("[Projektdaten]\r\n") + 16;
    bytes.replace(block + qsizetype(ProjectBlock::kSaveTickCount), 4, QByteArray(4, '\0'));
    return bytes.left(bytes.lastIndexOf("Date: "));
}

// The offsets at which two files differ, the first few of them.
std::string Differences(const QByteArray& a, const QByteArray& b) {
    std::string offsets;
    int shown = 0;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()) && shown < 12; ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) {
            offsets += std::to_string(i) + " ";
            ++shown;
        }
    return offsets;
}

// A new project with the three units of the demo head end: each unit is read,
// the project saved and reopened. The cards read their operating parameters,
// so the reopened project asks for no synchronisation, and the channel
// overview shows after each read what it shows after reopening. Saved again,
// the reopened project writes the file it was loaded from.
TEST_F(EndToEnd, ReadTheDemoHeadEndSaveAndReopen) {
    sim::HeadEnd headEnd;
    const sim::UnitCards cards = sim::BuildDemoHeadEnd(headEnd);
    sim::SimSerialPort port{headEnd};
    std::strcpy(g_interfaceName, "COM1");
    TestFrame& f = Start();

    NewDemoProject(f, desktop);
    ASSERT_EQ(g_project.I32(ProjectBlock::kUnitCount), 3);
    QStringList afterRead;
    PaintCounter overview(f.Channels().Canvas());
    for (int unit : {0, 1, 2}) {
        SCOPED_TRACE(unit);
        f.SendCommand(kShowUnitCommands[unit]);
        Deliver();
        const int paints = overview.paints;
        f.Planning().ButtonItem(IDC_READ_UNIT).Click();
        Deliver();
        Deliver();
        EXPECT_EQ(f.Planning().IsBusy(), 0);
        // The overview draws its lists anew from what was read.
        EXPECT_GT(overview.paints, paints);
        afterRead = ChannelLines(f.Channels());
    }
    EXPECT_FALSE(ProjectNeedsCardSync());
    // The demo head end looks like one in service: every card but the routers
    // puts its first output on a channel, the analogue receivers of unit 3
    // included, and the overview lists them with their frequencies.
    for (int unit : {0, 1, 2})
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) {
            const int type = Card(unit, slot).U8(CardRecord::kCardType);
            if (type == 0 || type == 248 || type == 193) continue;
            EXPECT_NE(Card(unit, slot).Ansi(CardRecord::kOutputChannel), "frei") << unit + 1 << "/" << slot + 1;
        }
    for (int slot : {0, 1, 2}) EXPECT_TRUE(IsSatAnalogueType(Card(2, slot).U8(CardRecord::kCardType))) << slot;
    EXPECT_TRUE(afterRead.contains(QStringLiteral("1/1 K 21 belegt 474.0 33 ")));
    // Card 1 of unit 3 has failed and is off; its spare in card 4 puts out its channel.
    EXPECT_TRUE(afterRead.contains(QStringLiteral("3/4 S 12 belegt 238.2 0 ")));
    EXPECT_FALSE(std::any_of(afterRead.begin(), afterRead.end(),
                             [](const QString& l) { return l.startsWith(QLatin1String("3/1 ")); }));

    // A second of use: the planning window's tick keeps its placement in the project.
    f.Planning().OnTimer(0);
    desktop.ExpectFileDialog(QStringLiteral("Demo"));
    f.SendCommand(ID_FILE_SAVE_PROJECT_AS);
    const QString path = dir.FilePath("Demo.m16");
    ASSERT_TRUE(dir.Exists("Demo.m16"));
    desktop.ExpectFileDialog(path);
    f.SendCommand(ID_FILE_OPEN_PROJECT);
    Deliver();
    EXPECT_EQ(f.syncRequested, 0);
    EXPECT_EQ(ChannelLines(f.Channels()), afterRead);
    EXPECT_FALSE(afterRead.isEmpty());

    const QByteArray saved = SavedContents(path);
    ASSERT_FALSE(saved.isEmpty());
    f.Planning().OnTimer(0);
    f.SendCommand(ID_FILE_SAVE_PROJECT);
    EXPECT_TRUE(SavedContents(path) == saved);

    // "System auslesen" reads the units one after the other in the one
    // planning window, here with the controller reporting the switching of
    // unit 3's failed card to its spare. Saved, reopened and saved again, with
    // or without a tick between the load and the save, the project writes the
    // file it was loaded from.
    dir.Write(QStringLiteral("NK_Import/tmp/replace_status.txt"), QByteArray::fromStdString(sim::DemoReplaceStatus()));
    g_replacementsPending = 1;
    f.OnTimer(TiMainTick);
    ASSERT_EQ(g_replacementsApplied, 1);
    const int readSystem = f.Planning().RowLayout() == 1 ? IDC_READ_SYSTEM5 : IDC_READ_SYSTEM8;
    f.Planning().ButtonItem(readSystem).Click();
    Deliver();
    Deliver();
    EXPECT_EQ(f.Planning().IsBusy(), 0);
    f.Planning().OnTimer(0);
    f.SendCommand(ID_FILE_SAVE_PROJECT);
    const QByteArray read = SavedContents(path);
    ASSERT_FALSE(read.isEmpty());
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "tick before the save" : "save at once");
        desktop.ExpectFileDialog(path);
        f.SendCommand(ID_FILE_OPEN_PROJECT);
        Deliver();
        f.OnTimer(TiMainTick);
        if (tick) f.Planning().OnTimer(0);
        f.SendCommand(ID_FILE_SAVE_PROJECT);
        EXPECT_EQ(Differences(SavedContents(path), read), "");
    }
    g_replacementsPending = 0;
}

}  // namespace
}  // namespace test
