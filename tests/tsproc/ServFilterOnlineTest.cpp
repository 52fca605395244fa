// The online service-filter pages in their editors against simulated
// service-filter cards: reading the inputs on the virtual clock, the trees
// and their click rules, the output stream, the data-rate measurement and
// the news check.
#include <gtest/gtest.h>

#include <functional>

#include "cards/common/TreeCursor.h"
#include "cards/tsproc/Karte_ServFilter_Sheet.h"
#include "cards/tsproc/ServFilterOnline.h"
#include "cards/tsproc/TsProcEditors.h"
#include "model/StreamBlocks.h"
#include "planning/PlanningGlobals.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "shell/controls/CLabel.h"
#include "shell/controls/CTreeCtrlColor.h"
#include "sim/ServiceFilterStreams.h"

namespace {

using namespace servfilter;
using S = CardStreamRecord;

QString TreeText(const CTreeCtrlColor& tree) {
    QString out;
    std::function<void(ui::TreeItem)> walk = [&](ui::TreeItem item) {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            out += tree.GetItemText(item) + QLatin1Char('\n');
            walk(tree.GetChildItem(item));
        }
    };
    walk(tree.GetRootItem());
    return out;
}

class ServFilterOnlineTest : public planningtest::HeadEndTest {
protected:
    ServFilterOnlineTest() {
        RegisterTsProcEditors();
        cards = sim::StreamCard::Install(headEnd, {192, 195, 196, 249, 250, 251, 252});
        g_rereadCard = 0;
        g_reopenCardEditor = 0;
        g_cardEditorPage = 0;
        cards::SetTreeCursor([](ui::TreeCtrl&) { return ui::TreeItem(0); });
        Open();
    }
    ~ServFilterOnlineTest() override { cards::SetTreeCursor(nullptr); }

    // Plans and installs the card with the given inputs in use.
    void Prepare(int slot, int type, std::initializer_list<int> inputsInUse) {
        Plan(0, slot, type).SetAnsi(CardRecord::kOutputChannel, "K 21");
        for (int i = 0; i < 4; ++i) CardStream(0, slot).SetU16(S::InputOptionWord(i), 0);
        for (int i : inputsInUse) CardStream(0, slot).SetU16(S::InputOptionWord(i), kInputFrontendActive);
        unit.cards[size_t(slot)] = sim::SimCard();
        unit.InsertCard(slot, uint8_t(type));
        State(slot) = sim::StreamCard::CardState();
    }
    sim::StreamCard::CardState& State(int slot) { return cards->State(unit.cards[size_t(slot)]); }

    // Runs fn on the online page of the editor of that slot.
    void RunOnline(int slot, std::function<void(ServFilterSheet&, ServFilterOnline&)> fn) {
        auto run = [fn](ServFilterSheet& e) {
            ASSERT_GE(e.OnlineIndex(), 0);
            e.Sheet().SetActivePage(e.OnlineIndex());
            auto* page = dynamic_cast<ServFilterOnline*>(e.Online());
            ASSERT_NE(page, nullptr);
            fn(e, *page);
            if (e.IsModalRunning()) e.OnCancel();
        };
        if (Card(0, slot).U8(CardRecord::kCardType) == 192 || Card(0, slot).U8(CardRecord::kCardType) == 195)
            desktop.OnModal<Karte_Quad_SF_Sheet>(IDD_SF_SHEET, run);
        else
            desktop.OnModal<Karte_ServFilter_Sheet>(IDD_SF_SHEET, run);
        dlg.OpenCardEditor(slot + 1);
        Deliver();
    }
    // The inputs (1-4) asked for their services, in order.
    std::vector<int> AskedInputs(int slot) {
        std::vector<int> out;
        for (const auto& r : State(slot).requests)
            if (r.tag == 0x41) out.push_back(r.value[0]);
        return out;
    }
    static void Tick(ServFilterOnline& page, int timer = TiCardRefresh) { page.OnTimer(timer); }

    std::shared_ptr<sim::StreamCard> cards;
};

TEST_F(ServFilterOnlineTest, OnlyInputsInUseAreReadAndAnInputWithoutSignalIsReported) {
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
        EXPECT_EQ(TreeText(page.Tab(0).ServiceTree()).count(QLatin1Char('\n')), 1 + 3 + 5 + 6 + 3);
        for (int o = 1; o < 4; ++o) EXPECT_EQ(page.Tab(o).ServiceTree().GetCount(), 0) << o;
    });
    EXPECT_EQ(AskedInputs(0), (std::vector<int>{1}));

    // The service-filter family reads an unused input B while the splitter bit is set.
    Prepare(1, 250, {0});
    sim::ScriptServiceFilterInputs(State(1), 2);
    CardStream(0, 1).SetU8(S::kStreamOptions, kOptionTsSplitter);
    RunOnline(1, [&](ServFilterSheet&, ServFilterOnline& page) {
        EXPECT_EQ(page.Inner().GetPageTitle(1), QStringLiteral("Ausgang B"));
        page.ReadStreamInfo();
        EXPECT_NE(TreeText(page.Tab(1).ServiceTree()).indexOf(QStringLiteral("0x0201 - Das Erste 2")), -1);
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
    } cases[] = {
        {192, 0, true, QStringLiteral("Kanal A1\n"), 5000},
        {250, 0, false, QStringLiteral("Eingangskanal A\n"), 5000},
        {250, 15000, false, QStringLiteral("Eingangskanal A\n"), 3000 + 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 100000 + c.grace);
        Prepare(0, c.type, {0});
        sim::ScriptServiceFilterInputs(State(0), 1);
        if (c.crowded) State(0).inputs[1] = sim::CrowdedStream(129);
        else State(0).inputs[1].collectingPolls = 1000;
        RunOnline(0, [&](ServFilterSheet&, ServFilterOnline& page) {
            const QString question = QStringLiteral("Die Serviceinformationen der folgenden\nEingangskanäle konnten nicht "
                                                    "eingelesen werden:\n\n") + c.line + QStringLiteral("\nVorgang wiederholen?");
            page.graceTime = c.grace;
            uint32_t start = clock.Now();
            desktop.ExpectMessageBox(question, QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
            page.ReadStreamInfo();
            const uint32_t first = clock.Now() - start;
            EXPECT_GE(first, c.expected);
            EXPECT_LT(first, c.expected + 1100);
            EXPECT_EQ(page.graceTime, 0);
            EXPECT_TRUE(page.Engine().readDone);   // No keeps what was read
            // The next read has 5 s again; Yes tries for another 5 s.
            start = clock.Now();
            desktop.ExpectMessageBox(question, QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
            desktop.ExpectMessageBox(question, QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
            page.ReadStreamInfo();
            EXPECT_GE(clock.Now() - start, 10000u);
            EXPECT_LT(clock.Now() - start, 12200u);
        });
    }
}

}  // namespace
