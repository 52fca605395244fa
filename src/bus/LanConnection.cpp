/*
 * Carries requests to the bus controller over one shared TCP socket and turns each answer into a
 * result code. SendLanRequest builds the framing of the connection commands, while SendFrameLan
 * passes finished bus frames through unchanged; both drop old input, send, and let CollectAnswer
 * gather the reply. LoginBusController connects, asks for the status and then logs in, since the
 * status answer decides whether a login goes ahead and leaves the project stamp and time text it
 * checks. A failure after the connect closes the socket or marks it closed, and only a full
 * success lifts the mark.
 */
#include "bus/LanConnection.h"

#include <algorithm>
#include <cstring>

#include "bus/BusGlobals.h"
#include "bus/BusTrace.h"
#include "bus/LanLinks.h"
#include "bus/NK4_Socket.h"
#include "bus/NK_Login.h"
#include "bus/ProjectExchange.h"
#include "bus/ReplaceStatus.h"
#include "model/ProjectFile.h"
#include "model/Store.h"
#include "model/TypedIpAddress.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Desktop.h"

QString g_nextTimePartitionText;
uint32_t g_controllerProjectStamp = 0;
// The main window's status bar owns this flag; the weak definition serves
// where the bus code is linked without the window (its tests).
__attribute__((weak)) int g_onlinePaneDirty = 0;

namespace {

constexpr uint32_t kLanAnswerTimeoutMs = 5500;
constexpr uint32_t kFrameAnswerTimeoutMs = 3100;
// Serves as both capacity and read size in SendFrameLan, so no length byte can fill the answer
// beyond 150 bytes.
constexpr int kFrameReceiveLimit = 150;
constexpr int kConnectTimeoutMs = 3020;   // 302 rounds of 10 ms
constexpr uint32_t kAfterConnectPauseMs = 5;

// Request layout of the login.
constexpr int kLoginUser = 6;
constexpr int kLoginPassword = 21;
constexpr int kLoginVersion = 53;
// Gives a frame of 57 + 3 = 60 bytes: three version numbers of two bytes fill 53 to 58, and the
// check byte lands at 59.
constexpr uint8_t kLoginLength = 57;

// The version message that SendLanRequest prepares for the login to show.
QString g_versionMessage;

// Zero bytes mean silence, some bytes without complete mean an answer that stopped short.
// SendFrameLan reports the two apart, SendLanRequest does not.
struct Collected {
    int got = 0;
    bool complete = false;
};

// Collects one answer frame after a request, reassembled from as many
// reads as the stream delivers until its length byte is satisfied.
Collected CollectAnswer(io::TcpSocket& socket, uint8_t* into, int capacity, int chunk, bool lengthEscape,
                        uint32_t t0, uint32_t timeout) {
    Collected c;
    for (;;) {
        sys::Sleep(1);
        // The length is unknown until three bytes are in, so only those are asked for. After that
        // the read ends at the frame's last byte: a length byte of 57 gives 60. The capacity caps
        // it, so a large length byte cannot lead past the buffer.
        int need = 3;
        if (c.got >= 3) need = std::min(capacity, (lengthEscape ? LanRealLength(into[2]) : into[2]) + 3);
        const int n = socket.Receive(into + c.got, std::min(chunk, need - c.got));
        if (n < 0) return c;   // the far end closed: nothing more can come
        c.got += n;
        if (c.got >= 3) {
            need = std::min(capacity, (lengthEscape ? LanRealLength(into[2]) : into[2]) + 3);
            if (c.got >= need) {
                c.complete = true;
                return c;
            }
        }
        // The limit covers the whole answer and does not restart with each read. The unsigned
        // difference stays right when the tick counter wraps.
        if (sys::GetTickCount() - t0 > timeout) return c;
    }
}

// Copies at most 15 characters as 8-bit text without a terminator.
void PutLoginText(uint8_t* at, const QString& text) {
    // The text is cut before the conversion and the byte count again after it, so a name cannot
    // run into the password field. The rest of a short field keeps the zeros SendLanRequest put
    // there.
    const QByteArray bytes = sys::ToCp1252(text.left(kLoginFieldChars));
    std::memcpy(at, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), kLoginFieldChars)));
}

