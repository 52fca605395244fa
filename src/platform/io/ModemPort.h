#pragma once
// The COM port of the modem: a serial line of its own beside the bus port,
// with the same interface. Tests replace it with a simulated modem.
#include "platform/io/SerialPort.h"

namespace io {

SerialPort& modemPort();   // g_modemHandle: stays open between commands until its owner closes it
void SetModemPort(SerialPort* port);   // nullptr returns to the real port

}  // namespace io
