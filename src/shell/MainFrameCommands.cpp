// The main window's commands: menu items, toolbar buttons and keys, their
// enabling rules, and what a loaded or saved project changes in the window.
#include "shell/CMainFrame.h"

#include "bus/BusGlobals.h"
#include "bus/BusTrace.h"
#include "bus/NK4_Socket.h"
#include "bus/ProjectExchangeCommands.h"
#include "bus/ReplaceStatus.h"
#include "model/CardTypeTable.h"
#include "model/PcSettings.h"
#include "model/ProjectFile.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/typerules/Reports.h"
#include "planning/FrameMessage.h"
#include "planning/PlanningSeams.h"
#include "planning/ProjektdatenDlg.h"
#include "model/CardTypeDialogs.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"
#include "resources/MainFrameIds.h"
#include "satellite/ProgramLists.h"
#include "shell/CAboutDlg.h"
#include "shell/CMZT_PCApp.h"
#include "shell/RecentProjects.h"
#include "shell/Seri_Portdlg.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellSeams.h"
#include "shell/TraceOverlay.h"

#include <QDir>
#include <QWidget>
#include <algorithm>
#include <cstring>

namespace {

using cardtypes::reports::kTwinQamCard;
using cardtypes::reports::kTwinQamCardWithFilters;

// The stored count is clamped because callers use it as a loop bound and as an index limit for
// per-unit data. A stored -1 reads as 0, and anything above kMaxUnits reads as kMaxUnits.
int UnitCount() { return std::clamp<int>(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits); }
int Generation() { return g_busController.U8(BusControllerBlock::kControllerGeneration); }
int ModemType() { return g_busController.U8(BusControllerBlock::kModemType); }
bool HasBusSystem() { return g_project.I32(ProjectBlock::kHasBusSystem) != 0; }
// Needs both values: generation 2 with modem type 1 is an ordinary modem here, while generation 2
// with type 2 is reached over the LAN login instead.
bool IsIpGateway() { return Generation() == 2 && ModemType() == 2; }

// Appends the words of a parameter block whose bit 15 is set to a PID filter
// (a count and 32 entries).
void CollectMarkedPids(CardRecord& card, size_t words, size_t filter) {
    // The filter starts with its 16-bit count and the entries follow from offset 2. With a count
    // of 3 the next word goes to filter + 8 and the count becomes 4.
    for (int i = 0; i < 10; ++i) {
        const uint16_t word = card.U16(words + 2 * size_t(i));
        // Read again in each round, because the loop itself raises it.
        const uint16_t count = card.U16(filter);
        // A full filter drops further marked words without a message; the check keeps the write
        // below inside the filter's entries.
        if (!(word & 0x8000) || count >= CardRecord::kPidFilterCapacity) continue;
        // The word is stored unchanged, so bit 15 stays set in the filter: 0x8064 is entered as
        // 0x8064, not as 0x0064.
        card.SetU16(filter + 2 + 2 * size_t(count), word);
        card.SetU16(filter, uint16_t(count + 1));
    }
}

// The found row number indexes the table directly, so pass only codes that have a row. The name
// must end with a zero character, since fromUtf16 gets no length.
QString CardTypeName(int code) {
    const CardTypeRow& row = g_cardTypeTable[size_t(FindCardTypeRow(code, 0))];
    return QString::fromUtf16(row.name);
}

}  // namespace

// --- registration -----------------------------------------------------------------

