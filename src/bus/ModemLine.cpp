/*
 * Runs two kinds of traffic over the one port io::modemPort(): AT commands as text and bus frames
 * as bytes. SendModemCommand builds the command line, ExchangeModemText writes it and waits for
 * the modem, and the helpers above them judge the text that came back. SendFrameModem relies on a
 * port that a command has opened and on a connected line, since it neither opens nor dials. The
 * waits poll the tick count in steps of one millisecond, so a call blocks its caller until it
 * returns.
 */
#include "bus/ModemLine.h"

#include <QAbstractButton>
#include <QString>
#include <algorithm>
#include <cstring>

#include "bus/BusGlobals.h"
#include "bus/BusTransport.h"
#include "model/Store.h"
#include "platform/io/ModemPort.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"

// Six bytes hold "COM", at most two digits and the terminating NUL.
char g_modemPortName[6] = "COM2";

namespace {

constexpr int kModemBaudRate = 19200;
constexpr int kAnswerBufferSize = 256;
constexpr uint32_t kDialWaitMs = 45000;
constexpr uint32_t kDialWaitPerByteMs = 1000;
constexpr uint32_t kDialContinueMs = 20000;
constexpr uint32_t kHangUpWaitMs = 5000;
constexpr uint32_t kCommandWaitMs = 3000;
constexpr uint32_t kDialSettleMs = 3000;
constexpr uint32_t kCommandSettleMs = 2500;
constexpr uint32_t kBodyExtraMs = 2000;
constexpr int kTraceChars = 25;

enum class Check { None, Ok, Connect };

struct AtCommand {
    const char* text;
    // When false, silence until the time-out counts as success instead of ResModemNoAnswer.
    bool answerExpected;
    // Ok demands an "OK" in the answer, Connect hands the modem's text to the caller, None takes
    // the answer as it is.
    Check check;
};

AtCommand CommandOf(int code) {
    switch (code) {
    case ModemAutoAnswer: return {"ats0=2", true, Check::Ok};
    case ModemIgnoreDtr: return {"at&d0", true, Check::Ok};
    case ModemResultCodesOn: return {"atq0", true, Check::Ok};
    // With result codes switched off the modem sends no "OK", so none may be demanded here.
    case ModemResultCodesOff: return {"atq1", false, Check::None};
    case ModemExtendedResults: return {"atx3", true, Check::Ok};
    case ModemStoreProfile: return {"at&w0", false, Check::None};
    case ModemEchoOn: return {"ate1", false, Check::None};
    case ModemDial: return {"atdt", true, Check::Connect};
    case ModemEscape: return {"+++", false, Check::None};
    case ModemHangUp: return {"ath", true, Check::Ok};
    case ModemFactoryDefaults: return {"at&f", true, Check::Ok};
    case ModemRawCommand: return {"", true, Check::Ok};
    case ModemOnline: return {"atO", true, Check::Ok};
    // ModemAt and unlisted codes end here: some answer must come, but its text is not examined.
    default: return {"at", true, Check::None};
    }
}

QAbstractButton* ConnectButton(ui::Window* owner) {
    // Callers may pass no owner or one without this button; the wait then simply cannot be cut
    // short.
    if (!owner) return nullptr;
    ui::Control* c = owner->Item(kModemConnectButton);
    return c ? qobject_cast<QAbstractButton*>(c->Widget()) : nullptr;
}

bool ConnectButtonPushed(ui::Window* owner) {
    const QAbstractButton* b = ConnectButton(owner);
    return b && (b->isDown() || b->isChecked());
}

// "O" and "K" next to each other, either case, within the first bytes.
bool AnswerHasOk(const uint8_t* answer, int within) {
    // The second byte of the pair must also lie inside the limit, hence i + 1.
    for (int i = 0; i + 1 < within && answer[i]; ++i)
        if ((answer[i] == 'O' || answer[i] == 'o') && (answer[i + 1] == 'K' || answer[i + 1] == 'k')) return true;
    return false;
}

// A dial that is still going on: one of the first 12 bytes is an R, or a D
// not followed by T.
bool DialGoingOn(const uint8_t* answer) {
    for (int i = 0; i < 12 && answer[i]; ++i) {
        const uint8_t c = answer[i];
        if (c == 'R' || c == 'r') return true;
        // The echo of "atdt" contains a D as well; the T behind it tells the echo from a progress
        // text.
        if (c == 'D' && answer[i + 1] != 'T') return true;
        if (c == 'd' && answer[i + 1] != 't') return true;
    }
    return false;
}

// The modem's connect text: after the echo of the command, or from the
// first C of the answer; up to the next CR.
QByteArray ConnectText(const uint8_t* answer, int answerLength, int commandLength) {
    int start = 0;
    if (answer[0] == 'A' || answer[0] == 'a') {
        // commandLength includes CR and LF. For "atdt123" it is 9, so start is 10. If the echo
        // ends in CR alone, CR LF "CONNECT" follows and byte 10 is its C; if the LF is echoed too,
        // byte 10 is the LF before the C and is skipped as well.
        start = commandLength + 1;
        if (start < answerLength && answer[start] == '\n') ++start;
    } else {
        // Without an echo, CR LF "CONNECT" gives start 2. Byte 10 is the fallback when the first
        // ten bytes hold no C.
        start = 10;
        for (int i = 0; i < 10; ++i)
            if (answer[i] == 'C' || answer[i] == 'c') {
                start = i;
                break;
            }
    }
    QByteArray text;
    for (int i = start; i < answerLength && answer[i] && answer[i] != '\r'; ++i) text.append(char(answer[i]));
    return text;
}

void TraceModemLines(const QByteArray& command, const uint8_t* answer) {
    const QString sent = QString::fromLatin1(command.left(kTraceChars));
    const QString received = QString::fromLatin1(reinterpret_cast<const char*>(answer),
                                                 int(strnlen(reinterpret_cast<const char*>(answer), kTraceChars)));
    // Both logs lose their oldest line together, so that a sent line and its answer keep the same
    // index.
    if (g_sentFrames.size() >= kFrameLogLines) {
        g_sentFrames.removeFirst();
        if (!g_receivedFrames.isEmpty()) g_receivedFrames.removeFirst();
    }
    g_sentFrames.append(sent);
    g_receivedFrames.append(received);
}

int AskRepeat(ui::Window* owner, const QString& text, const QString& caption) {
    return ui::MessageBox(owner, text, caption, ui::MB_YESNO | ui::MB_ICONQUESTION);
}

bool IsDialCharacter(char c) {
    if (c >= '0' && c <= '9') return true;
    // strchr also finds the terminating NUL of its list, so a NUL byte has to be excluded
    // separately.
    return std::strchr("*#+,;WwPpTt!@ -", c) != nullptr && c != '\0';
}

// The waits of one frame exchange: each read within its time-out, and all of
// them within the exchange's total, which noise on the line cannot restart.
class ModemFrameReader {
public:
    ModemFrameReader(io::SerialPort& port, uint32_t requestTick, uint32_t limit)
        : port_(port), requestTick_(requestTick), limit_(limit) {}

