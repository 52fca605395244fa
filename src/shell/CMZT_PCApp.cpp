/*
 * Holds the one application pointer and the main window, and passes a finished update from the
 * About box on to the frame.
 */
#include "shell/CMZT_PCApp.h"

#include "platform/ui/Desktop.h"
#include "shell/CMainFrame.h"
#include "planning/FrameMessage.h"
#include "shell/CAboutDlg.h"

#include <QDir>

namespace {

CMZT_PCApp* g_app = nullptr;

}  // namespace

// Set this early because the constructor of CMainFrame reads Instance().
CMZT_PCApp::CMZT_PCApp() { g_app = this; }

CMZT_PCApp::~CMZT_PCApp() {
    // The window goes first, while Instance() still answers.
    mainFrame_.reset();
    if (g_app == this) g_app = nullptr;
}

CMZT_PCApp* CMZT_PCApp::Instance() { return g_app; }

bool CMZT_PCApp::InitInstance(const QStringList& args, const QString& executableDir) {
    // The help file stays where the program was started, wherever the
    // current directory moves later.
    help.SetHelpFile(QDir::current().filePath(QString::fromLatin1(kHelpFileName)));
    mainFrame_ = std::make_unique<CMainFrame>(args, executableDir);
    if (!mainFrame_->Create(QString::fromUtf8(ui::kAppTitle))) return false;
    mainFrame_->PreCreateWindow();
    mainFrame_->ShowWindow(true);
    return true;
}

void CMZT_PCApp::OnAppAbout() {
    CAboutDlg about(mainFrame_.get());
    about.DoModal();
    // Posted, not called, so the installer request is handled after this function has left.
    if (about.updateReady && mainFrame_) mainFrame_->PostMessage(FmRunInstaller, 1, 0);
}
