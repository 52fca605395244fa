#include "platform/ui/Desktop.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolTip>
#include <QWidget>
#include <vector>

namespace ui {
namespace {

QMessageBox::StandardButton QtButton(int id) {
    switch (id) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    case IDRETRY: return QMessageBox::Retry;
    default: return QMessageBox::Ok;
    }
}

// The program speaks German whatever translations the desktop has.
QString ButtonText(int id) {
    switch (id) {
    case IDCANCEL: return QStringLiteral("Abbrechen");
    case IDYES: return QStringLiteral("&Ja");
    case IDNO: return QStringLiteral("&Nein");
    case IDRETRY: return QStringLiteral("&Wiederholen");
    default: return QStringLiteral("OK");
    }
}

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QWidget* ParentOf(Window* owner) { return owner ? owner->Widget() : nullptr; }

Desktop g_realDesktop;
Desktop* g_desktop = &g_realDesktop;

}  // namespace

int Desktop::MessageBox(Window* owner, const QString& text, const QString& caption, unsigned flags) {
    QMessageBox box(IconOf(flags), caption.isEmpty() ? QString::fromUtf8(kAppTitle) : caption, text,
                    QMessageBox::NoButton, ParentOf(owner));
    // Texts such as "<- Keine Antwort" must not be taken for markup.
    box.setTextFormat(Qt::PlainText);
    const std::vector<int> buttons = MessageBoxButtons(flags);
    for (int id : buttons) box.addButton(QtButton(id))->setText(ButtonText(id));
    const size_t def = (flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(QtButton(buttons[def]));
    box.exec();
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (int id : buttons)
        if (QtButton(id) == pressed) return id;
    // Closed without a button: the box's cancel, or its only button.
    return buttons.size() == 1 ? buttons.front() : IDCANCEL;
}

bool Desktop::FileDialog(Window* owner, FileDialogRequest& req) {
    for (;;) {
        if (!ShowFileDialog(owner, req)) return false;
        const QString name = QFileInfo(req.fileName).fileName();
        if (!req.save || !(name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))) return true;
        // A pattern is no file name: the user names the file anew.
        const ModalScope modal;
        MessageBox(owner,
                   QStringLiteral("Der Dateiname \"%1\" ist ungültig.\n\n"
                                  "Ein Dateiname darf die Zeichen * und ? nicht enthalten.")
                       .arg(name),
                   req.title.isEmpty() ? QStringLiteral("Speichern unter") : req.title, MB_OK | MB_ICONWARNING);
    }
}

bool Desktop::ShowFileDialog(Window* owner, FileDialogRequest& req) {
    QFileDialog dlg(ParentOf(owner), req.title);
    dlg.setAcceptMode(req.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(req.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QString filter = ConvertFilter(req.filter);
    if (!filter.isEmpty()) dlg.setNameFilters(filter.split(QStringLiteral(";;")));
    QString ext = req.defaultExt;
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    dlg.setDefaultSuffix(ext);
    if (!req.initialDir.isEmpty()) dlg.setDirectory(req.initialDir);
    if (!req.fileName.isEmpty()) dlg.selectFile(req.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    req.fileName = QFileInfo(dlg.selectedFiles().front()).absoluteFilePath();
    return true;
}

void Desktop::ShowInputHint(QWidget* field, const QString& text) {
    if (!field) return;
    // Below the field, so that the text typed so far stays in sight; it stays
    // while the user types on, wherever the mouse is, and goes after a while.
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, field);
}

bool Desktop::ChooseFolder(Window* owner, const QString& title, QString& folder) {
    const QString chosen = QFileDialog::getExistingDirectory(ParentOf(owner), title, folder);
    if (chosen.isEmpty()) return false;
    folder = QFileInfo(chosen).absoluteFilePath();
    return true;
}

bool Desktop::PrintDialog(Window* owner, QPrinter& printer, PrintDialogResult& result) {
    QPrintDialog dlg(&printer, ParentOf(owner));
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Qt's PDF output stays: on Linux it is the print-to-file, and the only
    // printer of a machine without print queues.
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (dlg.exec() != QDialog::Accepted) return false;
    result.copies = printer.copyCount() < 1 ? 1 : printer.copyCount();
    result.collate = printer.collateCopies();
    return true;
}

int Desktop::RunModal(Dialog& dlg) {
    dlg.CreateForModal();
    return dlg.ExecModalLoop();
}

std::vector<int> MessageBoxButtons(unsigned flags) {
    switch (flags & MB_BUTTONMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

Desktop& desktop() { return *g_desktop; }

void SetDesktop(Desktop* d) { g_desktop = d ? d : &g_realDesktop; }

namespace {
int g_modalDepth = 0;
}  // namespace

ModalScope::ModalScope() { ++g_modalDepth; }
ModalScope::~ModalScope() { --g_modalDepth; }

bool ModalUiRunning() { return g_modalDepth > 0 || QApplication::activeModalWidget() != nullptr; }

int MessageBox(Window* owner, const QString& text, const QString& caption, unsigned flags) {
    const ModalScope modal;
    return desktop().MessageBox(owner, text, caption.isEmpty() ? QString::fromUtf8(kAppTitle) : caption, flags);
}

QString ConvertFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;   // already in Qt's form
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        if (name.isEmpty()) break;   // the "||" that ends the list
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file on Windows; in Qt it would hide names without a dot.
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        const QString patternText = patterns.join(QLatin1Char(' '));
        // Qt takes the patterns from the parentheses at the end of the name,
        // so they must be the pair's real patterns.
        if (name.endsWith(QLatin1Char(')'))) {
            const qsizetype open = name.lastIndexOf(QLatin1Char('('));
            if (open >= 0) name = name.left(open).trimmed();
        }
        out << QStringLiteral("%1 (%2)").arg(name, patternText);
    }
    return out.join(QStringLiteral(";;"));
}

}  // namespace ui
