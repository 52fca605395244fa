// The one card-function buffer and the request/answer helpers around it.
#include <algorithm>
#include <cstring>

#include "bus/BusTransact.h"
#include "bus/CardFunctions.h"
#include "model/Store.h"

// Byte 0 holds the index of the last used byte, byte 1 the sub-command, and parameters follow from
// byte 2. Requests and answers share this buffer, so building a new request erases the previous
// answer.
uint8_t g_cardFunctionBuffer[kCardFunctionBufferSize];
uint8_t g_cardClockStatus = 0;
uint8_t g_cardClockTime[2] = {};
uint16_t g_cardClockDate = 0;

namespace {
constexpr int kLastIndex = kCardFunctionBufferSize - 1;
uint8_t* const B = g_cardFunctionBuffer;
}  // namespace

CardFunctionRequest::CardFunctionRequest(uint8_t subCommand) {
    std::memset(g_cardFunctionBuffer, 0, sizeof g_cardFunctionBuffer);
    B[0] = 1;
    B[1] = subCommand;
}

CardFunctionRequest& CardFunctionRequest::U8(int v) {
    // Once index 151 is filled, further bytes are dropped without notice.
    if (B[0] < kLastIndex) {
        ++B[0];
        B[B[0]] = static_cast<uint8_t>(v);
    }
    return *this;
}

CardFunctionRequest& CardFunctionRequest::U16(int v) { return U8(v >> 8).U8(v); }

CardFunctionRequest& CardFunctionRequest::Raw(const uint8_t* p, int n) {
    for (int k = 0; k < n; ++k) U8(p[k]);
    return *this;
}

int CardFunctionRequest::Send(ui::Window* owner, int unit, int slot) {
    // No exchange takes place here, so LastBusResult keeps its older value.
    if (unit < 0 || unit >= kMaxUnits) return ResNoAnswer;
    return BusTransact(owner, CmdCardFunction, unit, slot, g_cardFunctionBuffer, g_project.BusAddress(unit),
                       kCardFunctionBufferSize);
}

int AnswerCount() { return B[0]; }

// A count above 151 is cut to the buffer's end; indexes outside the answer read as 0.
uint8_t AnswerByte(int i) { return i >= 1 && i <= std::min<int>(B[0], kLastIndex) ? B[i] : 0; }

// High byte first; if the answer ends after 0x12, the word is 0x1200.
uint16_t AnswerWord(int i) { return static_cast<uint16_t>((AnswerByte(i) << 8) | AnswerByte(i + 1)); }
