// The online service-filter pages in their editors against simulated
// service-filter cards: reading the inputs on the virtual clock, the trees
// and their click rules, the output stream, the data-rate measurement and
// the news check.
#include <gtest/gtest.h>

#include <QShortcut>
#include <QWidget>
#include <functional>

#include "cards/common/TreeCursor.h"
#include "cards/tsproc/Karte_ServFilter_Sheet.h"
#include "cards/tsproc/ServFilterOnline.h"
#include "cards/tsproc/TsProcEditors.h"
#include "model/StreamBlocks.h"
#include "planning/PlanningGlobals.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "ServFilterTestSupport.h"
#include "shell/TreeTestSupport.h"
#include "shell/controls/CLabel.h"
#include "shell/controls/CTreeCtrlColor.h"
#include "sim/ServiceFilterStreams.h"

namespace {

using namespace servfilter;
using S = CardStreamRecord;

using treetest::TreeText;

// The first item of a tree whose text starts with the prefix.
ui::TreeItem Find(const CTreeCtrlColor& tree, const QString& prefix) {
    // Depth first: an item is tested before its children and the children before its next sibling,
    // so the match is the topmost line of the tree as shown. 0 means no match. The prefix has to
    // fit the start of the text, so "0x0101 - " does not find "0x0102 ==> 0x0101 - Pay TV".
    std::function<ui::TreeItem(ui::TreeItem)> walk = [&](ui::TreeItem item) -> ui::TreeItem {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item).startsWith(prefix)) return item;
            if (ui::TreeItem found = walk(tree.GetChildItem(item))) return found;
        }
        return 0;
    };
    return walk(tree.GetRootItem());
}

// Each test follows one order: Prepare plans and inserts the card, the simulated streams and
// faults are scripted into State, and RunOnline opens the editor and hands the page to the test's
// function. Prepare replaces the simulated card and its state, so scripting done before it is
// lost. Slots count from 0, as do tabs and the inputs given to Prepare; the card's own input
// numbers count from 1.
class ServFilterOnlineTest : public servfiltertest::EditorTest {
protected:
    // The cursor hook is set before any editor opens and answers that no item is under the cursor.
    // The destructor takes it back so that it does not outlast the fixture.
    ServFilterOnlineTest() : EditorTest({192, 195, 196, 249, 250, 251, 252}) {
        cards::SetTreeCursor([](ui::TreeCtrl&) { return ui::TreeItem(0); });
        Open();
    }
    ~ServFilterOnlineTest() override { cards::SetTreeCursor(nullptr); }

    // Plans and installs the card with the given inputs in use.
    void Prepare(int slot, int type, std::initializer_list<int> inputsInUse) {
        Plan(0, slot, type).SetAnsi(CardRecord::kOutputChannel, "K 21");
        CardStream(0, slot).SetU8(S::kStreamOptions, 0);
        // All four words are cleared first because some tests prepare the same slot several times;
        // an input used by the previous case would otherwise still count as in use.
        for (int i = 0; i < 4; ++i) CardStream(0, slot).SetU16(S::InputOptionWord(i), 0);
        for (int i : inputsInUse) CardStream(0, slot).SetU16(S::InputOptionWord(i), kInputFrontendActive);
        // SI/PSI processing on: the configuration sheet, stored once as the
        // editor sets its pages up, keeps the service filters in pass mode.
        for (int o = 0; o < 4; ++o) SiConfigOf(CardStream(0, slot), o).Set(SiConfigRecord::kFlags, SiConfigRecord::kSiPsiProcessing);
        // The card object is renewed before it is inserted, and its state is emptied last, which
        // also empties the request log. AskedInputs therefore counts from the latest Prepare.
        unit.cards[size_t(slot)] = sim::SimCard();
        unit.InsertCard(slot, uint8_t(type));
        State(slot) = sim::StreamCard::CardState();
    }
    sim::StreamCard::CardState& State(int slot) { return cards->State(unit.cards[size_t(slot)]); }

