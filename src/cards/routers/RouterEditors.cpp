/*
 * Registers a factory for both router sheets under their class names; each call builds a new
 * sheet.
 */
#include "cards/routers/RouterEditors.h"

#include "cards/routers/RouterEditor.h"

void RegisterRouterEditors() {
    planning::RegisterCardEditor("Karte_Router_Sheet", [] { return std::make_unique<routers::Karte_Router_Sheet>(); });
    planning::RegisterCardEditor("Karte_Quad_R_Sheet", [] { return std::make_unique<routers::Karte_Quad_R_Sheet>(); });
}
