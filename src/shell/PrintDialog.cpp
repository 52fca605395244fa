#include "shell/PrintDialog.h"

#include <QPrinter>

PrintDialog* g_printDialog = nullptr;

PrintDialog::PrintDialog(ui::Window* parent)
    : parent_(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

PrintDialog::~PrintDialog() = default;

bool PrintDialog::DoModal() {
    ui::PrintDialogResult result;
    if (!ui::desktop().PrintDialog(parent_, *printer_, result)) return false;
    result_ = result;
    if (result_.copies < 1) result_.copies = 1;
    return true;
}

QPrinter& PrintDialog::StartJob() {
    printer_->setDocName(QStringLiteral("Druck"));
    printer_->setCopyCount(1);
    return *printer_;
}

void PrintDialog::EndJob() {
    printer_->setCopyCount(result_.copies);
    printer_->setCollateCopies(result_.collate);
}
