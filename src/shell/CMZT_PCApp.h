#pragma once
// The application object: its help, the creation of the main window and the
// About command.
#include "shell/CHtmlHelp.h"

#include <QStringList>
#include <memory>

class CMainFrame;

class CMZT_PCApp {
public:
    CMZT_PCApp();
    ~CMZT_PCApp();
    CMZT_PCApp(const CMZT_PCApp&) = delete;
    CMZT_PCApp& operator=(const CMZT_PCApp&) = delete;

    // The application object of the running program, or null.
    static CMZT_PCApp* Instance();

    // Sets the help path from the current directory, creates and shows the
    // main window; args are the command-line arguments after the program path.
    // False when the main window could not be created.
    bool InitInstance(const QStringList& args, const QString& executableDir);
    void OnAppAbout();
    CMainFrame* MainFrame() const { return mainFrame_.get(); }

    CHtmlHelp help;

private:
    std::unique_ptr<CMainFrame> mainFrame_;
};
