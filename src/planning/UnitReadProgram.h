#pragma once
// What reading and programming a unit share with system programming: the
// AC-3 check of the transmodulator cards and the checks that the editor
// libraries own and hand to the planning window.

namespace ui { class Window; }

// 0 to go on; 2 when the card's hardware information cannot be read or,
// when programming, AC-3 decoding is asked for on hardware without it.
int CheckAc3Decoding(ui::Window* owner, int unit, int slot, int programming);

namespace planning {

// A check an editor library runs before a card of its family is programmed:
// 0 to go on, anything else after its own message to stop.
using CardProgramCheck = int (*)(ui::Window* owner, int unit, int slot);

// The DVB-to-PAL twin cards' transport-stream takeover and the service-filter
// cards' hardware configuration; until their library sets them, every card
// may be programmed.
void SetTsTakeoverCheck(CardProgramCheck check);
void SetServFilterHardwareCheck(CardProgramCheck check);
int RunTsTakeoverCheck(ui::Window* owner, int unit, int slot);
int RunServFilterHardwareCheck(ui::Window* owner, int unit, int slot);

}  // namespace planning
