/*
 * Runs the project data dialog against the global project, bus controller and unit records, to
 * check what it shows, enables, asks and stores. The usual path is to plant values in those
 * globals, queue a handler that works the controls and names the closing button, open the dialog
 * modally, and compare the globals afterwards. Unit count and controller generation reach the
 * globals as soon as they are chosen, while the text fields wait for OK. A question or warning
 * opens inside the call that causes it, so its expected answer has to be queued before that call.
 */
#include "planning/ProjektdatenDlg.h"

#include "bus/NK4_Socket.h"
#include "harness/FieldKeys.h"
#include "harness/IpAddressCases.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "harness/TypeText.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "resources/ProjektdatenDlgResource.h"

#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <cstring>
#include <utility>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The globals outlive a test, so SetUp and TearDown put back what the dialog may have changed. The
// members are destroyed after TearDown, so the connection is closed while server_ still exists.
class ProjektdatenDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProject();
        std::strcpy(g_tvNormName, kDefaultTvNorm);
    }
    void TearDown() override {
        g_lanSocket.Close();
        std::strcpy(g_tvNormName, kDefaultTvNorm);
    }
    // An open connection to a controller on this machine.
    void ConnectLan() {
        // A test may call this repeatedly; the server goes on listening and only the connection is
        // made anew. No port is given to listen, so the system picks a free one and serverPort
        // tells which.
        if (!server_.isListening()) {
            ASSERT_TRUE(server_.listen(QHostAddress::LocalHost));
        }
        ASSERT_TRUE(g_lanSocket.Connect(QStringLiteral("127.0.0.1"), server_.serverPort(), 2000));
    }
    // Runs the dialog with fn inside; the dialog's answer is returned.
    template <class F> int Run(F fn) {
        desk_.OnModal<ProjektdatenDlg>(IDD_PROJEKTDATEN, fn);
        ProjektdatenDlg dlg;
        return dlg.DoModal();
    }
    // Fills all units, not just the first n, so that a unit beyond the planned count can show that
    // it was left alone. The card type and tuner value differ from unit to unit (index 2 gets 102
    // and 3), so data moved to another unit would be noticed.
    static void PlanUnits(int n) {
        g_project.SetI32(ProjectBlock::kUnitCount, n);
        for (int u = 0; u < kMaxUnits; ++u) {
            Card(u, 0).SetU8(CardRecord::kCardType, uint8_t(100 + u));
            CardStream(u, 7).SetU8(CardStreamRecord::kTunerA, uint8_t(1 + u));
            g_hardwareInfo[u].SetU8(HardwareInfo::kUnitVersion, 0x12);
            g_unitStatus[u].SetU8(UnitStatusRecord::kUnitStatusFlags, 3);
        }
    }
    static bool UnitKept(int u) {
        return Card(u, 0).U8(CardRecord::kCardType) == 100 + u &&
               CardStream(u, 7).U8(CardStreamRecord::kTunerA) == 1 + u &&
               g_hardwareInfo[u].U8(HardwareInfo::kUnitVersion) == 0x12 &&
               g_unitStatus[u].U8(UnitStatusRecord::kUnitStatusFlags) == 3;
    }
    // Not the opposite of UnitKept: a unit with only some of its four tables emptied satisfies
    // neither.
    static bool UnitCleared(int u) {
        return Card(u, 0).U8(CardRecord::kCardType) == 0 && CardStream(u, 7).U8(CardStreamRecord::kTunerA) == 0 &&
               g_hardwareInfo[u].U8(HardwareInfo::kUnitVersion) == 0 &&
               g_unitStatus[u].U8(UnitStatusRecord::kUnitStatusFlags) == 0;
    }

    test::TempProgramDir dir_;
    test::ScriptedDesktop desk_;
    QTcpServer server_;
};

