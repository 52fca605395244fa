/*
 * Dials a remote head end over a modem, identifies itself there and holds the line until it is
 * hung up. A click on the connect button checks the input and sets m_dialState; a one-second timer
 * then takes that state through StepDial to Dial and Identify, and a failed command, a failed dial
 * or a refused code ends in ResetDial. Once the link is up, a second timer drives WatchIdle, which
 * drops a quiet line. m_dialState and m_connected together decide what the next click does:
 * cancel, hang up or dial. g_modemOnline and g_onlinePaneDirty are updated whenever the link comes
 * up or is taken down.
 */
#include "monitoring/FernprogDlg.h"

#include <QDialog>
#include <algorithm>
#include <cstring>

#include "bus/BusGlobals.h"
#include "bus/BusTransact.h"
#include "bus/LanConnection.h"
#include "bus/ModemLine.h"
#include "model/Store.h"
#include "monitoring/BusControllerSettings.h"
#include "monitoring/MonitoringIds.h"
#include "planning/FrameMessage.h"
#include "planning/TimerId.h"
#include "platform/io/ModemPort.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace {

constexpr int kModemPorts = 50;
constexpr int kDialStepMs = 1000;
constexpr int kIdleTickMs = 10000;
constexpr uint32_t kWrongCodeHoldMs = 2000;
// The BusTransact result on which Identify treats the code as refused; other results keep the
// line.
constexpr int kWrongCodeResult = 0xE0;

// The button carries one of these three texts, so its caption tells what the next click does. They
// hold UTF-8 bytes, hence the fromUtf8 at each use.
const char* const kDialText = ">>> Kopfstelle &anwählen! <<<";
const char* const kCancelText = ">>> Verbindungsaufbau &abbrechen! <<<";
const char* const kHangUpText = ">>> Modemverbindung &trennen! <<<";

ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_FERNPROG;
    t.caption = QStringLiteral("Fernprogrammierung");
    t.cx = 222;
    t.cy = 134;
    auto& c = t.controls;
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Modemschnittstelle:"), 10, 12, 78, 10, 0, 0});
    c.push_back({IDC_FERNPROG_PORT, ui::Kind::Combo, QString(), 92, 10, 60, 150, ui::S_DROPLIST, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Modem-Rufnummer:"), 10, 30, 78, 10, 0, 0});
    c.push_back({IDC_FERNPROG_NUMBER, ui::Kind::Edit, QString(), 92, 28, 120, 12, 0, 30});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Identifizierungscode:"), 10, 48, 78, 10, 0, 0});
    c.push_back({IDC_FERNPROG_IDENT, ui::Kind::Edit, QString(), 92, 46, 60, 12, ui::S_PASSWORD, 8});
    c.push_back({IDC_FERNPROG_CONNECT, ui::Kind::Button, QString::fromUtf8(kDialText), 10, 66, 202, 16, 0, 0});
    c.push_back({IDC_FERNPROG_STATUS, ui::Kind::Label, QString(), 10, 88, 202, 10, ui::S_CENTER, 0});
    c.push_back({IDC_FERNPROG_PROGRESS, ui::Kind::Progress, QString(), 10, 100, 202, 8, 0, 0});
    c.push_back({ui::IDOK, ui::Kind::Button, QStringLiteral("&Schließen"), 142, 114, 70, 14, ui::S_DEFAULT, 0});
    return t;
}

// Called in the constructor's initializer list, so the template is registered before the
// ui::Dialog base is built from its id.
int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_FERNPROG, &BuildTemplate);
    return IDD_FERNPROG;
}

}  // namespace

FernprogDlg::FernprogDlg(ui::Window* owner) : ui::Dialog(RegisteredTemplate()), m_owner(owner) {
    On(IDC_FERNPROG_CONNECT, ui::Notify::Clicked, &FernprogDlg::OnConnectButton);
}

bool FernprogDlg::CreateModeless() { return ui::Dialog::Create(nullptr); }

// The owner does not become the parent window; it is kept only to receive FmRemoteDlgClosed when
// the user closes the dialog.
bool FernprogDlg::Create(ui::Window* owner, int* connected) {
    m_owner = owner;
    SetConnectedFlag(connected);
    return CreateModeless();
}