    bool ReadByte(uint8_t& byte, uint32_t t0, uint32_t timeout) {
        for (;;) {
            // Waiting bytes are looked at before the clock, so a byte that has already arrived is
            // taken even when the time is up.
            if (port_.BytesWaiting() > 0 && port_.Read(&byte, 1) == 1) return true;
            if (TimedOut(t0, timeout)) return false;
            sys::Sleep(1);
        }
    }

    bool TimedOut(uint32_t since, uint32_t timeout) const {
        const uint32_t now = sys::GetTickCount();
        // Unsigned differences stay right when the tick count wraps around to 0.
        return now - since > timeout || now - requestTick_ > limit_;
    }

private:
    io::SerialPort& port_;
    uint32_t requestTick_;
    uint32_t limit_;
};

}  // namespace

bool IsDialString(const QByteArray& number) {
    // An empty number passes, and the dial then goes out as plain "atdt". CR and LF are refused,
    // so a number cannot start a second command.
    return std::all_of(number.begin(), number.end(), IsDialCharacter);
}

bool ModemPortOpen() { return io::modemPort().IsOpen(); }

void CloseModemPort() { io::modemPort().Close(); }

int ExchangeModemText(ui::Window* owner, const char* portName, const uint8_t* command, int count, uint8_t* answer,
                      int answerSize, bool answerExpected) {
    io::SerialPort& port = io::modemPort();
    if (!port.IsOpen() && !port.Open(QString::fromLatin1(portName), kModemBaudRate)) {
        port.Close();
        return ResPortError;
    }
    // The kind of command is read from its third byte, so a raw "atdt..." gets the dial waits too,
    // while "at&d0" does not. Small letters are expected.
    const bool dial = count > 2 && command[2] == 'd';
    const bool hangUp = count > 2 && command[2] == 'h';
    uint32_t wait = kCommandWaitMs;
    if (dial) {
        // 45 s plus one second for each byte behind "atdt" up to and including the CR: "atdt0123"
        // waits 45 + 5 = 50 s.
        wait = kDialWaitMs;
        for (int i = 4; i < count; ++i) {
            wait += kDialWaitPerByteMs;
            if (command[i] == '\r') break;
        }
    } else if (hangUp) {
        wait = kHangUpWaitMs;
    }
    if (!port.Write(command, count)) {
        port.Close();
        return ResPortError;
    }
    uint32_t t0 = sys::GetTickCount();
    // A button still held down from before would end the wait at its first check.
    if (QAbstractButton* b = ConnectButton(owner)) b->setDown(false);

    // The modem echoes the command; a dial answer or a hang-up needs fewer bytes.
    int threshold = hangUp ? 4 : count + 2;
    // A time-out in the first round thus leaves an empty string in answer.
    std::memset(answer, 0, size_t(answerSize));
    for (;;) {
        // "ats0=2" with CR LF has 8 bytes, so the wait goes on until 10 have come. Fewer bytes
        // than the threshold count as no answer once the time is up.
        while (port.BytesWaiting() < threshold) {
            if (sys::GetTickCount() - t0 > wait) return answerExpected ? ResModemNoAnswer : ResOk;
            if (ConnectButtonPushed(owner)) return ResModemNoAnswer;
            sys::Sleep(1);
        }
        // The threshold only shows that the answer has begun; the fixed pause lets the rest of it
        // arrive before the single read below.
        const uint32_t settle = sys::GetTickCount();
        const uint32_t settleMs = dial ? kDialSettleMs : kCommandSettleMs;
        while (sys::GetTickCount() - settle < settleMs) {
            port.BytesWaiting();
            sys::Sleep(1);
        }
        // Clearing again removes the text of the previous dial round, and reading at most
        // answerSize - 1 bytes keeps the last one as the NUL.
        std::memset(answer, 0, size_t(answerSize));
        port.Read(answer, std::min(port.BytesWaiting(), answerSize - 1));
        if (!dial || !DialGoingOn(answer)) return ResOk;
        // The progress text has been read out of the port, so the next round waits for 7 new bytes
        // with a fresh limit of 20 s.
        t0 = sys::GetTickCount();
        wait = kDialContinueMs;
        threshold = 7;
    }
}

