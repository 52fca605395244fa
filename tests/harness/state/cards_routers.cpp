// The router cards' globals, as at start.
#include "cards/routers/OnlineEngine.h"
#include "cards/routers/OnlineRoutingModel.h"
#include "cards/routers/TsrFile.h"
#include "harness/ProcessState.h"

namespace {

using test::KeepAsAtStart;

// The backups are listed here, while g_inputServices and g_inputPids stand in state/bus.cpp; a
// false result would end the chain early.
const bool kKept = KeepAsAtStart(routers::g_inputServicesBackup) && KeepAsAtStart(routers::g_inputPidsBackup) &&
                   KeepAsAtStart(routers::g_outputPids) && KeepAsAtStart(g_tsrFilePath);

}  // namespace
