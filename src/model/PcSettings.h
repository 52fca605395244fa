#pragma once
// The PC settings file ornix_pc.cfg: the bus interface and the recently used
// projects, newest first.
#include <QString>

inline constexpr int kRecentProjectCount = 10;
// Paths are held to the width of the program's path fields.
inline constexpr int kMaxPathChars = 259;

// "COM1".."COM50" or "USB", NUL-padded to its six bytes.
extern char g_interfaceName[6];
// Entry 0 is the most recent project; empty entries are allowed anywhere.
extern QString g_recentProjects[kRecentProjectCount];

// Sets the bus interface (at most five characters are kept). One that is for
// this run only (named on the command line) leaves the settings file's own
// interface in place: it is what the file is read into and written back with,
// until an interface is set that is not for this run only (the user's choice).
void SetInterfaceName(const QByteArray& name, bool thisRunOnly);

// Reads the interface and the recent projects; 0 when the file is missing or
// could not be read (which is reported, and the file is then not written in
// this run), else 1.
int ReadPcSettings();
// Rewrites the file; with moveCurrentToFront the current project becomes the
// newest entry of the recent list first.
void WritePcSettings(int moveCurrentToFront);

// An interface name the program accepts: "COM1".."COM50" or "USB" (blanks after it allowed).
bool IsValidInterfaceName(const char* name, int size);
