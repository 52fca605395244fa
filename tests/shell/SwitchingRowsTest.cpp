// The planning window's rows while the bus controller reports a spare-card
// switching: closed in the tick that applies it, and open again after every
// path that ends it, whether it rebuilds the window or reuses it.
#include "SwitchingOverLan.h"

#include "cards/receivers/AnalogueReceiverIds.h"
#include "planning/FrameMessage.h"
#include "planning/W_SystemDlg.h"
#include "resources/ProjektdatenDlgResource.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

#include <array>
#include <functional>

namespace test {
namespace {

constexpr int kRowControls = 6;

// Type, programs, output channels and "Details" of a row, in that order.
std::array<int, kRowControls> RowControls(int row) {
    return {kCardTypeIds[row], kProgramAIds[row], kProgramBIds[row], kOutputAIds[row], kOutputBIds[row], kDetailsIds[row]};
}

using RowStates = std::array<std::array<bool, kRowControls>, 8>;

RowStates EnabledControls(W_SystemDlg& w) {
    RowStates states{};
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < kRowControls; ++k) states[size_t(r)][size_t(k)] = w.Item(RowControls(r)[size_t(k)])->IsEnabled();
    return states;
}

int ShownDeviceType() { return g_units[g_currentUnit].header.U8(UnitHeader::kDeviceType); }

uint64_t BytesSentToController() {
    const io::TcpSocket* s = g_lanSocket.Socket();
    return s ? s->BytesSent() : 0;
}

class SwitchingRows : public SwitchingOverLan {
protected:
    // Unit 3 planned, saved, shown and logged in: the tick applied the
    // controller's switching (card 1 failed, card 4 holds its copy).
    TestFrame& SwitchedUnit3() {
        TestFrame& f = StartLanProject();
        PlanUnit3();
        desktop.ExpectFileDialog(QStringLiteral("Anlage"));
        f.SendCommand(ID_FILE_SAVE_PROJECT_AS);
        EXPECT_TRUE(dir.Exists("Anlage.m16"));
        f.SendCommand(kShowUnitCommands[2]);
        Deliver();
        LogIn(f);
        EXPECT_EQ(g_replacementsApplied, 1);
        EXPECT_TRUE(SpareHoldsCopy(2, 3));
        return f;
    }

    // "Abmelden", and the tick that reverts the switchings.
    static void LogOut(TestFrame& f) {
        f.SendCommand(ID_NK4_LOGOUT);
        f.OnTimer(TiMainTick);
    }
    // The connection left idle past its time-out, and the tick that ends it.
    void IdleOut(TestFrame& f) {
        clock.Advance(290001);
        f.OnTimer(TiMainTick);
    }

    // The failed card's row and the spare's with its copy are closed, and so is
    // programming.
    static void ExpectSwitchedRowsClosed(W_SystemDlg& w) {
        for (int row : {0, 3})
            for (int id : RowControls(row)) EXPECT_FALSE(w.Item(id)->IsEnabled()) << "row " << row + 1 << ", id " << id;
        for (int id : {IDC_PROGRAM_UNIT, IDC_PROGRAM_SYSTEM8, IDC_PROGRAM_SYSTEM5, IDC_DEVICE_TYPE})
            EXPECT_FALSE(w.Item(id)->IsEnabled()) << "id " << id;
    }

