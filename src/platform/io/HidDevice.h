#pragma once
// The USB HID bus adapter (vendor 0x03EB, product 0x2013): 32-byte input and
// output reports. Tests replace the device with a fake.
#include <cstdint>

namespace io {

inline constexpr int kHidReportSize = 32;
inline constexpr unsigned short kHidVendorId = 0x03EB;
inline constexpr unsigned short kHidProductId = 0x2013;

class HidDevice {
public:
    virtual ~HidDevice() = default;
    // Looks for the adapter and opens it; true when it is open.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool WriteReport(const uint8_t (&report)[kHidReportSize]) = 0;
    // Reads one waiting report without blocking; false when none is there.
    virtual bool ReadReport(uint8_t (&report)[kHidReportSize]) = 0;
};

HidDevice& hidDevice();
void SetHidDevice(HidDevice* device);   // nullptr returns to the real adapter

}  // namespace io
