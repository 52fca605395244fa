/*
 * Looks the stored path up again on each call, ignoring upper and lower case, and hands the file
 * found to the desktop; WinHelp turns a false result into one message.
 */
#include "shell/CHtmlHelp.h"

#include "model/PcSettings.h"
#include "platform/sys/ProgramDir.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Desktop.h"

#include <QFileInfo>

CHtmlHelp::CHtmlHelp(const QString& helpFile) { SetHelpFile(helpFile); }

void CHtmlHelp::SetHelpFile(const QString& path) { helpFile_ = path.left(kMaxPathChars); }

bool CHtmlHelp::Call(int, int) {
    if (helpFile_.isEmpty()) return false;
    // Help files copied from Windows may differ in case.
    const QFileInfo info(helpFile_);
    const QString file = sys::FindFileNoCase(info.absolutePath(), info.fileName());
    // Also false for a folder of that name, so the shell is asked just for an existing file.
    if (!QFileInfo(file).isFile()) return false;
    return sys::ShellOpen(file);
}

void WinHelp(CHtmlHelp& help, int data) {
    if (!help.Call(data, 0))
        ui::MessageBox(nullptr, QStringLiteral("Kann HTML-Hilfe nicht ausführen!"),
                       QStringLiteral("VAUKS-Programmiersoftware"), ui::MB_ICONINFORMATION);
}