TEST(ProjektdatenText, DropQuestionNamesTheUnitsInSingularOrPlural) {
    // Units are numbered from 1 on screen, so the text names keep + 1 up to count: keep 2 of 5
    // gives 3, 4 and 5. The last two are joined by "und", earlier ones by commas, and a single
    // unit takes the singular noun while the verb stays "werden".
    const struct {
        int keep, count;
        const char* units;
    } cases[] = {
        {4, 5, "Grundeinheit 5 "},
        {2, 5, "Grundeinheiten 3, 4 und 5 "},
        {3, 5, "Grundeinheiten 4 und 5 "},
        {0, 1, "Grundeinheit 1 "},
        {0, 3, "Grundeinheiten 1, 2 und 3 "},
        {17, 20, "Grundeinheiten 18, 19 und 20 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjektdatenDlg::DropUnitsQuestion(c.keep, c.count),
                  QStringLiteral("Die Konfigurationsdaten der ") + QString::fromUtf8(c.units) +
                      QStringLiteral("werden gelöscht!\n\nWirklich löschen?"))
            << c.keep << " of " << c.count;
}

TEST_F(ProjektdatenDlgTest, ShowsTheStoreWithItsChoices) {
    g_project.SetText(ProjectBlock::kSiteName1, QStringLiteral("Stadtwerke Süd"));
    g_project.SetText(ProjectBlock::kSitePlace, QStringLiteral("Ulm"));
    // The list of unit counts starts at 0, so 3 units select entry 3, whereas the port list starts
    // at COM 1, so port 4 selects entry 3.
    g_project.SetI32(ProjectBlock::kUnitCount, 3);
    g_project.SetU8(ProjectBlock::kSatIfFieldCount, 2);
    g_project.SetU8(ProjectBlock::kModemComPort, 4);
    g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("10.1.2.3"));
    g_project.SetText(ProjectBlock::kLoginUser, QStringLiteral("admin"));
    // The flag to keep the password is left unset, so this text is in the project but must not
    // appear in the field.
    g_project.SetText(ProjectBlock::kLoginPassword, QStringLiteral("geheim"));
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    g_busController.SetU8(BusControllerBlock::kModemType, 1);

    EXPECT_EQ(Run([](ProjektdatenDlg& d) {
                  EXPECT_EQ(d.GetWindowText(), "Projektdaten");
                  EXPECT_EQ(d.GetItemText(IDC_PROJDATA_SITE_NAME1), "Stadtwerke Süd");
                  EXPECT_EQ(d.GetItemText(IDC_PROJDATA_SITE_PLACE), "Ulm");
                  ui::ComboBox& ports = d.Combo(IDC_PROJDATA_MODEM_PORT);
                  EXPECT_EQ(ports.GetCount(), 50);
                  EXPECT_EQ(ports.GetLBText(49), "COM 50");
                  EXPECT_EQ(ports.GetCurSel(), 3);
                  EXPECT_EQ(d.Combo(IDC_PROJDATA_UNIT_COUNT).GetCount(), 21);
                  EXPECT_EQ(d.Combo(IDC_PROJDATA_UNIT_COUNT).GetCurSel(), 3);
                  EXPECT_EQ(d.Combo(IDC_PROJDATA_SATIF_COUNT).GetCurSel(), 2);
                  EXPECT_EQ(d.Combo(IDC_PROJDATA_MODEM_TYPE).GetCurSel(), 1);
                  // Without a bus system the generation shows "NK 2", whatever is stored.
                  EXPECT_EQ(d.Combo(IDC_PROJDATA_GENERATION).GetCurSel(), 1);
                  EXPECT_EQ(d.GetItemText(IDC_PROJDATA_CONTROLLER_IP), "10.1.2.3");
                  EXPECT_EQ(d.GetItemText(IDC_PROJDATA_LOGIN_USER), "admin");
                  // A password not kept in the project is not shown, and never in clear.
                  EXPECT_EQ(d.GetItemText(IDC_PROJDATA_LOGIN_PASSWORD), "");
                  auto* pw = qobject_cast<QLineEdit*>(d.Item(IDC_PROJDATA_LOGIN_PASSWORD)->Widget());
                  EXPECT_TRUE(pw && pw->echoMode() == QLineEdit::Password);
                  // This test writes no norm files, and the choice is disabled;
                  // RasterChoiceListsNormFilesAndWritesThePcNorm writes some and finds it enabled.
                  EXPECT_FALSE(d.Item(IDC_PROJDATA_CHANNEL_RASTER)->IsEnabled());
                  EXPECT_EQ(d.Combo(IDC_PROJDATA_CHANNEL_RASTER).GetLBText(0), "Norm B,G");
                  return ui::IDCANCEL;
              }),
              ui::IDCANCEL);
}

// A long site name opens selected whole in the first field and shown from
// its start, not from its end.
TEST_F(ProjektdatenDlgTest, ALongNameOpensSelectedFromItsStart) {
    const QString name = QStringLiteral("Stadtwerke Süd Kabelnetz Nord");
    g_project.SetText(ProjectBlock::kSiteName1, name);
    Run([&](ProjektdatenDlg& d) {
        auto* edit = qobject_cast<QLineEdit*>(d.Item(IDC_PROJDATA_SITE_NAME1)->Widget());
        EXPECT_EQ(d.Widget()->focusWidget(), edit);
        // Guards the test itself: in a field wide enough for the whole name, start and end would
        // both be visible and the checks below would prove little.
        EXPECT_GT(edit->fontMetrics().horizontalAdvance(name), edit->width());
        EXPECT_EQ(edit->selectedText(), name);
        // With the whole text selected the cursor can stand at either end. A line edit scrolls to
        // its cursor, so position 0 is what shows the start of the name.
        EXPECT_EQ(edit->cursorPosition(), 0);
        return ui::IDCANCEL;
    });
}