void BuildLogin(LanRequest& request) {
    const NK_Login& dlg = LoginDialog();
    PutLoginText(request.data() + kLoginUser, dlg.userName);
    PutLoginText(request.data() + kLoginPassword, dlg.password);
    const std::array<int, 3> version = ProgramVersionNumbers(kProgramVersionText);
    for (int i = 0; i < 3; ++i) {
        // High byte first: 40 goes out as 0x00 0x28.
        request[size_t(kLoginVersion + 2 * i)] = uint8_t(version[size_t(i)] >> 8);
        request[size_t(kLoginVersion + 2 * i + 1)] = uint8_t(version[size_t(i)]);
    }
}

// Stops at the first character that is no hex digit and keeps the value so far: "1A2F" and a blank
// give 6703. Without any digit the result is 0, which counts as unknown.
uint32_t ParseHexStamp(const uint8_t* text) {
    uint32_t v = 0;
    for (int i = 0; i < 8; ++i) {
        const uint8_t c = text[i];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) break;
        v = v * 16 + uint32_t(d);
    }
    return v;
}

// The two blocking flags return first and leave the stamp and the time text as they were; the
// login ends on both results before it reads either.
int DecodeStatus(const LanAnswer& a) {
    const uint8_t flags = a[6];
    if (flags & 0x01) return ResUpdateRunning;
    if (flags & 0x04) return ResControllerBusy;
    // The stamp follows the 12 date characters at 7 to 18. A shorter answer sets 0, which switches
    // off the project comparison in LoginBusController.
    g_controllerProjectStamp = a[2] > 17 ? ParseHexStamp(a.data() + 19) : 0;
    if (flags & 0x02) {
        // The characters DDMMYYYYhhmm become "DD.MM.YYYY um hh:mm".
        const QString d = QString::fromLatin1(reinterpret_cast<const char*>(a.data() + 7), 12);
        const QString when = d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 2) + QLatin1Char('.') + d.mid(4, 4) +
                             QStringLiteral(" um ") + d.mid(8, 2) + QLatin1Char(':') + d.mid(10, 2);
        g_nextTimePartitionText = QStringLiteral("Nächste Zeitpartagierung am  %1 Uhr!").arg(when);
    } else {
        // LoginBusController asks its question whenever this text is not empty, so one from an
        // earlier status must not survive.
        g_nextTimePartitionText.clear();
    }
    return ResOk;
}

int DecodeLogin(const LanAnswer& a) {
    if (a[5] != 0) return ResLoginRejected;
    // Too short to carry the required version in bytes 6 to 9: the login counts as accepted.
    if (a[2] < 5) return ResOk;
    const int major = a[6] << 8 | a[7];
    const int minor = a[8] << 8 | a[9];
    const std::array<int, 3> own = ProgramVersionNumbers(kProgramVersionText);
    // Only the first two numbers count. With 7.40 here, a required 7.38 passes, and 7.41 or 8.00
    // is rejected.
    if (own[0] > major || (own[0] == major && own[1] >= minor)) return ResOk;
    g_versionMessage = QString::asprintf(
        "Diese Version der ORNIX-Programmiersoftware wird nicht mehr\nvon dem NK 4 unterstützt!\n\n"
        "Bitte verwenden Sie die Version %d.%02d oder höher der ORNIX-Programmiersoftware!",
        major, minor);
    g_versionMessage += QStringLiteral("\n\nDie aktuelle Version erhalten Sie beim Hersteller.");
    return ResVersionRejected;
}

