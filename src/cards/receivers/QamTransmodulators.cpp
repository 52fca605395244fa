#include "cards/receivers/ReceiverEditors.h"

void RegisterQamTransmodulatorEditors() {}
