#pragma once
// The program's command line. Arguments after the program path are either
// slash items ("/U", "/3", "/O", "/Test.m16": a "/" at the start and no
// other "/") or plain texts: a project path containing ".m16" or the name
// of a remote-start file containing "remote" and ".nk4".
#include <QString>
#include <QStringList>

struct CommandLine {
    // The interface named by a slash item ("COM3", "USB  "); empty when none.
    QString interfaceName;
    QString portText = QStringLiteral("1");   // the digits of a COM item, for the status bar
    bool openOverviewAtStart = false;         // /O
    bool directEntryEnabled = false;          // /P
    bool stepMode = false;                    // /S
    bool allCardTypesAllowed = false;         // /V
    bool passiveFtp = false;                  // /p
    QString projectPath;                      // the project to load at start; empty: none
    // A project named by a plain path makes the executable's folder the
    // program directory.
    bool programDirFromExecutable = false;
    QString remoteStartFile;                  // empty: no remote start

    bool InterfaceGiven() const { return !interfaceName.isEmpty(); }
};

// args: the arguments after the program path. programDir: the program
// directory at this point (the current directory), in which a slash item
// names its project file.
CommandLine ParseCommandLine(const QStringList& args, const QString& programDir);
