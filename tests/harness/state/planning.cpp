// The planning window's globals, as at start.
#include "harness/ProcessState.h"
#include "planning/PlanningGlobals.h"
#include "planning/W_KanalProgTabDlg.h"

namespace {

using test::KeepAsAtStart;

const bool kKept = KeepAsAtStart(g_unitSlotCount) && KeepAsAtStart(g_progressFactor) &&
                   KeepAsAtStart(g_allCardTypesAllowed) && KeepAsAtStart(g_warnChannelConflicts) &&
                   KeepAsAtStart(g_warnDuplicatePrograms) && KeepAsAtStart(g_rereadCard) &&
                   KeepAsAtStart(g_reopenCardEditor) && KeepAsAtStart(g_cardEditorPage) &&
                   KeepAsAtStart(g_channelOverviewDirty) && KeepAsAtStart(g_warnFmRaster);

}  // namespace
