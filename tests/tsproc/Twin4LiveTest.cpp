// The MTP live dialog against a simulated card with scripted live tables:
// reading with not-ready answers, bounded tables, ticks and their limits,
// remapping, storing the ticks into the filter lists, programming, and the
// rate measurement's PID selection.
#include "Twin4TestSupport.h"
#include "cards/common/TreeCursor.h"
#include "cards/tsproc/MtpLists.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

using namespace twin4test;
using Live = Karte_D_Twin4_SI;
using LiveService = sim::StreamCard::CardState::LiveService;

class Twin4LiveTest : public Twin4Test {
protected:
    Twin4LiveTest() {
        CardRecord& c = Install(0, 244);
        c.SetAnsi(CardRecord::kName, "Paket A");
        State(0).streamIdScript = {{0x0401, 0x0001, 0x01, 0x0402, 0x0001, 0x01}};
        // The mouse rests on the selected item.
        cards::SetTreeCursor([](ui::TreeCtrl& t) { return t.GetSelectedItem(); });
    }
    ~Twin4LiveTest() override { cards::SetTreeCursor(nullptr); }
    sim::StreamCard::CardState::LiveTables& Tables() { return State(0).live; }
    static std::vector<LiveService> Services(int n) {
        std::vector<LiveService> out;
        for (int k = 0; k < n; ++k)
            out.push_back({uint16_t(0x100 + k), "Sender " + std::to_string(k),
                           {{2, uint16_t(0x1000 + 4 * k)}, {2, uint16_t(0x1001 + 4 * k)}, {2, uint16_t(0x1001 + 4 * k)}, {4, uint16_t(0x1002 + 4 * k)}}});
        return out;
    }
    static std::vector<uint16_t> Pids(int n, uint16_t first) {
        std::vector<uint16_t> out;
        for (int k = 0; k < n; ++k) out.push_back(uint16_t(first + k));
        return out;
    }
    // Runs the live dialog; fn runs inside its loop, then Esc unless it closed.
    void RunLive(std::function<void(Live&)> fn) {
        g_currentUnit = 0;
        g_currentSlot = 0;
        Live dlg;
        desktop.OnModal<Live>(Live::kResource, [fn](Live& d) {
            fn(d);
            if (d.IsModalRunning()) d.EndDialog(ui::IDCANCEL);
        });
        dlg.DoModal();
    }
    CardRecord& Rec() { return Card(0, 0); }
};

TEST_F(Twin4LiveTest, OpensFromTheMtpPageWithoutCardTraffic) {
    Run(0, [&](Sheet& e) {
        int opened = 0;
        e.mtp.runLiveDialog = [&](ui::Window*) {
            ++opened;
            return true;
        };
        e.Sheet().SetActivePage(2);
        for (int k = 0; k < 3; ++k) {
            e.OnTimer(TiCardRefresh);
            e.mtp.OnTimer(TiTreeRefresh);
        }
        EXPECT_EQ(opened, 0);   // not armed: the page was never left for a channel page since opening
        e.Sheet().SetActivePage(0);
        e.OnTimer(TiCardRefresh);
        e.Sheet().SetActivePage(2);
        for (int k = 0; k < 3; ++k) {
            e.OnTimer(TiCardRefresh);
            e.mtp.OnTimer(TiTreeRefresh);
        }
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(e.mtp.changed);
    });
    headEnd.requests.clear();
    RunLive([](Live&) {});
    EXPECT_TRUE(headEnd.requests.empty());
}

TEST_F(Twin4LiveTest, ReadsServicesAndPidsWithNotReadyAnswers) {
    Tables().services = Services(3);
    Tables().barkerPids = Pids(10, 0x200);
    Tables().notReadyRequests = 3;
    RunLive([&](Live& d) {
        d.ReadStreamInformation();
        ASSERT_EQ(d.Services().size(), 3u);
        EXPECT_EQ(d.Services()[1].name, QStringLiteral("Sender 1"));
        // PMT and PCR are named so whatever the card sent.
        EXPECT_EQ(d.Services()[1].streams[0].type, 256);
        EXPECT_EQ(d.Services()[1].streams[1].type, 257);
        EXPECT_EQ(d.Services()[1].streams[3].pid, 0x1006);
        EXPECT_EQ(d.BarkerPids().size(), 10u);
        EXPECT_TRUE(d.Services()[0].isNew);
    });
}