// The frame's command handlers; where a handler is a lambda, the comment on
// its line gives the CMainFrame handler's name.
void CMainFrame::RegisterCommands() {
    using N = ui::Notify;
    On(ID_FILE_NEW_PROJECT, N::Clicked, [this] { OnNewProject(); });
    On(ID_FILE_OPEN_PROJECT, N::Clicked, [this] { OnOpenProject(this); });
    On(ID_FILE_SAVE_PROJECT, N::Clicked, [this] { OnSaveProject(this); });
    On(ID_FILE_SAVE_PROJECT_AS, N::Clicked, [this] { OnSaveProjectAs(this); });
    On(ID_PROJECT_ARCHIVE, N::Clicked, [this] { OnArchiveProject(); });
    On(ID_PROJECT_ARCHIVE_IMPORT, N::Clicked, [this] { OnImportProjectArchive(); });
    On(ID_PELMO_OFFICE, N::Clicked, [this] { OnExportToAddOn(); });
    On(ID_EXPORT_CHANNEL_LIST, N::Clicked, [this] { OnExportChannelList(); });
    On(ID_EXPORT_LABEL_DATA, N::Clicked, [this] { OnExportLabelData(); });
    On(ID_PRINT_REPORTS, N::Clicked, [this] { OnPrintReports(); });
    // The recent-project ids must be consecutive: the id ID_RECENT_PROJECT_FIRST + 2 opens entry 2
    // of the list. The index is captured by value because the loop variable is gone when the
    // command runs.
    for (int i = 0; i < kRecentProjectCount; ++i)
        On(ID_RECENT_PROJECT_FIRST + i, N::Clicked, [this, i] { OpenRecentProject(i); });

    On(ID_PROJECT_DATA, N::Clicked, [this] { EditProjectData(false); });
    On(ID_BUS_ADDRESSES_UNITS, N::Clicked, [this] { OnBusAddressesUnits(); });
    On(ID_BUS_ADDRESSES_SATIF, N::Clicked, [this] { OnBusAddressesSatIf(); });
    On(ID_NETWORK_SETTINGS, N::Clicked, [this] { RunNetworkSettingsDialog(this); });   // OnNetworkSettings
    for (int u = 0; u < kMaxUnits; ++u) {
        On(kShowUnitCommands[u], N::Clicked, [this, u] {
            // Only unit 1 can be chosen in a project without units, so the project data is asked
            // for here. If that dialog is cancelled the count stays 0, and ShowBaseUnit then
            // closes the windows instead of showing a unit.
            if (u == 0 && UnitCount() == 0) EditProjectData(true);
            ShowBaseUnit(u);
        });
    }

    On(ID_BUS_CONTROLLER_CONFIG, N::Clicked, [this] { RunBusControllerConfigDialog(this); });   // OnBusControllerConfig
    On(ID_TRANSFER_PROJECT_NK4, N::Clicked, [this] { OnTransferProjectToBusController(this); });
    On(ID_IMPORT_PROJECT_NK4, N::Clicked, [this] { OnImportProjectFromBusController(this); });
    On(ID_NK4_LOGIN, N::Clicked, [this] { OnBusControllerLogin(this); });
    On(ID_NK4_LOGOUT, N::Clicked, [this] { OnBusControllerLogout(this); });
    On(ID_SATIF_DISTRIBUTION, N::Clicked, [this] { RunSatIfDistributionDialog(this); });   // OnSatIfDistribution

    On(ID_EDIT_ANALOG_PROGRAMS, N::Clicked, [this] { OnSatelliteEditor(false, false); });   // OnEditAnalogPrograms
    On(ID_EDIT_DIGITAL_PROGRAMS, N::Clicked, [this] { OnSatelliteEditor(true, false); });   // OnEditDigitalPrograms
    // OnEditImportedAnalogPrograms and OnEditImportedDigitalPrograms: the same editors on the imported database.
    On(ID_EDIT_IMPORTED_ANALOG_PROGRAMS, N::Clicked, [this] { OnSatelliteEditor(false, true); });
    On(ID_EDIT_IMPORTED_DIGITAL_PROGRAMS, N::Clicked, [this] { OnSatelliteEditor(true, true); });
    On(ID_FTP_DOWNLOAD, N::Clicked, [this] { RunFtpDownloadDialog(this); });   // OnFtpDownload
    On(ID_TOGGLE_IMPORTED_SAT_DB, N::Clicked, [this] { OnToggleImportedSatDb(); });

    On(ID_MODEM_CONNECTION, N::Clicked, [this] { OnModemConnection(); });
    On(ID_SPARE_CARDS, N::Clicked, [this] { RunAndRefresh(&RunSpareCardsDialog); });   // OnSpareCards
    On(ID_HEADEND_STATUS, N::Clicked, [this] { RunAndRefresh(&RunHeadEndStatusDialog); });   // OnHeadEndStatus
    On(ID_PREFERRED_CARD_TYPES, N::Clicked, [this] {   // OnPreferredCardTypes
        // RunAndRefresh takes a plain function pointer, and only a lambda without captures
        // converts to one. The owner therefore comes in as the argument and not through a captured
        // this.
        RunAndRefresh([](ui::Window* owner) { return KartenauswahlDlg(owner).DoModal(); });
    });
    On(ID_MTP_PASSWORD, N::Clicked, [this] { RunMtpPasswordDialog(this); });   // OnMtpPassword
    On(ID_MATCH_PROGRAM_DATA, N::Clicked, [this] { MatchProgramData(this); });
    On(ID_SELECT_INTERFACE, N::Clicked, [this] { OnSelectInterface(); });

    On(ID_CHANNEL_OVERVIEW, N::Clicked, [this] { OnChannelOverview(); });
    On(ID_ARRANGE_WINDOWS, N::Clicked, [this] { OnArrangeWindows(); });
    for (int id : {ID_HELP, ID_HELP_FINDER, ID_CONTEXT_HELP, ID_DEFAULT_HELP})
        On(id, N::Clicked, [this] { OnHelp(); });
    On(ID_APP_ABOUT, N::Clicked, [this] {
        if (app) {
            app->OnAppAbout();
            return;
        }
        CAboutDlg about(this);
        about.DoModal();
        // Posted rather than run here, so that this handler can return and the dialog object is
        // gone before the message is handled.
        if (about.updateReady) PostMessage(FmRunInstaller, 1, 0);
    });

    // Reading the card types does not ask for project data first, even with no units set. The two
    // commands below do.
    On(ID_READ_CARD_TYPES, N::Clicked, [this] { RunUnitCommand(false, &planning::ReadCardTypes); });
    On(ID_READ_UNIT, N::Clicked, [this] { RunUnitCommand(true, &planning::ReadUnit); });
    On(ID_PROGRAM_UNIT, N::Clicked, [this] { RunUnitCommand(true, &planning::ProgramUnit); });

    On(ID_TRACE_ON, N::Clicked, [] { g_traceFrames = 1; });   // OnTraceOn
    On(ID_TRACE_OFF, N::Clicked, [this] {   // OnTraceOff
        // Switching the trace off also empties the overlay and the frame logs and ends the debug
        // info reading, so a later trace starts without old frames.
        overlay->Clear();
        ClearFrameLogs();
        g_traceFrames = 0;
        g_debugInfoReading = 0;
    });
    On(ID_DEBUG_INFO_READING, N::Clicked, [] { g_debugInfoReading = 1; });   // OnDebugInfoReading
    On(ID_CONTINUOUS_TEST, N::Clicked, [this] {   // OnContinuousTest
        // Flips between 0 and 1. The frame trace follows the test, so ending the test also ends a
        // trace that was switched on separately.
        g_continuousTest = 1 - g_continuousTest;
        g_traceFrames = g_continuousTest;
        overlay->Clear();
    });
    On(ID_REPLACEMENT_TEST, N::Clicked, [this] {   // OnReplacementTest
        g_replacementTest = 1;
        ui::MessageBox(this, QStringLiteral("Replacement Testfunktion aktiviert!"));
    });
    On(ID_CONVERT_TWIN_QAM, N::Clicked, [this] { OnConvertTwinQamCards(); });
}

