/*
 * Registers three card editors by name, each with a function that creates a new instance per call,
 * so no editor object exists until one is requested.
 */
#include <memory>

#include "cards/receivers/Karte_AV_QAM_Dlg.h"
#include "cards/receivers/Karte_D_Dlg.h"
#include "cards/receivers/Karte_D_TWIN_Sheet.h"
#include "cards/receivers/ReceiverEditors.h"

void RegisterQamTransmodulatorEditors() {
    planning::RegisterCardEditor("Karte_D_Dlg", [] { return std::make_unique<Karte_D_Dlg>(); });
    planning::RegisterCardEditor("Karte_D_TWIN_Sheet", [] { return std::make_unique<Karte_D_TWIN_Sheet>(); });
    planning::RegisterCardEditor("Karte_AV_QAM_Dlg", [] { return std::make_unique<Karte_AV_QAM_Dlg>(); });
}
