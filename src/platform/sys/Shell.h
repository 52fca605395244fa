#pragma once
// Opening a URL or document with the desktop. Only http, https and mailto
// URLs and existing non-executable documents are opened, never a program.
#include <QString>

namespace sys {

bool ShellOpen(const QString& target);
// Decides without opening; used by ShellOpen and by tests.
bool IsSafeToOpen(const QString& target);
// Tests: replace the desktop's opener (receives the URL that would be opened);
// nullptr returns to the desktop's. Returns the opener in use before.
using ShellOpener = bool (*)(const QString& url);
ShellOpener SetShellOpener(ShellOpener opener);

}  // namespace sys
