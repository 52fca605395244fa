// The main window's one-second housekeeping: remote start, the project
// overview's open request, the USB adapter, spare-card replacements, the
// synchronisation question, the LAN connection to the bus controller, the
// frame trace and the status panes; and the messages of the owned windows.
#include "shell/CMainFrame.h"

#include "bus/BusGlobals.h"
#include "bus/LanConnection.h"
#include "bus/LanLinks.h"
#include "bus/ModemLine.h"
#include "bus/NK4_Socket.h"
#include "bus/NK_Login.h"
#include "bus/ProjectExchange.h"
#include "bus/ProjectExchangeCommands.h"
#include "bus/ReplaceStatus.h"
#include "model/CurrentCardKept.h"
#include "model/PcSettings.h"
#include "model/ProjectFile.h"
#include "model/Store.h"
#include "planning/FrameMessage.h"
#include "planning/PlanningSeams.h"
#include "planning/TimerId.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Desktop.h"
#include "resources/MainFrameIds.h"
#include "platform/io/HidDevice.h"
#include "shell/RemoteProgrammingWindow.h"
#include "shell/ShellGlobals.h"
#include "shell/TraceOverlay.h"
#include "shell/UsbAdapterWatch.h"

#include <QWidget>
#include <algorithm>

namespace {

constexpr uint32_t kLanIdleCloseMs = 290000;
constexpr uint32_t kStaleConfigurationMs = 180000;

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 170, 0);
const QColor kBlue(0, 0, 255);

const char kNoAnswerLine[] = "<-- Keine Antwort vom Gerät!";

bool IsNk4() { return g_busController.U8(BusControllerBlock::kControllerGeneration) == 3; }

uint32_t SinceLastTransaction() { return sys::GetTickCount() - g_lastTransactionTick; }

QColor AnswerColour(const QString& line) {
    return line == QString::fromUtf8(kNoAnswerLine) ? kRed : kGreen;
}

}  // namespace

void CMainFrame::OnTimer(int timerId) {
    // A project loaded over a running modal dialog would replace the store
    // under it (an open card editor among them): the loads wait for a tick
    // without one.
    const bool modal = ui::ModalUiRunning();
    if (g_remoteStartPending && !modal) {
        g_remoteStartPending = 0;
        OnImportProjectFromBusController(this);
    }
    if (!modal && projectOverview->IsCreated() && projectOverview->HasOpenRequest()) {
        const QString path = projectOverview->OpenRequestPath().left(kMaxPathChars);
        projectOverview->ClearOpenRequest();
        // The overview ran the close prompt when the user asked.
        OpenProjectFile(path, this);
    }
    if (timerId == TiMainTick) CheckUsbAdapter();
    ShowUsbPane();
    TakeReplacementStatus();
    // The question and the planning windows it opens never come over a
    // running modal dialog: the request waits for a tick without one.
    if (syncRequested && ++syncTicks > 1 && !ui::ModalUiRunning()) AskSynchronisation();
    if (!WatchLanConnection()) return;
    CloseLanOnRequest();

    if (timerId != TiMainTick) return;
    if (g_continuousTest) overlay->DrawText(250, 75, QStringLiteral("!!! Dauertestfunktion aktiv !!!"), kRed);
    if (g_traceFrames && !DrawFrameTrace()) return;
    RebuildOnlinePane();
}

// Linux tells no window about devices: a change of the enumeration since the
// last tick is taken as the device's arrival or removal.
void CMainFrame::CheckUsbAdapter() {
    const bool plugged = UsbAdapterPlugged();
    if (plugged == usbPlugged) return;
    usbPlugged = plugged;
    OnDeviceChange(plugged ? DeviceEvent::Arrival : DeviceEvent::RemoveComplete, 1);
}

void CMainFrame::OnDeviceChange(DeviceEvent event, uintptr_t data) {
    // Every event of the enumeration concerns the adapter itself.
    const bool mine = true;
    if (event == DeviceEvent::Arrival) {
        if (!mine || !g_usbAdapterPresent) {
            if (FindUsbAdapter()) g_usbArrivalData = data;
        }
    } else if (event == DeviceEvent::RemoveComplete) {
        if (g_usbAdapterPresent && (mine || g_usbAdapterAtStart || data == g_usbArrivalData)) {
            g_usbAdapterAtStart = 0;
            g_usbArrivalData = 0;
            g_usbAdapterPresent = 0;
            io::hidDevice().Close();
        }
    }
}

