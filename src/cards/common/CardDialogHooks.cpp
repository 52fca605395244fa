#include "cards/common/CardDialogHooks.h"

#include <utility>

#include "platform/ui/Desktop.h"
#include "shell/ShellSeams.h"

namespace cards {

namespace {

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
    if (RdsInformation()) return RdsInformation()(owner, request);
    ShowNotAvailable(owner);
    return ui::IDCANCEL;
}

int RunRdsTimeSignal(ui::Window* owner) {
    if (RdsTimeSignal()) return RdsTimeSignal()(owner);
    ShowNotAvailable(owner);
    return ui::IDCANCEL;
}

}  // namespace cards
