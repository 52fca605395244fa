#pragma once
// The request and answer frames of the bus and their check bytes.
//   request: 55 AA L address command header-check [data ... data-check]
//   answer:  AA 55 L address command status [data ...] check
// L counts the bytes after itself; the header check makes (L + address +
// command) sum to 0, the data check makes bytes 2 .. L+2 sum to 0.
#include <QString>
#include <cstdint>

#include "bus/BusTypes.h"

struct BusFrame {
    uint8_t b[kFrameBufferSize] = {};

    uint8_t& operator[](int i) { return b[i]; }
    uint8_t operator[](int i) const { return b[i]; }
    int Length() const { return b[2]; }       // L
    int Size() const { return b[2] + 3; }     // bytes on the wire
    void Clear();

    // Start bytes, address and command of a request; L is set by SetLength.
    void StartRequest(uint8_t address, uint8_t wireCommand);
    void SetLength(int length) { b[2] = static_cast<uint8_t>(length); }
    // The header check and, with data, the data check of a built request.
    void SealRequest();
    // Start bytes, L and the check of an answer whose bytes 3 .. L+1 are set.
    void SealAnswer();
    // The answer's check byte equals the two's complement of bytes 2 .. L+1.
    bool AnswerCheckValid() const;
};

// Two's complement of the sum of bytes [from, to] (modulo 256).
uint8_t BusCheckByte(const uint8_t* bytes, int from, int to);

// What the trace and the single-step boxes must not show in clear of a
// request and its answer; the request names it. Start bytes, length,
// address, command and the header check (or status) always stay readable.
enum class FrameSecret {
    None,
    AllData,              // the identification code of CmdIdentify: every data byte and the check
    ControllerSettings,   // the bus controller's settings record: identification code
                          // (data 0-7), SIM PIN (data 10-15) and the check
};
FrameSecret SecretOf(const BusFrame& request);
// Whether byte i of a frame of that kind shows as "**".
bool IsSecretByte(FrameSecret secret, const BusFrame& frame, int i);

// Lines of the frame trace and of the single-step boxes ("-> 55-AA-03-...").
// prefix is "-> " or "--> " etc.; width2 pads the first two bytes to two
// places; limit is the last byte index shown. Secret bytes show "**".
QString FormatFrameLine(const QString& prefix, const BusFrame& frame, bool width2, int limit,
                        FrameSecret secret);