    // Runs fn on the online page of the editor of that slot.
    void RunOnline(int slot, std::function<void(ServFilterSheet&, ServFilterOnline&)> fn) {
        // Handed to the desktop as the handler for the modal sheet, so it has to be registered
        // before the editor is opened below. The ASSERTs leave only this lambda, not the test that
        // called RunOnline.
        auto run = [fn](ServFilterSheet& e) {
            ASSERT_GE(e.OnlineIndex(), 0);
            e.Sheet().SetActivePage(e.OnlineIndex());
            auto* page = dynamic_cast<ServFilterOnline*>(e.Online());
            ASSERT_NE(page, nullptr);
            fn(e, *page);
            // The function may have closed the sheet itself; only a sheet still running is
            // cancelled, so that OpenCardEditor can return.
            if (e.IsModalRunning()) e.OnCancel();
        };
        // The planned card type decides which sheet class the editor opens: 192 and 195 use the
        // quad sheet, the other types the common one. The handler must be registered for that same
        // class.
        if (Card(0, slot).U8(CardRecord::kCardType) == 192 || Card(0, slot).U8(CardRecord::kCardType) == 195)
            desktop.OnModal<Karte_Quad_SF_Sheet>(IDD_SF_SHEET, run);
        else
            desktop.OnModal<Karte_ServFilter_Sheet>(IDD_SF_SHEET, run);
        // Editors are numbered from 1, slots here from 0: slot 0 opens editor 1.
        dlg.OpenCardEditor(slot + 1);
        Deliver();
    }
    // The inputs (1-4) asked for their services, in order.
    std::vector<int> AskedInputs(int slot) {
        // Repeated questions are kept, so an input polled five times appears five times; the
        // collecting test counts its passes this way.
        std::vector<int> out;
        for (const auto& r : State(slot).requests)
            if (r.tag == 0x41) out.push_back(r.value[0]);
        return out;
    }
    static void Tick(ServFilterOnline& page, int timer = TiCardRefresh) { page.OnTimer(timer); }
    // The user sets an item's check box in the service tree of tab o.
    static void Click(ServFilterOnline& page, int o, const QString& prefix, bool on) {
        // Changing the box alone is not enough: the notification tells the page, and the tick lets
        // it act on it. Boxes the page raises over the click must be announced before calling
        // this. A missing item ends only this function, and the test goes on.
        CTreeCtrlColor& tree = page.Tab(o).ServiceTree();
        const ui::TreeItem item = Find(tree, prefix);
        ASSERT_NE(item, ui::TreeItem(0)) << prefix.toStdString();
        tree.SetCheck(item, on);
        page.Tab(o).SendNotify(IDC_SFO_SERVICE_TREE, ui::Notify::CheckChange);
        Tick(page);
    }
};

