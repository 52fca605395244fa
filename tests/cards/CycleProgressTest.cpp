// The positions the progress bar of each editor family takes through a read
// and a program cycle, in order, against the simulated head end: one card
// type of every family with progress values of its own and one of the
// frame's usual values.
#include <QProgressBar>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "bus/BusTypes.h"
#include "cards/common/CardEditorFrame.h"
#include "cards/receivers/AnalogueReceiverIds.h"
#include "cards/receivers/Karte_AV_QAM_Dlg.h"
#include "cards/receivers/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/receivers/Karte_D_Dlg.h"
#include "cards/receivers/Karte_D_TWIN_Sheet.h"
#include "cards/receivers/Karte_Quad_FMC_Sheet.h"
#include "cards/receivers/Karte_Terr_Twin_Sheet.h"
#include "cards/receivers/ReceiverEditors.h"
#include "cards/receivers/SingleDvbReceivers.h"
#include "cards/receivers/TentrixEditor.h"
#include "cards/routers/RouterEditor.h"
#include "cards/routers/RouterEditors.h"
#include "cards/tsproc/Karte_D_Twin4_Sheet.h"
#include "cards/tsproc/Karte_Quad_TC_Sheet.h"
#include "cards/tsproc/ServFilterPageFactories.h"
#include "cards/tsproc/TsProcEditors.h"
#include "model/StreamBlocks.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "sim/DvbReceiverCard.h"
#include "sim/FmTentrixCard.h"
#include "sim/UnitReadProgramCards.h"

