/*
 * Calls the registrations of the three card families one after another.
 */
#include "cards/tsproc/TsProcEditors.h"

void RegisterTsProcEditors() {
    RegisterTwinQamEditors();
    RegisterTransmodulatorEditors();
    RegisterServFilterEditors();
}