void ShowLoginMessage(ui::Window* owner, int result) {
    QString text;
    unsigned icon = ui::MB_ICONWARNING;
    switch (result) {
    case ResNoConnection:
        // LoginBusController stores the entered address in the project before it connects, so this
        // names the address just tried.
        text = QStringLiteral("Es konnte keine LAN-Verbindung zu\n%1 (Port 2001)\nhergestellt werden!")
                   .arg(g_project.Text(ProjectBlock::kBusControllerIp));
        break;
    case ResLoginTimeout: text = QStringLiteral("Login-Timeout!"); break;
    case ResLoginRejected: text = QStringLiteral("Benutzername oder Passwort ungültig!"); break;
    case ResUpdateRunning:
        text = QStringLiteral("Zur Zeit werden Updates auf dem NK 4 ausgeführt!\n\n"
                              "Bitte versuchen sie es in Kürze nochmal!");
        icon = ui::MB_ICONINFORMATION;
        break;
    case ResVersionRejected:
        text = g_versionMessage;
        icon = ui::MB_ICONINFORMATION;
        break;
    case ResControllerBusy:
        text = QStringLiteral("Zur Zeit werden systembedingte Initialisierungen oder\nErsatzschaltungen auf dem "
                              "NK 4 ausgeführt!\n\nBitte versuchen sie es später nochmal!");
        icon = ui::MB_ICONINFORMATION;
        break;
    // A result without a text of its own shows no box.
    default: return;
    }
    ui::MessageBox(owner, text, QString(), ui::MB_OK | icon);
}

int AskYesNo(ui::Window* owner, const QString& text) {
    return ui::MessageBox(owner, text, QString(), ui::MB_YESNO | ui::MB_ICONQUESTION);
}

}  // namespace

// 240 still stands for itself, 0xF8 gives 8 * 128 = 1024. The largest, 0xFF, gives 1920, more than
// either frame buffer holds, so callers must bound the result.
int LanRealLength(uint8_t l) { return l > 240 ? (l & 0x0F) * 128 : l; }

std::array<int, 3> ProgramVersionNumbers(const char* versionText) {
    std::array<int, 3> numbers{};
    size_t found = 0;
    for (const char* p = versionText; *p && found < numbers.size();) {
        if (*p < '0' || *p > '9') {
            ++p;
            continue;
        }
        int v = 0;
        // At most four digits count, so a number fits the two bytes BuildLogin gives it. The rest
        // of a longer run is skipped below, or it would pass for the next number: "12345.6" gives
        // 1234 and 6. Numbers not found stay 0.
        for (int digits = 0; digits < 4 && *p >= '0' && *p <= '9'; ++digits, ++p) v = v * 10 + (*p - '0');
        numbers[found++] = v;
        while (*p >= '0' && *p <= '9') ++p;
    }
    return numbers;
}

