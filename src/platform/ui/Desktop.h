#pragma once
// All modal UI of the program (message boxes, file and folder dialogs, modal
// dialog loops) passes through one replaceable desktop object, so tests can
// answer it from a script and see everything that was shown.
#include <QString>
#include <QStringList>
#include <vector>

class QPrinter;
class QWidget;

namespace ui {

class Window;
class Dialog;

// Message-box flags and results keep the values the program's code expects.
enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_BUTTONMASK = 0x0F,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The application's title, shown by a message box that has none of its own.
inline constexpr const char* kAppTitle = "ORNIX-Programmiersoftware";

struct FileDialogRequest {
    bool save = false;          // save dialog (asks before overwriting) or open dialog
    QString title;              // empty: the platform's default title
    QString filter;             // "Projektdateien (*.m16)|*.m16|Alle Dateien (*.*)|*.*||" or Qt form
    QString defaultExt;         // appended when the user typed a name without extension
    QString initialDir;
    QString fileName;           // in: proposed name; out: chosen absolute path
};

// What the print dialog hands back besides the printer it has set up.
struct PrintDialogResult {
    int copies = 1;
    bool collate = false;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    // Returns the pressed button (IDOK, IDYES, ...). An empty caption shows kAppTitle.
    virtual int MessageBox(Window* owner, const QString& text, const QString& caption, unsigned flags);
    // true when the user chose a file; req.fileName then holds the absolute path.
    // A save dialog refuses a name with '*' or '?' and opens again on it.
    // Desktops for tests replace ShowFileDialog, so that the check stays.
    virtual bool FileDialog(Window* owner, FileDialogRequest& req);
    // true when the user chose a folder; folder then holds its absolute path.
    virtual bool ChooseFolder(Window* owner, const QString& title, QString& folder);
    // The platform's print dialog on this printer (no selection, no page
    // range). true when the user chose to print; the printer is then set up
    // and result holds the copies and the collation the user asked for.
    virtual bool PrintDialog(Window* owner, QPrinter& printer, PrintDialogResult& result);
    // Runs the modal loop of a dialog that is created and initialised;
    // returns the code given to EndDialog. Tests replace this to drive dialogs.
    virtual int RunModal(Dialog& dlg);
    // One showing of the file dialog, without the check of FileDialog.
    virtual bool ShowFileDialog(Window* owner, FileDialogRequest& req);
    // A tooltip at a field that refused a key or a paste, saying what the
    // field takes; it goes by itself. Tests record it instead.
    virtual void ShowInputHint(QWidget* field, const QString& text);
};

// The desktop in use; SetDesktop(nullptr) returns to the real one.
Desktop& desktop();
void SetDesktop(Desktop* d);

// Marks a modal dialog or box as running for as long as it lives.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// True while a modal dialog, message box or file dialog of the program runs;
// work that would open windows of its own waits until it has ended.
bool ModalUiRunning();

// Shorthand used all over the program.
int MessageBox(Window* owner, const QString& text, const QString& caption = QString(),
               unsigned flags = MB_OK);

// The result codes of a box's buttons, left to right (IDOK for an unknown button set).
std::vector<int> MessageBoxButtons(unsigned flags);

// Converts "Text (*.a)|*.a|Alle (*.*)|*.*||" filters to Qt's "Text (*.a);;Alle (*.*)".
QString ConvertFilter(const QString& filter);

}  // namespace ui
