// Start-up of the main window: the constructor's order of settings and
// objects, window creation with its bars, the status panes and the
// recent-projects menu.
#include "shell/CMainFrame.h"

#include "bus/BusGlobals.h"
#include "bus/CardTables.h"
#include "bus/LanLinks.h"
#include "bus/NK4_Socket.h"
#include "bus/OnlineRecords.h"
#include "bus/ProjectExchangeCommands.h"
#include "bus/ReplaceStatus.h"
#include "bus/XmlCardSequence.h"
#include "model/CardTypeSettings.h"
#include "model/CardTypeTable.h"
#include "model/PcSettings.h"
#include "model/ProjectFile.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "planning/PlanningGlobals.h"
#include "planning/TimerId.h"
#include "platform/sys/ProgramDir.h"
#include "resources/MainFrameIds.h"
#include "resources/MainFrameResources.h"
#include "shell/CMZT_PCApp.h"
#include "shell/CommandLine.h"
#include "shell/PrintDialog.h"
#include "shell/RecentProjects.h"
#include "shell/RemoteStartFile.h"
#include "shell/RemoteProgrammingWindow.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellSeams.h"
#include "shell/TraceOverlay.h"
#include "shell/UsbAdapterWatch.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char kOfflineText[] = "             OFFLINE";
constexpr int kRecentMenuStart = 13;   // the File popup keeps "&Neu..." to "&Drucken..."

// The switches every run starts with; the command line may set some of them.
void SetStartValues() {
    SetInterfaceName("COM1", false);
    g_comBaudRate = 19200;
    g_ftpActiveMode = 1;
    g_directEntryEnabled = 0;
    g_stepMode = 0;
    g_allCardTypesAllowed = 0;
    g_openOverviewAtStart = 0;
    g_remoteStartPending = 0;
    g_modemOnline = 0;
    g_traceFrames = 0;
    g_continuousTest = 0;
    g_onlinePaneDirty = 0;
    g_lanOnline = 0;
    g_replacementTest = 0;
    g_showIdsHex = 0;
    g_interfaceChecked = 0;
    g_eightSlotExtendedTypes = 0;
    g_warnChannelConflicts = 1;
    g_warnDuplicatePrograms = 1;
    g_warnFmRaster = 1;
    g_channelOverviewDirty = 1;
    g_requestServiceDetails = 0;
    // The current directory is the starting value; ApplyCommandLine may replace it with the folder
    // of the executable.
    sys::SetProgramDir(QDir::currentPath());
    g_projectPath.clear();
    g_projectDir.clear();
    for (QString& entry : g_recentProjects) entry.clear();
    g_usbAdapterPresent = 0;
    g_usbAdapterAtStart = 0;
}

}  // namespace

// The order counts: the start values come before the command line, which overrides some of them,
// and the hooks come last, when the windows their callbacks work on exist.
CMainFrame::CMainFrame(const QStringList& args, const QString& executableDir)
    : app(CMZT_PCApp::Instance()), onlinePaneText(QString::fromLatin1(kOfflineText)), executableFolder(executableDir) {
    res::RegisterMainFrameResources();
    printDialog = std::make_unique<PrintDialog>(this);
    g_printDialog = printDialog.get();
    SetStartValues();
    ResetProject();
    ClearShowUnitChecks();

    ApplyCommandLine(args, executableDir);

    remoteDialogShown = 0;
    channelOverviewShown = 0;
    modemConnected = 0;
    reopenChannelOverview = 1;
    // Drops whatever directory the command line's handling may have left, so the start goes on
    // without a project folder.
    g_projectDir.clear();

    ReadCardSettings();
    LoadTvNorm(1);

    planningWindow = std::make_unique<W_SystemDlg>(this);
    channelOverview = std::make_unique<W_KanalProgTabDlg>(this);
    projectOverview = std::make_unique<Projektuebersicht>(this);

    SortCardTypeTable();
    InstallProjectFileHooks();
}

CMainFrame::~CMainFrame() {
    // The hooks hold lambdas that captured this frame. They are emptied before anything is
    // destroyed, or a later project event would call into a dead object.
    projectFileHooks() = ProjectFileHooks();
    projectExchangeHooks().newProject = nullptr;
    SetReplacementsChangedHook(nullptr);
    // The owned windows go before the frame's own widgets.
    planningWindow.reset();
    channelOverview.reset();
    projectOverview.reset();
    // Cleared just when it still points to this frame's dialog; the dialog itself is destroyed
    // afterwards with the members.
    if (g_printDialog == printDialog.get()) g_printDialog = nullptr;
}