int SendLanRequest(int command, LanRequest& request, LanAnswer& answer) {
    // Decoders may look at bytes a short answer did not bring; these must read as zero, not as the
    // previous answer.
    answer.fill(0);
    if (command == LanStatus || command == LanLogin) {
        // Only for the two commands built here: the file commands arrive with their data already
        // in the request.
        std::fill(request.begin(), request.begin() + 1024, uint8_t(0));
        request[2] = command == LanStatus ? 3 : kLoginLength;
        if (command == LanLogin) BuildLogin(request);
    }
    io::TcpSocket* socket = g_lanSocket.Socket();
    if (!socket) return ResNoConnection;

    const uint8_t l = request[2];
    // Keeps the check byte inside the array: at most 1025, which puts it at 1027, the last index.
    const int real = std::min(LanRealLength(l), kLanRequestSize - 3);
    request[0] = 0x55;
    request[1] = 0xAA;
    request[3] = kAddressBusController;
    request[4] = uint8_t(command);
    // Makes bytes 2 to 5 add up to 0 modulo 256: a low sum byte of 0x20 gives 0xE0, and 0 stays 0
    // because the cast drops the 0x100.
    request[5] = uint8_t(0x100 - ((l + request[3] + request[4]) & 0xFF));
    // With length 3, index real + 2 is 5, and a check byte there would overwrite the header sum
    // just written.
    if (l > 3) request[size_t(real + 2)] = BusCheckByte(request.data(), 2, real + 1);

    // Whatever a previous exchange left behind is not this request's answer.
    socket->DiscardInput();
    const int sent = socket->Send(request.data(), real + 3);
    if (g_traceFrames)
        TraceLines(QStringLiteral("Send = %1").arg(sent), QStringLiteral("Send-Error= %1").arg(socket->LastError()));

    const Collected c = CollectAnswer(*socket, answer.data(), kLanAnswerSize, kLanReceiveChunk, true,
                                      sys::GetTickCount(), kLanAnswerTimeoutMs);
    // Silence, a partial frame and a closed connection all end in this one result.
    if (!c.complete) return ResLoginTimeout;

    switch (command) {
    case LanStatus: return DecodeStatus(answer);
    case LanLogin: return DecodeLogin(answer);
    case LanOpenFile:
    case LanReadBlock:
    case LanWriteBlock: return answer[5] != 0 ? int(ResNoProjectData) : int(ResOk);
    default: return ResOk;
    }
}