// A correction typed inside "Name 1" (30 characters at most): each key goes
// where the cursor is, a selection is replaced, Ctrl+Z takes back, and OK
// stores the text the field shows.
TEST_F(ProjektdatenDlgTest, OkStoresACorrectionTypedInsideTheName) {
    // Each key sequence begins with Home or End, so the place of the edit does not depend on the
    // selection the field opens with. In "Anlxxge Nord" five steps right pass the second x, two
    // backspaces remove both, and "a" completes "Anlage". In "Süd Anlage" three shifted steps
    // select "Süd", which the first typed letter replaces. The last case expects one Ctrl+Z to
    // bring back both deleted letters.
    const struct {
        const char* stored;
        const char* keys;
        const char* shown;
    } cases[] = {
        {"Anlage Nd", "<End><Left>or", "Anlage Nord"},
        {"Xnlage Nord", "<Home><Del>A", "Anlage Nord"},
        {"Süd Anlage", "<Home><S-Right><S-Right><S-Right>Nord", "Nord Anlage"},
        {"Anlxxge Nord", "<Home><Right><Right><Right><Right><Right><BS><BS>a", "Anlage Nord"},
        {"Anlage", "<Home>{Kabel}-", "Kabel-Anlage"},
        {"Anlage Nord", "<Home><Del><Del><C-Z>", "Anlage Nord"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        g_project.SetText(ProjectBlock::kSiteName1, QString::fromUtf8(c.stored));
        Run([&c](ProjektdatenDlg& d) {
            test::PressKeys(test::TypedLineEdit(d, IDC_PROJDATA_SITE_NAME1), QString::fromLatin1(c.keys));
            EXPECT_EQ(d.GetItemText(IDC_PROJDATA_SITE_NAME1).toStdString(), c.shown);
            return ui::IDOK;
        });
        EXPECT_EQ(g_project.Text(ProjectBlock::kSiteName1).toStdString(), c.shown);
    }
}

// With the font in use, the label ends before its choice begins.
TEST_F(ProjektdatenDlgTest, LabelsEndBeforeTheirChoices) {
    Run([](ProjektdatenDlg& d) {
        for (auto [text, choice] : {std::pair{"Anzahl der Grundeinheiten:", IDC_PROJDATA_UNIT_COUNT},
                                    {"Anzahl der SAT-ZF-Vorverteiler:", IDC_PROJDATA_SATIF_COUNT}}) {
            SCOPED_TRACE(text);
            const QLabel* label = nullptr;
            for (const QLabel* l : d.Widget()->findChildren<QLabel*>())
                if (l->text() == QString::fromUtf8(text)) label = l;
            // The labels are found by their text. A missing one is reported and skipped, because
            // an ASSERT cannot be used in a handler that returns a value.
            EXPECT_NE(label, nullptr);
            if (!label) continue;
            // Measures the drawn text rather than the label's rectangle, because text can be wider
            // than the label that holds it. The next check covers the rectangle, which may at most
            // touch the choice.
            EXPECT_LT(label->x() + label->fontMetrics().horizontalAdvance(label->text()), d.Item(choice)->Widget()->x());
            EXPECT_LE(label->geometry().right(), d.Item(choice)->Widget()->x());
        }
        return ui::IDCANCEL;
    });
}

TEST_F(ProjektdatenDlgTest, EnablingFollowsBusControllerAndBoxes) {
    // The bits stand in the order of ids: bit i belongs to ids[i], from Gen = 1 for the first to
    // Pw = 512 for the tenth. A new control needs its bit, its id in the same place and a higher
    // loop bound below.
    enum : unsigned { Gen = 1, Modem = 2, Ident = 4, Port = 8, Phone = 16, Tcp = 32, Ip = 64, User = 128, Keep = 256, Pw = 512 };
    const int ids[] = {IDC_PROJDATA_GENERATION,   IDC_PROJDATA_MODEM_TYPE,    IDC_PROJDATA_IDENT_CODE,
                       IDC_PROJDATA_MODEM_PORT,   IDC_PROJDATA_MODEM_PHONE,   IDC_PROJDATA_USE_TCPIP,
                       IDC_PROJDATA_CONTROLLER_IP, IDC_PROJDATA_LOGIN_USER,   IDC_PROJDATA_STORE_PASSWORD,
                       IDC_PROJDATA_LOGIN_PASSWORD};
    // In these cases the TCP/IP box opens the address field, but the login fields open only for
    // generation 3, and the password only if it is to be kept. With generation 2 and modem type 2
    // the keep flag is set too, yet user, keep box and password stay disabled, and so do modem
    // port and phone number.
    const struct {
        bool bus;
        int generation, modemType;
        bool tcp, keepPassword;
        unsigned enabled;
    } cases[] = {
        {false, 3, 0, true, true, 0},   // shows NK 2, so nothing of the controller
        {true, 0, 0, false, false, Gen | Modem | Ident | Port | Phone},
        {true, 3, 0, false, false, Gen | Tcp},
        {true, 3, 0, true, false, Gen | Tcp | Ip | User | Keep},
        {true, 3, 1, true, true, Gen | Tcp | Ip | User | Keep | Pw},
        {true, 2, 2, true, true, Gen | Modem | Ident | Tcp | Ip},   // IP gateway
        {true, 2, 2, false, false, Gen | Modem | Ident | Tcp},
    };
    for (const auto& c : cases) {
        g_project.SetI32(ProjectBlock::kHasBusSystem, c.bus);
        g_project.SetI32(ProjectBlock::kUseTcpIp, c.tcp);
        g_project.SetI32(ProjectBlock::kStoreLoginPassword, c.keepPassword);
        g_busController.SetU8(BusControllerBlock::kControllerGeneration, uint8_t(c.generation));
        g_busController.SetU8(BusControllerBlock::kModemType, uint8_t(c.modemType));
        Run([&](ProjektdatenDlg& d) {
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(d.Item(ids[i])->IsEnabled(), bool(c.enabled & (1u << i)))
                    << "control " << ids[i] << " bus " << c.bus << " generation " << c.generation << " modem "
                    << c.modemType << " tcp " << c.tcp;
            return ui::IDCANCEL;
        });
    }
}

TEST_F(ProjektdatenDlgTest, ChoosingNk4SwitchesModemOffAndTcpIpOn) {
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 1);
    Run([](ProjektdatenDlg& d) {
        EXPECT_TRUE(d.Item(IDC_PROJDATA_MODEM_TYPE)->IsEnabled());
        EXPECT_FALSE(d.Item(IDC_PROJDATA_USE_TCPIP)->IsEnabled());
        // Entry 3 is NK 4. The choice is written to the store at once, and the enabling follows it
        // without OK.
        d.Combo(IDC_PROJDATA_GENERATION).SelectByUser(3);
        EXPECT_EQ(g_busController.U8(BusControllerBlock::kControllerGeneration), 3);
        EXPECT_FALSE(d.Item(IDC_PROJDATA_MODEM_TYPE)->IsEnabled());
        EXPECT_FALSE(d.Item(IDC_PROJDATA_IDENT_CODE)->IsEnabled());
        EXPECT_TRUE(d.Item(IDC_PROJDATA_USE_TCPIP)->IsEnabled());
        // The bus system is on from the start, so the first click switches it off and disables the
        // generation choice; the second brings the state back to 1.
        d.CheckItem(IDC_PROJDATA_BUS_SYSTEM).Click();
        EXPECT_EQ(g_busSystemBoxState, 0);
        EXPECT_FALSE(d.Item(IDC_PROJDATA_GENERATION)->IsEnabled());
        d.CheckItem(IDC_PROJDATA_BUS_SYSTEM).Click();
        EXPECT_EQ(g_busSystemBoxState, 1);
        return ui::IDCANCEL;
    });
}

