// The planning window's rows per device type, the device-type choice with its
// questions, the messages to the main window and the types a unit keeps.
#include <QLabel>
#include <QWidget>

#include "harness/LabelInk.h"
#include "planning/PlanningSeams.h"
#include "planning/PlanningTestSupport.h"

namespace {

using planningtest::PlanningTest;

class W_SystemLayoutTest : public PlanningTest {
protected:
    int VisibleRows() const {
        int n = 0;
        for (int r = 0; r < 8; ++r) n += dlg.Item(kCardTypeIds[r])->IsVisible();
        return n;
    }
};

TEST_F(W_SystemLayoutTest, RowsAndButtonsPerDeviceType) {
    struct Case {
        int deviceType;
        int rows;
        int entry;
        bool fiveRowBottom;
        bool hardwareConfig;
        bool unitCommands;
    } cases[] = {
        {kDeviceFiveSlot, 5, 0, true, false, true},    {kDeviceEightSlot, 8, 1, false, true, true},
        {kDevice16Input, 8, 2, false, true, true},     {kDeviceOneSlot, 1, 3, false, true, true},
        {kDeviceTwoSlotTwin, 2, 4, false, false, true}, {kDeviceExternal, 8, 5, false, true, false},
    };
    for (const Case& c : cases) {
        SetDevice(0, c.deviceType);
        Open();
        SCOPED_TRACE(c.deviceType);
        EXPECT_EQ(VisibleRows(), c.rows);
        EXPECT_EQ(g_unitSlotCount, c.rows);
        EXPECT_EQ(dlg.Combo(IDC_DEVICE_TYPE).GetCurSel(), c.entry);
        EXPECT_EQ(dlg.Item(IDC_CLOSE5)->IsVisible(), c.fiveRowBottom);
        EXPECT_EQ(dlg.Item(IDC_CLOSE8)->IsVisible(), !c.fiveRowBottom);
        EXPECT_EQ(dlg.RowLayout(), c.fiveRowBottom ? 1 : 0);
        EXPECT_EQ(dlg.Item(IDC_HARDWARE_CONFIG)->IsEnabled(), c.hardwareConfig);
        if (!c.fiveRowBottom) {
            for (int id : {IDC_READ_UNIT, IDC_PROGRAM_UNIT, IDC_READ_CARD_TYPES8, IDC_PROGRAM_SYSTEM8})
                EXPECT_EQ(dlg.Item(id)->IsEnabled(), c.unitCommands) << id;
        }
        EXPECT_EQ(dlg.GetWindowText(), QStringLiteral("Planungsfenster der 1. Grundeinheit - [ Busadresse: 1 ]"));
        dlg.DestroyWindow();
    }
}

TEST_F(W_SystemLayoutTest, TheFiveRowWindowIsFiveSixthsHigh) {
    SetDevice(0, kDeviceEightSlot);
    Open();
    const int eight = dlg.Widget()->height();
    ui::ComboBox& types = dlg.Combo(IDC_DEVICE_TYPE);
    types.SelectByUser(0);
    EXPECT_EQ(dlg.Widget()->height(), eight * 5 / 6);
    EXPECT_EQ(dlg.RowLayout(), 1);
    // Back to eight rows, the window has its eight-row height again, not the
    // pixels fewer that 6/5 of the rounded five-row height would give.
    types.SelectByUser(1);
    EXPECT_EQ(dlg.Widget()->height(), eight);
    EXPECT_EQ(dlg.RowLayout(), 0);
    EXPECT_FALSE(dlg.ProgramCombo(5, 1).IsEnabled());
    EXPECT_GE(owner.Count(FmProjectModified), 0);
}

// Dropping slots asks when a dropped slot holds a card; No keeps everything.
TEST_F(W_SystemLayoutTest, DroppingSlotsAsksAndNoKeepsTheCards) {
    struct Case {
        int entry;
        const char* question;
        int usedSlot;
        int rowsAfter;
        int slotCountAfterNo;
    } cases[] = {
        {0, "Achtung, die Eingaben der Karten 6-8 werden gelöscht!\n\nFunktion weiter ausführen?", 6, 5, 8},
        {3, "Achtung, die Eingaben der Karten 2-8 werden gelöscht!\n\nFunktion weiter ausführen?", 1, 1, 8},
        {4, "Achtung, die Eingaben der Karten 3-8 werden gelöscht!\n\nFunktion weiter ausführen?", 2, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        CardRecord& card = Plan(0, c.usedSlot, 64);
        card.SetAnsi(CardRecord::kName, "RTL");
        CardStream(0, c.usedSlot).SetU8(1000, 0x5A);
        Open();

        desktop.ExpectMessageBox(QString::fromUtf8(c.question), QStringLiteral("Achtung, möglicher Datenverlust!"),
                                 ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
        dlg.Combo(IDC_DEVICE_TYPE).SelectByUser(c.entry);
        EXPECT_EQ(VisibleRows(), 8);
        EXPECT_EQ(dlg.Combo(IDC_DEVICE_TYPE).GetCurSel(), 1);
        EXPECT_EQ(g_unitSlotCount, c.slotCountAfterNo);
        EXPECT_EQ(g_units[0].header.U8(UnitHeader::kDeviceType), kDeviceEightSlot);
        EXPECT_EQ(card.U8(CardRecord::kCardType), 64);

        desktop.ExpectMessageBox(QString::fromUtf8(c.question), QStringLiteral("Achtung, möglicher Datenverlust!"),
                                 ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
        dlg.Combo(IDC_DEVICE_TYPE).SelectByUser(c.entry);
        EXPECT_EQ(VisibleRows(), c.rowsAfter);
        // The dropped slot reads as empty, record and stream record alike.
        for (int s = c.rowsAfter; s < 8; ++s) {
            EXPECT_EQ(Card(0, s).U8(CardRecord::kCardType), 0);
            EXPECT_TRUE(Card(0, s).Ansi(CardRecord::kName).empty());
        }
        EXPECT_EQ(CardStream(0, c.usedSlot).U8(1000), 0);
        dlg.DestroyWindow();
    }
}

TEST_F(W_SystemLayoutTest, FiveSlotsWithoutCardsInTheDroppedSlotsAsksNothing) {
    SetDevice(0, kDeviceEightSlot);
    Plan(0, 4, 64);
    Open();
    dlg.Combo(IDC_DEVICE_TYPE).SelectByUser(0);
    EXPECT_EQ(VisibleRows(), 5);
    EXPECT_EQ(Card(0, 4).U8(CardRecord::kCardType), 64);
    EXPECT_EQ(g_units[0].header.U8(UnitHeader::kDeviceType), kDeviceFiveSlot);
}

TEST_F(W_SystemLayoutTest, ExternalUnitsOfferOnlyTheirTwoTypes) {
    SetDevice(0, kDeviceExternal);
    Open();
    QStringList names;
    for (int i = 0; i < dlg.TypeCombo(0).GetCount(); ++i) names << dlg.TypeCombo(0).GetLBText(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("unbekannt"), QStringLiteral("DVB-S/QAM 103")}));
}

TEST_F(W_SystemLayoutTest, SmallUnitsLeaveOutTheTypesTheyCannotCarry) {
    auto offered = [&](int row, const char* name) { return dlg.TypeCombo(row).FindStringExact(QString::fromLatin1(name)) >= 0; };
    SetDevice(0, kDeviceFiveSlot);
    Open();
    EXPECT_FALSE(offered(0, "Quad-SF 192"));
    EXPECT_FALSE(offered(0, "Quad-SF 150"));
    EXPECT_TRUE(offered(0, "QAM-Twin TM 112"));
    dlg.DestroyWindow();

    SetDevice(0, kDeviceEightSlot);
    Open();
    EXPECT_FALSE(offered(0, "DVB-PAL Twin 211"));
    EXPECT_TRUE(offered(0, "Quad-SF 150"));
    dlg.DestroyWindow();
    g_eightSlotExtendedTypes = 1;
    Open();
    EXPECT_TRUE(offered(0, "DVB-PAL Twin 211"));
    dlg.DestroyWindow();

    g_allCardTypesAllowed = 1;
    SetDevice(0, kDeviceFiveSlot);
    Open();
    EXPECT_TRUE(offered(0, "Quad-SF 192"));
}

// A project made with /V, or with a code the table has no row for, shows
// its card and keeps the record until the user chooses another type.
TEST_F(W_SystemLayoutTest, AStoredTypeTheUnitDoesNotOfferIsShownAndKept) {
    SetDevice(0, kDeviceFiveSlot);
    CardRecord& quad = Plan(0, 0, 192);
    quad.SetAnsi(CardRecord::kName, "Paket");
    quad.SetAnsi(CardRecord::kOutputChannel, "K 21");
    CardRecord& unlisted = Plan(0, 1, 149);
    unlisted.SetAnsi(CardRecord::kName, "Vier");
    CardStream(0, 1).SetU8(5000, 0x77);
    Open();
    EXPECT_EQ(Selected(dlg.TypeCombo(0)), QStringLiteral("Quad-SF 192"));
    EXPECT_EQ(Selected(dlg.TypeCombo(1)), QStringLiteral("Typ 149"));
    dlg.RefreshUnitView();
    dlg.SendNotify(IDC_CLOSE5, ui::Notify::Clicked);
    EXPECT_EQ(quad.U8(CardRecord::kCardType), 192);
    EXPECT_EQ(quad.Ansi(CardRecord::kName), "Paket");
    EXPECT_EQ(unlisted.U8(CardRecord::kCardType), 149);
    EXPECT_EQ(unlisted.Ansi(CardRecord::kName), "Vier");
    EXPECT_EQ(CardStream(0, 1).U8(5000), 0x77);

    // Choosing another type is what clears it.
    ChooseType(1, QStringLiteral("unbekannt"));
    EXPECT_EQ(unlisted.U8(CardRecord::kCardType), 0);
    EXPECT_EQ(CardStream(0, 1).U8(5000), 0);
}

TEST_F(W_SystemLayoutTest, MessagesToTheMainWindow) {
    SetDevice(0, kDeviceEightSlot);
    Open();
    EXPECT_EQ(owner.messages, std::vector<unsigned>{FmProjectUnmodified});
    ChooseType(0, QStringLiteral("SAT analog 64"));
    Deliver();
    EXPECT_EQ(owner.Count(FmProjectModified), 1);
    EXPECT_EQ(g_projectModified, 1);

    owner.messages.clear();
    dlg.SendNotify(IDC_CLOSE8, ui::Notify::Clicked);
    Deliver();
    EXPECT_EQ(owner.messages, std::vector<unsigned>{FmUnitViewClosed});
}

// A rebuild cancels only the marks of its own filling: an edit made before
// stays unsaved, also when the user switches to another unit.
TEST_F(W_SystemLayoutTest, RebuildingKeepsAnEarlierChangeUnsaved) {
    SetDevice(0, kDeviceEightSlot);
    SetDevice(1, kDeviceEightSlot);
    Open();
    EXPECT_EQ(g_projectModified, 0);
    ChooseType(0, QStringLiteral("SAT analog 64"));
    dlg.DestroyWindow();
    Open(1);
    Deliver();
    EXPECT_EQ(g_projectModified, 1);
    EXPECT_EQ(owner.Count(FmProjectUnmodified), 1);

    // Unchanged, a rebuild leaves the project unmodified.
    g_projectModified = 0;
    dlg.ClearRows();
    dlg.RefreshUnitView();
    Deliver();
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_EQ(owner.Count(FmProjectUnmodified), 2);
}

TEST_F(W_SystemLayoutTest, PlacementOnAScreenIsRestoredOtherwiseCentred) {
    SetDevice(0, kDeviceEightSlot);
    g_project.SetU8(ProjectBlock::kPlanningUnit, 0x80);
    g_project.SetI16(ProjectBlock::kPlanningRect, 20);
    g_project.SetI16(ProjectBlock::kPlanningRect + 2, 30);
    g_project.SetI16(ProjectBlock::kPlanningRect + 4, 516);
    g_project.SetI16(ProjectBlock::kPlanningRect + 6, 401);
    Open();
    EXPECT_EQ(dlg.Widget()->pos(), QPoint(20, 30));
    // The stored size is not applied, and the project keeps it until the tick.
    EXPECT_NE(dlg.Widget()->height(), 401);
    EXPECT_EQ(g_project.I16(ProjectBlock::kPlanningRect + 4), 516);
    EXPECT_EQ(g_project.I16(ProjectBlock::kPlanningRect + 6), 401);
    dlg.DestroyWindow();

    g_project.SetI16(ProjectBlock::kPlanningRect, 30000);
    Open();
    EXPECT_NE(dlg.Widget()->pos(), QPoint(30000, 30));
    EXPECT_LT(dlg.Widget()->pos().x(), 30000);
}

TEST_F(W_SystemLayoutTest, AssigningInputsSetsTheDefaultSupplyAndReloads) {
    // The SAT input dialogs belong to the satellite library, which installs
    // them at start; here they only count their calls.
    int plain = 0, m16 = 0;
    planning::SetSatInputDialogHooks([&](W_SystemDlg&) { ++plain; }, [&](W_SystemDlg&) { ++m16; });
    SetDevice(0, kDeviceFiveSlot);
    Open();
    owner.messages.clear();
    dlg.SendNotify(IDC_ASSIGN_INPUTS, ui::Notify::Clicked);
    Deliver();
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(m16, 0);
    EXPECT_EQ(g_units[0].header.U8(UnitHeader::kSupplyFlags), 0x41);
    EXPECT_EQ(owner.Count(FmProjectModified), 1);
    planning::SetSatInputDialogHooks(nullptr, nullptr);
}

}  // namespace

namespace {

// The status text shows every phase text whole: with the dots above "Ü" and
// the trailing dots, and wide enough for the longest text a unit's
// programming sets there; the next phase text leaves nothing of the last,
// "Überprüfung" not its dots over "Alle".
TEST_F(W_SystemLayoutTest, TheStatusTextShowsItsPhaseTextsWhole) {
    Open();
    auto* label = qobject_cast<QLabel*>(dlg.Item(IDC_STATUS_TEXT)->Widget());
    ASSERT_NE(label, nullptr);
    const QString checking = QStringLiteral("Überprüfung der installierten Einsteckkarten...");
    for (const QString& text : {checking,
                                QStringLiteral("Überprüfung der installierten Einsteckkarten der 12. Grundeinheit..."),
                                QStringLiteral("Vorbereitung zum Lesen der Netzwerkinformationen der 12. Grundeinheit...")}) {
        SCOPED_TRACE(text.toStdString());
        dlg.SetStatusText(text);
        EXPECT_EQ(test::LabelTextCut(label), "");
        EXPECT_GE(label->contentsRect().width(), QFontMetrics(label->font()).horizontalAdvance(text));
    }
    ASSERT_TRUE(label->isVisible());
    EXPECT_TRUE(test::LeavesNoTrace(label, checking, QStringLiteral("Alle Einsteckkarten werden programmiert...")));
}

}  // namespace
