#pragma once
// The status of a transport-stream card's inputs and outputs as the router
// pages show it, the list of its failing hardware blocks, and two small
// helpers the transport-stream pages share.
#include <QString>

class CLabel;
namespace ui { class Window; class ComboBox; }

namespace routers {

// One status code in a label: the short text ("OK" for 0), codes above 15 as
// " (0x20) -> " + short text; bold while the code is not 0.
void ShowStatusCode(int code, int flags, CLabel& label);

// The code shown for input i (0-3) of the card: bit 1 no signal, bit 3 wrong
// stream (bit 1 of the second status byte), bit 5 hardware (its bit 0).
int InputStatusCode(int unit, int slot, int input);
// The flags that go with it: the router card's inputs A and B pass the
// second status byte (bit 7: the fault comes from the hardware configuration).
int InputStatusFlags(int unit, int slot, int input);
// The code shown for output o: bit 0 channel filter missing, bit 7 hardware.
int OutputStatusCode(int unit, int slot, int output);
// Whether the valid word of input i is set.
bool StatusValid(int unit, int slot, int input);
// Whether the "Fehlerinfo" button of the input pages (pair 0) or output
// pages (pair 1) is shown.
bool HasErrorInfo(int unit, int slot, int pair);

// The lines of the failing blocks of error pair 0 (front end) or 1
// (transport-stream processor and board) for the card type.
QString CardErrorInfoText(int pair, int x, int y, int cardType);
// Reads the status table again and shows the failing blocks of the pair;
// 0, or 2 when the status read failed.
int ShowCardErrorInfo(ui::Window* owner, int unit, int slot, int pair);

// "auto", "DVB-S", "DVB-S2".
void FillSatStandardCombo(ui::ComboBox& combo);
// Buttons 1690-1693 of the page read "hex." or "dez." after the base its ids show in.
void UpdateIdFormatButtons(ui::Window& page);

}  // namespace routers
