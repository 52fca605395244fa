#pragma once
// The fixture the service-filter editor tests build on: both editors
// registered, the stream-card simulator standing for the given types, the
// editor flags cleared; undone afterwards. A test class sets what else it
// needs and then opens the planning window (Open).
#include <initializer_list>
#include <memory>

#include "cards/tsproc/TsProcEditors.h"
#include "planning/CardEditorDispatch.h"
#include "planning/PlanningGlobals.h"
#include "planning/UnitReadProgram.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "sim/StreamCard.h"

namespace servfiltertest {

class EditorTest : public planningtest::HeadEndTest {
protected:
    explicit EditorTest(std::initializer_list<int> types) {
        RegisterServFilterEditors();
        cards = sim::StreamCard::Install(headEnd, types);
        ClearEditorFlags();
    }
    ~EditorTest() override {
        planning::RegisterCardEditor("Karte_ServFilter_Sheet", nullptr);
        planning::RegisterCardEditor("Karte_Quad_SF_Sheet", nullptr);
        planning::SetServFilterHardwareCheck(nullptr);
        ClearEditorFlags();
    }

    std::shared_ptr<sim::StreamCard> cards;

private:
    static void ClearEditorFlags() {
        g_rereadCard = 0;
        g_reopenCardEditor = 0;
        g_cardEditorPage = 0;
    }
};

}  // namespace servfiltertest