// Fits commands that need no text: a connect text would be lost with the local array.
int SendModemCommand(ui::Window* owner, int code) {
    QByteArray none;
    return SendModemCommand(owner, code, none);
}

// The command is built once before the loop, so a repeat sends the same bytes. In a dial, text
// changes only on success, when the connect text replaces the number.
int SendModemCommand(ui::Window* owner, int code, QByteArray& text) {
    const AtCommand at = CommandOf(code);
    QByteArray command;
    if (code == ModemDial) {
        if (!IsDialString(text)) {
            ui::MessageBox(owner, QStringLiteral("Rufnummer ungültig!"), QStringLiteral("Fehler!"),
                           ui::MB_OK | ui::MB_ICONWARNING);
            return ResModemError;
        }
        command = QByteArray(at.text) + text;
    } else if (code == ModemRawCommand) {
        // A raw command is one line: its own line ends would start a second command.
        command = text;
        command.replace('\r', QByteArray()).replace('\n', QByteArray());
    } else {
        command = at.text;
    }
    // The escape sequence must stand alone: the modem recognises "+++" by the pause around it, and
    // further characters would break that.
    if (code != ModemEscape) command += "\r\n";

    uint8_t answer[kAnswerBufferSize];
    for (;;) {
        const int r = ExchangeModemText(owner, g_modemPortName, reinterpret_cast<const uint8_t*>(command.constData()),
                                        int(command.size()), answer, kAnswerBufferSize, at.answerExpected);
        if (g_traceFrames) TraceModemLines(command, answer);
        if (r == ResModemNoAnswer) {
            if (AskRepeat(owner,
                          QStringLiteral("Das Modem antwortet nicht!\n\nÜberprüfen Sie die Verbindungen!\n\n"
                                         "Vorgang wiederholen?"),
                          QStringLiteral("Modemfehler!")) == ui::IDYES)
                continue;
            return r;
        }
        // A port error is returned without offering a repeat.
        if (r != ResOk) return r;
        // The limit covers the echo and the start of the result: for "ats0=2" it is 8 + 6 = 14
        // bytes.
        if (at.check == Check::Ok && !AnswerHasOk(answer, int(command.size()) + 6)) {
            if (AskRepeat(owner, QStringLiteral("(246) Fehler beim Ausführen der Funktion!\n\n Vorgang wiederholen?"),
                          QStringLiteral("Fehler!")) == ui::IDYES)
                continue;
            return ResModemError;
        }
        if (at.check == Check::Connect)
            text = ConnectText(answer, int(strnlen(reinterpret_cast<const char*>(answer), kAnswerBufferSize)),
                               int(command.size()));
        return ResOk;
    }
}