TEST_F(Twin4LiveTest, NotReadyFor25Seconds) {
    Tables().notReadyRequests = 100;
    RunLive([&](Live& d) {
        desktop.ExpectMessageBox(QStringLiteral("Die Karte konnte noch keine Transportstrominformationen empfangen!"));
        EXPECT_FALSE(d.ReadServiceTable());
        // The useful channel's PID table names the useful channel.
        desktop.ExpectMessageBox(QStringLiteral("Bitte überprüfen Sie das SAT-Signal des Nutzkanals!"),
                                 QStringLiteral("Schlechtes SAT-Signal!"));
        EXPECT_FALSE(d.ReadPidTable(0));
        desktop.ExpectMessageBox(QStringLiteral("Bitte überprüfen Sie das SAT-Signal des Barkers!"),
                                 QStringLiteral("Schlechtes SAT-Signal!"));
        EXPECT_FALSE(d.ReadPidTable(1));
    });
}

TEST_F(Twin4LiveTest, BoundedTables) {
    Tables().services = Services(200);
    Tables().usefulPids = Pids(600, 0x100);
    RunLive([&](Live& d) {
        EXPECT_TRUE(d.ReadServiceTable());
        EXPECT_EQ(d.Services().size(), 128u);
        EXPECT_TRUE(d.ReadPidTable(0));
        EXPECT_EQ(d.UsefulPids().size(), 512u);
        EXPECT_EQ(d.UsefulPids().back().pid, 0x100 + 511);
        Tables().usefulPidCount = 0xFFFF;
        desktop.ExpectMessageBox(QStringLiteral("Die Anzahl der zu lesenden TS-PIDs ist ungültig!"));
        EXPECT_TRUE(d.ReadPidTable(0));
        EXPECT_TRUE(d.UsefulPids().empty());
    });
}

