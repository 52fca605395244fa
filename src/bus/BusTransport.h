#pragma once
// The local transports of a bus frame: the COM port and the USB HID adapter.
// Both take the complete request and fill the 200-byte answer frame; both
// return 0 or a transport result (241 no answer, 244 incomplete, 247 port error).
#include "bus/BusFrame.h"

int SendFrameCom(const char* interfaceName, const BusFrame& request, BusFrame& answer);
int SendFrameUsb(const BusFrame& request, BusFrame& answer);

// Closes an open COM port; with resetBaudRate the bus speed goes back to 19,200.
void CloseComPort(bool resetBaudRate);
bool ComPortOpen();

// Time-out of one exchange in milliseconds.
uint32_t ExchangeTimeout(const BusFrame& request, bool usb);

// The modem line and the LAN connection carry frames too; their code
// installs itself here. Without one, the exchange fails as "no answer" or
// "no connection".
using FrameLink = int (*)(const BusFrame& request, BusFrame& answer);
extern FrameLink g_sendFrameModem;
extern FrameLink g_sendFrameLan;
