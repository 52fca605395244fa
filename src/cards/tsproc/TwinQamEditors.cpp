/*
 * Registers a factory under the sheet's class name, yielding new sheets.
 */
#include <memory>

#include "cards/tsproc/Karte_D_Twin4_Sheet.h"
#include "cards/tsproc/TsProcEditors.h"

void RegisterTwinQamEditors() {
    planning::RegisterCardEditor("Karte_D_Twin4_Sheet", [] { return std::make_unique<Karte_D_Twin4_Sheet>(); });
}
