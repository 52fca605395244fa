/*
 * Ties three card editor names to factories; each call of a factory makes a new editor and hands
 * its ownership to the caller through the unique_ptr.
 */
#include <memory>

#include "cards/receivers/Karte_ADR_Twin_Sheet.h"
#include "cards/receivers/Karte_A_Dlg.h"
#include "cards/receivers/Karte_A_TWIN_Sheet.h"
#include "cards/receivers/ReceiverEditors.h"

void RegisterAnalogueReceiverEditors() {
    planning::RegisterCardEditor("Karte_A_Dlg", [] { return std::make_unique<Karte_A_Dlg>(); });
    planning::RegisterCardEditor("Karte_A_TWIN_Sheet", [] { return std::make_unique<Karte_A_TWIN_Sheet>(); });
    planning::RegisterCardEditor("Karte_ADR_Twin_Sheet", [] { return std::make_unique<Karte_ADR_Twin_Sheet>(); });
}
