#include "cards/receivers/ReceiverEditors.h"

void RegisterAnalogueReceiverEditors() {}
