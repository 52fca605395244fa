#include "cards/receivers/ReceiverEditors.h"

void RegisterPalReceiverEditors() {}