// The rules read the globals and members at the time they run, not at registration. Code that
// changes such a state has nothing to register again.
void CMainFrame::RegisterUpdateHandlers() {
    auto lanOpen = [] { return g_lanSocket.IsOpen(); };
    OnUpdate(ID_TRANSFER_PROJECT_NK4, [](ui::CmdUI& ui) { ui.Enable(Generation() == 3); });
    OnUpdate(ID_NK4_LOGIN, [lanOpen](ui::CmdUI& ui) {
        // Login needs a bus system in the project, no open LAN connection, and either generation 3
        // or the IP gateway. Generation 2 with modem type 1 fails the last condition and gets the
        // modem command further down instead.
        ui.Enable(HasBusSystem() && !lanOpen() && (Generation() == 3 || IsIpGateway()));
        ui.SetText(IsIpGateway() ? QStringLiteral("IP-Gateway Login") : QStringLiteral("NK 4 Login"));
    });
    OnUpdate(ID_NK4_LOGOUT, [lanOpen](ui::CmdUI& ui) {
        // Depends on the socket alone, so an open connection can still be ended after the project
        // or the controller type has changed.
        ui.Enable(lanOpen());
        ui.SetText(IsIpGateway() ? QStringLiteral("IP-Gateway Logout") : QStringLiteral("NK 4 Logout"));
    });
    OnUpdate(ID_BUS_CONTROLLER_CONFIG, [](ui::CmdUI& ui) { ui.Enable(HasBusSystem()); });
    OnUpdate(ID_MODEM_CONNECTION, [this](ui::CmdUI& ui) {
        // The counterpart of the login rule: controllers that are reached over the LAN get no
        // modem connection.
        ui.Enable(HasBusSystem() && Generation() != 3 && !IsIpGateway());
        ui.SetCheck(remoteDialogShown != 0);
    });
    // Closed with the planning window's programming while a spare-card switching stands.
    OnUpdate(ID_PROGRAM_UNIT, [](ui::CmdUI& ui) { ui.Enable(!SwitchingsStand()); });
    OnUpdate(ID_CHANNEL_OVERVIEW, [this](ui::CmdUI& ui) { ui.SetCheck(channelOverviewShown != 0); });
    OnUpdate(ID_TOGGLE_IMPORTED_SAT_DB, [](ui::CmdUI& ui) {
        ui.Enable(g_importedSatDbAvailable != 0);
        ui.SetText(g_useImportedSatDb ? QStringLiteral("Lokale Satellitendatenbank aktivieren!")
                                      : QStringLiteral("Importierte Satellitendatenbank aktivieren!"));
    });
    for (int id : {ID_EDIT_IMPORTED_ANALOG_PROGRAMS, ID_EDIT_IMPORTED_DIGITAL_PROGRAMS})
        OnUpdate(id, [](ui::CmdUI& ui) { ui.Enable(g_importedSatDbAvailable != 0); });
    // OnUpdateShowBaseUnit: unit 1 is always enabled, the others while the project has them;
    // the shown unit is checked.
    for (int u = 0; u < kMaxUnits; ++u) {
        OnUpdate(kShowUnitCommands[u], [this, u](ui::CmdUI& ui) {
            // Units count from 0 here, so the third unit (u = 2) is enabled from a unit count of
            // 3.
            ui.Enable(u == 0 || UnitCount() >= u + 1);
            // The check array is shifted by one: unit u has its mark at u + 1. The same shift
            // applies wherever showUnitChecks is written.
            ui.SetCheck(showUnitChecks[u + 1] != 0);
        });
    }
}

