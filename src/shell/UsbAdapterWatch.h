#pragma once
// Presence of the USB bus adapter. Linux sends no device messages to a
// window, so the main window's tick compares the enumerated devices with
// those of the previous tick and handles a change as an arrival or removal.

// Looks for the adapter and opens it; sets g_usbAdapterPresent to the result.
int FindUsbAdapter();

// True when a device with the adapter's vendor and product id is plugged in.
bool UsbAdapterPlugged();

// Tests replace the enumeration; nullptr returns to the real one.
using UsbPlugProbe = bool (*)();
UsbPlugProbe SetUsbPlugProbe(UsbPlugProbe probe);