namespace {

using S = CardStreamRecord;
using Positions = std::vector<int>;

// In an expected sequence: a run of one or more of the bar's own steps, each
// the row's step on from a position below the next one the row names (a
// bar steps towards a target; the last step may pass it). The rows name the
// positions the editors set.
constexpr int kSteps = -1;

const QString kSearchPrompt = QStringLiteral("Bitte starten Sie die Kanalsuche, um ein Programm auszuwählen!");

struct Row {
    const char* editor;
    int type;
    int resource;
    Positions read;
    Positions program;
    int step = 10;   // how far the bar goes at each step of both cycles
    void (*prepare)(CardRecord&) = nullptr;
    // The card holds values the store routine refuses until it has been
    // programmed once: the program cycle runs before the read.
    bool programFirst = false;
};

// Karte_D_Dlg: an input and output the store routine takes.
void ValidSymbolRates(CardRecord& c) {
    c.SetBcd(CardRecord::kInputSymbolRate, BcdWord{0x2750});
    c.SetU8(CardRecord::kInputMode, 0x34);
    c.SetU8(CardRecord::kOutputModulation, 0x30);
    c.SetBcd(CardRecord::kOutputSymbolRate, BcdWord{0x6900});
}

// Karte_DVB_PAL_Twin_Sheet: input symbol rates of both channels.
void ValidInputRates(CardRecord& c) {
    c.SetBcd(CardRecord::kInputSymbolRate, BcdWord{0x2750});
    c.SetBcd(CardRecord::kInputSymbolRateB, BcdWord{0x2750});
}

// Router: a drop filter on both outputs and inputs A and B in use, as the
// store routine asks.
void RouterInUse(CardRecord&) {
    S& s = CardStream(0, 0);
    for (int o = 0; o < 2; ++o) s.SetU8(S::ServiceFilter(o, o) + ServiceFilterBlock::kFlags, ServiceFilterBlock::kDropFilter);
    for (int i = 0; i < 2; ++i) s.SetU16(S::InputOptionWord(i), kInputFrontendActive);
}

const Row kRows[] = {
    {"Karte_A_Dlg", 77, analogue::IDD_KARTE_A, {30, 80, 100, 0}, {20, 50, 70, 80, 90, 100, 0}},
    // The frame's usual values.
    {"Karte_A_TWIN_Sheet", 88, analogue::IDD_KARTE_A_TWIN, {10, 20, 30, 100, 0}, {5, 10, 75, 85, 90, 100, 0}},
    {"Karte_D_Dlg", 96, IDD_KARTE_D, {30, 70, 80, 100, 0}, {20, 30, 45, 55, 60, 85, 100, 0}, 10, ValidSymbolRates,
     true},
    {"Karte_D_TWIN_Sheet", 112, IDD_KARTE_D_TWIN, {10, 20, 30, 60, 70, 80, 90, 100, 0},
     {5, 10, 30, 35, 40, 55, 85, 90, 100, 0}, 1},
    {"Karte_AV_QAM_Dlg", 110, IDD_KARTE_AV_QAM, {10, 20, 30, kSteps, 70, 90, 100, 0},
     {10, 20, 30, kSteps, 80, 90, 100, 0}, 5},
    {"Karte_DVBT_PAL", 105, IDD_KARTE_DVBT_PAL, {30, 60, 70, 75, 80, 85, 90, 100, 0},
     {20, 30, 45, 50, 55, 60, 85, 100, 0}},
    {"Karte_QPSK_PAL", 104, IDD_KARTE_QPSK_PAL, {30, 60, 70, 80, 85, 100, 0}, {20, 30, 45, 50, 55, 60, 85, 100, 0}},
    // One step per programme of each card function: 8 programmes stay
    // below 70 and 100.
    {"Karte_Tentrix_Sheet", 221, IDD_KARTE_TENTRIX, {10, 20, 50, kSteps, 70, 75, 80, kSteps, 100, 0},
     {20, 30, 40, 45, kSteps, 55, kSteps, 80, 85, 100, 0}, 1},
    {"Karte_DVB_PAL_Twin_Sheet", 213, IDD_KARTE_DVB_PAL_TWIN, {10, 20, 50, 60, 70, 75, 80, 100, 0},
     {20, 30, 45, 50, 55, 60, 85, 100, 0}, 10, ValidInputRates, true},
    {"Karte_Quad_FMC_Sheet", 162, IDD_KARTE_QUAD_FMC, {10, 20, 50, kSteps, 70, 75, 80, kSteps, 100, 0},
     {20, 30, 40, 45, kSteps, 55, kSteps, 80, 85, 100, 0}, 1},
    {"Karte_Terr_Twin_Sheet", 160, IDD_KARTE_TERR_TWIN, {10, 20, 30, 100, 0}, {5, 10, 75, 90, 100, 0}},
    {"Karte_D_Twin4_Sheet", 117, IDD_KARTE_D_TWIN4, {10, 20, 30, 60, 80, 100, 0}, {5, 10, 30, 35, 85, 90, 100, 0}, 1},
    // Without the barker page (117 has it) the filter tables are read and written.
    {"Karte_D_Twin4_Sheet", 118, IDD_KARTE_D_TWIN4, {10, 20, 30, 60, 63, 65, 70, 75, 80, 100, 0},
     {5, 10, 30, 35, 40, 45, 50, 55, 85, 90, 100, 0}, 1},
    {"Karte_Router_Sheet", 248, routers::IDD_ROUTER_SHEET, {10, 20, 25, 30, 35, kSteps, 70, 100, 0},
     {5, 10, 20, 30, 50, kSteps, 85, 90, 100, 0}, 10, RouterInUse},
    {"Karte_ServFilter_Sheet", 249, servfilter::IDD_SF_SHEET, {10, 20, 30, 40, kSteps, 80, 100, 0},
     {5, 10, 20, 50, kSteps, 85, 90, 100, 0}},
    {"Karte_Quad_SF_Sheet", 149, servfilter::IDD_SF_SHEET, {10, 20, 25, 30, kSteps, 70, 90, 100, 0},
     {5, 10, 20, kSteps, 85, 90, 100, 0}, 2},
    {"Karte_Quad_TC_Sheet", 203, IDD_KARTE_QUAD_TC, {10, 20, kSteps, 80, 100, 0}, {5, 10, kSteps, 85, 90, 100, 0}, 5},
};

// Whether the positions the bar took follow the expected ones, kSteps
// standing for a run of steps of the given size.
bool Follows(const Positions& taken, size_t t, const Positions& expected, size_t e, int step) {
    if (e == expected.size()) return t == taken.size();
    if (expected[e] != kSteps)
        return t < taken.size() && taken[t] == expected[e] && Follows(taken, t + 1, expected, e + 1, step);
    const int below = e + 1 < expected.size() ? expected[e + 1] : INT_MAX;
    for (size_t s = t; t > 0 && s < taken.size() && taken[s] == taken[s - 1] + step && taken[s - 1] < below; ++s)
        if (Follows(taken, s + 1, expected, e + 1, step)) return true;
    return false;
}

std::string Text(const Positions& v) {
    std::string s;
    for (int p : v) s += (s.empty() ? "" : " ") + (p == kSteps ? std::string("..") : std::to_string(p));
    return s;
}

class CycleProgressTest : public planningtest::HeadEndTest {
protected:
    CycleProgressTest() {
        RegisterReceiverEditors();
        RegisterRouterEditors();
        RegisterTsProcEditors();
        g_rereadCard = 0;
        // The single DVB receivers ask for a channel search once after
        // programming a card that reports no service.
        desktop.AllowMessageBox(kSearchPrompt, ui::IDOK);
        Open();
    }
    ~CycleProgressTest() override { g_rereadCard = 0; }

