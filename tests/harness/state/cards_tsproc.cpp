// The stream-processing cards' globals, as at start.
#include "cards/tsproc/CamSelection.h"
#include "cards/tsproc/Karte_Quad_TC_Output.h"
#include "cards/tsproc/MtpFile.h"
#include "cards/tsproc/StreamInfoExport.h"
#include "harness/ProcessState.h"

namespace {

using test::KeepAsAtStart;

// The globals come from namespaces servfilter and mtp and from global scope; && makes each call
// depend on the ones before it returning true.
const bool kKept = KeepAsAtStart(servfilter::g_camTables) && KeepAsAtStart(g_tcLevelPairNotice) &&
                   KeepAsAtStart(mtp::g_mtpFilePath) && KeepAsAtStart(servfilter::g_streamInfoPath);

}  // namespace
