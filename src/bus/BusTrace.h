#pragma once
// The frame trace: the last 10 request and answer lines in memory and every
// frame in debug.txt of the program directory.
#include "bus/BusFrame.h"

// "-> 55-AA-..." and "<- AA-55-..." ("<- Keine Antwort vom Gerät!" when nothing came back).
QString TraceRequestLine(const BusFrame& request);
QString TraceAnswerLine(const BusFrame& answer, FrameSecret secret);

void TraceFrames(const BusFrame& request, const BusFrame& answer);
// A line pair of another kind (the LAN requests' send counts) in the same logs and file.
void TraceLines(const QString& sent, const QString& received);
// F6: the logs start empty.
void ClearFrameLogs();

inline constexpr qint64 kDebugFileRestartSize = 60000;
