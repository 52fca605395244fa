#pragma once
// The scene of the transmodulator editor tests: the planning window in front
// of the simulated head end, whose transport-stream cards answer the card
// functions of the QAM family, and a way to run an editor modally with the
// test's code inside its loop.
#include <functional>
#include <memory>
#include <type_traits>

#include "bus/CardFunctions.h"
#include "cards/receivers/Karte_AV_QAM_Dlg.h"
#include "cards/receivers/Karte_D_Dlg.h"
#include "cards/receivers/Karte_D_TWIN_Sheet.h"
#include "cards/receivers/ReceiverEditors.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "platform/sys/KeyState.h"
#include "shell/ShellGlobals.h"
#include "sim/StreamCard.h"

namespace qamtest {

inline constexpr std::initializer_list<int> kStreamTypes = {96,  97,  98,  110, 111, 112, 113, 114, 115, 116, 120, 121,
                                                            122, 123, 124, 144, 145, 146, 147, 148, 208, 242, 245, 246};

class QamEditorTest : public planningtest::HeadEndTest {
protected:
    QamEditorTest() {
        RegisterQamTransmodulatorEditors();
        g_rereadCard = 0;
        g_showIdsHex = 0;
        g_continuousTest = 0;
        g_directEntryEnabled = 0;
        sys::ClearKeyOverrides();
        Open();
        g_currentUnit = 0;
        g_currentSlot = 0;
    }
    ~QamEditorTest() override {
        g_showIdsHex = 0;
        g_continuousTest = 0;
        sys::ClearKeyOverrides();
    }

    // Plans the card in unit 0 (output on a raster channel) and installs it
    // in the simulated slot.
    CardRecord& Install(int slot, int type, int rasterRow = 20) {
        CardRecord& c = PlanTuned(0, slot, type, 0, rasterRow);
        unit.InsertCard(slot, static_cast<uint8_t>(type));
        headEnd.requests.clear();
        return c;
    }
    sim::StreamCard::CardState& State(int slot) { return cards->State(unit.cards[static_cast<size_t>(slot)]); }

    // Runs the editor modally on (unit 0, slot); fn runs inside its loop and
    // the editor is cancelled afterwards when still open.
    template <class E> void Run(int slot, std::function<void(E&)> fn, int unitIndex = 0) {
        g_currentUnit = unitIndex;
        g_currentSlot = slot;
        E editor;
        if constexpr (std::is_base_of_v<planning::CurrentCardEditor, E>) editor.SetCurrentCard(unitIndex, slot);
        desktop.OnModal<E>(E::kResource, [fn](E& e) {
            fn(e);
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
        editor.DoModal();
    }
    static void Tick(cards::CardEditor& e) { e.OnTimer(TiCardRefresh); }

    std::shared_ptr<sim::StreamCard> cards = sim::StreamCard::Install(headEnd, kStreamTypes);
};

}  // namespace qamtest
