#pragma once
// The output-channel table: every named, switched-on QAM or COFDM output of
// the head end with its frequency, identity, symbol rate, modulation and
// place, ordered by the project's NIT frequency list. It is rebuilt from the
// store whenever it is needed and never stored.
#include "model/StoreBytes.h"

// Rebuilds g_outputChannels from every unit and slot; entries from index 0,
// the rest of the table zero. Outputs beyond the table's 120 entries are left out.
void BuildOutputChannelTable();

// Gives an empty package name of a card with a cable or terrestrial tuner the
// default "TP_<bus address>_<slot + 1>_<A|B>". name is the card's channel-A
// or channel-B name field; channel is 0 for A, 1 for B.
void SetDefaultTransponderName(TextField name, int unit, int slot, int channel);
