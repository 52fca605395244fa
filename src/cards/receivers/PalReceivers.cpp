/*
 * Registers three card editors with the planning window by name. Each factory builds a fresh
 * editor on every call and passes its ownership to the caller.
 */
#include <memory>

#include "cards/receivers/ReceiverEditors.h"
#include "cards/receivers/SingleDvbReceivers.h"
#include "cards/receivers/TentrixEditor.h"
#include "planning/CardEditorDispatch.h"

void RegisterPalReceiverEditors() {
    planning::RegisterCardEditor("Karte_DVBT_PAL", [] { return std::make_unique<Karte_DVBT_PAL>(); });
    planning::RegisterCardEditor("Karte_QPSK_PAL", [] { return std::make_unique<Karte_QPSK_PAL>(); });
    planning::RegisterCardEditor("Karte_Tentrix_Sheet", [] { return std::make_unique<Karte_Tentrix_Sheet>(); });
}
