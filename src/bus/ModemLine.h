#pragma once
// The modem line to a remote head end: Hayes AT commands on the modem's COM
// port, and the bus frames over the connected line while g_modemOnline is
// set. The port is opened by the first command and stays open until its
// owner (the remote-programming dialog, the close prompt) closes it.
#include <QByteArray>
#include <cstdint>

#include "bus/BusFrame.h"

namespace ui { class Window; }

// "COM" and a number, the modem's port beside the bus interface.
extern char g_modemPortName[6];

// The owner's button that ends a modem wait when the user pushes it.
inline constexpr int kModemConnectButton = 4;

// AT command codes of SendModemCommand.
enum ModemCommand : int {
    ModemAt = 0,
    ModemAutoAnswer = 1,      // "ats0=2"
    ModemIgnoreDtr = 2,       // "at&d0"
    ModemResultCodesOn = 3,   // "atq0"
    ModemResultCodesOff = 4,  // "atq1"
    ModemExtendedResults = 5, // "atx3"
    ModemStoreProfile = 6,    // "at&w0"
    ModemEchoOn = 7,          // "ate1"
    ModemDial = 16,           // "atdt" and the number
    ModemEscape = 17,         // "+++"
    ModemHangUp = 18,         // "ath"
    ModemFactoryDefaults = 19,   // "at&f"
    ModemRawCommand = 20,     // the caller's text
    ModemOnline = 21,         // "atO"
};

// Sends an AT command and checks the answer, asking to repeat after a
// failure. text is the number of the dial (it receives the connect text)
// or the raw command of code 20. Returns 0, 245 (no answer), 246 (error,
// or a number with other than dial characters) or 247 (port error).
int SendModemCommand(ui::Window* owner, int code, QByteArray& text);
int SendModemCommand(ui::Window* owner, int code);

// Writes command bytes to the modem port (opening it when needed) and
// collects the answer, NUL-terminated, into answer. Returns 0, 245 when an
// expected answer did not come or the owner's connection button was pushed,
// or 247 when the port cannot be opened or set up.
int ExchangeModemText(ui::Window* owner, const char* portName, const uint8_t* command, int count, uint8_t* answer,
                      int answerSize, bool answerExpected);

// The modem transport of BusTransact: 0, 241 no answer, 244 incomplete,
// 247 no modem port open.
int SendFrameModem(const BusFrame& request, BusFrame& answer);

// g_modemPortHandle: the modem's COM port is io::modemPort(); whether it is
// open, and closing it (the next command opens it again).
bool ModemPortOpen();
void CloseModemPort();

// A phone number that the dial command may carry: digits, blanks, "-" and
// the dial modifiers * # + , ; W P T ! @.
bool IsDialString(const QByteArray& number);
