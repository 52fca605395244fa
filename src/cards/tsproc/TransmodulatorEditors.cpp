/*
 * Registers a factory under the sheet's class name that makes a new sheet per call.
 */
#include <memory>

#include "cards/tsproc/Karte_Quad_TC_Sheet.h"
#include "cards/tsproc/TsProcEditors.h"
#include "planning/CardEditorDispatch.h"

void RegisterTransmodulatorEditors() {
    planning::RegisterCardEditor("Karte_Quad_TC_Sheet", [] { return std::make_unique<Karte_Quad_TC_Sheet>(); });
}
