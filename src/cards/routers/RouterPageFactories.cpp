/*
 * Hands the TSR configuration and offline routing sheets to the caller as plain card editor pages
 * it owns.
 */
#include "cards/routers/RouterPageFactories.h"

#include "cards/routers/OfflineRoutingPages.h"
#include "cards/routers/TsrConfigPages.h"

namespace routers {

std::unique_ptr<cards::CardEditorPage> MakeTsrConfigurationPage() { return MakeTsrConfigSheet(); }

std::unique_ptr<cards::CardEditorPage> MakeOfflineRoutingPage() { return MakeOfflineRoutingSheet(); }

}  // namespace routers