    // Every row of the shown unit is open, and each control is in the state a
    // window opened on the unit anew gives it.
    void ExpectRowsAsInANewWindow(TestFrame& f) {
        W_SystemDlg& w = f.Planning();
        ASSERT_TRUE(w.IsCreated());
        for (int r = 0; r < 8; ++r) {
            if (!W_SystemDlg::RowVisible(ShownDeviceType(), r)) continue;
            EXPECT_TRUE(w.TypeCombo(r).IsEnabled()) << "row " << r + 1;
            EXPECT_TRUE(w.Item(kDetailsIds[r])->IsEnabled()) << "row " << r + 1;
            EXPECT_FALSE(w.Item(kReplacementIds[r])->IsVisible()) << "row " << r + 1;
        }
        EXPECT_TRUE(w.Item(IDC_DEVICE_TYPE)->IsEnabled());
        EXPECT_TRUE(w.Item(IDC_PROGRAM_UNIT)->IsEnabled());
        const RowStates shown = EnabledControls(w);
        const int unit = g_currentUnit;
        f.PostMessage(FmUnitViewClosed, 1, 0);
        Deliver();
        ASSERT_FALSE(w.IsCreated());
        f.SendCommand(kShowUnitCommands[unit]);
        Deliver();
        EXPECT_EQ(EnabledControls(f.Planning()), shown);
    }
};

// The login's tick applies the switching and closes the failed card's row
// and the spare's with its copy at once, without waiting for the planning
// window's own tick; a list that names another card closes that row in the
// tick that takes it.
TEST_F(SwitchingRows, ARowIsClosedInTheTickThatAppliesItsCopy) {
    TestFrame& f = SwitchedUnit3();
    W_SystemDlg& w = f.Planning();
    for (int row : {0, 3})
        for (int id : RowControls(row)) EXPECT_FALSE(w.Item(id)->IsEnabled()) << "row " << row + 1 << ", id " << id;
    EXPECT_TRUE(w.TypeCombo(1).IsEnabled());
    EXPECT_TRUE(w.Item(kDetailsIds[1])->IsEnabled());
    EXPECT_TRUE(w.Item(kReplacementIds[0])->IsVisible());
    EXPECT_EQ(w.GetItemText(kReplacementIds[0]), QStringLiteral("->#4 in Adr.3"));
    EXPECT_FALSE(w.Item(IDC_PROGRAM_UNIT)->IsEnabled());

    ControllerLists("Card,3,2,3,4\r\n");
    ASSERT_EQ(LogInAgain(f), ResOk);
    ASSERT_EQ(FailedMark(2, 1), 1);
    ASSERT_TRUE(SpareHoldsCopy(2, 3));
    for (int row : {1, 3})
        for (int id : RowControls(row)) EXPECT_FALSE(w.Item(id)->IsEnabled()) << "row " << row + 1 << ", id " << id;
    EXPECT_TRUE(w.Item(kReplacementIds[1])->IsVisible());
    EXPECT_FALSE(w.Item(kReplacementIds[0])->IsVisible());
}

// Each path that ends the switchings leaves every row of the shown unit open
// and as a newly opened window has it, whether the path rebuilds the window
// (the tick's revert after a logout or an idle time-out, a load, a controller
// import) or reuses it ("Neu", the close prompt of a cancelled "Öffnen", a
// new controller address).
TEST_F(SwitchingRows, EveryPathThatEndsTheSwitchingsOpensTheRows) {
    const struct {
        const char* path;
        std::function<void(TestFrame&)> run;
    } paths[] = {
        {"Abmelden", [](TestFrame& f) { LogOut(f); }},
        {"idle connection", [this](TestFrame& f) { IdleOut(f); }},
        {"Neu", [this](TestFrame& f) { NewDemoProject(f, desktop); }},
        {"Öffnen cancelled", [this](TestFrame& f) {
             desktop.ExpectFileDialogCancel();
             f.SendCommand(ID_FILE_OPEN_PROJECT);
             Deliver();
         }},
        {"Öffnen", [this](TestFrame& f) { Open(f, dir.FilePath("Anlage.m16")); }},
        {"Projektdaten", [this](TestFrame& f) {
             desktop.OnModal(IDD_PROJEKTDATEN, [](ui::Dialog& d) {
                 d.SetItemText(IDC_PROJDATA_CONTROLLER_IP, QStringLiteral("127.0.0.2"));
                 return ui::IDOK;
             });
             f.SendCommand(ID_PROJECT_DATA);
             Deliver();
         }},
        {"Projekt vom NK 4 importieren", [this](TestFrame& f) {
             desktop.AllowMessageBox(QStringLiteral("Projekt auf dem NK 4 ersetzen?"), ui::IDYES);
             desktop.AllowMessageBox(QStringLiteral("Jetzt ausloggen?"), ui::IDNO);
             f.SendCommand(ID_TRANSFER_PROJECT_NK4);
             ControllerListsNone();
             f.SendCommand(ID_IMPORT_PROJECT_NK4);
             Deliver();
             EXPECT_EQ(g_projectPath, dir.FilePath("NK_Import/Anlage.m16"));
         }},
    };
    // A window opened while the switching lasts has every row closed.
    for (const bool reopened : {false, true})
        for (const auto& p : paths) {
            SCOPED_TRACE(p.path);
            SCOPED_TRACE(reopened ? "unit shown again during the switching" : "unit shown before the login");
            TestFrame& f = SwitchedUnit3();
            if (reopened) {
                f.SendCommand(kShowUnitCommands[2]);
                ASSERT_FALSE(f.Planning().TypeCombo(1).IsEnabled());
            }
            f.Planning().OnTimer(TiPlanningTick);
            p.run(f);
            EXPECT_EQ(g_replacementsPending, 0);
            EXPECT_EQ(g_replacementsApplied, 0);
            ExpectRowsAsInANewWindow(f);
            frame.reset();
            g_lanSocket.Close();
            ControllerLists(sim::DemoReplaceStatus());
        }
}

// Every fill of the rows that opens the type, program and output choices
// leaves the switched rows closed at once, without the planning window's
// tick: what a user chose on the spare in that second would be lost when
// the switching ends.
TEST_F(SwitchingRows, NoRefillOpensASwitchedRow) {
    const struct {
        const char* path;
        std::function<void(TestFrame&, W_SystemDlg&)> run;
    } paths[] = {
        {"card editor closed", [this](TestFrame&, W_SystemDlg& w) {
             desktop.OnModal(analogue::IDD_KARTE_A, [](ui::Dialog&) { return ui::IDCANCEL; });
             w.OpenCardEditor(2);
         }},
        {"Auslesen", [](TestFrame&, W_SystemDlg& w) { w.OnReadUnit(); }},
        {"Kartentypen lesen", [this](TestFrame&, W_SystemDlg& w) {
             // The demo's unit 3 has no fifth card.
             desktop.ExpectMessageBox(QStringLiteral("Die Einsteckkarte ist nicht ansprechbar!"), ui::IDYES);
             w.OnReadCardTypes();
         }},
        {"end of a transfer", [](TestFrame&, W_SystemDlg& w) { w.RefreshAfterTransfer(); }},
        {"Eingänge belegen", [this](TestFrame&, W_SystemDlg& w) {
             desktop.AllowMessageBox(QStringLiteral("Keine Satellitendatenbanken gefunden!"), ui::IDOK);
             for (int id : {IDD_SAT_EINGANG, IDD_SAT_EINGANG_M16})
                 desktop.AllowModal(id, [](ui::Dialog&) { return ui::IDCANCEL; });
             w.OnAssignInputs();
         }},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.path);
        TestFrame& f = SwitchedUnit3();
        W_SystemDlg& w = f.Planning();
        ExpectSwitchedRowsClosed(w);
        p.run(f, w);
        Deliver();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        ExpectSwitchedRowsClosed(w);
        // The fill ran: the row beside them is open.
        EXPECT_TRUE(w.ProgramCombo(1, 0).IsEnabled());
        EXPECT_TRUE(w.OutputCombo(1, 0).IsEnabled());
        frame.reset();
        g_lanSocket.Close();
    }
}

