/*
 * Rebuilds the global filter list from the card store on each call, with nothing carried over from
 * an earlier run. The walk goes unit by unit and slot by slot, and the card type decides whether a
 * flat service ID list or the per-output filter blocks are read. Both readers append through
 * Collector, and its refusal travels back as false to end the walk. Callers read the result from
 * g_headEndServiceFilters, so the next call replaces what they see.
 */
#include "model/ServiceFilterList.h"

#include <QString>

#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "model/typerules/Store.h"
#include "platform/ui/Desktop.h"

namespace tr = cardtypes::store;

HeadEndServiceFilters g_headEndServiceFilters;

namespace {

// Outputs C and D carry filters only on the four-output types.
int FilteredOutputs(int t) { return tr::kFiltersFourOutputs.Has(t) ? 4 : 2; }

constexpr uint8_t kSiProcessingOff = 0x01;   // bit 0 of the card's option byte at kBarkerFlags

class Collector {
public:
    // false once the list is full and another entry was due.
    bool Add(uint16_t tsId, uint16_t onId, uint16_t serviceId) {
        // Duplicates are not merged: the same service filtered on two cards takes two of the 512
        // places.
        HeadEndServiceFilters& list = g_headEndServiceFilters;
        if (list.count >= HeadEndServiceFilters::kMaxEntries) return false;
        list.entries[list.count++] = {tsId, onId, serviceId};
        return true;
    }
};

bool CollectServiceIdList(Collector& out, const CardRecord& card) {
    // True means nothing was lost, so a card with this bit set counts as complete although it adds
    // no entries.
    if (card.U8(CardRecord::kBarkerFlags) & kSiProcessingOff) return true;
    // The count comes from the record's bytes, so it is capped at 64: the last ID then ends at 620
    // + 2 + 128 = 750, where the PID remap list begins.
    const int n = std::min<int>(card.U16(CardRecord::kSidFilter), CardRecord::kSidFilterCapacity);
    for (int k = 0; k < n; ++k)
        if (!out.Add(card.U16(CardRecord::kTsId), card.U16(CardRecord::kOnId),
                     card.U16(CardRecord::kSidFilter + 2 + 2 * static_cast<size_t>(k))))
            return false;
    return true;
}

bool CollectFilterBlocks(Collector& out, const CardStreamRecord& stream, int type) {
    for (int o = 0; o < FilteredOutputs(type); ++o)
        for (int i = 0; i < 4; ++i) {
            // Four blocks per output, so 8 are visited on a two-output type and 16 on a
            // four-output type.
            const ServiceFilterBlock& f = ServiceFilterOf(stream, o, i);
            if (!(f.U8(ServiceFilterBlock::kFlags) & ServiceFilterBlock::kDropFilter)) continue;
            for (int e = 0; e < f.Count(); ++e) {
                // Entries with selected components are filtered by their PIDs, not as a service.
                if (f.Selection(e) != 0) continue;
                // The TS and ON IDs come from the block itself, not from the card record as in the
                // flat list.
                if (!out.Add(f.U16(ServiceFilterBlock::kTsId), f.U16(ServiceFilterBlock::kOnId), f.ServiceId(e)))
                    return false;
            }
        }
    return true;
}

}  // namespace

int CollectProjectServiceFilters(ui::Window* owner, int unit, int slot, bool quiet) {
    g_headEndServiceFilters = HeadEndServiceFilters();
    Collector out;
    for (int u = 0; u < kMaxUnits; ++u)
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            // The card at unit and slot is left out because the list describes the other cards
            // only.
            if (u == unit && s == slot) continue;
            const int type = Card(u, s).U8(CardRecord::kCardType);
            bool complete = true;
            if (tr::kCollectsServiceIdList.Has(type))
                complete = CollectServiceIdList(out, Card(u, s));
            else if (tr::kCollectsServiceFilterBlocks.Has(type))
                complete = CollectFilterBlocks(out, CardStream(u, s), type);
            // Types in neither set leave complete at true and are passed over.
            if (complete) continue;
            if (!quiet)
                ui::MessageBox(owner,
                               QStringLiteral("Max. 512 Service-Filter möglich!\n\nBitte löschen Sie Service-Filter!"),
                               QStringLiteral("Warnung!"), ui::MB_OK | ui::MB_ICONWARNING);
            return 0;
        }
    return 1;
}