// --- projects -------------------------------------------------------------------

void CMainFrame::OnNewProject() { NewProject(true, true); }

void CMainFrame::OpenRecentProject(int index) {
    if (index < 0 || index >= kRecentProjectCount) return;
    // Copied before the close prompt, which may save the current project and rebuilds the
    // recent-project menu. The path stays the one the user chose, whatever happens to the list
    // meanwhile.
    const QString path = g_recentProjects[index];
    // A 0 means that the user cancelled or that a wanted save or transfer did not succeed; the
    // current project then stays open.
    if (!QueryCloseProject()) return;
    if (OpenProjectFile(path, this)) RebuildRecentProjectMenu();
}

void CMainFrame::OnProjectLoaded(bool sync) {
    titleText = initialTitle + QStringLiteral(" - [ ") + g_projectPath + QStringLiteral(" ]");
    SetWindowText(titleText);
    // Runs before the unit count is looked at; in a project without units the branch below closes
    // the overview again.
    OpenChannelOverviewWithProject();
    // The unit the project remembers is shown and checked.
    ClearShowUnitChecks();
    showUnitChecks[g_currentUnit + 1] = 1;
    // The request and its tick counter are set together, so that a count left from an earlier load
    // does not carry over.
    syncRequested = sync ? 1 : 0;
    syncTicks = 0;
    // The window is destroyed and created anew rather than refreshed, so that it is built for the
    // unit set by SetCurrentUnit.
    DestroyPlanningWindow();
    if (UnitCount() > 0) {
        planningWindow->SetCurrentUnit(g_currentUnit);
        planningWindow->CreateModeless();
        RepaintChannelOverview();
    } else {
        // With no units there is nothing to show: the window is closed, and its flag is cleared
        // too because the menu check is taken from the flag.
        if (channelOverview->IsCreated()) channelOverview->DestroyWindow();
        channelOverviewShown = 0;
        showUnitChecks[1] = 0;
    }
    // Comes last, because the update handlers read the check marks and the overview flag that were
    // settled above.
    UpdateCommandUI();
}

