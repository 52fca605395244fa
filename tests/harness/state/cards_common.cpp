// The card editors' shared globals, as at start.
#include "cards/common/OutputTab.h"
#include "harness/ProcessState.h"

namespace {

const bool kKept = test::KeepAsAtStart(g_outputTab);

}  // namespace
