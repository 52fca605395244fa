#pragma once
// A dialog built from a template: modal (DoModal) or modeless (Create).
// Button 1 is OK and 2 is Cancel; Escape and the close box send 2. Return
// presses the focused push button, else the button the template marks as the
// default, else sends 1: no other button ever acts on Return. Tab and
// Shift+Tab go through the controls in the template's order, a sheet's page
// at its place; Ctrl+Tab and Ctrl+Shift+Tab change the page of a sheet.
#include "platform/ui/Desktop.h"   // IDOK, IDCANCEL
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Window.h"

#include <QFont>
#include <QRect>

class QDialog;

namespace ui {

// The widget property that holds the template id of a dialog's or page's widget.
inline constexpr char kTemplateIdProperty[] = "templateId";
// The widget property that marks the widget holding a property sheet (its tab
// bar and its pages).
inline constexpr char kSheetProperty[] = "propertySheet";
// The property of such a widget that names the control it stands in for in
// its dialog's template (the sheet's placeholder); none when it was placed by
// position.
inline constexpr char kSheetPlaceholderProperty[] = "sheetPlaceholder";

class Dialog : public Window {
public:
    explicit Dialog(int resourceId, Window* parent = nullptr);
    Dialog(const DialogTemplate& t, Window* parent = nullptr);
    ~Dialog() override;

    // Modal run through the desktop; returns the code given to EndDialog,
    // or -1 when the template is missing. The Qt dialog is gone afterwards,
    // so the same object can run again.
    int DoModal();
    // Modeless: creates and shows the dialog; returns false when the template is missing.
    bool Create(Window* parent = nullptr);
    void DestroyWindow();
    void EndDialog(int code);
    // True from the start of a modal run until EndDialog.
    bool IsModalRunning() const { return modalRunning_ && !ended_; }
    int ResourceId() const { return tmpl_.resourceId; }
    const DialogTemplate& Template() const { return tmpl_; }

    // Data exchange: save = true copies controls into members. A failed
    // validation calls FailDataExchange, and UpdateData then returns false.
    virtual void DoDataExchange(bool save);
    bool UpdateData(bool save = true);

    // default: UpdateData(false). True leaves the focus to the platform: unless a
    // control took it meanwhile, the first field in the tab order gets it (the
    // active page's first one where a sheet comes first), an edit with its whole
    // text selected; without fields, the default button. False: the dialog has
    // set its focus itself.
    virtual bool OnInitDialog();
    virtual void OnOK();           // default: UpdateData(true), EndDialog(IDOK)
    virtual void OnCancel();       // default: EndDialog(IDCANCEL)
    // Escape and the close box; default: the Cancel command (button 2 clicked).
    // A dialog whose button 2 is no Cancel button takes them here.
    virtual void OnCloseRequest();
    bool OnCommand(int id, Notify n) override;

    // Used by the desktop: builds the widgets and runs OnInitDialog, then the
    // nested loop. The scripted desktop drives a dialog between the two.
    void CreateForModal();
    int ExecModalLoop();

    // Converts dialog units to pixels with the dialog font's metrics.
    QRect MapDialogRect(int x, int y, int cx, int cy) const;
    // The font the dialog's controls use: the template's if this system has
    // it, else the application font.
    QFont DialogFont() const;
    bool HasTemplate() const { return hasTemplate_; }

protected:
    // Builds the Qt widgets of the template into a widget (the dialog's own
    // or a property page's) and gives it the dialog font.
    void BuildControls(QWidget* host);
    QDialog* QtDialog() const;
    Window* Parent() const { return parent_; }
    void FailDataExchange() { ddxFailed_ = true; }
    // The template's widths stay as they are, however wide the texts are.
    void KeepTemplateWidths() { fitTextWidths_ = false; }

private:
    void BuildDialogWidget();
    void InitDialog();
    void FocusFirstTabStop();
    // The push button the template marks as the default; null without one.
    QWidget* DefaultButton() const;
    void PressReturn();
    // How much wider than the font's average character width the dialog
    // units are laid out, so that every text fits its control.
    double WidthScale() const;

    DialogTemplate tmpl_;
    Window* parent_ = nullptr;
    bool hasTemplate_ = false;
    bool modalRunning_ = false;
    bool ended_ = false;
    bool ddxFailed_ = false;
    int result_ = 0;
    bool fitTextWidths_ = true;
    mutable double widthScale_ = 0;   // 0: not yet computed
};

}  // namespace ui
