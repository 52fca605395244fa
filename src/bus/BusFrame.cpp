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

bool FrameCarriesSecret(const BusFrame& request) {
    return request[4] == 0xE0;   // the identification code to the bus controller
}

QString FormatFrameLine(const QString& prefix, const BusFrame& frame, bool width2, int limit,
                        bool hideData) {
    QString line = prefix;
    const char* first = width2 ? "%2X-%2X-%.2X" : "%X-%X-%.2X";
    line += QString::asprintf(first, frame[0], frame[1], frame[2]);
    const int last = std::min(frame.Length() + 2, std::min(limit, kFrameBufferSize - 1));
    for (int i = 3; i <= last; ++i) {
        // Address, command and header check stay readable; the data and its check do not.
        if (hideData && i >= 6) line += QStringLiteral("-**");
        else line += QString::asprintf("-%.2X", frame[i]);
    }
    return line;
}
