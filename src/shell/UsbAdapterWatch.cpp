/*
 * Keeps two checks apart: FindUsbAdapter opens the adapter and records the result in a global,
 * while UsbAdapterPlugged asks a replaceable probe that enumerates without opening.
 */
#include "shell/UsbAdapterWatch.h"

#include "bus/BusGlobals.h"
#include "platform/io/HidDevice.h"

#include <hidapi.h>

namespace {

bool EnumerateAdapter() {
    if (hid_init() != 0) return false;
    hid_device_info* list = hid_enumerate(io::kHidVendorId, io::kHidProductId);
    const bool found = list != nullptr;
    hid_free_enumeration(list);
    return found;
}

UsbPlugProbe g_probe = &EnumerateAdapter;

}  // namespace

int FindUsbAdapter() {
    io::HidDevice& hid = io::hidDevice();
    // An open handle short-circuits Open(); || binds tighter than ?:, so either success gives 1.
    g_usbAdapterPresent = hid.IsOpen() || hid.Open() ? 1 : 0;
    return g_usbAdapterPresent;
}

bool UsbAdapterPlugged() { return g_probe(); }

UsbPlugProbe SetUsbPlugProbe(UsbPlugProbe probe) {
    UsbPlugProbe previous = g_probe;
    g_probe = probe ? probe : &EnumerateAdapter;
    return previous;
}
