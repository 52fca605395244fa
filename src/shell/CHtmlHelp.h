#pragma once
// Online help: the help file KorvaHilfe.chm, handed to the desktop's viewer.
// The file's folder is fixed when the path is set at start; a later change of
// the current directory does not move it.
#include <QString>

class CHtmlHelp {
public:
    explicit CHtmlHelp(const QString& helpFile = QString());
    virtual ~CHtmlHelp() = default;

    void SetHelpFile(const QString& path);   // at most 259 characters are kept
    QString HelpFile() const { return helpFile_; }
    // Shows the help file; data 0 is its default topic. True when the
    // desktop took the file, false when there is none or it was refused.
    bool Call(int data, int command);

private:
    QString helpFile_;
};

// The help command of the application: shows the help file, and when that
// fails says so.
void WinHelp(CHtmlHelp& help, int data);

inline constexpr char kHelpFileName[] = "KorvaHilfe.chm";