TEST_F(ProjektdatenDlgTest, ReducingUnitsAsksAndYesDropsEverythingOfThem) {
    PlanUnits(5);
    desk_.OnModal<ProjektdatenDlg>(IDD_PROJEKTDATEN, [this](ProjektdatenDlg& d) {
        // The box opens inside SelectByUser, so it has to be expected first. The text leaves out
        // the opening words of the question, which DropQuestionNamesTheUnitsInSingularOrPlural
        // checks in full.
        desk_.ExpectMessageBox(QStringLiteral("Grundeinheiten 3, 4 und 5 werden gelöscht!\n\nWirklich löschen?"),
                               QStringLiteral("Achtung, möglicher Datenverlust!"), ui::MB_YESNO | ui::MB_ICONQUESTION,
                               ui::IDYES);
        d.Combo(IDC_PROJDATA_UNIT_COUNT).SelectByUser(2);
        EXPECT_EQ(g_project.I32(ProjectBlock::kUnitCount), 2);
        EXPECT_EQ(g_projectModified, 1);
        // Raising the count again asks nothing.
        d.Combo(IDC_PROJDATA_UNIT_COUNT).SelectByUser(4);
        return ui::IDOK;
    });
    ProjektdatenDlg dlg;
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(g_project.I32(ProjectBlock::kUnitCount), 4);
    EXPECT_TRUE(UnitKept(0));
    EXPECT_TRUE(UnitKept(1));
    // Indexes 2 to 4 are the dropped units 3 to 5. Units 3 and 4 are counted again after the raise
    // to 4, but come back empty.
    for (int u = 2; u < 5; ++u) EXPECT_TRUE(UnitCleared(u)) << u;
    // Index 5 lay beyond the old count of 5, and PlanUnits filled it too, so it shows that
    // dropping stops at the old count.
    EXPECT_TRUE(UnitKept(5));
}

TEST_F(ProjektdatenDlgTest, NoKeepsTheUnitsAndReselectsTheirCount) {
    PlanUnits(5);
    desk_.OnModal<ProjektdatenDlg>(IDD_PROJEKTDATEN, [this](ProjektdatenDlg& d) {
        desk_.ExpectMessageBox(QStringLiteral("Grundeinheit 5 werden gelöscht!"), ui::IDNO);
        d.Combo(IDC_PROJDATA_UNIT_COUNT).SelectByUser(4);
        // The user's choice had already moved the list to 4 when the question came, so the dialog
        // has to set it back to 5; otherwise the list would show a count that was refused.
        EXPECT_EQ(d.Combo(IDC_PROJDATA_UNIT_COUNT).GetCurSel(), 5);
        return ui::IDOK;
    });
    ProjektdatenDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(g_project.I32(ProjectBlock::kUnitCount), 5);
    EXPECT_EQ(g_projectModified, 0);
    for (int u = 0; u < 5; ++u) EXPECT_TRUE(UnitKept(u)) << u;
}

