// The store and the model's settings, as at start.
#include "harness/ProcessState.h"
#include "model/CardTypeSettings.h"
#include "model/CardTypeTable.h"
#include "model/PcSettings.h"
#include "model/ProjectFileFormat.h"
#include "model/ServiceFilterList.h"
#include "model/Store.h"
#include "model/TvNorm.h"

namespace {

using test::KeepAsAtStart;

// The card-stream records (76.8 MB) start as zeros; clearing them costs only
// what the last test wrote.
const bool kStreams = test::KeepWith([] { return std::function<void()>(&ClearCardStreams); });
// The program lists' entries belong to whoever filled them; the store only forgets them.
const bool kStore = KeepAsAtStart(g_project) && KeepAsAtStart(g_units) && KeepAsAtStart(g_busController) &&
                    KeepAsAtStart(g_satIfFields) && KeepAsAtStart(g_unitStatus) && KeepAsAtStart(g_hardwareInfo) &&
                    KeepAsAtStart(g_outputChannels) && KeepAsAtStart(g_programLists) &&
                    KeepAsAtStart(g_programListCounts) && KeepAsAtStart(g_segmentNames) &&
                    KeepAsAtStart(g_segmentAssignment) && KeepAsAtStart(g_lcnTable) &&
                    KeepAsAtStart(g_cardXmlLength) && KeepAsAtStart(g_cardXmlBuffer) &&
                    KeepAsAtStart(g_configTableLength);
// Values and one action share this chain. The globals are handed to KeepAsAtStart by name; for the
// sections projectfile keeps, KeepWith gets a lambda that returns ForgetKeptSections as the
// function to call. That does not bring back an earlier content but drops what is there, which
// fits a start with no sections kept. It stands last, so it is reached only when every call before
// it returned true.
const bool kProject = KeepAsAtStart(g_currentUnit) && KeepAsAtStart(g_currentSlot) && KeepAsAtStart(g_projectPath) &&
                      KeepAsAtStart(g_projectUntitled) && KeepAsAtStart(g_projectModified) &&
                      KeepAsAtStart(g_unitConfigPending) && KeepAsAtStart(g_replacementsPending) &&
                      KeepAsAtStart(g_replacementsApplied) && KeepAsAtStart(g_programNameWarningShown) &&
                      KeepAsAtStart(g_controllerProjectCheck) && KeepAsAtStart(g_importedSatDbAvailable) &&
                      KeepAsAtStart(g_useImportedSatDb) && KeepAsAtStart(g_busSystemBoxState) &&
                      KeepAsAtStart(g_probeMode) && KeepAsAtStart(g_rawStatus) && KeepAsAtStart(g_mtpUnlocked) &&
                      KeepAsAtStart(g_debugInfoReading) &&
                      test::KeepWith([] { return std::function<void()>(&projectfile::ForgetKeptSections); });
// Constants of one file are initialised from top to bottom, so this chain runs after kProject, but
// whatever kProject came out as. The start meant here is the moment TestMain calls
// TakeStateAtStart, after main() has set the locale and built the QApplication; a setting changed
// before that belongs to the state each test begins with.
const bool kSettings = KeepAsAtStart(g_comBaudRate) && KeepAsAtStart(g_showIdsHex) && KeepAsAtStart(g_traceFrames) &&
                       KeepAsAtStart(g_stepMode) && KeepAsAtStart(g_modemOnline) && KeepAsAtStart(g_interfaceName) &&
                       KeepAsAtStart(g_recentProjects) && KeepAsAtStart(g_tvChannelTable) &&
                       KeepAsAtStart(g_tvNormName) && KeepAsAtStart(g_tvChannelCount) &&
                       KeepAsAtStart(g_channelSpacing) && KeepAsAtStart(g_extendedFunctions) &&
                       KeepAsAtStart(g_eightSlotExtendedTypes) && KeepAsAtStart(g_projectDir) &&
                       KeepAsAtStart(g_cardTypeTable) && KeepAsAtStart(g_headEndServiceFilters);

}  // namespace
