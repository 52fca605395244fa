#pragma once
// The configuration tables of a transport-stream card as one sequence of
// records per card family: read from the card into the store, or built from
// the store and sent to the card (or only built, for the project file).
#include <cstdint>

namespace ui { class Window; class ProgressBar; }

// Reads every record the card type keeps. 0 on success and for card types
// without tables; 255 when a transfer failed (what was read stays stored).
int ReadCardTables(ui::Window* owner, ui::ProgressBar* progress, int target, int unit, int slot);

// Builds every record of the card from the store. With program set the
// records go to the card (one table per record for the QAM families 110,
// 111 and 149-156, one table at the end for the others); with program clear
// nothing is sent and the whole table stays in g_cardXmlBuffer, whose address
// goes to *table when given. 0 on success and for card types without tables;
// 255 when a transfer or a precondition failed; 1 when the NIT record failed
// in the one-record-per-table families.
int WriteCardTables(ui::Window* owner, ui::ProgressBar* progress, int target, int unit, int slot, int program,
                    uint8_t** table = nullptr);

// Lets the project file build the "-R_Tab" section of a card with
// WriteCardTables and take a loaded one into the store.
void InstallConfigTableProjectCodec();
