// The network dialogs' globals, as at start.
#include "harness/ProcessState.h"
#include "network/LcnFiles.h"
#include "network/RDS_InfomationenDlg.h"
#include "network/TransponderList.h"

namespace {

using test::KeepAsAtStart;

const bool kKept = KeepAsAtStart(g_lcnHexDisplay) && KeepAsAtStart(g_rdsHexEntry) && KeepAsAtStart(g_transponderList);

}  // namespace
