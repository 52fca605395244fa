#pragma once
// The program directory: where settings files, the project overview and
// satellite databases live (the current directory at start).
#include <QString>

namespace sys {

QString ProgramDir();   // g_programDir
void SetProgramDir(const QString& absolutePath);
// Absolute path of a file in a folder, matched without regard to case
// (files copied from Windows); the plain joined path when none exists.
QString FindFileNoCase(const QString& folder, const QString& name);
// A name that may become a path: a plain base name, no separators, not "." or "..".
bool IsPlainFileName(const QString& name);

}  // namespace sys