bool FernprogDlg::OnInitDialog() {
    ui::ComboBox& port = Combo(IDC_FERNPROG_PORT);
    for (int i = 1; i <= kModemPorts; ++i) port.AddString(QStringLiteral("COM %1").arg(i));
    m_connected = 0;
    m_dialState = DialIdle;
    if (QDialog* d = QtDialog()) {
        // A window of its own that can be minimised while the line is up.
        d->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        d->move(500, 100);
    }
    Progress(IDC_FERNPROG_PROGRESS).SetRange(0, 100);
    // The project stores the port number from 1, the list index counts from 0: COM 5 is stored as
    // 5 and becomes index 4. A stored 0 becomes -1, which DoDataExchange shows as the first entry.
    m_port = g_project.U8(ProjectBlock::kModemComPort) - 1;
    if (!g_project.Text(ProjectBlock::kModemPhoneNumber).isEmpty()) {
        m_numberText = g_project.Text(ProjectBlock::kModemPhoneNumber);
        m_identText = g_project.Text(ProjectBlock::kIdentificationCode);
    } else {
        SetStatus(QStringLiteral("Bitte geben Sie eine Rufnummer ein!"));
    }
    // Has to follow the filling of the port list, since the stored port can be selected only once
    // its entry exists.
    UpdateData(false);
    return true;
}

// With save set, the controls are read into the members, otherwise the members are shown. Number
// and code stay in the members; only the port is written to the project, by OnConnectButton.
void FernprogDlg::DoDataExchange(bool save) {
    if (save) {
        m_port = Combo(IDC_FERNPROG_PORT).GetCurSel();
        m_numberText = GetItemText(IDC_FERNPROG_NUMBER);
        m_identText = GetItemText(IDC_FERNPROG_IDENT);
    } else {
        // No port chosen yet or one the list lacks shows COM 1, which
        // dialing takes for it and stores.
        Combo(IDC_FERNPROG_PORT).SelectStored(m_port, 0);
        SetItemText(IDC_FERNPROG_NUMBER, m_numberText);
        SetItemText(IDC_FERNPROG_IDENT, m_identText);
    }
}

void FernprogDlg::SetStatus(const QString& text) { SetItemText(IDC_FERNPROG_STATUS, text); }
void FernprogDlg::SetProgress(int pos) { Progress(IDC_FERNPROG_PROGRESS).SetPos(pos); }

void FernprogDlg::SetButton(const QString& text, bool enabled) {
    SetItemText(IDC_FERNPROG_CONNECT, text);
    EnableItem(IDC_FERNPROG_CONNECT, enabled);
}

// Changes the link state together with the owner's mirror of it; the mirror is optional and
// skipped when no flag was given.
void FernprogDlg::SetConnected(int on) {
    m_connected = on;
    if (m_connectedFlag) *m_connectedFlag = on;
}

// A maximised window counts as well, and Restore brings either back to normal size. Without a
// widget the answer is false.
bool FernprogDlg::IsMinimised() const {
    const QWidget* w = Widget();
    return w && (w->isMinimized() || w->isMaximized());
}

void FernprogDlg::Restore() {
    if (QWidget* w = Widget()) w->showNormal();
}

