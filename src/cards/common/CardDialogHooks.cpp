/*
 * Holds one process-wide callback per RDS dialog; a setter installs or replaces it, and the
 * matching Run function forwards its arguments and returns the callback's result.
 */
#include "cards/common/CardDialogHooks.h"

#include <utility>

#include "platform/sys/RequiredHook.h"

namespace cards {

namespace {

// Built on first call, so a setter run during another file's static initialisation still finds a
// constructed hook.
RdsInformationHook& RdsInformation() {
    static RdsInformationHook hook;
    return hook;
}

RdsTimeSignalHook& RdsTimeSignal() {
    static RdsTimeSignalHook hook;
    return hook;
}

}  // namespace

void SetRdsInformationHook(RdsInformationHook hook) { RdsInformation() = std::move(hook); }
void SetRdsTimeSignalHook(RdsTimeSignalHook hook) { RdsTimeSignal() = std::move(hook); }

int RunRdsInformation(ui::Window* owner, const RdsDialogRequest& request) {
    return sys::RequiredHook(RdsInformation(), "rdsInformation")(owner, request);
}

int RunRdsTimeSignal(ui::Window* owner) { return sys::RequiredHook(RdsTimeSignal(), "rdsTimeSignal")(owner); }

// Empty when both hooks are set; a new hook needs its own test here, or its absence goes
// unreported.
std::vector<const char*> MissingCardDialogHooks() {
    std::vector<const char*> missing;
    if (!RdsInformation()) missing.push_back("rdsInformation");
    if (!RdsTimeSignal()) missing.push_back("rdsTimeSignal");
    return missing;
}

}  // namespace cards
