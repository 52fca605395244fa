#pragma once
// The offline routing of a router card as functions over its stream record:
// the lists of one output and input as the offline page shows them, storing
// them back with the online component selections kept, the CA settings of
// the CAT dialog, and the check for IDs and PIDs passed twice into an output.
#include <cstdint>
#include <utility>
#include <vector>

struct CardStreamRecord;
namespace ui { class Window; }

namespace routers {

using IdPair = std::pair<uint16_t, uint16_t>;

// The lists of one output and input; an empty list is the placeholder.
struct OfflineLists {
    bool drop = false;
    std::vector<uint16_t> services;
    std::vector<uint16_t> pids;
    std::vector<IdPair> serviceRemaps;
    std::vector<IdPair> pidRemaps;
    std::vector<uint16_t> secondaryPids;   // four-channel family: none or one
};

// Block -> lists: whole services only, PIDs without bit 15.
OfflineLists OfflineListsOf(const CardStreamRecord& r, int o, int i, bool fourChannel);

// Lists -> blocks. The service entries the online routing stored with a
// component selection stay behind the listed whole services, unless the
// filter mode changed or the same service is now listed whole. The block
// holds 128 entries: listed services go first, then kept selections while
// there is room. Returns how many kept selections did not fit.
int StoreOfflineLists(CardStreamRecord& r, int o, int i, const OfflineLists& lists, bool fourChannel);

// Inputs of output o whose "Frontend aktiv" bit is clear get empty pass
// filters and no remaps.
void ClearAbsentInputs(CardStreamRecord& r, int o);
bool InputPresent(const CardStreamRecord& r, int i);

// The CA settings of one output and input: "alle" or the listed CA_system_IDs,
// and the descriptor pairs {CA_system_ID, Operator_ID} the card processes.
struct CatLists {
    bool allPass = true;
    std::vector<uint16_t> ids;
    std::vector<IdPair> pairs;
};
CatLists CatListsOf(const CardStreamRecord& r, int o, int i);
// The first pair whose CA_system_ID is not passed, or -1.
int FirstUnpassedDescriptor(const CatLists& lists);
void StoreCatLists(CardStreamRecord& r, int o, int i, const CatLists& lists);
// The input (0..3) the output's CAT mode takes the CAT from, or -1.
int CatModeInput(const CardStreamRecord& r, int o);

// Values passed twice into output o: the first double service ID (if any),
// then every pair of equal PIDs other than 0x1FFF.
struct RoutingConflict {
    bool service;
    uint16_t value;
};
std::vector<RoutingConflict> OutputConflicts(const CardStreamRecord& r, int o);

// The check the routing pages run when they are left: outputs 0..outputCount-1
// except those in skip (bit o). Each conflict asks OK/Cancel; Cancel ends the
// check with 0, else the result is 1.
int RunRoutingConflictCheck(ui::Window* owner, const CardStreamRecord& r, int outputCount, unsigned skip);

}  // namespace routers
