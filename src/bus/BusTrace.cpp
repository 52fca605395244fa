/*
 * Formats a request and its answer as one text line each, keeps the pair in two parallel in-memory
 * lists and appends it to the debug file. TraceFrames formats and hands on to TraceLines, which
 * stores. Memory is updated first, so a file that cannot be opened costs only the file entry.
 */
#include "bus/BusTrace.h"

#include <QFile>

#include "bus/BusGlobals.h"
#include "platform/sys/ProgramDir.h"

namespace {
// An answer with 147 bytes after its length byte fills indexes 3 to 149.
constexpr int kLastTracedByte = 149;
}

QString TraceRequestLine(const BusFrame& request) {
    return FormatFrameLine(QStringLiteral("-> "), request, false, kLastTracedByte, SecretOf(request));
}

QString TraceAnswerLine(const BusFrame& answer, FrameSecret secret) {
    if (answer.Length() == 0) return QStringLiteral("<- Keine Antwort vom Gerät!");
    return FormatFrameLine(QStringLiteral("<- "), answer, false, kLastTracedByte, secret);
}

void ClearFrameLogs() {
    g_sentFrames.clear();
    g_receivedFrames.clear();
}

void TraceFrames(const BusFrame& request, const BusFrame& answer) {
    TraceLines(TraceRequestLine(request), TraceAnswerLine(answer, SecretOf(request)));
}

void TraceLines(const QString& sent, const QString& received) {
    if (g_sentFrames.size() >= kFrameLogLines) {
        g_sentFrames.removeFirst();
        if (!g_receivedFrames.isEmpty()) g_receivedFrames.removeFirst();
    }
    g_sentFrames.append(sent);
    g_receivedFrames.append(received);

    QFile file(sys::ProgramDir() + QStringLiteral("/debug.txt"));
    if (!file.open(QIODevice::Append)) return;
    // Tested before writing, so the file can pass the limit by one entry until the next call
    // empties it.
    if (file.size() > kDebugFileRestartSize) {
        file.close();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    }
    // The file keeps the store's 8-bit text, like every file of the program.
    const QByteArray bytes = (sent + QStringLiteral("\r\n") + received + QStringLiteral("\r\n\r\n")).toLatin1();
    file.write(bytes);
}
