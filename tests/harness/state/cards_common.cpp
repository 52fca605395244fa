// The card editors' shared globals and seams, as at start.
#include "cards/common/CardDialogHooks.h"
#include "cards/common/OutputTab.h"
#include "cards/common/TreeCursor.h"
#include "harness/ProcessState.h"

namespace {

const bool kKept = test::KeepAsAtStart(g_outputTab);
// The RDS dialogs hang in with the network library; the tree reads the real mouse.
const bool kHooks = test::KeepWith([] {
    return std::function<void()>([] {
        cards::SetRdsInformationHook(nullptr);
        cards::SetRdsTimeSignalHook(nullptr);
        cards::SetTreeCursor({});
    });
});

}  // namespace
