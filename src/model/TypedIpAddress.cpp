/*
 * Turns a typed dotted address into four bytes and back into text. ReadIpAddress does the
 * checking; IpAddressFieldText runs a stored text through it to choose between an empty field, the
 * address written out anew and the stored text unchanged.
 */
#include "model/TypedIpAddress.h"

#include <QStringList>
#include <optional>

QString IpAddress::Text() const {
    return QStringLiteral("%1.%2.%3.%4").arg(part[0]).arg(part[1]).arg(part[2]).arg(part[3]);
}

QString IpAddressRange() { return QStringLiteral("Gültige Eingaben: 0.0.0.0 bis 255.255.255.255"); }

Typed<IpAddress> ReadIpAddress(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return Typed<IpAddress>::Refused(IpAddressRange());
    IpAddress ip;
    for (int i = 0; i < 4; ++i) {
        const QString digits = parts[i].trimmed();
        // A lone "0" passes, "012" does not. An empty part gets past this test and is refused by
        // ReadWholeNumber, which needs a digit.
        if (digits.size() > 1 && digits.front() == QLatin1Char('0')) return Typed<IpAddress>::Refused(IpAddressRange());
        const std::optional<uint32_t> v = ReadWholeNumber(digits, false, 255);
        if (!v) return Typed<IpAddress>::Refused(IpAddressRange());
        ip.part[size_t(i)] = static_cast<uint8_t>(*v);
    }
    return Typed<IpAddress>::Ok(ip);
}

QString IpAddressFieldText(const QString& stored) {
    if (stored.trimmed().isEmpty()) return QString();
    const Typed<IpAddress> ip = ReadIpAddress(stored);
    if (!ip) return stored;
    return ip.value->IsZero() ? QString() : ip.value->Text();
}
