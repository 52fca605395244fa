#pragma once
// The card slots of a base unit by its device type.
#include "model/StoreRecords.h"

// Card slots a base unit of this device type has; the others stay unused.
constexpr int SlotsOfDeviceType(int deviceType) {
    switch (deviceType) {
    case kDeviceOneSlot: return 1;
    case kDeviceTwoSlotTwin: return 2;
    case kDeviceFiveSlot: return 5;
    default: return kSlotsPerUnit;
    }
}
