/*
 * Shows a small choice dialog built from a template registered in code. Both choices end it with
 * IDOK, so the caller must read m_qamNetworkOnly to tell them apart.
 */
#include "planning/W_SystemProgDlg.h"

#include "platform/ui/DialogTemplate.h"

namespace {

// Called while the base class is being constructed, so the template is registered before
// ui::Dialog gets its id.
int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_W_SYSTEM_PROG, [] {
        ui::DialogTemplate t;
        t.resourceId = IDD_W_SYSTEM_PROG;
        t.caption = QStringLiteral("Systemprogrammierung");
        t.cx = 200;
        t.cy = 84;
        t.controls = {
            {IDC_SYSPROG_ALL, ui::Kind::Button, QStringLiteral("&Gesamte Kopfstelle programmieren"), 20, 10, 160, 16,
             ui::S_DEFAULT, 0},
            {IDC_SYSPROG_QAM_ONLY, ui::Kind::Button, QStringLiteral("Nur das &QAM-Netzwerk konfigurieren"), 20, 32, 160,
             16, 0, 0},
            {ui::IDCANCEL, ui::Kind::Button, QStringLiteral("Abbrechen"), 75, 60, 50, 14, 0, 0},
        };
        return t;
    });
    return IDD_W_SYSTEM_PROG;
}

}  // namespace

W_SystemProgDlg::W_SystemProgDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    On(IDC_SYSPROG_ALL, ui::Notify::Clicked, &W_SystemProgDlg::OnAll);
    On(IDC_SYSPROG_QAM_ONLY, ui::Notify::Clicked, &W_SystemProgDlg::OnQamOnly);
}

bool W_SystemProgDlg::OnInitDialog() {
    // A dialog object opened again must not keep the earlier choice.
    m_qamNetworkOnly = 0;
    return ui::Dialog::OnInitDialog();
}

void W_SystemProgDlg::OnAll() { EndDialog(ui::IDOK); }

void W_SystemProgDlg::OnQamOnly() {
    // Set before the dialog ends, so the caller finds it in place.
    m_qamNetworkOnly = 1;
    EndDialog(ui::IDOK);
}
