#pragma once
// Output levels of the cards that keep them in a level block, the bus-speed
// switch for large transfers and the card status read.
namespace ui { class Window; }

// 1 when the card's levels may be written (its hardware and software take
// positive levels, or none is positive); 0 after the refusal box, or when the
// identity read failed.
int CheckLevelRangeSupport(ui::Window* owner, int unit, int slot);

// 0 success (and for cards without a level block to read), 1 refused by the
// level-range check, 2 bus failure or an answer without levels.
int ReadOutputLevels(ui::Window* owner, int unit, int slot);
int WriteOutputLevels(ui::Window* owner, int unit, int slot);

// Switches the unit (and the bus controller, when the project has one) to
// 19,200, 57,600 or 115,200 baud. 0 switched or nothing to switch; 255 failed,
// and the program side is back at 19,200.
int SetBusSpeed(ui::Window* owner, int unit, int slot, int baud);

// Reads the four status bytes of the card into the unit status; with check
// set, also shows which cards need a firmware update. Returns the BusResult.
int ReadCardStatus(ui::Window* owner, int unit, int slot, int check);
