#pragma once
// The IP address of the bus controller as the user types it: four whole
// numbers of 0 to 255 separated by points. One reader for every field that
// takes such an address; what it refuses is stored nowhere.
#include "model/TypedNumber.h"

#include <QString>
#include <array>
#include <cstdint>

struct IpAddress {
    std::array<uint8_t, 4> part{};
    bool IsZero() const { return !part[0] && !part[1] && !part[2] && !part[3]; }
    // "%d.%d.%d.%d", the form the project keeps.
    QString Text() const;
};

// The range of the refusal ("Gültige Eingaben: 0.0.0.0 bis 255.255.255.255").
QString IpAddressRange();

// Exactly four parts, each a whole number of 0 to 255 (blanks around a part
// allowed); anything else, an empty part or a part with a leading zero
// ("0.0.0.012", which some read as octal) included, is refused.
Typed<IpAddress> ReadIpAddress(const QString& text);

// What an address field shows for a stored address: nothing for no address
// (empty or 0.0.0.0), so that typing into it starts a new one; the address
// as the project keeps it; a stored text that is none as it stands, for the
// user to mend.
QString IpAddressFieldText(const QString& stored);
