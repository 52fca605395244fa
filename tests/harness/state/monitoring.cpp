// The head-end status's globals, as at start.
#include "harness/ProcessState.h"
#include "monitoring/HeadEndStatus.h"

namespace {

const bool kKept = test::KeepAsAtStart(g_satIfStatus);

}  // namespace