void CMainFrame::ShowUsbPane() {
    if (g_interfaceName[0] != 'U' || g_usbAdapterPresent == usbStateShown) return;
    usbStateShown = g_usbAdapterPresent;
    interfacePaneText = QStringLiteral("   Schnittstelle: USB");
    if (g_usbAdapterPresent) interfacePaneText += QStringLiteral(" (aktiv)");
    if (LanInterfaceInUse()) return;
    SetPaneText(4, interfacePaneText);
    FitPaneWidth(4);
}

// A switching changes card records and the planning window's rows: it waits
// for a tick without a modal dialog, so that no open card editor (nor a
// dialog or box of one) has its card changed or its current slot moved.
// After a new login over switchings still applied, the controller's new list
// replaces them where it differs; the same list leaves them as they stand.
// Each change rebuilds the planning window through the change hook.
void CMainFrame::TakeReplacementStatus() {
    if (ui::ModalUiRunning()) return;
    if (g_replacementsRenewed) {
        g_replacementsRenewed = 0;
        if (g_replacementsApplied && ReplaceStatusDiffersFromApplied()) RevertWebReplacements();
    }
    if (g_replacementsPending && !g_replacementsApplied) ReadReplaceStatus();
}

// Run after every change of the switchings: the planning window shows the
// replacement marks and locks anew, and after a revert the rows of the
// replaced cards are usable again. Only the rows are rebuilt: a card editor
// may be open, so its placement, its tick and the editor to reopen stay as
// they are, and so do the current unit and slot.
void CMainFrame::ReinitialisePlanningWindow() {
    if (!planningWindow->IsCreated()) return;
    const CurrentCardKept kept;
    planningWindow->SetCurrentUnit(g_currentUnit);
    planningWindow->ClearRows();
    planningWindow->RefreshUnitView();
}