void CMainFrame::OnProjectSaved() {
    // QueryCloseProject compares this counter before and after OnSaveProject to tell a finished
    // save from a cancelled one. A save that does not come through here counts as not done and
    // stops the closing.
    ++projectSaves;
    // Both values go into one arg call, which replaces them in a single pass. With chained calls a
    // path containing %2 would itself be taken for a placeholder.
    titleText = QStringLiteral("%1 - [ %2 ]").arg(initialTitle, g_projectPath);
    SetWindowText(titleText);
    if (projectOverview->IsCreated()) {
        projectOverview->ScanProjectFiles();
        projectOverview->FillGrid();
    }
}

void CMainFrame::OpenChannelOverviewWithProject() {
    // Opens only on a pending request. The request is used up below, so a second call does nothing
    // until reopenChannelOverview is set again.
    if (!reopenChannelOverview || channelOverviewShown || channelOverview->IsCreated()) return;
    channelOverview->SetProgramDirectory(sys::ProgramDir());
    channelOverview->CreateModeless();
    channelOverviewShown = 1;
    reopenChannelOverview = 0;
}

// --- windows ----------------------------------------------------------------------

bool CMainFrame::PlanningWindowBusy() const { return planningWindow->IsCreated() && planningWindow->IsBusy(); }

void CMainFrame::DestroyPlanningWindow() {
    if (planningWindow->IsCreated()) planningWindow->DestroyWindow();
}

// Marked at once as well: a rebuild of the planning window that runs before
// the message arrives must not take the change for its own.
void CMainFrame::MarkProjectModified() {
    g_projectModified = 1;
    PostMessage(FmProjectModified, 1, 0);
}

// Does nothing while the window is closed, so callers need no check of their own. The rows are
// cleared before the view is filled from the store again.
void CMainFrame::RefreshPlanningWindow() {
    if (!planningWindow->IsCreated()) return;
    planningWindow->ClearRows();
    planningWindow->RefreshUnitView();
}

// The lists are drawn by the window's client area, which covers the whole
// window: repainting the window alone would leave the old lists standing.
void CMainFrame::RepaintChannelOverview() {
    if (channelOverview->IsCreated()) channelOverview->Invalidate();
}

// Takes the unit counted from 0. The old marks are cleared first, so that one unit at most is
// checked afterwards.
void CMainFrame::ShowBaseUnit(int unit) {
    if (unit < 0 || unit >= kMaxUnits) return;
    ClearShowUnitChecks();
    showUnitChecks[unit + 1] = 1;
    // A project without units ends with no unit checked and both windows closed; nothing is
    // created.
    if (UnitCount() == 0) {
        showUnitChecks[1] = 0;
        DestroyPlanningWindow();
        if (channelOverview->IsCreated()) channelOverview->DestroyWindow();
        return;
    }
    OpenChannelOverviewWithProject();
    DestroyPlanningWindow();
    planningWindow->SetCurrentUnit(unit);
    planningWindow->CreateModeless();
    RepaintChannelOverview();
}

