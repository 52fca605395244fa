#include "bus/BusFrame.h"

#include <algorithm>
#include <cstring>

void BusFrame::Clear() { std::memset(b, 0, sizeof b); }

void BusFrame::StartRequest(uint8_t address, uint8_t wireCommand) {
    b[0] = 0x55;
    b[1] = 0xAA;
    b[2] = 3;
    b[3] = address;
    b[4] = wireCommand;
}

uint8_t BusCheckByte(const uint8_t* bytes, int from, int to) {
    unsigned sum = 0;
    for (int i = from; i <= to; ++i) sum += bytes[i];
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

void BusFrame::SealRequest() {
    const int l = Length();
    b[5] = static_cast<uint8_t>(0x100 - ((b[2] + b[3] + b[4]) & 0xFF));
    if (l > 3) b[l + 2] = BusCheckByte(b, 2, l + 1);
}

void BusFrame::SealAnswer() {
    b[0] = 0xAA;
    b[1] = 0x55;
    const int l = Length();
    b[l + 2] = BusCheckByte(b, 2, l + 1);
}

bool BusFrame::AnswerCheckValid() const {
    const int l = Length();
    return b[l + 2] == BusCheckByte(b, 2, l + 1);
}

FrameSecret SecretOf(const BusFrame& request) {
    if (request[4] == 0xE0) return FrameSecret::AllData;   // the identification code to the bus controller
    // The settings record goes to and comes from the bus controller as a
    // card read or write would to a unit; only its address tells them apart.
    if (request[3] == kAddressBusController && (request[4] == 0x00 || request[4] == 0x03))
        return FrameSecret::ControllerSettings;
    return FrameSecret::None;
}

bool IsSecretByte(FrameSecret secret, const BusFrame& frame, int i) {
    constexpr int kData = 6;
    switch (secret) {
    case FrameSecret::None: return false;
    case FrameSecret::AllData: return i >= kData;
    case FrameSecret::ControllerSettings:
        // The check byte would give away the sum of the secret bytes.
        return (i >= kData && i < kData + 8) || (i >= kData + 10 && i < kData + 16) ||
               (frame.Length() > 3 && i == frame.Length() + 2);
    }
    return false;
}

QString FormatFrameLine(const QString& prefix, const BusFrame& frame, bool width2, int limit,
                        FrameSecret secret) {
    QString line = prefix;
    const char* first = width2 ? "%2X-%2X-%.2X" : "%X-%X-%.2X";
    line += QString::asprintf(first, frame[0], frame[1], frame[2]);
    const int last = std::min(frame.Length() + 2, std::min(limit, kFrameBufferSize - 1));
    for (int i = 3; i <= last; ++i) {
        if (IsSecretByte(secret, frame, i)) line += QStringLiteral("-**");
        else line += QString::asprintf("-%.2X", frame[i]);
    }
    return line;
}
