#pragma once
// What the detail dialogs of the head-end status show: the texts and looks
// of their labels, worked out from what the last poll left in the store.
// Nothing is read from the bus.
#include <QString>

#include "monitoring/StatusColours.h"

struct LabelState {
    StatusLook look = StatusLook::Empty;
    QString text;
    bool operator==(const LabelState&) const = default;
};

// The supply lines of a base unit: the first caption ("Power A: " or
// "Lüfter:"), whether the second line is shown, and the two labels.
struct SupplyLines {
    QString firstCaption = QStringLiteral("Power A: ");
    bool secondShown = true;
    LabelState first, second;
};
SupplyLines UnitSupplyLines(int unit);

// Whether card row slot + 1 belongs to a unit of this device type.
bool CardRowShown(int deviceType, int slot);

// ShowCardChannelStatus: channels A and B of the card in the slot. Decoding a
// status byte works on the current card, so g_currentUnit and g_currentSlot
// are left on it.
struct ChannelStates {
    LabelState a, b;
};
ChannelStates CardChannelStates(int unit, int slot);

// Power A, power B and the remote supplies of SAT inputs 1 and 2 of a field.
struct FieldLabels {
    LabelState powerA, powerB, remote1, remote2;
};
FieldLabels FieldStatusLabels(int field);
