/*
 * Runs one bus exchange from request to stored data. RunTransaction builds the request once, then
 * loops: SendOverTransport picks the line and fills the answer, the frame's length, checksum and
 * status byte are judged in that order, and StoreBusAnswer takes the data only after all three
 * pass. Each failure either waits and sends the same request again, asks the user, or ends the
 * loop with its code. The depth counter and the last result are shared state through which other
 * code can follow the exchange.
 */
#include "bus/BusTransact.h"

#include <QString>
#include <initializer_list>

#include "bus/BusCodec.h"
#include "bus/BusGlobals.h"
#include "bus/BusTrace.h"
#include "bus/BusTransport.h"
#include "bus/BusUtilities.h"
#include "model/PcSettings.h"
#include "model/Store.h"
#include "model/typerules/Bus.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Desktop.h"

namespace {

namespace tr = cardtypes::bus;

// These limits count sends, the first included. A silent device is tried at once, after 1200 ms
// and after another 500 ms; then the box appears. One counter serves all three limits, so sends
// spent on a starting or busy card also use up the silent ones.
constexpr int kSilentAttempts = 3;
constexpr int kStatus4Attempts = 10;
constexpr int kBusyAttempts = 5;

QString TransportErrorText(int r, const BusFrame& request, int command) {
    const QString ip = g_project.Text(ProjectBlock::kBusControllerIp);
    switch (r) {
    case ResNoAnswer:
        if (command == CmdReadControllerSettings || command == CmdWriteControllerSettings ||
            command == CmdIdentify)
            return QStringLiteral("Der Buscontroller antwortet nicht!\n\nÜberprüfen Sie die Verbindungen!\n\n"
                                  "Vorgang wiederholen?");
        return QStringLiteral("Gerät mit der Busadresse %1 antwortet nicht!\n\nÜberprüfen Sie die "
                              "Verbindungen\nund die Busadressen!\n\nVorgang wiederholen?")
            .arg(request[3]);
    case ResDeviceOff: return QStringLiteral("Gerät ist nicht eingeschaltet!\n\nVorgang wiederholen?");
    case ResInvalidData: return QStringLiteral("Die empfangenen Daten sind ungültig!\n\nVorgang wiederholen?");
    case ResIncomplete: return QStringLiteral("Die empfangenen Daten sind unvollständig!\n\nVorgang wiederholen?");
    case ResPortError:
        return QStringLiteral("COM-Port Fehler!\nBitte überprüfen Sie die COM-Port Einstellungen!\n\n"
                              "Vorgang wiederholen?");
    case ResNoConnection:
        return QStringLiteral("Es konnte keine Verbindung zu (%1) hergestellt werden!\n\nVorgang wiederholen?")
            .arg(ip);
    case ResAgentRequestError: return QStringLiteral("Agent Request Error (%1)!\n\nVorgang wiederholen?").arg(ip);
    case ResAgentApiError: return QStringLiteral("Agent API Error (%1)!\n\nVorgang wiederholen?").arg(ip);
    // An empty text makes RunTransaction return the result without a box, as with the two modem
    // errors.
    default: return QString();
    }
}

// These codes lie above 255 and so cannot be mistaken for a device status byte.
bool EndsAtOnce(int r) { return (r >= 257 && r <= 261) || r == 264 || r == 265; }

struct Exchange {
    int result = 0;
    bool endNow = false;   // the transaction ends with result, without retries or boxes
};

Exchange SendOverTransport(ui::Window* owner, const BusFrame& request, BusFrame& answer) {
    // The modem takes precedence over the LAN, and the LAN over the local interfaces.
    if (g_modemOnline)
        return {g_sendFrameModem ? g_sendFrameModem(request, answer) : int(ResNoAnswer), false};
    if (g_project.I32(ProjectBlock::kUseTcpIp) == 1 && g_project.I32(ProjectBlock::kHasBusSystem) == 1) {
        const int r = g_sendFrameLan ? g_sendFrameLan(request, answer) : int(ResNoConnection);
        return {r, EndsAtOnce(r)};
    }
    // CheckInterface has already shown its own box when it fails, so the transaction ends here
    // instead of adding a second one.
    if (!g_interfaceChecked && !CheckInterface(owner)) return {ResNoInterface, true};
    if (g_interfaceName[0] == 'U') return {SendFrameUsb(request, answer), false};
    return {SendFrameCom(g_interfaceName, request, answer), false};
}

QString StepAnswerLine(const BusFrame& answer, FrameSecret secret) {
    if (answer.Length() == 0) return QStringLiteral("<-- Keine Antwort vom Gerät!");
    return FormatFrameLine(QStringLiteral("<-- "), answer, true, kFrameBufferSize - 1, secret);
}

int g_transactionDepth = 0;

// The destructor lowers the depth on every return path of RunTransaction. A count rather than a
// flag keeps the outer exchange marked as running when a nested one ends.
struct TransactionScope {
    TransactionScope() { ++g_transactionDepth; }
    ~TransactionScope() { --g_transactionDepth; }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
};

int AskRepeat(ui::Window* owner, const QString& text, const QString& caption) {
    return ui::MessageBox(owner, text, caption, ui::MB_YESNO | ui::MB_ICONQUESTION);
}

int g_lastBusResult = ResOk;

int RunTransaction(ui::Window* owner, int command, int unit, int slotOrValue, void* buffer, int address,
                   int bufferSize) {
    const TransactionScope running;
    g_lastTransactionTick = sys::GetTickCount();
    BusCall call;
    call.owner = owner;
    call.command = command;
    call.unit = unit;
    call.value = slotOrValue;
    call.buffer = static_cast<uint8_t*>(buffer);
    call.bufferSize = buffer ? bufferSize : 0;
    call.address = static_cast<uint8_t>(address);

    BusFrame request, answer;
    BuildBusRequest(call, request);
    // Taken from the request and used for the answer lines too, so both directions are formatted
    // under the same rule.
    const FrameSecret secret = SecretOf(request);
    const int cardType = AddressedCardType(call);
    int attempt = 1;
    bool repeatAsked = false;

    for (;;) {
        g_busQuiet = 0;
        g_traceDirty = 1;
        if (g_stepMode && !repeatAsked) {
            const QString line = FormatFrameLine(QStringLiteral("--> "), request, false, kFrameBufferSize - 1, secret);
            const int choice = ui::MessageBox(owner, line, QStringLiteral("Funktion ausführen?"),
                                              ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
            if (choice == ui::IDCANCEL) return ResCancelled;
            // No skips the send but counts as success; the caller's buffer stays as it was.
            if (choice == ui::IDNO) return ResOk;
        }
        repeatAsked = false;

        // Without this, a transport that writes nothing would leave the previous attempt's answer
        // to be judged again.
        answer.Clear();
        const Exchange ex = SendOverTransport(owner, request, answer);
        if (ex.endNow) return ex.result;
        int r = ex.result;
        // Whatever the transport, an answer is bounded and has at least address, command, status and check.
        if (answer[2] > kMaxAnswerLength) answer[2] = kMaxAnswerLength;
        // With L = 3 the check byte would sit at index 5 and be read as the status.
        if (r == ResOk && answer.Length() < 4) r = ResIncomplete;

        if (g_stepMode) {
            const QString text = FormatFrameLine(QStringLiteral("--> "), request, true, kFrameBufferSize - 1, secret) +
                                 QStringLiteral("\n\n") + StepAnswerLine(answer, secret);
            if (AskRepeat(owner, text, QStringLiteral("Funktion wiederholen?")) == ui::IDYES) {
                // Skips the question before the next send, since the user has just agreed to it.
                // An automatic retry does not set this and is asked about again.
                repeatAsked = true;
                continue;
            }
        }
        if (g_traceFrames) TraceFrames(request, answer);

        // A bad checksum goes straight to the user and leaves the attempt counter unchanged.
        if (r == ResOk && !answer.AnswerCheckValid()) {
            if (AskRepeat(owner, QStringLiteral("Checksummenfehler!\n\nVorgang wiederholen?"),
                          QStringLiteral("Kommunikationsfehler!")) != ui::IDYES)
                return ResNoInterface;
            continue;
        }

        if (r == ResOk) {
            int status = answer[5];
            // Bytes 7 and 8 count only when the answer holds them (they end at L+1).
            if (command == CmdCardFunction && answer.Length() + 1 >= 8 && answer[7] == 1 && answer[8] == 0xFF)
                status = 2;
            // Such codes, ResCardNotAnswering (0x90) among them, go back without a box; telling
            // the user is left to the caller.
            if (status > 0x80) return status;
            if (status > 0 && g_rawStatus) return status;
            // Up to nine waits of 1.5 s, about 13.5 s in all. Other card types, or a tenth status
            // 4, fall through to the error box below.
            if (status == 4 && attempt < kStatus4Attempts && tr::kAsksAgainWhileStarting.Has(cardType)) {
                ++attempt;
                WaitWithAbort(1500);
                continue;
            }
            // At most four waits: 4 s in all, or 12 s for the slow card types.
            if ((status == 2 || status == 3) && attempt < kBusyAttempts && tr::kAsksAgainWhileBusy.Has(cardType)) {
                ++attempt;
                WaitWithAbort(tr::kSlowToAnswer.Has(cardType) ? 3000 : 1000);
                continue;
            }
            if (status > 0) {
                const QString caption = QString::asprintf("Kommunikationsfehler! (0x%.2X)", status);
                const QString text = QStringLiteral(
                    "Fehler bei der Datenübertragung!\n\nVorgang wiederholen?\n\n\n\nBei wiederholten Fehlern "
                    "bitte die Softwarestände\nder anschlossenen Geräte auf Aktualität prüfen!");
                if (AskRepeat(owner, text, caption) != ui::IDYES) return status;
                continue;
            }
            r = StoreBusAnswer(call, request, answer);
            // An answer too short for the command, or an index or length outside
            // the store, is an invalid answer: nothing was stored.
            if (r != ResInvalidData) return r;
            // Makes the test below fail, so rejected data leads to the box without timed retries.
            attempt = kSilentAttempts;
        }

        // A failed connection is not retried on its own; the user is asked at once.
        if (attempt < kSilentAttempts && r != ResNoConnection) {
            WaitWithAbort(attempt == 1 ? 1200 : 500);
            ++attempt;
            continue;
        }
        // A probe gets its result without a box, but only after the silent retries above.
        if (g_probeMode) return r;
        const QString text = TransportErrorText(r, request, command);
        if (text.isEmpty()) return r;
        if (AskRepeat(owner, text, QStringLiteral("Schnittstellenfehler!")) != ui::IDYES) return r;
        // After Yes the counter normally stays at its limit, so each repeat is a single send. Slow
        // cards start again at 0 and get four sends, with waits of 500, 1200 and 500 ms, before
        // the next box.
        if (tr::kSlowToAnswer.Has(cardType)) attempt = 0;
    }
}

}  // namespace

bool BusTransactionRunning() { return g_transactionDepth > 0; }

int BusTransact(ui::Window* owner, int command, int unit, int slotOrValue, void* buffer, int address,
                int bufferSize) {
    const int r = RunTransaction(owner, command, unit, slotOrValue, buffer, address, bufferSize);
    // Set only when the exchange is over: while one of its boxes is open, LastBusResult still
    // gives the result of an earlier exchange.
    g_lastBusResult = r;
    return r;
}

int LastBusResult() { return g_lastBusResult; }
