#pragma once
// The card-type choice of a planning row: which types a unit offers, and
// which type an entry stands for. Each entry carries its table row; a stored
// type that the unit does not offer gets an entry of its own, so a loaded
// project shows and keeps its cards.
#include <cstdint>

namespace ui { class ComboBox; }

// Sets the enabled flag of every card type used by a unit of the project.
void EnableUsedCardTypes();
// Fills the combo with the enabled types that the unit's device type offers.
void FillCardTypeCombo(int unit, ui::ComboBox& combo);
// Refills the combo for the current unit and selects the type; a type the
// unit does not offer is added and selected (type 0 selects entry 0).
void SelectCardTypeInCombo(ui::ComboBox& combo, int type, int variant);
// The table row of the selected entry, 0 ("unbekannt") for none.
int CardTypeRowOfSelection(const ui::ComboBox& combo);
// Code and variant of the selected entry; false when nothing is selected.
bool SelectedCardType(const ui::ComboBox& combo, int& type, int& variant);