TEST_F(ServFilterOnlineTest, OnlyInputsInUseAreReadAndAnInputWithoutSignalIsReported) {
    // Index 2 here is input 3 on the card and output tab B1, which is why its status is set under
    // 3 but found in reported[2].
    Prepare(0, 192, {0, 2});
    sim::ScriptServiceFilterInputs(State(0), 4);
    sim::SetRawInputStatus(State(0), 3, 0x80);   // input 3 (B1) without signal
    RunOnline(0, [&](ServFilterSheet&, ServFilterOnline& page) {
        EXPECT_EQ(page.Inner().GetPageTitle(2), QStringLiteral("Ausgang B1"));
        desktop.ExpectMessageBox(QStringLiteral("Kein Eingangssignal!"), QStringLiteral("Kanal B1"),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        page.ReadStreamInfo();
        EXPECT_TRUE(page.Engine().readDone);
        EXPECT_EQ(page.Engine().reported[2], 0x80);
        // One line feed per item, 18 items in all. The tabs checked next stay wholly empty,
        // including that of input 3, which is in use but has no signal.
        EXPECT_EQ(TreeText(page.Tab(0).ServiceTree()).count(QLatin1Char('\n')), 1 + 3 + 5 + 6 + 3);
        for (int o = 1; o < 4; ++o) EXPECT_EQ(page.Tab(o).ServiceTree().GetCount(), 0) << o;
    });
    // Input 3 is missing although it is in use: without a signal it is not asked for services.
    // Inputs 2 and 4 are missing because they are not in use.
    EXPECT_EQ(AskedInputs(0), (std::vector<int>{1}));

    // The service-filter family reads an unused input B while the splitter bit is set.
    Prepare(1, 250, {0});
    sim::ScriptServiceFilterInputs(State(1), 2);
    // Has to follow Prepare, which sets the option byte to 0. Only input A is marked as in use, so
    // the question to input 2 expected below comes from the splitter bit alone.
    CardStream(0, 1).SetU8(S::kStreamOptions, kOptionCiHardware | kOptionTsSplitter);   // the splitter needs CI hardware
    RunOnline(1, [&](ServFilterSheet&, ServFilterOnline& page) {
        EXPECT_EQ(page.Inner().GetPageTitle(1), QStringLiteral("Ausgang B"));
        page.ReadStreamInfo();
        EXPECT_NE(TreeText(page.Tab(1).ServiceTree()).indexOf(QStringLiteral("0x0201 - Nordlicht 2")), -1);
    });
    EXPECT_EQ(AskedInputs(1), (std::vector<int>{1, 2}));

    // Without the splitter input B is not read and its tab says so, without check boxes.
    Prepare(1, 252, {0, 1});
    sim::ScriptServiceFilterInputs(State(1), 2);
    sim::SetRawInputStatus(State(1), 2, 0x80);
    RunOnline(1, [&](ServFilterSheet&, ServFilterOnline& page) {
        desktop.ExpectMessageBox(QStringLiteral("Kein Eingangssignal!"), QStringLiteral("Eingang B"),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        page.ReadStreamInfo();
        CTreeCtrlColor& tree = page.Tab(1).ServiceTree();
        // The whole tree is this one red line. The quad family's tab without a signal, checked
        // further up, has no item at all.
        EXPECT_EQ(TreeText(tree), QStringLiteral("Keine Streaminformationen vorhanden!\n"));
        EXPECT_EQ(tree.GetItemTextColor(tree.GetRootItem()), QColor(255, 0, 0));
    });
}

TEST_F(ServFilterOnlineTest, InputsStillCollectingAreAskedAgainWithinTheWindow) {
    struct Case {
        int type;
        int grace;
        bool crowded;     // more than 128 services rather than "still collecting"
        QString line;
        uint32_t expected;   // ms from the read to the question
        size_t passes;       // service requests, one a second after the start wait
    } cases[] = {
        {192, 0, true, QStringLiteral("Kanal A1\n"), 5000, 5},
        {250, 0, false, QStringLiteral("Eingangskanal A\n"), 5000, 5},
        {250, 15000, false, QStringLiteral("Eingangskanal A\n"), 20000, 17},   // the 3 s start wait counts in
    };
    for (const Case& c : cases) {
        // Joins both values into one number so that the two 250 cases can be told apart: 25000000
        // without and 25015000 with the grace time.
        SCOPED_TRACE(c.type * 100000 + c.grace);
        Prepare(0, c.type, {0});
        sim::ScriptServiceFilterInputs(State(0), 1);
        // 129 services are one more than the 128 the read copes with. The other cases keep
        // collecting for 1000 polls, far beyond the 17 passes of the longest window, so the input
        // never finishes by itself.
        if (c.crowded) State(0).inputs[1] = sim::CrowdedStream(129);
        else State(0).inputs[1].collectingPolls = 1000;
        RunOnline(0, [&](ServFilterSheet&, ServFilterOnline& page) {
            const QString question = QStringLiteral("Die Serviceinformationen der folgenden\nEingangskanäle konnten nicht "
                                                    "eingelesen werden:\n\n") + c.line + QStringLiteral("\nVorgang wiederholen?");
            // Set by hand here; programming the card sets the same 15000. It lengthens the window
            // of one read: 5000 + 15000 = 20000 ms.
            page.graceTime = c.grace;
            uint32_t start = clock.Now();
            desktop.ExpectMessageBox(question, QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
            // Taken before the read so that only the questions of this read are counted, whatever
            // the log already holds.
            const size_t asked = AskedInputs(0).size();
            page.ReadStreamInfo();
            const uint32_t first = clock.Now() - start;
            // With the grace time the first 3 s pass without a question, leaving 20 - 3 = 17
            // passes. Without it the 5 s window holds 5.
            EXPECT_EQ(AskedInputs(0).size() - asked, c.passes);
            EXPECT_GE(first, c.expected);
            // Passes are a second apart, so the question may come up to about one pass after the
            // window ends: from 5000 to 6099 ms for the short one.
            EXPECT_LT(first, c.expected + 1100);
            // The grace time is used up by a single read, which is why the next one below is back
            // to 5 s.
            EXPECT_EQ(page.graceTime, 0);
            EXPECT_TRUE(page.Engine().readDone);   // No keeps what was read
            // The next read has 5 s again; Yes tries for another 5 s.
            start = clock.Now();
            // The order of the two announcements matters: Yes starts a second window, No then ends
            // the read. Two windows make at least 10000 ms, with 1100 ms of slack for each.
            desktop.ExpectMessageBox(question, QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
            desktop.ExpectMessageBox(question, QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
            page.ReadStreamInfo();
            EXPECT_GE(clock.Now() - start, 10000u);
            EXPECT_LT(clock.Now() - start, 12200u);
        });
    }
}

TEST_F(ServFilterOnlineTest, TickedComponentsReachTheOutputStreamAndTheFilterBlock) {
    Prepare(0, 250, {0, 1});
    sim::ScriptServiceFilterInputs(State(0), 2);
    // Output A passes what is listed; its SDT id of Pay TV is remapped onto Nordlicht's.
    ServiceRemapOf(CardStream(0, 0), 0, 0).SetPair(0, 0x0102, 0x0101);
    ServiceRemapOf(CardStream(0, 0), 0, 0).SetCount(1);
    RunOnline(0, [&](ServFilterSheet& e, ServFilterOnline& page) {
        page.ReadStreamInfo();
        EXPECT_EQ(page.Tab(0).GetItemText(IDC_SFO_SELECTION_GROUP), QStringLiteral("Serviceauswahl (Pass-Filter-Mode)"));
        CTreeCtrlColor& tree = page.Tab(0).ServiceTree();
        // Ticking the service ticks its components with it; unticking one of them afterwards
        // leaves the service passing in part.
        Click(page, 0, QStringLiteral("0x0101 - Nordlicht 1"), true);
        Click(page, 0, QStringLiteral("(0x0103) - Audio"), false);
        const ui::TreeItem service = Find(tree, QStringLiteral("0x0101 - "));
        EXPECT_EQ(tree.GetItemTextColor(service), QColor(47, 79, 47));   // passes in part
        EXPECT_EQ(tree.GetItemTextColor(Find(tree, QStringLiteral("(0x0103)"))), QColor(Qt::black));
        // The PMT stays, with its box.
        desktop.ExpectMessageBox(QStringLiteral("Die PMT eines Services kann nicht gedropt werden!"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        Click(page, 0, QStringLiteral("(0x0100)"), false);
        // The refused click is undone in the tree, so the box again shows what really passes.
        EXPECT_TRUE(tree.GetCheck(Find(tree, QStringLiteral("(0x0100)"))));
        // Pay TV passes too; the store remaps its id onto Nordlicht's, which the next
        // activation shows: both are red.
        Click(page, 0, QStringLiteral("0x0102 - Pay TV"), true);
        // Leaving the online page stores the selections; the filter block and the program names
        // checked next are written by that.
        e.Sheet().SetActivePage(0);
        const ServiceFilterBlock& b = ServiceFilterOf(CardStream(0, 0), 0, 0);
        ASSERT_EQ(b.Count(), 2);
        EXPECT_EQ(b.ServiceId(0), 0x0101);
        // The entry of a service passed in part. Pay TV in entry 1 had no component unticked and
        // is stored as a whole service instead.
        EXPECT_EQ(b.Selection(0), 0x82);
        EXPECT_TRUE(b.WholeService(1));
        EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNames.Entry(0)), "Nordlicht 1");
        e.Sheet().SetActivePage(e.OnlineIndex());
        // Activating the page is not enough to see the trees renewed; the refresh timer has to run
        // once first.
        Tick(page);
        const QString out = TreeText(page.Tab(0).OutputTree());
        EXPECT_TRUE(out.startsWith(QStringLiteral("TS-ID:0x0401   ON-ID:0x0085\n0x0101 - Nordlicht 1\n(0x0100) - PMT\n")))
            << out.toStdString();
        EXPECT_EQ(out.indexOf(QStringLiteral("(0x0103)")), -1);
        CTreeCtrlColor& outTree = page.Tab(0).OutputTree();
        // Both lines leave the card with id 0x0101, one by nature and one through the remap, so
        // neither is unique any more and both are marked.
        EXPECT_EQ(outTree.GetItemTextColor(Find(outTree, QStringLiteral("0x0101 - Nordlicht"))), QColor(255, 0, 0));
        EXPECT_EQ(outTree.GetItemTextColor(Find(outTree, QStringLiteral("0x0102 ==> 0x0101 - Pay TV"))), QColor(255, 0, 0));
        // Coming back shows the same marks from the store.
        e.Sheet().SetActivePage(e.OnlineIndex());
        Tick(page);
        EXPECT_FALSE(tree.GetCheck(Find(tree, QStringLiteral("(0x0103)"))));
        EXPECT_TRUE(tree.GetCheck(Find(tree, QStringLiteral("(0x0102)"))));
    });
}

TEST_F(ServFilterOnlineTest, QuadTabsPassWholeServicesAndShowABypass) {
    Prepare(0, 192, {0, 1, 2, 3});
    sim::ScriptServiceFilterInputs(State(0), 4);
    CardStream(0, 0).SetU8(S::kAsiOutputA, 2);   // output B1 carries input B unchanged
    RunOnline(0, [&](ServFilterSheet&, ServFilterOnline& page) {
        page.ReadStreamInfo();
        // A bypassed output lists no services, only the input it carries. The other outputs are
        // still filtered, as tab 0 shows next.
        EXPECT_EQ(TreeText(page.Tab(2).OutputTree()), QStringLiteral("Bypass: Eingang B\n"));
        Click(page, 0, QStringLiteral("0x0101 - "), true);
        desktop.ExpectMessageBox(QStringLiteral("Bei diesem Kartentyp können nur vollständige Services gedropt oder gepasst werden!"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        // The same click is accepted on type 250, where a service may pass in part. The quad
        // family refuses it and puts the box back, so the block below holds a whole service.
        Click(page, 0, QStringLiteral("(0x0103)"), false);
        EXPECT_TRUE(page.Tab(0).ServiceTree().GetCheck(Find(page.Tab(0).ServiceTree(), QStringLiteral("(0x0103)"))));
        // Stores directly, without leaving the page as the test for type 250 does.
        page.StoreAllSelections();
        const ServiceFilterBlock& b = ServiceFilterOf(CardStream(0, 0), 0, 0);
        ASSERT_EQ(b.Count(), 1);
        EXPECT_TRUE(b.WholeService(0));
        EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNames.Entry(0)), "Nordlicht 1");
    });
}

// Alt+E on an online tab of the quad family asks for the export; the other
// family's tabs have no such key.
TEST_F(ServFilterOnlineTest, OnlyTheQuadTabsTakeAltEForTheExport) {
    // Looks through all shortcuts below the tab's widget and gives nullptr if none has the key,
    // which is the expected result for type 249.
    auto altE = [](ServFilterOnlineTab& tab) -> QShortcut* {
        for (QShortcut* sc : tab.Widget()->findChildren<QShortcut*>())
            if (sc->key() == QKeySequence(QStringLiteral("Alt+E"))) return sc;
        return nullptr;
    };
    for (const int type : {192, 249}) {
        SCOPED_TRACE(type);
        Prepare(0, type, {0});
        RunOnline(0, [&](ServFilterSheet&, ServFilterOnline& page) {
            QShortcut* key = altE(page.Tab(0));
            if (type != 192) {
                EXPECT_EQ(key, nullptr);
                // Leaves only this lambda; the loop over the types goes on.
                return;
            }
            ASSERT_NE(key, nullptr);
            // The signal is raised directly, so the test needs neither a key press nor keyboard
            // focus. What is checked is that the tab notes the request in exportPending.
            emit key->activated();
            EXPECT_EQ(page.Tab(0).exportPending, 1);
        });
    }
}

TEST_F(ServFilterOnlineTest, RatesAreMeasuredWhileTheBoxIsTicked) {
    Prepare(0, 250, {0, 1});
    sim::ScriptServiceFilterInputs(State(0), 2);
    State(0).pidRates[0x0103] = 100;
    CardRecord& c = Card(0, 0);
    // The planned modulation and symbol rate are the base of the allowed data rate; the 50.871
    // Mbps expected further down hold only for these bytes.
    c.SetU8(CardRecord::kOutputModulation, 0x50);
    c.SetU8(CardRecord::kOutputSymbolRate, 0x00);
    c.SetU8(CardRecord::kOutputSymbolRate + 1, 0x69);
    RunOnline(0, [&](ServFilterSheet&, ServFilterOnline& page) {
        page.ReadStreamInfo();
        Click(page, 0, QStringLiteral("0x0101 - "), true);
        ServFilterOnlineTab& tab = page.Tab(0);
        // Setting the box does not by itself tell the page; the click notification has to follow,
        // and the tick then starts the measurement.
        tab.CheckButton(tab.RateBoxId(), true);
        tab.SendNotify(tab.RateBoxId(), ui::Notify::Clicked);
        Tick(page);
        EXPECT_TRUE(page.HasTimer(TiPeriodicRead));
        // The box stands for the whole page: ticking it on one tab ticks it on the other as well.
        EXPECT_TRUE(page.Tab(1).IsButtonChecked(page.Tab(1).RateBoxId()));
        // The lists went out at once, one record per input, SI PIDs sorted in.
        const auto* list = State(0).Find(0x44, 1);
        ASSERT_NE(list, nullptr);
        std::vector<int> pids;
        // The first byte is skipped; after it come the PIDs as two bytes each, high byte first, so
        // 0x01 0x03 gives 0x0103. The k + 1 in the condition keeps a single trailing byte from
        // being read as a pair.
        for (size_t k = 1; k + 1 < list->value.size(); k += 2) pids.push_back(list->value[k] << 8 | list->value[k + 1]);
        EXPECT_EQ(std::vector<int>(pids.begin(), pids.begin() + 7), (std::vector<int>{0, 1, 0x10, 0x11, 0x12, 0x14, 0x100}));
        EXPECT_NE(State(0).Find(0x44, 2), nullptr);
        EXPECT_EQ(State(0).Find(0x44, 3), nullptr);

        // Ticking the box only sends the lists; the values are fetched when the periodic timer
        // fires.
        Tick(page, TiPeriodicRead);
        EXPECT_TRUE(page.Engine().ratesValid);
        // The rate stands inside the brackets, so while rates hold, a search for the prefix
        // "(0x0103)" no longer finds this item.
        EXPECT_NE(TreeText(tab.ServiceTree()).indexOf(QStringLiteral("(0x0103 - 0.075 Mbps) - ")), -1);
        // Output lines carry the unit as "Mbs" and service lines as "Mbps", so each tree has to be
        // searched for its own spelling, here and in the checks for their absence.
        EXPECT_NE(TreeText(tab.OutputTree()).indexOf(QStringLiteral(" Mbs - Nordlicht 1")), -1);
        EXPECT_TRUE(tab.Get<ui::Control>(tab.AllowedLabelId()).IsVisible());
        EXPECT_EQ(tab.GetItemText(tab.AllowedLabelId()), QStringLiteral("Zulässige Datenrate:\n50.871 Mbps"));

        // The second output's tab, drawn while the rates hold, shows them too.
        ServFilterOnlineTab& behind = page.Tab(1);
        ASSERT_TRUE(behind.IsPageCreated());
        page.FillServiceTree(behind, false);
        page.FillOutputTree(behind, false);
        // Makes sure there are rates to lose; without it the checks at the end would also pass on
        // a tab that never showed any.
        ASSERT_NE(TreeText(behind.ServiceTree()).indexOf(QStringLiteral("Mbps")), -1);

        // Input A no longer answers: the rates go, the box stays ticked.
        State(0).refusedRateInputs.insert(1);
        desktop.AllowMessageBox(QString(), ui::IDCANCEL);
        Tick(page, TiPeriodicRead);
        // One refusing input is enough to end the measurement for the whole page, although input B
        // would still answer. With the timer gone, no further periodic reading follows.
        EXPECT_FALSE(page.Engine().ratesValid);
        EXPECT_FALSE(page.HasTimer(TiPeriodicRead));
        EXPECT_TRUE(tab.IsButtonChecked(tab.RateBoxId()));
        EXPECT_EQ(TreeText(tab.ServiceTree()).indexOf(QStringLiteral("Mbps")), -1);
        EXPECT_FALSE(tab.Get<ui::Control>(tab.AllowedLabelId()).IsVisible());
        // Behind the shown tab as well.
        EXPECT_EQ(TreeText(behind.ServiceTree()).indexOf(QStringLiteral("Mbps")), -1);
        EXPECT_EQ(TreeText(behind.OutputTree()).indexOf(QStringLiteral(" Mbs - ")), -1);
    });
}

TEST_F(ServFilterOnlineTest, NewsShowOnNewInformationAndOnceOnALostSignal) {
    Prepare(0, 250, {0, 1});
    sim::ScriptServiceFilterInputs(State(0), 2);
    RunOnline(0, [&](ServFilterSheet&, ServFilterOnline& page) {
        page.ReadStreamInfo();
        EXPECT_TRUE(page.HasTimer(TiAuxRefresh));
        auto news = [&] { return page.Get<ui::Control>(IDC_SFO_NEWS).IsVisible(); };
        Tick(page, TiAuxRefresh);
        EXPECT_FALSE(news());
        // A check that finds nothing new leaves itself armed, so the next tick looks again.
        EXPECT_TRUE(page.newInfoCheckArmed);
        sim::SetRawInputStatus(State(0), 2, 0x04);
        Tick(page, TiAuxRefresh);
        EXPECT_TRUE(news());
        // Once the label is shown the check is disarmed, until a read or the test arms it again.
        EXPECT_FALSE(page.newInfoCheckArmed);

        sim::SetRawInputStatus(State(0), 2, 0x00);
        // A new read takes the label away, since what it announced has now been read.
        page.ReadStreamInfo();
        EXPECT_FALSE(news());
        sim::SetRawInputStatus(State(0), 1, 0x80);
        Tick(page, TiAuxRefresh);
        EXPECT_TRUE(news());
        page.ShowNewsLabel(false);
        // Armed by hand because the news just told disarmed it. Otherwise the silence checked next
        // would prove nothing about the lost signal being remembered.
        page.newInfoCheckArmed = true;
        Tick(page, TiAuxRefresh);
        EXPECT_FALSE(news());   // the same lost signal is told once
        EXPECT_TRUE(page.newInfoCheckArmed);
    });
}

// The news check ticks on inside the reading's boxes; a lost signal the reading
// reports there is not news, then or afterwards, in both families.
TEST_F(ServFilterOnlineTest, ALostSignalTheReadingReportsIsNotNews) {
    for (const auto& c : {std::pair{192, "Kanal A2"}, std::pair{250, "Eingang B"}}) {
        SCOPED_TRACE(c.first);
        const char* caption = c.second;
        Prepare(0, c.first, {0, 1});
        sim::ScriptServiceFilterInputs(State(0), 2);
        RunOnline(0, [&](ServFilterSheet&, ServFilterOnline& page) {
            page.ReadStreamInfo();
            auto news = [&] { return page.Get<ui::Control>(IDC_SFO_NEWS).IsVisible(); };
            sim::SetRawInputStatus(State(0), 2, 0x80);
            // Runs while a message box is open, as a timer would under a real modal box. At that
            // moment the read has found the lost signal but has not returned yet.
            desktop.whileBoxShown = [&] {
                Tick(page, TiAuxRefresh);
                EXPECT_FALSE(news());   // not behind the box either
            };
            desktop.ExpectMessageBox(QStringLiteral("Kein Eingangssignal!"), QString::fromLatin1(caption));
            page.ReadStreamInfo();
            // The hook refers to the page and to the local news function, both gone after this
            // run, so it must not stay for a later box.
            desktop.whileBoxShown = nullptr;
            EXPECT_FALSE(news());
            // The check is still armed, so the quiet tick that follows shows that the reported
            // signal is known, not that the check is switched off.
            EXPECT_TRUE(page.newInfoCheckArmed);
            Tick(page, TiAuxRefresh);
            EXPECT_FALSE(news());
        });
    }
}

TEST_F(ServFilterOnlineTest, ASecondReadUnderlinesNewComponentsOnly) {
    Prepare(0, 250, {0});
    sim::ScriptServiceFilterInputs(State(0), 1);
    RunOnline(0, [&](ServFilterSheet&, ServFilterOnline& page) {
        page.ReadStreamInfo();
        auto& in = State(0).inputs[1];
        // Types and PIDs are parallel lists: entry n of one belongs to entry n of the other, so
        // both have to grow together.
        in.services[0].streamTypes.push_back(6);
        in.services[0].streamPids.push_back(0x0106);
        in.services.push_back({0x0105, 1, "Neu", {2}, 0x0150, 0x0151, {0x0151}, {}, {}});
        page.ReadStreamInfo();
        CTreeCtrlColor& tree = page.Tab(0).ServiceTree();
        // A service already known is underlined as soon as one of its components is new, which
        // leads the eye to 0x0106 below it.
        EXPECT_TRUE(tree.IsItemUnderline(Find(tree, QStringLiteral("0x0101 - "))));
        EXPECT_TRUE(tree.IsItemUnderline(Find(tree, QStringLiteral("(0x0106)"))));
        EXPECT_FALSE(tree.IsItemUnderline(Find(tree, QStringLiteral("(0x0102)"))));
        // A service that is new as a whole is not underlined, nor are its components: the mark is
        // for additions to services known from the previous read.
        EXPECT_FALSE(tree.IsItemUnderline(Find(tree, QStringLiteral("0x0105 - Neu"))));
        EXPECT_FALSE(tree.IsItemUnderline(Find(tree, QStringLiteral("(0x0151)"))));
    });
}

TEST_F(ServFilterOnlineTest, ASelectionIsProgrammedAndReadBack) {
    Prepare(0, 250, {0});
    State(0).Put(4, {0, 0, 0, 0, 0, 0});   // tuners and options as planned
    sim::ScriptServiceFilterInputs(State(0), 1);
    RunOnline(0, [&](ServFilterSheet& e, ServFilterOnline& page) {
        page.ReadStreamInfo();
        Click(page, 0, QStringLiteral("0x0101 - "), true);
        Click(page, 0, QStringLiteral("(0x0103)"), false);
        // Called with the online page still open, so the clicks above must be stored as part of
        // programming, without a change of page.
        e.OnProgramCard();
        // Gives the next read a longer window after the card was programmed; the read uses it up,
        // as the collecting test shows.
        EXPECT_EQ(page.graceTime, 15000);
        // The card keeps the record of output A, input A with the component list.
        const auto* kept = State(0).Find(0x81, 1, 1);
        ASSERT_NE(kept, nullptr);
        // Forgotten here, read back from the card.
        ServiceFilterOf(CardStream(0, 0), 0, 0).SetCount(0);
        e.OnReadCard();
        const ServiceFilterBlock& b = ServiceFilterOf(CardStream(0, 0), 0, 0);
        ASSERT_EQ(b.Count(), 1);
        EXPECT_EQ(b.ServiceId(0), 0x0101);
        // The same value the selection had when stored in the test of the ticked components: a
        // service passed in part survives the way to the card and back.
        EXPECT_EQ(b.Selection(0), 0x82);
        e.Sheet().SetActivePage(e.OnlineIndex());
        Tick(page);
        CTreeCtrlColor& tree = page.Tab(0).ServiceTree();
        EXPECT_TRUE(tree.GetCheck(Find(tree, QStringLiteral("0x0101 - "))));
        EXPECT_TRUE(tree.GetCheck(Find(tree, QStringLiteral("(0x0102)"))));
        EXPECT_FALSE(tree.GetCheck(Find(tree, QStringLiteral("(0x0103)"))));
    });
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(ServFilterOnlineTest, AComponentListTooLongForItsEntryPassesTheServiceWhole) {
    Prepare(0, 196, {0});
    sim::ScriptServiceFilterInputs(State(0), 1);
    auto& big = State(0).inputs[1].services[2];
    big.name = "Viele Tonspuren";
    // 40 components with PIDs 0x0600 to 0x0627. Unticking the last one below forces a component
    // list that still names 39 of them, more than an entry can hold.
    big.streamTypes.assign(40, 4);
    big.streamPids.clear();
    for (int k = 0; k < 40; ++k) big.streamPids.push_back(uint16_t(0x0600 + k));
    RunOnline(0, [&](ServFilterSheet&, ServFilterOnline& page) {
        EXPECT_EQ(page.Inner().GetPageTitle(0), QStringLiteral("Transportstrom A"));
        page.ReadStreamInfo();
        Click(page, 0, QStringLiteral("0x0103 - Viele"), true);
        Click(page, 0, QStringLiteral("(0x0627)"), false);
        // The box comes when the selection is stored, not at the click, so it is announced only
        // now.
        desktop.ExpectMessageBox(QStringLiteral("Die Komponentenauswahl der folgenden Services passt nicht in den "
                                                "Servicefilter der Karte:\n\nViele Tonspuren\n"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        page.StoreAllSelections();
        const ServiceFilterBlock& b = ServiceFilterOf(CardStream(0, 0), 0, 0);
        ASSERT_EQ(b.Count(), 1);
        EXPECT_EQ(b.ServiceId(0), 0x0103);
        // The fallback passes too much rather than too little: the unticked 0x0627 goes out with
        // the rest of the service.
        EXPECT_TRUE(b.WholeService(0));
    });
    // Shows that the announced box was really raised; an expectation left over would mean that the
    // selection was cut down without telling the user.
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(ServFilterOnlineTest, SoftwareAbove20AsksForTypesAndLanguages) {
    for (auto [minor, detailed] : {std::pair{uint8_t(20), false}, {uint8_t(21), true}}) {
        SCOPED_TRACE(minor);
        Prepare(0, 250, {0});
        sim::ScriptServiceFilterInputs(State(0), 1);
        // After Prepare, which puts in a fresh card, and before the editor opens and reads. 20 and
        // 21 are the two sides of the limit.
        unit.cards[0].identity[2] = minor;
        // A name from a structured binding cannot be captured by reference before C++20, so the
        // lambda takes its own copy.
        RunOnline(0, [&, detailed = detailed](ServFilterSheet&, ServFilterOnline& page) {
            page.ReadStreamInfo();
            EXPECT_EQ(g_requestServiceDetails, detailed ? 1 : 0);
            const QString text = TreeText(page.Tab(0).ServiceTree());
            // Compared with the flag instead of merely expected, so the older software is also
            // checked for not showing type and language. The ECM line below appears with both.
            EXPECT_EQ(text.contains(QStringLiteral("(0x0103) - Audio MPEG-2 (eng)")), detailed) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("(0x0120) - ECM (CAS_ID 0x0B00)")));
        });
    }
}

}  // namespace
