// The planning window's globals and dialog hooks, as at start.
#include "harness/ProcessState.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningSeams.h"
#include "planning/W_KanalProgTabDlg.h"

namespace {

using test::KeepAsAtStart;

const bool kKept = KeepAsAtStart(g_unitSlotCount) && KeepAsAtStart(g_progressFactor) &&
                   KeepAsAtStart(g_allCardTypesAllowed) && KeepAsAtStart(g_warnChannelConflicts) &&
                   KeepAsAtStart(g_warnDuplicatePrograms) && KeepAsAtStart(g_rereadCard) &&
                   KeepAsAtStart(g_reopenCardEditor) && KeepAsAtStart(g_cardEditorPage) &&
                   KeepAsAtStart(g_channelOverviewDirty) && KeepAsAtStart(g_warnFmRaster);
// The dialogs other libraries hang in: none at start, and a test's own
// stand-in (that may count into its locals) ends with the test.
const bool kHooks = test::KeepWith([] {
    return std::function<void()>([] {
        planning::SetSatInputDialogHooks(nullptr, nullptr);
        planning::SetNetworkSegmentsHook(nullptr);
    });
});

}  // namespace
