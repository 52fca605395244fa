/*
 * Plays the user for code that opens modal UI. Expectations of every kind wait in one queue and
 * only its front can answer, so the order across boxes and file, folder, print and modal dialogs
 * is checked as well. The overrides the program calls compare the front with what is being shown,
 * turn it into an answer and note the event in a list per kind for the test to inspect. Standing
 * permissions for boxes and modal dialogs apply only when the front does not fit, and are not used
 * up. Modal dialogs run their own loop, and Drive acts on them from inside it.
 */
#include "harness/ScriptedDesktop.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace test {
namespace {

std::string Str(const QString& s) { return s.toStdString(); }

std::string DescribeBox(const QString& text, const QString& caption, unsigned flags) {
    std::ostringstream os;
    os << "message box text=\"" << Str(text) << "\" caption=\"" << Str(caption) << "\" flags=0x" << std::hex
       << flags;
    return os.str();
}

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Cancel is looked for before No, so a box with Yes, No and Cancel gets IDCANCEL and one with Yes
// and No gets IDNO.
int SafeAnswer(unsigned flags) {
    const std::vector<int> buttons = ui::MessageBoxButtons(flags);
    if (Contains(buttons, ui::IDCANCEL)) return ui::IDCANCEL;
    if (Contains(buttons, ui::IDNO)) return ui::IDNO;
    return buttons.front();
}

}  // namespace

// previous_ must be read before SetDesktop runs; afterwards ui::desktop() would return this object
// itself.
ScriptedDesktop::ScriptedDesktop() : previous_(&ui::desktop()) { ui::SetDesktop(this); }

// Desktops that overlap have to die in reverse order of creation, since each puts back the one it
// found.
ScriptedDesktop::~ScriptedDesktop() {
    ui::SetDesktop(previous_);
    for (const Expectation& e : queue_) ADD_FAILURE() << "expected but never shown: " << Describe(e);
}

void ScriptedDesktop::ExpectMessageBox(const QString& textOrSubstring, int answer) {
    ExpectMessageBox(textOrSubstring, QString(), std::nullopt, answer);
}

void ScriptedDesktop::ExpectMessageBox(const QString& textOrSubstring, const QString& caption,
                                       std::optional<unsigned> flags, int answer) {
    // The values follow the field order of Expectation, so a field added in the middle shifts them
    // here and in the other Expect functions; copies and collate keep their defaults.
    queue_.push_back({Kind::Box, textOrSubstring, caption, flags, answer, {}, 0, {}});
}

void ScriptedDesktop::ExpectFileDialog(const QString& answerPath) {
    queue_.push_back({Kind::File, {}, {}, {}, 0, answerPath, 0, {}});
}

// The {} in the place of path makes an empty optional, which means cancel. An empty QString would
// still count as an answer.
void ScriptedDesktop::ExpectFileDialogCancel() { queue_.push_back({Kind::File, {}, {}, {}, 0, {}, 0, {}}); }

void ScriptedDesktop::ExpectFolder(const QString& answerFolder) {
    queue_.push_back({Kind::Folder, {}, {}, {}, 0, answerFolder, 0, {}});
}

void ScriptedDesktop::ExpectFolderCancel() { queue_.push_back({Kind::Folder, {}, {}, {}, 0, {}, 0, {}}); }

void ScriptedDesktop::ExpectPrintDialog(int copies, bool collate, const QString& pdfPath) {
    Expectation e{Kind::Print, {}, {}, {}, 0, pdfPath, 0, {}};
    e.copies = copies;
    e.collate = collate;
    queue_.push_back(e);
}

void ScriptedDesktop::ExpectPrintDialogCancel() { queue_.push_back({Kind::Print, {}, {}, {}, 0, {}, 0, {}}); }

void ScriptedDesktop::AllowMessageBox(const QString& textOrSubstring, int answer) {
    allowedBoxes_.push_back({textOrSubstring, answer});
}

std::string ScriptedDesktop::Describe(const Expectation& e) {
    std::ostringstream os;
    switch (e.kind) {
    case Kind::Box:
        os << "message box containing \"" << Str(e.text) << "\"";
        if (!e.caption.isEmpty()) os << " caption=\"" << Str(e.caption) << "\"";
        if (e.flags) os << " flags=0x" << std::hex << *e.flags;
        break;
    case Kind::File: os << "file dialog"; break;
    case Kind::Folder: os << "folder dialog"; break;
    case Kind::Modal: os << "modal dialog " << e.resourceId; break;
    case Kind::Print: os << "print dialog"; break;
    }
    return os.str();
}