// Stores the parsed switches in the globals. The project is not opened here: its path waits in
// g_projectPath until OnCreate has built the window.
void CMainFrame::ApplyCommandLine(const QStringList& args, const QString& executableDir) {
    const CommandLine cl = ParseCommandLine(args, sys::ProgramDir());
    if (cl.InterfaceGiven()) SetInterfaceName(cl.interfaceName.toLatin1(), true);
    g_openOverviewAtStart = cl.openOverviewAtStart;
    g_directEntryEnabled = cl.directEntryEnabled;
    g_stepMode = cl.stepMode;
    g_allCardTypesAllowed = cl.allCardTypesAllowed;
    // The switch can just turn active mode off; without it the 1 from SetStartValues stays.
    if (cl.passiveFtp) g_ftpActiveMode = 0;
    if (!cl.projectPath.isEmpty()) {
        g_projectPath = cl.projectPath.left(kMaxPathChars);
        if (cl.programDirFromExecutable && !executableDir.isEmpty()) sys::SetProgramDir(executableDir);
    }
    if (!cl.remoteStartFile.isEmpty()) {
        // Set before the file is read, so the flag is 1 also when reading fails; the program
        // folder moves just after a successful read.
        g_remoteStartPending = 1;
        if (ReadRemoteStartFile(nullptr, cl.remoteStartFile) && !executableDir.isEmpty())
            sys::SetProgramDir(executableDir);
    }
    // Comes last, so that ReadPcSettings runs with the program folder settled.
    BuildInterfacePaneText(cl.InterfaceGiven(), cl.portText);
}

void CMainFrame::BuildInterfacePaneText(bool interfaceGiven, const QString& portText) {
    interfacePaneText = QStringLiteral("   Schnittstelle: ");
    // The file is read also when the command line names the interface: its
    // recent projects and its own interface are kept and written back.
    const bool read = ReadPcSettings() == 1;
    // The command line goes before the settings file, and COM 1, the start value, is the fallback.
    // Port text 3 gives "COM 3", while a name from the file is shown as it is stored.
    if (interfaceGiven) {
        if (g_interfaceName[0] == 'U')
            interfacePaneText += QStringLiteral("USB  ");
        else
            interfacePaneText += QStringLiteral("COM ") + portText;
    } else if (read) {
        interfacePaneText += QString::fromLatin1(g_interfaceName);
    } else {
        interfacePaneText += QStringLiteral("COM 1");
    }
}

void CMainFrame::InstallProjectFileHooks() {
    InstallRemoteLinks();
    InstallXmlProjectCodec();
    InstallConfigTableProjectCodec();
    // These functions return int and just 1 counts as success; the comparison keeps other non-zero
    // results from passing as true.
    projectExchangeHooks().newProject = [this] { return NewProject(false, false) == 1; };
    ProjectFileHooks& hooks = projectFileHooks();
    hooks.queryCloseProject = [this] { return QueryCloseProject() == 1; };
    hooks.rebuildRecentProjectMenu = [this] { RebuildRecentProjectMenu(); };
    hooks.projectLoaded = [this](bool sync) { OnProjectLoaded(sync); };
    hooks.projectSaved = [this] { OnProjectSaved(); };
    hooks.updateInterfacePane = [this] { UpdateInterfacePane(); };
    // The toolbar's programming follows the switchings at once, as the rows do.
    SetReplacementsChangedHook([this] {
        ReinitialisePlanningWindow();
        UpdateCommandUI();
    });
}

// InitInstance calls this after Create, since it needs the finished window and does nothing
// without one.
void CMainFrame::PreCreateWindow() {
    QMainWindow* main = MainWindow();
    if (!main) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // This is the size the window takes when it is no longer maximised: a screen of 1920 x
        // 1080 gives 1920 x 1000.
        main->setGeometry(0, 0, area.width(), area.height() - 80);
    }
    main->setWindowState(main->windowState() | Qt::WindowMaximized);
}