TEST_F(ProjektdatenDlgTest, OkStoresTheControls) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    g_project.SetText(ProjectBlock::kLoginPassword, QStringLiteral("alt"));
    ConnectLan();
    for (SatIfFieldRecord& f : g_satIfFields) f.SetU8(SatIfFieldRecord::kBusAddress, 33);
    Run([](ProjektdatenDlg& d) {
        d.SetItemText(IDC_PROJDATA_SITE_NAME2, QStringLiteral("Anlage Nord"));
        d.SetItemText(IDC_PROJDATA_SITE_STREET, QStringLiteral("Hauptstraße 1"));
        // The clicks go from the outside in: the bus system box opens the generation, NK 4 opens
        // the TCP/IP box, that opens address, user and keep box, and the keep box opens the
        // password.
        d.CheckItem(IDC_PROJDATA_BUS_SYSTEM).Click();
        d.Combo(IDC_PROJDATA_GENERATION).SelectByUser(3);
        d.Combo(IDC_PROJDATA_MODEM_PORT).SelectByUser(11);
        // With NK 4 chosen, the phone number and the identification code are disabled, yet OK is
        // expected to store them all the same.
        d.SetItemText(IDC_PROJDATA_MODEM_PHONE, QStringLiteral("0731 123"));
        d.SetItemText(IDC_PROJDATA_IDENT_CODE, QStringLiteral("ABC"));
        d.CheckItem(IDC_PROJDATA_USE_TCPIP).Click();
        d.SetItemText(IDC_PROJDATA_CONTROLLER_IP, QStringLiteral("192.168.0.5"));
        d.SetItemText(IDC_PROJDATA_LOGIN_USER, QStringLiteral("service"));
        d.CheckItem(IDC_PROJDATA_STORE_PASSWORD).Click();
        d.SetItemText(IDC_PROJDATA_LOGIN_PASSWORD, QStringLiteral("pw1"));
        return ui::IDOK;
    });
    EXPECT_EQ(g_project.Text(ProjectBlock::kSiteName2), "Anlage Nord");
    EXPECT_EQ(g_project.Text(ProjectBlock::kSiteStreet), "Hauptstraße 1");
    EXPECT_EQ(g_project.I32(ProjectBlock::kHasBusSystem), 1);
    EXPECT_EQ(g_busController.U8(BusControllerBlock::kControllerGeneration), 3);
    EXPECT_EQ(g_project.U8(ProjectBlock::kModemComPort), 12);
    EXPECT_EQ(g_project.Text(ProjectBlock::kModemPhoneNumber), "0731 123");
    EXPECT_EQ(g_project.Text(ProjectBlock::kIdentificationCode), "ABC");
    EXPECT_EQ(g_project.I32(ProjectBlock::kUseTcpIp), 1);
    EXPECT_EQ(g_project.Text(ProjectBlock::kBusControllerIp), "192.168.0.5");
    EXPECT_EQ(g_project.Text(ProjectBlock::kLoginUser), "service");
    EXPECT_EQ(g_project.I32(ProjectBlock::kStoreLoginPassword), 1);
    EXPECT_EQ(g_project.Text(ProjectBlock::kLoginPassword), "pw1");
    EXPECT_EQ(g_project.Text(ProjectBlock::kTvNormName), "Norm B,G");
    // A new address ends the connection to the old one; no SAT-IF field is left addressed.
    EXPECT_FALSE(g_lanSocket.IsOpen());
    for (const SatIfFieldRecord& f : g_satIfFields) EXPECT_EQ(f.U8(SatIfFieldRecord::kBusAddress), 0);
}

