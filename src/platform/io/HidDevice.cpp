/*
 * Opens one USB HID adapter by vendor and product id and exchanges fixed-size reports with it
 * through hidapi; hidDevice returns the installed replacement, or else a shared real adapter
 * created on first use.
 */
#include "platform/io/HidDevice.h"

#include <hidapi.h>

#include <cstring>

namespace io {
namespace {

class HidapiDevice final : public HidDevice {
public:
    ~HidapiDevice() override { Close(); }
    bool Open() override {
        if (dev_) return true;
        if (hid_init() != 0) return false;
        dev_ = hid_open(kHidVendorId, kHidProductId, nullptr);
        return dev_ != nullptr;
    }
    void Close() override {
        if (dev_) hid_close(dev_);
        dev_ = nullptr;
    }
    bool IsOpen() const override { return dev_ != nullptr; }
    bool WriteReport(const uint8_t (&report)[kHidReportSize]) override {
        if (!dev_) return false;
        // hidapi wants the report id first; the adapter uses unnumbered reports (id 0).
        unsigned char out[kHidReportSize + 1] = {0};
        std::memcpy(out + 1, report, kHidReportSize);
        // Success is 33 bytes: the id byte and the 32 of the report.
        return hid_write(dev_, out, sizeof out) == static_cast<int>(sizeof out);
    }
    bool ReadReport(uint8_t (&report)[kHidReportSize]) override {
        if (!dev_) return false;
        unsigned char in[kHidReportSize] = {0};
        const int n = hid_read_timeout(dev_, in, sizeof in, 0);
        // 0 means no report is waiting and a negative count an error; both leave report as it was.
        // After a shorter report, say 8 bytes, bytes 8 to 31 are zero.
        if (n <= 0) return false;
        std::memset(report, 0, kHidReportSize);
        std::memcpy(report, in, static_cast<size_t>(n));
        return true;
    }

private:
    hid_device* dev_ = nullptr;
};

HidDevice* g_device = nullptr;

}  // namespace

HidDevice& hidDevice() {
    static HidapiDevice real;
    return g_device ? *g_device : real;
}

void SetHidDevice(HidDevice* device) { g_device = device; }

}  // namespace io