std::string ScriptedDesktop::NextExpected() const {
    return queue_.empty() ? std::string("nothing") : Describe(queue_.front());
}

// The hook runs before the queue is looked at, so expectations it uses up are gone when this box
// is matched. It runs for nested boxes too: a hook that opens a box must guard against calling
// itself without end.
int ScriptedDesktop::MessageBox(ui::Window*, const QString& text, const QString& caption, unsigned flags) {
    if (whileBoxShown) whileBoxShown();
    // The title is filled in before matching, so an expectation naming the application title also
    // fits a box opened without a caption.
    const QString shownCaption = caption.isEmpty() ? QString::fromUtf8(ui::kAppTitle) : caption;
    const std::string shown = DescribeBox(text, shownCaption, flags);
    int answer = SafeAnswer(flags);

    auto allowed = std::find_if(allowedBoxes_.begin(), allowedBoxes_.end(),
                                [&](const AllowedBox& a) { return text.contains(a.text); });
    const bool frontIsBox = !queue_.empty() && queue_.front().kind == Kind::Box;
    if (frontIsBox) {
        const Expectation& e = queue_.front();
        const bool matches = text.contains(e.text) && (e.caption.isEmpty() || e.caption == shownCaption) &&
                             (!e.flags || *e.flags == flags);
        // A front that does not match stays queued if a permission covers the box, as the expected
        // one may still come. Without a permission it is reported and used up, and its answer is
        // still given.
        if (matches || allowed == allowedBoxes_.end()) {
            if (!matches) ADD_FAILURE() << "shown: " << shown << "\nexpected: " << Describe(e);
            answer = e.answer;
            queue_.pop_front();
        } else {
            answer = allowed->answer;
        }
    } else if (allowed != allowedBoxes_.end()) {
        answer = allowed->answer;
    } else {
        ADD_FAILURE() << "unexpected " << shown << "\nnext expected: " << NextExpected();
    }

    // Catches, for example, the default answer IDOK on a box with Yes and No: the test fails and
    // the program gets IDNO.
    if (!Contains(ui::MessageBoxButtons(flags), answer)) {
        ADD_FAILURE() << "the script answers " << answer << " but the box has no such button: " << shown;
        answer = SafeAnswer(flags);
    }
    boxes_.push_back({text, shownCaption, flags, answer});
    return answer;
}