// A value the lists lack shows, and OK stores, the entry that stands for
// it: a count beyond the list the most it offers (all the project holds),
// a modem port not chosen yet (a new project's 0) or beyond the list COM 1,
// which dialing takes, a generation or modem type the lists lack "NK 2" with
// an analogue modem, as without a bus system; no unit and no field the one
// unit OK plans.
TEST_F(ProjektdatenDlgTest, AValueTheListsLackShowsAndStoresTheEntryThatStandsForIt) {
    const auto count = [](int v) { g_project.SetI32(ProjectBlock::kUnitCount, v); };
    const auto fields = [](int v) { g_project.SetU8(ProjectBlock::kSatIfFieldCount, uint8_t(v)); };
    const auto port = [](int v) { g_project.SetU8(ProjectBlock::kModemComPort, uint8_t(v)); };
    // The bus system has to be on, since without it the generation shows "NK 2" whatever is stored
    // and the case would prove nothing. It stays on for the modem cases that follow.
    const auto generation = [](int v) {
        g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
        g_busController.SetU8(BusControllerBlock::kControllerGeneration, uint8_t(v));
    };
    const auto modem = [](int v) { g_busController.SetU8(BusControllerBlock::kModemType, uint8_t(v)); };
    // One number, entry, is checked twice: as the selection shown and as the value stored. Where
    // the two differ, stored converts, so a modem port of 1 comes back as 0 to match entry 0 for
    // COM 1.
    const struct Case {
        std::function<void(int)> plant;
        int value, list, entry;
        std::function<int()> stored;
    } cases[] = {
        // No unit and no field: the one unit OK plans (before a field is planted).
        {count, 0, IDC_PROJDATA_UNIT_COUNT, 1, [] { return g_project.I32(ProjectBlock::kUnitCount); }},
        {count, 25, IDC_PROJDATA_UNIT_COUNT, 20, [] { return g_project.I32(ProjectBlock::kUnitCount); }},
        {fields, 255, IDC_PROJDATA_SATIF_COUNT, 20, [] { return int(g_project.U8(ProjectBlock::kSatIfFieldCount)); }},
        {port, 0, IDC_PROJDATA_MODEM_PORT, 0, [] { return g_project.U8(ProjectBlock::kModemComPort) - 1; }},
        {port, 51, IDC_PROJDATA_MODEM_PORT, 0, [] { return g_project.U8(ProjectBlock::kModemComPort) - 1; }},
        {port, 255, IDC_PROJDATA_MODEM_PORT, 0, [] { return g_project.U8(ProjectBlock::kModemComPort) - 1; }},
        {generation, 7, IDC_PROJDATA_GENERATION, 1,
         [] { return int(g_busController.U8(BusControllerBlock::kControllerGeneration)); }},
        {modem, 5, IDC_PROJDATA_MODEM_TYPE, 0, [] { return int(g_busController.U8(BusControllerBlock::kModemType)); }},
        // An IP gateway, which the bus controller's configuration sets, has its own entry.
        {modem, 2, IDC_PROJDATA_MODEM_TYPE, 2, [] { return int(g_busController.U8(BusControllerBlock::kModemType)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "list " << c.list << " over " << c.value);
        // The rounds share one project. The count goes back to 1 before planting, so that a
        // planted count wins. The case with count 0 must stay first: once the SAT-IF case has
        // stored 20 fields, a count of 0 would be kept, as UnitCountStaysZeroOnlyWithSatIfFields
        // shows.
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        c.plant(c.value);
        Run([&](ProjektdatenDlg& d) {
            EXPECT_EQ(d.Combo(c.list).GetCurSel(), c.entry);
            return ui::IDOK;
        });
        EXPECT_EQ(c.stored(), c.entry);
    }
}

TEST_F(ProjektdatenDlgTest, LanConnectionStaysOnlyForTheSameLanController) {
    const struct {
        int generation, modemType;
        const char* ip;
        bool stays;
    } cases[] = {
        {3, 0, "10.0.0.1", true},    // NK 4, same address
        {3, 0, "10.0.0.2", false},   // NK 4, new address
        {2, 2, "10.0.0.1", true},    // IP gateway, same address
        {1, 0, "10.0.0.1", false},   // no LAN port
    };
    for (const auto& c : cases) {
        ConnectLan();
        g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
        // The server really listens on 127.0.0.1. The connection is judged by the address in the
        // project against the one typed, not by the socket's peer, or the cases that keep it could
        // not hold.
        g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("10.0.0.1"));
        g_busController.SetU8(BusControllerBlock::kControllerGeneration, uint8_t(c.generation));
        g_busController.SetU8(BusControllerBlock::kModemType, uint8_t(c.modemType));
        Run([&](ProjektdatenDlg& d) {
            d.SetItemText(IDC_PROJDATA_CONTROLLER_IP, QString::fromLatin1(c.ip));
            return ui::IDOK;
        });
        EXPECT_EQ(g_lanSocket.IsOpen(), c.stays) << c.generation << " " << c.ip;
        g_lanSocket.Close();
        // The address is stored even with generation 1, which has no LAN port; just the connection
        // ends.
        EXPECT_EQ(g_project.Text(ProjectBlock::kBusControllerIp), c.ip);
        EXPECT_EQ(g_busController.U8(BusControllerBlock::kModemType), c.modemType);
    }
}

// Switchings a connection left applied with no socket to close belong to the
// old controller as well: a new address ends them, the same one keeps them.
TEST_F(ProjektdatenDlgTest, ANewControllerAddressEndsSwitchingsLeftWithoutASocket) {
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same);
        // Both marks are set with no socket open, so closing a connection cannot be what clears
        // them; the change of address has to.
        g_replacementsPending = g_replacementsApplied = 1;
        g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
        g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("10.0.0.1"));
        g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
        Run([&](ProjektdatenDlg& d) {
            d.SetItemText(IDC_PROJDATA_CONTROLLER_IP, same ? QStringLiteral("10.0.0.1") : QStringLiteral("10.0.0.2"));
            return ui::IDOK;
        });
        EXPECT_EQ(g_replacementsApplied, same ? 1 : 0);
        EXPECT_EQ(g_replacementsPending, same ? 1 : 0);
    }
    // Puts both marks back even if a check above failed, so that no later test starts with
    // switchings pending.
    g_replacementsPending = g_replacementsApplied = 0;
}