    // The positions of one read and one program cycle of the row's editor,
    // opened through the planning window for slot 1. The bar reports a
    // position when it changes: one set twice in a row is seen once.
    void Run(const Row& row, Positions& read, Positions& program) {
        Card(0, 0) = CardRecord{};
        CardStream(0, 0).Clear();
        CardRecord& c = PlanTuned(0, 0, row.type, 0, 20);
        c.SetAnsi(CardRecord::kName, "Alt");
        if (row.prepare) row.prepare(c);
        unit.cards[0] = sim::SimCard();
        cards.Insert(unit, 0, row.type);
        headEnd.requests.clear();
        desktop.OnModal<cards::CardEditor>(row.resource, [&](cards::CardEditor& e) {
            Positions* into = nullptr;
            auto* bar = static_cast<QProgressBar*>(e.Progress(cards::IDC_CARD_PROGRESS).Widget());
            QObject::connect(bar, &QProgressBar::valueChanged, bar, [&into](int pos) { into->push_back(pos); });
            const auto cycle = [&](Positions& positions, void (cards::CardEditor::*run)()) {
                into = &positions;
                (e.*run)();
            };
            if (row.programFirst) cycle(program, &cards::CardEditor::Program);
            cycle(read, &cards::CardEditor::Read);
            if (!row.programFirst) cycle(program, &cards::CardEditor::Program);
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
        dlg.OpenCardEditor(1);
        Deliver();
    }

    sim::UnitCards cards = sim::InstallUnitCards(headEnd);
    std::shared_ptr<sim::DvbReceiverCard> receivers = sim::DvbReceiverCard::Install(headEnd);
    std::shared_ptr<sim::DvbReceiverCard> twins = sim::DvbReceiverCard::Install(headEnd, {213});
    std::shared_ptr<sim::FmTentrixCard> fmCards = sim::FmTentrixCard::Install(headEnd);
};

TEST_F(CycleProgressTest, ReadAndProgramStepThroughTheFamilysPositions) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.editor);
        Positions read, program;
        Run(row, read, program);
        EXPECT_TRUE(Follows(read, 0, row.read, 0, row.step)) << "read " << Text(read) << ", expected " << Text(row.read);
        EXPECT_TRUE(Follows(program, 0, row.program, 0, row.step))
            << "program " << Text(program) << ", expected " << Text(row.program);
    }
}

// The transmodulator's status refresh steps through its own positions.
TEST_F(CycleProgressTest, TheTransmodulatorsStatusRefreshStepsThroughItsPositions) {
    PlanTuned(0, 0, 203, 0, 20);
    unit.cards[0] = sim::SimCard();
    cards.Insert(unit, 0, 203);
    Positions taken;
    desktop.OnModal<cards::CardEditor>(IDD_KARTE_QUAD_TC, [&](cards::CardEditor& e) {
        auto* bar = static_cast<QProgressBar*>(e.Progress(cards::IDC_CARD_PROGRESS).Widget());
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&taken](int pos) { taken.push_back(pos); });
        e.SendNotify(IDC_TC_STATUS_REFRESH, ui::Notify::Clicked);
        if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
    });
    dlg.OpenCardEditor(1);
    Deliver();
    EXPECT_EQ(taken, (Positions{30, 50, 100, 0}));
}

}  // namespace