void CMainFrame::AskSynchronisation() {
    syncRequested = 0;
    if (ui::MessageBox(this,
                       QStringLiteral("In dieser Projektdatei sind noch nicht alle Betriebsparameter\nder Kopfstelle "
                                      "(incl. HF-Pegel und Frequenzoffset) abgespeichert!\n\nHierfür müssen die "
                                      "Betriebsparameter aller Grundeinheiten\neinmal gelesen werden!\n\nHinweis: Die "
                                      "Sychronisation kann einige Minuten dauern!\n\nSynchronisation jetzt durchführen?"),
                       QStringLiteral("Wichtige Information!"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    const int shown = g_currentUnit;
    const int units = std::clamp<int>(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    for (int u = 0; u < units; ++u) {
        DestroyPlanningWindow();
        g_currentUnit = u;
        planningWindow->SetCurrentUnit(u);
        planningWindow->CreateModeless();
        if (QWidget* w = Widget()) w->repaint();
        planning::ReadUnit(*planningWindow);
        g_projectModified = 1;
    }
    ShowBaseUnit(shown);
    if (IsNk4() &&
        ui::MessageBox(this, QStringLiteral("Die aktualisierte Projektdatei jetzt auf den NK-4 übertragen?"),
                       QStringLiteral("NK-4 Synchronisation"), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
        OnTransferProjectToBusController(this);
}

// False when the tick ends here (a failed save).
bool CMainFrame::WatchLanConnection() {
    if (!g_lanSocket.IsOpen()) {
        g_lanOnline = 0;
        return true;
    }
    g_lanOnline = 1;
    if (!g_nextTimePartitionText.isEmpty()) overlay->DrawText(10, 45, g_nextTimePartitionText);
    if (SinceLastTransaction() > kLanIdleCloseMs) g_lanSocket.closed = 1;
    // The save behind the question reverts and applies the switchings, and
    // its box would come over an open card editor: the question waits for a
    // tick without a modal dialog, as the switching does.
    if (g_deviceChanged && IsNk4() && SinceLastTransaction() > kStaleConfigurationMs && !ui::ModalUiRunning()) {
        const CurrentCardKept kept;
        g_deviceChanged = 0;
        if (ui::MessageBox(this,
                           QStringLiteral("Die aktuelle Konfiguration des NK 4 entspricht nicht der "
                                          "Anlagekonfiguration!\n\nAktuelle Datei jetzt speichern und Projekt auf NK 4 "
                                          "übertragen?"),
                           QStringLiteral("Achtung!"), ui::MB_YESNO | ui::MB_ICONWARNING) == ui::IDYES) {
            // An untitled project (a damaged load among them) is given a
            // name first, so its file is never written over.
            if (!SaveProjectForTransfer(this)) return false;
            if (ExportProjectToBusController(nullptr, this) == 0) {
                g_projectModified = 0;
                ui::MessageBox(this, QStringLiteral("Das Projekt wurde erfolgreich auf den NK 4 aktualisiert!"),
                               QStringLiteral("Information!"), ui::MB_ICONINFORMATION);
            } else {
                ui::MessageBox(this, ExportFailureText(),
                               QStringLiteral("Fehler!"), ui::MB_ICONWARNING);
            }
        }
        g_lastTransactionTick = sys::GetTickCount();
    }
    return true;
}

// The revert of the switchings changes card records as their taking does:
// the close waits for a tick without a modal dialog as well.
void CMainFrame::CloseLanOnRequest() {
    if (!g_lanSocket.closed || !g_lanSocket.IsOpen() || ui::ModalUiRunning()) return;
    CloseLanConnection();
    overlay->Clear();
}

// False until the first frame is logged: the tick ends with the header, and
// the online pane waits for a later tick.
bool CMainFrame::DrawFrameTrace() {
    if (g_traceDirty) {
        overlay->Clear();
        g_traceDirty = 0;
    }
    overlay->DrawText(10, 75,
                      g_debugInfoReading ? QStringLiteral("Debug-Info Lesen ON / Ausschalten mit F6")
                                         : QStringLiteral("Trace ON / Ausschalten mit F6"));
    if (g_sentFrames.isEmpty()) return false;
    const int n = int(std::min(g_sentFrames.size(), g_receivedFrames.size()));
    if (n == 0) return true;
    overlay->DrawText(10, 40, g_sentFrames[n - 1], kBlue);
    overlay->DrawText(10, 55, g_receivedFrames[n - 1], AnswerColour(g_receivedFrames[n - 1]));
    int y = 100;
    for (int i = 1; i <= n - 1; ++i, y += 40) {
        const QString& sent = g_sentFrames[n - 1 - i];
        const QString& received = g_receivedFrames[n - 1 - i];
        const QString prefix = QStringLiteral("-%1. ").arg(i);
        overlay->DrawText(10, y, prefix + sent, kBlue);
        overlay->DrawText(10, y + 15, prefix + received, AnswerColour(received));
    }
    return true;
}

void CMainFrame::RebuildOnlinePane() {
    if (!g_onlinePaneDirty) return;
    if (g_modemOnline) {
        SetPaneText(4, QStringLiteral("   Schnittstelle: ") + QString::fromLatin1(g_modemPortName));
        onlinePaneText = QStringLiteral("      Modem: *ONLINE*");
    } else if (g_lanSocket.IsOpen()) {
        onlinePaneText = QStringLiteral(" Online (%1)").arg(LoginDialog().ipAddress);
    } else {
        onlinePaneText = QStringLiteral("             OFFLINE");
        UpdateInterfacePane();
    }
    g_onlinePaneDirty = 0;
    SetPaneText(3, onlinePaneText);
}

// The messages of the owned windows; each case names its CMainFrame handler.
void CMainFrame::OnMessage(unsigned msg, uintptr_t, intptr_t) {
    switch (msg) {
        case FmUnitViewClosed:   // OnUnitViewClosed
            DestroyPlanningWindow();
            ClearShowUnitChecks();
            reopenChannelOverview = 1;
            break;
        case FmProjectModified:   // OnProjectModified
            g_projectModified = 1;
            RepaintChannelOverview();
            break;
        case FmProjectUnmodified:   // OnProjectUnmodified
            g_projectModified = 0;
            break;
        case FmChannelViewClosed:   // OnChannelViewClosed
            channelOverviewShown = 0;
            if (channelOverview->IsCreated()) channelOverview->DestroyWindow();
            break;
        case FmRemoteDlgClosed:   // OnRemoteDlgClosed
            remoteDialogShown = 0;
            if (RemoteWindowExists()) remoteWindow->Destroy();
            break;
        case FmRunInstaller:
            OnRunInstaller();
            break;
        default:
            break;
    }
    UpdateCommandUI();
}

// A downloaded installer is never started: the user is shown where the
// unpacked update lies, and the program keeps running.
void CMainFrame::OnRunInstaller() {
    if (g_installerPath.isEmpty()) return;
    ui::MessageBox(this,
                   QStringLiteral("Das Programmupdate wurde heruntergeladen und entpackt:\n\n%1\n\nBitte installieren "
                                  "Sie es von dort.")
                       .arg(g_installerPath),
                   QStringLiteral("Information!"), ui::MB_ICONINFORMATION);
}
