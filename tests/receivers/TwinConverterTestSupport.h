#pragma once
// The twin DVB-to-PAL, terrestrial twin and four-channel FM converter
// editors in front of the simulated head end: the DVB receiver family also
// stands for the twin cards (one programme list per channel), the FM family
// for the four-channel converter.
#include <QStringList>

#include "PalReceiversTestSupport.h"
#include "cards/common/CardEditorFrame.h"
#include "planning/PlanningGlobals.h"
#include "planning/TimerId.h"

namespace receiverstest {

inline std::initializer_list<int> kTwinPalTypes = {91,  92,  129, 209, 210, 211, 212, 213, 214, 215, 216, 217,
                                                   218, 219, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231};

class TwinConverterTest : public PalReceiverTest {
protected:
    TwinConverterTest() { RegisterTwinConverterEditors(); }
    ~TwinConverterTest() override {
        g_replacementsPending = 0;
        g_allCardTypesAllowed = 0;
    }

    // A planned twin card with its twin installed; both channels' sim state cleared.
    CardRecord& PrepareTwin(int slot, int type, uint8_t software = 0x20) {
        CardRecord& c = Prepare(slot, type);
        twins->StateOf(Installed(slot), 0) = {};
        twins->StateOf(Installed(slot), 1) = {};
        Installed(slot).identity[2] = software;
        return c;
    }
    sim::DvbReceiverCard::State& Channel(int ch, int slot = 0) { return twins->StateOf(Installed(slot), ch); }

    static void Tick(cards::CardEditor& e) { e.OnTimer(TiCardRefresh); }

    std::shared_ptr<sim::DvbReceiverCard> twins = sim::DvbReceiverCard::Install(headEnd, kTwinPalTypes);
};

}  // namespace receiverstest