int LoginBusController(ui::Window* owner) {
    // A socket the far end closed, or one marked to be closed, carries
    // nothing: the login connects anew, so that a retry after a broken link
    // works. The new connection replaces it and takes over its switchings:
    // while no login succeeds the socket stays marked, and the main window's
    // tick closes it and reverts them; a login that succeeds fetches the
    // controller's list anew, which the tick compares with the applied one.
    if (g_lanSocket.Usable()) return ResOk;

    // BuildLogin reads the user name and password from this same dialog object, so the fields must
    // keep their values until the login frame is built.
    NK_Login& dlg = LoginDialog();
    const QString storedIp = g_project.Text(ProjectBlock::kBusControllerIp);
    if (!storedIp.isEmpty()) {
        dlg.ipAddress = storedIp;
        dlg.userName = g_project.Text(ProjectBlock::kLoginUser);
        dlg.password = g_project.Text(ProjectBlock::kLoginPassword);
    }
    if (dlg.DoModal() != ui::IDOK) return ResLoginCancelled;

    // A stored 0.0.0.0 is no address, as an empty one: the entered one is taken without asking.
    if (!IpAddressFieldText(storedIp).isEmpty() && storedIp != dlg.ipAddress) {
        const QString text = QStringLiteral(
                                 "Die eingegebene IP-Adresse (%1) entspricht nicht der in den Projektdaten hinterlegten "
                                 "IP-Adresse (%2)!\n\nDie eingegebene IP-Adresse wird jetzt in die Projektdaten "
                                 "übernommen!")
                                 .arg(dlg.ipAddress, storedIp);
        // Cancelling here leaves the project with its stored address, as nothing has been written
        // yet.
        if (ui::MessageBox(owner, text, QString(), ui::MB_OKCANCEL | ui::MB_ICONINFORMATION) != ui::IDOK)
            return ResLoginCancelled;
    }
    g_project.SetText(ProjectBlock::kBusControllerIp, dlg.ipAddress.left(kLoginFieldChars));

    if (!g_lanSocket.Connect(dlg.ipAddress, g_lanPort, kConnectTimeoutMs)) {
        ShowLoginMessage(owner, ResNoConnection);
        return ResNoConnection;
    }
    sys::Sleep(kAfterConnectPauseMs);

    LanRequest request{};
    LanAnswer answer{};
    // The IP gateway logs in with its identification code only: no status, no login frame.
    if (!dlg.userName.isEmpty()) {
        g_lastTransactionTick = sys::GetTickCount();
        // Results not handled below fall through to the login request: if the socket is gone, that
        // fails with the same code and shows the message.
        int r = SendLanRequest(LanStatus, request, answer);
        if (r == ResUpdateRunning || r == ResControllerBusy) {
            g_lanSocket.closed = 1;
            ShowLoginMessage(owner, r);
            return r;
        }
        if (r == ResLoginTimeout) {
            // Switchings of an earlier connection are reverted only where the
            // tick closes the socket: it is left to the tick, marked.
            if (g_replacementsPending || g_replacementsApplied)
                g_lanSocket.closed = 1;
            else
                CloseLanConnection();
            ShowLoginMessage(owner, ResNoConnection);
            return ResNoConnection;
        }
        if (!g_nextTimePartitionText.isEmpty()) {
            const QString text = QStringLiteral("Achtung, während einer Onlineverbindung wird keine Zeitpartagierung "
                                                "ausgeführt!\n\n%1\n\nNK 4 Login durchführen?")
                                     .arg(g_nextTimePartitionText);
            if (AskYesNo(owner, text) != ui::IDYES) {
                g_lanSocket.closed = 1;
                g_nextTimePartitionText.clear();
                return ResLoginDeclined;
            }
        }
        r = SendLanRequest(LanLogin, request, answer);
        if (r != ResOk) {
            g_lanSocket.closed = 1;
            ShowLoginMessage(owner, r);
            return r;
        }
    }

    // Compared only when both stamps are known. A caller can skip the question by setting the
    // check to another value; the next successful login sets it back to 1.
    const uint32_t saveTick = g_project.U32(ProjectBlock::kSaveTickCount);
    if (g_controllerProjectCheck == 1 && saveTick != 0 && g_controllerProjectStamp != 0 &&
        saveTick != g_controllerProjectStamp) {
        const QString text = QStringLiteral("Achtung, das lokal geöffnete Projekt entspricht\nnicht dem auf dem NK-4 "
                                            "abgespeicherten Projekt!\n\nTrotzdem fortfahren?");
        if (AskYesNo(owner, text) != ui::IDYES) {
            g_lanSocket.closed = 1;
            return ResLoginDeclined;
        }
    }

    g_controllerProjectCheck = 1;
    g_lanSocket.closed = 0;
    if (g_replacementsApplied) g_replacementsRenewed = 1;
    // Pending is raised again only when the fetch succeeds, so a failed one does not pass for a
    // new list. The login succeeds either way.
    g_replacementsPending = 0;
    if (FetchReplaceStatus(owner) == ResOk) {
        g_replacementsPending = 1;
        ShowWebReplacements(owner);
    }
    g_onlinePaneDirty = 1;
    g_deviceChanged = 0;
    g_lastTransactionTick = sys::GetTickCount();
    return ResOk;
}

int SendFrameLan(const BusFrame& request, BusFrame& answer) {
    // With this generation value a missing connection is set up on demand, and a usable one
    // returns at once. Otherwise the socket must already exist.
    if (g_busController.U8(BusControllerBlock::kControllerGeneration) == 3) {
        const int r = LoginBusController(nullptr);
        if (r != ResOk) return r;
    }
    io::TcpSocket* socket = g_lanSocket.Socket();
    if (!socket) return ResNoConnection;

    socket->DiscardInput();
    socket->Send(request.b, request.Size());
    // Here the length byte is taken literally, without the escape above 240 that the connection
    // commands use.
    const Collected c = CollectAnswer(*socket, answer.b, kFrameReceiveLimit, kFrameReceiveLimit, false,
                                      sys::GetTickCount(), kFrameAnswerTimeoutMs);
    if (c.got == 0) {
        // The answer was not cleared before the send, so its head would still show the caller's
        // old bytes.
        std::memset(answer.b, 0, 10);
        return ResNoAnswer;
    }
    if (!c.complete) return ResIncomplete;
    if (std::memcmp(answer.b, request.b, size_t(request.Size())) == 0) return ResLanEcho;
    return ResOk;
}