// The toolbar's unit commands act on the planning window, which they open
// for unit 1 when it is closed; a project without units gets its data first.
void CMainFrame::RunUnitCommand(bool askForUnits, void (*command)(W_SystemDlg&)) {
    if (askForUnits && UnitCount() == 0) EditProjectData(true);
    // A window that is already open keeps the unit it shows, and the command acts on that one.
    // Only a newly opened window starts with unit 1.
    if (!planningWindow->IsCreated()) {
        planningWindow->SetCurrentUnit(0);
        planningWindow->CreateModeless();
    }
    command(*planningWindow);
}

void CMainFrame::EditProjectData(bool newProjectMode) {
    ProjektdatenDlg dlg(this);
    // Cancel leaves the project, the windows and the modified mark as they were. What follows,
    // including the address setup of a new project, runs only after OK.
    if (dlg.DoModal() != ui::IDOK) return;
    UpdateInterfacePane();
    LoadTvNorm(0);
    if (UnitCount() == 0) {
        DestroyPlanningWindow();
        ClearShowUnitChecks();
        if (channelOverview->IsCreated()) channelOverview->DestroyWindow();
        channelOverviewShown = 0;
    } else {
        if (projectOverview->IsCreated()) {
            projectOverview->ScanProjectFiles();
            projectOverview->FillGrid();
        }
        RefreshPlanningWindow();
    }
    MarkProjectModified();
    if (!newProjectMode) return;
    // Bus addresses are preset for new projects only, so editing an existing project keeps the
    // assigned ones. With three units they become 1, 2 and 3, and the address dialog then lets the
    // user change them. Cancelling that dialog keeps the preset.
    if (g_busSystemBoxState) {
        for (int u = 0; u < UnitCount(); ++u) g_project.SetBusAddress(u, uint8_t(u + 1));
        EditBusAddresses(0);
    } else {
        // Without a bus system the whole table is reset, beyond the unit count as well, so that
        // units added later start unaddressed.
        for (int u = 0; u < kMaxUnits; ++u) g_project.SetBusAddress(u, kUnaddressedUnit);
    }
}

// Mode 0 edits the addresses of the units, mode 1 those opened by the SatIf command. Only OK
// clears g_busSystemBoxState and marks the project as modified.
void CMainFrame::EditBusAddresses(int mode) {
    if (RunBusAddressesDialog(this, mode) != ui::IDOK) return;
    g_busSystemBoxState = 0;
    RefreshPlanningWindow();
    MarkProjectModified();
}

void CMainFrame::OnBusAddressesUnits() {
    // The raw count is raised from 0 to 1 before the dialog, so that it opens with at least one
    // unit to address.
    if (g_project.I32(ProjectBlock::kUnitCount) == 0) g_project.SetI32(ProjectBlock::kUnitCount, 1);
    EditBusAddresses(0);
}

void CMainFrame::OnBusAddressesSatIf() {
    if (g_project.U8(ProjectBlock::kSatIfFieldCount) == 0) g_project.SetU8(ProjectBlock::kSatIfFieldCount, 1);
    EditBusAddresses(1);
}

// Dialogs after which the planning window shows the store again, whatever
// the answer.
void CMainFrame::RunAndRefresh(int (*dialog)(ui::Window*)) {
    // The dialog's result is dropped on purpose: the store may have changed whichever button
    // closed it.
    dialog(this);
    RefreshPlanningWindow();
}

void CMainFrame::OnSatelliteEditor(bool digital, bool imported) {
    // Sets the directory for the whole process, so relative file names from here on resolve
    // against the program directory, and it is not set back afterwards.
    QDir::setCurrent(sys::ProgramDir());
    RunSatelliteProgramsDialog(this, digital, imported);
    // After the digital editor the lists of all units are loaded again, after the analog one only
    // those of the current unit.
    if (digital) {
        for (int u = 0; u < UnitCount(); ++u) LoadProgramLists(this, u);
    } else {
        LoadProgramLists(this, g_currentUnit);
    }
    // Asked after the lists are reloaded and before the windows are redrawn, so that the redraw
    // already shows any names and data the matching changed.
    AskMatchProgramData();
    RefreshPlanningWindow();
    RepaintChannelOverview();
}