// The controller's address is stored as typed, or refused with its range:
// the dialog stays open with the focus in the field and its text selected,
// and nothing of the dialog is stored.
TEST_F(ProjektdatenDlgTest, ControllerAddressIsStoredAsTypedOrRefused) {
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    g_project.SetI32(ProjectBlock::kUseTcpIp, 1);
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    for (const test::IpAddressCase& c : test::kIpAddressCases) {
        SCOPED_TRACE(c.text);
        // Old values are planted in each round, and the site name is changed along with the
        // address, so a refusal that stored part of the dialog would show.
        g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("10.9.8.7"));
        g_project.SetText(ProjectBlock::kSiteName1, QStringLiteral("alt"));
        Run([&](ProjektdatenDlg& d) {
            EXPECT_TRUE(d.Item(IDC_PROJDATA_CONTROLLER_IP)->IsEnabled());
            d.SetItemText(IDC_PROJDATA_SITE_NAME1, QStringLiteral("neu"));
            test::SetAsTyped(d, IDC_PROJDATA_CONTROLLER_IP, QString::fromLatin1(c.text));
            if (c.stored) return ui::IDOK;
            // Moves the focus away, so that finding it in the address field afterwards is the work
            // of the refusal.
            d.Item(IDC_PROJDATA_SITE_NAME1)->SetFocus();
            desk_.ExpectMessageBox(
                QStringLiteral("Die eingegebene IP-Adresse ist ungültig!\n\nGültige Eingaben: 0.0.0.0 bis 255.255.255.255"),
                QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
            // Calls OnOK directly instead of returning IDOK, because the handler has to look at
            // the dialog that stays open; Cancel then ends it without storing.
            d.OnOK();
            EXPECT_TRUE(d.IsModalRunning());
            auto* edit = qobject_cast<QLineEdit*>(d.Item(IDC_PROJDATA_CONTROLLER_IP)->Widget());
            EXPECT_EQ(d.Widget()->focusWidget(), edit);
            EXPECT_EQ(edit->selectedText(), QString::fromLatin1(c.text));
            return ui::IDCANCEL;
        });
        EXPECT_EQ(g_project.Text(ProjectBlock::kBusControllerIp), QString::fromLatin1(c.stored ? c.stored : "10.9.8.7"));
        EXPECT_EQ(g_project.Text(ProjectBlock::kSiteName1), QString::fromLatin1(c.stored ? "neu" : "alt"));
    }
}

// No address shows an empty field, so that the keys typed into it are the address.
TEST_F(ProjektdatenDlgTest, NoAddressShowsAnEmptyField) {
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    g_project.SetI32(ProjectBlock::kUseTcpIp, 1);
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    for (const char* stored : {"0.0.0.0", ""}) {
        SCOPED_TRACE(stored);
        g_project.SetText(ProjectBlock::kBusControllerIp, QString::fromLatin1(stored));
        Run([&](ProjektdatenDlg& d) {
            QLineEdit* edit = test::TypedLineEdit(d, IDC_PROJDATA_CONTROLLER_IP);
            EXPECT_EQ(edit->text(), QString());
            edit->end(false);
            for (QChar ch : QStringLiteral("127.0.0.1")) test::TypeKey(edit, ch);
            return ui::IDOK;
        });
        EXPECT_EQ(g_project.Text(ProjectBlock::kBusControllerIp), QStringLiteral("127.0.0.1"));
    }
}

// An empty field is no address ("0.0.0.0", as the IP control gives it). A
// text that is none in the disabled field cannot be mended there: the
// stored address stays, and the dialog closes.
TEST_F(ProjektdatenDlgTest, EmptyOrDisabledAddressFieldIsNoRefusal) {
    const struct {
        bool tcpIp;
        const char* text;
        const char* stored;
    } cases[] = {{true, "", "0.0.0.0"}, {false, "1.2.3", "10.9.8.7"}, {false, "10.1.1.1", "10.1.1.1"}};
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        g_project.SetI32(ProjectBlock::kUseTcpIp, c.tcpIp);
        g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("10.9.8.7"));
        EXPECT_EQ(Run([&](ProjektdatenDlg& d) {
                      EXPECT_EQ(d.Item(IDC_PROJDATA_CONTROLLER_IP)->IsEnabled(), c.tcpIp);
                      test::SetAsTyped(d, IDC_PROJDATA_CONTROLLER_IP, QString::fromLatin1(c.text));
                      return ui::IDOK;
                  }),
                  ui::IDOK);
        EXPECT_EQ(g_project.Text(ProjectBlock::kBusControllerIp), QString::fromLatin1(c.stored));
    }
}

