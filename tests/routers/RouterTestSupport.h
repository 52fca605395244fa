#pragma once
// The router editors opened through the planning window's dispatch against
// simulated router cards (types 248, 193 and 194).
#include <functional>
#include <memory>
#include <vector>

#include "bus/BusTypes.h"
#include "bus/CardFunctions.h"
#include "cards/routers/RouterEditor.h"
#include "cards/routers/RouterEditors.h"
#include "model/StreamBlocks.h"
#include "planning/PlanningGlobals.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "sim/StreamCard.h"

namespace routerstest {

using routers::Family;
using routers::RouterSheet;
using S = CardStreamRecord;

const QString kNotAnswering = QStringLiteral("Diese Karte ist nicht ansprechbar!");
const QString kAdoptQuestion = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht\ndem installierten Kartentyp!");
const QString kMismatch = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht dem installierten Kartentyp!");
const QString kDropTitle = QStringLiteral("Fehler in der SID-Filterkonfiguration!");

class RouterEditorTest : public planningtest::HeadEndTest {
protected:
    RouterEditorTest() {
        RegisterRouterEditors();
        cards = sim::StreamCard::Install(headEnd, {248, 193, 194});
        g_rereadCard = 0;
        g_reopenCardEditor = 0;
        g_cardEditorPage = 0;
        g_cardOnlineMode = 0;
        Open();
    }
    ~RouterEditorTest() override {
        planning::RegisterCardEditor("Karte_Router_Sheet", nullptr);
        planning::RegisterCardEditor("Karte_Quad_R_Sheet", nullptr);
        g_rereadCard = 0;
        g_reopenCardEditor = 0;
        g_cardOnlineMode = 0;
    }

    static int TypeOf(Family f) { return f == Family::Router ? 248 : 193; }

    // Plans the card with an output channel and every RF output dropping
    // through its own input; installs the card in the simulated slot.
    CardRecord& Prepare(int slot, int planned, int installed) {
        CardRecord& c = Plan(0, slot, planned);
        c.SetAnsi(CardRecord::kOutputChannel, "K 21");
        for (int o = 0; o < 2; ++o) SetDrop(slot, o, true);
        // Inputs A and B in use, as a card reports them: the offline page empties absent inputs.
        for (int i = 0; i < 2; ++i) CardStream(0, slot).SetU16(S::InputOptionWord(i), kInputFrontendActive);
        unit.cards[size_t(slot)] = sim::SimCard();
        if (installed) unit.InsertCard(slot, uint8_t(installed));
        State(slot) = sim::StreamCard::CardState();
        headEnd.requests.clear();
        return c;
    }
    static void SetDrop(int slot, int o, bool drop) {
        CardStream(0, slot).SetU8(S::ServiceFilter(o, o) + ServiceFilterBlock::kFlags,
                                  drop ? ServiceFilterBlock::kDropFilter : 0);
    }
    sim::StreamCard::CardState& State(int slot) { return cards->State(unit.cards[size_t(slot)]); }

    // The next editor run; an editor still open afterwards is cancelled.
    void NextRun(std::function<void(RouterSheet&)> fn) {
        desktop.OnModal<RouterSheet>(routers::IDD_ROUTER_SHEET, [fn](RouterSheet& e) {
            fn(e);
            if (e.IsModalRunning()) e.OnCancel();
        });
    }
    void Details(int slot) {
        dlg.OpenCardEditor(slot + 1);
        Deliver();
    }
    static void ExpectIdle(RouterSheet& e) {
        EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
        EXPECT_EQ(e.Progress(cards::IDC_CARD_PROGRESS).GetPos(), 0);
    }
    // Tags of the records the card was asked for, in order.
    std::vector<int> RequestedTags(int slot) {
        std::vector<int> out;
        for (const auto& r : State(slot).requests) out.push_back(r.tag);
        return out;
    }
    // Record tags of a table the card took.
    static std::vector<int> TableTags(const sim::Bytes& table) {
        std::vector<int> out;
        size_t pos = 4;
        while (pos + 2 <= table.size()) {
            out.push_back(table[pos]);
            size_t length = table[pos + 1];
            pos += 2;
            if (length & 0x80) {
                const size_t n = length & 0x7F;
                length = 0;
                for (size_t k = 0; k < n; ++k) length = (length << 8) | table[pos++];
            }
            pos += length;
        }
        return out;
    }
    // Online-mode switches the card took (table kind 6, record 6), by mode byte.
    std::vector<int> OnlineSwitches(int slot) {
        std::vector<int> out;
        for (const sim::Bytes& t : State(slot).tables)
            if (t.size() > 6 && t[0] == 6 && t[4] == 6) out.push_back(t[6]);
        return out;
    }

    std::shared_ptr<sim::StreamCard> cards;
};

}  // namespace routerstest