TEST_F(Twin4LiveTest, TickLimitsAndStore) {
    Tables().services = Services(70);
    Tables().barkerPids = Pids(40, 0x200);
    // An older drop-list id the card does not list.
    mtp::SetValues(Rec(), mtp::kSidDrop, {0x0999});
    RunLive([&](Live& d) {
        d.ReadStreamInformation();
        ui::TreeCtrl& left = d.Tree(IDC_SI_LEFT_TREE);
        for (int k = 0; k < 65; ++k) left.SetCheck(d.Services()[size_t(k)].item, true);
        desktop.ExpectMessageBox(QStringLiteral("Max. 64 Service-Filter möglich!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONINFORMATION);
        d.MarkClickPending();
        d.OnTimer(TiTreeHover);
        EXPECT_FALSE(left.GetCheck(d.Services()[64].item));
        d.OnTimer(TiTreeHover);
        EXPECT_TRUE(d.Services()[63].dropped);
        // A ticked service ticks its streams.
        EXPECT_TRUE(d.Services()[0].streams[2].ticked);
        EXPECT_TRUE(d.FiltersChanged());

        ui::TreeCtrl& right = d.Tree(IDC_SI_RIGHT_TREE);
        for (int k = 0; k < 33; ++k) right.SetCheck(d.BarkerPids()[size_t(k)].item, true);
        desktop.ExpectMessageBox(QStringLiteral("Max. 32 PID-Filter möglich!"));
        d.MarkClickPending();
        d.OnTimer(TiTreeHover);
        EXPECT_FALSE(right.GetCheck(d.BarkerPids()[32].item));

        // 64 ticked ids fill the list: the older id has no room left.
        desktop.ExpectMessageBox(QStringLiteral("1 ältere Filtereinträge"));
        d.ButtonItem(ui::IDOK).Click();
    });
    EXPECT_EQ(mtp::Count(Rec(), mtp::kSidDrop), 64);
    EXPECT_EQ(mtp::Values(Rec(), mtp::kSidDrop).front(), 0x100);
    EXPECT_EQ(mtp::Count(Rec(), mtp::kPidPass), 32);
}

// The user's space bar on an item of a tree: Qt toggles its check box.
void PressSpace(ui::TreeCtrl& tree, ui::TreeItem item) {
    auto* widget = static_cast<QTreeWidget*>(tree.Widget());
    widget->setCurrentItem(reinterpret_cast<QTreeWidgetItem*>(item));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(widget, &press);
}

TEST_F(Twin4LiveTest, KeyboardTicksReachTheTablesTheLimitsAndTheStore) {
    Tables().services = Services(70);
    Tables().barkerPids = Pids(4, 0x200);
    RunLive([&](Live& d) {
        d.ReadStreamInformation();
        ui::TreeCtrl& left = d.Tree(IDC_SI_LEFT_TREE);
        for (int k = 0; k < 64; ++k) left.SetCheck(d.Services()[size_t(k)].item, true);
        d.MarkClickPending();
        d.OnTimer(TiTreeHover);
        d.SetLastClickedTree(true);
        // A 65th tick by keyboard meets the limit and is taken back.
        desktop.ExpectMessageBox(QStringLiteral("Max. 64 Service-Filter möglich!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONINFORMATION);
        PressSpace(left, d.Services()[64].item);
        d.OnTimer(TiTreeHover);
        EXPECT_FALSE(left.GetCheck(d.Services()[64].item));
        EXPECT_FALSE(d.Services()[64].dropped);
        // Keys do not change which tree counts as last clicked.
        EXPECT_TRUE(d.LastClickedRight());
        // An untick by keyboard reaches the table and the store.
        PressSpace(left, d.Services()[1].item);
        d.OnTimer(TiTreeHover);
        EXPECT_FALSE(d.Services()[1].dropped);
        PressSpace(d.Tree(IDC_SI_RIGHT_TREE), d.BarkerPids()[2].item);
        d.OnTimer(TiTreeHover);
        EXPECT_TRUE(d.BarkerPids()[2].ticked);
        d.ButtonItem(ui::IDOK).Click();
    });
    EXPECT_EQ(mtp::Count(Rec(), mtp::kSidDrop), 63);
    EXPECT_EQ(mtp::Values(Rec(), mtp::kSidDrop).front(), 0x100);
    EXPECT_EQ(mtp::Values(Rec(), mtp::kSidDrop)[1], 0x102);
    EXPECT_EQ(mtp::Values(Rec(), mtp::kPidPass), (std::vector<uint16_t>{0x202}));
}

TEST_F(Twin4LiveTest, ARefillForgetsTheItemsUnderThePointer) {
    Tables().services = Services(2);
    Tables().barkerPids = Pids(40, 0x200);
    RunLive([&](Live& d) {
        d.ReadStreamInformation();
        ui::TreeCtrl& left = d.Tree(IDC_SI_LEFT_TREE);
        ui::TreeCtrl& right = d.Tree(IDC_SI_RIGHT_TREE);
        left.SelectItem(d.Services()[1].item);
        right.SelectItem(d.BarkerPids()[3].item);
        d.OnTimer(TiTreeHover);
        EXPECT_EQ(d.HoverItem(false), d.Services()[1].item);
        EXPECT_EQ(d.HoverItem(true), d.BarkerPids()[3].item);
        d.FillTrees();
        EXPECT_EQ(d.HoverItem(false), ui::TreeItem(0));
        EXPECT_EQ(d.HoverItem(true), ui::TreeItem(0));
        right.SelectItem(d.BarkerPids()[3].item);
        d.OnTimer(TiTreeHover);
        d.SetView(true);
        EXPECT_EQ(d.HoverItem(false), ui::TreeItem(0));
        // With nothing under the pointer the tick beyond the limit is the one taken back.
        d.FillTrees();
        for (int k = 0; k < 33; ++k) right.SetCheck(d.BarkerPids()[size_t(k)].item, true);
        desktop.ExpectMessageBox(QStringLiteral("Max. 32 PID-Filter möglich!"));
        d.MarkClickPending();
        d.OnTimer(TiTreeHover);
        EXPECT_FALSE(right.GetCheck(d.BarkerPids()[32].item));
        for (int k = 0; k < 32; ++k) EXPECT_TRUE(right.GetCheck(d.BarkerPids()[size_t(k)].item)) << k;
    });
}

TEST_F(Twin4LiveTest, OlderEntriesSurviveAndEscStoresNothing) {
    Tables().services = Services(2);
    Tables().barkerPids = Pids(4, 0x200);
    mtp::SetValues(Rec(), mtp::kSidDrop, {0x0999});
    RunLive([&](Live& d) {
        d.ReadStreamInformation();
        d.Tree(IDC_SI_LEFT_TREE).SetCheck(d.Services()[1].item, true);
        d.MarkClickPending();
        d.OnTimer(TiTreeHover);
    });
    EXPECT_EQ(mtp::Values(Rec(), mtp::kSidDrop), (std::vector<uint16_t>{0x0999}));
    RunLive([&](Live& d) {
        d.ReadStreamInformation();
        d.Tree(IDC_SI_LEFT_TREE).SetCheck(d.Services()[1].item, true);
        d.MarkClickPending();
        d.OnTimer(TiTreeHover);
        d.ButtonItem(ui::IDOK).Click();
    });
    EXPECT_EQ(mtp::Values(Rec(), mtp::kSidDrop), (std::vector<uint16_t>{0x0101, 0x0999}));
}

TEST_F(Twin4LiveTest, Remapping) {
    Tables().barkerPids = Pids(10, 0x200);
    std::vector<uint16_t> pairs;
    for (int k = 0; k < 8; ++k) pairs.insert(pairs.end(), {uint16_t(0x200 + k), uint16_t(0x300 + k)});
    mtp::SetValues(Rec(), mtp::kRemap, pairs);
    RunLive([&](Live& d) {
        d.ReadStreamInformation();
        ui::TreeCtrl& right = d.Tree(IDC_SI_RIGHT_TREE);
        EXPECT_EQ(right.GetItemText(d.BarkerPids()[0].item), QStringLiteral("PID (0x0200) ==> PID (0x0300)"));
        // A ninth remapping is refused.
        right.SelectItem(d.BarkerPids()[9].item);
        d.OnTimer(TiTreeHover);
        d.SetLastClickedTree(true);
        Type(QStringLiteral("0400"));
        desktop.ExpectMessageBox(QStringLiteral("Max. 8 PIDS können geremapped werden!"));
        d.RemapSelected();
        EXPECT_FALSE(d.BarkerPids()[9].remapped);
        // Unticking a remapped PID drops its remapping.
        right.SetCheck(d.BarkerPids()[0].item, false);
        d.MarkClickPending();
        d.OnTimer(TiTreeHover);
        EXPECT_EQ(right.GetItemText(d.BarkerPids()[0].item), QStringLiteral("PID (0x0200)"));
        // A new PID above 1FFF is refused: "8010" would reach the list word's mark bit.
        right.SelectItem(d.BarkerPids()[1].item);
        d.OnTimer(TiTreeHover);
        d.SetLastClickedTree(true);
        Type(QStringLiteral("8010"));
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        d.RemapSelected();
        EXPECT_EQ(right.GetItemText(d.BarkerPids()[1].item), QStringLiteral("PID (0x0201) ==> PID (0x0301)"));
        // The prompt takes four hex digits: "11FFF" is the 11FF typed, not
        // the 1FFF of its low 16 bits.
        d.SetLastClickedTree(true);
        Type(QStringLiteral("11FFF"));
        d.RemapSelected();
        EXPECT_EQ(right.GetItemText(d.BarkerPids()[1].item), QStringLiteral("PID (0x0201) ==> PID (0x11FF)"));
        // Letters are refused as typed: the empty text asks for no remapping, not for PID 0.
        right.SelectItem(d.BarkerPids()[0].item);
        d.OnTimer(TiTreeHover);
        d.SetLastClickedTree(true);
        Type(QStringLiteral("QQ"));
        d.RemapSelected();
        EXPECT_FALSE(d.BarkerPids()[0].remapped);
        EXPECT_EQ(right.GetItemText(d.BarkerPids()[0].item), QStringLiteral("PID (0x0200)"));
        d.ButtonItem(ui::IDOK).Click();
    });
    EXPECT_EQ(mtp::Count(Rec(), mtp::kRemap), 7);
}

TEST_F(Twin4LiveTest, SetFiltersAsksForThePassword) {
    StoreMtpPassword(QStringLiteral("abc"));
    g_project.SetU8(ProjectBlock::kMtpPasswordSet, 1);
    RunLive([&](Live& d) {
        desktop.OnModal<PassworteingabeDlg>(IDD_PASSWORTEINGABE, [](PassworteingabeDlg&) { return ui::IDCANCEL; });
        d.SetFilters();
        EXPECT_EQ(Count(0, 0x69), 0);
        g_mtpUnlocked = 1;
        desktop.ExpectMessageBox(QStringLiteral("Service-/PID-Filter erfolgreich programmiert!"));
        d.SetFilters();
        EXPECT_EQ(Count(0, 0x69), 1);
        EXPECT_EQ(Count(0, 0x73), 1);
    });
}

TEST_F(Twin4LiveTest, MeasurementSelectsThePid) {
    Tables().services = Services(1);
    Tables().barkerPids = Pids(2, 0x200);
    CardRecord& r = Rec();
    r.SetU8(CardRecord::kOutputModulation, 0x50);
    r.SetU8(CardRecord::kOutputSymbolRate, 0x00);
    r.SetU8(CardRecord::kOutputSymbolRate + 1, 0x69);
    // Share 512/1024 of channel A and a FIFO of 1,015,200 bytes.
    State(0).answers[{0x6E, -1}] = {0, 1, 0x02, 0x00, 0, 0, 0x01, 0x00};
    State(0).answers[{0x7A, -1}] = {0x80, 0, 0x0F, 0x7D, 0xE0, 0, 10, 0, 5};
    State(0).answers[{0x46, -1}] = {0x0D, 0, 0, 0, 0, 0, 0, 0x0D};
    RunLive([&](Live& d) {
        d.ReadStreamInformation();
        d.ToggleMeasurement();
        EXPECT_TRUE(d.Measuring());
        ui::TreeCtrl& left = d.Tree(IDC_SI_LEFT_TREE);
        left.SelectItem(d.Services()[0].streams[3].item);
        d.OnTimer(TiPeriodicRead);
        EXPECT_EQ(d.SelectedPid(), 0x1002);
        EXPECT_EQ(d.GetItemText(IDC_SI_SELECTED_PID), QStringLiteral("PID (0x1002):"));
        EXPECT_EQ(d.GetItemText(IDC_SI_FIFO_PERCENT), QStringLiteral("100.0%"));
        EXPECT_EQ(d.GetItemText(IDC_SI_FIFO_PACKETS), QStringLiteral("> 5400!"));
        // A service item is no PID: the selection and its labels go.
        left.SelectItem(d.Services()[0].item);
        d.OnTimer(TiPeriodicRead);
        EXPECT_EQ(d.SelectedPid(), 0xFFFF);
        EXPECT_EQ(d.GetItemText(IDC_SI_SELECTED_PID), QStringLiteral("Selektierte PID:"));
        // A card that is not ready for the selection says so; the PID stays selected.
        State(0).notReadyFunctions.insert(0x6F);
        left.SelectItem(d.Services()[0].streams[2].item);
        desktop.ExpectMessageBox(QStringLiteral("Karte nicht bereit!"));
        d.OnTimer(TiPeriodicRead);
        EXPECT_EQ(d.SelectedPid(), 0x1001);
        d.OnTimer(TiPeriodicRead);   // not asked again
        EXPECT_EQ(Count(0, 0x6F), 2);
        d.ToggleMeasurement();
        EXPECT_TRUE(d.GetItemText(IDC_SI_FIFO_PERCENT).isEmpty());
    });
}

// The input rates of type 244 come from the modulation the card answers:
// an answer without it gives no rate, not one of a zero modulation byte.
TEST_F(Twin4LiveTest, AnInputWithoutAnAnsweredModulationHasNoRate) {
    CardRecord& r = Rec();
    r.SetU8(CardRecord::kOutputModulation, 0x50);
    r.SetU8(CardRecord::kOutputSymbolRate + 1, 0x69);
    State(0).answers[{0x6E, -1}] = {0, 1, 0x02, 0x00, 0, 0, 0x01, 0x00};
    State(0).answers[{0x7A, -1}] = {0x80, 0, 0x0F, 0x7D, 0xE0, 0, 10, 0, 5};
    State(0).answers[{0x46, -1}] = {0x0D, 0, 0, 0, 0, 0, 0, 0x0D, 0, 0, 0, 0, 0, 0};
    RunLive([&](Live& d) {
        d.ToggleMeasurement();
        d.OnTimer(TiPeriodicRead);
        EXPECT_NE(d.GetItemText(IDC_SI_RATE_A), "");
        EXPECT_NE(d.GetItemText(IDC_SI_RATE_B), "");
        State(0).answers[{0x46, -1}] = {};
        d.OnTimer(TiPeriodicRead);
        for (int id : {IDC_SI_RATE_A, IDC_SI_PERCENT_A, IDC_SI_RATE_B, IDC_SI_PERCENT_B, IDC_SI_RATE_OUT})
            EXPECT_EQ(d.GetItemText(id), "") << id;
    });
}

}  // namespace

namespace {

using namespace twin4test;

class Twin4LivePollTest : public Twin4Test {};

// After a restart the next two status polls are skipped, and the first
// report of new service information is answered to the card instead of
// shown; a later report shows the notice in the service view.
TEST_F(Twin4LivePollTest, RestartAndNewServiceInformation) {
    Install(0, 118);
    State(0).streamIdScript = {{0x0401, 0x0001, 0x05, 0x0402, 0x0001, 0x01}};
    g_currentUnit = 0;
    g_currentSlot = 0;
    Karte_D_Twin4_SI dlg;
    desktop.OnModal<Karte_D_Twin4_SI>(Karte_D_Twin4_SI::kResource, [&](Karte_D_Twin4_SI& d) {
        desktop.ExpectMessageBox(QStringLiteral("Alle Einsteckkarten der aktuellen Grundeinheit"), ui::IDYES);
        desktop.ExpectMessageBox(QStringLiteral("Die Karten wurden neu gestartet!"));
        d.RestartCards();
        EXPECT_EQ(unit.cards[0].restarts, 1);
        const int polls = State(0).streamIdRequests;
        d.OnTimer(TiAuxRefresh);
        d.OnTimer(TiAuxRefresh);
        EXPECT_EQ(State(0).streamIdRequests, polls);
        d.OnTimer(TiAuxRefresh);
        EXPECT_EQ(Count(0, 0x60), 1);
        EXPECT_FALSE(d.Item(IDC_SI_NEW_INFO)->IsVisible());
        d.OnTimer(TiAuxRefresh);
        EXPECT_EQ(Count(0, 0x60), 1);
        EXPECT_TRUE(d.Item(IDC_SI_NEW_INFO)->IsVisible());
        d.EndDialog(ui::IDCANCEL);
    });
    dlg.DoModal();
}

}  // namespace
