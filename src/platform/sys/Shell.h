#pragma once
// Opening a URL or document with the desktop. Only http, https and mailto
// URLs and existing non-executable documents are opened, never a program.
#include <QString>
#include <QStringList>

namespace sys {

bool ShellOpen(const QString& target);
// Decides without opening; used by ShellOpen and by tests.
bool IsSafeToOpen(const QString& target);
// Tests: replace the desktop's opener (receives the URL that would be opened);
// nullptr returns to the desktop's. Returns the opener in use before.
using ShellOpener = bool (*)(const QString& url);
ShellOpener SetShellOpener(ShellOpener opener);

// Starts a program of our own with its arguments, detached and without a
// shell: only a regular executable file (no link, no folder) is started.
// False when it is not one or the start failed.
bool StartProgram(const QString& path, const QStringList& arguments);
// Tests: replace the starter (receives the checked path and the arguments);
// nullptr returns to the real one. Returns the starter in use before.
using ProgramStarter = bool (*)(const QString& path, const QStringList& arguments);
ProgramStarter SetProgramStarter(ProgramStarter starter);

}  // namespace sys
