#pragma once
// The scene of the twin QAM editor tests: the planning window in front of
// the simulated head end, whose twin QAM cards answer the card functions,
// and a way to run the editor modally with the test's code inside its loop.
#include <functional>
#include <memory>

#include "bus/CardFunctions.h"
#include "cards/common/SignalQualityDlg.h"
#include "cards/tsproc/Karte_D_Twin4_SI.h"
#include "cards/tsproc/Karte_D_Twin4_Sheet.h"
#include "cards/tsproc/TsProcEditors.h"
#include "harness/TypeText.h"
#include "model/CardTypeSettings.h"
#include "planning/MtpPassword.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "shell/ShellGlobals.h"
#include "resources/resource_ids.h"
#include "shell/controls/TexteingabeDlg.h"
#include "sim/StreamCard.h"

namespace twin4test {

using Sheet = Karte_D_Twin4_Sheet;
using Ids = sim::StreamCard::CardState::StreamIds;

inline const QString kNotAnswering = QStringLiteral("Diese Karte ist nicht ansprechbar!");
inline const QString kNoNetworkInfo = QStringLiteral("Es konnten keine Netzwerkinformationen ausgelesen werden!");

class Twin4Test : public planningtest::HeadEndTest {
protected:
    Twin4Test() {
        RegisterTsProcEditors();
        cards->Learn(19, 18, true);
        for (auto [w, r] : {std::pair{67, 68}, {53, 54}}) cards->Learn(uint8_t(w), uint8_t(r), false);
        g_rereadCard = 0;
        g_cardOnlineMode = 0;
        g_directEntryEnabled = 0;
        g_extendedFunctions = 0;
        g_mtpUnlocked = 0;
        Open();
    }
    ~Twin4Test() override {
        g_cardOnlineMode = 0;
        g_extendedFunctions = 0;
        g_mtpUnlocked = 0;
    }

    // Plans the card in unit 0, output on a raster channel, named, levels
    // known, and installs it in the simulated slot.
    CardRecord& Install(int slot, int type) {
        CardRecord& c = PlanTuned(0, slot, type, 0, 20);
        c.SetAnsi(CardRecord::kName, "Paket A");
        c.SetAnsi(CardRecord::kNameB, "Paket B");
        c.SetU8(CardRecord::kParamsStored, 1);
        // The barker's lock ids, without which programming stops.
        c.SetU16(CardRecord::kTsIdB, 0x0402);
        c.SetU16(CardRecord::kOnIdB, 0x0001);
        unit.InsertCard(slot, static_cast<uint8_t>(type));
        State(slot) = sim::StreamCard::CardState();
        headEnd.requests.clear();
        return c;
    }
    sim::StreamCard::CardState& State(int slot) { return cards->State(unit.cards[static_cast<size_t>(slot)]); }
    int Count(int slot, int sub) { return State(slot).functionCounts[sub]; }

    // Runs the editor modally on (unit 0, slot); fn runs inside its loop and
    // the editor is cancelled afterwards when still open.
    void Run(int slot, std::function<void(Sheet&)> fn) {
        g_currentUnit = 0;
        g_currentSlot = slot;
        Sheet editor;
        editor.SetCurrentCard(0, slot);
        desktop.OnModal<Sheet>(Sheet::kResource, [fn](Sheet& e) {
            fn(e);
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
        editor.DoModal();
    }
    // Answers the next text prompt with the text.
    void Type(const QString& text) {
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [text](TexteingabeDlg& t) {
            test::TypeText(t, IDC_TEXTEINGABE_INPUT, text);
            return ui::IDOK;
        });
    }

    std::shared_ptr<sim::StreamCard> cards = sim::StreamCard::Install(headEnd, {117, 118, 244, 247});
};

}  // namespace twin4test
