#pragma once
// Dialogs the card editors open whose code lives in libraries above the card
// editors (RDS data and RDS clock source of FM programmes). Each is a hook
// the owning library sets at start through its registration function; a
// hook left empty is a programming error (see platform/sys/RequiredHook.h).
// Signal quality lives below the editors and is called directly.
#include <functional>
#include <vector>

namespace ui {
class Window;
}

namespace cards {

// What an editor sets before the RDS dialog runs on the current card record.
struct RdsDialogRequest {
    // 1 hides the dialog's program button and uses `channel`; the single
    // DVB-S to PAL card passes 0 and keeps the button.
    int hideProgramButton = 1;
    int channel = 0;      // 0 channel A, 1 channel B
    int programme = 0;    // programme index 0-7 of multi-programme FM cards
};

using RdsInformationHook = std::function<int(ui::Window*, const RdsDialogRequest&)>;
using RdsTimeSignalHook = std::function<int(ui::Window*)>;

void SetRdsInformationHook(RdsInformationHook hook);
void SetRdsTimeSignalHook(RdsTimeSignalHook hook);

// Run the dialog modally and return the code that ended it.
int RunRdsInformation(ui::Window* owner, const RdsDialogRequest& request);
int RunRdsTimeSignal(ui::Window* owner);

// The names of the hooks above that are still empty.
std::vector<const char*> MissingCardDialogHooks();

}  // namespace cards