void FernprogDlg::OnConnectButton() {
    // A dial in progress is checked before the link state. The timer is stopped first so that no
    // further step starts while the modem is being hung up.
    if (m_dialState != DialIdle) {
        KillTimer(TiModemDial);
        HangUp();
        m_dialState = DialIdle;
        return;
    }
    if (m_connected) {
        HangUp();
        return;
    }
    UpdateData(true);
    const int port = m_port + 1;
    // Stored before the checks below, so the chosen port stays in the project even when the number
    // or the code is rejected.
    g_project.SetU8(ProjectBlock::kModemComPort, static_cast<uint8_t>(port));
    std::snprintf(g_modemPortName, sizeof g_modemPortName, "COM%d", std::clamp(port, 1, 99));   // the name holds two digits

    // Only what the dial command may carry: a number from a project file
    // cannot chain further AT commands.
    const QByteArray number = sys::ToCp1252(m_numberText);
    if (!PhoneNumberAccepted(number)) {
        ui::MessageBox(this, QStringLiteral("Rufnummer ungültig!"), QStringLiteral("Fehler!"),
                       ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    if (number.isEmpty()) {
        ui::MessageBox(this, QStringLiteral("Bitte geben Sie eine Rufnummer ein!"), QStringLiteral("Fehlende Daten!"),
                       ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    if (m_identText.isEmpty()) {
        ui::MessageBox(this, QStringLiteral("Bitte geben Sie einen Identifizierungscode ein!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        EditItem(IDC_FERNPROG_IDENT).SetFocus();
        return;
    }
    m_number = number;
    // At most 8 characters go into the 9 zeroed bytes, so a NUL always follows. Identify sends all
    // 9: a code of 4 characters travels with 5 zero bytes behind it.
    const QByteArray ident = sys::ToCp1252(m_identText).left(8);
    std::memset(m_ident, 0, sizeof m_ident);
    std::memcpy(m_ident, ident.constData(), size_t(ident.size()));

    const QString portName = QString::fromLatin1(g_modemPortName);
    // A failed probe leaves the state idle and starts no timer, so the next click begins again
    // from the top.
    if (!io::modemPort().CanOpen(portName)) {
        ui::MessageBox(this, portName + QStringLiteral(" kann nicht geöffnet werden!"),
                       QStringLiteral("Schnittstellenfehler!"), ui::MB_OK | ui::MB_ICONWARNING);
        SetProgress(0);
        SetStatus(QString());
        EnableItem(IDC_FERNPROG_CONNECT, true);
    } else {
        SetButton(QString::fromUtf8(kCancelText), true);
        SetStatus(QStringLiteral("Modeminitialisierung..."));
        // Each tick handles one state: the first three run the set-up states 1 to 3, the fourth
        // dials. Dialling thus starts about four seconds after the click, plus the time the
        // commands take.
        m_dialState = DialInitEcho;
        SetTimer(TiModemDial, kDialStepMs);
    }
    // The first AT command opens the port afresh.
    CloseModemPort();
}

void FernprogDlg::OnTimer(int timerId) {
    if (timerId == TiModemDial) StepDial();
    else if (timerId == TiModemIdle) WatchIdle();
}

void FernprogDlg::StepDial() {
    // The timer is stopped while a step runs and started again at its end, so the pause counts
    // from the end of a step and a slow modem command cannot be overtaken by the next tick.
    KillTimer(TiModemDial);
    // With no dial running, a tick sends nothing and only sets the timer again.
    if (m_dialState == DialIdle) {
        SetTimer(TiModemDial, kDialStepMs);
        return;
    }
    if (m_dialState == DialCall) {
        Dial();
        return;
    }
    const DialStep step = SetUpStep(m_dialState);
    SetProgress(step.progress);
    // The commands of a state go out in order, and the first one not answered with ResOk gives up
    // the whole dial; the state advances only when all have succeeded.
    for (int command : step.commands) {
        if (SendModemCommand(this, command) != ResOk) {
            ResetDial();
            return;
        }
    }
    ++m_dialState;
    SetTimer(TiModemDial, kDialStepMs);
}

void FernprogDlg::Dial() {
    // The button is locked and the state is already idle while the dial command runs: from here on
    // there is nothing left to cancel, and after a connect the next click must reach the hang-up
    // branch.
    EnableItem(IDC_FERNPROG_CONNECT, false);
    m_dialState = DialIdle;
    SetStatus(QStringLiteral("Kopfstelle wird angewählt..."));
    SetProgress(60);
    // The same buffer takes the number to the modem and brings its answer back, so a copy is
    // passed and m_number stays intact.
    QByteArray answer = m_number;
    if (SendModemCommand(this, ModemDial, answer) != ResOk) {
        ResetDial();
        return;
    }
    // Seven characters are enough to judge the answer: "CONNECT 9600" is cut to "CONNECT" and
    // counts as connected.
    m_dialAnswer = answer.left(7);
    switch (JudgeDialAnswer(m_dialAnswer)) {
    case DialOutcome::Busy:
        ui::MessageBox(this, QStringLiteral("Der entfernte Anschluß ist besetzt!"), QStringLiteral("Information!"),
                       ui::MB_OK | ui::MB_ICONWARNING);
        ResetDial();
        return;
    case DialOutcome::Failed:
        ui::MessageBox(this, QStringLiteral("Die Verbindung konnte nicht hergestellt werden!"),
                       QStringLiteral("Fehler!"), ui::MB_OK | ui::MB_ICONWARNING);
        ResetDial();
        return;
    case DialOutcome::Connected:
        break;
    }
    // The link is marked as up before Identify, whose bus transaction is the first on the new
    // line; Identify takes the marks back if the code is refused.
    SetConnected(1);
    SetStatus(QStringLiteral("*** Modemverbindung aktiv! ***"));
    SetProgress(100);
    SetButton(QString::fromUtf8(kHangUpText), true);
    g_modemOnline = 1;
    g_onlinePaneDirty = 1;
    Identify();
}

void FernprogDlg::Identify() {
    const int r = BusTransact(this, CmdIdentify, 0, 0, m_ident, kAddressBusController, sizeof m_ident);
    if (r != kWrongCodeResult) {
        // Any other answer, a failed one too, keeps the line.
        m_idleTicks = 0;
        SetTimer(TiModemIdle, kIdleTickMs);
        if (QWidget* w = Widget()) w->showMinimized();
        SetTimer(TiModemDial, kDialStepMs);
        return;
    }
    SetProgress(35);
    sys::Sleep(kWrongCodeHoldMs);
    SetStatus(QStringLiteral("Modemverbindung wird getrennt..."));
    // Unlike HangUp, this path ignores the answers of both commands and clears the link state in
    // any case.
    SendModemCommand(this, ModemEscape);
    SetProgress(70);
    SendModemCommand(this, ModemHangUp);
    SetButton(QString::fromUtf8(kDialText), false);
    SetConnected(0);
    g_modemOnline = 0;
    g_onlinePaneDirty = 1;
    SetStatus(QStringLiteral("*** Falscher Identifizierungscode! ***"));
    SetProgress(100);
    ui::MessageBox(this,
                   QStringLiteral("Der eingegebene Identifizierungscode ist ungültig!\n\nDie Modemverbindung wurde "
                                  "getrennt!"),
                   QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
    SetStatus(QStringLiteral("Keine Modemverbindung!"));
    SetProgress(0);
    EnableItem(IDC_FERNPROG_CONNECT, true);
    // Closes the port as well, which this branch has not done until now.
    ResetDial();
}

// Leaves m_connected alone: the callers come here before the link is marked as up or after they
// have cleared it.
void FernprogDlg::ResetDial() {
    SetButton(QString::fromUtf8(kDialText), true);
    SetProgress(0);
    SetStatus(QString());
    CloseModemPort();
    m_dialState = DialIdle;
    KillTimer(TiModemDial);
}

// The first tick after traffic only resets the count and arms the flag; 28 quiet ticks of 10 s
// must follow. The line therefore drops 280 to 290 seconds after the last frame.
void FernprogDlg::WatchIdle() {
    // Every bus frame clears the flag; a tick that finds it set saw none.
    if (g_busQuiet == 0) {
        m_idleTicks = 0;
        g_busQuiet = 1;
        return;
    }
    if (++m_idleTicks < kIdleTicksToHangUp) return;
    // Identify minimised the window, so it is brought back and painted before HangUp shows its
    // status and progress there.
    Restore();
    if (QWidget* w = Widget()) w->repaint();
    HangUp();
    ui::MessageBox(this,
                   QStringLiteral("Die Modemverbindung wurde getrennt!\n\n(Keine Datenübertragung in den letzten 5 "
                                  "Minuten)"),
                   QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
}

// Ends the link in two commands, whose order matters: a modem that is online takes bytes as data,
// so the escape must bring it back to command mode before it can obey the hang-up.
void FernprogDlg::HangUp() {
    KillTimer(TiModemIdle);
    EnableItem(IDC_FERNPROG_CONNECT, false);
    SetStatus(QStringLiteral("Modemverbindung wird getrennt..."));
    SetProgress(35);
    if (SendModemCommand(this, ModemEscape) != ResOk) {
        // The line may still be up: it stays marked as connected.
        CloseModemPort();
        ui::MessageBox(this, QStringLiteral("Fehler beim Verbindungsabbau!"), QStringLiteral("Fehler!"),
                       ui::MB_OK | ui::MB_ICONWARNING);
        EnableItem(IDC_FERNPROG_CONNECT, true);
        return;
    }
    SetProgress(70);
    // The answer is not evaluated: once the escape has succeeded, the link is treated as down.
    SendModemCommand(this, ModemHangUp);
    SetButton(QString::fromUtf8(kDialText), false);
    SetConnected(0);
    SetStatus(QStringLiteral("Keine Modemverbindung!"));
    SetProgress(0);
    EnableItem(IDC_FERNPROG_CONNECT, true);
    g_modemOnline = 0;
    g_onlinePaneDirty = 1;
    CloseModemPort();
}

void FernprogDlg::OnOK() {
    if (m_connected) {
        ui::MessageBox(this, QStringLiteral("Bitte trennen Sie zuerst die Modemverbindung!"),
                       QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    UpdateData(true);
    // With an owner the dialog does not end itself; it only posts the message and leaves the
    // closing to the owner. Without one it ends here.
    if (m_owner)
        m_owner->PostMessage(FmRemoteDlgClosed, 1);
    else
        EndDialog(ui::IDOK);
}

void FernprogDlg::OnCancel() {
    if (m_connected) {
        ui::MessageBox(this, QStringLiteral("Bitte trennen Sie zuerst die Modemverbindung!"),
                       QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    // Without an owner the dialog ends and the fields are not read. With one, the same message and
    // value go out as from OnOK, so the owner cannot tell the two apart.
    if (!m_owner) {
        EndDialog(ui::IDCANCEL);
        return;
    }
    KillTimer(TiModemIdle);
    UpdateData(true);
    m_owner->PostMessage(FmRemoteDlgClosed, 1);
}
