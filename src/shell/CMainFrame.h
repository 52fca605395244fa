#pragma once
// The program's main window: menus, toolbar, status bar and accelerators,
// the start-up from the command line, the one-second housekeeping tick, the
// messages of the windows it owns, the menu commands and the close prompt
// that every way out of a project runs first.
#include "platform/ui/FrameWindow.h"
#include "planning/Projektuebersicht.h"
#include "planning/W_KanalProgTabDlg.h"
#include "planning/W_SystemDlg.h"
#include "shell/controls/CChildView.h"

#include <QString>
#include <QStringList>
#include <memory>

class CMZT_PCApp;
class DruckausgabeDlg;
class RemoteProgrammingWindow;
class PagePainter;
class PrintDialog;
class TraceOverlay;

// The kinds of device events the USB watch hands to the main window.
enum class DeviceEvent { Arrival, RemoveComplete, Other };

class CMainFrame : public ui::FrameWindow {
public:
    // args: the command-line arguments after the program path;
    // executableDir: the folder of the program file.
    explicit CMainFrame(const QStringList& args = {}, const QString& executableDir = QString());
    ~CMainFrame() override;

    int OnCreate() override;
    bool OnClose() override;
    void OnTimer(int timerId) override;
    void OnMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) override;
    QString GetMessageString(int id) const override;
    void OnMenuSelect(int id) override;

    // Sets the window's place and size before it is shown: the whole screen
    // but the bottom 80 pixels, maximised.
    void PreCreateWindow();

    // The close prompt: 1 when the current project may be left.
    int QueryCloseProject();
    int NewProject(bool newProjectMode, bool withProjectData);
    int HangUpModem();
    void ClearShowUnitChecks();
    // Pane 4 names the interface in use: the LAN while the project talks to a
    // third-generation controller over it, else the PC interface.
    void UpdateInterfacePane();
    bool LanInterfaceInUse() const;
    void RebuildRecentProjectMenu();
    void OpenRecentProject(int index);
    void ShowBaseUnit(int unit);
    void EditProjectData(bool newProjectMode);
    void EditBusAddresses(int mode);
    void OnDeviceChange(DeviceEvent event, uintptr_t data);

    // --- printed reports (each follows the report contract of shell/Reports.h)
    void OnPrintReports();
    bool PrintAnalogChannelTable(PagePainter& p);
    bool PrintDigitalChannelTable(PagePainter& p);
    bool PrintRadioTable(PagePainter& p);
    bool PrintLcnTable(PagePainter& p);
    bool PrintCamServices(PagePainter& p);
    bool PrintSystemConfiguration(PagePainter& p, int unit);
    // The reports of the choice on an open document: with collation the whole
    // set once per copy, without each report `copies` times in a row.
    void PrintChosenReports(PagePainter& p, const DruckausgabeDlg& choice, int copies, bool collate);

    W_SystemDlg& Planning() { return *planningWindow; }
    W_KanalProgTabDlg& Channels() { return *channelOverview; }
    Projektuebersicht& Overview() { return *projectOverview; }
    TraceOverlay* Overlay() const { return overlay; }

protected:
    // --- start-up
    void ApplyCommandLine(const QStringList& args, const QString& executableDir);
    void BuildInterfacePaneText(bool interfaceGiven, const QString& portText);
    void BuildVersionPane();
    void FitPaneWidth(int pane);
    void InstallProjectFileHooks();

    // --- housekeeping tick and messages
    void CheckUsbAdapter();
    void ShowUsbPane();
    void TakeReplacementStatus();
    void ReinitialisePlanningWindow();
    void AskSynchronisation();
    bool WatchLanConnection();
    void CloseLanOnRequest();
    bool DrawFrameTrace();
    void RebuildOnlinePane();
    void OnRunInstaller();
    void CloseWithoutPrompt();

    // A bus operation of the planning window is running.
    virtual bool PlanningWindowBusy() const;

    // --- commands
    void RegisterCommands();
    void RegisterUpdateHandlers();
    void OnProjectLoaded(bool syncRequested);
    void OnProjectSaved();
    void MarkProjectModified();
    void RefreshPlanningWindow();
    void RepaintChannelOverview();
    void OpenChannelOverviewWithProject();
    void DestroyPlanningWindow();
    void OnNewProject();
    void RunUnitCommand(bool askForUnits, void (*command)(W_SystemDlg&));
    void OnBusAddressesUnits();
    void OnBusAddressesSatIf();
    void OnSatelliteEditor(bool digital, bool imported);
    void AskMatchProgramData();
    void OnToggleImportedSatDb();
    void OnModemConnection();
    void OnChannelOverview();
    void OnArrangeWindows();
    void OnSelectInterface();
    void OnConvertTwinQamCards();
    void OnHelp();
    void RunAndRefresh(int (*dialog)(ui::Window*));

    // --- exports and project archives
    void OnExportLabelData();
    void OnExportChannelList();
    void OnExportToAddOn();
    void OnArchiveProject();
    void OnImportProjectArchive();
    void ExportWithDialog(const char* extension, const char* filter, QByteArray (*build)());
    bool WriteExport(const QString& path, const QByteArray& bytes);
    QString FindAddOnProgram() const;

    // --- state
    CMZT_PCApp* app = nullptr;
    int usbStateShown = 0;       // g_usbAdapterPresent as the interface pane shows it; 2 forces a rewrite
    std::unique_ptr<W_SystemDlg> planningWindow;
    std::unique_ptr<W_KanalProgTabDlg> channelOverview;
    std::unique_ptr<Projektuebersicht> projectOverview;
    std::unique_ptr<RemoteProgrammingWindow> remoteWindow;   // remoteDialog; created at the first menu command
    bool RemoteWindowExists() const;
    QString interfacePaneText;
    QString onlinePaneText;
    QString initialTitle;
    QString titleText;
    int showUnitChecks[21] = {};   // entry u+1 for unit u
    int syncRequested = 0;
    int syncTicks = 0;
    int remoteDialogShown = 0;
    int channelOverviewShown = 0;
    int modemConnected = 0;
    int reopenChannelOverview = 1;
    bool usbPlugged = false;       // the adapter as the last enumeration saw it
    bool closingWithoutPrompt = false;
    int projectSaves = 0;          // successful saves; the close prompt tells a failed save by it
    QString exportPath;            // the last export file; empty until the first export
    QString executableFolder;      // the folder of the program file
    CChildView view;
    TraceOverlay* overlay = nullptr;
    std::unique_ptr<PrintDialog> printDialog;   // g_printDialog
    int printedUnit = 0;                        // the unit whose page the job prints
};
