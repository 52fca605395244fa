#pragma once
// A dialog built from a template: modal (DoModal) or modeless (Create).
// Button 1 is OK and 2 is Cancel; Escape and the close box send 2.
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Window.h"

#include <QRect>

class QDialog;

namespace ui {

class Dialog : public Window {
public:
    explicit Dialog(int resourceId, Window* parent = nullptr);
    Dialog(const DialogTemplate& t, Window* parent = nullptr);
    ~Dialog() override;

    // Modal run; returns the code given to EndDialog.
    int DoModal();
    // Modeless: creates and shows the dialog; returns false when the template is missing.
    bool Create(Window* parent = nullptr);
    void DestroyWindow();
    void EndDialog(int code);
    bool IsModalRunning() const { return modalRunning_; }
    int ResourceId() const { return tmpl_.resourceId; }
    const DialogTemplate& Template() const { return tmpl_; }

    // Data exchange: save = true copies controls into members.
    virtual void DoDataExchange(bool save);
    bool UpdateData(bool save = true);

    virtual bool OnInitDialog();   // true: the platform sets the focus
    virtual void OnOK();           // default: UpdateData(true), EndDialog(IDOK)
    virtual void OnCancel();       // default: EndDialog(IDCANCEL)
    bool OnCommand(int id, Notify n) override;

    // Used by the desktop: builds the widgets and runs OnInitDialog, then the
    // nested loop. The scripted desktop drives a dialog between the two.
    void CreateForModal();
    int ExecModalLoop();

    // Converts dialog units to pixels with the dialog font's metrics.
    QRect MapDialogRect(int x, int y, int cx, int cy) const;

protected:
    // Builds the Qt widgets of the template into a widget; used by property pages too.
    void BuildControls(QWidget* host);
    QDialog* QtDialog() const { return qdialog_; }
    Window* Parent() const { return parent_; }

private:
    DialogTemplate tmpl_;
    Window* parent_ = nullptr;
    QDialog* qdialog_ = nullptr;
    bool modalRunning_ = false;
    int result_ = 0;
};

}  // namespace ui
