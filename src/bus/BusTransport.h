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

// A line that keeps sending 0xAA bytes would restart the wait for the start
// at every one of them and hold the program for as long as it babbles. One
// exchange therefore also ends once this total has passed since the request:
// three time-outs and the wire time of the longest answer frame at the
// line's baud rate, more than any device that answers at all needs.
uint32_t ExchangeLimit(uint32_t timeout, int baudRate);

// The modem line and the LAN connection carry frames too; their code
// installs itself here. Without one, the exchange fails as "no answer" or
// "no connection".
using FrameLink = int (*)(const BusFrame& request, BusFrame& answer);
extern FrameLink g_sendFrameModem;
extern FrameLink g_sendFrameLan;