// A missing start or length byte gives ResNoAnswer; once the length is known, a body that falls
// short gives ResIncomplete.
int SendFrameModem(const BusFrame& request, BusFrame& answer) {
    io::SerialPort& port = io::modemPort();
    if (!port.IsOpen()) return ResPortError;
    uint32_t timeout = ExchangeTimeout(request, false);
    // What still waits is the late answer of an earlier request; left there it
    // would be taken as this request's answer, and this one's would pile up behind.
    port.DiscardInput();
    if (!port.Write(request.b, request.Size())) return ResPortError;

    // The start AA 55; noise before it is skipped and AA AA 55 counts as a start.
    // The body may take two seconds more than the time-out (the modems' own
    // buffering); the total grows by as much.
    uint32_t t0 = sys::GetTickCount();
    ModemFrameReader reader(port, t0, ExchangeLimit(timeout, kModemBaudRate) + kBodyExtraMs);
    uint8_t byte = 0;
    bool started = false;
    while (!started) {
        if (!reader.ReadByte(byte, t0, timeout)) return ResNoAnswer;
        // After an AA the next byte decides: 55 ends the search, another AA is tried as a new
        // start, anything else returns to the outer loop. An AA restarts the time-out, other noise
        // does not.
        while (byte == 0xAA && !started) {
            t0 = sys::GetTickCount();
            if (!reader.ReadByte(byte, t0, timeout)) return ResNoAnswer;
            started = byte == 0x55;
        }
    }
    answer.Clear();
    answer[0] = 0xAA;
    answer[1] = 0x55;
    uint8_t length = 0;
    if (!reader.ReadByte(length, sys::GetTickCount(), timeout)) return ResNoAnswer;
    // The length is cut to the maximum before Length() is taken from the frame, so a garbled
    // length byte cannot ask for a larger body.
    answer[2] = std::min<uint8_t>(length, kMaxAnswerLength);

    timeout += kBodyExtraMs;
    const uint32_t t1 = sys::GetTickCount();
    const int body = answer.Length();
    for (;;) {
        // Bytes behind the body (a late copy of it) do not hold the answer back.
        if (port.BytesWaiting() >= body) return port.Read(answer.b + 3, body) == body ? ResOk : ResIncomplete;
        if (reader.TimedOut(t1, timeout)) return ResIncomplete;
        sys::Sleep(1);
    }
}
