#pragma once
// The program's one printer setup. The main window creates it and keeps it
// as long as it lives, so the printer and settings chosen last are offered
// again by every print command. The printer itself is set up on first use:
// that loads the system's print support, which a start need not wait for.
#include "platform/ui/Desktop.h"

#include <functional>
#include <memory>

class QPrinter;
namespace ui {
class Window;
}

class PrintDialog {
public:
    explicit PrintDialog(ui::Window* parent);
    ~PrintDialog();
    PrintDialog(const PrintDialog&) = delete;
    PrintDialog& operator=(const PrintDialog&) = delete;

    // Shows the print dialog (no selection, no page range); true on OK.
    bool DoModal();
    // The copies and collation of the last OK.
    int Copies() const { return result_.copies; }
    bool Collate() const { return result_.collate; }

    // The chosen printer, ready for a job named "Druck" that makes its copies
    // itself: the printer's own copy count is set to 1.
    QPrinter& StartJob();
    // Puts the chosen copy count back, so the dialog offers it again.
    void EndJob();
    QPrinter& Printer();

private:
    ui::Window* parent_;
    std::unique_ptr<QPrinter> printer_;
    ui::PrintDialogResult result_;
};

// The main window's print dialog; null while there is no main window.
extern PrintDialog* g_printDialog;

// A report's print command: shows the main window's print dialog (or one of
// its own when there is none) and prints the report as one document, or
// once per copy when the copies are collated (otherwise the printer makes
// the copies). printDocument prints one document on the printer and returns
// false when the job is to end. False when the dialog was cancelled.
bool PrintReport(ui::Window* owner, const std::function<bool(QPrinter&)>& printDocument);