// Returns 0 on success and -1 as soon as the menu, the view or the toolbar fails. The view comes
// before the overlay, which is built on its widget.
int CMainFrame::OnCreate() {
    if (!LoadMenu(IDR_MAINFRAME)) return -1;
    if (!view.Create(*this)) return -1;
    overlay = new TraceOverlay(view.Widget());
    if (!LoadToolBar(IDR_MAINFRAME, QStringLiteral("Symbolleiste"))) return -1;
    // The position in this list is the pane number used elsewhere: 2 is the version, 3 the modem
    // and 4 the interface.
    CreateStatusBar({QString(), res::LoadString(ID_INDICATOR_KORVA), res::LoadString(ID_INDICATOR_VERSION),
                     res::LoadString(ID_INDICATOR_MODEM), res::LoadString(ID_INDICATOR_INTERFACE)});
    SetIdleMessage(QStringLiteral("Bereit"));
    LoadAccelerators(IDR_MAINFRAME);
    RegisterCommands();
    RegisterUpdateHandlers();

    BuildVersionPane();
    // Both texts were made in the constructor, before there was a status bar to show them.
    SetPaneText(3, onlinePaneText);
    SetPaneText(4, interfacePaneText);

    initialTitle = GetWindowText().left(60);
    titleText = initialTitle;

    if (g_openOverviewAtStart) {
        g_openOverviewAtStart = 0;
        if (!projectOverview->IsCreated()) projectOverview->CreateModeless();
    }
    // A project that fails to load leaves the new project untitled, so no
    // save can overwrite the refused file.
    if (!g_projectPath.isEmpty()) {
        // The copy is needed because the global is emptied before the load.
        const QString path = g_projectPath;
        g_projectPath.clear();
        OpenProjectFile(path, this);
    }

    SetTimer(TiMainTick, 1000);

    usbPlugged = UsbAdapterPlugged();
    if (FindUsbAdapter()) g_usbAdapterAtStart = 1;
    RebuildRecentProjectMenu();
    UpdateCommandUI();
    return 0;
}

// "  Version 7.40  (21.06.2023)" from the compiler's build date.
void CMainFrame::BuildVersionPane() {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char monthText[4] = {};
    int day = 0, year = 0, month = 0;
    // __DATE__ has the form "Jun 21 2023" with English month names. Jun stands at index 5, so
    // month becomes 6 and the pane shows 21.06.2023. If the scan fails, all three numbers stay 0.
    if (std::sscanf(__DATE__, "%3s %d %d", monthText, &day, &year) == 3) {
        for (int i = 0; i < 12; ++i) {
            if (std::strcmp(monthText, kMonths[i]) == 0) month = i + 1;
        }
    }
    const QString text = QString::asprintf("  %s  (%02d.%02d.%d)", res::LoadString(IDS_VERSION).toLatin1().constData(),
                                           day, month, year);
    SetPaneText(2, text);
    FitPaneWidth(2);
}

// Five pixels a character, as the panes were laid out; a wider font gets
// the room its text needs.
void CMainFrame::FitPaneWidth(int pane) {
    const QString text = GetPaneText(pane);
    const QWidget* w = MainWindow();
    const int needed = w ? QFontMetrics(w->font()).horizontalAdvance(text) + 12 : 0;
    // The 28 characters of "  Version 7.40  (21.06.2023)" ask for 140 pixels; if the font needs
    // 190, then 190 + 12 = 202 wins. Without a window the measured width is 0 and the first rule
    // decides.
    SetPaneWidth(pane, std::max(5 * int(text.size()), needed));
}

bool CMainFrame::LanInterfaceInUse() const {
    // Both must hold: a controller of generation 3 and the project's TCP/IP setting. The setting
    // alone leaves the PC interface in use.
    return g_busController.U8(BusControllerBlock::kControllerGeneration) == 3 && g_project.I32(ProjectBlock::kUseTcpIp);
}

void CMainFrame::UpdateInterfacePane() {
    if (LanInterfaceInUse()) {
        // interfacePaneText is left alone, so the pane returns to the PC interface's text once LAN
        // is no longer in use.
        SetPaneText(4, QStringLiteral("    Schnittstelle: LAN"));
        return;
    }
    // The next transaction tests the PC interface again.
    g_interfaceChecked = 0;
    SetPaneText(4, interfacePaneText);
}

void CMainFrame::RebuildRecentProjectMenu() {
    // Each rebuild also writes the settings file. It must therefore not run before ReadPcSettings,
    // or the list emptied by SetStartValues would replace the saved one.
    WritePcSettings(1);
    ReplaceMenuItems({0}, kRecentMenuStart, RecentProjectMenuItems());
}

void CMainFrame::OnMenuSelect(int id) {
    const int recent = RecentProjectIndex(id);
    // A negative index means the id is no recent project, and the base class handles it.
    if (recent >= 0) {
        SetMessageText(QStringLiteral("Öffnet das Projekt: %1").arg(g_recentProjects[recent]));
        return;
    }
    ui::FrameWindow::OnMenuSelect(id);
}

QString CMainFrame::GetMessageString(int id) const { return res::CommandPrompt(id); }

void CMainFrame::ClearShowUnitChecks() {
    for (int& check : showUnitChecks) check = 0;
}
