#pragma once
// A desktop that answers message boxes, file and folder dialogs and modal
// dialogs from a script the test queues, and records everything shown.
// Anything nobody expected fails the test and gets the safe answer
// (cancel, no, or OK for a box with OK only); expectations still queued
// when the object dies fail the test too.
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialog.h"

#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace test {

struct ShownBox {
    QString text;
    QString caption;
    unsigned flags = 0;
    int answer = 0;
    unsigned Icon() const { return flags & ui::MB_ICONMASK; }
    unsigned Buttons() const { return flags & ui::MB_BUTTONMASK; }
};

struct ShownFileDialog {
    ui::FileDialogRequest request;   // as the program filled it in
    bool chosen = false;
};

struct ShownFolderDialog {
    QString title;
    QString folder;   // the proposed folder
    bool chosen = false;
};

struct ShownPrintDialog {
    QString outputFile;   // the PDF file the answer set up; empty when cancelled
    int copies = 1;
    bool collate = false;
    bool chosen = false;
};

// A hint a field showed when it refused a key or a paste.
struct ShownHint {
    QWidget* field = nullptr;   // the line edit (of an editable combo: its edit part)
    QString text;
};

class ScriptedDesktop : public ui::Desktop {
public:
    // Installs itself as the desktop; the destructor puts the previous one back.
    ScriptedDesktop();
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    // The next modal UI is a message box whose text contains textOrSubstring
    // (empty: any text), with exactly this caption and these flags when given.
    void ExpectMessageBox(const QString& textOrSubstring, int answer = ui::IDOK);
    void ExpectMessageBox(const QString& textOrSubstring, const QString& caption,
                          std::optional<unsigned> flags = std::nullopt, int answer = ui::IDOK);
    // The next modal UI is a file dialog; the answer is the chosen path (a
    // relative one is taken in the dialog's initial folder, and the default
    // extension is added to a name without one, as the real dialog does).
    void ExpectFileDialog(const QString& answerPath);
    void ExpectFileDialogCancel();
    void ExpectFolder(const QString& answerFolder);
    void ExpectFolderCancel();
    // The next modal UI is the print dialog; the answer is a PDF printer on
    // pdfPath (empty: a new file in a temporary folder of this desktop) with
    // these copies and collation.
    void ExpectPrintDialog(int copies = 1, bool collate = false, const QString& pdfPath = QString());
    void ExpectPrintDialogCancel();

    // The next modal UI is the dialog with this resource id. The function runs
    // inside the dialog's modal loop (timers and nested boxes work as in real
    // use) and must end the dialog, or return the button that ends it (IDOK
    // runs OnOK, IDCANCEL OnCancel, any other code is given to EndDialog).
    // A dialog left open is cancelled and fails the test. An empty function
    // expects a dialog that ends on its own during its start.
    template <class D = ui::Dialog, class F> void OnModal(int resourceId, F fn) {
        queue_.push_back({Kind::Modal, {}, {}, {}, 0, {}, resourceId, Wrap<D>(std::move(fn))});
    }
    // Lets every run of that dialog through with this function, without an
    // expectation per run.
    template <class D = ui::Dialog, class F> void AllowModal(int resourceId, F fn) {
        allowedModals_.push_back({resourceId, Wrap<D>(std::move(fn))});
    }
    // Lets every box whose text contains the substring through with this answer.
    void AllowMessageBox(const QString& textOrSubstring, int answer);
    // Runs inside every message box before it is answered, as timers and
    // other events run under a real box (empty: nothing).
    std::function<void()> whileBoxShown;

    const std::vector<ShownBox>& Boxes() const { return boxes_; }
    const std::vector<ShownFileDialog>& FileDialogs() const { return fileDialogs_; }
    const std::vector<ShownFolderDialog>& FolderDialogs() const { return folderDialogs_; }
    const std::vector<ShownPrintDialog>& PrintDialogs() const { return printDialogs_; }
    const std::vector<int>& Modals() const { return modals_; }   // resource ids, in order
    const std::vector<ShownHint>& Hints() const { return hints_; }
    size_t PendingExpectations() const { return queue_.size(); }

    int MessageBox(ui::Window* owner, const QString& text, const QString& caption, unsigned flags) override;
    bool ShowFileDialog(ui::Window* owner, ui::FileDialogRequest& req) override;
    bool ChooseFolder(ui::Window* owner, const QString& title, QString& folder) override;
    bool PrintDialog(ui::Window* owner, QPrinter& printer, ui::PrintDialogResult& result) override;
    int RunModal(ui::Dialog& dlg) override;
    void ShowInputHint(QWidget* field, const QString& text) override { hints_.push_back({field, text}); }

private:
    // The result of a test's dialog function: the button that ends it, or none.
    using ModalFn = std::function<std::optional<int>(ui::Dialog&)>;
    enum class Kind { Box, File, Folder, Modal, Print };
    struct Expectation {
        Kind kind;
        QString text, caption;
        std::optional<unsigned> flags;
        int answer = 0;
        std::optional<QString> path;   // file or folder answer; none = cancel
        int resourceId = 0;
        ModalFn fn;
        int copies = 1;
        bool collate = false;
    };
    struct AllowedBox {
        QString text;
        int answer;
    };
    struct AllowedModal {
        int resourceId;
        ModalFn fn;
    };

    template <class D, class F> static ModalFn Wrap(F fn) {
        if constexpr (std::is_same_v<F, std::nullptr_t>) {
            return ModalFn();
        } else {
            return [fn = std::move(fn)](ui::Dialog& base) -> std::optional<int> {
                D* d = dynamic_cast<D*>(&base);
                if (!d) {
                    ReportWrongDialogType(base);
                    return ui::IDCANCEL;
                }
                if constexpr (std::is_void_v<std::invoke_result_t<F&, D&>>) {
                    fn(*d);
                    return std::nullopt;
                } else {
                    return static_cast<int>(fn(*d));
                }
            };
        }
    }
    static void ReportWrongDialogType(ui::Dialog& dlg);
    static std::string Describe(const Expectation& e);
    std::string NextExpected() const;
    int Drive(ui::Dialog& dlg, const ModalFn& fn);

    ui::Desktop* previous_;
    std::deque<Expectation> queue_;
    std::vector<AllowedBox> allowedBoxes_;
    std::vector<AllowedModal> allowedModals_;
    std::vector<ShownBox> boxes_;
    std::vector<ShownFileDialog> fileDialogs_;
    std::vector<ShownFolderDialog> folderDialogs_;
    std::vector<ShownPrintDialog> printDialogs_;
    std::unique_ptr<QTemporaryDir> printDir_;
    std::vector<int> modals_;
    std::vector<ShownHint> hints_;
};

}  // namespace test
