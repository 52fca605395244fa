#include "platform/io/ModemPort.h"

namespace io {
namespace {

SerialPort* g_replacement = nullptr;

SerialPort& RealModemPort() {
    static std::unique_ptr<SerialPort> port = NewSerialPort();   // created on first use, after the application object
    return *port;
}

}  // namespace

SerialPort& modemPort() { return g_replacement ? *g_replacement : RealModemPort(); }

void SetModemPort(SerialPort* port) { g_replacement = port; }

}  // namespace io
