/*
 * Runs the four family registrations one after another behind one call.
 */
#include "cards/receivers/ReceiverEditors.h"

void RegisterReceiverEditors() {
    RegisterAnalogueReceiverEditors();
    RegisterQamTransmodulatorEditors();
    RegisterPalReceiverEditors();
    RegisterTwinConverterEditors();
}
