/*
 * Runs a print command from the dialog to the finished copies on one QPrinter, which is built on
 * first use and then kept. PrintReport shows the dialog, lets StartJob set the printer to one
 * copy, calls the caller's function once per document and has EndJob restore the chosen count and
 * collation.
 */
#include "shell/PrintDialog.h"

#include <QPrinter>

PrintDialog* g_printDialog = nullptr;

PrintDialog::PrintDialog(ui::Window* parent) : parent_(parent) {}

PrintDialog::~PrintDialog() = default;

QPrinter& PrintDialog::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool PrintDialog::DoModal() {
    ui::PrintDialogResult result;
    if (!ui::desktop().PrintDialog(parent_, Printer(), result)) return false;
    result_ = result;
    if (result_.copies < 1) result_.copies = 1;
    return true;
}

QPrinter& PrintDialog::StartJob() {
    QPrinter& printer = Printer();
    printer.setDocName(QStringLiteral("Druck"));
    printer.setCopyCount(1);
    return printer;
}

void PrintDialog::EndJob() {
    QPrinter& printer = Printer();
    printer.setCopyCount(result_.copies);
    printer.setCollateCopies(result_.collate);
}

bool PrintReport(ui::Window* owner, const std::function<bool(QPrinter&)>& printDocument) {
    std::unique_ptr<PrintDialog> own;
    PrintDialog* dialog = g_printDialog;
    if (!dialog) dialog = (own = std::make_unique<PrintDialog>(owner)).get();
    if (!dialog->DoModal()) return false;

    // Collated copies are whole documents; otherwise the one document goes
    // out with the printer making the copies.
    const int documents = dialog->Collate() ? dialog->Copies() : 1;
    QPrinter& printer = dialog->StartJob();
    // StartJob has just set the count to 1, so the chosen copies must be set after it: three
    // uncollated copies give one document at count 3.
    if (!dialog->Collate()) {
        printer.setCopyCount(dialog->Copies());
        printer.setCollateCopies(false);
    }
    for (int d = 0; d < documents; ++d)
        if (!printDocument(printer)) break;
    dialog->EndJob();
    return true;
}