bool ScriptedDesktop::ShowFileDialog(ui::Window*, ui::FileDialogRequest& req) {
    // Copied before the answer is written into req, so the list keeps what the program proposed.
    fileDialogs_.push_back({req, false});
    if (queue_.empty() || queue_.front().kind != Kind::File) {
        ADD_FAILURE() << "unexpected file dialog title=\"" << Str(req.title) << "\" filter=\"" << Str(req.filter)
                      << "\" file=\"" << Str(req.fileName) << "\"\nnext expected: " << NextExpected();
        return false;
    }
    const std::optional<QString> answer = queue_.front().path;
    queue_.pop_front();
    if (!answer) return false;

    // An absolute answer ignores the initial folder. With initialDir "/data", defaultExt ".sat"
    // and the answer "a" the result is "/data/a.sat"; "a.txt" keeps its own extension.
    QString path = QDir(req.initialDir.isEmpty() ? QDir::currentPath() : req.initialDir).absoluteFilePath(*answer);
    QString ext = req.defaultExt;
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    if (!ext.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + ext;
    req.fileName = QDir::cleanPath(path);
    fileDialogs_.back().chosen = true;
    return true;
}

bool ScriptedDesktop::ChooseFolder(ui::Window*, const QString& title, QString& folder) {
    folderDialogs_.push_back({title, folder, false});
    if (queue_.empty() || queue_.front().kind != Kind::Folder) {
        ADD_FAILURE() << "unexpected folder dialog title=\"" << Str(title) << "\" folder=\"" << Str(folder)
                      << "\"\nnext expected: " << NextExpected();
        return false;
    }
    const std::optional<QString> answer = queue_.front().path;
    queue_.pop_front();
    if (!answer) return false;
    // A relative answer is taken from the current directory, not from the proposed folder.
    folder = QDir(*answer).absolutePath();
    folderDialogs_.back().chosen = true;
    return true;
}

bool ScriptedDesktop::PrintDialog(ui::Window*, QPrinter& printer, ui::PrintDialogResult& result) {
    // The entry is added first and so counts in the file name below: the first dialog prints to
    // Druck1.pdf, and a cancelled one uses up a number too.
    printDialogs_.push_back({});
    if (queue_.empty() || queue_.front().kind != Kind::Print) {
        ADD_FAILURE() << "unexpected print dialog\nnext expected: " << NextExpected();
        return false;
    }
    const Expectation e = queue_.front();
    queue_.pop_front();
    if (!e.path) return false;

    QString path = *e.path;
    if (path.isEmpty()) {
        // Held as a member so that the PDF files last as long as this desktop; QTemporaryDir
        // deletes its folder when destroyed.
        if (!printDir_) printDir_ = std::make_unique<QTemporaryDir>();
        path = QDir(printDir_->path()).filePath(QStringLiteral("Druck%1.pdf").arg(printDialogs_.size()));
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCopyCount(e.copies);
    printer.setCollateCopies(e.collate);
    result.copies = e.copies;
    result.collate = e.collate;
    printDialogs_.back() = {path, e.copies, e.collate, true};
    return true;
}

int ScriptedDesktop::RunModal(ui::Dialog& dlg) {
    const int id = dlg.ResourceId();
    modals_.push_back(id);
    if (!queue_.empty() && queue_.front().kind == Kind::Modal && queue_.front().resourceId == id) {
        // Copied and taken off the queue before the dialog runs, so that boxes and dialogs opened
        // from inside it meet the next expectation.
        const ModalFn fn = queue_.front().fn;
        queue_.pop_front();
        return Drive(dlg, fn);
    }
    for (const AllowedModal& a : allowedModals_)
        if (a.resourceId == id) return Drive(dlg, a.fn);

    ADD_FAILURE() << "unexpected modal dialog " << id << " \"" << Str(dlg.Template().caption)
                  << "\"\nnext expected: " << NextExpected();
    // The dialog is still created and run, then ended through OnCancel; the queue stays as it was.
    return Drive(dlg, [](ui::Dialog&) -> std::optional<int> { return ui::IDCANCEL; });
}

int ScriptedDesktop::Drive(ui::Dialog& dlg, const ModalFn& fn) {
    const int id = dlg.ResourceId();
    dlg.CreateForModal();
    // The loop may end before the function gets its turn (a dialog that
    // closes itself at start); the flag keeps a late call off a dead dialog.
    auto looping = std::make_shared<bool>(true);
    auto ran = std::make_shared<bool>(false);
    // The zero timer fires only once ExecModalLoop processes events, so the function finds the
    // dialog running.
    QTimer::singleShot(0, [&dlg, fn, id, looping, ran] {
        if (!*looping) return;
        *ran = true;
        if (!fn) return;
        const std::optional<int> button = fn(dlg);
        // A function that ended the dialog itself has its returned button ignored.
        if (!dlg.IsModalRunning()) return;
        if (button == ui::IDOK)
            dlg.OnOK();
        else if (button == ui::IDCANCEL)
            dlg.OnCancel();
        else if (button)
            dlg.EndDialog(*button);
        // Reached with the dialog open when no button was returned or when OnOK or OnCancel
        // declined to close. EndDialog is called directly, as otherwise the loop would keep the
        // test waiting.
        if (dlg.IsModalRunning()) {
            ADD_FAILURE() << "the test left modal dialog " << id << " open; it is cancelled";
            dlg.EndDialog(ui::IDCANCEL);
        }
    });
    const int result = dlg.ExecModalLoop();
    *looping = false;
    // An empty function is exempt: there, ending early is what the test expects.
    if (!*ran && fn)
        ADD_FAILURE() << "modal dialog " << id << " ended before the test could drive it (result " << result << ")";
    return result;
}

// Called from Wrap when its dynamic_cast fails; Wrap then returns IDCANCEL. Defined here, it keeps
// gtest out of the header.
void ScriptedDesktop::ReportWrongDialogType(ui::Dialog& dlg) {
    ADD_FAILURE() << "modal dialog " << dlg.ResourceId() << " is a " << typeid(dlg).name()
                  << ", not the class the test expects; it is cancelled";
}

}  // namespace test