TEST_F(ProjektdatenDlgTest, UntickingKeepPasswordEmptiesItAndOkClearsIt) {
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    g_project.SetI32(ProjectBlock::kUseTcpIp, 1);
    g_project.SetI32(ProjectBlock::kStoreLoginPassword, 1);
    g_project.SetText(ProjectBlock::kLoginPassword, QStringLiteral("geheim"));
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    Run([](ProjektdatenDlg& d) {
        EXPECT_EQ(d.GetItemText(IDC_PROJDATA_LOGIN_PASSWORD), "geheim");
        // Unticking empties the field at once; the empty text is then what OK stores over
        // "geheim".
        d.CheckItem(IDC_PROJDATA_STORE_PASSWORD).Click();
        EXPECT_EQ(d.GetItemText(IDC_PROJDATA_LOGIN_PASSWORD), "");
        EXPECT_FALSE(d.Item(IDC_PROJDATA_LOGIN_PASSWORD)->IsEnabled());
        return ui::IDOK;
    });
    EXPECT_EQ(g_project.I32(ProjectBlock::kStoreLoginPassword), 0);
    EXPECT_EQ(g_project.Text(ProjectBlock::kLoginPassword), "");
}

TEST_F(ProjektdatenDlgTest, UnitCountStaysZeroOnlyWithSatIfFields) {
    const struct {
        // With 2 SAT-IF fields a project can do without a unit and the 0 stays; with neither, OK
        // plans one unit.
        int fields, units;
    } cases[] = {{2, 0}, {0, 1}};
    for (const auto& c : cases) {
        g_project.SetI32(ProjectBlock::kUnitCount, 0);
        g_project.SetU8(ProjectBlock::kSatIfFieldCount, uint8_t(c.fields));
        Run([](ProjektdatenDlg&) { return ui::IDOK; });
        EXPECT_EQ(g_project.I32(ProjectBlock::kUnitCount), c.units) << c.fields;
        EXPECT_EQ(g_project.U8(ProjectBlock::kSatIfFieldCount), c.fields);
    }
}

TEST_F(ProjektdatenDlgTest, RasterChoiceListsNormFilesAndWritesThePcNorm) {
    // One byte is enough as content, since the entries come from the file names. The four files
    // give three entries with the built-in norm first: "Norm L" and "OIRT" join it, the extension
    // matches in either case, and the file named like the built-in norm adds none.
    dir_.Write(QStringLiteral("Norm L.tvn"), "x");
    dir_.Write(QStringLiteral("OIRT.TVN"), "x");
    dir_.Write(QStringLiteral("norm b,g.tvn"), "x");                      // the built-in norm, once
    dir_.Write(QStringLiteral("Ein sehr langer Name.tvn"), "x");         // 24 characters: not offered
    // The PC's norm file has to exist for a choice to hold; without it the selection falls back,
    // as the next test shows.
    dir_.Write(QStringLiteral("NORM_TV.CFG"), "[TV_Norm]\r\nNorm B,G\r\n");
    Run([](ProjektdatenDlg& d) {
        ui::ComboBox& raster = d.Combo(IDC_PROJDATA_CHANNEL_RASTER);
        EXPECT_TRUE(raster.IsEnabled());
        EXPECT_EQ(raster.GetCount(), 3);
        EXPECT_EQ(raster.GetLBText(1), "Norm L");
        EXPECT_EQ(raster.GetLBText(2), "OIRT");
        EXPECT_EQ(raster.GetCurSel(), 0);
        raster.SelectByUser(2);
        return ui::IDOK;
    });
    EXPECT_STREQ(g_tvNormName, "OIRT");
    EXPECT_EQ(g_project.Text(ProjectBlock::kTvNormName), "OIRT");
    EXPECT_EQ(dir_.Read(QStringLiteral("NORM_TV.CFG")), QByteArray("[TV_Norm]\r\nOIRT\r\n"));
}

TEST_F(ProjektdatenDlgTest, WithoutPcNormFileEveryRasterFallsBackToTheBuiltInOne) {
    dir_.Write(QStringLiteral("OIRT.tvn"), "x");
    Run([](ProjektdatenDlg& d) {
        // The norm file is offered as entry 1, but choosing it jumps back to entry 0 at once,
        // before OK.
        d.Combo(IDC_PROJDATA_CHANNEL_RASTER).SelectByUser(1);
        EXPECT_EQ(d.Combo(IDC_PROJDATA_CHANNEL_RASTER).GetCurSel(), 0);
        return ui::IDOK;
    });
    EXPECT_STREQ(g_tvNormName, "Norm B,G");
    EXPECT_EQ(g_project.Text(ProjectBlock::kTvNormName), "Norm B,G");
    EXPECT_FALSE(dir_.Exists(QStringLiteral("NORM_TV.CFG")));
}

}  // namespace