void CMainFrame::AskMatchProgramData() {
    bool named = false;
    // One card with a name is enough, so both loops stop at the first hit. An empty project is not
    // asked, as there is nothing to match.
    for (int u = 0; u < UnitCount() && !named; ++u) {
        for (int s = 0; s < kSlotsPerUnit && !named; ++s) named = !Card(u, s).Text(CardRecord::kName).isEmpty();
    }
    if (!named) return;
    if (ui::MessageBox(this,
                       QStringLiteral("Sollen die projektierten Programmdaten mit den aktuellen\n\nProgrammdaten der "
                                      "Satellitendatenbank abgeglichen werden?"),
                       QStringLiteral("Projektierte Programmdaten aktualisieren!"),
                       ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
        MatchProgramData(this);
}

void CMainFrame::OnToggleImportedSatDb() {
    g_useImportedSatDb = 1 - g_useImportedSatDb;
    // Follows the switch directly, so that the lists are loaded with the new setting before the
    // windows are redrawn.
    LoadProgramLists(this, g_currentUnit);
    RefreshPlanningWindow();
    RepaintChannelOverview();
}

// The object can outlive its window: Destroy leaves the pointer set, and OnModemConnection calls
// Create on the same object again. Both parts of the test are therefore needed.
bool CMainFrame::RemoteWindowExists() const { return remoteWindow && remoteWindow->IsCreated(); }

void CMainFrame::OnModemConnection() {
    // The flag is flipped first and corrected below where the window does not follow. It drives
    // the menu check, so each exit must leave it matching the window.
    remoteDialogShown = 1 - remoteDialogShown;
    if (remoteDialogShown) {
        if (RemoteWindowExists()) return;
        // Allocated on first use and kept. Create is handed the address of modemConnected, the
        // flag that QueryCloseProject tests before it offers to hang up.
        if (!remoteWindow) remoteWindow = NewRemoteProgrammingWindow();
        // A window that could not be shown is not shown.
        if (!remoteWindow || !remoteWindow->Create(this, &modemConnected)) remoteDialogShown = 0;
        return;
    }
    if (!RemoteWindowExists()) return;
    // For a minimised window the command means bringing it back, not closing it, so the flag
    // returns to 1.
    if (remoteWindow->IsMinimised()) {
        remoteWindow->Restore();
        remoteDialogShown = 1;
        return;
    }
    // The window cannot be closed over a standing connection. The user has to disconnect first,
    // and the flag returns to 1 because the window stays.
    if (remoteWindow->IsConnected()) {
        ui::MessageBox(this, QStringLiteral("Bitte trennen Sie zuerst die Modemverbindung!)"),
                       QStringLiteral("Information!"), ui::MB_ICONWARNING);
        remoteDialogShown = 1;
        return;
    }
    remoteWindow->Destroy();
}

void CMainFrame::OnChannelOverview() {
    channelOverviewShown = 1 - channelOverviewShown;
    if (channelOverviewShown) {
        // The flag and the window are tested separately, so an overview that is already open is
        // not created twice.
        if (!channelOverview->IsCreated()) {
            channelOverview->SetProgramDirectory(sys::ProgramDir());
            channelOverview->CreateModeless();
        }
    } else if (channelOverview->IsCreated()) {
        channelOverview->DestroyWindow();
    }
}

void CMainFrame::OnArrangeWindows() {
    if (planningWindow->IsCreated()) {
        QWidget* w = planningWindow->Widget();
        w->move(300, 100);
        // The stored rectangle is four 16-bit values in the order left, top, width, height. A
        // window of 800 by 600 is stored as 300, 100, 800, 600.
        g_project.SetI16(ProjectBlock::kPlanningRect, 300);
        g_project.SetI16(ProjectBlock::kPlanningRect + 2, 100);
        g_project.SetI16(ProjectBlock::kPlanningRect + 4, int16_t(w->width()));
        g_project.SetI16(ProjectBlock::kPlanningRect + 6, int16_t(w->height()));
    }
    // The overview ends at x = 250 (10 + 240), which leaves a gap of 50 before the planning window
    // at 300.
    if (channelOverview->IsCreated()) channelOverview->Widget()->setGeometry(10, 100, 240, 550);
}

void CMainFrame::OnSelectInterface() {
    Seri_Portdlg dlg(this);
    const QString current = QString::fromLatin1(g_interfaceName);
    // The first letter decides: a name starting with U is USB, others are read as COM plus a
    // number. For COM3 the text after the third character gives port 3; text that is no number
    // gives 0.
    dlg.useUsb = current.startsWith(QLatin1Char('U'));
    if (!dlg.useUsb) dlg.comPort = current.mid(3).trimmed().toInt();
    if (dlg.DoModal() == ui::IDOK) {
        SetInterfaceName(dlg.useUsb ? QByteArray("USB") : "COM" + QByteArray::number(dlg.comPort), false);
        interfacePaneText = QStringLiteral("   Schnittstelle: ") +
                            (dlg.useUsb ? QStringLiteral("USB   ") : QStringLiteral("COM%1   ").arg(dlg.comPort));
        // Written only after the new name is set, so that the settings are saved with the chosen
        // interface.
        WritePcSettings(0);
        UpdateInterfacePane();
    }
    // The next tick writes the USB pane again, also after Cancel.
    usbStateShown = 2;
}

void CMainFrame::OnConvertTwinQamCards() {
    const QString title = QStringLiteral("Upgrade %1 -> %2").arg(CardTypeName(kTwinQamCard),
                                                                 CardTypeName(kTwinQamCardWithFilters));
    if (ui::MessageBox(this,
                       QStringLiteral("Sollen alle Karten vom Typ %1 in den Typ %2 konvertiert werden?")
                           .arg(CardTypeName(kTwinQamCard), CardTypeName(kTwinQamCardWithFilters)),
                       title, ui::MB_YESNO) != ui::IDYES)
        return;
    // Goes through all possible units and not just the configured ones, so cards stored beyond the
    // unit count are converted too.
    for (int u = 0; u < kMaxUnits; ++u) {
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            CardRecord& card = Card(u, s);
            if (card.U8(CardRecord::kCardType) != kTwinQamCard) continue;
            card.SetU8(CardRecord::kCardType, kTwinQamCardWithFilters);
            // Both filter counts must be 0 before the collecting below, which appends behind the
            // existing count. Old contents would otherwise be taken for valid entries.
            card.SetU16(CardRecord::kPidFilter, 0);
            card.SetU16(CardRecord::kPidFilterB, 0);
            card.SetU8(CardRecord::kBarkerFlags, 1);
            // Each of the two parameter blocks fills its own filter, so marked words of one block
            // do not use up places of the other.
            CollectMarkedPids(card, CardRecord::kParamWords, CardRecord::kPidFilter);
            CollectMarkedPids(card, CardRecord::kParamWordsB, CardRecord::kPidFilterB);
        }
    }
    // Rebuilds the planning window for the current unit, which otherwise would still show the
    // cards with their old type.
    ShowBaseUnit(g_currentUnit);
    // Clears bit 0 and keeps the other options: 0x05 becomes 0x04. This is a setting of the whole
    // project and is cleared even if no card was converted.
    g_project.SetU8(ProjectBlock::kNitOptions, g_project.U8(ProjectBlock::kNitOptions) & ~0x01);
    ui::MessageBox(this, QStringLiteral("Konvertierung erfolgreich durchgeführt!"), title);
}

void CMainFrame::OnHelp() {
    if (app) {
        WinHelp(app->help, 0);
        return;
    }
    // Without an application object the help path is built here from the program directory, so it
    // does not depend on the current directory.
    CHtmlHelp help(QDir(sys::ProgramDir()).filePath(QString::fromLatin1(kHelpFileName)));
    WinHelp(help, 0);
}
