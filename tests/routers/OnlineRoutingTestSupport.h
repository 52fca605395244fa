#pragma once
// The online routing page opened in a router editor against the simulated
// router cards, with small scripted transport streams on their inputs.
#include <QWidget>
#include <algorithm>

#include "RouterTestSupport.h"
#include "cards/common/TreeCursor.h"
#include "cards/routers/OnlineRoutingModel.h"
#include "cards/routers/OnlineRoutingPages.h"
#include "shell/controls/CLabel.h"
#include "shell/TreeTestSupport.h"
#include "shell/controls/CTreeCtrlColor.h"

namespace onlinetest {

using namespace routerstest;
using namespace routers;
using Input = sim::StreamCard::CardState::Input;
using Service = sim::StreamCard::CardState::Service;

// Two services: 0x0101 "Eins" (PMT 0x0100, PCR 0x0101, video 0x0101, audio
// 0x0102) and 0x0102 "Zwei" (PMT 0x0103, PCR 0x0104, video 0x0104, audio
// 0x0105); the PIDs of the stream with the PAT and the null PID.
inline Input SmallStream(uint16_t tsId) {
    Input in;
    in.tsId = tsId;
    in.onId = 0x0001;
    in.services = {{0x0101, 1, "Eins", {2, 4}, 0x0100, 0x0101, {0x0101, 0x0102}, {}, {}},
                   {0x0102, 1, "Zwei", {2, 4}, 0x0103, 0x0104, {0x0104, 0x0105}, {}, {}}};
    in.pids = {0x0100, 0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x0000, 0x1FFF};
    return in;
}

using treetest::TreeText;

class OnlineRoutingTest : public RouterEditorTest {
protected:
    // Offscreen there is no mouse: nothing is under it unless a test says so.
    OnlineRoutingTest() { cards::SetTreeCursor([](ui::TreeCtrl&) { return ui::TreeItem(0); }); }
    ~OnlineRoutingTest() override { cards::SetTreeCursor(nullptr); }

    sim::StreamCard::CardState& Stream(int slot) { return State(slot); }
    static void UseInputs(int slot, std::initializer_list<int> inputs) {
        for (int i = 0; i < 4; ++i) CardStream(0, slot).SetU16(S::InputOptionWord(i), 0);
        for (int i : inputs) CardStream(0, slot).SetU16(S::InputOptionWord(i), kInputFrontendActive);
    }
    // Runs fn on the online page of the editor of that slot.
    void RunOnline(int slot, std::function<void(RouterSheet&, OnlineRouting&)> fn) {
        NextRun([fn](RouterSheet& e) {
            e.Sheet().SetActivePage(e.OnlinePageIndex());
            auto* page = dynamic_cast<OnlineRouting*>(&e.OnlinePage());
            ASSERT_NE(page, nullptr);
            fn(e, *page);
        });
        Details(slot);
    }
};

}  // namespace onlinetest