// The main window's "Programmieren" is closed with the planning window's
// while the switching stands, and a programming that is asked for anyway
// sends nothing; whichever way the switching ends, it opens again.
TEST_F(SwitchingRows, TheToolbarProgramsNoUnitWhileTheSwitchingStands) {
    const struct {
        const char* path;
        std::function<void(TestFrame&)> end;
    } ends[] = {
        {"Abmelden", [](TestFrame& f) { LogOut(f); }},
        {"idle connection", [this](TestFrame& f) { IdleOut(f); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.path);
        TestFrame& f = SwitchedUnit3();
        W_SystemDlg& w = f.Planning();
        EXPECT_FALSE(f.IsCommandEnabled(ID_PROGRAM_UNIT));
        const uint64_t sent = BytesSentToController();
        const size_t boxes = desktop.Boxes().size();
        EXPECT_FALSE(f.SendCommand(ID_PROGRAM_UNIT));
        w.OnProgramUnit();
        w.OnProgramSystem();
        Deliver();
        EXPECT_EQ(BytesSentToController(), sent);
        EXPECT_EQ(desktop.Boxes().size(), boxes);
        ExpectSwitchedRowsClosed(w);

        e.end(f);
        ASSERT_EQ(g_replacementsPending, 0);
        ASSERT_EQ(g_replacementsApplied, 0);
        EXPECT_TRUE(f.IsCommandEnabled(ID_PROGRAM_UNIT));
        EXPECT_TRUE(f.Planning().Item(IDC_PROGRAM_UNIT)->IsEnabled());
        frame.reset();
        g_lanSocket.Close();
    }
}

}  // namespace
}  // namespace test
