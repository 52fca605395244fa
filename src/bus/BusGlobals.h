#pragma once
// Process-wide state of the bus code: the flags it writes for the windows,
// the frame logs of the trace and the data that only travels over the bus.
#include <QStringList>
#include <cstdint>

extern uint32_t g_lastTransactionTick;   // tick count at the start of the last transaction
extern int g_deviceChanged;              // a write command changed a device
extern int g_busQuiet;                   // g_busIdleFlag: cleared before every send, set by the remote-programming watchdog
extern int g_traceDirty;                 // set before every send; the main window repaints the trace
extern int g_interfaceChecked;           // CheckInterface accepted the interface
extern int g_shortTimeoutOnce;           // the next COM exchange waits only 800 ms
extern int g_comIdleTicks;               // planning-window ticks since the last COM exchange
extern int g_usbAdapterPresent;          // the USB bus adapter is connected

// The last 10 request and answer lines of the frame trace.
inline constexpr int kFrameLogLines = 10;
extern QStringList g_sentFrames;
extern QStringList g_receivedFrames;

// g_externalQamChannels: the project's cards of type 103 as the bus
// controller's NIT lists them, each entry an ExternalQamChannelEntry.
inline constexpr int kMaxNitCardEntries = 80;
inline constexpr int kNitCardEntrySize = 9;
struct NitCardEntries {
    int count = 0;
    uint8_t entries[kMaxNitCardEntries][kNitCardEntrySize] = {};
};
extern NitCardEntries g_nitCardEntries;

// Layout of g_lcnTable: the row count (i32), the LCN mode, then rows
// (LcnUploadRow) of a service type, a reserved byte and ON-ID, TS-ID,
// service id and LCN (u16 each).
inline constexpr size_t kLcnRowCount = 0;
inline constexpr size_t kLcnMode = 4;
inline constexpr size_t kLcnRows = 8;
inline constexpr size_t kLcnRowSize = 10;
inline constexpr int kMaxLcnRows = 1000;
