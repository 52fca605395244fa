/*
 * Collects the named transponder outputs of the project into one global list, walking units and
 * slots and then sorting by name. The list is a snapshot: later changes to cards or bus addresses
 * show up only after another build.
 */
#include "network/TransponderList.h"

#include "model/CardTypeRules.h"
#include "model/Store.h"
#include "model/typerules/Network.h"

#include <utility>

std::vector<TransponderListEntry> g_transponderList;

bool ExtraOutputOn(const CardStreamRecord& stream, int output) {
    return stream.U8(CardStreamRecord::InputOptionWord(output)) & 0x01;
}

bool HasOutputsCD(int t) { return cardtypes::network::kTransponderOutputsCD.Has(t); }

int BuildTransponderList() {
    g_transponderList.clear();
    auto add = [](std::string_view name, int unit, int code) {
        // An output without a name gets no row, even when it is switched on.
        if (name.empty()) return;
        // The QByteArray copies the name, so the row does not depend on the card record's memory.
        g_transponderList.push_back({QByteArray(name.data(), qsizetype(name.size())), g_project.BusAddress(unit),
                                     static_cast<uint8_t>(code)});
    };
    for (int unit = 0; unit < kMaxUnits; ++unit) {
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) {
            const CardRecord& card = Card(unit, slot);
            const int t = card.U8(CardRecord::kCardType);
            if (!cardtypes::network::kCarriesTransponder.Has(t)) continue;
            const int code = slot + 1;
            add(card.Ansi(CardRecord::kName), unit, code);
            // The third slot has code 3; its channel B is 0x83, output C 0x43 and output D 0xC3.
            if (IsTwinFamily(t)) add(card.Ansi(CardRecord::kNameB), unit, code | kSlotCodeChannelB);
            if (!HasOutputsCD(t)) continue;
            const CardStreamRecord& stream = CardStream(unit, slot);
            // Outputs C and D need their option bit as well as a name.
            if (ExtraOutputOn(stream, 2)) add(stream.Ansi(CardStreamRecord::OutputName(2)), unit, code | kSlotCodeOutputsCD);
            if (ExtraOutputOn(stream, 3))
                add(stream.Ansi(CardStreamRecord::OutputName(3)), unit, code | kSlotCodeOutputsCD | kSlotCodeChannelB);
        }
    }
    // Exchange sort, byte-wise by name: each row against every later one.
    for (size_t i = 0; i < g_transponderList.size(); ++i)
        for (size_t j = i + 1; j < g_transponderList.size(); ++j)
            if (g_transponderList[j].name < g_transponderList[i].name) std::swap(g_transponderList[i], g_transponderList[j]);
    return int(g_transponderList.size());
}
